// Points per second from UTM grid coordinates on ED50 to WGS 84 geographic coordinates through
// the coordinate transform (projection reverse, geocentric, translation, geographic, degrees),
// beside PROJ's pipeline doing the same steps on the same points in the same run. The repeated
// run hands the same point in again and again: the manager's one-entry cache answers it.
#include <benchmark/benchmark.h>

#include <proj.h>
#include <random>
#include <stdexcept>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/operations/coordinate_transform.h"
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

g2::coordinate_transform grid_to_wgs84_transform()
{
  g2::coordinate_manager m;
  m.add_survey_datum(g2::geodetic_datum("ED50", g2::datum_ellipsoid::from_code(7022), g2::datum_meridian::greenwich()));
  m.add_geodetic_datum(g2::geodetic_datum::wgs84());
  m.set_utm_projection(31, true);
  g2::transformation_matrix helmert({-87.0, -98.0, -121.0}, g2::unit_of_measure::metre());
  m.add_transformation("ED50", "WGS 84", &helmert, true);
  m.set_linear_unit(g2::unit_of_measure::metre());
  m.set_angular_unit(g2::unit_of_measure::degree());
  m.build_operations();
  g2::coordinate_transform t;
  t.use_manager(m);
  if (!t.set_up_grid_to_wgs84())
    throw std::runtime_error("no path from the grid to WGS 84");
  return t;
}

constexpr const char* proj_grid_to_wgs84 =
    "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart +ellps=intl "
    "+step +proj=helmert +x=-87 +y=-98 +z=-121 +step +inv +proj=cart +ellps=WGS84 "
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

} // namespace
