/*
 * Supplies the time through a replaceable service: the machine's clocks, or a manual clock that
 * moves only by calls. GetClockService reads one atomic pointer, where null stands for the
 * built-in system service. The manual clock guards its time and its counter with one mutex, so
 * that Advance moves both as one step for other threads.
 */
#include "platform/win32/Clock.h"

#include <atomic>
#include <cmath>
#include <ctime>

namespace Rux::platform
{
std::chrono::system_clock::time_point SystemClockService::Now() const
{
    return std::chrono::system_clock::now();
}

int64_t SystemClockService::PerformanceCounter() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int64_t SystemClockService::PerformanceFrequency() const
{
    return 1'000'000'000;
}

bool SystemClockService::SetSystemClock(std::chrono::system_clock::time_point utc)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(utc.time_since_epoch()).count();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    // Division rounds toward zero, but tv_nsec must lie in 0 to 999'999'999. An instant 1.5 s
    // before 1970 splits into -1 s and -500'000'000 ns, and becomes -2 s and 500'000'000 ns.
    if (ts.tv_nsec < 0)
    {
        ts.tv_nsec += 1'000'000'000;
        --ts.tv_sec;
    }
    // Needs the right to set the clock; without it the call fails and says so.
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

ManualClockService::ManualClockService(std::chrono::system_clock::time_point start, int64_t frequency)
    : m_now(start), m_frequency(frequency > 0 ? frequency : 1)
{}

std::chrono::system_clock::time_point ManualClockService::Now() const
{
    std::lock_guard lock(m_lock);
    return m_now;
}

int64_t ManualClockService::PerformanceCounter() const
{
    std::lock_guard lock(m_lock);
    return m_counter;
}

// Needs no lock: the frequency is set in the constructor and not changed after it.
int64_t ManualClockService::PerformanceFrequency() const
{
    return m_frequency;
}

// SetNow takes the mutex itself, so it must not be held here.
bool ManualClockService::SetSystemClock(std::chrono::system_clock::time_point utc)
{
    SetNow(utc);
    return true;
}

void ManualClockService::SetNow(std::chrono::system_clock::time_point utc)
{
    std::lock_guard lock(m_lock);
    m_now = utc;
}

void ManualClockService::SetUnixSeconds(double seconds)
{
    const auto us = static_cast<int64_t>(std::llround(seconds * 1e6));
    SetNow(std::chrono::system_clock::time_point(std::chrono::microseconds(us)));
}

void ManualClockService::Advance(std::chrono::microseconds step)
{
    std::lock_guard lock(m_lock);
    m_now += step;
    // Multiplied before dividing, or steps under a second would add nothing: 1500 us at 10'000'000
    // ticks per second add 15'000.
    m_counter += step.count() * m_frequency / 1'000'000;
}

void ManualClockService::SetCounter(int64_t ticks)
{
    std::lock_guard lock(m_lock);
    m_counter = ticks;
}

namespace
{
SystemClockService g_systemClock;
std::atomic<IClockService*> g_installed{nullptr};
} // namespace

IClockService& GetClockService()
{
    IClockService* service = g_installed.load(std::memory_order_acquire);
    return service ? *service : g_systemClock;
}

// The service must outlive its installation. Passing the returned pointer back restores the
// earlier state, null included.
IClockService* SetClockService(IClockService* service)
{
    return g_installed.exchange(service, std::memory_order_acq_rel);
}
} // namespace Rux::platform
