// The worker's side of the user interface's requests. The user interface
// never commands a module: it ORs bits into the document's request mask and
// sets "CYCLE_UI". In its idle state the worker takes the whole mask at once,
// lets the requester go, sends again every settings group the bits stand for
// (each once, however many bits ask for it) and then runs the requested
// actions in an order that keeps them consistent: recording commands before
// resets and splits, the display-set restore last, because it may start and
// end display processes that the senders just told about new settings.
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

#include <thread>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
// The settings groups a request bit asks for.
struct sRequestSettings
{
    uint64_t request;
    uint32_t settings;
};
constexpr sRequestSettings kRequestSettings[] = {
    {0x1, 0x4F3F0},       {0x2, 0x2080},        {0x4, 0x70F0},        {0x8, 0x80000},      {0x10, 0x5010},
    {0x20, 0x1000},       {0x40, 0x7000},       {0x80, 0x1FA31},      {0x100, 0x10000},    {0x200, 0x20000},
    {0x400, 0x5010},      {0x80000, 0x4202},    {0x1000000, 0x4000},  {0x4000000, 0x7810}, {0x8000000, 0x5020},
    {0x10000000, 0x5020}, {0x20000000, 0x5020}, {0x40000000, 0x4000},
};

constexpr uint64_t kRequestStorage = 0x80;
constexpr uint64_t kRequestDisplayMode = 0x40000000;
constexpr uint32_t kSettingsDisplays = 0x4000;
constexpr uint32_t kSettingsFixGenerator = 0x30000;
} // namespace

uint32_t CWorker::SettingsMaskForRequests(uint64_t requests)
{
    uint32_t mask = 0;
    for (const sRequestSettings& r : kRequestSettings)
        if (requests & r.request)
            mask |= r.settings;
    return mask;
}

bool CWorker::InitRequestEvents()
{
    if (!m_cycleEvent)
        m_cycleEvent = std::make_unique<CIpcEvent>(CString(m_doc.runState.CycleEventName().c_str()));
    if (!m_cycleReadyEvent)
        m_cycleReadyEvent = std::make_unique<CIpcEvent>(CString(m_doc.runState.CycleReadyEventName().c_str()));
    return m_cycleEvent->GetHandle() && m_cycleReadyEvent->GetHandle();
}

void CWorker::UpdateDisplayWindowMode()
{
    if (!LockDocument("CWorker::UpdateDisplayWindowMode", __LINE__, true))
        return;
    m_displayWindowMode = m_doc.setup.DisplayWindowMode();
    UnlockDocument("CWorker::UpdateDisplayWindowMode", __LINE__, true);
}

void CWorker::HandleUIRequests()
{
    if (!InitRequestEvents())
        return;
    HANDLE cycle = m_cycleEvent->GetHandle();
    if (Rux::Win32::WaitForSingleObject(cycle, 0) != WAIT_OBJECT_0)
        return;
    ResetEvent(cycle);
    const uint64_t requests = m_doc.runState.TakeRequests();
    // The requester is let go before any (possibly long) work starts.
    SetEvent(m_cycleReadyEvent->GetHandle());
    std::this_thread::yield();

    if (requests & kRequestStorage)
    {
        if (m_hooks.requestTrace)
            m_hooks.requestTrace("TransferStorageFromDoc");
        m_recording.TransferStorageFromDoc();
    }
    if (requests & kRequestDisplayMode)
    {
        if (m_hooks.requestTrace)
            m_hooks.requestTrace("UpdateDisplayWindowMode");
        UpdateDisplayWindowMode();
    }
    SendSettings(SettingsMaskForRequests(requests));

    using Action = void (CWorker::*)();
    struct sRequestAction
    {
        uint64_t request;
        const char* name;
        Action action;
    };
    static const sRequestAction kActions[] = {
        {0x800, "StartPlaying", &CWorker::StartPlaying},
        {0x1000, "StopRecording", &CWorker::StopRecording},
        {0x2000, "PauseRecording", &CWorker::PauseRecording},
        {0x4000, "StartRecording", &CWorker::StartRecording},
        {0x8000, "OnOptionsSocketServer", &CWorker::OnOptionsSocketServer},
        {kRequestTideManager, "OnOptionsTideManager", &CWorker::OnOptionsTideManager},
        {0x10000, "OnOptionsCalibrations", &CWorker::OnOptionsCalibrations},
        {0x200000, "OnResetSystemIO", &CWorker::OnResetSystemIO},
        {0x400000, "OnResetAdjustments", &CWorker::OnResetAdjustments},
        {0x800000, "OnResetKalmanFilters", &CWorker::OnResetKalmanFilters},
        {0x1000000, "SplitRecording", &CWorker::SplitRecording},
        {0x40000, "OnCmdNewDeviceSettings", &CWorker::OnCmdNewDeviceSettings},
        {0x2000000, "UpdateTugPosition", nullptr},
        {0x100000, "HandleBackup", &CWorker::HandleBackup},
        {0x20000, "DMRestoreSet", nullptr},
    };
    for (const sRequestAction& a : kActions)
    {
        if (!(requests & a.request))
            continue;
        if (m_hooks.requestTrace)
            m_hooks.requestTrace(a.name);
        if (a.action)
            (this->*a.action)();
        else if (a.request == 0x2000000)
            m_lineOffset.UpdateTugPosition(m_filterResults.get());
        else
            DMRestoreSet(m_availableDisplays, CString(m_displaysFolder.c_str()));
    }
}

