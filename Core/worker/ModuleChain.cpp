/*
 * Starts the worker's modules and drivers as child processes, gives them commands, watches over
 * them and closes them. A start takes the document mutex and the run plan, creates the process,
 * writes its settings buffer and then sends CMD_INIT, so that a module finds its settings when it
 * initialises. ControlProcess is the path by which commands go out here, and it decides what a
 * missing answer leads to. Driver entries, slots and calibration tools own their processes, while
 * the essential and display lists hold plain pointers used for supervision and closing. The first
 * essential process found ended brings the whole program down in order.
 */
#include "Core/worker/ModuleChain.h"

#include "Core/worker/DocumentMutex.h"
#include "Core/worker/ModuleCommands.h"
#include "Core/worker/SettingsWriter.h"
#include "libraries/core/QLog.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
// Show modes of a module's window.
constexpr WORD kShowHidden = 0;
constexpr WORD kShowMinimised = 6;
constexpr WORD kShowNormal = 5;

// The start of a driver or the pre-processor is never refused for the
// document mutex: it waits as long as it takes.
constexpr std::chrono::hours kUnrefusedLockLimit{24};

// What the operator is told when a module did not answer its start in time
// and was ended: the module, its program and process, the time waited and the
// setting that gives modules longer.
constexpr const char* kStartUnansweredText =
    "The %s ('%s', process %d) did not answer the Controller's start command within %d ms and was ended. "
    "On a busy or slow computer modules may need longer to start: raise the setting \"Init Command Timeout [ms]\" "
    "and restart the Controller.";

// The modules as the operator knows them.
const char* ModuleDescription(eModuleRole role)
{
    // These phrases are put into the message about an unanswered start. A role without a phrase of
    // its own falls back on its role name.
    switch (role)
    {
    case eModuleRole::PreProcessor: return "pre-processor";
    case eModuleRole::HeightAidingDriver: return "height-aiding driver";
    case eModuleRole::DbInDriver: return "database-replay driver";
    case eModuleRole::DbOutDriver: return "recording driver";
    case eModuleRole::ResultOutDriver: return "result-output driver";
    case eModuleRole::Adjustment: return "adjustment module";
    case eModuleRole::PositionFilter: return "position filter";
    case eModuleRole::PositionSkewer: return "position skewer";
    case eModuleRole::FixGenerator: return "fix generator";
    case eModuleRole::Heartbeat: return "heartbeat module";
    case eModuleRole::Multibeam:
    case eModuleRole::MultibeamOld: return "multibeam module";
    case eModuleRole::PostProcessor: return "post-processor";
    case eModuleRole::KvtOrganizer: return "processed-data organiser";
    case eModuleRole::Proxy: return "proxy module";
    default: return RoleName(role);
    }
}

// Gives the file name of the first command-line argument, for the log: "bin/filter 1" becomes
// "filter".
std::string ProgramOf(const CChildProcess* process)
{
    const std::vector<std::string> argv = SplitCommandLine(process->GetCommandLine().GetString(), true);
    return argv.empty() ? std::string() : std::filesystem::path(argv[0]).filename().string();
}

// Holds the document mutex for a module start.
class StartLock
{
public:
    // A refusable start gives up after the mutex's ordinary limit, any other after
    // kUnrefusedLockLimit. Even the long wait can end without the mutex, so callers ask Owns
    // before they rely on it.
    StartLock(App::CDocumentMutex& mutex, bool refusable, const char* function)
        : m_mutex(mutex),
          m_owned(refusable ? mutex.Wait(false) : mutex.Wait(false, App::CLockSite::current(), kUnrefusedLockLimit))
    {
        if (!m_owned)
            QLog::Log(QLog::Error, "%s: document mutex could not be acquired; module not started", function);
    }
    // Releases only what was acquired; a refused lock leaves the mutex to its holder.
    ~StartLock()
    {
        if (m_owned)
            m_mutex.Release();
    }
    // A copy would release the same mutex a second time.
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;
    bool Owns() const { return m_owned; }

private:
    App::CDocumentMutex& m_mutex;
    bool m_owned;
};

} // namespace

// A null process or one without a handle counts as ended. The zero time-out makes this a query
// that does not block.
bool CModuleChain::HasEnded(CChildProcess* process)
{
    HANDLE h = process ? process->GetProcessHandle() : nullptr;
    return !h || Rux::Win32::WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
}

// Lists the drivers first, then the slots that own their process. Slots that only borrow one, such
// as the height-aiding driver's or the replay roles', are passed over because that process is
// already listed through its driver entry. Displays and calibration tools are not included.
std::vector<CChildProcess*> CModuleChain::AllModules() const
{
    std::vector<CChildProcess*> all;
    for (const auto& e : m_drivers)
        if (e->process)
            all.push_back(e->process.get());
    for (const sSlot& s : m_slots)
        if (s.owned)
            all.push_back(s.owned.get());
    return all;
}

// Empty for a null module or one without a settings buffer.
std::string CModuleChain::ModuleName(CChildProcess* module)
{
    if (!module || !module->GetSettingsBuffer())
        return std::string();
    return CSettingsWriter::NameRecordText(module->GetSettingsBuffer()->GetName().GetString());
}

// ---------------------------------------------------------------------------
// Commands

