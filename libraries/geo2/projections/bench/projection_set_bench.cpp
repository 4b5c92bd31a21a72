// Points per second of the south-orientated transverse Mercator, Hotine (A, B and Swiss),
// equidistant cylindrical (ellipsoidal and spherical), plate carrée, stereographic (oblique and
// polar A, B and C), the two-parallel Lambert cone, Albers, Lambert azimuthal equal-area and New
// Zealand grid, forward and inverse, each beside PROJ doing the same work on the same points in the
// same run. The "Rux/..." and "Proj/..." lines of one method are the pair to compare. PROJ has no
// ellipsoidal equidistant cylindrical (its eqc is the spherical form on the semi-major axis), no
// plate carrée and no polar stereographic variant C: those print ours alone, labelled so.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <proj.h>
#include <random>
#include <string>
#include <vector>

#include "libraries/geo2/projections/equidistant_cylindrical.h"
#include "libraries/geo2/projections/hotine_oblique_mercator.h"
#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"
#include "libraries/geo2/projections/lambert_conic_conformal.h"
#include "libraries/geo2/projections/new_zealand_map_grid.h"
#include "libraries/geo2/projections/oblique_stereographic.h"
#include "libraries/geo2/projections/polar_stereographic.h"
#include "libraries/geo2/projections/transverse_mercator_south.h"

