/*
 * Places each replayed fix against the bounds held in CReplayDef and derives the replay speed from
 * two rings of recorded and wall-clock times. Check first offers the time to AddTime, then asks
 * GetPosition. Both rings share m_next and m_count, so a sample must go into both at the same
 * slot.
 */
#include "Core/session/ReplaySpeedCalc.h"

#include <cmath>

#include "libraries/core/TimeConversion.h"

void ReplaySpeedCalc::ResetSpeed()
{
    m_current = CRUXTime();
    m_recorded.fill(CRUXTime());
    m_wallClock.fill(CRUXTime());
    m_next = 0;
    m_count = 0;
    m_factor = 0.0;
}

// Adding kSamples before subtracting keeps the unsigned index from wrapping: with m_next at 0, age
// 0 gives slot 239.
const CRUXTime& ReplaySpeedCalc::Sample(const std::array<CRUXTime, kSamples>& ring, size_t age) const
{
    // age 0 is the newest sample.
    return ring[(m_next + kSamples - 1 - age) % kSamples];
}

void ReplaySpeedCalc::AddTime(const CRUXTime& recorded)
{
    AddTime(recorded, GetMonotonicUtcTime());
}

void ReplaySpeedCalc::AddTime(const CRUXTime& recorded, const CRUXTime& wallClock)
{
    if (!recorded.IsValid())
        return;
    if (m_count > 0 && !(recorded > Sample(m_recorded, 0)))
        return;
    m_current = recorded;
    m_recorded[m_next] = recorded;
    m_wallClock[m_next] = wallClock;
    m_next = (m_next + 1) % kSamples;
    if (m_count < kSamples)
        ++m_count;
    if (m_count < kMinimumSamples)
        return;
    // The factor spans the oldest to the newest sample held: 60 s of recorded time in 6 s of wall
    // time gives 10.
    const double recordedSpan = Sample(m_recorded, 0) - Sample(m_recorded, m_count - 1);
    const double wallSpan = Sample(m_wallClock, 0) - Sample(m_wallClock, m_count - 1);
    // Samples all seen at one instant give no rate; the last factor stands.
    if (wallSpan != 0.0)
        m_factor = std::fabs(recordedSpan / wallSpan);
}

int ReplaySpeedCalc::GetPosition(int32_t fix, const CRUXTime& time) const
{
    if (Mode == 0 || (!From && !To))
        return kInside;
    if (Mode == 1)
    {
        // Fix numbers may run downwards in a database. With fixes from 500 to 100 and FromFix 400,
        // fix 450 comes before the range.
        const bool up = m_dbFirstFix <= m_dbLastFix;
        if (From && (up ? fix < FromFix : fix > FromFix))
            return kBefore;
        if (To && (up ? fix >= ToFix : fix <= ToFix))
            return kBeyond;
        return kInside;
    }
    if (Mode == 2)
    {
        if (From && time < FromTime)
            return kBefore;
        if (To && time > ToTime)
            return kBeyond;
    }
    return kInside;
}

int ReplaySpeedCalc::Check(int32_t fix, const CRUXTime& time)
{
    return Check(fix, time, GetMonotonicUtcTime());
}

int ReplaySpeedCalc::Check(int32_t fix, const CRUXTime& time, const CRUXTime& wallClock)
{
    AddTime(time, wallClock);
    m_current = time;
    return GetPosition(fix, time);
}