bool CModuleChain::ControlProcess(CChildProcess* module, int command, DWORD timeout)
{
    // Returns true only when the module answered within the wait. False covers a null module,
    // settings that were held back, a command that could not be written and a missed answer, so
    // callers cannot tell these apart from the result alone.
    static const char* const kFunction = "CWorker::ControlProcess";
    if (!module)
        return false;
    // After an essential module's crash nothing waits for an exit answer.
    // The crash flag says so; the document's own setting is left as the
    // operator made it (the user interface thread reads and stores it).
    App::sModuleTimeouts timeouts = m_context.Document().runState.Timeouts();
    if (m_context.Document().runState.CrashedProcess())
        timeouts.exit = 0;
    const uint32_t wait = EffectiveTimeout(command, timeout, timeouts);
    const bool settings = command == CMD_SETTINGS || command == CMD_DEVICE_SETTINGS;
    // The check also forgets a recording command that has been answered meanwhile, so the settings
    // then go out at once.
    if (settings && HoldsRecordingCommand(module))
    {
        // Sent now, it would take the place of the recording command the
        // module has not seen yet.
        if (m_heldSettings[module].insert(command).second)
            QLog::Log(QLog::Warning,
                      "%s Process %d '%s' has not answered command %s (%d) yet: command %s (%d) waits until it has",
                      kFunction, int(module->GetProcessId()), ProgramOf(module).c_str(),
                      CChildProcess::CommandName(m_unansweredRecording[module]), m_unansweredRecording[module],
                      CChildProcess::CommandName(command), command);
        return false;
    }
    // Read before SendCommand, which may change it; afterwards it could no longer tell a first
    // failure from a repeated one.
    const bool wasWritten = module->LastCommandWritten();
    if (!module->SendCommand(command))
    {
        // The command record could not be written (the module holds its
        // buffer locked: stopped, or hung, in the middle of reading it).
        // Signalled anyway, the module would carry out the record it finds,
        // the command before this one, once more; so nothing is signalled and
        // the command counts as not taken. Said once until a command goes
        // through again.
        if (wasWritten)
            QLog::Log(QLog::Error,
                      "%s Process %d '%s' was not given command %s (%d): its command buffer stayed locked for %d ms; "
                      "the command is not sent",
                      kFunction, int(module->GetProcessId()), ProgramOf(module).c_str(),
                      CChildProcess::CommandName(command), command, int(CIpcBuffer::kLockBound));
        // Reported with the time spent on the buffer lock, as no answer was waited for.
        m_host.CommandAnswered(module, command, false, CIpcBuffer::kLockBound);
        return false;
    }
    const bool answered = module->SignalNewSettings(wait);
    m_host.CommandAnswered(module, command, answered, wait);
    // Only these commands hold back later settings while they are unanswered.
    const bool recordingCommand = command == CMD_RECORD || command == CMD_STOP || command == CMD_PAUSE ||
                                  command == CMD_SPLIT || command == CMD_PLAY;
    // An answer to any command clears the note. An unanswered recording command replaces the one
    // noted before, so there is one per module. For a module that has ended none is noted.
    if (answered)
        m_unansweredRecording.erase(module);
    else if (recordingCommand && !HasEnded(module))
        m_unansweredRecording[module] = command;
    if (answered)
        return true;

    // From here on the command is known to be unanswered; the rest chooses what to log and whether
    // to end the process.
    const std::string name = ProgramOf(module);
    const DWORD pid = module->GetProcessId();
    const char* commandName = CChildProcess::CommandName(command);
    // Asked before the class of the command is looked at, so that a process already gone is
    // neither reported as too slow nor terminated.
    if (HasEnded(module))
    {
        // The wait ended with the process: there is nothing to end, and an
        // essential module's end is the supervision's to handle. The modules
        // that went with an essential module's crash are told once, with
        // the crash as their cause, not one by one.
        if (command == CMD_EXIT && m_context.Document().runState.CrashedProcess())
        {
            if (!m_crashEndsTold)
                QLog::Log(QLog::Fatal,
                          "%s The modules that ended with the crash of '%s' did not answer command %s (%d)", kFunction,
                          m_crashedCommandLine.empty() ? "an essential module" : m_crashedCommandLine.c_str(),
                          commandName, command);
            m_crashEndsTold = true;
        }
        else if (ClassOfCommand(command).missed != eMissedAnswer::Ignore)
            QLog::Log(QLog::Fatal, "%s Process %d '%s' ended without answering command %s (%d)", kFunction, int(pid),
                      name.c_str(), commandName, command);
        return false;
    }
    // The class of the command decides: some misses cost the module its life, some are only
    // logged, and some pass in silence.
    switch (ClassOfCommand(command).missed)
    {
    case eMissedAnswer::LogAndTerminate: {
        const bool crashed = m_context.Document().runState.CrashedProcess();
        QLog::Log(QLog::Fatal, "%s Process %d '%s' failed to respond to command %s (%d) within %d ms", kFunction,
                  int(pid), name.c_str(), commandName, command, int(wait));
        QLog::Log(QLog::Fatal, "%s %s Terminating process %d '%s' due to unhandled command %s (%d)", kFunction,
                  crashed ? "(Crashed process termination) NOT" : " ", int(pid), name.c_str(), commandName, command);
        // During a crash the modules are left running here; SuperviseEssentialProcesses gives them
        // a common time to finish and closes them afterwards.
        if (!crashed)
        {
            module->Terminate();
            // Tells Initialise that this process was ended here for its silence, which the result
            // false does not show.
            m_endedUnanswered = module;
        }
        break;
    }
    case eMissedAnswer::Log:
        QLog::Log(QLog::Fatal, "%s Process %d '%s' failed to respond to command %s (%d) within %d ms", kFunction,
                  int(pid), name.c_str(), commandName, command, int(wait));
        break;
    case eMissedAnswer::Ignore: break;
    case eMissedAnswer::LogUnknown:
        QLog::Log(QLog::Fatal, "%s Process %d '%s' failed to respond to unknown command %d within %d ms", kFunction,
                  int(pid), name.c_str(), command, int(wait));
        break;
    }
    return false;
}

// Sends CMD_INIT and tells the operator when the process was ended for not answering. A process
// that ended by itself, or whose command could not be written, gives false without this message.
bool CModuleChain::Initialise(CChildProcess* process, const std::string& module)
{
    // Cleared first, so that a module ended by an earlier command is not taken for this one.
    m_endedUnanswered = nullptr;
    if (ControlProcess(process, CMD_INIT))
        return true;
    if (process && m_endedUnanswered == process)
    {
        App::sModuleTimeouts timeouts = m_context.Document().runState.Timeouts();
        CString text;
        text.Format(kStartUnansweredText, module.c_str(), ProgramOf(process).c_str(), int(process->GetProcessId()),
                    int(EffectiveTimeout(CMD_INIT, 0, timeouts)));
        m_host.ShowOnce(text.GetString());
    }
    return false;
}

