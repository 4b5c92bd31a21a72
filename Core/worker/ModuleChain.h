#pragma once
// The module chain: the processes the worker starts and answers for. It
// starts the drivers and modules in their fixed order, gives each its
// settings buffer and CMD_INIT, commands them and waits for their answers
// (the module handshake of CChildProcess), watches the essential ones and
// ends them all at the exit. Display processes are the display manager's;
// the chain only commands them and lists them for the exit. Calibration
// tools are started and supervised here too.
//
// The essential processes (drivers and modules) must never end while the
// program runs: when one does, the chain stops itself once, tells the
// operator and closes the program.
//
// The chain reads the document and the run plan through IWorkerContext, asks
// the module layouts (IModuleStartLayouts) for what each module finds in its
// settings buffer and the shared buffers it reads at its start, and asks the
// worker itself (IModuleChainHost) for the operator's messages, the display
// processes and the program's close. CWorker owns it.
// Calls run on the worker thread.
#include "Core/displays/DisplayWorker.h"
#include "Core/worker/DriverList.h"
#include "Core/worker/ModuleConfig.h"
#include "Core/worker/TimeSyncCore.h"
#include "Core/worker/WorkerContext.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcEvent.h"

#include <array>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Rux::Worker
{
class CSettingsWriter;

// The document's record of a started process (essential or display list).
struct sProcessHandle
{
    CChildProcess* process = nullptr; // owned by its slot or driver entry
    DWORD processId = 0;
    std::string commandLine; // at most 260 characters
};

// A calibration tool the worker started: its process, its program, the
// system it is bound to (0 for none) and the number on its command line,
// which tells the tool which calibration to run.
struct sCalEntry
{
    std::unique_ptr<CChildProcess> process;
    std::string program;
    int systemId = 0;
    int number = 0;
};

struct sWorkerTimings
{
    int timeSyncSettleMs = 3000;     // drivers of the time-sync group before the others
    int replaySettleMs = 2500;       // the replay driver before the rest of the chain
    int crashExitWaitMs = 2000;      // after CMD_EXIT to everyone on the crash path
    int crashRecordingWaitMs = 2000; // once more while the recording driver still runs
    int closeWaitMs = 500;           // per process before it is terminated
    // The organiser's answer to CMD_EXIT: it may take long to close its
    // files, but a bound keeps it from holding the end of the program.
    int organizerExitWaitMs = 30000;
    // The largest step by which clock synchronisation may set the system clock,
    // seconds; 0 leaves the clock alone.
    double timeSyncMaxClockStep = 0.0;
};

// What a module finds in its settings buffer at its start: the layouts the
// chain asks for as it starts the modules (CModuleLayouts).
class IModuleStartLayouts
{
public:
    // Fills the settings buffer of a module of a role at its start (the
    // caller holds the buffer's lock); also makes the shared buffers that
    // module reads at CMD_INIT.
    virtual void WriteStartLayout(eModuleRole role, CSettingsWriter& w) = 0;
    // The replay driver's blocks, for the buffer name prefix it was given.
    virtual void WriteDbInBlocks(CSettingsWriter& w, const std::string& prefix) = 0;
    // A display's or calibration tool's blocks and settings (tool null for
    // a display).
    virtual void WriteDisplayLayout(CSettingsWriter& w, const sCalEntry* tool) = 0;
    // A driver's settings buffer under its name.
    virtual int InitDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process, const std::string& name) = 0;
    // The height-aiding driver's shared buffers, before its CMD_INIT.
    virtual void InitHeightAidingBuffers() = 0;

protected:
    ~IModuleStartLayouts() = default;
};

// What the hot keys and remote commands ask of the module chain.
class IRemoteControlChain
{
public:
    // Whether a process is the controller or one of its display processes.
    virtual bool IsOwnProcess(unsigned long processId) = 0;
    // CMD_TRIGGER to the fix generator (nothing when it does not run).
    virtual void TriggerManualFix() = 0;

protected:
    ~IRemoteControlChain() = default;
};

// What the chain asks of the worker itself.
class IModuleChainHost
{
public:
    // Told after every module command whether it was answered in time (it
    // was waited for waitedMs).
    virtual void CommandAnswered(CChildProcess* module, int command, bool answered, uint32_t waitedMs) = 0;
    // A start-up notification for the main frame.
    virtual void Notify(eFrameNotification id) = 0;
    // An error shown to the operator once per text.
    virtual void ShowOnce(const std::string& text) = 0;
    // As ShowOnce, but the caller waits until the operator has answered the
    // box (the crash path closes the program next).
    virtual void ShowOnceAndWait(const std::string& text) { ShowOnce(text); }
    // Sleeps up to ms, returning early when the exit is requested.
    virtual void SleepUnlessExit(int ms) = 0;
    // Closes the program without asking (after an essential module's crash).
    virtual void CloseProgram() = 0;
    // The display processes the display manager runs.
    virtual std::vector<CChildProcess*> DisplayProcesses() const = 0;
    virtual const sWorkerTimings& Timings() const = 0;

protected:
    ~IModuleChainHost() = default;
};

