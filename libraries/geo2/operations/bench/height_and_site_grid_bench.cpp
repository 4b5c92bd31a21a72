// Points per second through the vertical datum (two fixed offsets) and through a site grid,
// beside PROJ's affine step doing the same arithmetic on the same points in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <proj.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/operations/engineering_datum_operation.h"
#include "libraries/geo2/transformations/local_grid.h"

using namespace Rux::geo2;

namespace
{

constexpr size_t site_batch = 4096;

const std::vector<vertex3d>& site_points()
{
  // Made once from a fixed seed, so the operations and the PROJ steps work on identical input.
  static const std::vector<vertex3d> pts = [] {
    std::mt19937 rng(40);
    std::uniform_real_distribution<double> e(400000, 410000), n(6500000, 6510000), h(-50, 50);
    std::vector<vertex3d> v;
    for (size_t i = 0; i < site_batch; ++i)
      v.push_back({e(rng), n(rng), h(rng)});
    return v;
  }();
  return pts;
}

// One PROJ step over a fresh copy of the batch per run.
void proj_affine_run(benchmark::State& state, const std::string& definition)
{
  PJ_CONTEXT* context = proj_context_create();
  PJ* pj = proj_create(context, definition.c_str());
  if (!pj)
    throw std::runtime_error(definition);
  for (auto _ : state)
  {
    // PROJ overwrites the points in place, so every iteration needs its own copy. The copy is
    // timed here and in operation_run alike, which keeps the two comparable.
    std::vector<vertex3d> pts = site_points();
    // The stride of one vertex3d lets PROJ walk x, y and z inside the array of points; the null
    // pointer with count 0 means there is no time coordinate.
    proj_trans_generic(pj, PJ_FWD, &pts[0].x, sizeof(vertex3d), pts.size(), &pts[0].y, sizeof(vertex3d), pts.size(),
                       &pts[0].z, sizeof(vertex3d), pts.size(), nullptr, 0, 0);
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * site_batch));
  // The PJ was created in the context, so it is destroyed first.
  proj_destroy(pj);
  proj_context_destroy(context);
}

void operation_run(benchmark::State& state, operation& op, uint16_t kind)
{
  for (auto _ : state)
  {
    std::vector<vertex3d> pts = site_points();
    coordinate c("", kind);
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
  state.SetItemsProcessed(int64_t(state.iterations() * site_batch));
}

void BM_VerticalDatumTwoOffsets(benchmark::State& state)
{
  vertical_datum d("Local");
  d.add_offset(1.0, "", -1);
  d.add_offset(0.5, "", -1);
  operation_run(state, *d.get_operation(), 0x1014);
}
BENCHMARK(BM_VerticalDatumTwoOffsets);

void BM_ProjAffineHeightOffset(benchmark::State& state)
{
  // The negated sum of the offsets 1.0 and 0.5 used in BM_VerticalDatumTwoOffsets, applied in a
  // single step.
  proj_affine_run(state, "+proj=affine +zoff=-1.5");
}
BENCHMARK(BM_ProjAffineHeightOffset);

// A grid turned by 0.3 rad and scaled by 0.9996 about a common point.
const double site_angle = 0.3, site_scale = 0.9996;
// The middle of the x and y ranges that site_points draws from.
const vertex3d site_origin{405000, 6505000, 0};

void BM_EngineeringGrid(benchmark::State& state)
{
  engineering_grid g;
  g.define_by_origin_and_scale(site_origin, site_scale, site_angle);
  // The operation is given the grid's address, so g is declared first and outlives it.
  engineering_datum_operation op(&g);
  operation_run(state, op, 0x1014);
}
BENCHMARK(BM_EngineeringGrid);

void BM_ProjAffineSimilarity(benchmark::State& state)
{
  // Turning and scaling share one matrix, with c about 0.954954 and s about 0.295402. The offsets
  // in the definition are the turned and scaled site_origin with its sign reversed, which moves
  // that point to about zero.
  const double c = site_scale * std::cos(site_angle), s = site_scale * std::sin(site_angle);
  const std::string def = "+proj=affine +s11=" + std::to_string(c) + " +s12=" + std::to_string(-s) +
                          " +s21=" + std::to_string(s) + " +s22=" + std::to_string(c) +
                          " +xoff=" + std::to_string(-(c * site_origin.x - s * site_origin.y)) +
                          " +yoff=" + std::to_string(-(s * site_origin.x + c * site_origin.y));
  proj_affine_run(state, def);
}
BENCHMARK(BM_ProjAffineSimilarity);

} // namespace
