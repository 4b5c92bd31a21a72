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
// dispatches it to the parts that do the work (sRequestParts): the modules'
// settings go through the settings senders (CSettingsSenders), the recording
// commands to the recording, the resets to the resets, and what is the
// worker's own through IWorkerRequestSteps.
#include "Core/worker/CycleSteps.h"
#include "Core/worker/WorkerRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CIpcEvent;

namespace Rux::Worker
{
class CModuleResets;
class CSettingsSenders;
class CSharedSettingsBuffers;
class CUtilityPrograms;
class CWorkerDeviceControl;
class CWorkerLineOffset;
class CWorkerRecording;
class CWorkerTriggers;
class IWorkerRunState;

// What the dispatch runs that is the worker's own.
class IWorkerRequestSteps
{
public:
    // Before the senders: the display window mode taken from the document.
    virtual void UpdateDisplayWindowMode() = 0;
    // The senders of the settings groups that are the worker's own (the
    // modules' senders are the settings senders').
    virtual void SendSessionSettings() = 0;
    virtual void SendDisplaySettings() = 0;
    virtual void SendCalibrationToolSettings() = 0;
    // The requested restore of the display sets.
    virtual void RestoreDisplaySets() = 0;

protected:
    ~IWorkerRequestSteps() = default;
};

// The parts whose work the requests stand for.
struct sRequestParts
{
    IWorkerRequestSteps& worker;
    CSettingsSenders& senders;
    // The storage settings, the recording commands, the backup.
    CWorkerRecording& recording;
    // The replay's cycle setting and trigger-rate override.
    CWorkerTriggers& triggers;
    // The eventing settings buffer.
    CSharedSettingsBuffers& sharedSettings;
    CUtilityPrograms& utilities;
    CModuleResets& resets;
    CWorkerDeviceControl& deviceControl;
    // The tug's position.
    CWorkerLineOffset& lineOffset;
};

class CWorkerRequests : public ICycleRequests
{
public:
    // trace: told the name of every step run, in order (may be empty).
    CWorkerRequests(const sRequestParts& parts, IWorkerRunState& runState,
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
    void HandleUIRequests() override;
    // Runs the settings senders of the mask's bits in their fixed order.
    void SendSettings(SettingsGroup::Mask mask);

private:
    void Trace(const char* name) const;

    sRequestParts m_parts;
    IWorkerRunState& m_runState;
    const std::function<void(const char*)>& m_trace;
    std::unique_ptr<CIpcEvent> m_cycleEvent, m_cycleReadyEvent;
};
} // namespace Rux::Worker
