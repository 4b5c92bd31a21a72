#pragma once
// The real-time worker's control of the module chain: it starts the modules
// in their fixed order, gives each its settings buffer, commands them, and
// watches them. A module is a separate program speaking the module handshake
// (CChildProcess); the worker is the only writer of the settings buffers.
//
// The essential processes (drivers and modules) must never end while the
// program runs: when one does, the worker stops the whole chain once, tells
// the operator and closes the program. Calls run on the worker thread.
#include "Core/displays/DisplayWorker.h"
#include "Core/session/AutoSurvey.h"
#include "Core/session/CtrlBatch.h"
#include "Core/session/ReplaySpeedCalc.h"
#include "Core/worker/DeviceList.h"
#include "Core/worker/DriverList.h"
#include "Core/worker/LineOffsetInfo.h"
#include "Core/worker/ModuleAnswers.h"
#include "Core/worker/ModuleChain.h"
#include "Core/worker/ModuleConfig.h"
#include "Core/worker/ModuleLayouts.h"
#include "Core/worker/ModuleResets.h"
#include "Core/worker/PlanBlocks.h"
#include "Core/worker/ProcessingCycle.h"
#include "Core/worker/RemoteCommands.h"
#include "Core/worker/RemoteControl.h"
#include "Core/worker/ReplayPacing.h"
#include "Core/worker/ResultReaders.h"
#include "Core/worker/RunPlan.h"
#include "Core/worker/SettingsSenders.h"
#include "Core/worker/SessionBuffers.h"
#include "Core/worker/SharedSettingsBuffers.h"
#include "Core/worker/TimeSyncCore.h"
#include "Core/worker/UtilityPrograms.h"
#include "Core/worker/WorkerContext.h"
#include "Core/worker/WorkerDeviceControl.h"
#include "Core/worker/WorkerDocument.h"
#include "Core/worker/WorkerLineOffset.h"
#include "Core/worker/WorkerRecording.h"
#include "Core/worker/WorkerRequests.h"
#include "Core/worker/WorkerTriggers.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcEvent.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ipc/ObservationReader.h"
#include "libraries/ipc/RemoteCmd.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedEvent.h"

