// The programs the worker starts for the Options and Calibrations menus, the
// reset commands and new device settings. The worker starts them because it
// keeps the process lists and speaks the module handshake. Each operation
// copies what it needs from the document under the document mutex and does
// nothing when the mutex cannot be had.
#include "Core/worker/DeviceList.h"
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <filesystem>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
constexpr WORD kShowNormalUtility = 5;

// Frame notifications of the utility programs.
enum : int
{
    // PostToFrame sends these bare numbers, so the frame has to know the same values. They are
    // written out one by one so that adding a notice doesn't shift the others.
    NotifySocketServerStarted = 118,
    NotifySocketServerEnded = 119,
    NotifyTimeSyncDisplayStarted = 120,
    NotifyTimeSyncDisplayEnded = 121,
    NotifyTideManagerStarted = 122,
    NotifyTideManagerGone = 123,
    NotifyLogEditorStarted = 170,
    NotifyLogEditorEnded = 171,
};

// Polls without blocking, since both waits use a timeout of 0. A utility counts as finished when
// it has no process object, has raised its close event, has no process handle, or its handle is
// signalled, which Windows does once a process has ended. Any other wait result counts as still
// running.
bool UtilityFinished(CChildProcess* p)
{
    if (!p)
        return true;
    if (p->IsEventSet(EVT_CLOSE, 0))
    {
        // The request is consumed here, so a second call would no longer see it. The caller must
        // act on the first true result.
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
    // Only the first argument is wanted. The vector can be empty for an empty command text, so
    // front() is guarded.
    const std::vector<std::string> argv = Rux::SplitCommandLine(configured->second, true);
    return argv.empty() ? std::string() : argv.front();
}

// Reads strings that live in the document, so callers hold the document mutex during the call. The
// record returned owns its own copies and can be used after the unlock.
std::unique_ptr<sDspEntry> UtilityRecord(const App::sUtilityProgram& program, const sModuleConfig& config,
                                         eModuleRole role)
{
    auto record = std::make_unique<sDspEntry>();
    record->m_executableName = CString(UtilityProgramName(program, config, role).c_str());
    record->m_name = CString(program.name.c_str());
    // The title is cut to kMaxTitle characters; a shorter one passes through substr whole.
    record->m_title = CString(program.title.substr(0, sDspEntry::kMaxTitle).c_str());
    // A utility has no place in a display set: the display manager leaves it
    // alone and the worker's supervision forgets it when it ends.
    record->m_standalone = TRUE;
    return record;
}
} // namespace

void CWorker::OnOptionsCalibrations()
{
    auto entry = std::make_unique<sCalEntry>();
    if (!LockDocument("CWorker::OnOptionsCalibrations", __LINE__, true))
        return;
    // This is a reference into the document, valid only while the mutex is held. The three fields
    // are therefore copied before the unlock, and the tool is started from the copy.
    const App::sCalibrationRequest& request = m_doc.WorkerRequests().calibration;
    entry->program = request.program;
    entry->systemId = request.systemId;
    entry->number = request.number;
    UnlockDocument("CWorker::OnOptionsCalibrations", __LINE__, true);
    StartCalibrationTool(std::move(entry));
}

void CWorker::OnOptionsSocketServer()
{
    if (!LockDocument("CWorker::OnOptionsSocketServer", __LINE__, true))
        return;
    auto record = UtilityRecord(m_doc.WorkerRequests().socketServer, m_config, eModuleRole::SocketServer);
    UnlockDocument("CWorker::OnOptionsSocketServer", __LINE__, true);
    // The mutex is already released here, so starting a program doesn't keep others waiting for
    // the document.
    if (!StartDisplay(std::move(record)))
        return;
    // Relies on a successful StartDisplay leaving the new record last in the running displays,
    // with its process set. The process id filed here is how SuperviseUtilities later tells a
    // utility from an ordinary display and picks the notice for its end.
    m_utilities[RunningDisplays().back()->m_process->GetProcessId()] = eUtility::SocketServer;
    PostToFrame(NotifySocketServerStarted);
}

void CWorker::OnOptionsDspTimeSync()
{
    // Without time sync systems there is nothing to display, so neither the mutex nor a process is
    // used.
    if (m_chain.m_timeSyncSystems.empty())
        return;
    if (!LockDocument("CWorker::OnOptionsDspTimeSync", __LINE__, true))
        return;
    auto record = UtilityRecord(m_doc.WorkerRequests().timeSyncDisplay, m_config, eModuleRole::TimeSyncDisplay);
    UnlockDocument("CWorker::OnOptionsDspTimeSync", __LINE__, true);
    if (!StartDisplay(std::move(record)))
        return;
    const DWORD id = RunningDisplays().back()->m_process->GetProcessId();
    m_utilities[id] = eUtility::TimeSyncDisplay;
    // The document was unlocked during the start, so the id needs a second lock. If that lock
    // fails, the document doesn't learn the id, but the utility stays in m_utilities and the frame
    // is still told.
    if (LockDocument("CWorker::OnOptionsDspTimeSync", __LINE__, true))
    {
        m_doc.SetTimeSyncDisplayProcess(id);
        UnlockDocument("CWorker::OnOptionsDspTimeSync", __LINE__, true);
    }
    PostToFrame(NotifyTimeSyncDisplayStarted);
}

