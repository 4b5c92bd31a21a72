// Reading long casts (10^5 and 10^6 lines) of three text formats (1: depth and
// speed, 10: seven comma-separated columns, 15: the tab-separated instrument
// file with a header), beside the least a reader must do over the same file:
// read each line and convert its numbers with from_chars. Ten times the lines
// should take about ten times as long. BM_SvpReaderBesideBaseline times both
// in one loop and reports their ratio, also against a baseline that keeps
// each line's numbers as a sample the way a profile does; BM_SvpImportTenTimes runs the whole
// import (read, analysis, every import option) over a cast and over one ten
// times as long and reports the ratio of their times; BM_SvpLineScanBesideBaseline
// times the line formats' per-line work without keeping the samples.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "libraries/svp/ProfileImport.h"
#include "libraries/svp/ProfileReaders.h"

namespace
{
// The casts written for this run, removed when it ends: each is tens of MB.
struct SvpBenchFiles
{
    ~SvpBenchFiles()
    {
        for (const std::string& path : paths)
            std::remove(path.c_str());
    }
    std::vector<std::string> paths;
};
SvpBenchFiles svpBenchFiles;

std::string SvpBenchFile(int format, int lines)
{
    static std::map<std::pair<int, int>, std::string> made;
    std::string& path = made[{format, lines}];
    if (!path.empty())
        return path;
    path = (std::filesystem::temp_directory_path() / ("rux_svp_bench_" + std::to_string(::getpid()) + "_" +
                                                      std::to_string(format) + "_" + std::to_string(lines)))
               .string();
    svpBenchFiles.paths.push_back(path);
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
double SvpBaselineRead(const std::string& path)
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
    return sum;
}

void BM_SvpGetlineFromChars(benchmark::State& state)
{
    const std::string path = SvpBenchFile(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SvpBaselineRead(path));
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

// The baseline that also keeps what it read: the numbers of each line stored
// as one sample in a vector reserved for every line, as the profile keeps them.
size_t SvpBaselineReadAndStore(const std::string& path, size_t lines)
{
    std::vector<Rux::Svp::CVelocityProfileItem> samples;
    samples.reserve(lines);
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        const char* p = line.data();
        const char* end = p + line.size();
        double values[7] = {};
        int column = 0;
        while (p < end)
        {
            double v = 0;
            const auto r = std::from_chars(p, end, v);
            if (r.ec == std::errc())
            {
                values[column % 7] = v;
                ++column;
                p = r.ptr;
            }
            else
                ++p;
        }
        Rux::Svp::CVelocityProfileItem sample(values[0], values[1]);
        sample.temperature = values[2];
        sample.salinity = values[3];
        sample.pressure = values[6];
        samples.push_back(sample);
    }
    return samples.size();
}

template <class Work> double SvpSecondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reader and baseline over the same file in turn, so that both meet the same load.
void BM_SvpReaderBesideBaseline(benchmark::State& state)
{
    const int format = int(state.range(0));
    const std::string path = SvpBenchFile(format, int(state.range(1)));
    double reader = 0, baseline = 0, storing = 0;
    for (auto _ : state)
    {
        reader += SvpSecondsOf([&] {
            Rux::Svp::CVelocityProfile profile;
            benchmark::DoNotOptimize(Rux::Svp::ReadProfileFile(profile, path, format));
            benchmark::DoNotOptimize(profile.samples.size());
        });
        baseline += SvpSecondsOf([&] { benchmark::DoNotOptimize(SvpBaselineRead(path)); });
        storing +=
            SvpSecondsOf([&] { benchmark::DoNotOptimize(SvpBaselineReadAndStore(path, size_t(state.range(1)))); });
    }
    const double n = double(state.iterations());
    state.counters["reader_ms"] = 1000 * reader / n;
    state.counters["baseline_ms"] = 1000 * baseline / n;
    state.counters["storing_baseline_ms"] = 1000 * storing / n;
    state.counters["reader_per_baseline"] = reader / baseline;
    state.counters["reader_per_storing_baseline"] = reader / storing;
}

// The per-line work alone, without keeping samples: getline and the quick
// scan, getline and the formats' scanf patterns (the way lines were read
// before the quick scan), beside the baseline.
double SvpParseLines(const std::string& path, int format, bool quick)
{
    std::ifstream in(path);
    std::string line;
    double sum = 0;
    Rux::Svp::CVelocityProfileItem sample;
    int unit = 0;
    while (std::getline(in, line))
        if (quick ? Rux::Svp::ParseProfileLine(format, line, sample, unit)
                  : Rux::Svp::ParseProfileLineByPattern(format, line, sample, unit))
            sum += sample.velocity;
    return sum;
}

void BM_SvpLineScanBesideBaseline(benchmark::State& state)
{
    const int format = int(state.range(0));
    const std::string path = SvpBenchFile(format, int(state.range(1)));
    double quick = 0, pattern = 0, baseline = 0;
    for (auto _ : state)
    {
        quick += SvpSecondsOf([&] { benchmark::DoNotOptimize(SvpParseLines(path, format, true)); });
        pattern += SvpSecondsOf([&] { benchmark::DoNotOptimize(SvpParseLines(path, format, false)); });
        baseline += SvpSecondsOf([&] { benchmark::DoNotOptimize(SvpBaselineRead(path)); });
    }
    const double n = double(state.iterations());
    state.counters["quick_ms"] = 1000 * quick / n;
    state.counters["pattern_ms"] = 1000 * pattern / n;
    state.counters["baseline_ms"] = 1000 * baseline / n;
    state.counters["quick_per_baseline"] = quick / baseline;
    state.counters["pattern_per_baseline"] = pattern / baseline;
}

// A cast down and up again in format 10 with pressure, temperature and
// salinity, every tenth depth repeated.
std::string SvpImportBenchFile(int lines)
{
    static std::map<int, std::string> made;
    std::string& path = made[lines];
    if (!path.empty())
        return path;
    path = (std::filesystem::temp_directory_path() /
            ("rux_svp_import_bench_" + std::to_string(::getpid()) + "_" + std::to_string(lines)))
               .string();
    svpBenchFiles.paths.push_back(path);
    std::FILE* out = std::fopen(path.c_str(), "w");
    for (int i = 0; i < lines; ++i)
    {
        const int step = i < lines / 2 ? i : lines - 1 - i;
        const int level = step % 10 == 1 ? step - 1 : step;
        const double pressure = level * 0.002; // bar
        const double t = 20 - pressure * 0.5, s = 35 + (i % 13) * 0.01;
        std::fprintf(out, "%.4f,%.3f,%.3f,%.3f,0,0,%.4f\n", pressure * 10, 1480 + (i % 997) * 0.013, t, s, pressure);
    }
    std::fclose(out);
    return path;
}

double SvpImportOnce(const std::string& path)
{
    Rux::Svp::sSvpImportSettings settings;
    settings.format = 10;
    settings.convertPressureToDepth = true;
    settings.rejectDuplicateDepths = true;
    settings.filterCast = true;
    settings.cast = 1; // the up-cast: the duplicate search meets falling depths
    settings.recalculateDensity = true;
    settings.useDepthInterval = true;
    settings.depthInterval = 0.5;
    Rux::Svp::CVelocityProfile profile;
    Rux::Svp::ProfileAnalysis analysis;
    return SvpSecondsOf([&] {
        benchmark::DoNotOptimize(Rux::Svp::ImportProfileFile(path, profile, analysis, settings,
                                                             Rux::Format::ASCII::CLayout(), 52.0, 1.0, 1.0));
        benchmark::DoNotOptimize(profile.samples.size());
    });
}

void BM_SvpImportTenTimes(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const std::string small = SvpImportBenchFile(lines), large = SvpImportBenchFile(lines * 10);
    double smallSeconds = 0, largeSeconds = 0;
    for (auto _ : state)
    {
        smallSeconds += SvpImportOnce(small);
        largeSeconds += SvpImportOnce(large);
    }
    state.counters["lines_ms"] = 1000 * smallSeconds / double(state.iterations());
    state.counters["ten_times_lines_ms"] = 1000 * largeSeconds / double(state.iterations());
    state.counters["ratio"] = largeSeconds / smallSeconds;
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
BENCHMARK(BM_SvpReaderBesideBaseline)
    ->Args({1, 1000000})
    ->Args({10, 1000000})
    ->Args({15, 1000000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvpLineScanBesideBaseline)->Args({1, 1000000})->Args({10, 1000000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvpImportTenTimes)->Arg(100000)->Unit(benchmark::kMillisecond);
