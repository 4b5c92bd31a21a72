// The session recording's view of the document: the run state, the storage
// database's path, the quality entries and the views.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/LineCommands.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionRecording.h"

namespace Rux::App
{
namespace
{
// Gives the session recording a narrow way into the document: each method passes its call on to
// the part of the document that holds the value, and the host itself stores nothing but a
// reference to the document. The run state is gathered from six separate queries into one struct.
// The class is local to this source, so callers get it through MakeSessionRecordingDocumentHost
// and see just the interface.
class CSessionRecordingDocumentHost final : public ISessionRecordingHost
{
public:
    explicit CSessionRecordingDocumentHost(CControllerDoc& doc) : m_doc(doc) {}

    sRecordingRunState RunState() const override
    {
        // The caller gets a snapshot by value: a pause or stop that comes later does not show in
        // it, so code that needs the present state must call again.
        sRecordingRunState run;
        run.runMode = m_doc.RunState().GetRunMode();
        run.recording = m_doc.RunState().IsRecording();
        run.playing = m_doc.RunState().IsPlaying();
        run.paused = m_doc.RunState().IsPaused();
        run.crashedProcess = m_doc.RunState().CrashedProcess();
        run.lastRecordingRequest = m_doc.RunState().LastRecordingRequest();
        return run;
    }
    int MultibeamVariant() const override { return m_doc.EchosounderLists().MultibeamVariant(); }
    int SteeredNode() const override { return m_doc.Lines().SteeredNode(); }
    std::string StoragePath() const override { return m_doc.Storage().GetStoragePath(); }
    void SetStoragePath(std::string path) override { m_doc.Storage().SetStoragePath(std::move(path)); }
    std::string DatabasePath() const override { return m_doc.Database().GetDatabasePath(); }
    void UpdateAllViews(int hint) override { m_doc.Services().Tools().UpdateAllViews(hint); }
    void WriteQualityReportEntry(int kind) override { m_doc.Services().Tools().WriteQualityReportEntry(kind); }

private:
    // Not owned: the document must outlive the host.
    CControllerDoc& m_doc;
};
} // namespace

std::unique_ptr<ISessionRecordingHost> MakeSessionRecordingDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CSessionRecordingDocumentHost>(doc);
}
} // namespace Rux::App
