/*
 * Starts the helper programs picked from the menus and notices when they end. Except for
 * calibration tools, a start copies the request out of the locked document, releases the lock,
 * starts the process, then locks again to store its process id and posts a message to the frame.
 * Display utilities are entered in m_utilities by process id, which is how SuperviseUtilities
 * tells them from the ordinary displays in the same host list. The tide manager is no display: it
 * is watched through the window and process id kept in the document. Calibration tools are handed
 * to the module chain, which also supervises them.
 */
#include "Core/worker/UtilityPrograms.h"

#include "libraries/core/QLog.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"

#include <filesystem>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
constexpr WORD kShowNormalUtility = 5;

// Polls without blocking, since it runs in the worker loop. A missing process object or handle
// counts as finished, so such a record cannot linger. True does not prove that the process has
// exited: it may just have asked to close.
bool UtilityFinished(CChildProcess* p)
{
    if (!p)
        return true;
    if (p->IsEventSet(EVT_CLOSE, 0))
    {
        // The request is consumed here, so the caller must act on this one true result; the next
        // call would fall through to the process handle.
        p->ResetEvent(EVT_CLOSE);
        return true;
    }
    HANDLE h = p->GetProcessHandle();
    return !h || Rux::Win32::WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
}

// The program of a utility: the document's, else the one the installation
// configures for its role (the program name of that command text); none when
// neither names one (the utility is not installed).
std::string UtilityProgramName(const App::sUtilityProgram& program, const sModuleConfig& config, eModuleRole role)
{
    if (!program.program.empty())
        return program.program;
    const auto configured = config.programs.find(role);
    if (configured == config.programs.end())
        return std::string();
    // Only the first word is kept: a configured text "srv -p 5" yields "srv", and the arguments
    // are dropped. A text without words gives an empty vector, on which front() must not be
    // called.
    const std::vector<std::string> argv = Rux::SplitCommandLine(configured->second, true);
    return argv.empty() ? std::string() : argv.front();
}

std::unique_ptr<sDspEntry> UtilityRecord(const App::sUtilityProgram& program, const sModuleConfig& config,
                                         eModuleRole role)
{
    auto record = std::make_unique<sDspEntry>();
    record->m_executableName = CString(UtilityProgramName(program, config, role).c_str());
    record->m_name = CString(program.name.c_str());
    // A title longer than kMaxTitle is cut to that many characters; a shorter one passes
    // unchanged.
    record->m_title = CString(program.title.substr(0, sDspEntry::kMaxTitle).c_str());
    // A utility has no place in a display set: the display manager leaves it
    // alone and the worker's supervision forgets it when it ends.
    record->m_standalone = TRUE;
    return record;
}
} // namespace

void CUtilityPrograms::OnOptionsCalibrations()
{
    auto entry = std::make_unique<sCalEntry>();
    if (!m_context.LockDocument("CWorker::OnOptionsCalibrations", __LINE__, true))
        return;
    // This reference points into the document and is valid only under the lock, so the fields are
    // copied into the entry before the unlock.
    const App::sCalibrationRequest& request = m_context.Document().requests.WorkerRequests().calibration;
    entry->program = request.program;
    entry->systemId = request.systemId;
    entry->number = request.number;
    m_context.UnlockDocument("CWorker::OnOptionsCalibrations", __LINE__, true);
    m_chain.StartCalibrationTool(std::move(entry));
}

void CUtilityPrograms::OnOptionsSocketServer()
{
    if (!m_context.LockDocument("CWorker::OnOptionsSocketServer", __LINE__, true))
        return;
    auto record =
        UtilityRecord(m_context.Document().requests.WorkerRequests().socketServer, m_config, eModuleRole::SocketServer);
    // The record now holds its own copies, so the process can start without the document mutex
    // being held.
    m_context.UnlockDocument("CWorker::OnOptionsSocketServer", __LINE__, true);
    if (!m_host.StartUtilityDisplay(std::move(record)))
        return;
    // Relies on a successful start having put the new record last in the host's list with its
    // process set. Nothing may change that list between the start and this line.
    const DWORD id = m_host.UtilityDisplays().back()->m_process->GetProcessId();
    // Entered before the second lock is tried: if that lock is refused, the document lacks the id,
    // but SuperviseUtilities still sees the program end.
    m_utilities[id] = eUtility::SocketServer;
    if (m_context.LockDocument("CWorker::OnOptionsSocketServer", __LINE__, true))
    {
        m_context.Document().requests.SetSocketServerProcess(id);
        m_context.UnlockDocument("CWorker::OnOptionsSocketServer", __LINE__, true);
    }
    m_context.PostMessageToFrame(eFrameNotification::SocketServerStarted, 0);
}

