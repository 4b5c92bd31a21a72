#include "Core/worker/Worker.h"
#include "libraries/util/ProgramEnvironment.h"

#include "Core/worker/CycleReads.h"
#include "Core/worker/ModuleCommands.h"
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/SysDefList.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace Rux::Worker
{
using namespace Rux::Protocol;

CWorker::CWorker(const sWorkerDocument& doc, sModuleConfig config, std::shared_ptr<const IDriverCatalogue> catalogue)
    : m_doc(doc), m_config(std::move(config)), m_catalogue(std::move(catalogue)),
      m_processId(static_cast<DWORD>(::getpid()))
{
    // After a module crash the program closes without its exit question.
    m_hooks.closeProgram = [this] { m_doc.runState.CloseWithoutConfirmation(); };
    // The display manager commands its displays through the chain.
    CommandDisplaysThrough(m_chain);
}

CWorker::~CWorker()
{
    // The document must not keep pointers into the driver entries.
    WithdrawDriverEntries();
    // Whatever still runs ends with the worker; nothing is left behind.
    for (CChildProcess* p : m_chain.AllModules())
        if (!CModuleChain::HasEnded(p))
            p->Terminate();
    for (const auto& r : RunningDisplays())
        if (r->m_process && !CModuleChain::HasEnded(r->m_process.get()))
            r->m_process->Terminate();
}

void CWorker::Notify(eFrameNotification id)
{
    if (m_hooks.notify)
        m_hooks.notify(int(NotificationId(id)));
}

// The work of every pass of the loop besides its state machine: display-
// manager upkeep, supervision of the started processes, hot keys and remote
// commands, device notices, the redundancy switch, and the readers of the
// module results the user interface shows. Each reader is cheap when nothing
// is new and limits itself to a rate of its own, which bounds the traffic on
// the document mutex.
void CWorker::HandleCycleTasks()
{
    if (!m_closeBegun && ExitRequested())
        BeginClose();
    const CRUXTime now = GetCurrentUtcTime();
    DMUpdate();
    m_chain.SuperviseCalibrationTools();
    m_utilityPrograms.SuperviseUtilities();
    m_chain.RefreshDisplayProcesses();
    m_chain.SuperviseEssentialProcesses();
    m_recording.CheckRecorderAnswer();
    m_chain.SendHeldSettings();
    if (!m_answers.Empty())
    {
        std::vector<CChildProcess*> running = m_chain.AllModules();
        for (CChildProcess* display : DisplayProcesses())
            running.push_back(display);
        m_answers.LookForLateAnswers(running);
    }
    m_remote.HandleGlobalKeys();
    m_remote.HandleRemoteCommands();
    if (m_doc.runState.GetRunMode() == App::RunModeOnline)
        m_deviceControl.Handle(now);
    HandleRedundancy();
    m_resultReaders.HandleObsReaderWingLines(now);
    m_resultReaders.HandleAnchorAndCatenaryResults(now);
    m_resultReaders.HandleHeightAidingResults(now);
}

void CWorker::BeginClose()
{
    m_closeBegun = true;
    m_remote.AnswerAllAtClose();
    constexpr WorkerRequest kRunRequests = WorkerRequest::Record | WorkerRequest::Stop | WorkerRequest::Pause |
                                           WorkerRequest::Play | WorkerRequest::SplitRecording;
    const WorkerRequest withdrawn = m_doc.reports.WithdrawRequests(kRunRequests);
    if (Any(withdrawn))
        QLog::Log(QLog::Warning,
                  "The close withdraws what the worker had not carried out yet (%s): the close ends the run as it "
                  "stands",
                  ToString(withdrawn).c_str());
}

void CWorker::HandleRedundancy()
{
    if (m_resultReaders.HandleRedundancy())
        m_senders.SendDrvIOSettings();
}

void CWorker::ReportStorageFailure(const char* format, const std::string& path)
{
    // The path is put in as it stands (a '%' in it is no conversion).
    std::string text = format;
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path);
    // Every failed attempt is shown: the operator pressed Record each time.
    ShowError(text);
}

