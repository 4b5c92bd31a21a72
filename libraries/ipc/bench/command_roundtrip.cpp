// Round trip of one module command between two processes: the controller
// writes the command record and signals, the stand-in module reads it and
// answers. Reported with the median and the 99th percentile of single round
// trips, beside the bare event ping-pong of the same program.
#include "libraries/ipc/ChildProcess.h"
#include "platform/win32/Process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <unistd.h>
#include <vector>

namespace
{

#ifdef RUX_STAND_IN_MODULE
void BM_ModuleCommandRoundTrip(benchmark::State& state)
{
    static int counter = 0;
    CChildProcess module(CString(Rux::QuoteArgument(RUX_STAND_IN_MODULE).c_str()), static_cast<DWORD>(getpid()),
                         ++counter, 0);
    if (!module.m_bStarted)
    {
        state.SkipWithError("could not start the stand-in module");
        return;
    }
    module.SendCommand(CMD_INIT);
    if (!module.SignalNewSettings(10000))
    {
        state.SkipWithError("the stand-in module did not answer");
        return;
    }
    std::vector<double> us;
    us.reserve(200000);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        module.SendCommand(CMD_HEARTBEAT);
        const bool answered = module.SignalNewSettings(10000);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!answered)
        {
            state.SkipWithError("the stand-in module stopped answering");
            break;
        }
    }
    module.SendCommand(CMD_EXIT);
    module.SignalNewSettings(10000);
    module.GetProcess().Wait(10000);
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
}
BENCHMARK(BM_ModuleCommandRoundTrip)->UseRealTime();
#endif

} // namespace
