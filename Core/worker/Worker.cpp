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
#include <cstdio>
#include <cstring>
#include <filesystem>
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
}

CWorker::~CWorker()
{
    // The document must not keep pointers into the driver entries.
    WithdrawDriverEntries();
    // Whatever still runs ends with the worker; nothing is left behind.
    for (CChildProcess* p : AllModules())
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
    if (!m_shownTexts.insert(text).second)
        return;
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

bool CWorker::StartDisplay(std::unique_ptr<sDspEntry> record)
{
    return StartDisplayProcess(std::move(record), m_chain.DisplayContext(m_displaysFolder));
}

void CWorker::WriteStartLayout(eModuleRole role, CSettingsWriter& w)
{
    switch (role)
    {
    case eModuleRole::PreProcessor: m_layouts.WritePreProcessorBlocks(w); break;
    case eModuleRole::FixGenerator: m_layouts.WriteFixGeneratorBlocks(w); break;
    case eModuleRole::DbOutDriver: m_layouts.WriteDbOutBlocks(w); break;
    case eModuleRole::Adjustment: m_layouts.WriteAdjustmentBlocks(w); break;
    case eModuleRole::PositionFilter: m_layouts.WritePositionFilterBlocks(w); break;
    case eModuleRole::PositionSkewer: m_layouts.WriteSkewerBlocks(w); break;
    case eModuleRole::Multibeam:
    case eModuleRole::MultibeamOld:
        m_layouts.WriteMultibeamBlocks(w);
        m_sharedSettings.InitAdcpSettingsBuffer();
        break;
    case eModuleRole::ResultOutDriver: m_layouts.WriteResultOutBlocks(w); break;
    // The shared settings buffers are ready before the module that reads
    // them gets CMD_INIT.
    case eModuleRole::PostProcessor:
        m_layouts.WritePostProcessorBlocks(w);
        m_sharedSettings.InitMonitorSettingsBuffer();
        break;
    case eModuleRole::Proxy: m_layouts.WriteDisplayTypeBlocks(w, true); break;
    // The heartbeat and the organiser have no settings of their own.
    default: break;
    }
}

void CWorker::WriteDisplayLayout(CSettingsWriter& w, const sCalEntry* tool)
{
    m_layouts.WriteDisplayTypeBlocks(w, false, tool);
    m_layouts.UpdateDisplayTypeSettings(w, false, tool);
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
                                                       Slot(eModuleRole::HeightAidingDriver)});
    m_taskbar->LoadOrSave(m_chain.m_drivers);
    m_taskbar->Send(m_chain.m_drivers);
    m_doc.requests.SetDriverEntries(CopyOutputDrivers(m_chain.m_drivers), m_taskbar->Names());
}

void CWorker::WithdrawDriverEntries()
{
    if (!m_taskbar)
        return;
    App::CDocumentLock docLock(m_doc.mutex, false);
    // The document's map points into the entries: it lets them go first.
    m_doc.requests.SetDriverEntries({}, {});
    m_taskbar->LoadOrSave(m_chain.m_drivers);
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
    return {m_recording.m_run.state, m_displayWindowMode};
}

bool CWorker::Redundancy()
{
    return m_resultReaders.m_redundancy;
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
                const CIpcBufferLock lock = LockSettingsBuffer(p->GetSettingsBuffer());
                if (!lock.Holds())
                    continue;
                CSettingsWriter w(*p->GetSettingsBuffer(), "CWorker::UpdateDisplaySettings");
                m_layouts.UpdateDisplayTypeSettings(w, false);
            }
        }
    }
    SendCommandToDisplays(CMD_SETTINGS);
    SendProxySettings();
}

void CWorker::SendCalibrationToolSettings()
{
    {
        App::CDocumentLock docLock(m_doc.mutex, false);
        if (docLock.Owns())
        {
            TakeRunPlan();
            for (const auto& tool : m_chain.m_calibrationTools)
            {
                CChildProcess* p = tool->process.get();
                if (!p || !p->GetSettingsBuffer())
                    continue;
                const CIpcBufferLock lock = LockSettingsBuffer(p->GetSettingsBuffer());
                if (!lock.Holds())
                    continue;
                CSettingsWriter w(*p->GetSettingsBuffer(), "CWorker::UpdateCalibrationToolSettings");
                m_layouts.UpdateDisplayTypeSettings(w, false, tool.get());
            }
        }
    }
    for (const auto& tool : m_chain.m_calibrationTools)
        ControlProcess(tool->process.get(), CMD_SETTINGS);
}
} // namespace Rux::Worker