void CUtilityPrograms::OnOptionsDspTimeSync()
{
    // Without time-sync systems there is nothing to display. CWorker::Initialize also calls this
    // online, so the start of a run relies on this test too.
    if (m_chain.TimeSyncSystems().empty())
        return;
    if (!m_context.LockDocument("CWorker::OnOptionsDspTimeSync", __LINE__, true))
        return;
    auto record = UtilityRecord(m_context.Document().requests.WorkerRequests().timeSyncDisplay, m_config,
                                eModuleRole::TimeSyncDisplay);
    m_context.UnlockDocument("CWorker::OnOptionsDspTimeSync", __LINE__, true);
    if (!m_host.StartUtilityDisplay(std::move(record)))
        return;
    const DWORD id = m_host.UtilityDisplays().back()->m_process->GetProcessId();
    m_utilities[id] = eUtility::TimeSyncDisplay;
    if (m_context.LockDocument("CWorker::OnOptionsDspTimeSync", __LINE__, true))
    {
        m_context.Document().requests.SetTimeSyncDisplayProcess(id);
        m_context.UnlockDocument("CWorker::OnOptionsDspTimeSync", __LINE__, true);
    }
    m_context.PostMessageToFrame(eFrameNotification::TimeSyncDisplayStarted, 0);
}

// Besides the menu, CWorker::Initialize calls this at every start, online and in replay.
void CUtilityPrograms::OnOptionsDspLogEditor()
{
    if (!m_context.LockDocument("CWorker::OnOptionsDspLogEditor", __LINE__, true))
        return;
    auto record = UtilityRecord(m_context.Document().requests.WorkerRequests().logEditor, m_config,
                                eModuleRole::LogEditorDisplay);
    m_context.UnlockDocument("CWorker::OnOptionsDspLogEditor", __LINE__, true);
    if (!m_host.StartUtilityDisplay(std::move(record)))
        return;
    const DWORD id = m_host.UtilityDisplays().back()->m_process->GetProcessId();
    m_utilities[id] = eUtility::LogEditor;
    if (m_context.LockDocument("CWorker::OnOptionsDspLogEditor", __LINE__, true))
    {
        m_context.Document().requests.SetLogEditorProcess(id);
        m_context.UnlockDocument("CWorker::OnOptionsDspLogEditor", __LINE__, true);
    }
    m_context.PostMessageToFrame(eFrameNotification::LogEditorStarted, 0);
}

void CUtilityPrograms::OnOptionsTideManager()
{
    std::string program;
    if (!m_context.LockDocument("CWorker::OnOptionsTideManager", __LINE__, true))
        return;
    program = m_context.Document().requests.WorkerRequests().tideManager.program;
    m_context.UnlockDocument("CWorker::OnOptionsTideManager", __LINE__, true);
    // The tide manager is a plain program of the installation, started like
    // any module (argument vector, never through a shell).
    auto process = m_chain.CreateProcess(program, {}, kShowNormalUtility);
    if (!process)
        return;
    const Rux::WindowHandle window = process->FindMainWindow();
    // Stored together with the window because supervision goes by the process id whenever it is
    // not 0 and falls back on the window otherwise.
    const DWORD id = process->GetProcessId();
    if (m_context.LockDocument("CWorker::OnOptionsTideManager", __LINE__, true))
    {
        m_context.Document().requests.SetTideManagerProcess(window, id);
        m_context.UnlockDocument("CWorker::OnOptionsTideManager", __LINE__, true);
    }
    // Replaces the process object of an earlier start, so just the latest tide manager is watched
    // through its own object.
    m_tideManager = std::move(process);
    m_context.PostMessageToFrame(eFrameNotification::TideManagerStarted, 0);
}

