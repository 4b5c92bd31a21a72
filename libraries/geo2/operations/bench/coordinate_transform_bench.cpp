// Points per second from UTM grid coordinates on ED50 to WGS 84 geographic coordinates through
// the coordinate transform (projection reverse, geocentric, translation, geographic, degrees),
// beside PROJ's pipeline doing the same steps on the same points in the same run. The repeated
// run hands the same point in again and again: the manager's one-entry cache answers it. The
// 10^6-point runs beside PROJ time the batch call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <proj.h>
#include <random>
#include <stdexcept>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/transformations/affine.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

namespace
{

namespace g2 = Rux::geo2;

constexpr size_t grid_batch = 4096;

const std::vector<g2::vertex3d>& grid_points()
{
  static const std::vector<g2::vertex3d> pts = [] {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> e(300000, 700000), n(4200000, 5400000), h(-50, 500);
    std::vector<g2::vertex3d> v;
    for (size_t i = 0; i < grid_batch; ++i)
      v.push_back({e(rng), n(rng), h(rng)});
    return v;
  }();
  return pts;
}

// A transform over a copy of the built manager, set up by one of its presets.
g2::coordinate_transform bench_transform(g2::coordinate_manager& m, bool (g2::coordinate_transform::*set_up)(),
                                         const char* failure)
{
  m.set_linear_unit(g2::unit_of_measure::metre());
  m.set_angular_unit(g2::unit_of_measure::degree());
  m.build_operations();
  g2::coordinate_transform t;
  t.use_manager(m);
  if (!(t.*set_up)())
    throw std::runtime_error(failure);
  return t;
}

g2::coordinate_transform grid_to_wgs84_through(const g2::transformation_matrix& helmert)
{
  g2::coordinate_manager m;
  m.add_survey_datum(g2::geodetic_datum("ED50", g2::datum_ellipsoid::from_code(7022), g2::datum_meridian::greenwich()));
  m.add_geodetic_datum(g2::geodetic_datum::wgs84());
  m.set_utm_projection(31, true);
  g2::transformation_matrix copy(helmert);
  m.add_transformation("ED50", "WGS 84", &copy, true);
  return bench_transform(m, &g2::coordinate_transform::set_up_grid_to_wgs84, "no path from the grid to WGS 84");
}

g2::coordinate_transform grid_to_wgs84_transform()
{
  return grid_to_wgs84_through(g2::transformation_matrix({-87.0, -98.0, -121.0}, g2::unit_of_measure::metre()));
}

// Seven parameters, position vector, the small-angle rotation PROJ's helmert applies without
// +exact.
g2::coordinate_transform grid_to_wgs84_seven_transform()
{
  return grid_to_wgs84_through(
      g2::transformation_matrix({-89.5, -93.8, -123.1}, {0.0, 0.0, -0.156}, 1.2, g2::unit_of_measure::metre(),
                                g2::unit_of_measure::arcsecond(), g2::unit_of_measure::part_per_million(),
                                g2::rotation_convention::position_vector, g2::matrix_variant::small_angle));
}

constexpr const char* proj_grid_to_wgs84 =
    "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart +ellps=intl "
    "+step +proj=helmert +x=-87 +y=-98 +z=-121 +step +inv +proj=cart +ellps=WGS84 "
    "+step +proj=unitconvert +xy_in=rad +xy_out=deg";

constexpr const char* proj_grid_to_wgs84_seven =
    "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart +ellps=intl "
    "+step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rx=0 +ry=0 +rz=-0.156 +s=1.2 "
    "+convention=position_vector +step +inv +proj=cart +ellps=WGS84 "
    "+step +proj=unitconvert +xy_in=rad +xy_out=deg";

void BM_GridToWgs84_Transform(benchmark::State& state)
{
  g2::coordinate_transform t = grid_to_wgs84_transform();
  const std::vector<g2::vertex3d>& pts = grid_points();
  std::vector<g2::vertex3d> out(pts.size());
  for (auto _ : state)
  {
    for (size_t i = 0; i < pts.size(); ++i)
      out[i] = t.apply(pts[i]);
    benchmark::DoNotOptimize(out.data());
  }
  if (!t.succeeded())
    state.SkipWithError("conversion failed");
  state.SetItemsProcessed(int64_t(state.iterations() * grid_batch));
}
BENCHMARK(BM_GridToWgs84_Transform);

// The same points in one batch call: the flat steps.
void BM_GridToWgs84_TransformBatch(benchmark::State& state)
{
  g2::coordinate_transform t = grid_to_wgs84_transform();
  const std::vector<g2::vertex3d>& pts = grid_points();
  std::vector<g2::vertex3d> out;
  size_t converted = 0;
  for (auto _ : state)
  {
    out = pts;
    converted = t.apply_batch(out);
    benchmark::DoNotOptimize(out.data());
  }
  if (converted != pts.size() || !t.batch_is_flat())
    state.SkipWithError("conversion failed");
  state.SetItemsProcessed(int64_t(state.iterations() * grid_batch));
}
BENCHMARK(BM_GridToWgs84_TransformBatch);

void BM_GridToWgs84_Proj(benchmark::State& state)
{
  PJ_CONTEXT* context = proj_context_create();
  PJ* pj = proj_create(context, proj_grid_to_wgs84);
  if (!pj)
    throw std::runtime_error(proj_grid_to_wgs84);
  for (auto _ : state)
  {
    std::vector<g2::vertex3d> pts = grid_points();
    proj_trans_generic(pj, PJ_FWD, &pts[0].x, sizeof(g2::vertex3d), pts.size(), &pts[0].y, sizeof(g2::vertex3d),
                       pts.size(), &pts[0].z, sizeof(g2::vertex3d), pts.size(), nullptr, 0, 0);
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * grid_batch));
  proj_destroy(pj);
  proj_context_destroy(context);
}
BENCHMARK(BM_GridToWgs84_Proj);

