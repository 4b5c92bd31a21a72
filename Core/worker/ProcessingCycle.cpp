/*
 * Runs one state per call of Step: it either sends a module its command or waits for the answer,
 * so one cycle is spread over many calls. A send state and its wait state share m_sentCommand and
 * m_wait: the send notes the command, and the wait notes the module, the state and the start time,
 * which survive time-outs. HoldUnsent and WaitForModule return the current m_state to stay where
 * they are, and Step changes the state at its end if the result differs. HeldBy reads the same
 * m_wait to name the module that holds the cycle up.
 */
#include "Core/worker/ProcessingCycle.h"

#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/core/TimeText.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"

#include <filesystem>
#include <vector>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
// The longest a single wait blocks the worker thread. A module that answers after 1.2 s costs two
// time-outs, and the third wait then finds its event.
constexpr DWORD kModuleWaitMs = 500;
// A module that has not answered for this long is stopped or hung, not busy:
// told as a recording that has not grown for as long is.
constexpr auto kModuleStallLimit = std::chrono::seconds(10);

// Indexed by the value of the state, so the order must be that of the enumeration in sCycleStates.
// A state added there without a name here leaves a null pointer at the end of the table, which
// GetStateName cannot turn into a string.
constexpr const char* kStateNames[sCycleStates::STATE_COUNT] = {
    "STATE_LOOP_IDLE",
    "STATE_DRIVER_TRIGGER",
    "STATE_DRIVER_TRIGGER_WAIT",
    "STATE_HEIGHTAIDING_TRIGGER",
    "STATE_HEIGHTAIDING_TRIGGER_WAIT",
    "STATE_HEIGHTAIDING_RESUPDATE",
    "STATE_HEIGHTAIDING_RESUPDATE_WAIT",
    "STATE_HEIGHTAIDING_HEARTBEAT",
    "STATE_HEIGHTAIDING_HEARTBEAT_WAIT",
    "STATE_ADJUSTMENT_TRIGGER",
    "STATE_ADJUSTMENT_TRIGGER_WAIT",
    "STATE_ADJUSTMENT_RESUPDATE",
    "STATE_ADJUSTMENT_RESUPDATE_WAIT",
    "STATE_POSITIONFILTER_TRIGGER",
    "STATE_POSITIONFILTER_TRIGGER_WAIT",
    "STATE_POSITIONFILTER_RESUPDATE",
    "STATE_POSITIONFILTER_RESUPDATE_WAIT",
    "STATE_POSITIONFILTER_HEARTBEAT",
    "STATE_POSITIONFILTER_HEARTBEAT_WAIT",
    "STATE_POSITIONSKEWER_FIXUPDATE",
    "STATE_POSITIONSKEWER_FIXUPDATE_WAIT",
    "STATE_MULTIBEAMER_TRIGGER",
    "STATE_MULTIBEAMER_TRIGGER_WAIT",
    "STATE_MULTIBEAMER_RESUPDATE",
    "STATE_MULTIBEAMER_RESUPDATE_WAIT",
    "STATE_MULTIBEAMER_FIXUPDATE",
    "STATE_MULTIBEAMER_FIXUPDATE_WAIT",
    "STATE_DRVRESULTOUT_RESUPDATE",
    "STATE_DRVRESULTOUT_RESUPDATE_WAIT",
    "STATE_DRVRESULTOUT_FIXUPDATE",
    "STATE_DRVRESULTOUT_FIXUPDATE_WAIT",
    "STATE_DRVRESULTOUT_TRIGGER",
    "STATE_DRVRESULTOUT_TRIGGER_WAIT",
    "STATE_UPDATE_DISPLAYS_CALIBRATIONS",
    "STATE_PREPROCESSOR_TRIGGER",
    "STATE_PREPROCESSOR_TRIGGER_WAIT",
    "STATE_PREPROCESSOR_HEARTBEAT",
    "STATE_PREPROCESSOR_HEARTBEAT_WAIT",
    "STATE_PREPROCESSOR_RESUPDATE",
    "STATE_PREPROCESSOR_RESUPDATE_WAIT",
    "STATE_POSTPROCESSOR_RESUPDATE",
    "STATE_POSTPROCESSOR_RESUPDATE_WAIT",
};

} // namespace

