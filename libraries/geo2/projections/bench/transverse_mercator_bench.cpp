// Transverse Mercator points per second, forward and inverse, beside PROJ's tmerc doing the same
// work on the same points in the same run (UTM zone 31 on WGS 84).
#include <benchmark/benchmark.h>

#include <memory>
#include <proj.h>
#include <random>
#include <vector>

#include "libraries/geo2/projections/transverse_mercator.h"

using namespace Rux::geo2;

namespace
{

constexpr double tm_bench_deg = 0.017453292519943295;
constexpr size_t batch = 4096;

// The same points in both systems: grid[i] is the projection of geographic[i].
struct point_sets
{
  std::vector<vertex3d> geographic; // radians
  std::vector<vertex3d> grid;
};

// Built once and shared by the four benchmarks. The grid comes from our own forward, so both
// inverses start from identical coordinates. The box is the zone's full width, 3 degrees either
// side of the central meridian, and UTM's latitude range.
const point_sets& points()
{
  static const point_sets sets = [] {
    const transverse_mercator utm(datum_ellipsoid::wgs84(), {3.0 * tm_bench_deg, 0, 0}, {500000.0, 0, 0}, 0.9996);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> lon(0.0, 6.0), lat(-80.0, 84.0);
    point_sets s;
    for (size_t i = 0; i < batch; ++i)
    {
      s.geographic.push_back({lon(rng) * tm_bench_deg, lat(rng) * tm_bench_deg, 0.0});
      s.grid.push_back(utm.apply(s.geographic.back()));
    }
    return s;
  }();
  return sets;
}

// Takes the points by value: PROJ overwrites them, and the shared sets must stay as they are. The
// copy is part of the timed work here and in run_rux alike. The vector must not be empty, as its
// first element is addressed.
void run_proj(PJ* pj, std::vector<vertex3d> pts, PJ_DIRECTION direction)
{
  proj_trans_generic(pj, direction, &pts[0].x, sizeof(vertex3d), pts.size(), &pts[0].y, sizeof(vertex3d), pts.size(),
                     &pts[0].z, sizeof(vertex3d), pts.size(), nullptr, 0, 0);
  benchmark::DoNotOptimize(pts.data());
}

void run_rux(const transform& t, std::vector<vertex3d> pts)
{
  for (vertex3d& p : pts)
    p = t.apply(p);
  benchmark::DoNotOptimize(pts.data());
}

void BM_TransverseMercatorForward(benchmark::State& state)
{
  const transverse_mercator utm(datum_ellipsoid::wgs84(), {3.0 * tm_bench_deg, 0, 0}, {500000.0, 0, 0}, 0.9996);
  for (auto _ : state)
    run_rux(utm, points().geographic);
  state.SetItemsProcessed(int64_t(state.iterations() * batch));
}
BENCHMARK(BM_TransverseMercatorForward);

void BM_TransverseMercatorInverse(benchmark::State& state)
{
  const transverse_mercator utm(datum_ellipsoid::wgs84(), {3.0 * tm_bench_deg, 0, 0}, {500000.0, 0, 0}, 0.9996);
  // The inverse is made once, ahead of the loop, so that only the transformation of points is
  // timed.
  const std::unique_ptr<transform> back(utm.inverse());
  for (auto _ : state)
    run_rux(*back, points().grid);
  state.SetItemsProcessed(int64_t(state.iterations() * batch));
}
BENCHMARK(BM_TransverseMercatorInverse);

struct proj_tmerc
{
  proj_tmerc()
  {
    context = proj_context_create();
    // Must keep the parameters of the utm objects above: central meridian 3 degrees, scale 0.9996,
    // false easting 500000 m. The origin latitude and false northing are left at PROJ's default of
    // 0.
    pj = proj_create(context, "+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 +ellps=WGS84");
  }
  ~proj_tmerc()
  {
    // Destroyed before the context it was created in.
    proj_destroy(pj);
    proj_context_destroy(context);
  }
  PJ_CONTEXT* context;
  PJ* pj;
};

void BM_ProjTmercForward(benchmark::State& state)
{
  const proj_tmerc p;
  for (auto _ : state)
    run_proj(p.pj, points().geographic, PJ_FWD);
  state.SetItemsProcessed(int64_t(state.iterations() * batch));
}
BENCHMARK(BM_ProjTmercForward);

void BM_ProjTmercInverse(benchmark::State& state)
{
  const proj_tmerc p;
  for (auto _ : state)
    run_proj(p.pj, points().grid, PJ_INV);
  state.SetItemsProcessed(int64_t(state.iterations() * batch));
}
BENCHMARK(BM_ProjTmercInverse);

} // namespace