// Tells whether a recording command is still waiting to be seen by the module. This is more than a
// query: once the module has answered or ended, the note is removed, so a later call finds
// nothing.
bool CModuleChain::HoldsRecordingCommand(CChildProcess* module)
{
    const auto it = m_unansweredRecording.find(module);
    if (it == m_unansweredRecording.end())
        return false;
    if (!module->HasAnsweredLastCommand() && !HasEnded(module))
        return true;
    m_unansweredRecording.erase(it);
    return false;
}

// Sends the settings that ControlProcess held back, for those modules that have answered their
// recording command since.
void CModuleChain::SendHeldSettings()
{
    if (m_heldSettings.empty() && m_unansweredRecording.empty())
        return;
    // Only the modules that still run are looked at (an ended one is the
    // supervision's).
    const std::vector<CChildProcess*> running = AllModules();
    // Compares addresses only, so it can be used for a module whose object no longer exists.
    const auto gone = [&running](CChildProcess* m) {
        return std::find(running.begin(), running.end(), m) == running.end();
    };
    // Both lists are cleared of vanished modules before the loop, which calls into the modules it
    // finds.
    std::erase_if(m_unansweredRecording, [&gone](const auto& entry) { return gone(entry.first); });
    std::erase_if(m_heldSettings, [&gone](const auto& entry) { return gone(entry.first); });
    for (auto it = m_heldSettings.begin(); it != m_heldSettings.end();)
    {
        CChildProcess* module = it->first;
        // Still unanswered, so its settings stay held until a later call.
        if (HoldsRecordingCommand(module))
        {
            ++it;
            continue;
        }
        // The set is moved out and its entry erased before anything is sent, because
        // ControlProcess works on the same map. The iterator already stands on the next module by
        // then.
        const std::set<int> held = std::move(it->second);
        it = m_heldSettings.erase(it);
        QLog::Log(QLog::Info, "CWorker::ControlProcess Process %d '%s' has answered: the settings held for it go now",
                  int(module->GetProcessId()), ProgramOf(module).c_str());
        // A std::set runs in ascending order, so the commands go out by number and not in the
        // order they were held.
        for (const int command : held)
            ControlProcess(module, command);
    }
}

void CModuleChain::SendCommandToDisplays(int command)
{
    for (CChildProcess* p : m_host.DisplayProcesses())
        ControlProcess(p, command);
}

// Bundles what a display start needs from the chain. The callbacks and the counter refer to this
// object, so the context must not be used after the chain is gone.
dm::DisplayStartContext CModuleChain::DisplayContext(const std::string& displaysFolder)
{
    dm::DisplayStartContext context;
    // The first installation folder is used, or an empty text when none is configured.
    context.programFolder =
        CString(m_config.installationFolders.empty() ? "" : m_config.installationFolders.front().c_str());
    context.displaysFolder = CString(displaysFolder.c_str());
    context.parentProcessId = m_processId;
    // Displays draw from the same counter as the modules, so the two do not get the same prefix
    // number.
    context.counter = &m_prefixCounter;
    context.initTimeout = static_cast<DWORD>(m_context.Document().runState.Timeouts().displayStart);
    // The null entry marks a plain display; StartCalibrationTool passes its own entry to the same
    // layout writer.
    context.writeSettings = [this](CChildProcess& process) {
        WriteSettings(process.GetSettingsBuffer(), "CWorker::StartDisplayProcess",
                      [this](CSettingsWriter& w) { m_layouts.WriteDisplayLayout(w, nullptr); });
    };
    context.registerProcess = [this](CChildProcess& process) { m_windowProcesses.push_back(process.GetProcessId()); };
    return context;
}

// Takes over the entry. When the process cannot be created the entry is destroyed on return, so
// only tools that were started come onto the list.
bool CModuleChain::StartCalibrationTool(std::unique_ptr<sCalEntry> entry)
{
    if (!entry)
        return false;
    // The number goes on the command line as an argument of its own.
    auto process = CreateProcess(entry->program, {std::to_string(entry->number)}, kShowNormal);
    if (!process)
        return false;
    const bool written =
        WriteSettings(process->GetSettingsBuffer(), "CWorker::StartCalibrationTool",
                      [this, &entry](CSettingsWriter& w) { m_layouts.WriteDisplayLayout(w, entry.get()); });
    // A tool without settings runs, but is not told to initialise.
    CChildProcess* p = process.get();
    if (written)
        ControlProcess(p, CMD_INIT);
    entry->process = std::move(process);
    m_calibrationTools.push_back(std::move(entry));
    // Entered as a display, so the end of a tool is not taken for the crash of an essential
    // module.
    AddProcess(p, false);
    m_windowProcesses.push_back(p->GetProcessId());
    return true;
}

// Removes each occurrence of the number; an unknown number leaves the list as it was.
void CModuleChain::ForgetWindowProcess(DWORD processId)
{
    m_windowProcesses.erase(std::remove(m_windowProcesses.begin(), m_windowProcesses.end(), processId),
                            m_windowProcesses.end());
}

// Finds an event by the start of its name: "EVT_FIX_" matches the one whose name goes on with the
// replay driver's prefix. The first match is returned, or null when there is none. The event stays
// owned by the list, so the pointer is void after ForgetRunNames.
CIpcEvent* CModuleChain::ReplayEvent(const char* kind) const
{
    const std::string want = kind;
    // rfind with position 0 can match at the very start only, so the kind is not found in the
    // middle of a name.
    for (const auto& e : m_replayEvents)
        if (std::string(e->GetName().GetString()).rfind(want, 0) == 0)
            return e.get();
    return nullptr;
}

// Drops the tools that have ended or that have set their close event. A tool without a process
// counts as finished.
void CModuleChain::SuperviseCalibrationTools()
{
    for (auto it = m_calibrationTools.begin(); it != m_calibrationTools.end();)
    {
        CChildProcess* p = (*it)->process.get();
        bool finished = !p || HasEnded(p);
        if (p && p->IsEventSet(EVT_CLOSE, 0))
        {
            // The request is taken back once it has been seen, as the tool leaves the list in this
            // same pass.
            p->ResetEvent(EVT_CLOSE);
            finished = true;
        }
        if (!finished)
        {
            ++it;
            continue;
        }
        // The lists that refer to the process are cleaned while it still exists; the erase below
        // may destroy it.
        if (p)
        {
            const DWORD id = p->GetProcessId();
            ForgetWindowProcess(id);
            m_displayProcesses.remove_if([p](const sProcessHandle& h) { return h.process == p; });
        }
        // Erasing returns the next tool, so the loop advances here only when nothing was erased.
        it = m_calibrationTools.erase(it);
    }
}

