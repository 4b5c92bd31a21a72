#pragma once
// Injectable clock services. Everything in the program that asks for "now", reads
// the performance counter or sets the system clock goes through the service
// installed here, so tests can run on a clock they control.
#include <chrono>
#include <cstdint>
#include <mutex>

namespace Rux::platform
{
class IClockService
{
public:
    virtual ~IClockService() = default;
    // The current UTC instant (the system's real-time clock).
    virtual std::chrono::system_clock::time_point Now() const = 0;
    // A monotonic tick count and its ticks per second.
    virtual int64_t PerformanceCounter() const = 0;
    virtual int64_t PerformanceFrequency() const = 0;
    // Sets the system clock to the given UTC instant; false when not permitted.
    virtual bool SetSystemClock(std::chrono::system_clock::time_point utc) = 0;
};

// The real clocks of the machine.
class SystemClockService final : public IClockService
{
public:
    std::chrono::system_clock::time_point Now() const override;
    int64_t PerformanceCounter() const override;
    int64_t PerformanceFrequency() const override;
    bool SetSystemClock(std::chrono::system_clock::time_point utc) override;
};

// A clock that only moves when told to; for tests and replays.
class ManualClockService final : public IClockService
{
public:
    explicit ManualClockService(std::chrono::system_clock::time_point start = {}, int64_t frequency = 10'000'000);
    std::chrono::system_clock::time_point Now() const override;
    int64_t PerformanceCounter() const override;
    int64_t PerformanceFrequency() const override;
    bool SetSystemClock(std::chrono::system_clock::time_point utc) override;

    void SetNow(std::chrono::system_clock::time_point utc);
    // Sets "now" from Unix seconds (may hold a fraction).
    void SetUnixSeconds(double seconds);
    // Moves "now" and the counter forward together.
    void Advance(std::chrono::microseconds step);
    void SetCounter(int64_t ticks);

private:
    mutable std::mutex m_lock;
    std::chrono::system_clock::time_point m_now;
    int64_t m_counter = 0;
    int64_t m_frequency;
};

// The service in use; the system clocks unless one was installed.
IClockService& GetClockService();
// Installs a service (not owned) or, with null, goes back to the system clocks.
// Returns the previous one (null when it was the system's).
IClockService* SetClockService(IClockService* service);

// Installs a service for the lifetime of the object and restores the previous one.
class ScopedClockService
{
public:
    explicit ScopedClockService(IClockService& service) : m_previous(SetClockService(&service)) {}
    ~ScopedClockService() { SetClockService(m_previous); }
    ScopedClockService(const ScopedClockService&) = delete;
    ScopedClockService& operator=(const ScopedClockService&) = delete;

private:
    IClockService* m_previous;
};
} // namespace Rux::platform
