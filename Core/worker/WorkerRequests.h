#pragma once
// The worker's side of the user interface's requests. The user interface
// never commands a module: it ORs requests into the document's request mask
// and sets "CYCLE_UI". In its idle state the worker takes the whole mask at
// once, lets the requester go, sends again every settings group the requests
// stand for (each once, however many ask for it) and then runs the requested
// actions in an order that keeps them consistent: recording commands before
// resets and splits, the display-set restore last, because it may start and
// end display processes that the senders just told about new settings.
//
// The part owns the two events of the exchange, takes the pending mask and
// dispatches it; the modules' settings go through the settings senders
// (CSettingsSenders), the worker's own senders and the actions through
// IWorkerRequestSteps.
#include "Core/worker/WorkerRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CIpcEvent;

namespace Rux::Worker
{
class CSettingsSenders;
class IWorkerRunState;

// What the dispatch runs, in the worker.
class IWorkerRequestSteps
{
public:
    // Before the senders: the storage settings and the display window mode
    // taken from the document.
    virtual void TransferStorageFromDoc() = 0;
    virtual void UpdateDisplayWindowMode() = 0;
    // The senders of the settings groups that are the worker's own (the
    // modules' senders are the settings senders').
    virtual void SendSessionSettings() = 0;
    virtual void UpdateEventingSettings() = 0;
    virtual void SendDisplaySettings() = 0;
    virtual void SendCalibrationToolSettings() = 0;
    // The replay's cycle setting and trigger-rate override, before the
    // replay driver is told about the trigger systems.
    virtual void TakeReplaySettingsFromDoc() = 0;
    // The requested actions.
    virtual void StartPlaying() = 0;
    virtual void StopRecording() = 0;
    virtual void PauseRecording() = 0;
    virtual void StartRecording() = 0;
    virtual void OnOptionsSocketServer() = 0;
    virtual void OnOptionsTideManager() = 0;
    virtual void OnOptionsCalibrations() = 0;
    virtual void OnResetSystemIO() = 0;
    virtual void OnResetAdjustments() = 0;
    virtual void OnResetKalmanFilters() = 0;
    virtual void SplitRecording() = 0;
    virtual void OnCmdNewDeviceSettings() = 0;
    virtual void UpdateTugPositions() = 0;
    virtual void HandleBackup() = 0;
    virtual void RestoreDisplaySets() = 0;

protected:
    ~IWorkerRequestSteps() = default;
};

class CWorkerRequests
{
public:
    // trace: told the name of every step run, in order (may be empty).
    CWorkerRequests(IWorkerRequestSteps& steps, CSettingsSenders& senders, IWorkerRunState& runState,
                    const std::function<void(const char*)>& trace);
    ~CWorkerRequests();
    CWorkerRequests(const CWorkerRequests&) = delete;
    CWorkerRequests& operator=(const CWorkerRequests&) = delete;

    // Creates or opens the two events of the exchange by name (the worker's
    // initialisation), and closes them at its end.
    void OpenEvents(const std::string& cycle, const std::string& cycleReady);
    void CloseEvents();
    // Creates or opens "CYCLE_UI_<pid>" and "CYCLE_UI_READY_<pid>" under the
    // run state's names unless the initialisation did; false when either
    // could not be had.
    bool InitRequestEvents();
    // The events (null before they are opened).
    CIpcEvent* CycleEvent() const { return m_cycleEvent.get(); }
    CIpcEvent* CycleReadyEvent() const { return m_cycleReadyEvent.get(); }

    // Serves one batch of requests when "CYCLE_UI" is set (the idle state).
    void HandleUIRequests();
    // Runs the settings senders of the mask's bits in their fixed order.
    void SendSettings(SettingsGroup::Mask mask);

private:
    void Trace(const char* name) const;

    IWorkerRequestSteps& m_steps;
    CSettingsSenders& m_senders;
    IWorkerRunState& m_runState;
    const std::function<void(const char*)>& m_trace;
    std::unique_ptr<CIpcEvent> m_cycleEvent, m_cycleReadyEvent;
};
} // namespace Rux::Worker
