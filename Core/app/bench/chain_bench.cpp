// The module chain played by stand-ins: the start of the whole chain until
// every module has answered CMD_INIT, and one processing cycle's command
// round trip to every module (p50, p99), each beside a bare event ping-pong
// with as many partner processes doing the same number of round trips in the
// same run. The settling pauses of the start order are set to 0 here: they
// are fixed waits, not costs of the chain.
//
// The program starts copies of itself as the bare partners
// ("--chain-bench-partner <index>").
#include "Core/app/tests/chain_fixture.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

std::string PartnerEventName(const char* kind, int index)
{
    return std::string("chain_bench_") + kind + "_" + std::to_string(index);
}

int RunPartner(int index)
{
    Rux::Win32::NamedEvent ping(PartnerEventName("ping", index), true, false);
    Rux::Win32::NamedEvent pong(PartnerEventName("pong", index), true, false);
    Rux::Win32::NamedEvent stop(PartnerEventName("stop", index), true, false);
    pong.Set(); // started
    for (;;)
    {
        HANDLE waits[2] = {&ping, &stop};
        if (Rux::Win32::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
            return 0;
        ping.Reset();
        pong.Set();
    }
}

// Bare partners: processes that answer an event with an event.
struct Partners
{
    explicit Partners(int n)
    {
        char self[4096];
        const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
        self[len > 0 ? len : 0] = '\0';
        for (int i = 0; i < n; ++i)
        {
            pings.push_back(std::make_unique<Rux::Win32::NamedEvent>(PartnerEventName("ping", i), true, false));
            pongs.push_back(std::make_unique<Rux::Win32::NamedEvent>(PartnerEventName("pong", i), true, false));
            stops.push_back(std::make_unique<Rux::Win32::NamedEvent>(PartnerEventName("stop", i), true, false));
            pongs.back()->Reset();
            stops.back()->Reset();
            std::string flag = "--chain-bench-partner", index = std::to_string(i);
            char* argv[] = {self, flag.data(), index.data(), nullptr};
            pid_t pid = -1;
            posix_spawn(&pid, self, nullptr, nullptr, argv, environ);
            pids.push_back(pid);
        }
        for (auto& p : pongs)
        {
            Rux::Win32::WaitForSingleObject(p.get(), INFINITE);
            p->Reset();
        }
    }
    ~Partners()
    {
        for (auto& s : stops)
            s->Set();
        for (pid_t p : pids)
            waitpid(p, nullptr, 0);
    }
    void Cycle()
    {
        for (size_t i = 0; i < pings.size(); ++i)
        {
            pings[i]->Set();
            Rux::Win32::WaitForSingleObject(pongs[i].get(), INFINITE);
            pongs[i]->Reset();
        }
    }
    std::vector<std::unique_ptr<Rux::Win32::NamedEvent>> pings, pongs, stops;
    std::vector<pid_t> pids;
};

void Percentiles(benchmark::State& state, std::vector<double>& us)
{
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

std::unique_ptr<chain_fixture::Chain> MakeChain()
{
    auto chain = std::make_unique<chain_fixture::Chain>(Rux::App::RunModeOnline, std::string(), false);
    chain->worker->Timings().timeSyncSettleMs = 0;
    chain->worker->Timings().replaySettleMs = 0;
    return chain;
}

constexpr int kChainModules = 14; // modules of the online test chain

void BM_ChainStartup(benchmark::State& state)
{
    std::vector<double> us;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto chain = MakeChain();
        state.ResumeTiming();
        const auto start = Clock::now();
        chain->worker->StartModules();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        state.PauseTiming();
        if (chain->worker->Chain().AllModules().size() != size_t(kChainModules))
            state.SkipWithError("not every module started");
        chain->worker->Shutdown(2000);
        chain.reset();
        state.ResumeTiming();
    }
    Percentiles(state, us);
}
BENCHMARK(BM_ChainStartup)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// Baseline: as many bare processes started, each answering one event.
void BM_BareStartup(benchmark::State& state)
{
    std::vector<double> us;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        Partners partners(kChainModules);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    Percentiles(state, us);
}
BENCHMARK(BM_BareStartup)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// One cycle: a processing command to every module, each waited for.
void BM_ChainCommandCycle(benchmark::State& state)
{
    auto chain = MakeChain();
    chain->worker->StartModules();
    const std::vector<CChildProcess*> modules = chain->worker->Chain().AllModules();
    std::vector<double> us;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (CChildProcess* m : modules)
            chain->worker->Chain().ControlProcess(m, CMD_HEARTBEAT, 10000);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    chain->worker->Shutdown(2000);
    Percentiles(state, us);
}
BENCHMARK(BM_ChainCommandCycle)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Baseline: the same number of bare event round trips per cycle.
void BM_BareEventCycle(benchmark::State& state)
{
    Partners partners(kChainModules);
    std::vector<double> us;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        partners.Cycle();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    Percentiles(state, us);
}
BENCHMARK(BM_BareEventCycle)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--chain-bench-partner") == 0)
        return RunPartner(std::atoi(argv[2]));
    // First, so that --help (which ends the program there) makes no folder.
    benchmark::Initialize(&argc, argv);
    std::string own;
    if (!std::getenv("RUX_IPC_DIR"))
    {
        char tmpl[] = "/tmp/rux-chain-bench-XXXXXX";
        if (mkdtemp(tmpl))
        {
            own = tmpl;
            setenv("RUX_IPC_DIR", (own + "/objects").c_str(), 1);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!own.empty())
    {
        std::error_code ec;
        std::filesystem::remove_all(own, ec);
    }
    return 0;
}
