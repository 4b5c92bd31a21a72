#pragma once
// The document as the worker sees it: one small adapter per concern of the
// worker's view (the run state, the template, the results, the lines it
// follows, the recording's files, the operator's requests and the remote
// settings), each over the document's parts. The document's worker
// exchange keeps them (made by MakeWorkerDocumentView) and hands the worker
// their references together with the document mutex; the worker never sees
// the document's class.
#include "Core/worker/WorkerDocument.h"

#include <memory>

namespace Rux::App
{
class CControllerDoc;

class CWorkerDocumentParts
{
public:
    explicit CWorkerDocumentParts(CControllerDoc& doc);
    ~CWorkerDocumentParts();
    CWorkerDocumentParts(const CWorkerDocumentParts&) = delete;
    CWorkerDocumentParts& operator=(const CWorkerDocumentParts&) = delete;

    const Worker::sWorkerDocument& View() const { return m_view; }

private:
    class CRunState;
    class CTemplate;
    class CResults;
    class CLineFollowing;
    class CRecordingFiles;
    class COperatorRequests;
    class CRemoteSettings;

    std::unique_ptr<CRunState> m_runState;
    std::unique_ptr<CTemplate> m_template;
    std::unique_ptr<CResults> m_results;
    std::unique_ptr<CLineFollowing> m_lines;
    std::unique_ptr<CRecordingFiles> m_recording;
    std::unique_ptr<COperatorRequests> m_requests;
    std::unique_ptr<CRemoteSettings> m_remote;
    Worker::sWorkerDocument m_view;
};
} // namespace Rux::App