class CModuleChain : public IRemoteControlChain, public IProcessCommands
{
public:
    static constexpr const char* kCrashText =
        "Unfortunately an essential Process (%s) has crashed.\n\nIt is necessary to restart the Dorvu Controller";
    static constexpr const char* kDriverStartText =
        "The Driver %s that is used for system \"%s\" failed to start, please restart the Controller.";
    // The longest wait for a terminated process to end and be reaped.
    static constexpr int kKilledProcessWaitMs = 5000;

    CModuleChain(IWorkerContext& context, IModuleChainHost& host, IModuleStartLayouts& layouts,
                 const sModuleConfig& config, const std::shared_ptr<const IDriverCatalogue>& catalogue, DWORD processId)
        : m_context(context), m_host(host), m_layouts(layouts), m_config(config), m_catalogue(catalogue),
          m_processId(processId)
    {}
    CModuleChain(const CModuleChain&) = delete;
    CModuleChain& operator=(const CModuleChain&) = delete;

    // Starts the chain in the order of the document's run mode; true when the
    // pre-processor runs.
    bool StartModules();

    // Module commands; true when the module answered in time.
    bool ControlProcess(CChildProcess* module, int command, DWORD timeout = 0) override;
    // The command to the module of a role (nothing when it does not run).
    void CommandModule(eModuleRole role, int command) { ControlProcess(Slot(role), command); }
    void SendCommandToDisplays(int command);
    void SendCommandToIODrivers(int command);
    void SendCommandToAll(int command);
    void SendCommandToCalibrationTools(int command);
    // CMD_TRIGGER to the fix generator: a fix taken by hand (nothing when it
    // does not run).
    void TriggerManualFix() override { ControlProcess(Slot(eModuleRole::FixGenerator), CMD_TRIGGER); }
    // A module has one command record: a command sent takes the place of
    // the one before. A module that has not answered a recording command
    // (record, stop, pause, split, play) would, once it runs again, never
    // see it if settings were sent meanwhile, and go on recording where it
    // was told to stop. Its settings commands are held (ControlProcess
    // answers false for them) and sent once it has answered: once per loop
    // pass.
    void SendHeldSettings();

    // What the display manager's start of a display needs of the chain: the
    // program folder, the prefix counter, the settings layout and the window
    // list (the display manager runs the start).
    dm::DisplayStartContext DisplayContext(const std::string& displaysFolder);
    // Starts a calibration tool with its settings and CMD_INIT; true when it
    // runs (the entry then joins the calibration list). Takes no document
    // lock: the caller copied what it needs from the document.
    bool StartCalibrationTool(std::unique_ptr<sCalEntry> entry);

    // Supervision, once per loop pass.
    // Forgets the calibration tools that closed (their close event set) or
    // whose process ended.
    void SuperviseCalibrationTools();
    void SuperviseEssentialProcesses();
    // Ends the chain: CMD_EXIT to every module, then waits waitMs for each
    // process and terminates those still running.
    void Shutdown(int waitMs = 2000);
    // Waits up to waitMs for each process of the list, terminates and logs
    // the ones still running, and empties the list.
    static void CloseChildProcesses(std::list<sProcessHandle>& list, int waitMs);

    // Starts a program of the chain (a prefix number is taken per attempt,
    // a failed one too); null when it could not be started.
    std::unique_ptr<CChildProcess> CreateProcess(const std::string& commandText, const std::vector<std::string>& args,
                                                 WORD showWindow);
    // Lists a started process as essential (module) or as a display process.
    void AddProcess(CChildProcess* process, bool module);
    // The display list taken anew from the display manager's running
    // displays and the calibration tools.
    void RefreshDisplayProcesses();
    // Whether a process is the controller or one of its display processes
    // (the display list is taken anew).
    bool IsOwnProcess(unsigned long processId) override;

    CChildProcess* Slot(eModuleRole role) const { return m_slots[size_t(role)].process; }
    // The error the recording driver reports writing its storage database
    // (0 when it writes, or does not run).
    int StorageWriteError() const;
    std::vector<CChildProcess*> AllModules() const;
    // The names other modules find results under: a module's prefix, or all
    // zero for a module that does not run.
    static std::string ModuleName(CChildProcess* module);
    // Whether a process has ended (or never ran).
    static bool HasEnded(CChildProcess* process);