// The same point again: no operation runs.
void BM_GridToWgs84_TransformRepeated(benchmark::State& state)
{
  g2::coordinate_transform t = grid_to_wgs84_transform();
  const g2::vertex3d p = grid_points()[0];
  g2::vertex3d out;
  for (auto _ : state)
  {
    for (size_t i = 0; i < grid_batch; ++i)
      out = t.apply(p);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * grid_batch));
}
BENCHMARK(BM_GridToWgs84_TransformRepeated);

// ---- 10^6 points beside PROJ, both directions of the survey's use ----

constexpr size_t beside_points = 1000000;

// WGS 84 / UTM zone 31N: WGS 84 geographic degrees to the grid, no datum change.
g2::coordinate_transform wgs84_to_grid_transform()
{
  g2::coordinate_manager m;
  m.add_survey_datum(g2::geodetic_datum::wgs84());
  m.set_utm_projection(31, true);
  return bench_transform(m, &g2::coordinate_transform::set_up_wgs84_to_grid, "no path from WGS 84 to the grid");
}

constexpr const char* proj_wgs84_to_grid =
    "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=utm +zone=31 +ellps=WGS84";

struct beside_case
{
  const char* name;
  g2::coordinate_transform (*ours)();
  const char* pipeline;
  std::vector<g2::vertex3d> (*input)();
  // The agreement asked of the two results: plane and height, in the target's units.
  double plane;
  double height;
};

std::vector<g2::vertex3d> beside_geographic_points()
{
  std::mt19937 rng(43);
  std::uniform_real_distribution<double> lon(0.0, 6.0), lat(38.0, 49.0), h(-50, 500);
  std::vector<g2::vertex3d> v(beside_points);
  for (g2::vertex3d& p : v)
    p = {lon(rng), lat(rng), h(rng)};
  return v;
}

std::vector<g2::vertex3d> beside_grid_points()
{
  std::mt19937 rng(47);
  std::uniform_real_distribution<double> e(300000, 700000), n(4200000, 5400000), h(-50, 500);
  std::vector<g2::vertex3d> v(beside_points);
  for (g2::vertex3d& p : v)
    p = {e(rng), n(rng), h(rng)};
  return v;
}