namespace
{

namespace g = Rux::geo2;

constexpr double set_bench_deg = 0.017453292519943295;
// Points in one batch. One benchmark iteration transforms a whole batch, so the iteration count
// times this number is the number of points done.
constexpr size_t set_bench_batch = 4096;

// One method set up twice with the same parameters: make builds our projection and proj is the
// PROJ definition of the same grid. A parameter changed on one side only shows up as metres in the
// label of the Proj line.
struct set_bench_method
{
  const char* name;
  // Returns a new object that the caller owns; each run wraps it in a unique_ptr.
  std::function<g::map_projection*()> make;
  const char* proj;                          // null: PROJ has no such method
  // The box the random points are drawn from. It has to stay where the method is usable on both
  // sides, as the inverse runs start from the forward results of these points.
  double lon_min, lon_max, lat_min, lat_max; // degrees
};

// Takes degrees, longitude first, and gives radians with x as longitude and y as latitude, the
// order the projections and PROJ both read here.
g::vertex3d set_bench_origin(double lon, double lat)
{
  return {lon * set_bench_deg, lat * set_bench_deg, 0.0};
}

// The table is a function-local static, so it is built on first use and its elements keep their
// addresses to the end of the program. The registered benchmarks hold references into it.
const std::vector<set_bench_method>& set_bench_methods()
{
  static const std::vector<set_bench_method> methods = {
      {"TransverseMercatorSouth",
       [] { return new g::transverse_mercator_south(g::datum_ellipsoid::wgs84(), set_bench_origin(29, 0), {}, 1.0); },
       "+proj=tmerc +axis=wsu +lon_0=29 +ellps=WGS84", 26, 32, -35, -22},
      {"HotineB",
       [] {
         // Variant B passes its false coordinates as two separate numbers, where variant A below
         // passes a vertex. The ellipsoid goes to PROJ as plain a and rf values instead of a name.
         return new g::hotine_oblique_mercator(g::datum_ellipsoid::from_code(7016), set_bench_origin(115, 4), 590476.87,
                                               442857.65, 0.99984, 53.3158204722222 * set_bench_deg,
                                               53.1301023611111 * set_bench_deg);
       },
       "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.3158204722222 +gamma=53.1301023611111 +k=0.99984 "
       "+x_0=590476.87 +y_0=442857.65 +a=6377298.556 +rf=300.8017",
       109, 119, 0, 8},
      {"HotineA",
       [] {
         // The vertex form of the false origin is matched by +no_uoff on the PROJ side; without
         // that flag PROJ would count from the projection centre, as in variant B.
         return new g::hotine_oblique_mercator(g::datum_ellipsoid::from_code(7019), set_bench_origin(102.25, 4),
                                               {804671.0, 0.0, 0}, 0.99984, 323.025796466667 * set_bench_deg,
                                               323.130102361111 * set_bench_deg);
       },
       "+proj=omerc +no_uoff +lat_0=4 +lonc=102.25 +alpha=323.025796466667 +gamma=323.130102361111 +k=0.99984 "
       "+x_0=804671 +y_0=0 +ellps=GRS80",
       99.5, 104.5, 1, 7},
      {"HotineSwiss",
       [] {
         // Azimuth and rectified grid angle are both 90 degrees here, the case PROJ serves through
         // its separate somerc projection.
         return new g::hotine_oblique_mercator(g::datum_ellipsoid::from_code(7004),
                                               set_bench_origin(7.43958333333333, 46.9524055555556), 2600000.0,
                                               1200000.0, 1.0, 90.0 * set_bench_deg, 90.0 * set_bench_deg);
       },
       "+proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=2600000 +y_0=1200000 "
       "+ellps=bessel",
       5.9, 10.5, 45.8, 47.8},
      {"EquidistantCylindrical",
       [] { return new g::equidistant_cylindrical(g::datum_ellipsoid::wgs84(), 0.0, 0.0, {}); }, nullptr, -180, 180,
       -85, 85},
      {"PlateCarree", [] { return new g::plate_carree(g::datum_ellipsoid::wgs84()); }, nullptr, -180, 180, -90, 90},
      {"EquidistantCylindricalSpherical",
       [] {
         // A true sphere, because the two sides choose their radius differently: PROJ takes the
         // semi-major axis, ours the radius of the conformal sphere at the standard parallel.
         // Without flattening both are 6371007 m.
         return new g::equidistant_cylindrical_spherical(g::datum_ellipsoid("sphere", 6371007.0, 0.0), {}, {}, 1.0);
       },
       "+proj=eqc +R=6371007", -180, 180, -85, 85},
      {"ObliqueStereographic",
       [] {
         return new g::stereographic(g::datum_ellipsoid::from_code(7004),
                                     set_bench_origin(5.38763888888889, 52.1561605555556), {155000.0, 463000.0, 0},
                                     0.9999079);
       },
       "+proj=sterea +lat_0=52.1561605555556 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 "
       "+ellps=bessel",
       3, 7.5, 50.5, 54},
      {"PolarStereographicA",
       [] {
         // Variant A fixes the grid by the pole itself as origin and the scale there, 0.994.
         return new g::polar_stereographic(g::datum_ellipsoid::wgs84(), set_bench_origin(0, 90),
                                           {2000000.0, 2000000.0, 0}, 0.994);
       },
       "+proj=stere +lat_0=90 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84", -180, 180, 60, 90},
      {"PolarStereographicB",
       [] {
         // Variant B takes the longitude of origin and a standard parallel in place of a scale.
         // The PROJ string also has to name the pole, with +lat_0=-90, to go with the parallel at
         // 71 degrees south.
         return new g::polar_stereographic(g::datum_ellipsoid::wgs84(), 70.0 * set_bench_deg, -71.0 * set_bench_deg,
                                           {6000000.0, 6000000.0, 0});
       },
       "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=70 +x_0=6000000 +y_0=6000000 +ellps=WGS84", -180, 180, -90, -60},
      {"PolarStereographicC",
       [] {
         // Variant C differs from B in this call by giving its false coordinates as two numbers
         // and not as a vertex.
         return new g::polar_stereographic(g::datum_ellipsoid::from_code(7022), 140.0 * set_bench_deg,
                                           -67.0 * set_bench_deg, 300000.0, 200000.0);
       },
       nullptr, 120, 160, -80, -60},
      {"LambertConic2SP",
       [] {
         // The parallels are passed in the order of PROJ's lat_1 and lat_2, 49 and then 44
         // degrees.
         return new g::lambert_conic_conformal_2sp(g::datum_ellipsoid::from_code(7019), set_bench_origin(3, 46.5),
                                                   700000.0, 6600000.0, 1.0, 49.0 * set_bench_deg,
                                                   44.0 * set_bench_deg);
       },
       "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80", -5, 10, 41, 52},
      {"AlbersEqualArea",
       [] {
         return new g::albers_equal_area(g::datum_ellipsoid::from_code(7008), set_bench_origin(-96, 23), 0.0, 0.0, 1.0,
                                         29.5 * set_bench_deg, 45.5 * set_bench_deg);
       },
       "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +ellps=clrk66", -125, -65, 24, 50},
      {"LambertAzimuthalEqualArea",
       [] {
         return new g::lambert_azimuthal_equal_area(g::datum_ellipsoid::from_code(7019), set_bench_origin(10, 52),
                                                    {4321000.0, 3210000.0, 0}, 1.0);
       },
       "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80", -20, 40, 30, 70},
      {"NewZealandMapGrid",
       [] {
         // The box stays close around the origin, since the method is a polynomial fitted to New
         // Zealand and is of no use far from it.
         return new g::new_zealand_map_grid(g::datum_ellipsoid::from_code(7022), set_bench_origin(173, -41),
                                            {2510000.0, 6023150.0, 0}, 1.0);
       },
       "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl", 166, 179, -47, -34},
  };
  return methods;
}

// The fixed seed makes each call for one method return the same points, so the Rux and Proj runs
// work on equal input and a caller may ask again for a fresh copy.
std::vector<g::vertex3d> set_bench_points(const set_bench_method& m)
{
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> lon(m.lon_min, m.lon_max), lat(m.lat_min, m.lat_max);
  std::vector<g::vertex3d> pts;
  // Braces evaluate their elements from left to right, so longitude is drawn before latitude each
  // time; a plain function call would leave that order open.
  for (size_t i = 0; i < set_bench_batch; ++i)
    pts.push_back({lon(rng) * set_bench_deg, lat(rng) * set_bench_deg, 0.0});
  return pts;
}

// Owns a PROJ context and the transformation made in it. A definition that PROJ rejects leaves pj
// null, which the user of the struct tests before timing.
struct set_bench_proj
{
  explicit set_bench_proj(const char* definition)
  {
    context = proj_context_create();
    pj = proj_create(context, definition);
  }
  ~set_bench_proj()
  {
    // The transformation goes first because it still refers to its context.
    proj_destroy(pj);
    proj_context_destroy(context);
  }
  PJ_CONTEXT* context;
  PJ* pj;
};

// Times our side. For the inverse, the input is first turned into grid coordinates by our own
// forward, outside the timed loop.
void set_bench_rux(benchmark::State& state, const set_bench_method& m, bool forward)
{
  const std::unique_ptr<g::map_projection> projection(m.make());
  const std::unique_ptr<g::transform> back(projection->inverse());
  std::vector<g::vertex3d> input = set_bench_points(m);
  if (!forward)
    for (g::vertex3d& p : input)
      p = projection->apply(p);
  // Both directions go through the same base reference, so the loop below is identical for either.
  const g::transform& t = forward ? static_cast<const g::transform&>(*projection) : *back;
  for (auto _ : state)
  {
    // A fresh copy per iteration, as the points are overwritten in place; without it the second
    // iteration would project results of the first. The Proj run copies in the same way, so the
    // cost falls on both sides.
    std::vector<g::vertex3d> pts = input;
    for (g::vertex3d& p : pts)
      p = t.apply(p);
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * set_bench_batch));
  if (m.proj == nullptr)
    state.SetLabel("PROJ has no such method: ours alone");
}

