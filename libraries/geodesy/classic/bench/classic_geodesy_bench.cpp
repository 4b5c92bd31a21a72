// Points per second of the classic UTM projection (forward then inverse) and of the classic
// geodesic inverse, each beside a reference library doing the same work on the same points in the
// same run: PROJ's tmerc for UTM zone 31 and GeographicLib's Geodesic::Inverse on WGS 84. The
// "Classic/..." and "Proj/..." or "GeographicLib/..." lines of one task are the pair to compare;
// the "...Beside..." ones time both sides alternately within each iteration, check that they
// computed the same values and report both times and their ratio. The classic geodesic direct is
// timed the same way beside GeographicLib's Geodesic::Direct.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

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

// 512 lines from random starts within 80 degrees of the equator: each to a point within
// `spread` degrees in latitude and longitude, or when mixed every second one to a far point.
std::vector<BenchPair> BenchLines(unsigned seed, double spread, bool mixed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0), near(-spread, spread);
    std::vector<BenchPair> v;
    for (int i = 0; i < 512; ++i)
    {
        const double la = lat(rng), lo = lon(rng);
        if (!mixed || i % 2 == 0)
            v.push_back({la, lo, la + near(rng), lo + near(rng)});
        else
            v.push_back({la, lo, lat(rng) * 0.5, lo + lon(rng) * 0.25});
    }
    return v;
}

// Survey-scale and ocean-scale lines, away from the antipodal zone.
const std::vector<BenchPair>& LinePairs()
{
    static const std::vector<BenchPair> pairs = BenchLines(17, 0.5, true);
    return pairs;
}

// Lines of survey scale only: up to about 5 km.
const std::vector<BenchPair>& ShortPairs()
{
    static const std::vector<BenchPair> pairs = BenchLines(23, 0.03, false);
    return pairs;
}

// UTM zone 31 on WGS 84.
struct BenchUtm
{
    CEllipsoid wgs84{"WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0};
    ProjTM utm{&wgs84, 1};
    BenchUtm()
    {
        utm.m_lon0 = 3.0 * kBenchDeg;
        utm.m_scale = 0.9996;
        utm.m_falseEasting = 500000.0;
        utm.Init();
    }
};

// PROJ's tmerc for the same zone, freed with its context.
struct BenchTmerc
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = proj_create(context, "+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 +ellps=WGS84");
    BenchTmerc() = default;
    BenchTmerc(const BenchTmerc&) = delete;
    BenchTmerc& operator=(const BenchTmerc&) = delete;
    bool Made(benchmark::State& state) const
    {
        if (!pj)
            state.SkipWithError("PROJ could not make tmerc");
        return pj != nullptr;
    }
    ~BenchTmerc()
    {
        if (pj)
            proj_destroy(pj);
        proj_context_destroy(context);
    }
};

