#pragma once
// The processing cycle: the state machine the worker loop steps once per
// pass. A cycle starts in the idle state when a driver trigger, a fix or a
// heartbeat is due, and walks the modules in a fixed order: each is sent its
// command (trigger, heartbeat, result or fix update) and the machine waits
// for its update-ready event before the next. A module that did not start
// is skipped to where its answer would have led, so that the rest of the
// cycle still runs; a wait that times out is tried again on the next pass
// (one that lasts longer than a recording may go without growing is told,
// and its end too); the exit event ends any wait and takes the machine back
// to idle.
//
// The machine commands the modules through the chain (CModuleChain) and
// asks the parts that do it, each through its face (CycleSteps.h), for the
// work of the states that are not module commands: the user interface's
// requests, the trigger wait, the replay pacing, the recording's checks, the
// line offset, the displays. CWorker owns it and hands it those parts; it
// runs on the worker thread, and its state may be watched from any thread.
#include "Core/worker/CycleSteps.h"
#include "Core/worker/ModuleChain.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace Rux::Worker
{
// The parts whose work the cycle's states run, each through its face.
struct sCycleParts
{
    ICycleSteps& worker;
    ICycleRequests& requests;
    ICycleTriggers& triggers;
    ICycleRecording& recording;
    ICycleLineOffset& lineOffset;
    CModuleChain& chain;
    ICycleModuleWaits& moduleWaits;
};

class CProcessingCycle : public sCycleStates, public ICycleHold
{
public:
    explicit CProcessingCycle(const sCycleParts& parts) : m_parts(parts), m_chain(parts.chain) {}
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
    // The cycle's command could not be written to the module (it holds its
    // command buffer locked): the cycle stays in the state that sends it and
    // sends it again at the next step, the wait told as any other.
    int HoldUnsent(CChildProcess* module);
    // The state the cycle is in now.
    int State() const { return m_state; }
    // The module whose answer the machine has waited for longer than
    // kHeldAfter (ICycleHold). Worker thread only.
    std::string HeldBy() const override;
    static constexpr std::chrono::seconds kHeldAfter{2};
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

    sCycleParts m_parts;
    CModuleChain& m_chain;
    // States whose missing module was logged, each once.
    std::set<int> m_absentLogged;
    // The wait for a module's answer that is under way: which module, in
    // which state, for which command, since when, and whether it was told
    // as stalled.
    struct sModuleWait
    {
        CChildProcess* module = nullptr;
        int state = STATE_LOOP_IDLE;
        int command = 0;
        std::chrono::steady_clock::time_point began;
        CRUXTime beganUtc;
        bool told = false;
        bool unsent = false; // the command is still to be written
    };
    sModuleWait m_wait;
    int m_sentCommand = 0;
};
} // namespace Rux::Worker