// Times PROJ's side after measuring how far its forward results lie from ours. The check runs for
// the inverse too, where its output then serves as the input.
void set_bench_proj_run(benchmark::State& state, const set_bench_method& m, bool forward)
{
  const set_bench_proj p(m.proj);
  if (p.pj == nullptr)
  {
    state.SkipWithError("PROJ does not take the definition");
    return;
  }
  std::vector<g::vertex3d> input = set_bench_points(m);
  // The pair compares the same work only if both give the same grid: the largest difference of
  // the forward results is shown beside PROJ's figure.
  std::vector<g::vertex3d> ours = input;
  {
    const std::unique_ptr<g::map_projection> projection(m.make());
    for (g::vertex3d& q : ours)
      q = projection->apply(q);
  }
  // PROJ works in place on the interleaved points: each coordinate has its own start pointer and a
  // stride of one vertex. Height and time are passed as null with a count of 0, so only x and y
  // change.
  proj_trans_generic(p.pj, PJ_FWD, &input[0].x, sizeof(g::vertex3d), input.size(), &input[0].y, sizeof(g::vertex3d),
                     input.size(), nullptr, 0, 0, nullptr, 0, 0);
  double largest = 0.0;
  // The larger of the x and y differences, not the distance between the points. The label prints
  // six decimals, so agreement below half a micrometre reads as 0.000000.
  for (size_t i = 0; i < input.size(); ++i)
    largest = std::max({largest, std::fabs(input[i].x - ours[i].x), std::fabs(input[i].y - ours[i].y)});
  state.SetLabel("largest difference from ours " + std::to_string(largest) + " m");
  // The check has overwritten the input with grid coordinates. The forward needs the geographic
  // points back; the inverse keeps PROJ's own grid.
  if (forward)
    input = set_bench_points(m);
  for (auto _ : state)
  {
    std::vector<g::vertex3d> pts = input;
    proj_trans_generic(p.pj, forward ? PJ_FWD : PJ_INV, &pts[0].x, sizeof(g::vertex3d), pts.size(), &pts[0].y,
                       sizeof(g::vertex3d), pts.size(), &pts[0].z, sizeof(g::vertex3d), pts.size(), nullptr, 0, 0);
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * set_bench_batch));
}

// Registration happens while this constant is initialised, before main runs. Each method gives a
// forward and an inverse Rux benchmark, and the same two for Proj if it has a definition. The
// lambdas capture m by reference, which holds because the table is static, and forward by value
// because it is a loop variable.
const bool set_bench_registered = [] {
  for (const set_bench_method& m : set_bench_methods())
  {
    for (const bool forward : {true, false})
    {
      const std::string direction = forward ? "Forward" : "Inverse";
      benchmark::RegisterBenchmark(("Rux/" + std::string(m.name) + direction).c_str(),
                                   [&m, forward](benchmark::State& s) { set_bench_rux(s, m, forward); });
      if (m.proj != nullptr)
        benchmark::RegisterBenchmark(("Proj/" + std::string(m.name) + direction).c_str(),
                                     [&m, forward](benchmark::State& s) { set_bench_proj_run(s, m, forward); });
    }
  }
  return true;
}();

} // namespace
