#include "Core/worker/WorkerRequests.h"

#include "Core/worker/SettingsSenders.h"
#include "Core/worker/WorkerDocument.h"

#include "libraries/ipc/IpcEvent.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

#include <thread>

namespace Rux::Worker
{
namespace
{
constexpr uint32_t kSettingsDisplays = 0x4000;
constexpr uint32_t kSettingsCalibrationTools = 0x8000;
constexpr uint32_t kSettingsFixGenerator =
    uint32_t(CSettingsSenders::kFixDefinitionBit | CSettingsSenders::kClosureDefinitionBit);
} // namespace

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
        m_cycleEvent = std::make_unique<CIpcEvent>(CString(m_runState.CycleEventName().c_str()));
    if (!m_cycleReadyEvent)
        m_cycleReadyEvent = std::make_unique<CIpcEvent>(CString(m_runState.CycleReadyEventName().c_str()));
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

void CWorkerRequests::SendSettings(uint32_t mask)
{
    // A group is sent by the worker (step) or by the settings senders
    // (send); the fix generator's takes its two parts from the mask.
    using Step = void (IWorkerRequestSteps::*)();
    using Send = void (CSettingsSenders::*)();
    struct sSender
    {
        uint32_t bits;
        const char* name;
        Step step;
        Send send;
    };
    static const sSender kSenders[] = {
        {0x1, "SendSessionSettings", &IWorkerRequestSteps::SendSessionSettings, nullptr},
        {0x2, "UpdateEventingSettingsBuffer", &IWorkerRequestSteps::UpdateEventingSettings, nullptr},
        {0x10, "SendPreProcessorSettings", nullptr, &CSettingsSenders::SendPreProcessorSettings},
        {0x20, "SendDrvHeightAidingSettings", nullptr, &CSettingsSenders::SendDrvHeightAidingSettings},
        {0x40, "SendAdjustmentSettings", nullptr, &CSettingsSenders::SendAdjustmentSettings},
        {0x80, "SendPositionFilterSettings", nullptr, &CSettingsSenders::SendPositionFilterSettings},
        {0x100, "SendPositionSkewerSettings", nullptr, &CSettingsSenders::SendPositionSkewerSettings},
        {0x200, "SendDrvResultOutSettings", nullptr, &CSettingsSenders::SendDrvResultOutSettings},
        {0x400, "SendDrvDbInSettings", nullptr, &CSettingsSenders::SendDrvDbInSettings},
        {0x800, "SendDrvDbOutSettings", nullptr, &CSettingsSenders::SendDrvDbOutSettings},
        {0x1000, "SendDrvIOSettings", nullptr, &CSettingsSenders::SendDrvIOSettings},
        {0x2000, "SendMultiBeamerSettings", nullptr, &CSettingsSenders::SendMultiBeamerSettings},
        {kSettingsDisplays, "SendDisplaySettings", &IWorkerRequestSteps::SendDisplaySettings, nullptr},
        {kSettingsCalibrationTools, "SendCalibrationToolSettings", &IWorkerRequestSteps::SendCalibrationToolSettings,
         nullptr},
        {kSettingsFixGenerator, "SendFixGeneratorSettings", nullptr, nullptr},
        {0x40000, "SendPostProcessorSettings", nullptr, &CSettingsSenders::SendPostProcessorSettings},
        {0x80000, "SendMonitorSettings", nullptr, &CSettingsSenders::SendMonitorSettings},
    };
    for (const sSender& s : kSenders)
    {
        if (!(mask & s.bits))
            continue;
        Trace(s.name);
        // The I/O drivers' group starts, in replay, with the replay driver:
        // it must know the trigger systems before the others.
        if (s.bits == 0x1000 && m_runState.GetRunMode() != App::RunModeOnline)
        {
            m_steps.TakeReplaySettingsFromDoc();
            m_senders.SendDrvDbInSettings();
        }
        if (s.step)
            (m_steps.*s.step)();
        else if (s.send)
            (m_senders.*s.send)();
        else
            m_senders.SendFixGeneratorSettings(mask & kSettingsFixGenerator);
    }
}

} // namespace Rux::Worker
