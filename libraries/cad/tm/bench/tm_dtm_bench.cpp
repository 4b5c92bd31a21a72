// DTMs of 10^6 points: linking a layer beside the bare Delaunay triangulation
// of the same points, and elevation queries through the DTM's cell grid
// beside a brute-force search of every triangle, in the same run. Linking
// should stay within twice the triangulation; a query should be at least 100
// times faster than the brute-force one (compare items per second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "libraries/cad/tm/TMEngine.h"
#include "libraries/geometry/delaunay_triangulation.h"

namespace
{
using namespace Rux::tm;

constexpr int kPoints = 1000000;

// Holds the same points twice: as flat x, y pairs with separate heights for the baselines, and as
// point records in the engine.
struct Terrain
{
    std::vector<double> xy, z;
    CTMEngine engine;
    int handle = -1;
    Terrain()
    {
        // The fixed seed gives the same points on each run of one build, so timings can be
        // compared.
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> u(0.0, 10000.0);
        engine.TM_NewMemoryProject();
        for (int i = 0; i < kPoints; ++i)
        {
            // A smooth surface with heights between -35 and 35.
            const double x = u(random), y = u(random), h = std::sin(x / 700) * 20 + std::cos(y / 900) * 15;
            xy.push_back(x);
            xy.push_back(y);
            z.push_back(h);
            int point = 0, record = 0;
            engine.TM_NewPtRec(x, y, h, 0, 0, 0, &point, &record);
        }
        engine.TM_DtmLink(0, &handle);
    }
};

Terrain& Shared()
{
    // Built on the first call, before that benchmark's timed loop, so creating the points and the
    // first link are not measured.
    static Terrain terrain;
    return terrain;
}

void BM_DtmLink(benchmark::State& state)
{
    Terrain& t = Shared();
    for (auto _ : state)
    {
        // The local handle leaves t.handle as the set-up wrote it.
        int handle = -1;
        benchmark::DoNotOptimize(t.engine.TM_DtmLink(0, &handle));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DtmLink)->Unit(benchmark::kMillisecond);

void BM_DelaunayBaseline(benchmark::State& state)
{
    Terrain& t = Shared();
    for (auto _ : state)
    {
        // Construction and destruction both fall inside the timed loop.
        Rux::cg::delaunay_triangulation tri(t.xy);
        benchmark::DoNotOptimize(tri.triangle_corners.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DelaunayBaseline)->Unit(benchmark::kMillisecond);

void BM_DtmElevation(benchmark::State& state)
{
    Terrain& t = Shared();
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> u(0.0, 10000.0);
    for (auto _ : state)
    {
        // One iteration is a million queries, and drawing the random positions is timed along with
        // them.
        for (int i = 0; i < kPoints; ++i)
        {
            int a, b, c, other, found;
            double z;
            t.engine.TM_GetDtmElevation(t.handle, u(random), u(random), &a, &b, &c, &other, &found, &z);
            benchmark::DoNotOptimize(z);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DtmElevation)->Unit(benchmark::kMillisecond);

// Every triangle of the same triangulation tested in turn, for 100 queries.
void BM_BruteForceElevationBaseline(benchmark::State& state)
{
    Terrain& t = Shared();
    // Triangulated before the loop, so that only the search is timed.
    Rux::cg::delaunay_triangulation tri(t.xy);
    const auto& v = tri.triangle_corners;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> u(0.0, 10000.0);
    // A million points make nearly two million triangles, each of which a query may have to test,
    // so far fewer queries are run; items per second evens this out.
    constexpr int kQueries = 100;
    for (auto _ : state)
    {
        for (int q = 0; q < kQueries; ++q)
        {
            const double e = u(random), n = u(random);
            // Stays so for a position outside all the triangles.
            double z = TM_NO_ELEVATION;
            for (size_t k = 0; k + 2 < v.size(); k += 3)
            {
                const double x0 = t.xy[2 * v[k]], y0 = t.xy[2 * v[k] + 1], x1 = t.xy[2 * v[k + 1]],
                             y1 = t.xy[2 * v[k + 1] + 1], x2 = t.xy[2 * v[k + 2]], y2 = t.xy[2 * v[k + 2] + 1];
                // d is twice the signed area, and dividing by it makes the weights independent of
                // the corners' turning direction. For corners (0,0), (10,0), (0,10) and position
                // (2,3), d is 100, w1 is 0.2 and w2 is 0.3, leaving 0.5 for the first corner:
                // inside.
                const double d = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
                const double w1 = ((e - x0) * (y2 - y0) - (x2 - x0) * (n - y0)) / d;
                const double w2 = ((x1 - x0) * (n - y0) - (e - x0) * (y1 - y0)) / d;
                if (w1 >= 0 && w2 >= 0 && w1 + w2 <= 1)
                {
                    z = (1 - w1 - w2) * t.z[v[k]] + w1 * t.z[v[k + 1]] + w2 * t.z[v[k + 2]];
                    // The first hit will do: on a shared edge both triangles interpolate the same
                    // height.
                    break;
                }
            }
            benchmark::DoNotOptimize(z);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_BruteForceElevationBaseline)->Unit(benchmark::kMillisecond);
} // namespace
