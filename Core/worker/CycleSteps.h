#pragma once
// The processing cycle's states and the faces through which the cycle asks
// the worker's parts for the work of the states that are not module
// commands: the user interface's requests, the trigger wait and the replay
// pacing, the recording's checks, the line offset, and what is the worker's
// own (the exit test, the displays); and what the replay's triggers ask of
// the recording. Each part implements its face; the
// worker hands the cycle the parts when it builds it.
#include "Core/session/CtrlBatch.h"
#include "libraries/core/RUXTime.h"
#include "platform/win32/NamedObjects.h"

#include <string>

class CChildProcess;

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

// The worker's own work in the states that are not module commands.
class ICycleSteps
{
public:
    // The idle state, online: the logging alerts; then the exit test (true
    // when the worker is to end).
    virtual void ReadLoggingAlerts() = 0;
    virtual bool CheckExit() = 0;
    virtual void UpdateDisplaysAndCalibrations() = 0;
    virtual bool Online() const = 0;
    // The cycle's exit event (null when there is none).
    virtual HANDLE ExitEventHandle() const = 0;
    // Told of every state entered.
    virtual void StateEntered(int state) = 0;

protected:
    ~ICycleSteps() = default;
};

// What holds the cycle away from its idle state, where the user interface's
// requests are carried out: the module whose answer it has waited for
// longer than an answer takes ("process N 'program' has not answered
// CMD_RES_UPDATE since T UTC"); empty when none holds it. Asked by the
// remote commands, whose requests wait meanwhile.
class ICycleHold
{
public:
    virtual std::string HeldBy() const = 0;

protected:
    ~ICycleHold() = default;
};

// Who hears of the cycle's long waits for a module: the cycle has waited for
// a module's answer to a command since `since`, far longer than an answer
// takes; told once a wait, and again when the module answers at last.
class ICycleModuleWaits
{
public:
    virtual void CycleWaitStalled(CChildProcess* module, int command, const CRUXTime& since) = 0;
    virtual void CycleWaitEnded(CChildProcess* module) = 0;

protected:
    ~ICycleModuleWaits() = default;
};

// The user interface's requests, served in the idle state.
class ICycleRequests
{
public:
    virtual void HandleUIRequests() = 0;

protected:
    ~ICycleRequests() = default;
};

// What starts a cycle.
class ICycleTriggers
{
public:
    // The replay trigger after its pacing wait: the next state.
    virtual int ReplayPacing() = 0;
    // The wait for what starts a cycle: the next state.
    virtual int WaitForDriverTrigger() = 0;

protected:
    ~ICycleTriggers() = default;
};

// The recording's checks on the way through a cycle.
class ICycleRecording
{
public:
    // Online, in the idle state: takes up what the raw-database output
    // reports on its writes.
    virtual void CheckRecordingWrites() = 0;
    virtual void CheckAutoSurvey() = 0;
    // Whether the automatic survey goes by fix number (its check then runs
    // after the fix update instead of after the result update).
    virtual bool AutoSurveyByFixNumber() const = 0;
    virtual bool Playing() const = 0;

protected:
    ~ICycleRecording() = default;
};

// What the replay's triggers ask of the recording: where the replayed time
// stands against the range of the batch entry that plays, and the stop at
// its end.
class IReplayRecording
{
public:
    virtual void StopRecording() = 0;
    // 0 before the range, 1 inside, 2 past its end.
    virtual int CheckReplayRange(int fixNumber, const CRUXTime& time) = 0;
    // The copy of the batch entry being played.
    virtual const CBatchEntry& BatchEntry() const = 0;

protected:
    ~IReplayRecording() = default;
};

// The line offset from the position filter's results.
class ICycleLineOffset
{
public:
    // Non-zero when a result with a new time was found.
    virtual int UpdateLineOffset() = 0;

protected:
    ~ICycleLineOffset() = default;
};
} // namespace Rux::Worker
