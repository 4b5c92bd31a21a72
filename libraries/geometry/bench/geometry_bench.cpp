/*
 * Times three workloads: repeated position queries on a zigzag survey line, triangulation of
 * random points, and the union of two overlapping polygons. Each benchmark builds its input before
 * the timed loop and takes its size from the registered argument. Results go through DoNotOptimize
 * so that the compiler cannot discard the work.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "libraries/geometry/SurveyLine.h"
#include "libraries/geometry/area.h"
#include "libraries/geometry/delaunay_triangulation.h"

namespace
{
CSurveyLine LongRoute(int sections)
{
    CSurveyLine line;
    // Adds sections + 1 vertices, 100 apart in the first coordinate and alternating between 0 and
    // 30 in the second.
    for (int i = 0; i <= sections; ++i)
        line.AppendVertex(100.0 * i, (i % 2) * 30.0, 0, 0, 0);
    line.SetFlag(CSurveyLine::FlagSearchAll, false);
    return line;
}

// The real-time worker asks several values of one position per cycle while the vessel moves on.
void BM_SurveyLineCycle(benchmark::State& state)
{
    CSurveyLine line = LongRoute(static_cast<int>(state.range(0)));
    double e = 0.0;
    for (auto _ : state)
    {
        e += 0.5;
        // Returns to the start once past the last vertex; with 10 sections that is beyond 1000.
        if (e > 100.0 * static_cast<double>(state.range(0)))
            e = 0.0;
        benchmark::DoNotOptimize(line.GetOffset(e, 12.0));
        benchmark::DoNotOptimize(line.GetKP(e, 12.0));
        benchmark::DoNotOptimize(line.GetAlongFromStart(e, 12.0));
        benchmark::DoNotOptimize(line.GetAlongToEnd(e, 12.0));
    }
}
BENCHMARK(BM_SurveyLineCycle)->Arg(10)->Arg(1000);

void BM_Delaunay(benchmark::State& state)
{
    // The fixed seed gives every run the same points, so timings stay comparable.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    std::vector<double> coords(2 * static_cast<size_t>(state.range(0)));
    for (double& c : coords)
        c = u(rng);
    for (auto _ : state)
    {
        Rux::cg::delaunay_triangulation d(coords);
        benchmark::DoNotOptimize(d.triangle_corners.data());
    }
}
BENCHMARK(BM_Delaunay)->Arg(1000)->Arg(100000);

void BM_AreaUnion(benchmark::State& state)
{
    Rux::cg::area a, b;
    const int n = static_cast<int>(state.range(0));
    Rux::cg::area::edge ra, rb;
    for (int i = 0; i < n; ++i)
    {
        double t = 6.283185307179586 * i / n;
        ra.points.push_back({std::cos(t) * 10.0, std::sin(t) * 10.0});
        // Both rings have radius 10 with centres 5 apart, so their boundaries cross and the union
        // has to resolve intersections.
        rb.points.push_back({5.0 + std::cos(t) * 10.0, std::sin(t) * 10.0});
    }
    a.edges.push_back(ra);
    b.edges.push_back(rb);
    for (auto _ : state)
        benchmark::DoNotOptimize(Rux::cg::area_union(a, b).edges.size());
}
BENCHMARK(BM_AreaUnion)->Arg(64)->Arg(4096);
} // namespace
BENCHMARK_MAIN();
