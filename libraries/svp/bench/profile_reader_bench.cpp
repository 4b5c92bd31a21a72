// Reading long casts (10^5 and 10^6 lines) of three text formats (1: depth and
// speed, 10: seven comma-separated columns, 15: the tab-separated instrument
// file with a header), beside the least a reader must do over the same file:
// read each line and convert its numbers with from_chars. Ten times the lines
// should take about ten times as long.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "libraries/svp/ProfileReaders.h"

namespace
{
std::string SvpBenchFile(int format, int lines)
{
    static std::map<std::pair<int, int>, std::string> made;
    std::string& path = made[{format, lines}];
    if (!path.empty())
        return path;
    path = (std::filesystem::temp_directory_path() / ("rux_svp_bench_" + std::to_string(::getpid()) + "_" +
                                                      std::to_string(format) + "_" + std::to_string(lines)))
               .string();
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (format == 15)
        std::fprintf(out, "Model Name:\tMIDAS SVX2\r\nLatitude=54.5\r\nLONGITUDE=-3.25\r\n\r\nDate / "
                          "Time\tPressure\tTemperature\tSound Velocity\tCalc. SOS\tDensity\tSalinity\r\n");
    for (int i = 0; i < lines; ++i)
    {
        const double depth = i * 0.01, velocity = 1480 + (i % 997) * 0.013, t = 4 + (i % 31) * 0.1,
                     s = 35 + (i % 13) * 0.01;
        if (format == 1)
            std::fprintf(out, "%.2f %.3f\n", depth, velocity);
        else if (format == 10)
            std::fprintf(out, "%.2f,%.3f,%.2f,%.3f,0,1027.1,%.3f\n", depth, velocity, t, s, depth * 0.1);
        else
            std::fprintf(out, "04/05/2023 12:30:%02d\t%.3f\t%.2f\t%.3f\t%.3f\t27.1\t%.3f\r\n", i % 60, depth, t,
                         velocity, velocity + 0.5, s);
    }
    std::fclose(out);
    return path;
}

void BM_SvpReadProfileFile(benchmark::State& state)
{
    const std::string path = SvpBenchFile(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
    {
        Rux::Svp::CVelocityProfile profile;
        benchmark::DoNotOptimize(Rux::Svp::ReadProfileFile(profile, path, int(state.range(0))));
        benchmark::DoNotOptimize(profile.samples.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

// The baseline: every line read, every number on it converted.
void BM_SvpGetlineFromChars(benchmark::State& state)
{
    const std::string path = SvpBenchFile(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
    {
        std::ifstream in(path);
        std::string line;
        double sum = 0;
        while (std::getline(in, line))
        {
            const char* p = line.data();
            const char* end = p + line.size();
            while (p < end)
            {
                double v = 0;
                const auto r = std::from_chars(p, end, v);
                if (r.ec == std::errc())
                {
                    sum += v;
                    p = r.ptr;
                }
                else
                    ++p;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void SvpBenchArgs(benchmark::internal::Benchmark* b)
{
    for (int format : {1, 10, 15})
        for (int lines : {100000, 1000000})
            b->Args({format, lines});
}
} // namespace

BENCHMARK(BM_SvpReadProfileFile)->Apply(SvpBenchArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvpGetlineFromChars)->Apply(SvpBenchArgs)->Unit(benchmark::kMillisecond);
