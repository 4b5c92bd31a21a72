// Man over board's view of the document: the worker's position record, the
// session, the recording and the main line the worker follows.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentPrinting.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/LineCommands.h"
#include "Core/app/ManOverBoard.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/WorkerExchange.h"

namespace Rux::App
{
// The main line record and the line following are the line commands' own.
class CManOverBoardDocumentHost final : public IManOverBoardHost
{
public:
    explicit CManOverBoardDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    bool TakeSteeredPosition(Results::sPositionResult& position) override
    {
        // One block copy of the record the worker keeps in the document.
        {
            CDocumentLock lock(m_doc.Mutex(), true);
            if (!lock.Owns())
                return false;
            position = m_doc.Exchange().Results().currentPosition;
        }
        // A computation that gave only one kind is converted on the survey datum.
        m_doc.Services().Subsystems().CompletePosition(position);
        return true;
    }
    IDocumentTools& Tools() override { return m_doc.Services().Tools(); }
    bool IsRecording() const override { return m_doc.RunState().IsRecording(); }
    void StopRecording() override { m_doc.Sessions().StopRecording(false); }
    CAutoSurvey& AutoSurvey() override { return m_doc.Session().AutoSurvey; }
    void SaveAutoSurvey() override { m_doc.SaveAutoSurveyOnline(); }
    void RequestSessionSettings() override { m_doc.RunState().RequestWorker(WorkerRequest::StorageAndSession); }
    bool PrintReport() override { return m_doc.Printing().PrintManOverBoard(); }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return m_doc.ProjectFolders(); }
    CSurveyLine* CurrentLine() override { return m_doc.Session().GetCurrentLine(); }
    void SetMainLineRecord(const sSteeredLine& record) override { m_doc.Lines().SetLineRecord(0, record); }
    void SelectMainLine(const CSurveyLine& line) override
    {
        m_doc.Lines().AddAndSelectMainLine(line);
        m_doc.Lines().FollowNewMainLine();
    }
    bool IsHistoryActive() const override { return m_doc.Recording().IsHistoryActive(); }
    void WriteHistoryEvent(int code, const std::string& text) override
    {
        m_doc.Recording().WriteHistoryEvent(code, text);
    }

private:
    CControllerDoc& m_doc;
};

std::unique_ptr<IManOverBoardHost> MakeManOverBoardDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CManOverBoardDocumentHost>(doc);
}
} // namespace Rux::App