std::string CProcessingCycle::GetStateName(int state)
{
    // The range test keeps a stray number from reading outside the table: -1 gives "STATE_UNKNOWN
    // (-1)".
    if (state >= 0 && state < STATE_COUNT)
        return kStateNames[state];
    return "STATE_UNKNOWN (" + std::to_string(state) + ")";
}

std::string CProcessingCycle::HeldBy() const
{
    // A short wait is normal and gives an empty text: after 1.5 s nothing is said, from 2 s on the
    // process is named. The age is taken from the steady clock, which a change of the system time
    // does not move; beganUtc serves the text alone.
    if (!m_wait.module || std::chrono::steady_clock::now() - m_wait.began < kHeldAfter)
        return {};
    // The program is the first part of the command line. One that splits into nothing leaves the
    // name empty, as argv[0] would not exist.
    const std::vector<std::string> argv = SplitCommandLine(m_wait.module->GetCommandLine().GetString(), true);
    const std::string program = argv.empty() ? std::string() : std::filesystem::path(argv[0]).filename().string();
    return "process " + std::to_string(m_wait.module->GetProcessId()) + " '" + program + "' has not answered " +
           CChildProcess::CommandName(m_wait.command) + " since " + FormatTimeOfDay(m_wait.beganUtc, 0).str() + " UTC";
}

bool CProcessingCycle::Present(CChildProcess* module, int state)
{
    if (module)
        return true;
    // A module that did not start is absent: its steps are skipped. Said once
    // per state, not once per cycle.
    if (m_absentLogged.insert(state).second)
        QLog::Log(QLog::Warning, "CWorker: %s skipped: its module does not run", GetStateName(state).c_str());
    return false;
}

// One wait may span many calls: m_wait keeps its start time while module and state stay the same,
// so the stall limit counts from the first call and not from the last time-out.
int CProcessingCycle::WaitForModule(CChildProcess* module, int ack, int fail)
{
    if (!module)
        return fail;
    const auto now = std::chrono::steady_clock::now();
    // HoldUnsent recorded this wait under the sending state, but the machine now stands in the
    // wait state. Moving the record to the new state keeps the test below from taking it for a new
    // wait, which would restart the clock and forget that the stall was told.
    if (m_wait.unsent && m_wait.module == module && m_wait.command == m_sentCommand)
    {
        // Written at last: the wait for its answer goes on from when it was
        // first to be sent.
        m_wait.unsent = false;
        m_wait.state = m_state;
    }
    if (m_wait.module != module || m_wait.state != m_state)
        m_wait = sModuleWait{module, m_state, m_sentCommand, now, GetCurrentUtcTime(), false};
    // The module's event stands first on purpose: when both events are set, the lower index is
    // returned, so an answer that has arrived is taken before the exit. Without an exit event the
    // count of 1 leaves the null handle out of the wait.
    HANDLE handles[2] = {module->GetEventHandle(EVT_UPDATE_READY), m_parts.worker.ExitEventHandle()};
    const DWORD count = handles[1] ? 2 : 1;
    const DWORD r = Rux::Win32::WaitForMultipleObjects(count, handles, FALSE, kModuleWaitMs);
    if (r == WAIT_OBJECT_0)
    {
        // Reset before the next command is sent, or the next wait for this module would end at
        // once on the old answer.
        module->ResetEvent(EVT_UPDATE_READY);
        // The end is reported just for a wait whose stall was reported, so that the two calls come
        // in pairs.
        if (m_wait.told)
            m_parts.moduleWaits.CycleWaitEnded(module);
        m_wait = sModuleWait{};
        return ack;
    }
    if (r == WAIT_OBJECT_0 + 1)
        return STATE_LOOP_IDLE; // the exit test of the idle state takes over
    if (r == WAIT_TIMEOUT)
    {
        // Reached after roughly twenty time-outs of 500 ms. The flag makes it one report per wait,
        // while the machine goes on waiting in the same state.
        if (!m_wait.told && std::chrono::steady_clock::now() - m_wait.began > kModuleStallLimit)
        {
            m_wait.told = true;
            m_parts.moduleWaits.CycleWaitStalled(module, m_wait.command, m_wait.beganUtc);
        }
        return m_state;
    }
    // Any other result means that the wait itself failed, for example on an invalid handle. Trying
    // again could fail the same way for ever, so the caller's fail state is taken.
    m_wait = sModuleWait{};
    return fail;
}

