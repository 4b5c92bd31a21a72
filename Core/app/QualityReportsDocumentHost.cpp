// The quality reports' view of the controller document.
#include "Core/app/BatchRun.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/LineCommands.h"
#include "Core/app/QualityReports.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/VelocityProfiles.h"

namespace Rux::App
{
// Holds no copy of the document's data: each answer is fetched at the moment of the call, so the
// reports see the document's present state. The document is kept by reference and must outlive
// this object.
class CQualityReportsDocumentHost final : public IQualityReportsHost
{
public:
    explicit CQualityReportsDocumentHost(CControllerDoc& doc) : m_doc(doc) {}

    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return m_doc.ProjectFolders(); }
    // The kind goes to the program's tools and not straight to CQualityReports, because an entry
    // has to be written on the user-interface thread whatever thread asks.
    void PostQualityEntry(int kind) override { m_doc.Services().Tools().WriteQualityReportEntry(kind); }
    int RunMode() const override { return m_doc.RunState().GetRunMode(); }
    bool RecordingOrReplaying() const override
    {
        return m_doc.RunState().IsRecording() || m_doc.RunState().IsPlaying();
    }
    CSession& Session() override { return m_doc.Session(); }
    SessionHistory::CHistory& SessionHistory() override { return m_doc.SessionHistory(); }
    sSteeredPosition SteeredPosition() const override { return m_doc.Lines().SteeredPosition(); }
    sQualityRecordingFiles RecordingFiles() const override
    {
        const CSessionRecording& recording = m_doc.Recording();
        // The braces fill sQualityRecordingFiles in the order of its fields. Three of them are
        // plain strings, so reordering that struct would swap paths here without a compile error.
        return {m_doc.Database().GetDatabasePath(), m_doc.Storage().GetStoragePath(), recording.GetDtmPath(),
                recording.DtmStorageType(), recording.NamingInput().prefixSequence};
    }
    const CCtrlBatch* BatchList() const override { return m_doc.BatchRun().List(); }
    // The list comes from the batch run and the entry from the session commands, so each pointer
    // needs its own null check.
    const CBatchEntry* CurrentBatchEntry() const override { return m_doc.Sessions().CurrentBatchEntry(); }
    const void* GeodeticParameters() const override { return m_doc.Services().Subsystems().GeodeticParameters(); }
    int MultibeamVariant() const override { return m_doc.EchosounderLists().MultibeamVariant(); }
    const CEsDtmDefList& EchosounderDefinitions() const override
    {
        return m_doc.EchosounderLists().EchosounderDefinitions();
    }
    const Svp::CVelocityProfile* SelectedProfile() const override
    {
        return m_doc.Profiles().SoundVelocity().profiles.GetSelectedProfile();
    }
    // The const covers the host only; the caller's profile is changed in place.
    void ConvertProfilePosition(Svp::CVelocityProfile& profile) const override
    {
        m_doc.Services().OpenServices().ConvertProfilePosition(profile);
    }

private:
    CControllerDoc& m_doc;
};

// The class stays local to this source, so callers own the result through the interface alone.
std::unique_ptr<IQualityReportsHost> MakeQualityReportsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CQualityReportsDocumentHost>(doc);
}
} // namespace Rux::App