    // The started drivers, for the worker's parts that write their settings,
    // reset them or read their triggers.
    std::vector<std::unique_ptr<sDriverEntry>>& Drivers() { return m_drivers; }
    const std::vector<std::unique_ptr<sDriverEntry>>& Drivers() const { return m_drivers; }
    // The drivers of the recording in replay.
    const std::vector<std::unique_ptr<sDriverEntry>>& ReplayDrivers() const { return m_replayDrivers; }
    // The end of a run: the system clock left to itself, the replay's events
    // and the registered result names forgotten.
    void ResetTimeSync();
    void ForgetRunNames();
    // Ends, within the wait each, the essential and display processes that
    // are still running.
    void CloseProcesses(int waitMs);
    // The calibration tools that run, for the worker's parts that write their
    // settings or wait for their answers.
    const std::vector<std::unique_ptr<sCalEntry>>& CalibrationTools() const { return m_calibrationTools; }
    // The essential processes (drivers and modules) and the display processes
    // the exit ends.
    const std::list<sProcessHandle>& EssentialProcesses() const { return m_essentialProcesses; }
    const std::list<sProcessHandle>& DisplayProcesses() const { return m_displayProcesses; }
    // The ids of the started processes that show windows (modules, displays,
    // calibration tools).
    const std::vector<DWORD>& WindowProcesses() const { return m_windowProcesses; }
    // Takes a process that ended out of the window list.
    void ForgetWindowProcess(DWORD processId);
    // The replay driver's events, by name prefix ("EVT_EOF_", ...).
    const std::vector<std::unique_ptr<CIpcEvent>>& ReplayEvents() const { return m_replayEvents; }
    // The first replay event whose name starts with kind; null outside replay.
    CIpcEvent* ReplayEvent(const char* kind) const;
    // The names of the result buffers the modules publish under, in the order
    // their settings buffers were laid out; the module layouts list them for
    // the modules that read results.
    const std::vector<std::string>& RegisteredNames() const { return m_registeredNames; }
    void RegisterName(const std::string& name) { m_registeredNames.push_back(name); }
    // The systems of the time-sync group in the run plan (empty when none is
    // used). Set anew by every start of the drivers; tests set it directly.
    const std::set<int>& TimeSyncSystems() const { return m_timeSyncSystems; }
    void SetTimeSyncSystems(std::set<int> systems) { m_timeSyncSystems = std::move(systems); }
    // Clock synchronisation while time-sync drivers run online; null otherwise.
    const CTimeSyncWrapper* ClockSync() const { return m_timeSync.get(); }

private:
    struct sSlot
    {
        std::unique_ptr<CChildProcess> owned;
        CChildProcess* process = nullptr; // the owned one, or the replay driver's
    };

    bool AnalyzeIODrivers(bool online);
    bool StartIODrivers(bool timeSyncGroup);
    void StartClockSync();
    bool StartDriver(sDriverEntry* entry);
    bool StartHeightAidingDriver();
    bool StartDBInDriver();
    // The common start of a module of a role: creates the process, fills its
    // settings buffer with its start layout and sends CMD_INIT.
    bool StartModule(eModuleRole role, const char* function, const std::vector<std::string>& args, bool addEssential);
    // CMD_INIT to a module just started (module: what the operator knows it
    // as). One that does not answer in time is ended, and the operator is
    // told which module it was and which setting gives modules longer.
    bool Initialise(CChildProcess* process, const std::string& module);

    IWorkerContext& m_context;
    IModuleChainHost& m_host;
    IModuleStartLayouts& m_layouts;
    const sModuleConfig& m_config;
    const std::shared_ptr<const IDriverCatalogue>& m_catalogue;
    DWORD m_processId;
    std::array<sSlot, size_t(eModuleRole::Count)> m_slots;
    std::list<sProcessHandle> m_essentialProcesses;
    std::list<sProcessHandle> m_displayProcesses;
    std::vector<std::unique_ptr<sCalEntry>> m_calibrationTools;
    std::vector<std::unique_ptr<sDriverEntry>> m_drivers;
    // The drivers of the recording in replay (their systems, for the device map).
    std::vector<std::unique_ptr<sDriverEntry>> m_replayDrivers;
    // The replay driver's events, by name prefix ("EVT_EOF_", ...).
    std::vector<std::unique_ptr<CIpcEvent>> m_replayEvents;
    std::vector<std::string> m_registeredNames;
    std::vector<DWORD> m_windowProcesses;
    std::set<int> m_timeSyncSystems;
    // The chain's modules that have not answered a recording command (the
    // command), and those of them whose settings wait for that answer.
    std::map<CChildProcess*, int> m_unansweredRecording;
    std::map<CChildProcess*, std::set<int>> m_heldSettings;
    // True while the module has not answered the recording command it holds.
    bool HoldsRecordingCommand(CChildProcess* module);
    // Keeps the system clock on UTC online while time-sync drivers run.
    std::unique_ptr<CTimeSyncWrapper> m_timeSync;
    int m_prefixCounter = 0;
    bool m_crashHandled = false;
    // The essential module whose crash ends the others, and whether their
    // unanswered exit has been told.
    std::string m_crashedCommandLine;
    bool m_crashEndsTold = false;
    // The module ControlProcess last ended for not answering CMD_INIT or
    // CMD_EXIT in time.
    CChildProcess* m_endedUnanswered = nullptr;
};
} // namespace Rux::Worker
