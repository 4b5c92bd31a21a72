#pragma once
// ReplaySpeedCalc: the replay run's view of the replay definition. It tells
// whether a fix or time lies before, inside or beyond the replayed part, and
// measures how fast the replay runs against the wall clock.
#include <array>

#include "Core/session/ReplayDef.h"

class ReplaySpeedCalc : public CReplayDef
{
public:
    static constexpr size_t kSamples = 240;
    // Samples needed before a speed factor is given.
    static constexpr size_t kMinimumSamples = 40;
    enum
    {
        kBefore = 0,
        kInside = 1,
        kBeyond = 2,
    };

    ReplaySpeedCalc() = default;
    explicit ReplaySpeedCalc(const CReplayDef& definition) : CReplayDef(definition) {}

    // Clears the samples, the current time and the factor.
    void ResetSpeed();
    // Takes a recorded time seen now (the monotonic wall clock: a clock step
    // must not read as a change of speed); only valid times later
    // than the last one are taken.
    void AddTime(const CRUXTime& recorded);
    void AddTime(const CRUXTime& recorded, const CRUXTime& wallClock);

    // kBefore, kInside or kBeyond for a fix number (mode 1) or a time (mode 2).
    int GetPosition(int32_t fix, const CRUXTime& time) const;
    // One fix of the replay: takes a speed sample (when the time advances),
    // makes the time the current one (also an invalid time) and tells where
    // the fix lies.
    int Check(int32_t fix, const CRUXTime& time);
    int Check(int32_t fix, const CRUXTime& time, const CRUXTime& wallClock);

    double GetSpeedFactor() const { return m_factor; }
    CRUXTime GetCurrentTime() const { return m_current; }
    size_t GetSampleCount() const { return m_count; }

private:
    const CRUXTime& Sample(const std::array<CRUXTime, kSamples>& ring, size_t age) const;

    CRUXTime m_current;
    std::array<CRUXTime, kSamples> m_recorded{};
    std::array<CRUXTime, kSamples> m_wallClock{};
    size_t m_next = 0;
    size_t m_count = 0;
    double m_factor = 0.0;
};
