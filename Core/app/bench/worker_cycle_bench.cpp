// The worker's processing cycle over stand-ins that answer at once: how many
// cycles a second the loop runs in a replay played as fast as possible, and
// how long one cycle takes from the trigger to the last module's answer
// (p50, p99), beside the same number of bare event round trips to a partner
// process; and the processor time of the online loop when no data comes,
// beside a bare loop of the same waits.
#include "Core/app/tests/worker_run_fixture.h"
#include "Core/app/tests/doc_access.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

namespace
{
using worker_run_fixture::WorkerRun;
using CycleClock = std::chrono::steady_clock;
using Rux::Worker::CWorker;

constexpr auto kCycleRunTime = std::chrono::seconds(5);
// The online idle state's wait when nothing comes.
constexpr DWORD kIdleWaitMs = 10;
// Handshakes of a heartbeat cycle: pre-processor, height aiding, position
// filter, post-processor and result output, each a command and its answer
// and then the update-ready wait.
constexpr int kCycleRoundTrips = 10;

double ThreadCpuSeconds(pthread_t thread)
{
    clockid_t id;
    if (pthread_getcpuclockid(thread, &id) != 0)
        return 0.0;
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void CyclePercentiles(benchmark::State& state, std::vector<double>& us)
{
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_WorkerReplayCycles(benchmark::State& state)
{
    // One epoch a recorded second per trigger: every epoch is a heartbeat
    // or a trigger cycle.
    WorkerRun run(
        Rux::App::RunModeReplay,
        [](Rux::Worker::sModuleConfig& c) {
            c.programs[Rux::Worker::eModuleRole::DbInDriver] += " --replay-epochs 1000000 --replay-step-ms 1000";
        },
        false);
    run.start.timings.replaySettleMs = 0;
    std::mutex m;
    std::vector<double> us;
    CycleClock::time_point cycleStart{};
    std::atomic<uint64_t> cycles{0};
    run.start.onState = [&](const CWorker&, int s) {
        if (s == CWorker::STATE_PREPROCESSOR_TRIGGER || s == CWorker::STATE_PREPROCESSOR_HEARTBEAT)
            cycleStart = CycleClock::now();
        else if (s == CWorker::STATE_LOOP_IDLE && cycleStart != CycleClock::time_point{})
        {
            const double d = std::chrono::duration<double, std::micro>(CycleClock::now() - cycleStart).count();
            std::lock_guard<std::mutex> g(m);
            us.push_back(d);
            cycleStart = {};
            ++cycles;
        }
    };
    run.onStarted = [&run](CWorker& w) {
        {
            // The worker runs on the benchmark's controller document.
            Rux::App::CControllerDoc& doc = run.doc;
            Rux::App::CDocumentLock lock(doc.Mutex(), false);
            doc.Exchange().Requests().replayCycle = 1; // as fast as possible
        }
        w.Recording().StartPlaying();
    };
    run.Start();
    if (!run.WaitStarted())
    {
        state.SkipWithError("the chain did not start");
        return;
    }
    for (auto _ : state)
    {
        const uint64_t before = cycles;
        const auto start = CycleClock::now();
        std::this_thread::sleep_for(kCycleRunTime);
        const double seconds = std::chrono::duration<double>(CycleClock::now() - start).count();
        state.counters["cycles_per_s"] = double(cycles - before) / seconds;
    }
    run.RequestExit();
    run.WaitEnded(std::chrono::seconds(60));
    std::lock_guard<std::mutex> g(m);
    CyclePercentiles(state, us);
}
BENCHMARK(BM_WorkerReplayCycles)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Baseline: bare event round trips with a partner process, as many as one
// cycle's handshakes.
std::string CycleBenchEventName(const char* kind)
{
    // The partner mode of this program ("--chain-bench-partner <index>")
    // answers these events.
    return std::string("chain_bench_") + kind + "_97";
}

void BM_BareCycleRoundTrips(benchmark::State& state)
{
    Rux::Win32::NamedEvent ping(CycleBenchEventName("ping"), true, false);
    Rux::Win32::NamedEvent pong(CycleBenchEventName("pong"), true, false);
    Rux::Win32::NamedEvent stop(CycleBenchEventName("stop"), true, false);
    pong.Reset();
    stop.Reset();
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    self[len > 0 ? len : 0] = '\0';
    std::string flag = "--chain-bench-partner", index = "97";
    char* argv[] = {self, flag.data(), index.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0)
    {
        state.SkipWithError("no partner");
        return;
    }
    Rux::Win32::WaitForSingleObject(&pong, INFINITE);
    pong.Reset();
    std::vector<double> us;
    for (auto _ : state)
    {
        const auto start = CycleClock::now();
        for (int i = 0; i < kCycleRoundTrips; ++i)
        {
            ping.Set();
            Rux::Win32::WaitForSingleObject(&pong, INFINITE);
            pong.Reset();
        }
        us.push_back(std::chrono::duration<double, std::micro>(CycleClock::now() - start).count());
    }
    stop.Set();
    waitpid(pid, nullptr, 0);
    CyclePercentiles(state, us);
    state.counters["cycles_per_s"] = us.empty() ? 0.0 : 1e6 / us[us.size() / 2];
}
BENCHMARK(BM_BareCycleRoundTrips)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_OnlineLoopIdleCpu(benchmark::State& state)
{
    // No fix generator, no heartbeat and no driver: nothing starts a cycle.
    WorkerRun run(
        Rux::App::RunModeOnline,
        [](Rux::Worker::sModuleConfig& c) {
            c.programs.erase(Rux::Worker::eModuleRole::FixGenerator);
            c.programs.erase(Rux::Worker::eModuleRole::Heartbeat);
        },
        false);
    DocAccess::systems(run.doc).RemoveAll();
    run.start.timings.timeSyncSettleMs = 0;
    run.recordStates = false;
    run.Start();
    if (!run.WaitStarted())
    {
        state.SkipWithError("the chain did not start");
        return;
    }
    for (auto _ : state)
    {
        const double cpu0 = ThreadCpuSeconds(run.NativeHandle());
        const auto start = CycleClock::now();
        std::this_thread::sleep_for(kCycleRunTime);
        const double wall = std::chrono::duration<double>(CycleClock::now() - start).count();
        state.counters["cpu_percent"] = 100.0 * (ThreadCpuSeconds(run.NativeHandle()) - cpu0) / wall;
    }
    run.RequestExit();
    run.WaitEnded(std::chrono::seconds(60));
}
BENCHMARK(BM_OnlineLoopIdleCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Baseline: a thread doing nothing but the idle state's wait on an
// event that is never set.
void BM_BareIdleWaitCpu(benchmark::State& state)
{
    Rux::Win32::NamedEvent never("worker_cycle_bench_never", true, false);
    std::atomic<bool> stop{false};
    std::thread t([&] {
        while (!stop)
            Rux::Win32::WaitForSingleObject(&never, kIdleWaitMs);
    });
    for (auto _ : state)
    {
        const double cpu0 = ThreadCpuSeconds(t.native_handle());
        const auto start = CycleClock::now();
        std::this_thread::sleep_for(kCycleRunTime);
        const double wall = std::chrono::duration<double>(CycleClock::now() - start).count();
        state.counters["cpu_percent"] = 100.0 * (ThreadCpuSeconds(t.native_handle()) - cpu0) / wall;
    }
    stop = true;
    t.join();
}
BENCHMARK(BM_BareIdleWaitCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
} // namespace