void CWorker::SendSettings(uint32_t mask)
{
    using Sender = void (CWorker::*)();
    struct sSender
    {
        uint32_t bits;
        const char* name;
        Sender sender;
    };
    static const sSender kSenders[] = {
        {0x1, "SendSessionSettings", &CWorker::SendSessionSettings},
        {0x2, "UpdateEventingSettingsBuffer", nullptr},
        {0x10, "SendPreProcessorSettings", &CWorker::SendPreProcessorSettings},
        {0x20, "SendDrvHeightAidingSettings", &CWorker::SendDrvHeightAidingSettings},
        {0x40, "SendAdjustmentSettings", &CWorker::SendAdjustmentSettings},
        {0x80, "SendPositionFilterSettings", &CWorker::SendPositionFilterSettings},
        {0x100, "SendPositionSkewerSettings", &CWorker::SendPositionSkewerSettings},
        {0x200, "SendDrvResultOutSettings", &CWorker::SendDrvResultOutSettings},
        {0x400, "SendDrvDbInSettings", &CWorker::SendDrvDbInSettings},
        {0x800, "SendDrvDbOutSettings", &CWorker::SendDrvDbOutSettings},
        {0x1000, "SendDrvIOSettings", &CWorker::SendDrvIOSettings},
        {0x2000, "SendMultiBeamerSettings", &CWorker::SendMultiBeamerSettings},
        {kSettingsDisplays, "SendDisplaySettings", &CWorker::SendDisplaySettings},
        {0x8000, "SendCalibrationToolSettings", &CWorker::SendCalibrationToolSettings},
        {kSettingsFixGenerator, "SendFixGeneratorSettings", nullptr},
        {0x40000, "SendPostProcessorSettings", &CWorker::SendPostProcessorSettings},
        {0x80000, "SendMonitorSettings", &CWorker::SendMonitorSettings},
    };
    for (const sSender& s : kSenders)
    {
        if (!(mask & s.bits))
            continue;
        if (m_hooks.requestTrace)
            m_hooks.requestTrace(s.name);
        if (s.sender)
        {
            // The I/O drivers' group starts, in replay, with the replay
            // driver: it must know the trigger systems before the others.
            if (s.bits == 0x1000 && m_doc.runState.GetRunMode() != App::RunModeOnline)
            {
                TakeReplaySettingsFromDoc();
                SendDrvDbInSettings();
            }
            (this->*s.sender)();
        }
        else if (s.bits == 0x2)
        {
            m_sharedSettings.UpdateEventingSettingsBuffer();
        }
        else
        {
            SendFixGeneratorSettings(mask & kSettingsFixGenerator);
        }
    }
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
