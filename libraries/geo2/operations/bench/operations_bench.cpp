// Points per second through the datum operations, beside PROJ doing the same work on the same
// points in the same run: geographic to geocentric and back (cart), and a seven-parameter Helmert.
// BM_GeocentricToGeographicBesideProj times the inverse and PROJ's in turns and prints their ratio.
#include <benchmark/benchmark.h>

#include <proj.h>

#include <chrono>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "libraries/geo2/operations/geodetic_datum_operation.h"
#include "libraries/geo2/operations/matrix_operation.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

using namespace Rux::geo2;

namespace
{

constexpr double deg = 0.017453292519943295;
constexpr size_t batch = 4096;

// Geographic points in radians with heights, and the same points geocentric.
struct point_sets
{
  std::vector<vertex3d> geographic;
  std::vector<vertex3d> geocentric;
};

const point_sets& points()
{
  static const point_sets sets = [] {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> lon(-180, 180), lat(-85, 85), h(-100, 3000);
    point_sets s;
    const geographic_to_geocentric cart(ellipsoid{});
    for (size_t i = 0; i < batch; ++i)
    {
      s.geographic.push_back({lon(rng) * deg, lat(rng) * deg, h(rng)});
      s.geocentric.push_back(cart.apply(s.geographic.back()));
    }
    return s;
  }();
  return sets;
}

struct proj_pipeline
{
  explicit proj_pipeline(const char* definition)
  {
    context = proj_context_create();
    pj = proj_create(context, definition);
    if (!pj)
      throw std::runtime_error(definition);
  }
  ~proj_pipeline()
  {
    proj_destroy(pj);
    proj_context_destroy(context);
  }
  // PROJ transforms in place; every run starts from a fresh copy of the input.
  void run(std::vector<vertex3d> pts, PJ_DIRECTION direction) const
  {
    proj_trans_generic(pj, direction, &pts[0].x, sizeof(vertex3d), pts.size(), &pts[0].y, sizeof(vertex3d), pts.size(),
                       &pts[0].z, sizeof(vertex3d), pts.size(), nullptr, 0, 0);
    benchmark::DoNotOptimize(pts.data());
  }

