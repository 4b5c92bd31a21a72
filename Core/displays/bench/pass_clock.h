#pragma once
// The clock the display-pass benchmarks run the worker on: a manual clock
// that each benchmark moves 0.25 s before every pass, so that every call of
// DMUpdate does a full pass.
#include <algorithm>

#include "platform/win32/Clock.h"

namespace DspBench
{
// One manual clock for every run of the benchmarks of a program. Taken
// before it is installed, it goes on from the later of its own counter and
// the system's: a worker that last ran on the system clock (while its
// displays were started) would otherwise keep its 0.2 s gate shut.
inline Rux::platform::ManualClockService& PassClock()
{
    const Rux::platform::IClockService& system = Rux::platform::GetClockService();
    static Rux::platform::ManualClockService clock({}, system.PerformanceFrequency());
    clock.SetCounter(std::max(clock.PerformanceCounter(), system.PerformanceCounter()));
    return clock;
}
} // namespace DspBench