void CModuleChain::SendCommandToIODrivers(int command)
{
    // A split hands the drivers the new part's names, which the user
    // interface sets under the document mutex: they are copied under it. A
    // worker that cannot take it in time still splits, as the drivers need
    // the new part's names.
    std::string storage, dtm;
    // The block ends before the drivers are addressed, so the document mutex is not held while
    // their answers are awaited.
    if (command == CMD_SPLIT)
    {
        const App::CDocumentLock docLock(m_context.Document().mutex, false);
        storage = m_context.Document().recording.GetStoragePath();
        // Without a multibeam module the DTM name stays empty, and it is that empty name which is
        // written to the drivers.
        if (Slot(eModuleRole::Multibeam))
            dtm = m_context.Document().recording.StoredDtmPath();
    }
    for (auto& e : m_drivers)
    {
        if (!e->process)
            continue;
        if (command == CMD_SPLIT)
        {
            // The buffer lock ends with this block, before the command is signalled, so the driver
            // is not kept from reading the names by the worker's own lock.
            const CIpcBufferLock lock = LockSettingsBuffer(e->process->GetSettingsBuffer());
            if (lock.Holds())
            {
                CSettingsWriter w(*e->process->GetSettingsBuffer(), "CWorker::SendCommandToIODrivers");
                // The count is set only after the text was written, so a failed write does not
                // announce a new record.
                if (w.WriteText(DriverBlock::kStoragePath, kFirstRecord, storage))
                    w.SetCount(DriverBlock::kStoragePath, 1);
                if (w.WriteText(DriverBlock::kDtmFile, kFirstRecord, dtm))
                    w.SetCount(DriverBlock::kDtmFile, 1);
            }
        }
        // Sent even when the buffer could not be locked; the split itself is not given up for the
        // names.
        ControlProcess(e->process.get(), command);
    }
}

void CModuleChain::SendCommandToAll(int command)
{
    // The drivers get the command before the slot modules, and each call may wait for its answer
    // before the next module is addressed.
    for (CChildProcess* p : AllModules())
        ControlProcess(p, command);
}

void CModuleChain::ResetTimeSync()
{
    // Calls the wrapper's own Reset and keeps the object. StartClockSync does nothing as long as
    // that object exists.
    if (m_timeSync)
        m_timeSync->Reset();
}

// Events handed out by ReplayEvent are destroyed here, so no such pointer may be in use.
void CModuleChain::ForgetRunNames()
{
    m_replayEvents.clear();
    m_registeredNames.clear();
}

// Sends no exit command: it waits for the processes and terminates those that remain. Shutdown is
// the way that asks them first.
void CModuleChain::CloseProcesses(int waitMs)
{
    RefreshDisplayProcesses();
    CloseChildProcesses(m_essentialProcesses, waitMs);
    CloseChildProcesses(m_displayProcesses, waitMs);
}

void CModuleChain::SendCommandToCalibrationTools(int command)
{
    for (const auto& tool : m_calibrationTools)
        ControlProcess(tool->process.get(), command);
}

// Zero means no error, and is also the result when there is no recording driver.
int CModuleChain::StorageWriteError() const
{
    const CChildProcess* out = Slot(eModuleRole::DbOutDriver);
    return out ? out->GetStorageError() : 0;
}

// ---------------------------------------------------------------------------
// Start-up

std::unique_ptr<CChildProcess> CModuleChain::CreateProcess(const std::string& commandText,
                                                           const std::vector<std::string>& args, WORD showWindow)
{
    // Every attempt takes a prefix number, a failed one too.
    const int counter = m_prefixCounter++;
    // Yields the program with its arguments, or nothing when it cannot be resolved; the prefix
    // number taken above stays used.
    const auto argv = ResolveProgram(m_config, commandText, args);
    if (!argv)
        return nullptr;
    // A configured environment replaces the worker's own as a whole; an empty configuration means
    // the current one is passed on.
    std::vector<std::string> env = m_config.environment.empty() ? CurrentEnvironment() : m_config.environment;
    try
    {
        // The constructor can throw, and a start can also fail without an exception, which
        // m_bStarted shows. Both ways end in a null result, so callers have one case to check.
        auto process = std::make_unique<CChildProcess>(*argv, std::move(env), m_processId, counter, showWindow);
        if (!process->m_bStarted)
        {
            QLog::Log(QLog::Error, "CWorker: '%s' could not be started", (*argv)[0].c_str());
            return nullptr;
        }
        return process;
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "CWorker: '%s' not started: %s", (*argv)[0].c_str(), e.what());
        return nullptr;
    }
}

// Records a process without owning it: the owner must outlive the record, or the record must go
// first. Nothing guards against a second entry for the same process, so a caller adds it once per
// list.
void CModuleChain::AddProcess(CChildProcess* process, bool module)
{
    if (!process)
        return;
    sProcessHandle h;
    h.process = process;
    // The number and the command line are copied, so they can be logged without asking the
    // process. The command line is cut at 260 characters.
    h.processId = process->GetProcessId();
    h.commandLine = std::string(process->GetCommandLine().GetString()).substr(0, 260);
    (module ? m_essentialProcesses : m_displayProcesses).push_back(std::move(h));
}

