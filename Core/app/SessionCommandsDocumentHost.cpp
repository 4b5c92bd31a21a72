// The session commands' view of the document: the run state, the paths, the
// batch run's databases and the session's automatic survey.
#include "Core/app/BatchRun.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/worker/DocumentMutex.h"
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
    bool OpenNextBatchDatabase(std::string* failure) override
    {
        // The worker sends its settings from the document under the document
        // mutex: the batch empties and refills the document, and follows its
        // lines and storage into the new database, only while it holds the
        // mutex, once the worker's send for the database before has ended.
        CDocumentLock lock(m_doc.Mutex(), false);
        if (!lock.Owns())
        {
            QLog::Log(QLog::Error, "The batch could not open its next database: the document is busy");
            if (failure)
                *failure = "could not be started: the document is busy";
            return false;
        }
        return m_doc.BatchRun().OpenNextDatabase(failure);
    }
    void CloseWithoutConfirmation() override { m_doc.CloseWithoutConfirmation(); }
    void SetLastRecordingRequest(WorkerRequest request) override { m_doc.RunState().SetLastRecordingRequest(request); }
    int ShowDocumentBox(const std::string& text, UINT style) override { return m_doc.Boxes().Show(text, style); }
    CAutoSurvey& AutoSurvey() override { return m_doc.Session().AutoSurvey; }
    void SaveAutoSurveyOnline() override { m_doc.SaveAutoSurveyOnline(); }
    void ResetReplayProgress() override { m_doc.RunState().ResetReplayProgress(); }
    std::vector<sBatchOutputEntry>& BatchEntries() override { return m_doc.Storage().BatchEntries(); }
    void UnderDocumentMutex(const std::function<void()>& change) override
    {
        // A change the Stop must make whether or not the worker lets the
        // mutex go in time: made then as it stands.
        CDocumentLock lock(m_doc.Mutex(), false);
        change();
    }

private:
    CControllerDoc& m_doc;
};

std::unique_ptr<ISessionCommandHost> MakeSessionCommandsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CSessionCommandsDocumentHost>(doc);
}
} // namespace Rux::App