void CWorker::OnOptionsDspLogEditor()
{
    if (!LockDocument("CWorker::OnOptionsDspLogEditor", __LINE__, true))
        return;
    auto record = UtilityRecord(m_doc.WorkerRequests().logEditor, m_config, eModuleRole::LogEditorDisplay);
    UnlockDocument("CWorker::OnOptionsDspLogEditor", __LINE__, true);
    if (!StartDisplay(std::move(record)))
        return;
    const DWORD id = RunningDisplays().back()->m_process->GetProcessId();
    m_utilities[id] = eUtility::LogEditor;
    if (LockDocument("CWorker::OnOptionsDspLogEditor", __LINE__, true))
    {
        m_doc.SetLogEditorProcess(id);
        UnlockDocument("CWorker::OnOptionsDspLogEditor", __LINE__, true);
    }
    PostToFrame(NotifyLogEditorStarted);
}

void CWorker::OnOptionsTideManager()
{
    std::string program;
    if (!LockDocument("CWorker::OnOptionsTideManager", __LINE__, true))
        return;
    program = m_doc.WorkerRequests().tideManager.program;
    UnlockDocument("CWorker::OnOptionsTideManager", __LINE__, true);
    // The tide manager is a plain program of the installation, started like
    // any module (argument vector, never through a shell).
    auto process = m_chain.CreateProcess(program, {}, kShowNormalUtility);
    if (!process)
        return;
    // Window and id are read while the local pointer still owns the process; after the move into
    // m_tideManager it is empty.
    const Rux::WindowHandle window = process->FindMainWindow();
    const DWORD id = process->GetProcessId();
    if (LockDocument("CWorker::OnOptionsTideManager", __LINE__, true))
    {
        m_doc.SetTideManagerProcess(window, id);
        UnlockDocument("CWorker::OnOptionsTideManager", __LINE__, true);
    }
    // The tide manager is kept here and not in the running displays, which is why
    // SuperviseUtilities checks it separately.
    m_tideManager = std::move(process);
    PostToFrame(NotifyTideManagerStarted);
}

// Works in two passes: it first collects the ended utilities, then reports and removes them,
// because TakeRunningDisplay changes the list that the first loop walks.
void CWorker::SuperviseUtilities()
{
    std::vector<const sDspEntry*> ended;
    for (const auto& r : RunningDisplays())
    {
        CChildProcess* p = r->m_process.get();
        // The order of the tests matters. UtilityFinished resets the close event, so it may run
        // only for processes in m_utilities; asked first, it would swallow the close request of an
        // ordinary display.
        if (!p || !m_utilities.count(p->GetProcessId()) || !UtilityFinished(p))
            continue;
        ended.push_back(r.get());
    }
    for (const sDspEntry* r : ended)
    {
        // The id and kind are saved first, because the map entry is erased next and the record is
        // taken out at the end of the loop.
        const DWORD id = r->m_process->GetProcessId();
        const eUtility kind = m_utilities[id];
        m_utilities.erase(id);
        switch (kind)
        {
        case eUtility::SocketServer: PostToFrame(NotifySocketServerEnded); break;
        case eUtility::TimeSyncDisplay: PostToFrame(NotifyTimeSyncDisplayEnded); break;
        case eUtility::LogEditor:
            if (LockDocument("CWorker::SuperviseUtilities", __LINE__, true))
            {
                m_doc.SetLogEditorClosed();
                UnlockDocument("CWorker::SuperviseUtilities", __LINE__, true);
            }
            PostToFrame(NotifyLogEditorEnded);
            break;
        }
        // remove moves the kept ids forward and erase cuts the tail: 4, 7, 9 without 7 becomes 4,
        // 9. An id that isn't listed changes nothing.
        m_chain.m_windowProcesses.erase(
            std::remove(m_chain.m_windowProcesses.begin(), m_chain.m_windowProcesses.end(), id),
            m_chain.m_windowProcesses.end());
        // Destroying the record's process object ends nothing: the program
        // has ended or asked to close.
        TakeRunningDisplay(r);
    }

    // The tide manager: its window is gone once its process has ended.
    bool watched = false;
    // If the lock fails, watched stays false and the tide manager is left for the next pass.
    if (LockDocument("CWorker::SuperviseUtilities", __LINE__, false))
    {
        watched = m_doc.WorkerRequests().tideManagerWindow != 0 || m_doc.WorkerRequests().tideManagerProcessId != 0;
        UnlockDocument("CWorker::SuperviseUtilities", __LINE__, false);
    }
    // A missing process object counts as gone too, as long as the document still names a window or
    // a process id.
    if (watched && (!m_tideManager || !m_tideManager->GetProcess().IsRunning()))
    {
        m_tideManager.reset();
        PostToFrame(NotifyTideManagerGone);
    }
}

// ---------------------------------------------------------------------------
// Resets

