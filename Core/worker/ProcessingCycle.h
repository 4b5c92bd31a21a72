#pragma once
// The processing cycle: the state machine the worker loop steps once per
// pass. A cycle starts in the idle state when a driver trigger, a fix or a
// heartbeat is due, and walks the modules in a fixed order: each is sent its
// command (trigger, heartbeat, result or fix update) and the machine waits
// for its update-ready event before the next. A module that did not start
// is skipped to where its answer would have led, so that the rest of the
// cycle still runs; a wait that times out is tried again on the next pass;
// the exit event ends any wait and takes the machine back to idle.
//
// The machine commands the modules through the chain (CModuleChain) and
// asks the worker, through ICycleSteps, for the work of the states that are
// not module commands: the user interface's requests, the trigger wait, the
// replay pacing, the line offset, the displays. CWorker owns it; it runs on
// the worker thread, and its state may be watched from any thread.
#include "Core/worker/ModuleChain.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace Rux::Worker
{
// The states of the processing cycle; CProcessingCycle::GetStateName gives
// their texts. The worker and the cycle share them as a base.
struct sCycleStates
{
    enum eState : int
    {
        STATE_LOOP_IDLE = 0,
        STATE_DRIVER_TRIGGER,
        STATE_DRIVER_TRIGGER_WAIT,
        STATE_HEIGHTAIDING_TRIGGER,
        STATE_HEIGHTAIDING_TRIGGER_WAIT,
        STATE_HEIGHTAIDING_RESUPDATE,
        STATE_HEIGHTAIDING_RESUPDATE_WAIT,
        STATE_HEIGHTAIDING_HEARTBEAT,
        STATE_HEIGHTAIDING_HEARTBEAT_WAIT,
        STATE_ADJUSTMENT_TRIGGER,
        STATE_ADJUSTMENT_TRIGGER_WAIT,
        STATE_ADJUSTMENT_RESUPDATE,
        STATE_ADJUSTMENT_RESUPDATE_WAIT,
        STATE_POSITIONFILTER_TRIGGER,
        STATE_POSITIONFILTER_TRIGGER_WAIT,
        STATE_POSITIONFILTER_RESUPDATE,
        STATE_POSITIONFILTER_RESUPDATE_WAIT,
        STATE_POSITIONFILTER_HEARTBEAT,
        STATE_POSITIONFILTER_HEARTBEAT_WAIT,
        STATE_POSITIONSKEWER_FIXUPDATE,
        STATE_POSITIONSKEWER_FIXUPDATE_WAIT,
        STATE_MULTIBEAMER_TRIGGER,
        STATE_MULTIBEAMER_TRIGGER_WAIT,
        STATE_MULTIBEAMER_RESUPDATE,
        STATE_MULTIBEAMER_RESUPDATE_WAIT,
        STATE_MULTIBEAMER_FIXUPDATE,
        STATE_MULTIBEAMER_FIXUPDATE_WAIT,
        STATE_DRVRESULTOUT_RESUPDATE,
        STATE_DRVRESULTOUT_RESUPDATE_WAIT,
        STATE_DRVRESULTOUT_FIXUPDATE,
        STATE_DRVRESULTOUT_FIXUPDATE_WAIT,
        STATE_DRVRESULTOUT_TRIGGER,
        STATE_DRVRESULTOUT_TRIGGER_WAIT,
        STATE_UPDATE_DISPLAYS_CALIBRATIONS,
        STATE_PREPROCESSOR_TRIGGER,
        STATE_PREPROCESSOR_TRIGGER_WAIT,
        STATE_PREPROCESSOR_HEARTBEAT,
        STATE_PREPROCESSOR_HEARTBEAT_WAIT,
        STATE_PREPROCESSOR_RESUPDATE,
        STATE_PREPROCESSOR_RESUPDATE_WAIT,
        STATE_POSTPROCESSOR_RESUPDATE,
        STATE_POSTPROCESSOR_RESUPDATE_WAIT,
        STATE_COUNT
    };
};

// The work of the states that are not module commands.
class ICycleSteps
{
public:
    // The idle state: the user interface's requests, the logging alerts
    // (online), and the exit test (true when the worker is to end).
    virtual void HandleUIRequests() = 0;
    virtual void ReadLoggingAlerts() = 0;
    // Online: takes up what the raw-database output reports on its writes.
    virtual void CheckRecordingWrites() {}
    virtual bool CheckExit() = 0;
    // The replay trigger after its pacing wait: the next state.
    virtual int ReplayPacing() = 0;
    // The wait for what starts a cycle: the next state.
    virtual int WaitForDriverTrigger() = 0;
    virtual void CheckAutoSurvey() = 0;
    // Whether the automatic survey goes by fix number (its check then runs
    // after the fix update instead of after the result update).
    virtual bool AutoSurveyByFixNumber() const = 0;
    virtual void UpdateDisplaysAndCalibrations() = 0;
    // The line offset from the position filter's results: non-zero when a
    // result with a new time was found.
    virtual int UpdateLineOffset() = 0;
    virtual bool Online() const = 0;
    virtual bool Playing() const = 0;
    // The cycle's exit event (null when there is none).
    virtual HANDLE ExitEventHandle() const = 0;
    // Told of every state entered.
    virtual void StateEntered(int state) = 0;

protected:
    ~ICycleSteps() = default;
};

class CProcessingCycle : public sCycleStates
{
public:
    CProcessingCycle(ICycleSteps& steps, CModuleChain& chain) : m_steps(steps), m_chain(chain) {}
    CProcessingCycle(const CProcessingCycle&) = delete;
    CProcessingCycle& operator=(const CProcessingCycle&) = delete;

    static std::string GetStateName(int state);
    // Back to idle before a run of the loop.
    void Begin()
    {
        m_state = STATE_LOOP_IDLE;
        m_previousState = STATE_LOOP_IDLE;
        m_pendingDisplayCommand = -1;
    }
    // One step of the state machine from the current state.
    void Step();
    // Waits up to 500 ms for a module's update-ready event; the next state:
    // ack, fail, or the same state on a time-out. Also ends the wait when the
    // exit is requested (the cycle is abandoned for the idle state).
    int WaitForModule(CChildProcess* module, int ack, int fail);
    // The state the cycle is in now.
    int State() const { return m_state; }
    // The command the displays and calibration tools are to be given at this
    // display update (-1 none); it is given once.
    int TakePendingDisplayCommand() { return std::exchange(m_pendingDisplayCommand, -1); }
    // Whether a module is present; the first miss of each state is logged.
    bool Present(CChildProcess* module, int state);
    // Puts the machine in a state, the next step going on from there.
    void SetState(int state) { m_state = state; }
    // Cycles the loop completed, by the state that started them (for
    // headless runs and measurements); read from any thread.
    uint64_t TriggerCycles() const { return m_triggerCycles.load(); }
    uint64_t HeartbeatCycles() const { return m_heartbeatCycles.load(); }
    uint64_t FixCycles() const { return m_fixCycles.load(); }
    uint64_t MultibeamCycles() const { return m_multibeamCycles.load(); }

private:
    // The state is an atomic so that others may watch it.
    std::atomic<int> m_state{STATE_LOOP_IDLE};
    int m_previousState = STATE_LOOP_IDLE;
    // The command the displays and calibration tools are given at the next
    // display update (-1 none).
    int m_pendingDisplayCommand = -1;
    std::atomic<uint64_t> m_triggerCycles{0}, m_heartbeatCycles{0}, m_fixCycles{0}, m_multibeamCycles{0};
    ICycleSteps& m_steps;
    CModuleChain& m_chain;
    // States whose missing module was logged, each once.
    std::set<int> m_absentLogged;
};
} // namespace Rux::Worker
