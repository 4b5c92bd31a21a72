#pragma once
// How a program test waits for the programs it drives: a wait ends at its
// condition, and its limit bounds a hang, never measures speed. A dozen
// sanitized processes per run, and many runs at once, leave each process a
// fraction of a core: a step that takes 2 s alone takes 20 s then. So the
// limit counts time in proportion to the share of a core the machine could
// give while the wait lasted: each stretch of waiting counts as its length
// divided by the load factor, max(1, load / cores), where the load is the
// larger of the runnable threads now and the one-minute load average (the
// first follows a burst at once, the second holds through its lulls). The
// factor is capped (kMostLoad) so that a limit stays a bound the suites'
// ctest time-outs can hold. A wait that watches a process also ends as soon
// as that process has ended: nothing it could still do would end the wait.
//
// What a test asserts about the program's own time-outs (a module's 4 s, the
// 30 s a held command outlasts) stays as the program measures them; what
// grows here are the test's deadlines for observing that something happened,
// and a test's bound on how soon a tool was told something (Stretched), which
// it observes through a process that shares the loaded machine.
#include "platform/win32/Process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace program_wait
{
// The largest load factor a limit is stretched by: a 60 s limit never
// lasts longer than 10 minutes.
inline constexpr double kMostLoad = 10.0;

// How often a wait looks at its condition.
inline constexpr std::chrono::milliseconds kPoll{50};

// max(1, load / cores), capped at kMostLoad.
inline double LoadFactor()
{
    const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
    double load = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r"))
    {
        double oneMinute = 0, fiveMinutes = 0, fifteenMinutes = 0;
        long runnable = 0, threads = 0;
        const int read =
            std::fscanf(f, "%lf %lf %lf %ld/%ld", &oneMinute, &fiveMinutes, &fifteenMinutes, &runnable, &threads);
        std::fclose(f);
        if (read >= 1)
            load = oneMinute;
        // The runnable count holds the thread that reads it.
        if (read == 5)
            load = std::max(load, double(runnable - 1));
    }
    return std::clamp(load / double(cores), 1.0, kMostLoad);
}

// A limit that counts waiting time in proportion to the share of a core the
// machine gives: Spent() once that counted time reaches the limit.
class Limit
{
public:
    explicit Limit(std::chrono::milliseconds limit)
        : m_left(std::chrono::duration<double, std::milli>(limit).count()), m_last(Clock::now())
    {}
    bool Spent()
    {
        const auto now = Clock::now();
        m_left -= std::chrono::duration<double, std::milli>(now - m_last).count() / LoadFactor();
        m_last = now;
        return m_left <= 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    double m_left;
    Clock::time_point m_last;
};

// Waits until done() holds, up to the limit; false when it never did. With
// `watched`, the wait also ends once that process has ended (done() is then
// asked once more).
template <class Done> bool Until(Done done, std::chrono::milliseconds limit, Rux::Process* watched = nullptr)
{
    Limit bound(limit);
    while (!done())
    {
        if (watched && !watched->IsRunning())
            return done();
        if (bound.Spent())
            return done();
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// Waits until the process has ended, up to the limit; true once it has.
inline bool Ended(Rux::Process& process, std::chrono::milliseconds limit)
{
    if (!process.Valid())
        return false;
    Limit bound(limit);
    while (!process.Wait(int(kPoll.count())))
        if (bound.Spent())
            return process.Wait(0);
    return true;
}

// A time another program waits for (a tool's --wait-ms): the limit as the
// load of the moment stretches it.
inline std::chrono::milliseconds Stretched(std::chrono::milliseconds limit)
{
    return std::chrono::milliseconds(long(double(limit.count()) * LoadFactor()));
}
} // namespace program_wait
