// The session commands' view of the document: the run state, the paths, the
// batch run's databases and the session's automatic survey.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/RunState.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/app/DocumentHosts.h"
#include "Core/worker/FrameNotifications.h"
#include "libraries/core/QLog.h"

namespace Rux::App
{
class CSessionCommandsDocumentHost final : public ISessionCommandHost
{
public:
    explicit CSessionCommandsDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    int GetRunMode() const override { return m_doc.RunState().GetRunMode(); }
    bool IsPaused() const override { return m_doc.RunState().IsPaused(); }
    std::string GetStoragePath() const override { return m_doc.Storage().GetStoragePath(); }
    const std::string& GetDatabasePath() const override { return m_doc.Database().GetDatabasePath(); }
    bool OpenNextBatchDatabase() override;
    void CloseWithoutConfirmation() override { m_doc.CloseWithoutConfirmation(); }
    void RequestWorker(uint64_t bits) override { m_doc.RunState().RequestWorker(bits); }
    void SetLastRecordingRequest(uint64_t request) override { m_doc.RunState().SetLastRecordingRequest(request); }
    int ShowDocumentBox(const std::string& text, UINT style) override { return m_doc.Boxes().Show(text, style); }
    CAutoSurvey& AutoSurvey() override { return m_doc.Session().AutoSurvey; }
    void SaveAutoSurveyOnline() override { m_doc.SaveAutoSurveyOnline(); }
    void ResetReplayProgress() override { m_doc.RunState().ResetReplayProgress(); }
    std::vector<sBatchOutputEntry>& BatchEntries() override { return m_doc.Storage().BatchEntries(); }

private:
    CControllerDoc& m_doc;
};

// Moves a batch run on to its next database.
bool CSessionCommandsDocumentHost::OpenNextBatchDatabase()
{
    const sBatchRunState& batch = m_doc.Sessions().Batch();
    CStorageChecks& storage = m_doc.Storage();
    CSessionRecording& recording = m_doc.Recording();
    if (batch.batchFirst &&
        !storage.PrepareBatchOutputNames(storage.GridKind(0), recording.DtmStorageType(), recording.DtmNamingMode(),
                                         recording.GetDtmPath(), false, nullptr))
        return false;
    // The entry must exist as well as lie within the batch's count.
    if (batch.batchIndex < 0 || batch.batchIndex >= batch.batchCount ||
        batch.batchIndex >= int(storage.BatchEntries().size()))
        return false;
    const sBatchOutputEntry entry = storage.BatchEntries()[size_t(batch.batchIndex)];
    if (entry.database.empty())
        return false;

    // A batch runs unattended: the open's notices go to the log only.
    const bool boxes = QLog::MessageBoxesEnabled();
    QLog::EnableMessageBoxes(false);
    sOpenOptions options;
    options.templateRunMode = m_doc.TemplateRunMode();
    // An open that succeeds makes the entry's database the document's.
    const bool opened = m_doc.OnOpenDocument(entry.database, options);
    QLog::EnableMessageBoxes(boxes);
    if (!opened)
        return false;

    m_doc.Storage().SetStoragePath(entry.database);
    recording.SetDtmPath(entry.dtmPath);
    recording.ReadRecordingIdentity();

    m_doc.Lines().FollowLinesIntoDatabase();
    // The database is replayed on the line it was recorded on.
    m_doc.Lines().SelectSailedLine(m_doc.Template().header);
    m_doc.Services().Tools().UpdateAllViews(Worker::HintValue(Worker::eViewHint::Redraw));
    return true;
}

std::unique_ptr<ISessionCommandHost> MakeSessionCommandsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CSessionCommandsDocumentHost>(doc);
}
} // namespace Rux::App
