#include "Core/worker/WorkerRequests.h"

#include "Core/worker/SettingsSenders.h"
#include "Core/worker/WorkerDocument.h"

#include "libraries/ipc/IpcEvent.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

#include <thread>

namespace Rux::Worker
{
CWorkerRequests::CWorkerRequests(IWorkerRequestSteps& steps, CSettingsSenders& senders, IWorkerRunState& runState,
                                 const std::function<void(const char*)>& trace)
    : m_steps(steps), m_senders(senders), m_runState(runState), m_trace(trace)
{}

CWorkerRequests::~CWorkerRequests() = default;

void CWorkerRequests::OpenEvents(const std::string& cycle, const std::string& cycleReady)
{
    m_cycleEvent = std::make_unique<CIpcEvent>(CString(cycle.c_str()));
    m_cycleReadyEvent = std::make_unique<CIpcEvent>(CString(cycleReady.c_str()));
}

void CWorkerRequests::CloseEvents()
{
    m_cycleEvent.reset();
    m_cycleReadyEvent.reset();
}

bool CWorkerRequests::InitRequestEvents()
{
    if (!m_cycleEvent)
        m_cycleEvent = std::make_unique<CIpcEvent>(CString(m_runState.EventNames().cycle.c_str()));
    if (!m_cycleReadyEvent)
        m_cycleReadyEvent = std::make_unique<CIpcEvent>(CString(m_runState.EventNames().cycleReady.c_str()));
    return m_cycleEvent->GetHandle() && m_cycleReadyEvent->GetHandle();
}

void CWorkerRequests::Trace(const char* name) const
{
    if (m_trace)
        m_trace(name);
}

void CWorkerRequests::HandleUIRequests()
{
    if (!InitRequestEvents())
        return;
    HANDLE cycle = m_cycleEvent->GetHandle();
    if (Rux::Win32::WaitForSingleObject(cycle, 0) != WAIT_OBJECT_0)
        return;
    ResetEvent(cycle);
    const WorkerRequest requests = m_runState.TakeRequests();
    // The requester is let go before any (possibly long) work starts.
    SetEvent(m_cycleReadyEvent->GetHandle());
    std::this_thread::yield();

    if (Has(requests, WorkerRequest::StorageAndSession))
    {
        Trace("TransferStorageFromDoc");
        m_steps.TransferStorageFromDoc();
    }
    if (Has(requests, WorkerRequest::DisplayOptions))
    {
        Trace("UpdateDisplayWindowMode");
        m_steps.UpdateDisplayWindowMode();
    }
    SendSettings(SettingsMaskForRequests(requests));

    using Action = void (IWorkerRequestSteps::*)();
    struct sRequestAction
    {
        WorkerRequest request;
        const char* name;
        Action action;
    };
    static const sRequestAction kActions[] = {
        {WorkerRequest::Play, "StartPlaying", &IWorkerRequestSteps::StartPlaying},
        {WorkerRequest::Stop, "StopRecording", &IWorkerRequestSteps::StopRecording},
        {WorkerRequest::Pause, "PauseRecording", &IWorkerRequestSteps::PauseRecording},
        {WorkerRequest::Record, "StartRecording", &IWorkerRequestSteps::StartRecording},
        {WorkerRequest::SocketServer, "OnOptionsSocketServer", &IWorkerRequestSteps::OnOptionsSocketServer},
        {WorkerRequest::TideManager, "OnOptionsTideManager", &IWorkerRequestSteps::OnOptionsTideManager},
        {WorkerRequest::Calibrations, "OnOptionsCalibrations", &IWorkerRequestSteps::OnOptionsCalibrations},
        {WorkerRequest::ResetSystemIO, "OnResetSystemIO", &IWorkerRequestSteps::OnResetSystemIO},
        {WorkerRequest::ResetComputations, "OnResetAdjustments", &IWorkerRequestSteps::OnResetAdjustments},
        {WorkerRequest::ResetPositionFilters, "OnResetKalmanFilters", &IWorkerRequestSteps::OnResetKalmanFilters},
        {WorkerRequest::SplitRecording, "SplitRecording", &IWorkerRequestSteps::SplitRecording},
        {WorkerRequest::NewDeviceSettings, "OnCmdNewDeviceSettings", &IWorkerRequestSteps::OnCmdNewDeviceSettings},
        {WorkerRequest::TugPosition, "UpdateTugPosition", &IWorkerRequestSteps::UpdateTugPositions},
        {WorkerRequest::Backup, "HandleBackup", &IWorkerRequestSteps::HandleBackup},
        {WorkerRequest::RestoreDisplaySet, "DMRestoreSet", &IWorkerRequestSteps::RestoreDisplaySets},
    };
    for (const sRequestAction& a : kActions)
    {
        if (!Has(requests, a.request))
            continue;
        Trace(a.name);
        (m_steps.*a.action)();
    }
}

void CWorkerRequests::SendSettings(SettingsGroup::Mask mask)
{
    namespace G = SettingsGroup;
    // A group is sent by the worker (step) or by the settings senders
    // (send); the fix generator's takes its two parts from the mask.
    using Step = void (IWorkerRequestSteps::*)();
    using Send = void (CSettingsSenders::*)();
    struct sSender
    {
        SettingsGroup::Mask bits;
        const char* name;
        Step step;
        Send send;
    };
    static const sSender kSenders[] = {
        {G::Session, "SendSessionSettings", &IWorkerRequestSteps::SendSessionSettings, nullptr},
        {G::Eventing, "UpdateEventingSettingsBuffer", &IWorkerRequestSteps::UpdateEventingSettings, nullptr},
        {G::PreProcessor, "SendPreProcessorSettings", nullptr, &CSettingsSenders::SendPreProcessorSettings},
        {G::HeightAiding, "SendDrvHeightAidingSettings", nullptr, &CSettingsSenders::SendDrvHeightAidingSettings},
        {G::Adjustment, "SendAdjustmentSettings", nullptr, &CSettingsSenders::SendAdjustmentSettings},
        {G::PositionFilter, "SendPositionFilterSettings", nullptr, &CSettingsSenders::SendPositionFilterSettings},
        {G::Skewer, "SendPositionSkewerSettings", nullptr, &CSettingsSenders::SendPositionSkewerSettings},
        {G::ResultOutput, "SendDrvResultOutSettings", nullptr, &CSettingsSenders::SendDrvResultOutSettings},
        {G::DatabaseInput, "SendDrvDbInSettings", nullptr, &CSettingsSenders::SendDrvDbInSettings},
        {G::RawDatabaseOutput, "SendDrvDbOutSettings", nullptr, &CSettingsSenders::SendDrvDbOutSettings},
        {G::IoDrivers, "SendDrvIOSettings", nullptr, &CSettingsSenders::SendDrvIOSettings},
        {G::Multibeam, "SendMultiBeamerSettings", nullptr, &CSettingsSenders::SendMultiBeamerSettings},
        {G::Displays, "SendDisplaySettings", &IWorkerRequestSteps::SendDisplaySettings, nullptr},
        {G::CalibrationTools, "SendCalibrationToolSettings", &IWorkerRequestSteps::SendCalibrationToolSettings,
         nullptr},
        {G::FixGenerator, "SendFixGeneratorSettings", nullptr, nullptr},
        {G::PostProcessor, "SendPostProcessorSettings", nullptr, &CSettingsSenders::SendPostProcessorSettings},
        {G::Monitors, "SendMonitorSettings", nullptr, &CSettingsSenders::SendMonitorSettings},
    };
    for (const sSender& s : kSenders)
    {
        if (!(mask & s.bits))
            continue;
        Trace(s.name);
        // The I/O drivers' group starts, in replay, with the replay driver:
        // it must know the trigger systems before the others.
        if (s.bits == G::IoDrivers && m_runState.GetRunMode() != App::RunModeOnline)
        {
            m_steps.TakeReplaySettingsFromDoc();
            m_senders.SendDrvDbInSettings();
        }
        if (s.step)
            (m_steps.*s.step)();
        else if (s.send)
            (m_senders.*s.send)();
        else
            m_senders.SendFixGeneratorSettings(mask & G::FixGenerator);
    }
}

} // namespace Rux::Worker