  PJ_CONTEXT* context = nullptr;
  PJ* pj = nullptr;
};

// Copies the batch as PROJ's runs do, so both sides pay for the same copy.
void through(operation& op, const std::vector<vertex3d>& input, uint16_t kind, bool forward)
{
  std::vector<vertex3d> pts = input;
  coordinate c("", kind);
  for (vertex3d& p : pts)
  {
    c.point = p;
    c.status = status_holds_point;
    p = (forward ? op.forward(c) : op.reverse(c)).point;
  }
  benchmark::DoNotOptimize(pts.data());
}

void BM_GeographicToGeocentric(benchmark::State& state)
{
  geodetic_datum_operation op(datum_ellipsoid("", ellipsoid{}), prime_meridian());
  for (auto _ : state)
    through(op, points().geographic, 0x0112, true);
  state.SetItemsProcessed(int64_t(state.iterations() * batch));
}
BENCHMARK(BM_GeographicToGeocentric);

void BM_ProjCartForward(benchmark::State& state)
{
  const proj_pipeline cart("+proj=cart +ellps=WGS84");
  for (auto _ : state)
    cart.run(points().geographic, PJ_FWD);
  state.SetItemsProcessed(int64_t(state.iterations() * batch));
}
BENCHMARK(BM_ProjCartForward);

void BM_GeocentricToGeographic(benchmark::State& state)
{
  geodetic_datum_operation op(datum_ellipsoid("", ellipsoid{}), prime_meridian());
  for (auto _ : state)
    through(op, points().geocentric, 0x1011, false);
  state.SetItemsProcessed(int64_t(state.iterations() * batch));
}
BENCHMARK(BM_GeocentricToGeographic);

void BM_ProjCartInverse(benchmark::State& state)
{
  const proj_pipeline cart("+proj=cart +ellps=WGS84");
  for (auto _ : state)
    cart.run(points().geocentric, PJ_INV);
  state.SetItemsProcessed(int64_t(state.iterations() * batch));
}
BENCHMARK(BM_ProjCartInverse);

// The inverse beside PROJ's in the same iteration, in turns, each on its own copy of the batch;
// before the times are reported both must have given the same points (1e-11 rad, 0.1 mm).
void BM_GeocentricToGeographicBesideProj(benchmark::State& state)
{
  geodetic_datum_operation op(datum_ellipsoid("", ellipsoid{}), prime_meridian());
  const proj_pipeline cart("+proj=cart +ellps=WGS84");
  const std::vector<vertex3d>& input = points().geocentric;
  std::vector<vertex3d> ours, theirs;
  using clock = std::chrono::steady_clock;
  double our_seconds = 0, proj_seconds = 0;
  for (auto _ : state)
  {
    const auto t0 = clock::now();
    ours = input;
    coordinate c("", 0x1011);
    for (vertex3d& p : ours)
    {
      c.point = p;
      c.status = status_holds_point;
      p = op.reverse(c).point;
    }
    benchmark::DoNotOptimize(ours.data());
    const auto t1 = clock::now();
    theirs = input;
    proj_trans_generic(cart.pj, PJ_INV, &theirs[0].x, sizeof(vertex3d), theirs.size(), &theirs[0].y, sizeof(vertex3d),
                       theirs.size(), &theirs[0].z, sizeof(vertex3d), theirs.size(), nullptr, 0, 0);
    benchmark::DoNotOptimize(theirs.data());
    const auto t2 = clock::now();
    our_seconds += std::chrono::duration<double>(t1 - t0).count();
    proj_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  for (size_t i = 0; i < input.size(); ++i)
    if (std::fabs(std::remainder(ours[i].x - theirs[i].x, 2 * M_PI)) > 1e-11 ||
        std::fabs(ours[i].y - theirs[i].y) > 1e-11 || std::fabs(ours[i].z - theirs[i].z) > 1e-4)
    {
      state.SkipWithError("the two inverses differ");
      return;
    }
  const double points_run = double(state.iterations()) * double(input.size());
  state.counters["ours_ns"] = our_seconds / points_run * 1e9;
  state.counters["proj_ns"] = proj_seconds / points_run * 1e9;
  state.counters["ratio"] = our_seconds / proj_seconds;
}
BENCHMARK(BM_GeocentricToGeographicBesideProj);

void BM_Helmert(benchmark::State& state)
{
  const transformation_matrix m({-446.448, 125.157, -542.06}, {-0.15, -0.247, -0.842}, 20.4894,
                                unit_of_measure::metre(), unit_of_measure::arcsecond(),
                                unit_of_measure::part_per_million(), 0, 0);
  transformation_matrix_operation op(m.create_transform());
  for (auto _ : state)
    through(op, points().geocentric, 0x1011, true);
  state.SetItemsProcessed(int64_t(state.iterations() * batch));
}
BENCHMARK(BM_Helmert);

void BM_ProjHelmert(benchmark::State& state)
{
  const proj_pipeline helmert("+proj=helmert +x=-446.448 +y=125.157 +z=-542.06 +rx=-0.15 +ry=-0.247 +rz=-0.842 "
                              "+s=20.4894 +convention=coordinate_frame +exact");
  for (auto _ : state)
    helmert.run(points().geocentric, PJ_FWD);
  state.SetItemsProcessed(int64_t(state.iterations() * batch));
}
BENCHMARK(BM_ProjHelmert);

// The same point again: the operation answers from its cache.
void BM_CachedRepeat(benchmark::State& state)
{
  geodetic_datum_operation op(datum_ellipsoid("", ellipsoid{}), prime_meridian());
  const coordinate c("", 0x0112, points().geographic[0]);
  for (auto _ : state)
    benchmark::DoNotOptimize(op.forward(c).point);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CachedRepeat);

} // namespace

BENCHMARK_MAIN();