#include <array>
#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Rux::Worker
{
class CSettingsWriter;

// The main window as the worker tells it about events: a notification's id
// (NotificationId), either posted (the worker goes on) or sent (the worker
// waits until the frame has handled it).
class IMainFrame
{
public:
    virtual ~IMainFrame() = default;
    virtual void Post(int id) = 0;
    virtual void Send(int id) = 0;
    // Posted, and `handled` called (on the frame's thread) once the frame
    // has handled it: the worker goes on meanwhile. A frame that handles a
    // notification as it is posted calls it at once.
    virtual void PostThen(int id, std::function<void()> handled)
    {
        Post(id);
        handled();
    }
};

class CWorker;

// The name of the event that ends the worker of this process
// ("CYCLE_EXIT_<pid>").
std::string CycleExitEventName();

// What the worker tells its surroundings: the main window, the message boxes,
// the program's close, and the observers of headless runs and tests. Set
// before Initialize; an empty one is skipped.
struct sWorkerHooks
{
    // The main window; null while there is none.
    IMainFrame* frame = nullptr;
    // Posts a notification to the main frame (nothing when not set).
    std::function<void(int)> notify;
    // Hands a message box to the user interface, which shows it later; the
    // worker goes on at once. Without it the process-wide message-box service
    // is asked (headless programs and tests).
    std::function<void(const Rux::MessageBoxRequest&)> postMessageBox;
    // Closes the program without asking; the worker's default clears the
    // document's ask-before-closing flag.
    std::function<void()> closeProgram;
    // Called for every state entered, and once when the loop is about to
    // begin (after the first settings).
    std::function<void(const CWorker&, int)> onState;
    std::function<void(CWorker&)> onStarted;
    // Called after every module command with whether it was answered in time.
    std::function<void(const CChildProcess*, int command, bool answered)> onCommand;
    // Told the name of every sender SendSettings runs and of every request
    // action HandleUIRequests runs, in order (for tracing).
    std::function<void(const char*)> requestTrace;
};

class CWorker : public dmWorker,
                private IWorkerContext,
                private IRecordingHost,
                private IModuleChainHost,
                private IModuleAnswersHost,
                private ICycleSteps,
                private IUtilityHost,
                private IWorkerRequestSteps,
                private ITriggerHost,
                public sCycleStates
{
public:
    static constexpr const char* kCrashText = CModuleChain::kCrashText;
    static constexpr const char* kDriverStartText = CModuleChain::kDriverStartText;

    CWorker(const sWorkerDocument& doc, sModuleConfig config, std::shared_ptr<const IDriverCatalogue> catalogue);
    ~CWorker() override;
    CWorker(const CWorker&) = delete;
    CWorker& operator=(const CWorker&) = delete;

    // The worker's surroundings and waits, set before Initialize.
    sWorkerHooks& Hooks() { return m_hooks; }
    sWorkerTimings& Timings() { return m_timings; }
    const sWorkerTimings& Timings() const override { return m_timings; }

    // The worker's parts, for the thread entry, headless runs and tests: each
    // part is called directly, the worker passes no call on.
    CModuleChain& Chain() { return m_chain; }
    const CModuleChain& Chain() const { return m_chain; }
    CProcessingCycle& Cycle() { return m_cycle; }
    const CProcessingCycle& Cycle() const { return m_cycle; }
    CWorkerRecording& Recording() { return m_recording; }
    const CWorkerRecording& Recording() const { return m_recording; }
    CReplayPacing& Pacing() { return m_pacing; }
    const CReplayPacing& Pacing() const { return m_pacing; }
    CModuleLayouts& Layouts() { return m_layouts; }
    CWorkerTriggers& Triggers() { return m_triggers; }
    const CWorkerTriggers& Triggers() const { return m_triggers; }
    CResultReaders& Readers() { return m_resultReaders; }
    CSharedSettingsBuffers& SharedSettings() { return m_sharedSettings; }
    CSessionBuffers& SessionBuffers() { return m_sessionBuffers; }
    CWorkerDeviceControl& DeviceControl() { return m_deviceControl; }
    CModuleResets& Resets() { return m_resets; }
    CWorkerLineOffset& LineOffset() { return m_lineOffset; }
    CUtilityPrograms& Utilities() { return m_utilityPrograms; }
    CRemoteControl& Remote() { return m_remote; }
    // The user interface's requests: their events and their dispatch.
    CWorkerRequests& Requests() { return m_requests; }
    // The settings senders, which rewrite the modules' settings buffers from
    // the run plan and tell the modules.
    CSettingsSenders& Senders() { return m_senders; }

    // Whether the worker runs online (else it replays).
    bool Online() const override { return m_online; }
    void SetOnline(bool online) { m_online = online; }
    // The project's displays folder, one folder per display set.
    void SetDisplaysFolder(std::string folder) { m_displaysFolder = std::move(folder); }

    // Tell the main window: a non-zero value is first stored as the
    // document's notification argument (skipped when the document mutex is
    // refused); nothing at all without a main window.
    void PostMessageToFrame(eFrameNotification id, int value) override;
    void PostMessageToFrameThen(eFrameNotification id, int value, std::function<void()> handled) override;
    void SendMessageToFrame(eFrameNotification id, int value);
    // Posts a notification to the main window (nothing without one).
    void PostToFrame(eFrameNotification id) { PostMessageToFrame(id, 0); }
    // The worker's results as the next push hands them to the document.
    const App::sWorkerResults& LatestResults() const { return m_results; }
    // Pushes the results into the document when they changed since the last
    // push (kept for the next pass when the document mutex is refused).
    void PublishResults();

    // Starts the chain (the module chain's start, after the buffers the
    // worker itself keeps for the modules); true when the pre-processor runs.
    bool StartModules();
    // Ends the chain; the drivers' entries are taken back from the document
    // first.
    void Shutdown(int waitMs = 2000);

    std::string SteeredBufferName() const;

    // Loads the taskbar flags, tells the drivers and hands the document its
    // copies of the driver entries (the caller holds the document mutex).
    void PublishDriverEntries();
    // Saves the flags and takes the entries back from the document.
    void WithdrawDriverEntries();

    static constexpr const char* kLockFailedText =
        "Document mutex could not be acquired (Worker).\nRequested operation will NOT be executed.";
    static constexpr const char* kUnlockFailedText =
        "Document mutex could not be released (Worker).\nRequested operation may NOT have been executed.";

    // The document the worker serves, as far as the worker may see it.
    const sWorkerDocument& Document() const override { return m_doc; }

    // --- Processing cycle ---
    // Creates the worker's events and shared buffers and starts the chain; 1.
    int Initialize();
    // "Trigger_Info" and the steered-line buffer with their blocks (part of
    // Initialize; a buffer already made is kept).
    void InitSharedBuffers();
    // The loop: per-pass tasks, then one step of the state machine, until the
    // exit event was seen; 0.
    int Run();
    // Frees what Initialize made and ends the module processes that are still
    // running (after the exit sequence they are normally gone); true when
    // everything was released. Named apart from Shutdown(waitMs), which only
    // ends the chain.
    bool CleanUp();
    // The exit test of the idle state: on the exit event, CMD_EXIT to every
    // module and the exit flag. True when the worker is to end.
    bool CheckExit() override;
    // The idle wait online: true when the exit event is set.
    bool WaitOnlineIdle();
    // True when the application has asked the worker to end (any thread).
    bool ExitRequested() const;
    // Sleeps up to ms, returning early when the exit is requested.
    void SleepUnlessExit(int ms) override;

    // The cycle's own steps: the logging alerts and the display update.
    void ReadLoggingAlerts() override;
    void UpdateDisplaysAndCalibrations() override;
    void SendFirstSettings();
    // The modules' exit; false when the raw-database output did not answer
    // it and was ended.
    bool SendExitSequence();
    // The worker's own senders of the settings mask and requests.
    void SendDisplaySettings() override;
    void SendCalibrationToolSettings() override;
    // The display window mode from the document's display options.
    void UpdateDisplayWindowMode() override;
    void SendSessionSettings() override;
    void RestoreDisplaySets() override;

    // The work of every loop pass besides the state machine, and the readers
    // of module results the user interface shows; `now` is taken once a pass.
    void HandleCycleTasks();
    // The start of the close, on the first pass that sees the exit event:
    // every command and key under way is answered as not done because the
    // program closes, and the recording and replay requests the worker has
    // not carried out are withdrawn (the cycle's wait gives way to the idle
    // state, which would carry them out before its exit test: a part made
    // then would be closed by the exit at once, outside the history).
    void BeginClose();
    // The redundancy switch: the drivers' settings are sent again when it
    // changed sides.
    void HandleRedundancy();

    // Time texts.
    static std::string FormatTimeOfDay(const CRUXTime& time);
    static std::string FormatCurrentTimeOfDay();

protected:
    bool LockDocument(const char* caller, int line, bool report) override;
    bool UnlockDocument(const char* caller, int line, bool report) override;
    dm::CSet& GetActiveDisplaySet() override { return m_displaySet; }
    bool StartDisplay(std::unique_ptr<sDspEntry> record) override;

private:
    void ShowOnce(const std::string& text) override;
    void ShowOnceAndWait(const std::string& text) override;
    // A storage database that could not be written: logged and shown.
    void ReportStorageFailure(const char* format, const std::string& path) override;
    // An error logged and shown to the operator; the worker waits for the
    // answer only when asked to.
    void ShowError(const std::string& text, bool waitForAnswer = false);
    void Notify(eFrameNotification id) override;

    // The data, in the order of construction: a part that holds another
    // part's face comes after it (the parts at the end take references to
    // what is above them).
    sWorkerTimings m_timings;
    sWorkerHooks m_hooks;
    // The settings buffers several modules read (eventing, monitor, tide and
    // ADCP settings).
    CSharedSettingsBuffers m_sharedSettings{*this};
    // The started drivers' taskbar flags (online), loaded when the drivers
    // run and saved at shutdown; the document writes the flags.
    std::unique_ptr<CTaskbarSettings> m_taskbar;
    // The display side: the active display set the display manager keeps in
    // step with the display processes, and the project's displays folder that
    // holds one folder per set.
    dm::CSet m_displaySet;
    std::string m_displaysFolder;

    // The loop's state. The state machine runs on the worker thread; the
    // state is an atomic so that others may watch it. The run state and its
    // flags are the recording control's (recording and replay commands).
    std::atomic<bool> m_exit{false};
    // The close has begun (the exit event was seen by a loop pass).
    bool m_closeBegun = false;
    bool m_deviceNoticePending = false;
    int m_displayWindowMode = 0;
    bool m_online = true;
    CRUXTime m_lastDisplayUpdate{sMjdTime{0, -1.0}};
    // Replay pacing and the replay's trigger-rate override.
    CReplayPacing m_pacing;
    // The worker's events and shared buffers (made by Initialize).
    std::unique_ptr<CIpcEvent> m_cycleExitEvent;
    std::unique_ptr<CIpcEvent> m_alertStartLogging, m_alertStopLogging;
    // Result readers of the adjustment, position filter and skewer (null
    // when the module or buffer is missing).
    std::unique_ptr<CIpcBuffer> m_adjustmentResults, m_filterResults, m_skewerResults;
    // The display kinds installed, for a restore of the display sets.
    dm::CAvailableDisplays m_availableDisplays;
    CSessionBuffers m_sessionBuffers;
    // The readers of the module results the user interface shows.
    CResultReaders m_resultReaders{*this};

    // The blocks made from the run plan alone, which the layouts share.
    CPlanBlocks m_planBlocks{*this};

    // The run plan the settings writers and the cycle read: taken anew under
    // the document mutex wherever settings are written and wherever the
    // worker wrote observation sources back; Plan() takes a first one.
    void TakeRunPlan() override;
    const sRunPlan& Plan() override;
    Protocol::sRunStateRecord RunStateRecord() override;
    std::shared_ptr<const sRunPlan> m_plan;

    App::sWorkerResults& Results() override
    {
        m_resultsChanged = true;
        return m_results;
    }
    App::sWorkerResults m_results;
    bool m_resultsChanged = false;

    sWorkerDocument m_doc;
    sModuleConfig m_config;
    std::shared_ptr<const IDriverCatalogue> m_catalogue;
    std::set<std::string> m_shownTexts;
    // An error box once per text, the worker waiting for the answer or not.
    void ShowOnceBox(const std::string& text, bool waitForAnswer);
    std::unique_ptr<CIpcBuffer> m_steered;
    DWORD m_processId = 0;

    // The module chain as the worker's host.
    void CommandAnswered(CChildProcess* module, int command, bool answered, uint32_t waitedMs) override
    {
        if (m_hooks.onCommand)
            m_hooks.onCommand(module, command, answered);
        m_answers.CommandAnswered(module, command, answered, waitedMs);
    }
    // The modules that did not answer, as the operator and the view hear of
    // them.
    void TellOperator(const std::string& text) override;
    void ShowUnansweredModules(const std::string& text) override;
    CModuleAnswers m_answers{*this};
    void CloseProgram() override
    {
        if (m_hooks.closeProgram)
            m_hooks.closeProgram();
    }
    std::vector<CChildProcess*> DisplayProcesses() const override;

    // The display manager as the utility programs use it.
    bool StartUtilityDisplay(std::unique_ptr<sDspEntry> record) override { return StartDisplay(std::move(record)); }
    const std::list<std::unique_ptr<sDspEntry>>& UtilityDisplays() const override { return RunningDisplays(); }
    std::unique_ptr<sDspEntry> ForgetDisplay(const sDspEntry* record) override { return TakeRunningDisplay(record); }

    // The cycle's steps that are the worker's own.
    HANDLE ExitEventHandle() const override { return m_cycleExitEvent ? m_cycleExitEvent->GetHandle() : nullptr; }
    void StateEntered(int state) override
    {
        if (m_hooks.onState)
            m_hooks.onState(*this, state);
    }
    // The exit command's wait for a module: the full time-out, but a short
    // one for a module known not to answer (a command it missed, a cycle
    // left waiting on it, a process stopped).
    DWORD ExitWait(CChildProcess* module, DWORD wait = 0) const;

    // The modules' settings buffer layouts: what each module finds at its
    // start (the chain, made next, asks for them).
    CModuleLayouts m_layouts{*this,           m_chain,   m_planBlocks,       m_sharedSettings,
                             m_resultReaders, m_steered, SteeredBufferName()};
    // The processes started and their lists. It takes the configuration,
    // catalogue and process id above.
    CModuleChain m_chain{*this, *this, m_layouts, m_config, m_catalogue, m_processId};
    // The settings senders (after the layouts and blocks they write with).
    CSettingsSenders m_senders{*this, m_chain, m_layouts, m_planBlocks, m_sharedSettings, m_taskbar, m_steered};
    // The resets of the Reset menu and of a new run.
    CModuleResets m_resets{*this, m_chain, m_layouts};
    // The recording and replay commands and the run state (the triggers,
    // made next, are only referred to here).
    CWorkerRecording m_recording{*this, *this, {m_chain, m_senders, m_resets, m_triggers, m_pacing}};
    // What starts a cycle, "Trigger_Info" and the records the cycle reads.
    CWorkerTriggers m_triggers{*this, *this, m_chain, m_layouts, m_pacing, m_recording, m_resets};
    // The line information and the tug's position.
    CWorkerLineOffset m_lineOffset{*this,     m_recording,         m_triggers.Epoch(),
                                   m_steered, SteeredBufferName(), m_filterResults};
    // Device control, hot keys and remote commands, on the chain's faces.
    CWorkerDeviceControl m_deviceControl{*this, m_chain};
    // The utility programs of the Options and Calibrations menus.
    CUtilityPrograms m_utilityPrograms{*this, *this, m_chain, m_config};
    // The user interface's requests, handed the parts they stand for.
    CWorkerRequests m_requests{{*this, m_senders, m_recording, m_triggers, m_sharedSettings, m_utilityPrograms,
                                m_resets, m_deviceControl, m_lineOffset},
                               m_doc.runState,
                               m_hooks.requestTrace};
    // The processing cycle's state machine, handed the parts its states run.
    CProcessingCycle m_cycle{{*this, m_requests, m_triggers, m_recording, m_lineOffset, m_chain, m_answers}};
    // Hot keys and remote commands; it asks the cycle what holds it.
    CRemoteControl m_remote{*this, m_chain, m_cycle};
};
} // namespace Rux::Worker
