// The line commands' host over the document: what the lines need of the
// run state, the recording's names and history.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/LineCommands.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SessionRecording.h"

namespace Rux::App
{
namespace
{
// Forwards each request of the line commands to the part of the document that answers it: the run
// state, the services, the recording, the database or the sessions. It holds no state but a
// reference to the document, so an answer is the document's at the moment of the call.
class CLineCommandsDocumentHost final : public ILineCommandsHost
{
public:
    explicit CLineCommandsDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    int RunMode() const override { return m_doc.RunState().GetRunMode(); }
    IDocumentTools& Tools() override { return m_doc.Services().Tools(); }
    void WriteRecordingHistory(int code, const std::string& text) override
    {
        // An event is dropped silently while no history is active, so the line commands may call
        // this without asking first.
        if (m_doc.Recording().IsHistoryActive())
            m_doc.Recording().WriteHistoryEvent(code, text);
    }
    void SetRecordingCounter(unsigned counter) override { m_doc.Recording().SetRecordingCounter(counter); }
    void SettleRecordingFileNames() override { m_doc.Recording().SettleRecordingFileNames(false); }
    std::string DatabasePath() const override { return m_doc.Database().GetDatabasePath(); }
    bool IsBatchRun() const override { return m_doc.Sessions().IsBatchRun(); }

private:
    // Borrowed, not owned: the document has to outlive this host.
    CControllerDoc& m_doc;
};
} // namespace

std::unique_ptr<ILineCommandsHost> MakeLineCommandsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CLineCommandsDocumentHost>(doc);
}
} // namespace Rux::App