// Starts the module of one role into its slot. The document mutex is held until the return, thus
// also while the module's answer to CMD_INIT is awaited.
bool CModuleChain::StartModule(eModuleRole role, const char* function, const std::vector<std::string>& args,
                               bool addEssential)
{
    QLog::Log(QLog::Debug, "%s", function);
    sSlot& slot = m_slots[size_t(role)];
    auto program = m_config.programs.find(role);
    if (program == m_config.programs.end())
    {
        QLog::Log(QLog::Error, "%s: no program is configured for the %s", function, RoleName(role));
        // CreateProcess, which would have taken a prefix number, is not reached, so one is used up
        // here and the numbering of later modules stays the same.
        ++m_prefixCounter;
        return false;
    }
    // Only the pre-processor waits without being refused; for other roles a busy document means
    // that the module is not started.
    const bool refusable = role != eModuleRole::PreProcessor;
    StartLock docLock(m_context.Document().mutex, refusable, function);
    if (!docLock.Owns())
        return false;
    // Taken under the mutex and before the settings are written, as those are to describe the
    // current document.
    m_context.TakeRunPlan();
    slot.owned = CreateProcess(program->second, args, kShowHidden);
    // The slot's plain pointer is what other code looks up. It equals the owner here, but can
    // point to a borrowed process for other roles.
    slot.process = slot.owned.get();
    if (!slot.process)
        return false;
    const bool written = WriteSettings(slot.process->GetSettingsBuffer(), function,
                                       [this, role](CSettingsWriter& w) { m_layouts.WriteStartLayout(role, w); });
    if (role == eModuleRole::PreProcessor)
    {
        if (written)
            m_registeredNames.push_back(App::kPostProcessorResults);
        m_windowProcesses.push_back(slot.process->GetProcessId());
    }
    // Without settings a module runs but is not told to initialise. The pre-processor is the
    // exception and gets CMD_INIT in either case.
    if (written || role == eModuleRole::PreProcessor)
        Initialise(slot.process, ModuleDescription(role));
    // StartModules passes true for the pre-processor alone; it lists the others together once they
    // have been started.
    if (addEssential)
        AddProcess(slot.process, true);
    // True says that the process was created. A missed answer to CMD_INIT does not show in it.
    return slot.process != nullptr;
}

// Works out which systems take part in time synchronisation and groups the systems into driver
// entries. It has to run before StartIODrivers, which uses both results.
bool CModuleChain::AnalyzeIODrivers(bool online)
{
    StartLock docLock(m_context.Document().mutex, true, "CWorker::AnalyzeIODrivers");
    if (!docLock.Owns())
        return false;
    m_context.TakeRunPlan();
    // Collected anew each time, so that systems of an earlier run do not put a driver into the
    // wrong group.
    m_timeSyncSystems.clear();
    for (const sObsDef* o : m_context.Plan().observations)
        if (o->type == ::TimeSync::kObsTypeTimetag || o->type == ::TimeSync::kObsTypePulse)
            m_timeSyncSystems.insert(o->systemId);
    // Without a catalogue no list can be built. The driver lists stay as they are, and this is not
    // reported as a failure.
    if (!m_catalogue)
        return true;
    // A replay list is kept apart and not started: m_drivers is the list that StartIODrivers works
    // through.
    auto list = BuildDriverList(m_context.Plan().systems, *m_catalogue, online);
    (online ? m_drivers : m_replayDrivers) = std::move(list);
    return true;
}

// Starts one of two groups, so the time-synchronisation drivers can run before the rest. The
// result says whether a start was attempted, not whether it succeeded.
bool CModuleChain::StartIODrivers(bool timeSyncGroup)
{
    QLog::Log(QLog::Debug, "%s %s drivers", "CWorker::StartIODrivers", timeSyncGroup ? "TimeSync" : "Normal");
    bool attempted = false;
    for (auto& e : m_drivers)
    {
        bool inGroup = false;
        // One system is enough: a driver serving systems 4 and 7 belongs to the
        // time-synchronisation group when only 7 is in the set.
        for (const sSysDef& s : e->systems)
            inGroup = inGroup || m_timeSyncSystems.count(s.id) > 0;
        // An entry that has a process is passed over, so the second call does not start a driver
        // twice.
        if (inGroup != timeSyncGroup || e->process)
            continue;
        attempted = true;
        if (!StartDriver(e.get()))
        {
            CString text;
            text.Format(kDriverStartText, e->commandLine.c_str(),
                        e->systems.empty() ? "" : SystemName(e->systems.front()).c_str());
            // A driver that fails to start is told to the operator, and the loop goes on with the
            // remaining ones.
            m_host.ShowOnce(text.GetString());
        }
    }
    return attempted;
}

// Starts the process of one entry. An entry without systems or a missing catalogue gives false
// before anything is created.
bool CModuleChain::StartDriver(sDriverEntry* entry)
{
    if (!entry || entry->systems.empty() || !m_catalogue)
        return false;
    // The systems of an entry share one driver, so the first one's code stands for them all.
    const int driverId = entry->systems.front().driverCode;
    // -1 marks a show mode not yet chosen; any other value is kept. A driver with a user interface
    // starts minimised, one without it hidden.
    if (entry->showMode == -1)
    {
        entry->hasWindow = m_catalogue->HasUserInterface(driverId);
        entry->showMode = entry->hasWindow ? kShowMinimised : kShowHidden;
    }
    // Built on the first start only. Of the systems' parameters the first non-empty one is added:
    // with "", "A" and "B" the command ends in " A".
    if (entry->commandLine.empty())
    {
        entry->commandLine = m_catalogue->Command(driverId);
        for (const sSysDef& s : entry->systems)
        {
            const std::string parameter = DriverParameterText(s);
            if (!parameter.empty())
            {
                entry->commandLine += " " + parameter;
                break;
            }
        }
    }
    StartLock docLock(m_context.Document().mutex, false, "CWorker::StartDriver");
    // Without the mutex the driver is still started, with the plan taken before.
    if (docLock.Owns())
        m_context.TakeRunPlan();
    auto process = CreateProcess(entry->commandLine, {}, static_cast<WORD>(entry->showMode));
    if (!process)
        return false;
    QLog::Log(QLog::Debug, "%s '%s' IOBufferName %s", "CWorker::StartDriver", entry->commandLine.c_str(),
              process->GetPrefix().GetString());
    CChildProcess* p = process.get();
    // The settings have to be in the buffer before CMD_INIT is sent on the next line.
    m_layouts.InitDriverSettingsBuffer(entry, p, p->GetPrefix().GetString());
    Initialise(p, "driver of system \"" + SystemName(entry->systems.front()) + "\"");
    entry->process = std::move(process);
    entry->listed = true;
    // A result buffer that cannot be opened does not undo the start: the driver runs on and stays
    // listed, but the entry has no reader.
    try
    {
        entry->reader = std::make_unique<CIpcBuffer>(p->GetPrefix(), 0);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "CWorker::StartDriver: result buffer %s: %s", p->GetPrefix().GetString(), e.what());
    }
    // Listed whatever came of CMD_INIT, so a driver that was ended for its silence is found by the
    // supervision.
    AddProcess(p, true);
    // A hidden driver has no window to look after, so its number is left out.
    if (entry->showMode != kShowHidden)
        m_windowProcesses.push_back(p->GetProcessId());
    return true;
}