void BM_ClassicUtmForwardInverse(benchmark::State& state)
{
    BenchUtm zone;
    CEllipsoid& wgs84 = zone.wgs84;
    ProjTM& utm = zone.utm;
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
    const BenchTmerc proj;
    if (!proj.Made(state))
        return;
    PJ* tmerc = proj.pj;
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

// The direct problem on the same lines' starts, 1000 km and more along an azimuth from the pair.
void BM_ClassicGeodesicDirect(benchmark::State& state)
{
    CEllipsoid wgs84("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    const auto& pairs = LinePairs();
    std::size_t i = 0;
    for (auto _ : state)
    {
        const BenchPair& q = pairs[i++ % pairs.size()];
        double lat = 0.0, lon = 0.0, back = 0.0;
        GeodesicDirect(wgs84, q.lat1 * kBenchDeg, q.lon1 * kBenchDeg, q.lon2 * kBenchDeg, 1e6 + q.lat2 * 1e4,
                       kGeodesyGeodesicTolerance, &lat, &lon, &back);
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassicGeodesicDirect)->Name("Classic/GeodesicDirect");

void BM_GeographicLibDirect(benchmark::State& state)
{
    const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
    const auto& pairs = LinePairs();
    std::size_t i = 0;
    for (auto _ : state)
    {
        const BenchPair& q = pairs[i++ % pairs.size()];
        double lat = 0.0, lon = 0.0, azi2 = 0.0;
        g.Direct(q.lat1, q.lon1, q.lon2, 1e6 + q.lat2 * 1e4, lat, lon, azi2);
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(azi2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibDirect)->Name("GeographicLib/GeodesicDirect");

using BenchClock = std::chrono::steady_clock;

double BenchSeconds(BenchClock::time_point from, BenchClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Both sides' times per item and their ratio.
void ReportBeside(benchmark::State& state, double ours, double theirs, std::size_t items, const char* oursName,
                  const char* theirsName)
{
    const double perItem = 1e9 / (double(state.iterations()) * double(items));
    state.counters[std::string(oursName) + "_ns"] = ours * perItem;
    state.counters[std::string(theirsName) + "_ns"] = theirs * perItem;
    state.counters["ratio"] = ours / theirs;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(items));
}

// The geodesic rows' report: the worst length apart (metres, shown in nanometres) within its limit
// and the worst angle within 1e-9 radians, else the run is marked failed; then both times.
void ReportGeodesicsBeside(benchmark::State& state, double worstLength, double lengthLimit, double worstAngle,
                           const char* failure, double ours, double theirs, std::size_t items)
{
    state.counters["worst_nm"] = worstLength * 1e9;
    if (!(worstLength < lengthLimit) || !(worstAngle < 1e-9))
        state.SkipWithError(failure);
    ReportBeside(state, ours, theirs, items, "classic", "geographiclib");
}

// The UTM inverse of the zone's points, ours beside PROJ's tmerc; the two must give the same
// positions to 1e-10 radians (0.6 mm).
void BM_ClassicUtmInverseBesideProj(benchmark::State& state)
{
    BenchUtm zone;
    CEllipsoid& wgs84 = zone.wgs84;
    ProjTM& utm = zone.utm;
    const BenchTmerc proj;
    if (!proj.Made(state))
        return;
    PJ* tmerc = proj.pj;
    const auto& points = ZonePoints();
    std::vector<CGridPoint> grid;
    for (const BenchPoint& p : points)
    {
        CGeographicPoint g(&wgs84);
        g.Latitude = p.lat;
        g.Longitude = p.lon;
        CGridPoint xy(&utm);
        utm.Forward(g, xy);
        grid.push_back(xy);
    }
    std::vector<CGeographicPoint> ours(points.size(), CGeographicPoint(&wgs84));
    std::vector<PJ_COORD> theirs(points.size());
    double oursSeconds = 0.0, theirsSeconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = BenchClock::now();
        for (std::size_t i = 0; i < grid.size(); ++i)
            utm.Inverse(grid[i], ours[i]);
        benchmark::DoNotOptimize(ours.data());
        const auto t1 = BenchClock::now();
        for (std::size_t i = 0; i < grid.size(); ++i)
            theirs[i] = proj_trans(tmerc, PJ_INV, proj_coord(grid[i].Easting, grid[i].Northing, 0.0, 0.0));
        benchmark::DoNotOptimize(theirs.data());
        const auto t2 = BenchClock::now();
        oursSeconds += BenchSeconds(t0, t1);
        theirsSeconds += BenchSeconds(t1, t2);
    }
    double worst = 0.0;
    for (std::size_t i = 0; i < grid.size(); ++i)
        worst = std::max(
            {worst, std::fabs(ours[i].Latitude - theirs[i].lp.phi), std::fabs(ours[i].Longitude - theirs[i].lp.lam)});
    if (!(worst < 1e-10))
        state.SkipWithError("the two inverses differ");
    ReportBeside(state, oursSeconds, theirsSeconds, grid.size(), "classic", "proj");
}
BENCHMARK(BM_ClassicUtmInverseBesideProj)->Name("Classic/UtmInverseBesideProj");

// The geodesic inverse of the mixed lines (0) or the short ones (1), ours beside GeographicLib's;
// the two must give the same distances to 0.2 micrometres (the tolerance of the iteration on a
// line's ends, 1.6e-14 rad, on the ellipsoid) and azimuths to 1e-9 radians.
void BM_ClassicGeodesicInverseBesideGeographicLib(benchmark::State& state)
{
    CEllipsoid wgs84("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    const GeographicLib::Geodesic& geodesic = GeographicLib::Geodesic::WGS84();
    const auto& pairs = state.range(0) == 0 ? LinePairs() : ShortPairs();
    std::vector<double> ours(2 * pairs.size()), theirs(2 * pairs.size());
    double oursSeconds = 0.0, theirsSeconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = BenchClock::now();
        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            const BenchPair& q = pairs[i];
            double back = 0.0;
            GeodesicInverse(wgs84, q.lat1 * kBenchDeg, q.lon1 * kBenchDeg, q.lat2 * kBenchDeg, q.lon2 * kBenchDeg,
                            kGeodesyGeodesicTolerance, &ours[2 * i], &ours[2 * i + 1], &back);
        }
        benchmark::DoNotOptimize(ours.data());
        const auto t1 = BenchClock::now();
        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            const BenchPair& q = pairs[i];
            double azi2 = 0.0;
            geodesic.Inverse(q.lat1, q.lon1, q.lat2, q.lon2, theirs[2 * i], theirs[2 * i + 1], azi2);
        }
        benchmark::DoNotOptimize(theirs.data());
        const auto t2 = BenchClock::now();
        oursSeconds += BenchSeconds(t0, t1);
        theirsSeconds += BenchSeconds(t1, t2);
    }
    double worstDistance = 0.0, worstAzimuth = 0.0;
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        worstDistance = std::max(worstDistance, std::fabs(ours[2 * i] - theirs[2 * i]));
        const double turn = std::remainder(ours[2 * i + 1] - theirs[2 * i + 1] * kBenchDeg, 360.0 * kBenchDeg);
        worstAzimuth = std::max(worstAzimuth, std::fabs(turn));
    }
    ReportGeodesicsBeside(state, worstDistance, 2e-7, worstAzimuth, "the two inverses differ", oursSeconds,
                          theirsSeconds, pairs.size());
}
BENCHMARK(BM_ClassicGeodesicInverseBesideGeographicLib)
    ->Name("Classic/GeodesicInverseBesideGeographicLib")
    ->ArgName("short")
    ->Arg(0)
    ->Arg(1);

// A start, azimuth and signed distance, degrees and metres.
struct BenchDirectLine
{
    double lat1, lon1, azi1, s12;
};

// The lines of Classic/GeodesicDirect (0), or 512 random lines of any length up to 20,000 km
// either way from anywhere (1).
std::vector<BenchDirectLine> BenchDirectLines(bool any)
{
    std::vector<BenchDirectLine> v;
    if (!any)
    {
        for (const BenchPair& q : LinePairs())
            v.push_back({q.lat1, q.lon1, q.lon2, 1e6 + q.lat2 * 1e4});
        return v;
    }
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> lat(-90.0, 90.0), lon(-180.0, 180.0), azi(0.0, 360.0), s12(-2e7, 2e7);
    for (int i = 0; i < 512; ++i)
        v.push_back({lat(rng), lon(rng), azi(rng), s12(rng)});
    return v;
}

// The geodesic direct with its back azimuth, ours beside GeographicLib's Direct with the end
// azimuth; the end points must agree to 25 nm and the azimuths to 1e-9 radians.
void BM_ClassicGeodesicDirectBesideGeographicLib(benchmark::State& state)
{
    CEllipsoid wgs84("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    const GeographicLib::Geodesic& geodesic = GeographicLib::Geodesic::WGS84();
    const std::vector<BenchDirectLine> lines = BenchDirectLines(state.range(0) == 1);
    std::vector<double> ours(3 * lines.size()), theirs(3 * lines.size());
    double oursSeconds = 0.0, theirsSeconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = BenchClock::now();
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            const BenchDirectLine& q = lines[i];
            GeodesicDirect(wgs84, q.lat1 * kBenchDeg, q.lon1 * kBenchDeg, q.azi1 * kBenchDeg, q.s12,
                           kGeodesyGeodesicTolerance, &ours[3 * i], &ours[3 * i + 1], &ours[3 * i + 2]);
        }
        benchmark::DoNotOptimize(ours.data());
        const auto t1 = BenchClock::now();
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            const BenchDirectLine& q = lines[i];
            geodesic.Direct(q.lat1, q.lon1, q.azi1, q.s12, theirs[3 * i], theirs[3 * i + 1], theirs[3 * i + 2]);
        }
        benchmark::DoNotOptimize(theirs.data());
        const auto t2 = BenchClock::now();
        oursSeconds += BenchSeconds(t0, t1);
        theirsSeconds += BenchSeconds(t1, t2);
    }
    double worstPosition = 0.0, worstAzimuth = 0.0;
    const double a = wgs84.SemiMajorAxis();
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const double lat = theirs[3 * i] * kBenchDeg;
        const double north = (ours[3 * i] - lat) * a;
        const double east =
            std::remainder(ours[3 * i + 1] - theirs[3 * i + 1] * kBenchDeg, 360.0 * kBenchDeg) * std::cos(lat) * a;
        worstPosition = std::max(worstPosition, std::hypot(north, east));
        // Ours is the back azimuth, towards the start.
        const double turn =
            std::remainder(ours[3 * i + 2] - (theirs[3 * i + 2] + 180.0) * kBenchDeg, 360.0 * kBenchDeg);
        worstAzimuth = std::max(worstAzimuth, std::fabs(turn));
    }
    ReportGeodesicsBeside(state, worstPosition, 25e-9, worstAzimuth, "the two directs differ", oursSeconds,
                          theirsSeconds, lines.size());
}
BENCHMARK(BM_ClassicGeodesicDirectBesideGeographicLib)
    ->Name("Classic/GeodesicDirectBesideGeographicLib")
    ->ArgName("any")
    ->Arg(0)
    ->Arg(1);

} // namespace