void CWorker::ShowError(const std::string& text, bool waitForAnswer)
{
    QLog::LogText(QLog::Error, text);
    Rux::MessageBoxRequest request;
    request.text = text;
    request.caption = "Error";
    request.style = MB_OK | MB_ICONERROR;
    // The worker does not wait for the operator unless asked to: the box
    // goes to the user interface, which shows it while the worker goes on.
    request.waitForAnswer = waitForAnswer;
    if (m_hooks.postMessageBox)
        m_hooks.postMessageBox(request);
    else
        Rux::GetMessageBoxService()->Show(request);
}

void CWorker::TellOperator(const std::string& text)
{
    ShowError(text);
}

void CWorker::ShowUnansweredModules(const std::string& text)
{
    m_doc.reports.SetUnansweredModule(text);
    PostMessageToFrame(eFrameNotification::Redraw, 0);
}

void CWorker::ShowOnce(const std::string& text)
{
    ShowOnceBox(text, false);
}

void CWorker::ShowOnceAndWait(const std::string& text)
{
    ShowOnceBox(text, true);
}

void CWorker::ShowOnceBox(const std::string& text, bool waitForAnswer)
{
    if (m_shownTexts.insert(text).second)
        ShowError(text, waitForAnswer);
}

std::string CWorker::SteeredBufferName() const
{
    // Modules read the name back from a 14-byte record: five characters are
    // left for the process id.
    return "STEERED_" + ShortNumberText(m_processId, 5);
}

bool CWorker::LockDocument(const char* caller, int line, bool report)
{
    (void)caller;
    (void)line;
    if (m_doc.mutex.Wait(false))
        return true;
    if (report)
        QLog::LogText(QLog::Info, kLockFailedText);
    return false;
}

void CWorker::PublishResults()
{
    if (!m_resultsChanged || !LockDocument("CWorker::PublishResults", __LINE__, false))
        return;
    m_doc.results.PublishResults(m_results);
    UnlockDocument("CWorker::PublishResults", __LINE__, false);
    m_results.anchorHandlingTexts.clear();
    m_resultsChanged = false;
}

void CWorker::PostMessageToFrame(eFrameNotification id, int value)
{
    if (!m_hooks.frame)
        return;
    PublishResults();
    if (value != 0 && LockDocument("CWorker::PostMessageToFrame", __LINE__, true))
    {
        m_doc.requests.SetNotificationArgument(value);
        UnlockDocument("CWorker::PostMessageToFrame", __LINE__, true);
    }
    m_hooks.frame->Post(NotificationId(id));
}

void CWorker::PostMessageToFrameThen(eFrameNotification id, int value, std::function<void()> handled)
{
    if (!m_hooks.frame)
    {
        handled();
        return;
    }
    PublishResults();
    if (value != 0 && LockDocument("CWorker::PostMessageToFrameThen", __LINE__, true))
    {
        m_doc.requests.SetNotificationArgument(value);
        UnlockDocument("CWorker::PostMessageToFrameThen", __LINE__, true);
    }
    m_hooks.frame->PostThen(NotificationId(id), std::move(handled));
}

void CWorker::SendMessageToFrame(eFrameNotification id, int value)
{
    if (!m_hooks.frame)
        return;
    PublishResults();
    if (value != 0 && LockDocument("CWorker::SendMessageToFrame", __LINE__, true))
    {
        m_doc.requests.SetNotificationArgument(value);
        UnlockDocument("CWorker::SendMessageToFrame", __LINE__, true);
    }
    m_hooks.frame->Send(NotificationId(id));
}

bool CWorker::UnlockDocument(const char* caller, int line, bool report)
{
    (void)caller;
    (void)line;
    (void)report;
    m_doc.mutex.Release();
    return true;
}

// ---------------------------------------------------------------------------
// The module chain's start and what it asks of the worker

bool CWorker::StartModules()
{
    if (!m_steered)
        try
        {
            m_steered = std::make_unique<CIpcBuffer>(CString(SteeredBufferName().c_str()), 1);
        }
        catch (const std::exception& e)
        {
            QLog::Log(QLog::Error, "CWorker: %s: %s", SteeredBufferName().c_str(), e.what());
        }
    // The eventing drivers read their templates from the eventing buffer at
    // CMD_INIT.
    if (m_sharedSettings.InitEventingSettingsBuffer())
        m_sharedSettings.UpdateEventingSettingsBuffer();
    return m_chain.StartModules();
}