// Keeps the machine in the sending state by returning m_state, and times the hold in m_wait with
// the unsent flag set. Once the command is written, WaitForModule takes this record over.
int CProcessingCycle::HoldUnsent(CChildProcess* module)
{
    const auto now = std::chrono::steady_clock::now();
    // A hold already under way for this module and state keeps its start time; otherwise each
    // retry would reset it and the stall limit would not be reached.
    if (!m_wait.unsent || m_wait.module != module || m_wait.state != m_state)
    {
        m_wait = sModuleWait{module, m_state, m_sentCommand, now, GetCurrentUtcTime(), false};
        m_wait.unsent = true;
    }
    // Tested with a zero time-out, so the hold adds no delay of its own. Without this test a
    // module that keeps its buffer locked would keep the machine from reaching idle, where the
    // exit is handled.
    const HANDLE exit = m_parts.worker.ExitEventHandle();
    if (exit && Rux::Win32::WaitForSingleObject(exit, 0) == WAIT_OBJECT_0)
    {
        m_wait = sModuleWait{};
        return STATE_LOOP_IDLE; // the exit test of the idle state takes over
    }
    if (!m_wait.told && now - m_wait.began > kModuleStallLimit)
    {
        m_wait.told = true;
        m_parts.moduleWaits.CycleWaitStalled(module, m_wait.command, m_wait.beganUtc);
    }
    return m_state;
}

