// CString's concatenation chains and long Format, each beside the same work
// done with std::string and snprintf in the same run (the aim: within 1.3x),
// and the short integer Format beside std::to_string (the aim: within 2x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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
// Format("%d") and std::to_string over the same integers, in alternating
// rounds within each iteration so that both meet the same machine; the texts
// are compared before any figure is reported.
void BM_FormatIntBesideToString(benchmark::State& state)
{
    std::vector<int> values(4096);
    unsigned seed = 12345;
    for (int& v : values)
    {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<int>(seed >> 1) % 2000000 - 1000000;
    }
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, theirsSeconds = 0;
    size_t oursLength = 0, theirsLength = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (int v : values)
        {
            CString s;
            s.Format("%d", v);
            oursLength += size_t(s.GetLength());
            benchmark::DoNotOptimize(s.GetString());
        }
        const auto t1 = Clock::now();
        for (int v : values)
        {
            std::string s = std::to_string(v);
            theirsLength += s.size();
            benchmark::DoNotOptimize(s.data());
        }
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    for (int v : values)
    {
        CString s;
        s.Format("%d", v);
        if (std::string(s) != std::to_string(v))
        {
            state.SkipWithError("Format and to_string disagree");
            return;
        }
    }
    if (oursLength != theirsLength)
        state.SkipWithError("Format and to_string wrote different lengths");
    const double calls = double(state.iterations()) * double(values.size());
    state.counters["format_ns"] = oursSeconds / calls * 1e9;
    state.counters["to_string_ns"] = theirsSeconds / calls * 1e9;
    state.counters["ratio"] = oursSeconds / theirsSeconds;
}
BENCHMARK(BM_FormatIntBesideToString);
} // namespace

BENCHMARK_MAIN();
