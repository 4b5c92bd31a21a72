// Points per second of each classic grid's forward then inverse, beside PROJ doing the same method on the
// same points with the same parameters in the same run. "Classic/Grid/<name>" and "Proj/Grid/<name>" are
// the pair to compare.
#include <benchmark/benchmark.h>

#include <memory>
#include <proj.h>
#include <random>
#include <string>
#include <vector>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/classic/ProjectionFactory.h"

namespace
{

// Times a round trip, latitude and longitude to grid and back, for a table of map projections,
// once through the classic classes and once through PROJ. Each table row carries its parameters
// twice, as numbers for the classic factory and as a PROJ definition string. A static initializer
// registers two benchmarks per row before main runs. Both generate their points from the same row
// and seed, so they walk identical positions, and all setup stays outside the timed loops.
constexpr double kGridBenchDeg = 0.017453292519943295;

struct GridBenchCase
{
    const char* name;
    // Selects the projection in the factory and also seeds the point generator.
    int type;
    double a, rf;
    double lat0, lon0, fe, fn, k0, extra1, extra2; // degrees for the angles, extras as the factory takes them
    double latSpan;                                // points lie within latSpan of lat0 and 5 degrees of lon0
    // Only ProjGrid reads this string, while ClassicGrid reads the numbers, so a parameter changed
    // in a row has to be changed in both forms. No results are compared here.
    const char* proj;
};

// Marks the extras that are angles: ClassicGrid converts lat0 and lon0 itself but passes extras
// through untouched, so the table must hold them in radians, for example 29.5 degrees as about
// 0.5149.
constexpr double kExtraDeg = kGridBenchDeg;

const GridBenchCase kGridBenchCases[] = {
    {"Mercator", 7, 6378137.0, 298.257223563, 0, 10, 500000, 100000, 0.997, 0, 0, 5,
     "+proj=merc +lon_0=10 +k_0=0.997 +x_0=500000 +y_0=100000 +ellps=WGS84"},
    {"ObliqueMercatorB", 9, 6377298.556, 300.8017, 4, 115, 590476.87, 442857.65, 0.99984, 53.3158204722 * kExtraDeg,
     53.1301023611 * kExtraDeg, 5,
     "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.3158204722 +gamma=53.1301023611 +k=0.99984 +x_0=590476.87 "
     "+y_0=442857.65 +a=6377298.556 +rf=300.8017"},
    {"Cassini", 8, 6378206.4, 294.9786982139, 10.5, -61.25, 430000, 325000, 1, 0, 0, 5,
     "+proj=cass +lat_0=10.5 +lon_0=-61.25 +x_0=430000 +y_0=325000 +ellps=clrk66"},
    {"Polyconic", 17, 6378206.4, 294.9786982139, 30, -96, 0, 0, 1, 0, 0, 5,
     "+proj=poly +lat_0=30 +lon_0=-96 +ellps=clrk66"},
    {"PlateCarree", 15, 6378137.0, 298.257223563, 0, 0, 0, 0, 1, 0, 0, 5, "+proj=eqc +R=6371000"},
    {"Lambert2SP", 6, 6378206.4, 294.9786982139, 27.8333333333, -99, 609601.2192, 0, 1, 28.3833333333 * kExtraDeg,
     30.2833333333 * kExtraDeg, 5,
     "+proj=lcc +lat_0=27.8333333333 +lon_0=-99 +lat_1=28.3833333333 +lat_2=30.2833333333 +x_0=609601.2192 "
     "+ellps=clrk66"},
    {"Albers", 19, 6378206.4, 294.9786982139, 23, -96, 0, 0, 1, 29.5 * kExtraDeg, 45.5 * kExtraDeg, 5,
     "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +ellps=clrk66"},
    {"LambertAzimuthal", 18, 6378137.0, 298.257222101, 52, 10, 4321000, 3210000, 1, 0, 0, 5,
     "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80"},
    {"ObliqueStereographic", 10, 6377397.155, 299.1528128, 52.1561605556, 5.3876388889, 155000, 463000, 0.9999079, 0, 0,
     5, "+proj=sterea +lat_0=52.1561605556 +lon_0=5.3876388889 +k=0.9999079 +x_0=155000 +y_0=463000 +ellps=bessel"},
    {"PolarStereographic", 10, 6378137.0, 298.257223563, 70, -45, 0, 0, 1, 1, 0, -30,
     "+proj=stere +lat_0=90 +lat_ts=70 +lon_0=-45 +ellps=WGS84"},
    {"NewZealandMapGrid", 11, 6378388.0, 297.0, -41, 173, 2510000, 6023150, 1, 0, 0, 5,
     "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl"},
};

struct GridBenchPoint
{
    double lat, lon; // radians
};

std::vector<GridBenchPoint> GridBenchPoints(const GridBenchCase& c)
{
    // A fixed seed per type makes every call for a row return the same sequence, which keeps the
    // two sides comparable.
    std::mt19937 rng(c.type);
    // Polar cases (a negative span) cover 60 degrees to the pole.
    const double lo = c.latSpan < 0 ? 60.0 : c.lat0 - c.latSpan, hi = c.latSpan < 0 ? 89.0 : c.lat0 + c.latSpan;
    // The Lambert2SP row gives latitudes 22.83 to 32.83 and longitudes -104 to -94. For a negative
    // span only the sign counts: latitudes run from 60 to 89 over all longitudes.
    std::uniform_real_distribution<double> lat(lo, hi),
        lon(c.latSpan < 0 ? -180.0 : c.lon0 - 5.0, c.latSpan < 0 ? 180.0 : c.lon0 + 5.0);
    std::vector<GridBenchPoint> v;
    // Braced initialization evaluates left to right, so latitude is always drawn before longitude
    // and the sequence stays reproducible.
    for (int i = 0; i < 1024; ++i)
        v.push_back({lat(rng) * kGridBenchDeg, lon(rng) * kGridBenchDeg});
    return v;
}

void ClassicGrid(benchmark::State& state, const GridBenchCase& c)
{
    // Declared before the projection and points that take its address, so it is destroyed after
    // them.
    CEllipsoid ellipsoid("bench", c.a, 0.0, c.rf, 1.0, 1.0);
    const ProjectionParameters p{c.lat0 * kGridBenchDeg, c.lon0 * kGridBenchDeg, c.fe, c.fn, c.k0, c.extra1, c.extra2};
    std::unique_ptr<CProjection> projection(CreateProjection(c.type, 0, 0, 0, p, LocalGridPoints{}, &ellipsoid));
    if (!projection)
    {
        state.SkipWithError("no projection");
        return;
    }
    const auto points = GridBenchPoints(c);
    std::size_t i = 0;
    CGridPoint grid(projection.get());
    CGeographicPoint back(&ellipsoid);
    for (auto _ : state)
    {
        // Wraps round after 1024 points, however many iterations the library chooses.
        const GridBenchPoint& q = points[i++ % points.size()];
        CGeographicPoint g(&ellipsoid);
        g.Latitude = q.lat;
        g.Longitude = q.lon;
        projection->Forward(g, grid);
        projection->Inverse(grid, back);
        benchmark::DoNotOptimize(back.Latitude);
    }
    // One item is a full round trip, not a single conversion.
    state.SetItemsProcessed(state.iterations());
}

void ProjGrid(benchmark::State& state, const GridBenchCase& c)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = proj_create(context, c.proj);
    if (!pj)
    {
        state.SkipWithError("PROJ could not make the projection");
        // The early return has to free the context itself, as nothing here does so automatically.
        proj_context_destroy(context);
        return;
    }
    const auto points = GridBenchPoints(c);
    std::size_t i = 0;
    for (auto _ : state)
    {
        const GridBenchPoint& q = points[i++ % points.size()];
        // PROJ takes longitude first, in radians for these definitions.
        PJ_COORD x = proj_coord(q.lon, q.lat, 0.0, 0.0);
        x = proj_trans(pj, PJ_FWD, x);
        // Feeds the forward result straight back, so x holds longitude and latitude again when phi
        // is read.
        x = proj_trans(pj, PJ_INV, x);
        benchmark::DoNotOptimize(x.lp.phi);
    }
    state.SetItemsProcessed(state.iterations());
    // The projection goes before the context it was created in.
    proj_destroy(pj);
    proj_context_destroy(context);
}

const bool kGridBenchRegistered = [] {
    for (const GridBenchCase& c : kGridBenchCases)
    {
        benchmark::RegisterBenchmark((std::string("Classic/Grid/") + c.name).c_str(), ClassicGrid, c);
        benchmark::RegisterBenchmark((std::string("Proj/Grid/") + c.name).c_str(), ProjGrid, c);
    }
    // The value only gives the constant something to be initialized from; the registration is the
    // side effect that matters.
    return true;
}();

} // namespace
