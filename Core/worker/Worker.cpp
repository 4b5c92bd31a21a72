#include "Core/worker/Worker.h"
#include "libraries/util/ProgramEnvironment.h"

#include "Core/worker/ModuleCommands.h"
#include "Core/worker/SettingsWriter.h"
#include "libraries/core/QLog.h"
#include "libraries/database/SysDefList.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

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

bool HasEnded(CChildProcess* process)
{
    HANDLE h = process ? process->GetProcessHandle() : nullptr;
    return !h || Rux::Win32::WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
}

std::string ProgramOf(const CChildProcess* process)
{
    const std::vector<std::string> argv = SplitCommandLine(process->GetCommandLine().GetString(), true);
    return argv.empty() ? std::string() : std::filesystem::path(argv[0]).filename().string();
}

// Holds the document mutex for a module start.
class StartLock
{
public:
    StartLock(App::CDocumentMutex& mutex, bool refusable, const char* function)
        : m_mutex(mutex),
          m_owned(refusable ? mutex.Wait(false) : mutex.Wait(false, App::CLockSite::current(), kUnrefusedLockLimit))
    {
        if (!m_owned)
            QLog::Log(QLog::Error, "%s: document mutex could not be acquired; module not started", function);
    }
    ~StartLock()
    {
        if (m_owned)
            m_mutex.Release();
    }
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;
    bool Owns() const { return m_owned; }

private:
    App::CDocumentMutex& m_mutex;
    bool m_owned;
};

} // namespace

CWorker::CWorker(IWorkerDocument& doc, sModuleConfig config, std::shared_ptr<const IDriverCatalogue> catalogue)
    : m_doc(doc), m_config(std::move(config)), m_catalogue(std::move(catalogue)),
      m_processId(static_cast<DWORD>(::getpid()))
{
    // After a module crash the program closes without its exit question.
    m_closeProgram = [this] { m_doc.CloseWithoutConfirmation(); };
}

CWorker::~CWorker()
{
    // Whatever still runs ends with the worker; nothing is left behind.
    for (CChildProcess* p : AllModules())
        if (!HasEnded(p))
            p->Terminate();
    for (const auto& r : RunningDisplays())
        if (r->m_process && !HasEnded(r->m_process.get()))
            r->m_process->Terminate();
}

void CWorker::Notify(int id)
{
    if (m_notify)
        m_notify(id);
}

void CWorker::ShowOnce(const std::string& text)
{
    if (!m_shownTexts.insert(text).second)
        return;
    QLog::LogText(QLog::Error, text);
    Rux::MessageBoxRequest request;
    request.text = text;
    request.caption = "Error";
    request.style = MB_OK | MB_ICONERROR;
    // The worker never waits for the operator: the box goes to the user
    // interface, which shows it while the worker goes on.
    if (m_postMessageBox)
        m_postMessageBox(request);
    else
        Rux::GetMessageBoxService()->Show(request);
}

CChildProcess* CWorker::Slot(eModuleRole role) const
{
    return m_slots[size_t(role)].process;
}

std::vector<CChildProcess*> CWorker::AllModules() const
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

std::string CWorker::ModuleName(CChildProcess* module)
{
    if (!module || !module->GetSettingsBuffer())
        return std::string();
    return CSettingsWriter::NameRecordText(module->GetSettingsBuffer()->GetName().GetString());
}

std::string CWorker::SteeredBufferName() const
{
    // Modules read the name back from a 14-byte record: five characters are
    // left for the process id.
    return "STEERED_" + ShortNumberText(m_processId, 5);
}

// ---------------------------------------------------------------------------
// Commands

