// What a log entry costs: below the level gate it is one comparison and no
// formatting; compare with a bare comparison and with an entry that is written.
// And what a thread waits when it logs while another thread logs without a
// pause: its p50/p99/max call times beside a raw write() of the same line
// under a bare futex lock that the other thread takes for its writes too (the
// least a shared log file can cost). The aim is a p99 under 20 us.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "libraries/core/QLog.h"

namespace
{
void BM_BareComparison(benchmark::State& state)
{
    volatile int level = 1;
    int severity = 4;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(severity);
        bool passes = level >= 3;
        benchmark::DoNotOptimize(passes);
    }
}
BENCHMARK(BM_BareComparison);

void BM_SuppressedEntry(benchmark::State& state)
{
    QLog::SetLevel(1);
    for (auto _ : state)
        QLog::Log(QLog::Debug, "suppressed %d %s %f", 42, "text", 3.25);
    QLog::SetLevel(0);
}
BENCHMARK(BM_SuppressedEntry);

void BM_SuppressedIsLogged(benchmark::State& state)
{
    QLog::SetLevel(1);
    for (auto _ : state)
    {
        bool logged = QLog::IsLogged(QLog::Debug);
        benchmark::DoNotOptimize(logged);
    }
    QLog::SetLevel(0);
}
BENCHMARK(BM_SuppressedIsLogged);

void BM_WrittenEntry(benchmark::State& state)
{
    char name[] = "/tmp/rux-log-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    QLog::Configure(3, QLog::FlagFile, 0, name, false, 3, false, true);
    for (auto _ : state)
        QLog::Log(QLog::Debug, "written %d %s %f", 42, "text", 3.25);
    QLog::Shutdown();
    std::remove(name);
}
BENCHMARK(BM_WrittenEntry);

constexpr int kSamples = 20000;

void ReportPercentiles(benchmark::State& state, std::vector<double>& us)
{
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
}

// Runs `busy` on a second thread without a pause while this thread times
// kSamples calls of `timed`, spaced by a few microseconds.
template <typename Busy, typename Timed> std::vector<double> TimeBesideABusyThread(Busy busy, Timed timed)
{
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop.load(std::memory_order_relaxed))
            busy();
    });
    std::vector<double> us;
    us.reserve(kSamples);
    for (int i = 0; i < kSamples; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        timed(i);
        const auto end = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        while (std::chrono::steady_clock::now() - end < std::chrono::microseconds(5))
        {}
    }
    stop = true;
    other.join();
    return us;
}

void BM_LogWaitBesideABusyLogger(benchmark::State& state)
{
    char name[] = "/tmp/rux-log-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    QLog::Configure(3, QLog::FlagFile, 0, name, false, 3, false, true);
    std::vector<double> us;
    for (auto _ : state)
        us = TimeBesideABusyThread([] { QLog::Log(QLog::Info, "busy %d %s %f", 42, "text", 3.25); },
                                   [](int i) { QLog::Log(QLog::Info, "timed %d %s %f", i, "text", 3.25); });
    QLog::Shutdown();
    std::remove(name);
    ReportPercentiles(state, us);
}
BENCHMARK(BM_LogWaitBesideABusyLogger)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BaselineFutexWriteBesideABusyWriter(benchmark::State& state)
{
    char name[] = "/tmp/rux-log-bench-XXXXXX";
    const int fd = mkstemp(name);
    std::mutex lock; // a bare futex word when uncontended
    const std::string busyLine = "17/12/2026 04:00:00.000 ->  INFO   : busy 42 text 3.250000\n";
    std::vector<double> us;
    for (auto _ : state)
        us = TimeBesideABusyThread(
            [&] {
                std::lock_guard held(lock);
                benchmark::DoNotOptimize(::write(fd, busyLine.data(), busyLine.size()));
            },
            [&](int i) {
                char line[128];
                const int n = std::snprintf(line, sizeof line, "17/12/2026 04:00:00.000 ->  INFO   : timed %d %s %f\n",
                                            i, "text", 3.25);
                std::lock_guard held(lock);
                benchmark::DoNotOptimize(::write(fd, line, size_t(n)));
            });
    close(fd);
    std::remove(name);
    ReportPercentiles(state, us);
}
BENCHMARK(BM_BaselineFutexWriteBesideABusyWriter)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