void CWorker::Shutdown(int waitMs)
{
    WithdrawDriverEntries();
    m_chain.Shutdown(waitMs);
}

void CWorker::RestoreDisplaySets()
{
    DMRestoreSet(m_availableDisplays, CString(m_displaysFolder.c_str()));
}

bool CWorker::StartDisplay(std::unique_ptr<sDspEntry> record)
{
    return StartDisplayProcess(std::move(record), m_chain.DisplayContext(m_displaysFolder));
}

std::vector<CChildProcess*> CWorker::DisplayProcesses() const
{
    std::vector<CChildProcess*> processes;
    for (const auto& r : RunningDisplays())
        processes.push_back(r->m_process.get());
    return processes;
}

void CWorker::PublishDriverEntries()
{
    m_taskbar = std::make_unique<CTaskbarSettings>(
        GetProgramName().GetString(), sTaskbarPrograms{RoleProgramName(m_config, eModuleRole::HeightAidingDriver), "",
                                                       m_chain.Slot(eModuleRole::HeightAidingDriver)});
    m_taskbar->LoadOrSave(m_chain.Drivers());
    m_taskbar->Send(m_chain.Drivers());
    m_doc.requests.SetDriverEntries(CopyOutputDrivers(m_chain.Drivers()), m_taskbar->Names());
}

void CWorker::WithdrawDriverEntries()
{
    if (!m_taskbar)
        return;
    App::CDocumentLock docLock(m_doc.mutex, false);
    // The document's map points into the entries: it lets them go first.
    m_doc.requests.SetDriverEntries({}, {});
    m_taskbar->LoadOrSave(m_chain.Drivers());
    m_taskbar.reset();
}

void CWorker::TakeRunPlan()
{
    m_plan = m_doc.setup.MakeRunPlan();
}

const sRunPlan& CWorker::Plan()
{
    // Every settings write takes its plan first; a writer reached before any
    // (a display started by the display manager) takes one here.
    if (!m_plan)
        TakeRunPlan();
    return *m_plan;
}

Protocol::sRunStateRecord CWorker::RunStateRecord()
{
    return {m_recording.Run().state, m_displayWindowMode};
}

// ---------------------------------------------------------------------------
// The session as the modules see it

namespace
{
constexpr int32_t kHistoryStatisticsCurrent = 2;
} // namespace

void CWorker::SendSessionSettings()
{
    if (!LockDocument("CWorker::SendSessionSettings", __LINE__, true))
        return;
    m_resultReaders.RefreshWingLineReaders();
    if (!(m_doc.lines.SessionHistory().GetState() & kHistoryStatisticsCurrent))
        m_doc.lines.UpdateLineHistoryStatistics();
    m_sessionBuffers.Write(m_doc);
    UnlockDocument("CWorker::SendSessionSettings", __LINE__, true);
}

// ---------------------------------------------------------------------------
// Time texts

std::string CWorker::FormatTimeOfDay(const CRUXTime& time)
{
    if (!time.IsValid())
        return "00:00:00";
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    time.GetDateTimeMs(year, month, day, weekday, hour, minute, second, millisecond);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
    return text;
}

std::string CWorker::FormatCurrentTimeOfDay()
{
    CRUXTime now;
    now.SetCurrentUtc();
    return FormatTimeOfDay(now);
}

void CWorker::UpdateDisplayWindowMode()
{
    if (!LockDocument("CWorker::UpdateDisplayWindowMode", __LINE__, true))
        return;
    m_displayWindowMode = m_doc.setup.DisplayWindowMode();
    UnlockDocument("CWorker::UpdateDisplayWindowMode", __LINE__, true);
}