// This driver is optional: without a configured program it returns false, logging no error, and
// only uses up a prefix number.
bool CModuleChain::StartHeightAidingDriver()
{
    static const char* const kFunction = "CWorker::StartHeightAidingDriver";
    QLog::Log(QLog::Debug, "%s", kFunction);
    auto program = m_config.programs.find(eModuleRole::HeightAidingDriver);
    if (program == m_config.programs.end())
    {
        ++m_prefixCounter;
        return false;
    }
    StartLock docLock(m_context.Document().mutex, false, kFunction);
    if (docLock.Owns())
        m_context.TakeRunPlan();
    auto process = CreateProcess(program->second, {}, kShowMinimised);
    if (!process)
        return false;
    QLog::Log(QLog::Debug, "%s '%s' IOBufferName %s (%s)", kFunction, process->GetCommandLine().GetString(),
              process->GetPrefix().GetString(), App::kHeightAidingResults);
    CChildProcess* p = process.get();
    // The slot borrows the process and the driver entry owns it, so AllModules lists it once.
    m_slots[size_t(eModuleRole::HeightAidingDriver)].process = p;
    auto entry = std::make_unique<sDriverEntry>();
    entry->commandLine = program->second;
    // Its results go under a fixed name instead of the process's prefix, and the reader below
    // opens that same name.
    m_layouts.InitDriverSettingsBuffer(entry.get(), p, App::kHeightAidingResults);
    m_layouts.InitHeightAidingBuffers();
    Initialise(p, ModuleDescription(eModuleRole::HeightAidingDriver));
    entry->process = std::move(process);
    try
    {
        entry->reader = std::make_unique<CIpcBuffer>(CString(App::kHeightAidingResults), 0);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "%s: %s", kFunction, e.what());
    }
    entry->hasWindow = true;
    entry->listed = true;
    // Appended at the end, because in a replay the first entry is the replay driver that
    // StartModules looks up.
    m_drivers.push_back(std::move(entry));
    AddProcess(p, true);
    m_windowProcesses.push_back(p->GetProcessId());
    return true;
}

// Starts the process that plays a recording back and creates the events named after its prefix.
// The setup has to learn the prefix before the settings are written, so the plan is taken twice.
bool CModuleChain::StartDBInDriver()
{
    static const char* const kFunction = "CWorker::StartDBInDriver";
    QLog::Log(QLog::Debug, "%s", kFunction);
    auto program = m_config.programs.find(eModuleRole::DbInDriver);
    StartLock docLock(m_context.Document().mutex, true, kFunction);
    if (!docLock.Owns())
        return false;
    m_context.TakeRunPlan();
    std::unique_ptr<CChildProcess> process;
    if (program != m_config.programs.end())
        process = CreateProcess(program->second, {}, kShowHidden);
    else
        ++m_prefixCounter;
    if (process)
    {
        // Copied, as it is still needed after the process has moved into its entry.
        const std::string prefix = process->GetPrefix().GetString();
        QLog::Log(QLog::Debug, "%s '%s' IOBufferName %s", kFunction, process->GetCommandLine().GetString(),
                  prefix.c_str());
        m_context.Document().setup.SetReplayBufferName(prefix);
        m_context.Document().setup.SetObservationSources();
        // The sources just written back belong in the plan the drivers' settings are written from.
        m_context.TakeRunPlan();
        // The prefix completes each name: P7 would give EVT_EOF_P7, EVT_FIX_P7 and so on.
        for (const char* e : {"EVT_EOF_", "EVT_FIX_", "EVT_SYS_", "EVT_HB_", "EVT_DB_"})
            m_replayEvents.push_back(std::make_unique<CIpcEvent>(CString((e + prefix).c_str())));
        // One event is added for each matching system, so two systems of the first group add two
        // of the same name; ReplayEvent returns the first.
        for (const sSysDef* s : m_context.Plan().systems)
        {
            const int t = s->type;
            if (t == 1 || t == 20 || t == 26 || t == 29 || t == 35 || t == 45)
                m_replayEvents.push_back(std::make_unique<CIpcEvent>(CString(("EVT_MBE_UPDATE_" + prefix).c_str())));
            else if (t == 25 || t == 27)
                m_replayEvents.push_back(std::make_unique<CIpcEvent>(CString(("EVT_SSS_UPDATE_" + prefix).c_str())));
        }
        const bool written =
            WriteSettings(process->GetSettingsBuffer(), kFunction,
                          [this, &prefix](CSettingsWriter& w) { m_layouts.WriteDbInBlocks(w, prefix); });
        // Without settings the driver is not initialised, but it is still entered in the lists
        // below.
        if (written)
            Initialise(process.get(), ModuleDescription(eModuleRole::DbInDriver));
        auto entry = std::make_unique<sDriverEntry>();
        CChildProcess* p = process.get();
        entry->process = std::move(process);
        try
        {
            entry->reader = std::make_unique<CIpcBuffer>(CString(prefix.c_str()), 0);
        }
        catch (const std::exception& e)
        {
            QLog::Log(QLog::Error, "%s: %s", kFunction, e.what());
        }
        // Put at the front, where StartModules takes the process that stands in for the heartbeat,
        // fix generator and replay roles.
        m_drivers.insert(m_drivers.begin(), std::move(entry));
        AddProcess(p, true);
        m_windowProcesses.push_back(p->GetProcessId());
    }
    return !m_drivers.empty();
}

