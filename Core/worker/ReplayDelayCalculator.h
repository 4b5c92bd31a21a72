#pragma once
// Replay pacing: how long to wait before each trigger of the replay driver so
// that recorded time advances at the chosen speed.
//
// Over a sliding window of the latest epochs the calculator compares the
// recorded time that passed (DataSpan) with the wall-clock time that passed
// (WallSpan), of which SleptSum was spent waiting. The window should have
// taken DataSpan / speed; the waiting it lacked (or had too much of) is spread
// evenly over the triggers in the window:
//     delay = (DataSpan / speed - WallSpan + SleptSum) / TriggerSpan,
// and 0 when that is not positive. Four epochs stand for one second.
#include "libraries/core/RUXTime.h"
#include "platform/win32/SystemTime.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace Rux::Worker
{
class ReplayDelayCalculator
{
public:
    ReplayDelayCalculator();
    virtual ~ReplayDelayCalculator() = default;

    // Empties the windows, sets delay and trigger counter to 0.
    void Configure(int capacity, int minimum, double speed);
    // The window and minimum in seconds of epochs (four a second).
    void ConfigureSeconds(double windowSeconds, double minimumSeconds, double speed);
    // Starts the measurement afresh with a new speed.
    void SetSpeed(double speed);

    void AddEpoch(const SYSTEMTIME& time);
    // False when the time was ignored (invalid, or not later than the newest).
    bool AddEpochTime(const CRUXTime& time);

    double DataSpan() const;
    double WallSpan() const;
    int64_t TriggerSpan() const;
    double SleptSum() const;

    double Delay() const { return m_delay; }
    int Minimum() const { return m_minimum; }
    int Capacity() const { return m_capacity; }
    double Speed() const { return m_speed; }
    size_t EpochCount() const { return m_recorded.size(); }
    int64_t TriggerCount() const { return m_triggers; }
    void AddTrigger() { ++m_triggers; }

    // The wall clock (UTC at the start, advanced by the monotonic clock);
    // replaceable for tests.
    std::function<CRUXTime()> m_clock;

protected:
    // Sets the delay from the windows as they stand (at least `minimum`
    // epochs held and a speed other than 0; otherwise the delay is kept).
    void ComputeDelay();

    // Defined here: the tests fill the windows through it too, and an
    // optimised build emits no copy of a template it has inlined everywhere.
    template <class T> void PushFront(std::deque<T>& window, const T& value)
    {
        window.push_front(value);
        while (window.size() > static_cast<size_t>(m_capacity))
            window.pop_back();
    }

    int m_capacity = 0;
    int m_minimum = 0;
    double m_speed = 1.0;
    double m_delay = 0.0;
    int64_t m_triggers = 0;
    std::deque<CRUXTime> m_recorded; // newest first
    std::deque<CRUXTime> m_wall;
    std::deque<int64_t> m_marks;
    std::deque<double> m_slept;
};
} // namespace Rux::Worker
