// Soundings of a survey (RUX_GRIDS_INSERT_COUNT of them, 10^7 by default:
// pings of 256 beams over a 100 m swath, every 0.5 m along ten parallel
// lines) inserted into all six levels of a grid file of 1 m cells, beside
// plain accumulations of count, sum, sum of squares and extremes per cell of
// the same points in dense arrays in memory, in the same run: one into the
// six levels' cells (1, 2, 4, 8, 16 and 64 m), the same work as the
// inserter's, and one into the 1 m cells alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "libraries/grids/GridInserter.h"

namespace inserter_bench
{
constexpr int kBeams = 256;
constexpr double kSwath = 100.0;
constexpr double kPingStep = 0.5;
constexpr int kLines = 10;

int64_t Count()
{
    const char* text = std::getenv("RUX_GRIDS_INSERT_COUNT");
    return text ? std::atoll(text) : 10000000;
}

double LineLength()
{
    return double(Count()) / kBeams / kLines * kPingStep;
}

// Calls f(x, y, z) for every sounding, line by line, ping by ping.
template <typename F> void Survey(F&& f)
{
    const int64_t pingsPerLine = Count() / kBeams / kLines;
    for (int line = 0; line < kLines; ++line)
        for (int64_t p = 0; p < pingsPerLine; ++p)
        {
            const double y = p * kPingStep;
            const double x0 = line * kSwath;
            for (int b = 0; b < kBeams; ++b)
            {
                const double x = x0 + kSwath * (b + 0.5) / kBeams;
                f(x, y, 20.0 + 0.01 * x + 0.5 * std::sin(y / 7.0));
            }
        }
}

void InsertSurvey(CRUXGrid& grid, const std::string& path)
{
    const int fields[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    grid.Create(path, 1.0, 0);
    grid.AddLayer("Depth", fields);
    grid.SetOrigin(0.0, 0.0);
    CRUXGridInserter inserter(&grid, 0, false);
    Survey([&](double x, double y, double z) { inserter.AddSounding(x, y, {z, 0, 0.0}); });
}

void BM_InsertAllLevels(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "grids-bench-insert").string();
    for (auto _ : state)
    {
        CRUXGrid grid;
        InsertSurvey(grid, path);
        grid.Close();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * Count());
}

struct sCell
{
    int32_t n = 0;
    double sum = 0, sumsq = 0, lo = 0, hi = 0;
    void Add(double z)
    {
        if (n == 0)
            lo = hi = z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
        ++n;
        sum += z;
        sumsq += z * z;
    }
};

void BM_PlainAccumulation(benchmark::State& state)
{
    const int64_t width = int64_t(kLines * kSwath) + 1;
    const int64_t height = int64_t(LineLength()) + 2;
    for (auto _ : state)
    {
        std::vector<sCell> cells(size_t(width * height));
        Survey([&](double x, double y, double z) {
            cells[size_t(int64_t(std::floor(y)) * width + int64_t(std::floor(x)))].Add(z);
        });
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations() * Count());
}

constexpr int kFactors[] = {1, 2, 4, 8, 16, 64};

// The six levels' cells in dense arrays, cell (x, y) of level l at
// floor(y / f) * width + floor(x / f), f its factor.
struct sSixLevels
{
    std::vector<sCell> levels[6];
    int64_t widths[6];
    sSixLevels()
    {
        for (int l = 0; l < 6; ++l)
        {
            widths[l] = int64_t(kLines * kSwath) / kFactors[l] + 1;
            levels[l].resize(size_t(widths[l] * (int64_t(LineLength()) / kFactors[l] + 2)));
        }
    }
    void Accumulate()
    {
        Survey([&](double x, double y, double z) {
            for (int l = 0; l < 6; ++l)
            {
                // The factors are powers of two: their inverses are exact.
                const double inverse = 1.0 / kFactors[l];
                levels[l][size_t(int64_t(std::floor(y * inverse)) * widths[l] + int64_t(std::floor(x * inverse)))].Add(
                    z);
            }
        });
        for (const auto& cells : levels)
            benchmark::DoNotOptimize(cells.data());
    }
};

void BM_PlainAccumulationSixLevels(benchmark::State& state)
{
    for (auto _ : state)
    {
        sSixLevels six;
        six.Accumulate();
    }
    state.SetItemsProcessed(state.iterations() * Count());
}

// Every cell of every level against the grid's bin at its centre: the same
// count, sums and extremes, and no data where nothing fell.
bool SameAsGrid(CRUXGrid& grid, const sSixLevels& six)
{
    const CRUXGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<uint8_t> r(size_t(codec.GetRecordLength()));
    for (int l = 0; l < 6; ++l)
    {
        const double f = kFactors[l];
        const std::vector<sCell>& cells = six.levels[l];
        for (size_t k = 0; k < cells.size(); ++k)
        {
            const double x = (double(int64_t(k) % six.widths[l]) + 0.5) * f;
            const double y = (double(int64_t(k) / six.widths[l]) + 0.5) * f;
            const bool has = grid.GetBinRecordAt(0, l, x, y, r.data()) && codec.HasData(r.data());
            const sCell& c = cells[k];
            if (has != (c.n > 0))
                return false;
            int32_t n = 0;
            double sum = 0, sumsq = 0, lo = 0, hi = 0;
            if (has && !(codec.GetInt(r.data(), 1, n) && codec.GetDouble(r.data(), 2, sum) &&
                         codec.GetDouble(r.data(), 3, sumsq) && codec.GetDouble(r.data(), 4, lo) &&
                         codec.GetDouble(r.data(), 5, hi) && n == c.n && sum == c.sum && sumsq == c.sumsq &&
                         lo == c.lo && hi == c.hi))
                return false;
        }
    }
    return true;
}

void BM_InsertBesideSixLevels(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "grids-bench-insert-beside").string();
    using Clock = std::chrono::steady_clock;
    double insertSeconds = 0, plainSeconds = 0;
    CRUXGrid grid;
    std::unique_ptr<sSixLevels> six;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        grid.Close();
        InsertSurvey(grid, path);
        grid.Flush();
        const auto t1 = Clock::now();
        six = std::make_unique<sSixLevels>();
        six->Accumulate();
        const auto t2 = Clock::now();
        insertSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const bool same = SameAsGrid(grid, *six);
    grid.Close();
    std::filesystem::remove(path);
    if (!same)
    {
        state.SkipWithError("the grid's levels differ from the plain accumulation");
        return;
    }
    state.counters["insert_ms"] = insertSeconds / double(state.iterations()) * 1e3;
    state.counters["plain_ms"] = plainSeconds / double(state.iterations()) * 1e3;
    state.counters["ratio"] = insertSeconds / plainSeconds;
    state.SetItemsProcessed(state.iterations() * Count());
}

BENCHMARK(BM_InsertAllLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainAccumulationSixLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainAccumulation)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InsertBesideSixLevels)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace inserter_bench