void CWorker::SendDisplaySettings()
{
    {
        App::CDocumentLock docLock(m_doc.mutex, false);
        if (!docLock.Owns())
        {
            QLog::Log(QLog::Error, "CWorker::UpdateDisplaySettings: document mutex could not be acquired");
        }
        else
        {
            TakeRunPlan();
            for (const auto& r : RunningDisplays())
            {
                CChildProcess* p = r->m_process.get();
                if (!p || !p->GetSettingsBuffer())
                    continue;
                WriteSettings(p->GetSettingsBuffer(), "CWorker::UpdateDisplaySettings",
                              [this](CSettingsWriter& w) { m_layouts.UpdateDisplayTypeSettings(w, false); });
            }
        }
    }
    m_chain.SendCommandToDisplays(CMD_SETTINGS);
    m_senders.SendProxySettings();
}

void CWorker::SendCalibrationToolSettings()
{
    {
        App::CDocumentLock docLock(m_doc.mutex, false);
        if (docLock.Owns())
        {
            TakeRunPlan();
            for (const auto& tool : m_chain.CalibrationTools())
            {
                CChildProcess* p = tool->process.get();
                if (!p || !p->GetSettingsBuffer())
                    continue;
                WriteSettings(
                    p->GetSettingsBuffer(), "CWorker::UpdateCalibrationToolSettings",
                    [this, &tool](CSettingsWriter& w) { m_layouts.UpdateDisplayTypeSettings(w, false, tool.get()); });
            }
        }
    }
    m_chain.SendCommandToCalibrationTools(CMD_SETTINGS);
}
} // namespace Rux::Worker

// ---------------------------------------------------------------------------
// The worker's life: initialisation, the loop with its state machine, the exit
// sequence and the clean-up.
//
// Every wait of the machine also watches the exit event, so that a module
// that stops answering holds neither the cycle nor the end of the program:
// the cycle is abandoned for the idle state, whose exit test sends CMD_EXIT to
// every module with bounded time-outs; what still runs after that is ended by
// the clean-up. No thread is killed; the worker thread returns.

namespace Rux::Worker
{
namespace
{
constexpr DWORD kOnlineIdleWaitMs = 10;
// The exit's wait for a module known not to answer.
constexpr DWORD kStalledExitWaitMs = 2000;

// Whether a process is stopped by a signal (it answers nothing until it is
// continued).
bool ProcessStopped(DWORD pid)
{
    Rux::InFile stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The state follows the parenthesised command name, which may hold
    // blanks and parentheses itself.
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'T' || text[close + 2] == 't');
}

bool IsSet(const CIpcEvent* event, DWORD waitMs = 0)
{
    return event && event->GetHandle() && Rux::Win32::WaitForSingleObject(event->GetHandle(), waitMs) == WAIT_OBJECT_0;
}

void Reset(const CIpcEvent* event)
{
    if (event && event->GetHandle())
        Rux::Win32::ResetEvent(event->GetHandle());
}

std::string WithProcessId(const char* name)
{
    return name + std::to_string(::getpid());
}

// Makes a buffer as writer with the given blocks when its lock is taken; a
// buffer whose lock is refused stays without blocks.
std::unique_ptr<CIpcBuffer> MakeWriter(const std::string& name, const std::vector<std::array<int, 3>>& blocks)
{
    std::unique_ptr<CIpcBuffer> buffer;
    try
    {
        buffer = std::make_unique<CIpcBuffer>(CString(name.c_str()), 1);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "CWorker::Initialize: %s: %s", name.c_str(), e.what());
        return nullptr;
    }
    if (buffer->Lock())
    {
        if (buffer->GetBuffer().GetBlockCount() == 0)
        {
            std::vector<int> types, sizes, records;
            for (const auto& b : blocks)
            {
                types.push_back(b[0]);
                sizes.push_back(b[1]);
                records.push_back(b[2]);
            }
            buffer->AddBlocks(int(types.size()), types.data(), sizes.data(), records.data());
        }
        buffer->Unlock();
    }
    return buffer;
}

std::unique_ptr<CIpcBuffer> OpenReader(CChildProcess* module)
{
    if (!module)
        return nullptr;
    try
    {
        return std::make_unique<CIpcBuffer>(module->GetPrefix(), 0);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "CWorker::Initialize: result buffer %s: %s", module->GetPrefix().GetString(), e.what());
        return nullptr;
    }
}

