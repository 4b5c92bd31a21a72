/*
 * Serves the user interface's requests in batches: a poll of one event decides whether there is
 * work, the pending mask is taken whole, and a second event releases the requester. The mask then
 * drives two static tables, first the settings senders and after them the actions, and in both the
 * row order is the run order. The settings table can also be run by itself with a mask of the
 * caller's choosing. Nothing is kept between batches but the two events.
 */
#include "Core/worker/WorkerRequests.h"

#include "Core/worker/ModuleResets.h"
#include "Core/worker/SettingsSenders.h"
#include "Core/worker/SharedSettingsBuffers.h"
#include "Core/worker/UtilityPrograms.h"
#include "Core/worker/WorkerDeviceControl.h"
#include "Core/worker/WorkerDocument.h"
#include "Core/worker/WorkerLineOffset.h"
#include "Core/worker/WorkerRecording.h"
#include "Core/worker/WorkerTriggers.h"

#include "libraries/ipc/IpcEvent.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

#include <thread>

namespace Rux::Worker
{
// The parts are copied, but they are references, and the run state and the trace function are held
// by reference too. All of them must outlive this object, so a temporary must not be passed for
// the trace.
CWorkerRequests::CWorkerRequests(const sRequestParts& parts, IWorkerRunState& runState,
                                 const std::function<void(const char*)>& trace)
    : m_parts(parts), m_runState(runState), m_trace(trace)
{}

// Defined here because the header only forward-declares CIpcEvent, and the unique_ptr members need
// the complete type to delete it.
CWorkerRequests::~CWorkerRequests() = default;

// Replaces events that are already open, unlike InitRequestEvents, which keeps them.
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

// Fills in only the events that are missing, so it is cheap to call on each poll. After
// CloseEvents the next call opens them again under the run state's names.
bool CWorkerRequests::InitRequestEvents()
{
    if (!m_cycleEvent)
        m_cycleEvent = std::make_unique<CIpcEvent>(CString(m_runState.EventNames().cycle.c_str()));
    if (!m_cycleReadyEvent)
        m_cycleReadyEvent = std::make_unique<CIpcEvent>(CString(m_runState.EventNames().cycleReady.c_str()));
    // An event object without a handle is kept, so later calls test the same object again and do
    // not create a new one.
    return m_cycleEvent->GetHandle() && m_cycleReadyEvent->GetHandle();
}

void CWorkerRequests::Trace(const char* name) const
{
    // Calling an empty std::function would throw.
    if (m_trace)
        m_trace(name);
}

void CWorkerRequests::HandleUIRequests()
{
    if (!InitRequestEvents())
        return;
    HANDLE cycle = m_cycleEvent->GetHandle();
    // A timeout of 0 only polls, so the worker's cycle never blocks here when nothing was
    // requested.
    if (Rux::Win32::WaitForSingleObject(cycle, 0) != WAIT_OBJECT_0)
        return;
    // Reset before the mask is taken: a requester that sets the event from here on is seen by the
    // next poll. In the other order its wake-up could be wiped out with its bits still pending. At
    // worst the next poll finds an empty mask, which runs no sender and no action.
    ResetEvent(cycle);
    const WorkerRequest requests = m_runState.TakeRequests();
    // The requester is let go before any (possibly long) work starts.
    SetEvent(m_cycleReadyEvent->GetHandle());
    std::this_thread::yield();

    // Must precede SendSettings, so that the senders this request asks for run after the storage
    // settings were taken over.
    if (Has(requests, WorkerRequest::StorageAndSession))
    {
        Trace("TransferStorageFromDoc");
        m_parts.recording.TransferStorageFromDoc();
    }
    if (Has(requests, WorkerRequest::DisplayOptions))
    {
        Trace("UpdateDisplayWindowMode");
        m_parts.worker.UpdateDisplayWindowMode();
    }
    // Merging into one mask is what makes each group go out once. FilterDefinitions with
    // DisplayOptions gives PositionFilter, Multibeam and Displays (0x80 | 0x2000 | 0x4000 =
    // 0x6080), hence three senders; adding SplitRecording, which asks for Displays too, changes
    // nothing.
    SendSettings(SettingsMaskForRequests(requests));

    using Action = void (*)(const sRequestParts&);
    struct sRequestAction
    {
        WorkerRequest request;
        const char* name;
        Action action;
    };
    // Rows run top to bottom whatever their bit values, so a batch with both Stop and Record stops
    // first and then starts recording. The lambdas capture nothing, which lets them convert to
    // plain function pointers.
    static const sRequestAction kActions[] = {
        {WorkerRequest::Play, "StartPlaying", [](const sRequestParts& p) { p.recording.StartPlaying(); }},
        {WorkerRequest::Stop, "StopRecording", [](const sRequestParts& p) { p.recording.StopRecording(); }},
        {WorkerRequest::Pause, "PauseRecording", [](const sRequestParts& p) { p.recording.PauseRecording(); }},
        {WorkerRequest::Record, "StartRecording", [](const sRequestParts& p) { p.recording.StartRecording(); }},
        {WorkerRequest::SocketServer, "OnOptionsSocketServer",
         [](const sRequestParts& p) { p.utilities.OnOptionsSocketServer(); }},
        {WorkerRequest::TideManager, "OnOptionsTideManager",
         [](const sRequestParts& p) { p.utilities.OnOptionsTideManager(); }},
        {WorkerRequest::Calibrations, "OnOptionsCalibrations",
         [](const sRequestParts& p) { p.utilities.OnOptionsCalibrations(); }},
        {WorkerRequest::ResetSystemIO, "OnResetSystemIO", [](const sRequestParts& p) { p.resets.OnResetSystemIO(); }},
        {WorkerRequest::ResetComputations, "OnResetAdjustments",
         [](const sRequestParts& p) { p.resets.OnResetAdjustments(); }},
        {WorkerRequest::ResetPositionFilters, "OnResetKalmanFilters",
         [](const sRequestParts& p) { p.resets.OnResetKalmanFilters(); }},
        {WorkerRequest::SplitRecording, "SplitRecording", [](const sRequestParts& p) { p.recording.SplitRecording(); }},
        {WorkerRequest::NewDeviceSettings, "OnCmdNewDeviceSettings",
         [](const sRequestParts& p) { p.deviceControl.SendNewSettings(); }},
        {WorkerRequest::TugPosition, "UpdateTugPosition",
         [](const sRequestParts& p) { p.lineOffset.UpdateTugPosition(); }},
        {WorkerRequest::Backup, "HandleBackup", [](const sRequestParts& p) { p.recording.HandleBackup(); }},
        {WorkerRequest::RestoreDisplaySet, "DMRestoreSet",
         [](const sRequestParts& p) { p.worker.RestoreDisplaySets(); }},
    };
    for (const sRequestAction& a : kActions)
    {
        if (!Has(requests, a.request))
            continue;
        Trace(a.name);
        a.action(m_parts);
    }
}

// Accepts any mask, not just one built from requests: DatabaseInput, for instance, is a group that
// no request in the table asks for.
void CWorkerRequests::SendSettings(SettingsGroup::Mask mask)
{
    namespace G = SettingsGroup;
    // A group is sent by the worker (step) or by the settings senders
    // (send); the fix generator's takes its two parts from the mask.
    using Step = void (*)(const sRequestParts&);
    using Send = void (CSettingsSenders::*)();
    // At most one of step and send is set in a row. Both null marks the fix generator, whose
    // sender needs an argument that neither pointer type can carry.
    struct sSender
    {
        SettingsGroup::Mask bits;
        const char* name;
        Step step;
        Send send;
    };
    static const sSender kSenders[] = {
        {G::Session, "SendSessionSettings", [](const sRequestParts& p) { p.worker.SendSessionSettings(); }, nullptr},
        {G::Eventing, "UpdateEventingSettingsBuffer",
         [](const sRequestParts& p) { p.sharedSettings.UpdateEventingSettingsBuffer(); }, nullptr},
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
        {G::Displays, "SendDisplaySettings", [](const sRequestParts& p) { p.worker.SendDisplaySettings(); }, nullptr},
        {G::CalibrationTools, "SendCalibrationToolSettings",
         [](const sRequestParts& p) { p.worker.SendCalibrationToolSettings(); }, nullptr},
        {G::FixGenerator, "SendFixGeneratorSettings", nullptr, nullptr},
        {G::PostProcessor, "SendPostProcessorSettings", nullptr, &CSettingsSenders::SendPostProcessorSettings},
        {G::Monitors, "SendMonitorSettings", nullptr, &CSettingsSenders::SendMonitorSettings},
    };
    for (const sSender& s : kSenders)
    {
        // Any shared bit is enough. The fix generator's row has two bits, so it runs once whether
        // one or both are set.
        if (!(mask & s.bits))
            continue;
        Trace(s.name);
        // The I/O drivers' group starts, in replay, with the replay driver:
        // it must know the trigger systems before the others.
        if (s.bits == G::IoDrivers && m_runState.GetRunMode() != App::RunModeOnline)
        {
            // Comes before the replay driver's sender, so that the document's replay settings are
            // already taken over when that sender runs.
            m_parts.triggers.TakeReplaySettingsFromDoc();
            m_parts.senders.SendDrvDbInSettings();
        }
        if (s.step)
            s.step(m_parts);
        else if (s.send)
            (m_parts.senders.*s.send)();
        else
            m_parts.senders.SendFixGeneratorSettings(mask & G::FixGenerator);
    }
}

} // namespace Rux::Worker
