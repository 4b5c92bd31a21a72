// Points per second of the classic UTM projection (forward then inverse) and of the classic
// geodesic inverse, each beside a reference library doing the same work on the same points in the
// same run: PROJ's tmerc for UTM zone 31 and GeographicLib's Geodesic::Inverse on WGS 84. The
// "Classic/..." and "Proj/..." or "GeographicLib/..." lines of one task are the pair to compare.
#include <benchmark/benchmark.h>

#include <GeographicLib/Geodesic.hpp>
#include <proj.h>
#include <random>
#include <vector>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geodesy/classic/ProjTM.h"

namespace
{

constexpr double kBenchDeg = 0.017453292519943295;

struct BenchPoint
{
    double lat, lon; // radians
};

// Positions within UTM zone 31 and a little beyond it.
const std::vector<BenchPoint>& ZonePoints()
{
    static const std::vector<BenchPoint> points = [] {
        std::mt19937 rng(31);
        std::uniform_real_distribution<double> lat(-80.0, 84.0), lon(-1.0, 7.0);
        std::vector<BenchPoint> v;
        for (int i = 0; i < 1024; ++i)
            v.push_back({lat(rng) * kBenchDeg, lon(rng) * kBenchDeg});
        return v;
    }();
    return points;
}

struct BenchPair
{
    double lat1, lon1, lat2, lon2; // degrees
};

// Survey-scale and ocean-scale lines, away from the antipodal zone.
const std::vector<BenchPair>& LinePairs()
{
    static const std::vector<BenchPair> pairs = [] {
        std::mt19937 rng(17);
        std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0), near(-0.5, 0.5);
        std::vector<BenchPair> v;
        for (int i = 0; i < 512; ++i)
        {
            const double la = lat(rng), lo = lon(rng);
            if (i % 2 == 0)
                v.push_back({la, lo, la + near(rng), lo + near(rng)});
            else
                v.push_back({la, lo, lat(rng) * 0.5, lo + lon(rng) * 0.25});
        }
        return v;
    }();
    return pairs;
}

void BM_ClassicUtmForwardInverse(benchmark::State& state)
{
    CEllipsoid wgs84("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    ProjTM utm(&wgs84, 1);
    utm.m_lon0 = 3.0 * kBenchDeg;
    utm.m_scale = 0.9996;
    utm.m_falseEasting = 500000.0;
    utm.Init();
    const auto& points = ZonePoints();
    std::size_t i = 0;
    CGridPoint grid(&utm);
    CGeographicPoint back(&wgs84);
    for (auto _ : state)
    {
        const BenchPoint& p = points[i++ % points.size()];
        CGeographicPoint g(&wgs84);
        g.Latitude = p.lat;
        g.Longitude = p.lon;
        utm.Forward(g, grid);
        utm.Inverse(grid, back);
        benchmark::DoNotOptimize(back.Latitude);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassicUtmForwardInverse)->Name("Classic/UtmForwardInverse");

void BM_ProjTmercForwardInverse(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* tmerc = proj_create(context, "+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 +ellps=WGS84");
    if (!tmerc)
    {
        state.SkipWithError("PROJ could not make tmerc");
        proj_context_destroy(context);
        return;
    }
    const auto& points = ZonePoints();
    std::size_t i = 0;
    for (auto _ : state)
    {
        const BenchPoint& p = points[i++ % points.size()];
        PJ_COORD c = proj_coord(p.lon, p.lat, 0.0, 0.0);
        c = proj_trans(tmerc, PJ_FWD, c);
        c = proj_trans(tmerc, PJ_INV, c);
        benchmark::DoNotOptimize(c.lp.phi);
    }
    state.SetItemsProcessed(state.iterations());
    proj_destroy(tmerc);
    proj_context_destroy(context);
}
BENCHMARK(BM_ProjTmercForwardInverse)->Name("Proj/TmercForwardInverse");

void BM_ClassicGeodesicInverse(benchmark::State& state)
{
    CEllipsoid wgs84("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    const auto& pairs = LinePairs();
    std::size_t i = 0;
    for (auto _ : state)
    {
        const BenchPair& q = pairs[i++ % pairs.size()];
        double s = 0.0, a12 = 0.0, a21 = 0.0;
        GeodesicInverse(wgs84, q.lat1 * kBenchDeg, q.lon1 * kBenchDeg, q.lat2 * kBenchDeg, q.lon2 * kBenchDeg,
                        kGeodesyGeodesicTolerance, &s, &a12, &a21);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(a12);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassicGeodesicInverse)->Name("Classic/GeodesicInverse");

void BM_GeographicLibInverse(benchmark::State& state)
{
    const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
    const auto& pairs = LinePairs();
    std::size_t i = 0;
    for (auto _ : state)
    {
        const BenchPair& q = pairs[i++ % pairs.size()];
        double s12 = 0.0, azi1 = 0.0, azi2 = 0.0;
        g.Inverse(q.lat1, q.lon1, q.lat2, q.lon2, s12, azi1, azi2);
        benchmark::DoNotOptimize(s12);
        benchmark::DoNotOptimize(azi1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibInverse)->Name("GeographicLib/GeodesicInverse");

} // namespace