void CProcessingCycle::Step()
{
    // The slots are looked up anew at each step, so no module pointer is carried in a local from
    // one step to the next. An empty slot gives null, which send turns into the skip.
    CChildProcess* pre = m_chain.Slot(eModuleRole::PreProcessor);
    CChildProcess* height = m_chain.Slot(eModuleRole::HeightAidingDriver);
    CChildProcess* adjustment = m_chain.Slot(eModuleRole::Adjustment);
    CChildProcess* filter = m_chain.Slot(eModuleRole::PositionFilter);
    CChildProcess* skewer = m_chain.Slot(eModuleRole::PositionSkewer);
    // The two multibeam roles share the same states; the old one is used when the first slot is
    // empty.
    CChildProcess* multibeam = m_chain.Slot(eModuleRole::Multibeam) ? m_chain.Slot(eModuleRole::Multibeam)
                                                                    : m_chain.Slot(eModuleRole::MultibeamOld);
    CChildProcess* resultOut = m_chain.Slot(eModuleRole::ResultOutDriver);
    CChildProcess* post = m_chain.Slot(eModuleRole::PostProcessor);

    // Sends a command to a module that may be absent: the next state, or
    // `absent` without it.
    auto send = [&](CChildProcess* module, int command, int next, int absent) {
        if (!Present(module, m_state))
            return absent;
        // Sent again only once it can be written: the worker is not held in
        // the buffer's long lock wait at every step.
        if (m_wait.unsent && m_wait.module == module && m_wait.state == m_state &&
            !module->CommandBufferFree(kModuleWaitMs))
            return HoldUnsent(module);
        // Noted before the command goes out, because HoldUnsent and WaitForModule both copy it
        // into m_wait.
        m_sentCommand = command;
        // Held just when the command did not reach the buffer. A failure after it was written
        // moves on to the wait state, since sending again would give the module the command twice.
        if (!m_chain.ControlProcess(module, command) && !module->LastCommandWritten())
            return HoldUnsent(module);
        return next;
    };

    const int state = m_state;
    int next = state;
    switch (state)
    {
    // User requests are handled here, between cycles, so this machine does not run them while a
    // cycle is half way through its modules.
    case STATE_LOOP_IDLE:
        m_parts.requests.HandleUIRequests();
        if (m_parts.worker.Online())
        {
            m_parts.worker.ReadLoggingAlerts();
            m_parts.recording.CheckRecordingWrites();
        }
        // Leaves next equal to the current state, so the machine stays idle and starts no further
        // cycle.
        if (m_parts.worker.CheckExit())
            break;
        next = m_parts.worker.Online() ? STATE_DRIVER_TRIGGER_WAIT
                                       : (m_parts.recording.Playing() ? STATE_DRIVER_TRIGGER : STATE_LOOP_IDLE);
        break;
    case STATE_DRIVER_TRIGGER: next = m_parts.triggers.ReplayPacing(); break;
    case STATE_DRIVER_TRIGGER_WAIT:
        next = m_parts.triggers.WaitForDriverTrigger();
        // The state returned tells which kind of cycle begins. It is counted at its start, so a
        // cycle abandoned later is counted too.
        if (next == STATE_PREPROCESSOR_TRIGGER)
            ++m_triggerCycles;
        else if (next == STATE_PREPROCESSOR_HEARTBEAT)
            ++m_heartbeatCycles;
        else if (next == STATE_POSITIONSKEWER_FIXUPDATE)
            ++m_fixCycles;
        else if (next == STATE_MULTIBEAMER_TRIGGER)
            ++m_multibeamCycles;
        break;
    // A trigger cycle runs preprocessor, height aiding, adjustment, position filter, then the
    // result updates of preprocessor, postprocessor, result output and multibeam, and ends at the
    // displays. A failed wait up to the preprocessor's result update abandons the cycle for idle;
    // from the postprocessor on, the cycle continues.
    case STATE_HEIGHTAIDING_TRIGGER:
        next = send(height, CMD_TRIGGER, STATE_HEIGHTAIDING_TRIGGER_WAIT, STATE_ADJUSTMENT_TRIGGER);
        break;
    case STATE_HEIGHTAIDING_TRIGGER_WAIT:
        next = WaitForModule(height, STATE_ADJUSTMENT_TRIGGER, STATE_LOOP_IDLE);
        break;
    // A heartbeat cycle passes by the adjustment and the preprocessor's result update: from the
    // position filter it goes straight to the postprocessor.
    case STATE_HEIGHTAIDING_HEARTBEAT:
        next = send(height, CMD_HEARTBEAT, STATE_HEIGHTAIDING_HEARTBEAT_WAIT, STATE_POSITIONFILTER_HEARTBEAT);
        break;
    case STATE_HEIGHTAIDING_HEARTBEAT_WAIT:
        next = WaitForModule(height, STATE_POSITIONFILTER_HEARTBEAT, STATE_LOOP_IDLE);
        break;
    // The modules below have no branch of their own for their absence: a
    // module that failed to start is skipped to where its answer would have
    // led, so that the rest of the cycle still runs.
    case STATE_ADJUSTMENT_TRIGGER:
        next = send(adjustment, CMD_TRIGGER, STATE_ADJUSTMENT_TRIGGER_WAIT, STATE_POSITIONFILTER_TRIGGER);
        break;
    case STATE_ADJUSTMENT_TRIGGER_WAIT:
        next = WaitForModule(adjustment, STATE_POSITIONFILTER_TRIGGER, STATE_LOOP_IDLE);
        break;
    case STATE_POSITIONFILTER_TRIGGER:
        next = send(filter, CMD_TRIGGER, STATE_POSITIONFILTER_TRIGGER_WAIT, STATE_PREPROCESSOR_RESUPDATE);
        break;
    case STATE_POSITIONFILTER_TRIGGER_WAIT:
        next = WaitForModule(filter, STATE_PREPROCESSOR_RESUPDATE, STATE_LOOP_IDLE);
        break;
    case STATE_POSITIONFILTER_HEARTBEAT:
        next = send(filter, CMD_HEARTBEAT, STATE_POSITIONFILTER_HEARTBEAT_WAIT, STATE_POSTPROCESSOR_RESUPDATE);
        break;
    case STATE_POSITIONFILTER_HEARTBEAT_WAIT:
        next = WaitForModule(filter, STATE_POSTPROCESSOR_RESUPDATE, STATE_LOOP_IDLE);
        break;
    // A fix cycle goes from the skewer to the result output and the multibeam module, then to the
    // displays.
    case STATE_POSITIONSKEWER_FIXUPDATE:
        next = send(skewer, CMD_FIX_UPDATE, STATE_POSITIONSKEWER_FIXUPDATE_WAIT, STATE_DRVRESULTOUT_FIXUPDATE);
        break;
    case STATE_POSITIONSKEWER_FIXUPDATE_WAIT:
        next = WaitForModule(skewer, STATE_DRVRESULTOUT_FIXUPDATE, STATE_LOOP_IDLE);
        break;
    // A multibeam cycle ends with the trigger of the result output and returns to idle without a
    // display update.
    case STATE_MULTIBEAMER_TRIGGER:
        next = send(multibeam, CMD_TRIGGER, STATE_MULTIBEAMER_TRIGGER_WAIT, STATE_DRVRESULTOUT_TRIGGER);
        break;
    case STATE_MULTIBEAMER_TRIGGER_WAIT:
        next = WaitForModule(multibeam, STATE_DRVRESULTOUT_TRIGGER, STATE_LOOP_IDLE);
        break;
    case STATE_MULTIBEAMER_RESUPDATE:
        next = send(multibeam, CMD_RES_UPDATE, STATE_MULTIBEAMER_RESUPDATE_WAIT, STATE_UPDATE_DISPLAYS_CALIBRATIONS);
        break;
    case STATE_MULTIBEAMER_RESUPDATE_WAIT:
        // Acknowledge and failure lead to the same state: the results are already computed, and
        // the displays are to be updated even if this module's wait fails.
        next = WaitForModule(multibeam, STATE_UPDATE_DISPLAYS_CALIBRATIONS, STATE_UPDATE_DISPLAYS_CALIBRATIONS);
        break;
    case STATE_MULTIBEAMER_FIXUPDATE:
        next = send(multibeam, CMD_FIX_UPDATE, STATE_MULTIBEAMER_FIXUPDATE_WAIT, STATE_UPDATE_DISPLAYS_CALIBRATIONS);
        break;
    case STATE_MULTIBEAMER_FIXUPDATE_WAIT:
        next = WaitForModule(multibeam, STATE_UPDATE_DISPLAYS_CALIBRATIONS, STATE_UPDATE_DISPLAYS_CALIBRATIONS);
        break;
    case STATE_DRVRESULTOUT_RESUPDATE:
        next = send(resultOut, CMD_RES_UPDATE, STATE_DRVRESULTOUT_RESUPDATE_WAIT, STATE_MULTIBEAMER_RESUPDATE);
        break;
    case STATE_DRVRESULTOUT_RESUPDATE_WAIT:
        next = WaitForModule(resultOut, STATE_MULTIBEAMER_RESUPDATE, STATE_MULTIBEAMER_RESUPDATE);
        break;
    case STATE_DRVRESULTOUT_FIXUPDATE:
        // Kept until TakePendingDisplayCommand fetches it, so the displays can tell a fix from a
        // result update although both cycles end in the same state.
        m_pendingDisplayCommand = CMD_FIX_UPDATE;
        if (m_parts.worker.Online())
        {
            m_chain.SendCommandToIODrivers(CMD_FIX_UPDATE);
            // The automatic survey is checked here when it goes by fix number, and otherwise at
            // the postprocessor's result update, so one kind of cycle drives it and not both.
            if (m_parts.recording.AutoSurveyByFixNumber())
                m_parts.recording.CheckAutoSurvey();
        }
        next = send(resultOut, CMD_FIX_UPDATE, STATE_DRVRESULTOUT_FIXUPDATE_WAIT, STATE_MULTIBEAMER_FIXUPDATE);
        break;
    case STATE_DRVRESULTOUT_FIXUPDATE_WAIT:
        next = WaitForModule(resultOut, STATE_MULTIBEAMER_FIXUPDATE, STATE_MULTIBEAMER_FIXUPDATE);
        break;
    case STATE_DRVRESULTOUT_TRIGGER:
        next = send(resultOut, CMD_TRIGGER, STATE_DRVRESULTOUT_TRIGGER_WAIT, STATE_LOOP_IDLE);
        break;
    case STATE_DRVRESULTOUT_TRIGGER_WAIT: next = WaitForModule(resultOut, STATE_LOOP_IDLE, STATE_LOOP_IDLE); break;
    case STATE_UPDATE_DISPLAYS_CALIBRATIONS:
        m_parts.worker.UpdateDisplaysAndCalibrations();
        next = STATE_LOOP_IDLE;
        break;
    case STATE_PREPROCESSOR_TRIGGER:
        next = send(pre, CMD_TRIGGER, STATE_PREPROCESSOR_TRIGGER_WAIT, STATE_HEIGHTAIDING_TRIGGER);
        break;
    case STATE_PREPROCESSOR_TRIGGER_WAIT: next = WaitForModule(pre, STATE_HEIGHTAIDING_TRIGGER, STATE_LOOP_IDLE); break;
    case STATE_PREPROCESSOR_HEARTBEAT:
        next = send(pre, CMD_HEARTBEAT, STATE_PREPROCESSOR_HEARTBEAT_WAIT, STATE_HEIGHTAIDING_HEARTBEAT);
        break;
    case STATE_PREPROCESSOR_HEARTBEAT_WAIT:
        next = WaitForModule(pre, STATE_HEIGHTAIDING_HEARTBEAT, STATE_LOOP_IDLE);
        break;
    case STATE_PREPROCESSOR_RESUPDATE:
        next = send(pre, CMD_RES_UPDATE, STATE_PREPROCESSOR_RESUPDATE_WAIT, STATE_POSTPROCESSOR_RESUPDATE);
        break;
    case STATE_PREPROCESSOR_RESUPDATE_WAIT:
        next = WaitForModule(pre, STATE_POSTPROCESSOR_RESUPDATE, STATE_LOOP_IDLE);
        break;
    case STATE_POSTPROCESSOR_RESUPDATE: {
        // Updated before the postprocessor is sent its command, and in replay as well as online.
        const int offset = m_parts.lineOffset.UpdateLineOffset();
        m_pendingDisplayCommand = CMD_RES_UPDATE;
        if (m_parts.worker.Online())
        {
            // The fix generator hears of the line offset when it is not zero. No wait state
            // follows, so the cycle does not depend on its answer.
            if (offset != 0)
                m_chain.ControlProcess(m_chain.Slot(eModuleRole::FixGenerator), CMD_RES_UPDATE);
            if (!m_parts.recording.AutoSurveyByFixNumber())
                m_parts.recording.CheckAutoSurvey();
        }
        next = send(post, CMD_RES_UPDATE, STATE_POSTPROCESSOR_RESUPDATE_WAIT, STATE_DRVRESULTOUT_RESUPDATE);
        break;
    }
    case STATE_POSTPROCESSOR_RESUPDATE_WAIT:
        next = WaitForModule(post, STATE_DRVRESULTOUT_RESUPDATE, STATE_DRVRESULTOUT_RESUPDATE);
        break;
    default:
        // The named states no cycle leads to, and anything else: back to idle.
        QLog::Log(QLog::Error, "CWorker::Run: unexpected %s", GetStateName(state).c_str());
        next = STATE_LOOP_IDLE;
        break;
    }
    // A step that stays in its state, such as a wait that timed out, is no entry and is not
    // reported. m_state is set first, so State() already gives the new state inside StateEntered.
    if (next != state)
    {
        m_previousState = state;
        m_state = next;
        m_parts.worker.StateEntered(next);
    }
}
} // namespace Rux::Worker
