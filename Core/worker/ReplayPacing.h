#pragma once
// The pace of a replay: the wait before each trigger of the replay driver so
// that recorded time advances at the chosen speed (the calculator's), taken in
// short slices so that the worker keeps serving its exit, and the replay's
// trigger-rate override of the computations' own rates. Used on the worker
// thread only.
#include "Core/worker/ReplayDelayCalculator.h"

namespace Rux::Worker
{
class CReplayPacing
{
public:
    // The calculator's window and minimum for a run of the worker.
    void Configure() { m_replayDelay.ConfigureSeconds(10, 2, 1.0); }
    // A new replay starts its pace afresh at the chosen speed: N ms of wall
    // clock per recorded second, 1 as fast as possible, 0 real time.
    void StartRun();
    // Takes up to `sliceMs` of the wait left before the next trigger; 0
    // when none is left.
    int TakeWait(int sliceMs);
    // The wait before the trigger after the one about to be given: none
    // as fast as possible, nor before the calculator has its minimum of
    // epochs.
    void PlanNextWait();
    // The trigger-rate of a computation stored as `rate`, with the replay's
    // override applied (not online): below 1 it means no limit.
    double EffectiveRate(int rate, bool online) const;
    // The document's cycle setting and trigger-rate override, as a replay
    // takes them.
    void SetReplayCycle(int cycle) { m_replayCycle = cycle; }
    void SetTriggerRateOverride(int rate) { m_triggerRateOverride = rate; }
    int ReplayCycle() const { return m_replayCycle; }
    int TriggerRateOverride() const { return m_triggerRateOverride; }
    // The replay's triggers and epochs, which the calculator paces by.
    void CountTrigger() { m_replayDelay.AddTrigger(); }
    void CountEpoch(const SYSTEMTIME& time) { m_replayDelay.AddEpoch(time); }
    // Whether the calculator holds its minimum of epochs: the pace is kept
    // from then on.
    bool HasMinimumEpochs() const;

private:
    ReplayDelayCalculator m_replayDelay;
    int m_replayDelayMs = 0;       // the wait left before the next trigger
    int m_replayCycle = 1;         // the document's cycle setting (1 = as fast as possible)
    int m_triggerRateOverride = 0; // the document's trigger-rate override
};
} // namespace Rux::Worker
