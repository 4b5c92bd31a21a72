// Points per second of the Molodensky datum shifts through the geographic transformation operation,
// beside PROJ's molodensky step on the same points in the same run.
#include <benchmark/benchmark.h>

#include <proj.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "libraries/geo2/operations/molodensky.h"
#include "libraries/geo2/operations/transformation_geo_operation.h"

using namespace Rux::geo2;

namespace
{

// Points converted in one iteration; the item count is iterations times this, so 10 iterations
// report 40960 points.
constexpr size_t molodensky_batch = 4096;
// Radians per degree, pi / 180, since the operations and PROJ's step are both fed angles in
// radians.
constexpr double molodensky_deg = 0.017453292519943295;

// Filled on the first call from a fixed seed and shared by all four benchmarks. Callers copy the
// batch because they write their results over it.
const std::vector<vertex3d>& molodensky_points()
{
  static const std::vector<vertex3d> pts = [] {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> lon(-180, 180), lat(-85, 85), h(-100, 3000);
    std::vector<vertex3d> v;
    for (size_t i = 0; i < molodensky_batch; ++i)
      v.push_back({lon(rng) * molodensky_deg, lat(rng) * molodensky_deg, h(rng)});
    return v;
  }();
  return pts;
}

// These parameters have to match the ellipsoids and the shift in run_molodensky_operation: da is
// 6378388 - 6378137 = 251, and df is 1/297 - 1/298.257223563, about 1.41927e-05. If only one side
// changes, the two rates no longer describe the same shift.
const char* const proj_molodensky = "+proj=molodensky +a=6378137 +rf=298.257223563 +da=251 "
                                    "+df=1.4192702255886366e-05 +dx=84.87 +dy=96.49 +dz=116.95";

void run_molodensky_operation(benchmark::State& state, bool abridged)
{
  const ellipsoid wgs84(6378137.0, 298.257223563);
  const ellipsoid international(6378388.0, 297.0);
  std::unique_ptr<transform> t;
  if (abridged)
    t = std::make_unique<molodensky_abridged>(wgs84, international, vertex3d{84.87, 96.49, 116.95});
  else
    t = std::make_unique<molodensky>(wgs84, international, vertex3d{84.87, 96.49, 116.95});
  // The operation takes over the transform, so t is empty from here on.
  transformation_geo_operation op(std::move(t));
  for (auto _ : state)
  {
    // The copy is inside the timed loop here and in run_proj_molodensky, so both rates include it.
    std::vector<vertex3d> pts = molodensky_points();
    // 274 is 0x0112, the kind operations_bench.cpp gives its geographic points.
    coordinate c("", -1, 274);
    for (vertex3d& p : pts)
    {
      // One coordinate serves the whole batch, so point and status are both set again before each
      // call.
      c.point = p;
      c.status = status_holds_point;
      p = op.forward(c).point;
    }
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * molodensky_batch));
}

void run_proj_molodensky(benchmark::State& state, bool abridged)
{
  PJ_CONTEXT* ctx = proj_context_create();
  const std::string definition = std::string(proj_molodensky) + (abridged ? " +abridged" : "");
  PJ* pj = proj_create(ctx, definition.c_str());
  // proj_create returns null for a definition it cannot use; the exception carries the full text,
  // with the abridged flag if it was added.
  if (!pj)
    throw std::runtime_error(definition);
  for (auto _ : state)
  {
    std::vector<vertex3d> pts = molodensky_points();
    // Each stride is the size of a whole vertex, so PROJ steps through x, y and z inside the same
    // array and overwrites them. The null pointer with count 0 means that no time values are
    // passed.
    proj_trans_generic(pj, PJ_FWD, &pts[0].x, sizeof(vertex3d), pts.size(), &pts[0].y, sizeof(vertex3d), pts.size(),
                       &pts[0].z, sizeof(vertex3d), pts.size(), nullptr, 0, 0);
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * molodensky_batch));
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

void BM_Molodensky(benchmark::State& state)
{
  run_molodensky_operation(state, false);
}
BENCHMARK(BM_Molodensky);

void BM_ProjMolodensky(benchmark::State& state)
{
  run_proj_molodensky(state, false);
}
BENCHMARK(BM_ProjMolodensky);

void BM_MolodenskyAbridged(benchmark::State& state)
{
  run_molodensky_operation(state, true);
}
BENCHMARK(BM_MolodenskyAbridged);

void BM_ProjMolodenskyAbridged(benchmark::State& state)
{
  run_proj_molodensky(state, true);
}
BENCHMARK(BM_ProjMolodenskyAbridged);

} // namespace
