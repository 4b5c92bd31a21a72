#pragma once
// What the worker and the frame exchange through the document: the
// operator's requests kept for the worker, what the worker last pushed with
// the settings its result readers follow, and the worker's view of the
// document they pass through. The caller holds the document mutex around
// every read or change of the requests and the results.
#include "Core/worker/WorkerDocument.h"
#include "Core/worker/WorkerRequestData.h"
#include "Core/worker/WorkerResults.h"

#include <memory>
#include <utility>

namespace Rux::App
{
class CWorkerExchange
{
public:
    CWorkerExchange() = default;
    CWorkerExchange(const CWorkerExchange&) = delete;
    CWorkerExchange& operator=(const CWorkerExchange&) = delete;

    // The worker's side of the requests kept in the document.
    sWorkerRequestData& Requests() { return m_requests; }
    const sWorkerRequestData& Requests() const { return m_requests; }
    // The worker's results and rule state for the views.
    sWorkerResults& Results() { return m_results; }
    const sWorkerResults& Results() const { return m_results; }
    const sResultReaderSettings& ReaderSettings() const { return m_readerSettings; }
    // The document as the worker sees it.
    const Worker::sWorkerDocument& View() const { return *m_view; }
    // view: the worker's view of the document (never null), kept as long as
    // the exchange. Given once the document's parts are made, as the view
    // takes them from the document.
    void SetView(std::shared_ptr<const Worker::sWorkerDocument> view) { m_view = std::move(view); }

private:
    friend struct CControllerDocTestAccess;

    sWorkerRequestData m_requests;
    sWorkerResults m_results;
    sResultReaderSettings m_readerSettings;
    std::shared_ptr<const Worker::sWorkerDocument> m_view;
};
} // namespace Rux::App
