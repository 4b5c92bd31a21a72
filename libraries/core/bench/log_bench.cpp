// What a log entry costs: below the level gate it is one comparison and no
// formatting; compare with a bare comparison and with an entry that is written.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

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
} // namespace

BENCHMARK_MAIN();