void CUtilityPrograms::SuperviseUtilities()
{
    // Finished records are collected first because ForgetDisplay takes them out of the very list
    // the loop walks.
    std::vector<const sDspEntry*> ended;
    for (const auto& r : m_host.UtilityDisplays())
    {
        CChildProcess* p = r->m_process.get();
        // The order of the tests matters: UtilityFinished resets the close event, so it must not
        // be reached for a display that is not in m_utilities.
        if (!p || !m_utilities.count(p->GetProcessId()) || !UtilityFinished(p))
            continue;
        ended.push_back(r.get());
    }
    for (const sDspEntry* r : ended)
    {
        // Copied now because the record and its process object are gone after ForgetDisplay below,
        // while the id is still needed for the map and the chain.
        const DWORD id = r->m_process->GetProcessId();
        // The entry is sure to exist, as the collecting loop checked it; operator[] on an unknown
        // id would insert one with the first enumerator, SocketServer.
        const eUtility kind = m_utilities[id];
        m_utilities.erase(id);
        switch (kind)
        {
        case eUtility::SocketServer: m_context.PostMessageToFrame(eFrameNotification::SocketServerEnded, 0); break;
        case eUtility::TimeSyncDisplay:
            m_context.PostMessageToFrame(eFrameNotification::TimeSyncDisplayEnded, 0);
            break;
        case eUtility::LogEditor:
            if (m_context.LockDocument("CWorker::SuperviseUtilities", __LINE__, true))
            {
                m_context.Document().requests.SetLogEditorClosed();
                m_context.UnlockDocument("CWorker::SuperviseUtilities", __LINE__, true);
            }
            m_context.PostMessageToFrame(eFrameNotification::LogEditorEnded, 0);
            break;
        }
        m_chain.ForgetWindowProcess(id);
        // Destroying the record's process object ends nothing: the program
        // has ended or asked to close.
        m_host.ForgetDisplay(r);
    }

    // The tide manager: its window is gone once its process has ended. The
    // one the worker started is tested through its own process object (which
    // also reaps it); one the operator started is known by its process id or,
    // failing that, by its window.
    Rux::WindowHandle window = 0;
    DWORD processId = 0;
    // If the lock is refused, both values stay 0 and the tide manager is simply not checked in
    // this pass. Passing false keeps a refusal out of the log, as this runs in every pass.
    if (m_context.LockDocument("CWorker::SuperviseUtilities", __LINE__, false))
    {
        window = m_context.Document().requests.WorkerRequests().tideManagerWindow;
        processId = m_context.Document().requests.WorkerRequests().tideManagerProcessId;
        m_context.UnlockDocument("CWorker::SuperviseUtilities", __LINE__, false);
    }
    if (window == 0 && processId == 0)
        return;
    bool gone = false;
    // Example: the worker started process 4100. If the document holds 4100, the process object is
    // asked; if it holds 5200, that process is gone once it has no executable path; if it holds id
    // 0 and a window, the window itself is tested.
    if (m_tideManager && processId == m_tideManager->GetProcessId())
        gone = !m_tideManager->GetProcess().IsRunning();
    else if (processId != 0)
        gone = Rux::ProcessExecutablePath(static_cast<pid_t>(processId)).empty();
    else
        gone = !Rux::GetWindowFinder().IsWindow(window);
    if (!gone)
        return;
    m_tideManager.reset();
    // Forgotten once: the next pass has nothing to watch, so the main window
    // is told one time.
    if (m_context.LockDocument("CWorker::SuperviseUtilities", __LINE__, false))
    {
        const auto& requests = m_context.Document().requests.WorkerRequests();
        // The lock was released since the values were read, so another tide manager may have been
        // entered meanwhile. If 4100 is gone but the document now holds 4300, the new entry stays
        // and is watched from the next pass.
        if (requests.tideManagerWindow == window && requests.tideManagerProcessId == processId)
            m_context.Document().requests.SetTideManagerProcess(0, 0);
        m_context.UnlockDocument("CWorker::SuperviseUtilities", __LINE__, false);
    }
    m_context.PostMessageToFrame(eFrameNotification::TideManagerGone, 0);
}
} // namespace Rux::Worker
