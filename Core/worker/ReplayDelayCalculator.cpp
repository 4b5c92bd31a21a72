#include "Core/worker/ReplayDelayCalculator.h"

#include "libraries/core/TimeConversion.h"

#include <cmath>
#include <numeric>

namespace Rux::Worker
{
ReplayDelayCalculator::ReplayDelayCalculator()
    // The wall times only enter as differences: a clock step (time
    // synchronisation sets the system clock) must not upset the pace.
    : m_clock([] { return GetMonotonicUtcTime(); })
{
    Configure(240, 40, 1.0);
}

void ReplayDelayCalculator::Configure(int capacity, int minimum, double speed)
{
    m_capacity = capacity > 0 ? capacity : 1;
    m_minimum = minimum;
    m_recorded.clear();
    m_wall.clear();
    m_marks.clear();
    m_slept.clear();
    m_delay = 0.0;
    m_triggers = 0;
    m_speed = speed;
}

void ReplayDelayCalculator::ConfigureSeconds(double windowSeconds, double minimumSeconds, double speed)
{
    Configure(static_cast<int>(std::trunc(windowSeconds * 4)), static_cast<int>(std::trunc(minimumSeconds * 4)), speed);
}

void ReplayDelayCalculator::SetSpeed(double speed)
{
    Configure(m_capacity, m_minimum, speed);
}

void ReplayDelayCalculator::AddEpoch(const SYSTEMTIME& time)
{
    AddEpochTime(CRUXTime(SystemTimeToMjdTime(time)));
}

bool ReplayDelayCalculator::AddEpochTime(const CRUXTime& time)
{
    if (!time.IsValid())
        return false;
    if (!m_recorded.empty() && !(time > m_recorded.front()))
        return false;
    const CRUXTime now = m_clock();
    const int64_t since = m_marks.empty() ? 1 : m_triggers - m_marks.front();
    PushFront(m_recorded, time);
    PushFront(m_wall, now);
    PushFront(m_slept, static_cast<double>(since) * m_delay);
    PushFront(m_marks, m_triggers);

    ComputeDelay();
    return true;
}

void ReplayDelayCalculator::ComputeDelay()
{
    if (static_cast<int>(m_recorded.size()) < m_minimum || m_speed == 0.0)
        return;
    const int64_t span = TriggerSpan();
    const double delay = span > 0 ? (DataSpan() / m_speed - WallSpan() + SleptSum()) / static_cast<double>(span) : 0.0;
    m_delay = delay > 0.0 ? delay : 0.0;
}

double ReplayDelayCalculator::DataSpan() const
{
    if (m_recorded.empty())
        return 0.0;
    const double span = m_recorded.front() - m_recorded.back();
    return span > 0.0 ? span : 0.0;
}

double ReplayDelayCalculator::WallSpan() const
{
    if (m_wall.empty())
        return 0.0;
    const double span = m_wall.front() - m_wall.back();
    return span > 0.0 ? span : 0.0;
}

int64_t ReplayDelayCalculator::TriggerSpan() const
{
    if (m_marks.empty())
        return 0;
    const int64_t span = m_marks.front() - m_marks.back();
    // A trigger count between two epochs of one window fits in 32 bits.
    return span > 0 ? static_cast<int64_t>(static_cast<int32_t>(span)) : 0;
}

double ReplayDelayCalculator::SleptSum() const
{
    return std::accumulate(m_slept.begin(), m_slept.end(), 0.0);
}
} // namespace Rux::Worker