const beside_case beside_cases[] = {
    {"WGS 84 to UTM 31N", wgs84_to_grid_transform, proj_wgs84_to_grid, beside_geographic_points, 1e-6, 1e-6},
    {"ED50 / UTM 31N to WGS 84, 3 parameters", grid_to_wgs84_transform, proj_grid_to_wgs84, beside_grid_points, 1e-10,
     1e-5},
    {"ED50 / UTM 31N to WGS 84, 7 parameters", grid_to_wgs84_seven_transform, proj_grid_to_wgs84_seven,
     beside_grid_points, 1e-10, 1e-5},
};

// The transform's batch call and PROJ's pipeline over the same 10^6 points in alternating rounds
// within each iteration, so that both meet the same machine; each starts from a fresh copy of the
// input. The results are compared point by point before any figure is reported. The same points
// one by one through `apply` (the graph walk) are timed in the same rounds, as `apply_ns`, and must
// give the batch's bits.
void BM_CoordinateTransformBesideProj(benchmark::State& state)
{
  const beside_case& c = beside_cases[state.range(0)];
  state.SetLabel(c.name);
  const g2::coordinate_transform t = c.ours();
  if (!t.batch_is_flat())
  {
    state.SkipWithError("the transform's batches do not run flat");
    return;
  }
  PJ_CONTEXT* context = proj_context_create();
  PJ* pj = proj_create(context, c.pipeline);
  if (!pj)
  {
    proj_context_destroy(context);
    state.SkipWithError("PROJ cannot make the pipeline");
    return;
  }
  const std::vector<g2::vertex3d> input = c.input();
  std::vector<g2::vertex3d> ours, one_by_one(input.size()), theirs;
  using Clock = std::chrono::steady_clock;
  double ours_seconds = 0, theirs_seconds = 0, apply_seconds = 0;
  bool all_succeeded = true;
  for (auto _ : state)
  {
    const auto t0 = Clock::now();
    ours = input;
    all_succeeded = t.apply_batch(ours) == ours.size() && all_succeeded;
    benchmark::DoNotOptimize(ours.data());
    const auto t1 = Clock::now();
    theirs = input;
    proj_trans_generic(pj, PJ_FWD, &theirs[0].x, sizeof(g2::vertex3d), theirs.size(), &theirs[0].y,
                       sizeof(g2::vertex3d), theirs.size(), &theirs[0].z, sizeof(g2::vertex3d), theirs.size(), nullptr,
                       0, 0);
    benchmark::DoNotOptimize(theirs.data());
    const auto t2 = Clock::now();
    for (size_t i = 0; i < input.size(); ++i)
    {
      one_by_one[i] = t.apply(input[i]);
      all_succeeded = all_succeeded && t.succeeded();
    }
    benchmark::DoNotOptimize(one_by_one.data());
    const auto t3 = Clock::now();
    ours_seconds += std::chrono::duration<double>(t1 - t0).count();
    theirs_seconds += std::chrono::duration<double>(t2 - t1).count();
    apply_seconds += std::chrono::duration<double>(t3 - t2).count();
  }
  proj_destroy(pj);
  proj_context_destroy(context);
  if (!all_succeeded)
  {
    state.SkipWithError("a conversion failed");
    return;
  }
  if (ours != one_by_one)
  {
    state.SkipWithError("the batch and the point-by-point call disagree");
    return;
  }
  double plane = 0, height = 0;
  for (size_t i = 0; i < input.size(); ++i)
  {
    plane = std::max({plane, std::fabs(ours[i].x - theirs[i].x), std::fabs(ours[i].y - theirs[i].y)});
    height = std::max(height, std::fabs(ours[i].z - theirs[i].z));
  }
  if (!(plane <= c.plane && height <= c.height))
  {
    state.SkipWithError("the transform and PROJ disagree");
    return;
  }
  const double points = double(state.iterations()) * double(input.size());
  state.counters["ours_ns"] = ours_seconds / points * 1e9;
  state.counters["proj_ns"] = theirs_seconds / points * 1e9;
  state.counters["ratio"] = ours_seconds / theirs_seconds;
  state.counters["apply_ns"] = apply_seconds / points * 1e9;
  state.counters["plane_diff"] = plane;
  state.counters["height_diff"] = height;
}
BENCHMARK(BM_CoordinateTransformBesideProj)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
