// CString's concatenation chains and long Format, each beside the same work
// done with std::string and snprintf in the same run (the aim: within 1.3x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/mfc/CString.h"

namespace
{
const char* const kFolder = "/data/projects/harbour-survey-2026";
const char* const kName = "line-0042-starboard";

void BM_CStringChain(benchmark::State& state)
{
    const CString folder(kFolder), name(kName), ext(".raw");
    for (auto _ : state)
    {
        CString path = folder + "/" + "Lines" + "/" + name + "_" + 'A' + ext + " (" + name + ")";
        benchmark::DoNotOptimize(path.GetString());
    }
}
BENCHMARK(BM_CStringChain);

void BM_StdStringChain(benchmark::State& state)
{
    const std::string folder(kFolder), name(kName), ext(".raw");
    for (auto _ : state)
    {
        std::string path = folder + "/" + "Lines" + "/" + name + "_" + 'A' + ext + " (" + name + ")";
        benchmark::DoNotOptimize(path.data());
    }
}
BENCHMARK(BM_StdStringChain);

// About a kilobyte of text: a report line with many fields.
#define LONG_FORMAT                                                                                                    \
    "%s;%s;%d;%.3f;%.3f;%.2f;%s;%08X;%s;%s;%d;%.6f;%.6f;%.3f;%s;%s;%s;%d;%.9f;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s"
#define LONG_ARGS                                                                                                      \
    kFolder, kName, 42, 512345.125, 6123456.875, 12.5, kName, 0xBEEFu, kFolder, kName, 7, 4.123456, 52.987654, -3.25,  \
        kFolder, kName, kFolder, 99, 0.000000123, kFolder, kName, kFolder, kName, kFolder, kName, kFolder, kName,      \
        kFolder, kName, kFolder, kName, kFolder

void BM_CStringLongFormat(benchmark::State& state)
{
    CString s;
    for (auto _ : state)
    {
        s.Format(LONG_FORMAT, LONG_ARGS);
        benchmark::DoNotOptimize(s.GetString());
    }
    state.counters["chars"] = double(s.GetLength());
}
BENCHMARK(BM_CStringLongFormat);

// snprintf into a stack buffer and the text kept in a std::string: the
// least any formatting call that returns a string can do.
void BM_SnprintfLongFormat(benchmark::State& state)
{
    std::string s;
    for (auto _ : state)
    {
        char buffer[4096];
        const int n = std::snprintf(buffer, sizeof buffer, LONG_FORMAT, LONG_ARGS);
        s.assign(buffer, size_t(n));
        benchmark::DoNotOptimize(s.data());
    }
    state.counters["chars"] = double(s.size());
}
BENCHMARK(BM_SnprintfLongFormat);
} // namespace

BENCHMARK_MAIN();