// The worker thread runs ahead of the program's other threads: a lower nice
// value for this thread alone where the process may take one. A real-time
// scheduling class is not used: a loop that never waited would take a core
// from everything else, the modules it waits for included.
void RaiseThreadPriority(bool raise)
{
    const id_t thread = static_cast<id_t>(::syscall(SYS_gettid));
    static thread_local int previous = 0;
    if (raise)
    {
        errno = 0;
        previous = ::getpriority(PRIO_PROCESS, thread);
        if (errno != 0)
            previous = 0;
        if (::setpriority(PRIO_PROCESS, thread, -15) != 0)
            QLog::Log(QLog::Debug, "CWorker: the worker thread keeps its ordinary priority");
    }
    else
    {
        ::setpriority(PRIO_PROCESS, thread, previous);
    }
}
} // namespace

std::string CycleExitEventName()
{
    return WithProcessId("CYCLE_EXIT_");
}

bool CWorker::ExitRequested() const
{
    return IsSet(m_cycleExitEvent.get());
}

void CWorker::SleepUnlessExit(int ms)
{
    if (ms <= 0)
        return;
    if (m_cycleExitEvent && m_cycleExitEvent->GetHandle())
        Rux::Win32::WaitForSingleObject(m_cycleExitEvent->GetHandle(), DWORD(ms));
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CWorker::InitSharedBuffers()
{
    if (!m_triggers.HasTriggerInfo())
    {
        using namespace Protocol;
        constexpr int kTime = sizeof(SYSTEMTIME), kValue = kValueRecordSize;
        m_triggers.SetTriggerInfo(MakeWriter("Trigger_Info", {{kTypeTriggerTime, kTime, kTime},
                                                              {kTypeEpoch, kEpochRecordSize, kEpochRecordSize},
                                                              {kTypeValues, kValue, kValue},
                                                              {kTypeTriggerTime, kTime, kTime}}));
    }
    if (!m_steered)
    {
        std::vector<std::array<int, 3>> blocks;
        for (const sSteeredBlock& b : kSteeredBlocks)
            blocks.push_back({b.type, b.recordSize * b.records, b.recordSize});
        m_steered = MakeWriter(SteeredBufferName(), blocks);
    }
}

int CWorker::Initialize()
{
    static const char* const kFunction = "CWorker::Initialize";
    QLog::Log(QLog::Debug, "%s >>", kFunction);
    RaiseThreadPriority(true);
    m_online = m_doc.runState.GetRunMode() == App::RunModeOnline;
    m_recording.StartRun(m_online);
    m_pacing.Configure();
    m_displayWindowMode = m_doc.setup.DisplayWindowMode();

    // The exit event first: the start of the chain already watches it.
    m_cycleExitEvent = std::make_unique<CIpcEvent>(CString(CycleExitEventName().c_str()));
    m_remote.OpenKeyEvent("CWorker::Initialize");
    InitSharedBuffers();
    if (m_sharedSettings.InitEventingSettingsBuffer())
        m_sharedSettings.UpdateEventingSettingsBuffer();
    m_requests.OpenEvents(WithProcessId("CYCLE_UI_"), WithProcessId("CYCLE_UI_READY_"));

    if (m_online)
    {
        m_alertStartLogging = std::make_unique<CIpcEvent>(CString("Alert_Start_Logging"));
        m_alertStopLogging = std::make_unique<CIpcEvent>(CString("Alert_Stop_Logging"));
    }
    if (!ExitRequested())
        StartModules();

    m_triggers.SetResultReaders(OpenReader(m_chain.Slot(eModuleRole::Heartbeat)),
                                OpenReader(m_chain.Slot(eModuleRole::FixGenerator)));
    m_adjustmentResults = OpenReader(m_chain.Slot(eModuleRole::Adjustment));
    m_filterResults = OpenReader(m_chain.Slot(eModuleRole::PositionFilter));
    m_skewerResults = OpenReader(m_chain.Slot(eModuleRole::PositionSkewer));
    // The document keeps which systems share a driver process (in replay the
    // drivers are never started: the list built from the systems). The
    // worker takes the batch list the document has (replay): from now on it
    // is the only writer of the list's replay window and played time.
    if (LockDocument(kFunction, __LINE__, true))
    {
        const std::map<int, std::vector<int>> systems =
            MapDriverSystems(m_online ? m_chain.Drivers() : m_chain.ReplayDrivers());
        Results().driverSystems = systems;
        if (m_online)
            PublishDriverEntries();
        if (!m_online)
            m_triggers.SetReplayDevices(systems);
        if (!m_online && m_doc.recording.BatchList())
            m_recording.SetBatchList(m_doc.recording.BatchList());
        UnlockDocument(kFunction, __LINE__, true);
    }
    // The user interface shows the driver systems from the start on.
    PublishResults();

    // The time-sync display watches the clock synchronisation the chain's
    // start set going (only with time-sync systems).
    if (m_online && !ExitRequested())
        m_utilityPrograms.OnOptionsDspTimeSync();
    m_utilityPrograms.OnOptionsDspLogEditor();
    // The history a previous run left is what the modules start from.
    if (LockDocument(kFunction, __LINE__, true))
    {
        m_doc.lines.LoadSessionHistoryFile();
        UnlockDocument(kFunction, __LINE__, true);
    }
    SendSessionSettings();
    // The storage names of a new start (online with a new recording
    // identifier), past a recording that is there already.
    if (LockDocument(kFunction, __LINE__, true))
    {
        m_doc.recording.SettleNewStartFileNames();
        UnlockDocument(kFunction, __LINE__, true);
    }
    m_resultReaders.AttachRedundancyReader();
    QLog::Log(QLog::Debug, "%s <<", kFunction);
    return 1;
}

void CWorker::SendFirstSettings()
{
    m_recording.TransferStorageFromDoc();
    m_lineOffset.SetLineOffsetInfo(nullptr);
    m_sharedSettings.UpdateEventingSettingsBuffer();
    m_senders.SendPreProcessorSettings();
    m_senders.SendDrvHeightAidingSettings();
    m_senders.SendAdjustmentSettings();
    m_senders.SendPositionFilterSettings();
    m_senders.SendPositionSkewerSettings();
    m_senders.SendMultiBeamerSettings();
    m_senders.SendDrvResultOutSettings();
    if (!m_online)
    {
        m_triggers.TakeReplaySettingsFromDoc();
        m_senders.SendDrvDbInSettings();
    }
    m_senders.SendDrvIOSettings();
    m_senders.SendPostProcessorSettings();
    m_senders.SendMonitorSettings();
    m_deviceControl.Init(m_chain.Drivers());
    if (m_online)
    {
        m_senders.SendFixGeneratorSettings(SettingsGroup::FixGenerator);
        m_senders.SendDrvDbOutSettings();
    }
}

int CWorker::Run()
{
    m_exit = false;
    m_cycle.Begin();
    m_recording.StartRun(m_online);
    m_deviceNoticePending = false;

    if (!ExitRequested())
        SendFirstSettings();
    SendMessageToFrame(eFrameNotification::CycleStarted, 0);
    PostMessageToFrame(eFrameNotification::RecommendHeights, 0);
    // The frame has applied its kept settings by now (CycleStarted is sent,
    // not posted): the socket server and the echosounder settings at start-up.
    bool startSocketServer = false, openEchosounderSettings = false;
    if (LockDocument("CWorker::Run", __LINE__, true))
    {
        startSocketServer = m_online && m_doc.requests.WorkerRequests().startSocketServer;
        openEchosounderSettings = m_doc.requests.WorkerRequests().openESAtStartUp && Plan().multibeamVariant != 0;
        UnlockDocument("CWorker::Run", __LINE__, true);
    }
    if (startSocketServer && !ExitRequested())
        m_utilityPrograms.OnOptionsSocketServer();
    if (openEchosounderSettings)
        PostMessageToFrame(eFrameNotification::EchosounderSettingsAtStart, 0);
    // An active set's layout is applied by the next display-manager update.
    if (!m_displaySet.m_name.IsEmpty())
        ++m_displaySet.m_changeCount;
    if (m_hooks.onStarted)
        m_hooks.onStarted(*this);
    if (m_hooks.onState)
        m_hooks.onState(*this, m_cycle.State());

    while (!m_exit)
    {
        HandleCycleTasks();
        if (m_exit)
            break;
        m_cycle.Step();
        PublishResults();
    }
    // What the last pass changed before the exit.
    PublishResults();
    PostMessageToFrame(eFrameNotification::LoopEnded, 0);
    return 0;
}

void CWorker::ReadLoggingAlerts()
{
    if (!m_alertStartLogging || !m_alertStopLogging)
        return;
    if (IsSet(m_alertStopLogging.get()))
    {
        Reset(m_alertStopLogging.get());
        if (m_recording.TakeStopLoggingAlert())
            m_doc.runState.SetLastRecordingRequest(WorkerRequest::Pause);
    }
    if (IsSet(m_alertStartLogging.get()))
    {
        Reset(m_alertStartLogging.get());
        m_recording.TakeStartLoggingAlert();
    }
}

void CWorker::UpdateDisplaysAndCalibrations()
{
    const CRUXTime now = GetCurrentUtcTime();
    if (!m_lastDisplayUpdate.IsValid() || now > m_lastDisplayUpdate + 0.1)
    {
        m_lastDisplayUpdate = now;
        PostMessageToFrame(eFrameNotification::Redraw, 0);
    }
    if (const int pending = m_cycle.TakePendingDisplayCommand(); pending != -1)
    {
        m_chain.SendCommandToDisplays(pending);
        m_chain.SendCommandToCalibrationTools(pending);
    }
}

bool CWorker::CheckExit()
{
    if (m_online ? !WaitOnlineIdle()
                 : !IsSet(m_cycleExitEvent.get(), (m_recording.Run().playing && !m_recording.Run().paused) ? 0 : 500))
        return false;
    Reset(m_cycleExitEvent.get());
    // No remote command is carried out from here on: its senders hear so
    // now, not at the end of the modules' exit.
    m_remote.AnswerAllAtClose();
    const bool recorderAnswered = SendExitSequence();
    // The raw-database output made its last try at CMD_EXIT: what it could
    // not write is what the program's exit reports. One the close had to
    // end while it recorded (stopped or hung) wrote nothing of what it held,
    // also when the Stop the close gave first was never taken by it.
    if (m_online)
        if (CChildProcess* out = m_chain.Slot(eModuleRole::DbOutDriver))
        {
            int error = out->GetStorageError();
            const std::string held = m_recording.PartTheRecorderHolds();
            if (error == 0 && !recorderAnswered && !held.empty() && !m_doc.runState.CrashedProcess())
                error = kStorageRecorderEndedAtClose;
            if (error != 0 && m_doc.runState.StorageWriteError() == 0)
                m_doc.runState.SetUnwrittenRecording(held.empty() ? m_recording.Run().partPath : held);
            m_doc.runState.SetStorageWriteError(error);
        }
    m_recording.EndRun();
    m_exit = true;
    return true;
}

bool CWorker::WaitOnlineIdle()
{
    // Online the idle pass waits for the exit and for whatever starts the
    // next cycle (a fix, a heartbeat, a driver's new data), so that the loop
    // sleeps while nothing happens yet answers at once when something does.
    // The wait is short: the per-pass tasks and the user interface's
    // requests are served between waits.
    if (!m_cycleExitEvent || !m_cycleExitEvent->GetHandle())
        return false;
    std::vector<HANDLE> handles{m_cycleExitEvent->GetHandle()};
    for (eModuleRole role : {eModuleRole::FixGenerator, eModuleRole::Heartbeat})
        if (CChildProcess* p = m_chain.Slot(role))
            handles.push_back(p->GetEventHandle(EVT_UPDATE_READY));
    // Only the drivers whose update-ready event the trigger collection
    // resets: an event nobody resets would end every wait at once.
    for (const auto& d : m_chain.Drivers())
        if (d->process && d->reader && handles.size() < MAXIMUM_WAIT_OBJECTS)
            handles.push_back(d->process->GetEventHandle(EVT_UPDATE_READY));
    std::erase(handles, nullptr);
    return Rux::Win32::WaitForMultipleObjects(DWORD(handles.size()), handles.data(), FALSE, kOnlineIdleWaitMs) ==
           WAIT_OBJECT_0;
}

DWORD CWorker::ExitWait(CChildProcess* module, DWORD wait) const
{
    if (!module)
        return wait;
    // Only a module that is stopped, or has not answered for longer than a
    // busy one would, is given the short wait: one that missed a time-out a
    // moment ago is alive and gets the exit time-out.
    std::string why;
    if (ProcessStopped(module->GetProcessId()))
        why = "Process " + std::to_string(module->GetProcessId()) + " is stopped";
    else if (const std::optional<double> missed = m_answers.UnansweredSeconds(module); missed)
    {
        if (*missed <= double(CModuleAnswers::kStallLimit.count()))
        {
            QLog::Log(QLog::Info,
                      "%s: it runs, and has not answered for %.1f s only; the close gives it the "
                      "exit time-out",
                      m_answers.Unanswered(module).c_str(), *missed);
            return wait;
        }
        why = m_answers.Unanswered(module);
    }
    if (why.empty())
        return wait;
    // Stopped or hung: the exit would wait its whole time-out for nothing.
    // It is given a moment, then ended.
    QLog::Log(QLog::Warning, "%s: the close waits %lu ms for it to end, then ends it", why.c_str(),
              static_cast<unsigned long>(kStalledExitWaitMs));
    return kStalledExitWaitMs;
}

bool CWorker::SendExitSequence()
{
    const auto exit = [this](CChildProcess* module, DWORD wait = 0) {
        return m_chain.ControlProcess(module, CMD_EXIT, ExitWait(module, wait));
    };
    m_chain.SendCommandToDisplays(CMD_EXIT);
    m_chain.SendCommandToCalibrationTools(CMD_EXIT);
    bool recorderAnswered = true;
    if (m_online)
        if (CChildProcess* out = m_chain.Slot(eModuleRole::DbOutDriver))
            recorderAnswered = exit(out);
    exit(m_chain.Slot(eModuleRole::ResultOutDriver));
    for (const auto& entry : m_chain.Drivers())
        exit(entry->process.get());
    exit(m_chain.Slot(eModuleRole::PreProcessor));
    exit(m_chain.Slot(eModuleRole::Adjustment));
    exit(m_chain.Slot(eModuleRole::PositionFilter));
    if (m_online)
    {
        exit(m_chain.Slot(eModuleRole::FixGenerator));
        exit(m_chain.Slot(eModuleRole::Heartbeat));
    }
    exit(m_chain.Slot(eModuleRole::PositionSkewer));
    exit(m_chain.Slot(eModuleRole::Multibeam));
    exit(m_chain.Slot(eModuleRole::MultibeamOld));
    // The organiser may take long to finish its files, but not for ever.
    exit(m_chain.Slot(eModuleRole::KvtOrganizer), DWORD(std::max(m_timings.organizerExitWaitMs, 1)));
    exit(m_chain.Slot(eModuleRole::Proxy));
    exit(m_chain.Slot(eModuleRole::PostProcessor));
    return recorderAnswered;
}

bool CWorker::CleanUp()
{
    WithdrawDriverEntries();
    m_chain.ResetTimeSync();
    m_triggers.ReleaseBuffers();
    m_adjustmentResults.reset();
    m_filterResults.reset();
    m_skewerResults.reset();
    m_sharedSettings.ReleaseEventingSettingsBuffer();
    m_requests.CloseEvents();
    m_alertStartLogging.reset();
    m_alertStopLogging.reset();
    m_chain.ForgetRunNames();
    // Whatever did not end on CMD_EXIT is ended now: every process is waited
    // for (and reaped) within the close time-out, then terminated.
    m_chain.CloseProcesses(m_timings.closeWaitMs);
    for (CChildProcess* p : m_chain.AllModules())
        if (!p->GetProcess().Wait(0))
        {
            QLog::Log(QLog::Warning, "CWorker::CleanUp: terminating process %d", int(p->GetProcessId()));
            p->Terminate();
            p->GetProcess().Wait(m_timings.closeWaitMs);
        }
    m_steered.reset();
    m_triggers.ClearCycleTriggers(false);
    m_remote.CloseKeyEvent();
    m_cycleExitEvent.reset();
    RaiseThreadPriority(false);
    return true;
}
} // namespace Rux::Worker