// Brings up a whole run in order: drivers or replay first, then the pre-processor and height
// aiding, then the processing modules. Apart from the pre-processor's, the results of the module
// starts are not used, so a failed one does not stop the sequence.
bool CModuleChain::StartModules()
{
    const bool online = m_context.Document().runState.GetRunMode() == App::RunModeOnline;
    if (online)
    {
        m_host.Notify(eFrameNotification::StartOnline);
        // Fills the driver list and the set of time-synchronisation systems that the branches
        // below depend on.
        AnalyzeIODrivers(true);
        m_context.Document().setup.SetInternalObservationSources();
        if (!m_timeSyncSystems.empty())
        {
            m_host.Notify(eFrameNotification::StartTimeSync);
            // A steady clock, so a step of the system time does not distort the measured span.
            const auto started = std::chrono::steady_clock::now();
            StartIODrivers(true);
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            // The settling time counts from the start of the drivers: with 5000 ms set and 3200 ms
            // spent on starting, 1800 ms are left to wait.
            m_host.SleepUnlessExit(m_host.Timings().timeSyncSettleMs - static_cast<int>(spent.count()));
            // Comes after the settling time, when the drivers it depends on are already running.
            StartClockSync();
        }
        m_host.Notify(eFrameNotification::StartDrivers);
        // The remaining drivers follow; those started above already have a process and belong to
        // the other group.
        StartIODrivers(false);
    }
    else
    {
        m_host.Notify(eFrameNotification::StartReplay);
        AnalyzeIODrivers(false);
        StartDBInDriver();
        m_host.SleepUnlessExit(m_host.Timings().replaySettleMs);
    }

    m_host.Notify(eFrameNotification::StartModules);
    // Kept for the return value, as this one start decides the result of the method.
    const bool preProcessor = StartModule(eModuleRole::PreProcessor, "CWorker::StartPreProcessor", {}, true);
    StartHeightAidingDriver();

    // Modules that work differently online and in replay get the mode as an argument, 1 or 0.
    const std::vector<std::string> modeArg{online ? "1" : "0"};
    if (online)
    {
        StartModule(eModuleRole::FixGenerator, "CWorker::StartFixGenerator", {}, false);
        StartModule(eModuleRole::Heartbeat, "CWorker::StartHeartbeat", {}, false);
        StartModule(eModuleRole::DbOutDriver, "CWorker::StartDBOutDriver", {}, false);
    }
    else
    {
        // In replay these three roles are served by the replay driver. The slots only borrow it,
        // so it is neither closed nor listed a second time through them.
        CChildProcess* replay = m_drivers.empty() ? nullptr : m_drivers.front()->process.get();
        for (eModuleRole r : {eModuleRole::Heartbeat, eModuleRole::FixGenerator, eModuleRole::DbInDriver})
            m_slots[size_t(r)].process = replay;
    }
    StartModule(eModuleRole::Adjustment, "CWorker::StartAdjustment", modeArg, false);
    StartModule(eModuleRole::PositionFilter, "CWorker::StartPositionFilter", modeArg, false);
    StartModule(eModuleRole::PositionSkewer, "CWorker::StartPositionSkewer", {}, false);
    // 0 starts no multibeam module, 1 the Multibeam role, and any other value MultibeamOld.
    if (m_context.Plan().multibeamVariant != 0)
        StartModule(m_context.Plan().multibeamVariant == 1 ? eModuleRole::Multibeam : eModuleRole::MultibeamOld,
                    "CWorker::StartMultiBeamer", modeArg, false);
    StartModule(eModuleRole::ResultOutDriver, "CWorker::StartResultOutDriver", modeArg, false);
    // The shared settings buffers are ready before the module that reads
    // them gets CMD_INIT.
    StartModule(eModuleRole::PostProcessor, "CWorker::StartPostProcessor", {}, false);
    // In a replay only startKvtOrganizer counts; online either setting is enough.
    if (m_context.Plan().startKvtOrganizer || (online && m_context.Plan().projectOrganizer))
        StartModule(eModuleRole::KvtOrganizer, "CWorker::StartKvtOrganizer", {m_context.Plan().dtmDataFolder}, false);
    StartModule(eModuleRole::Proxy, "CWorker::StartProxy", {}, false);

    // The modules that did not register themselves while starting.
    for (eModuleRole r :
         {eModuleRole::FixGenerator, eModuleRole::Heartbeat, eModuleRole::DbOutDriver, eModuleRole::Adjustment,
          eModuleRole::PositionFilter, eModuleRole::PositionSkewer, eModuleRole::Multibeam, eModuleRole::MultibeamOld,
          eModuleRole::ResultOutDriver, eModuleRole::PostProcessor, eModuleRole::KvtOrganizer, eModuleRole::Proxy})
        if (m_slots[size_t(r)].owned)
            AddProcess(m_slots[size_t(r)].owned.get(), true);
    m_host.Notify(eFrameNotification::ModulesStarted);
    return preProcessor;
}

// ---------------------------------------------------------------------------
// Supervision and shutdown

void CModuleChain::CloseChildProcesses(std::list<sProcessHandle>& list, int waitMs)
{
    // The wait applies to each process in turn, not to the list: four processes that do not exit
    // take up to four times waitMs before the last is terminated.
    for (sProcessHandle& h : list)
    {
        // Waiting also reaps a process that has ended: none is left behind.
        if (!h.process || h.process->GetProcess().Wait(waitMs))
            continue;
        QLog::Log(QLog::Warning, "Terminating process %d '%s'", int(h.processId), h.commandLine.c_str());
        h.process->Terminate();
        // A killed process cannot refuse, but a large one takes a moment to
        // give back its memory on a busy machine: it is reaped when it goes
        // rather than left behind after the shorter wait for a willing exit.
        // The bound only guards against one stuck in the kernel.
        h.process->GetProcess().Wait(std::max(waitMs, kKilledProcessWaitMs));
    }
    // Drops only the records; the process objects remain with their owners.
    list.clear();
}