void CWorker::OnResetAdjustments()
{
    CChildProcess* adjustment = Slot(eModuleRole::Adjustment);
    if (!adjustment)
        return;
    if (!LockDocument("CWorker::OnResetAdjustments", __LINE__, true))
        return;
    // A reference into the document, so the mutex stays held until the ids are in the settings
    // buffer. The buffer lock is taken inside it and released first.
    const std::vector<int>& selected = m_doc.WorkerRequests().resetComputations;
    const size_t n = std::min(m_layouts.m_computationMap.size(), selected.size());
    if (n > 0)
    {
        const CIpcBufferLock lock = LockSettingsBuffer(adjustment->GetSettingsBuffer());
        if (lock.Holds())
        {
            CSettingsWriter w(*adjustment->GetSettingsBuffer(), "CWorker::OnResetAdjustments");
            uint32_t written = 0;
            for (int id : selected)
            {
                // Unknown ids are skipped without leaving a gap, because the record number follows
                // written and not the position in the list. With 4, 9, 6 selected and 9 unknown, 4
                // goes to record 1, 6 to record 2, and the count is 2.
                if (!m_layouts.m_computationMap.count(id))
                    continue;
                const int32_t value = id;
                if (!w.WriteRecord(AdjustmentBlock::kResetComputations, int(written) + 1, &value, sizeof value))
                    break;
                ++written;
            }
            // The count is set last and covers just the records written in this call, even when
            // the loop stopped early.
            w.SetCount(AdjustmentBlock::kResetComputations, written);
        }
    }
    UnlockDocument("CWorker::OnResetAdjustments", __LINE__, true);
    if (n > 0)
        ControlProcess(adjustment, CMD_RESET);
}

void CWorker::OnResetKalmanFilters()
{
    CChildProcess* filter = Slot(eModuleRole::PositionFilter);
    if (!filter)
        return;
    if (!LockDocument("CWorker::OnResetKalmanFilters", __LINE__, true))
        return;
    const std::vector<int>& selected = m_doc.WorkerRequests().resetObjects;
    // Here n also bounds the loop: with two filter objects and three ids selected, the first two
    // ids are written. If either list is empty, nothing is written and no reset is sent.
    const size_t n = std::min(m_layouts.m_filterObjectIds.size(), selected.size());
    if (n > 0)
    {
        const CIpcBufferLock lock = LockSettingsBuffer(filter->GetSettingsBuffer());
        if (lock.Holds())
        {
            CSettingsWriter w(*filter->GetSettingsBuffer(), "CWorker::OnResetKalmanFilters");
            uint32_t written = 0;
            for (size_t i = 0; i < n; ++i)
            {
                const int32_t value = selected[i];
                if (!w.WriteRecord(PositionFilterBlock::kResetObjects, int(written) + 1, &value, sizeof value))
                    break;
                ++written;
            }
            w.SetCount(PositionFilterBlock::kResetObjects, written);
        }
    }
    UnlockDocument("CWorker::OnResetKalmanFilters", __LINE__, true);
    // The command goes out after the buffer lock and the document mutex are released, so neither
    // is held while the filter is told to read its block.
    if (n > 0)
        ControlProcess(filter, CMD_RESET);
}

void CWorker::OnResetSystemIO()
{
    std::vector<int> selected;
    if (!LockDocument("CWorker::OnResetSystemIO", __LINE__, true))
        return;
    // Copied, not referenced, because the drivers are searched and commanded after the mutex is
    // released.
    selected = m_doc.WorkerRequests().resetSystems;
    UnlockDocument("CWorker::OnResetSystemIO", __LINE__, true);

    // The systems of the I/O drivers that run.
    std::set<int> driverSystems;
    // The height aiding driver is left out of the reset. When none runs this is null and excludes
    // nothing, since entries without a process are skipped anyway.
    CChildProcess* heightAiding = Slot(eModuleRole::HeightAidingDriver);
    for (const auto& e : m_chain.m_drivers)
        if (e->process && e->process.get() != heightAiding)
            for (const sSysDef& s : e->systems)
                driverSystems.insert(s.id);
    if (!driverSystems.empty() && !selected.empty())
    {
        for (const auto& e : m_chain.m_drivers)
        {
            if (!e->process || e->process.get() == heightAiding)
                continue;
            // Stops at the first match, so a driver gets one reset however many of its systems are
            // selected. With 4 and 7 selected, a driver owning 3 and 4 is reset once.
            const bool owns = std::any_of(e->systems.begin(), e->systems.end(), [&](const sSysDef& s) {
                return std::find(selected.begin(), selected.end(), s.id) != selected.end();
            });
            if (owns)
                ControlProcess(e->process.get(), CMD_RESET);
        }
    }
    // The request is cleared even when no running driver matched, so it doesn't linger in the
    // document.
    if (LockDocument("CWorker::OnResetSystemIO", __LINE__, true))
    {
        m_doc.ClearSystemIoReset();
        UnlockDocument("CWorker::OnResetSystemIO", __LINE__, true);
    }
}
} // namespace Rux::Worker