bool CWorker::ControlProcess(CChildProcess* module, int command, DWORD timeout)
{
    static const char* const kFunction = "CWorker::ControlProcess";
    if (!module)
        return false;
    // After an essential module's crash nothing waits for an exit answer.
    // The crash flag says so; the document's own setting is left as the
    // operator made it (the user interface thread reads and stores it).
    App::sModuleTimeouts timeouts = m_doc.Timeouts();
    if (m_doc.CrashedProcess())
        timeouts.exit = 0;
    const uint32_t wait = EffectiveTimeout(command, timeout, timeouts);
    module->SendCommand(command);
    const bool answered = module->SignalNewSettings(wait);
    if (m_onCommand)
        m_onCommand(module, command, answered);
    if (answered)
        return true;

    const std::string name = ProgramOf(module);
    const DWORD pid = module->GetProcessId();
    const char* commandName = CChildProcess::CommandName(command);
    switch (ClassOfCommand(command).missed)
    {
    case eMissedAnswer::LogAndTerminate: {
        const bool crashed = m_doc.CrashedProcess();
        QLog::Log(QLog::Fatal, "%s Process %d '%s' failed to respond to command %s (%d) within %d ms", kFunction,
                  int(pid), name.c_str(), commandName, command, int(wait));
        QLog::Log(QLog::Fatal, "%s %s Terminating process %d '%s' due to unhandled command %s (%d)", kFunction,
                  crashed ? "(Crashed process termination) NOT" : " ", int(pid), name.c_str(), commandName, command);
        if (!crashed)
            module->Terminate();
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

void CWorker::SendCommandToDisplays(int command)
{
    for (const auto& r : RunningDisplays())
        ControlProcess(r->m_process.get(), command);
}

bool CWorker::LockDocument(const char* caller, int line, bool report)
{
    (void)caller;
    (void)line;
    if (m_doc.Mutex().Wait(false))
        return true;
    if (report)
        QLog::LogText(QLog::Info, kLockFailedText);
    return false;
}

void CWorker::PostMessageToFrame(int id, int value)
{
    if (!m_frame)
        return;
    if (value != 0 && LockDocument("CWorker::PostMessageToFrame", __LINE__, true))
    {
        m_doc.SetNotificationArgument(value);
        UnlockDocument("CWorker::PostMessageToFrame", __LINE__, true);
    }
    m_frame->Post(id);
}

void CWorker::SendMessageToFrame(int id, int value)
{
    if (!m_frame)
        return;
    if (value != 0 && LockDocument("CWorker::SendMessageToFrame", __LINE__, true))
    {
        m_doc.SetNotificationArgument(value);
        UnlockDocument("CWorker::SendMessageToFrame", __LINE__, true);
    }
    m_frame->Send(id);
}

bool CWorker::UnlockDocument(const char* caller, int line, bool report)
{
    (void)caller;
    (void)line;
    (void)report;
    m_doc.Mutex().Release();
    return true;
}

bool CWorker::StartDisplay(std::unique_ptr<sDspEntry> record)
{
    dm::DisplayStartContext context;
    context.programFolder =
        CString(m_config.installationFolders.empty() ? "" : m_config.installationFolders.front().c_str());
    context.displaysFolder = CString(m_displaysFolder.c_str());
    context.parentProcessId = m_processId;
    context.counter = &m_prefixCounter;
    context.initTimeout = static_cast<DWORD>(m_doc.Timeouts().displayStart);
    context.writeSettings = [this](CChildProcess& process) {
        const CIpcBufferLock lock = LockSettingsBuffer(process.GetSettingsBuffer());
        if (!lock.Holds())
            return;
        CSettingsWriter w(*process.GetSettingsBuffer(), "CWorker::StartDisplayProcess");
        WriteDisplayTypeBlocks(w, false);
        UpdateDisplayTypeSettings(w, false);
    };
    context.registerProcess = [this](CChildProcess& process) { m_windowProcesses.push_back(process.GetProcessId()); };
    return StartDisplayProcess(std::move(record), context);
}

bool CWorker::StartCalibrationTool(std::unique_ptr<sCalEntry> entry)
{
    if (!entry)
        return false;
    // The number goes on the command line as an argument of its own.
    auto process = CreateProcess(entry->program, {std::to_string(entry->number)}, kShowNormal);
    if (!process)
        return false;
    bool written = false;
    {
        const CIpcBufferLock lock = LockSettingsBuffer(process->GetSettingsBuffer());
        if (lock.Holds())
        {
            CSettingsWriter w(*process->GetSettingsBuffer(), "CWorker::StartCalibrationTool");
            WriteDisplayTypeBlocks(w, false, entry.get());
            UpdateDisplayTypeSettings(w, false, entry.get());
            written = true;
        }
    }
    // A tool without settings runs, but is not told to initialise.
    CChildProcess* p = process.get();
    if (written)
        ControlProcess(p, CMD_INIT);
    entry->process = std::move(process);
    m_calibrationTools.push_back(std::move(entry));
    AddProcess(p, false);
    m_windowProcesses.push_back(p->GetProcessId());
    return true;
}

void CWorker::SuperviseCalibrationTools()
{
    for (auto it = m_calibrationTools.begin(); it != m_calibrationTools.end();)
    {
        CChildProcess* p = (*it)->process.get();
        bool finished = !p || HasEnded(p);
        if (p && p->IsEventSet(EVT_CLOSE, 0))
        {
            p->ResetEvent(EVT_CLOSE);
            finished = true;
        }
        if (!finished)
        {
            ++it;
            continue;
        }
        if (p)
        {
            const DWORD id = p->GetProcessId();
            m_windowProcesses.erase(std::remove(m_windowProcesses.begin(), m_windowProcesses.end(), id),
                                    m_windowProcesses.end());
            m_displayProcesses.remove_if([p](const sProcessHandle& h) { return h.process == p; });
        }
        it = m_calibrationTools.erase(it);
    }
}

void CWorker::SendCommandToIODrivers(int command)
{
    for (auto& e : m_drivers)
    {
        if (!e->process)
            continue;
        if (command == CMD_SPLIT)
        {
            const CIpcBufferLock lock = LockSettingsBuffer(e->process->GetSettingsBuffer());
            if (lock.Holds())
            {
                CSettingsWriter w(*e->process->GetSettingsBuffer(), "CWorker::SendCommandToIODrivers");
                if (w.WriteText(DriverBlock::kStoragePath, kFirstRecord, m_doc.GetStoragePath()))
                    w.SetCount(DriverBlock::kStoragePath, 1);
                const bool dtm = Slot(eModuleRole::Multibeam);
                if (w.WriteText(DriverBlock::kDtmFile, kFirstRecord, dtm ? m_doc.StoredDtmPath() : std::string()))
                    w.SetCount(DriverBlock::kDtmFile, 1);
            }
        }
        ControlProcess(e->process.get(), command);
    }
}

void CWorker::SendCommandToAll(int command)
{
    for (CChildProcess* p : AllModules())
        ControlProcess(p, command);
}

// ---------------------------------------------------------------------------
// Start-up

std::unique_ptr<CChildProcess> CWorker::CreateProcess(const std::string& commandText,
                                                      const std::vector<std::string>& args, WORD showWindow)
{
    // Every attempt takes a prefix number, a failed one too.
    const int counter = m_prefixCounter++;
    const auto argv = ResolveProgram(m_config, commandText, args);
    if (!argv)
        return nullptr;
    std::vector<std::string> env = m_config.environment.empty() ? CurrentEnvironment() : m_config.environment;
    try
    {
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

void CWorker::AddProcess(CChildProcess* process, bool module)
{
    if (!process)
        return;
    sProcessHandle h;
    h.process = process;
    h.processId = process->GetProcessId();
    h.commandLine = std::string(process->GetCommandLine().GetString()).substr(0, 260);
    (module ? m_essentialProcesses : m_displayProcesses).push_back(std::move(h));
}

bool CWorker::StartModule(eModuleRole role, const char* function, const std::vector<std::string>& args,
                          const std::function<void(CSettingsWriter&)>& fill, bool addEssential)
{
    QLog::Log(QLog::Debug, "%s", function);
    sSlot& slot = m_slots[size_t(role)];
    auto program = m_config.programs.find(role);
    if (program == m_config.programs.end())
    {
        QLog::Log(QLog::Error, "%s: no program is configured for the %s", function, RoleName(role));
        ++m_prefixCounter;
        return false;
    }
    const bool refusable = role != eModuleRole::PreProcessor;
    StartLock docLock(m_doc.Mutex(), refusable, function);
    if (!docLock.Owns())
        return false;
    TakeRunPlan();
    slot.owned = CreateProcess(program->second, args, kShowHidden);
    slot.process = slot.owned.get();
    if (!slot.process)
        return false;
    bool written = false;
    {
        const CIpcBufferLock lock = LockSettingsBuffer(slot.process->GetSettingsBuffer());
        if (lock.Holds())
        {
            CSettingsWriter w(*slot.process->GetSettingsBuffer(), function);
            fill(w);
            written = true;
        }
    }
    if (role == eModuleRole::PreProcessor)
    {
        if (written)
            m_registeredNames.push_back(App::kPostProcessorResults);
        m_windowProcesses.push_back(slot.process->GetProcessId());
    }
    if (written || role == eModuleRole::PreProcessor)
        ControlProcess(slot.process, CMD_INIT);
    if (addEssential)
        AddProcess(slot.process, true);
    return slot.process != nullptr;
}

bool CWorker::AnalyzeIODrivers(bool online)
{
    StartLock docLock(m_doc.Mutex(), true, "CWorker::AnalyzeIODrivers");
    if (!docLock.Owns())
        return false;
    TakeRunPlan();
    m_timeSyncSystems.clear();
    for (const sObsDef* o : Plan().observations)
        if (o->type == 110 || o->type == 111)
            m_timeSyncSystems.insert(o->systemId);
    if (!m_catalogue)
        return true;
    auto list = BuildDriverList(Plan().systems, *m_catalogue, online);
    (online ? m_drivers : m_replayDrivers) = std::move(list);
    return true;
}

bool CWorker::StartIODrivers(bool timeSyncGroup)
{
    QLog::Log(QLog::Debug, "%s %s drivers", "CWorker::StartIODrivers", timeSyncGroup ? "TimeSync" : "Normal");
    bool attempted = false;
    for (auto& e : m_drivers)
    {
        bool inGroup = false;
        for (const sSysDef& s : e->systems)
            inGroup = inGroup || m_timeSyncSystems.count(s.id) > 0;
        if (inGroup != timeSyncGroup || e->process)
            continue;
        attempted = true;
        if (!StartDriver(e.get()))
        {
            CString text;
            text.Format(kDriverStartText, e->commandLine.c_str(),
                        e->systems.empty() ? "" : SystemName(e->systems.front()).c_str());
            ShowOnce(text.GetString());
        }
    }
    return attempted;
}

bool CWorker::StartDriver(sDriverEntry* entry)
{
    if (!entry || entry->systems.empty() || !m_catalogue)
        return false;
    const int driverId = entry->systems.front().driverCode;
    if (entry->showMode == -1)
    {
        entry->hasWindow = m_catalogue->HasUserInterface(driverId);
        entry->showMode = entry->hasWindow ? kShowMinimised : kShowHidden;
    }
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
    StartLock docLock(m_doc.Mutex(), false, "CWorker::StartDriver");
    if (docLock.Owns())
        TakeRunPlan();
    auto process = CreateProcess(entry->commandLine, {}, static_cast<WORD>(entry->showMode));
    if (!process)
        return false;
    QLog::Log(QLog::Debug, "%s '%s' IOBufferName %s", "CWorker::StartDriver", entry->commandLine.c_str(),
              process->GetPrefix().GetString());
    CChildProcess* p = process.get();
    InitDriverSettingsBuffer(entry, p, p->GetPrefix().GetString());
    ControlProcess(p, CMD_INIT);
    entry->process = std::move(process);
    entry->listed = true;
    try
    {
        entry->reader = std::make_unique<CIpcBuffer>(p->GetPrefix(), 0);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "CWorker::StartDriver: result buffer %s: %s", p->GetPrefix().GetString(), e.what());
    }
    AddProcess(p, true);
    if (entry->showMode != kShowHidden)
        m_windowProcesses.push_back(p->GetProcessId());
    return true;
}

bool CWorker::StartHeightAidingDriver()
{
    static const char* const kFunction = "CWorker::StartHeightAidingDriver";
    QLog::Log(QLog::Debug, "%s", kFunction);
    auto program = m_config.programs.find(eModuleRole::HeightAidingDriver);
    if (program == m_config.programs.end())
    {
        ++m_prefixCounter;
        return false;
    }
    StartLock docLock(m_doc.Mutex(), false, kFunction);
    if (docLock.Owns())
        TakeRunPlan();
    auto process = CreateProcess(program->second, {}, kShowMinimised);
    if (!process)
        return false;
    QLog::Log(QLog::Debug, "%s '%s' IOBufferName %s (%s)", kFunction, process->GetCommandLine().GetString(),
              process->GetPrefix().GetString(), App::kHeightAidingResults);
    CChildProcess* p = process.get();
    m_slots[size_t(eModuleRole::HeightAidingDriver)].process = p;
    auto entry = std::make_unique<sDriverEntry>();
    entry->commandLine = program->second;
    InitDriverSettingsBuffer(entry.get(), p, App::kHeightAidingResults);
    m_sharedSettings.InitTideSettingsBuffer();
    ControlProcess(p, CMD_INIT);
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
    m_drivers.push_back(std::move(entry));
    AddProcess(p, true);
    m_windowProcesses.push_back(p->GetProcessId());
    return true;
}

bool CWorker::StartDBInDriver()
{
    static const char* const kFunction = "CWorker::StartDBInDriver";
    QLog::Log(QLog::Debug, "%s", kFunction);
    auto program = m_config.programs.find(eModuleRole::DbInDriver);
    StartLock docLock(m_doc.Mutex(), true, kFunction);
    if (!docLock.Owns())
        return false;
    TakeRunPlan();
    std::unique_ptr<CChildProcess> process;
    if (program != m_config.programs.end())
        process = CreateProcess(program->second, {}, kShowHidden);
    else
        ++m_prefixCounter;
    if (process)
    {
        const std::string prefix = process->GetPrefix().GetString();
        QLog::Log(QLog::Debug, "%s '%s' IOBufferName %s", kFunction, process->GetCommandLine().GetString(),
                  prefix.c_str());
        m_doc.SetReplayBufferName(prefix);
        m_doc.SetObservationSources();
        // The sources just written back belong in the plan the drivers' settings are written from.
        TakeRunPlan();
        for (const char* e : {"EVT_EOF_", "EVT_FIX_", "EVT_SYS_", "EVT_HB_", "EVT_DB_"})
            m_replayEvents.push_back(std::make_unique<CIpcEvent>(CString((e + prefix).c_str())));
        for (const sSysDef* s : Plan().systems)
        {
            const int t = s->type;
            if (t == 1 || t == 20 || t == 26 || t == 29 || t == 35 || t == 45)
                m_replayEvents.push_back(std::make_unique<CIpcEvent>(CString(("EVT_MBE_UPDATE_" + prefix).c_str())));
            else if (t == 25 || t == 27)
                m_replayEvents.push_back(std::make_unique<CIpcEvent>(CString(("EVT_SSS_UPDATE_" + prefix).c_str())));
        }
        bool written = false;
        {
            const CIpcBufferLock lock = LockSettingsBuffer(process->GetSettingsBuffer());
            if (lock.Holds())
            {
                CSettingsWriter w(*process->GetSettingsBuffer(), kFunction);
                WriteDbInBlocks(w, prefix);
                written = true;
            }
        }
        if (written)
            ControlProcess(process.get(), CMD_INIT);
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
        m_drivers.insert(m_drivers.begin(), std::move(entry));
        AddProcess(p, true);
        m_windowProcesses.push_back(p->GetProcessId());
    }
    return !m_drivers.empty();
}

bool CWorker::StartModules()
{
    const bool online = m_doc.GetRunMode() == App::RunModeOnline;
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
    if (online)
    {
        Notify(NotifyStartOnline);
        AnalyzeIODrivers(true);
        m_doc.SetInternalObservationSources();
        if (!m_timeSyncSystems.empty())
        {
            Notify(NotifyStartTimeSync);
            const auto started = std::chrono::steady_clock::now();
            StartIODrivers(true);
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            SleepUnlessExit(m_timings.timeSyncSettleMs - static_cast<int>(spent.count()));
            StartClockSync();
        }
        Notify(NotifyStartDrivers);
        StartIODrivers(false);
    }
    else
    {
        Notify(NotifyStartReplay);
        AnalyzeIODrivers(false);
        StartDBInDriver();
        SleepUnlessExit(m_timings.replaySettleMs);
    }

    Notify(NotifyStartModules);
    const bool preProcessor = StartModule(
        eModuleRole::PreProcessor, "CWorker::StartPreProcessor", {},
        [this](CSettingsWriter& w) { WritePreProcessorBlocks(w); }, true);
    StartHeightAidingDriver();

    const std::vector<std::string> modeArg{online ? "1" : "0"};
    if (online)
    {
        StartModule(
            eModuleRole::FixGenerator, "CWorker::StartFixGenerator", {},
            [this](CSettingsWriter& w) { WriteFixGeneratorBlocks(w); }, false);
        StartModule(
            eModuleRole::Heartbeat, "CWorker::StartHeartbeat", {}, [](CSettingsWriter&) {}, false);
        StartModule(
            eModuleRole::DbOutDriver, "CWorker::StartDBOutDriver", {},
            [this](CSettingsWriter& w) { WriteDbOutBlocks(w); }, false);
    }
    else
    {
        CChildProcess* replay = m_drivers.empty() ? nullptr : m_drivers.front()->process.get();
        for (eModuleRole r : {eModuleRole::Heartbeat, eModuleRole::FixGenerator, eModuleRole::DbInDriver})
            m_slots[size_t(r)].process = replay;
    }
    StartModule(
        eModuleRole::Adjustment, "CWorker::StartAdjustment", modeArg,
        [this](CSettingsWriter& w) { WriteAdjustmentBlocks(w); }, false);
    StartModule(
        eModuleRole::PositionFilter, "CWorker::StartPositionFilter", modeArg,
        [this](CSettingsWriter& w) { WritePositionFilterBlocks(w); }, false);
    StartModule(
        eModuleRole::PositionSkewer, "CWorker::StartPositionSkewer", {},
        [this](CSettingsWriter& w) { WriteSkewerBlocks(w); }, false);
    if (Plan().multibeamVariant != 0)
        StartModule(
            Plan().multibeamVariant == 1 ? eModuleRole::Multibeam : eModuleRole::MultibeamOld,
            "CWorker::StartMultiBeamer", modeArg,
            [this](CSettingsWriter& w) {
                WriteMultibeamBlocks(w);
                m_sharedSettings.InitAdcpSettingsBuffer();
            },
            false);
    StartModule(
        eModuleRole::ResultOutDriver, "CWorker::StartResultOutDriver", modeArg,
        [this](CSettingsWriter& w) { WriteResultOutBlocks(w); }, false);
    // The shared settings buffers are ready before the module that reads
    // them gets CMD_INIT.
    StartModule(
        eModuleRole::PostProcessor, "CWorker::StartPostProcessor", {},
        [this](CSettingsWriter& w) {
            WritePostProcessorBlocks(w);
            m_sharedSettings.InitMonitorSettingsBuffer();
        },
        false);
    if (Plan().startKvtOrganizer || (online && Plan().projectOrganizer))
        StartModule(
            eModuleRole::KvtOrganizer, "CWorker::StartKvtOrganizer", {Plan().dtmDataFolder}, [](CSettingsWriter&) {},
            false);
    StartModule(
        eModuleRole::Proxy, "CWorker::StartProxy", {}, [this](CSettingsWriter& w) { WriteDisplayTypeBlocks(w, true); },
        false);

    // The modules that did not register themselves while starting.
    for (eModuleRole r :
         {eModuleRole::FixGenerator, eModuleRole::Heartbeat, eModuleRole::DbOutDriver, eModuleRole::Adjustment,
          eModuleRole::PositionFilter, eModuleRole::PositionSkewer, eModuleRole::Multibeam, eModuleRole::MultibeamOld,
          eModuleRole::ResultOutDriver, eModuleRole::PostProcessor, eModuleRole::KvtOrganizer, eModuleRole::Proxy})
        if (m_slots[size_t(r)].owned)
            AddProcess(m_slots[size_t(r)].owned.get(), true);
    Notify(NotifyModulesStarted);
    return preProcessor;
}

// ---------------------------------------------------------------------------
// Supervision and shutdown

void CWorker::CloseChildProcesses(std::list<sProcessHandle>& list, int waitMs)
{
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
    list.clear();
}

void CWorker::SuperviseEssentialProcesses()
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
            crashedCommandLine = it->commandLine;
            QLog::Log(QLog::Fatal, "CWorker::SuperviseEssentialProcesses: process %d '%s' has ended",
                      int(it->processId), it->commandLine.c_str());
            // Reaped now: the ended module must not linger as a zombie
            // while the program closes.
            if (it->process)
                it->process->GetProcess().Wait(0);
            m_essentialProcesses.erase(it);
            m_doc.SetCrashedProcess();
            break;
        }
    }
    if (!m_doc.CrashedProcess())
        return;
    m_crashHandled = true;
    RefreshDisplayProcesses();

    for (sProcessHandle& h : m_essentialProcesses)
        ControlProcess(h.process, CMD_EXIT);
    for (sProcessHandle& h : m_displayProcesses)
        ControlProcess(h.process, CMD_EXIT);
    SleepUnlessExit(m_timings.crashExitWaitMs);
    // The recording driver gets longer to finish writing the recording.
    CChildProcess* recorder = m_slots[size_t(eModuleRole::DbOutDriver)].owned.get();
    for (sProcessHandle& h : m_essentialProcesses)
        if (h.process == recorder && !HasEnded(recorder))
        {
            SleepUnlessExit(m_timings.crashRecordingWaitMs);
            break;
        }
    CloseChildProcesses(m_essentialProcesses, m_timings.closeWaitMs);
    CloseChildProcesses(m_displayProcesses, m_timings.closeWaitMs);

    CString text;
    text.Format(kCrashText, crashedCommandLine.c_str());
    ShowOnce(text.GetString());
    if (m_closeProgram)
        m_closeProgram();
}

void CWorker::RefreshDisplayProcesses()
{
    // The display manager owns the display processes and forgets closed
    // ones: the list is taken from its running displays when it is needed.
    m_displayProcesses.clear();
    for (const auto& r : RunningDisplays())
        AddProcess(r->m_process.get(), false);
    for (const auto& tool : m_calibrationTools)
        AddProcess(tool->process.get(), false);
}

void CWorker::PublishDriverEntries()
{
    m_taskbar = std::make_unique<CTaskbarSettings>(
        GetProgramName().GetString(), sTaskbarPrograms{RoleProgramName(m_config, eModuleRole::HeightAidingDriver), ""});
    m_taskbar->LoadOrSave(m_drivers);
    m_taskbar->Send();
    m_doc.SetDriverEntries(CopyOutputDrivers(m_drivers), m_taskbar->Names());
}

void CWorker::WithdrawDriverEntries()
{
    if (!m_taskbar)
        return;
    App::CDocumentLock docLock(m_doc.Mutex(), false);
    // The document's map points into the entries: it lets them go first.
    m_doc.SetDriverEntries({}, {});
    m_taskbar->LoadOrSave(m_drivers);
    m_taskbar.reset();
}

void CWorker::Shutdown(int waitMs)
{
    WithdrawDriverEntries();
    // The clock-synchronisation thread goes first: it reads the drivers' buffers.
    if (m_timeSync)
        m_timeSync->Reset();
    RefreshDisplayProcesses();
    for (sProcessHandle& h : m_essentialProcesses)
        ControlProcess(h.process, CMD_EXIT);
    for (sProcessHandle& h : m_displayProcesses)
        ControlProcess(h.process, CMD_EXIT);
    CloseChildProcesses(m_essentialProcesses, waitMs);
    CloseChildProcesses(m_displayProcesses, waitMs);
}

void CWorker::StartClockSync()
{
    std::vector<TimeSync::sSyncObsDef> defs;
    {
        StartLock docLock(m_doc.Mutex(), true, "CWorker::StartClockSync");
        if (!docLock.Owns())
            return;
        TakeRunPlan();
        for (const sObsDef* o : Plan().observations)
            if (o->type == TimeSync::kObsTypeTimetag || o->type == TimeSync::kObsTypePulse)
                defs.push_back(TimeSync::SyncObsDefOf(*o));
    }
    if (defs.empty() || m_timeSync)
        return;
    try
    {
        m_timeSync = std::make_unique<CTimeSyncWrapper>();
        TimeSync::sCoreSettings settings;
        settings.maxClockStep = m_timings.timeSyncMaxClockStep;
        m_timeSync->Init(defs, settings);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "CWorker::StartClockSync: %s", e.what());
        m_timeSync.reset();
    }
}

} // namespace Rux::Worker

namespace Rux::Worker
{
void CWorker::TakeRunPlan()
{
    m_plan = m_doc.MakeRunPlan();
}

const sRunPlan& CWorker::Plan()
{
    // Every settings write takes its plan first; a writer reached before any
    // (a display started by the display manager) takes one here.
    if (!m_plan)
        TakeRunPlan();
    return *m_plan;
}
} // namespace Rux::Worker