// Looks for an ended essential process and, on finding one, closes the program: exit commands, a
// common wait, termination of what remains, then the message to the operator.
void CModuleChain::SuperviseEssentialProcesses()
{
    // The crash path runs once: afterwards the program is on its way out and
    // a second box or close request would only stand in its way.
    if (m_crashHandled)
        return;
    std::string crashedCommandLine;
    for (auto it = m_essentialProcesses.begin(); it != m_essentialProcesses.end(); ++it)
    {
        if (HasEnded(it->process))
        {
            // Copied before the record is erased, since the message at the end still needs it.
            crashedCommandLine = it->commandLine;
            m_crashedCommandLine = crashedCommandLine;
            QLog::Log(QLog::Fatal, "CWorker::SuperviseEssentialProcesses: process %d '%s' has ended",
                      int(it->processId), it->commandLine.c_str());
            // Reaped now: the ended module must not linger as a zombie
            // while the program closes.
            if (it->process)
                it->process->GetProcess().Wait(0);
            // Taken off the list, so the ended process gets no exit command below. The erase makes
            // the iterator invalid, so the loop has to be left right after it.
            m_essentialProcesses.erase(it);
            // From now on ControlProcess does not wait for exit answers, so the commands below go
            // out one after another without delay.
            m_context.Document().runState.SetCrashedProcess();
            break;
        }
    }
    // The run state's flag decides, not the search above, so a crash noted there beforehand takes
    // the same path.
    if (!m_context.Document().runState.CrashedProcess())
        return;
    // Set before anything that waits, so a further call returns at the top.
    m_crashHandled = true;
    RefreshDisplayProcesses();

    for (sProcessHandle& h : m_essentialProcesses)
        ControlProcess(h.process, CMD_EXIT);
    for (sProcessHandle& h : m_displayProcesses)
        ControlProcess(h.process, CMD_EXIT);
    // One shared wait takes the place of a wait for each module.
    m_host.SleepUnlessExit(m_host.Timings().crashExitWaitMs);
    // The recording driver gets longer to finish writing the recording.
    CChildProcess* recorder = m_slots[size_t(eModuleRole::DbOutDriver)].owned.get();
    // The extra time is granted only when the recorder is on the list and still running; otherwise
    // the closing goes on at once.
    for (sProcessHandle& h : m_essentialProcesses)
        if (h.process == recorder && !HasEnded(recorder))
        {
            m_host.SleepUnlessExit(m_host.Timings().crashRecordingWaitMs);
            break;
        }
    // Whatever has not exited after the waits above is terminated here, the essential processes
    // before the displays.
    CloseChildProcesses(m_essentialProcesses, m_host.Timings().closeWaitMs);
    CloseChildProcesses(m_displayProcesses, m_host.Timings().closeWaitMs);

    // With its modules gone nothing records or plays any more: the view says
    // so before the box below waits, not "Recording" behind it.
    const sWorkerDocument& doc = m_context.Document();
    doc.runState.SetRecording(false);
    doc.runState.SetPlaying(false);
    doc.runState.SetPaused(false);
    // The views show the ended run before the crash box waits for the operator.
    m_context.PostMessageToFrame(eFrameNotification::Redraw, 0);

    CString text;
    text.Format(kCrashText, crashedCommandLine.c_str());
    // The window closes only once the operator has read why.
    m_host.ShowOnceAndWait(text.GetString());
    m_host.CloseProgram();
}

// Rebuilds the list from the running displays and the calibration tools. Records from an earlier
// call may point to displays that are gone, so callers refresh right before they use it.
void CModuleChain::RefreshDisplayProcesses()
{
    // The display manager owns the display processes and forgets closed
    // ones: the list is taken from its running displays when it is needed.
    m_displayProcesses.clear();
    for (CChildProcess* p : m_host.DisplayProcesses())
        AddProcess(p, false);
    for (const auto& tool : m_calibrationTools)
        AddProcess(tool->process.get(), false);
}

// True for the worker itself, the displays and the calibration tools. The essential modules are
// not looked at.
bool CModuleChain::IsOwnProcess(unsigned long processId)
{
    // A key pressed in one of our own windows counts.
    if (processId == m_processId)
        return true;
    // Displays come and go during a run, so the list is renewed for each question.
    RefreshDisplayProcesses();
    return std::any_of(m_displayProcesses.begin(), m_displayProcesses.end(),
                       [processId](const sProcessHandle& p) { return p.processId == processId; });
}

// The exit command goes to each process before the first one is waited for and terminated, so the
// others can already be finishing during that wait.
void CModuleChain::Shutdown(int waitMs)
{
    // The clock-synchronisation thread goes first: it reads the drivers' buffers.
    if (m_timeSync)
        m_timeSync->Reset();
    RefreshDisplayProcesses();
    // Unlike in a crash, the ordinary exit time-out applies here, so each call may wait for its
    // answer.
    for (sProcessHandle& h : m_essentialProcesses)
        ControlProcess(h.process, CMD_EXIT);
    for (sProcessHandle& h : m_displayProcesses)
        ControlProcess(h.process, CMD_EXIT);
    CloseChildProcesses(m_essentialProcesses, waitMs);
    CloseChildProcesses(m_displayProcesses, waitMs);
}

// Collects the time-tag and pulse observations and hands them to a new synchronisation object. It
// is skipped when there are none or when such an object already exists.
void CModuleChain::StartClockSync()
{
    std::vector<TimeSync::sSyncObsDef> defs;
    {
        // The mutex is held only while the definitions are copied, and is free again when Init
        // runs.
        StartLock docLock(m_context.Document().mutex, true, "CWorker::StartClockSync");
        if (!docLock.Owns())
            return;
        m_context.TakeRunPlan();
        // The same two kinds as in AnalyzeIODrivers, so the definitions belong to the drivers
        // started first.
        for (const sObsDef* o : m_context.Plan().observations)
            if (o->type == ::TimeSync::kObsTypeTimetag || o->type == ::TimeSync::kObsTypePulse)
                defs.push_back(TimeSync::SyncObsDefOf(*o));
    }
    if (defs.empty() || m_timeSync)
        return;
    try
    {
        m_timeSync = std::make_unique<CTimeSyncWrapper>();
        TimeSync::sCoreSettings settings;
        settings.maxClockStep = m_host.Timings().timeSyncMaxClockStep;
        m_timeSync->Init(defs, settings);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "CWorker::StartClockSync: %s", e.what());
        // A half-initialised object is dropped: the run goes on without clock synchronisation, and
        // the null pointer lets a later call try again.
        m_timeSync.reset();
    }
}
} // namespace Rux::Worker
