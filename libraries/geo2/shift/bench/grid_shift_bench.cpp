// Horizontal grid shifts per second: the position operation and its bare shift (point
// preparation and bilinear interpolation on the whole grid in memory) beside PROJ's hgridshift on the same points of the
// same grid in the same run, for a French and a Swiss NTv2 grid.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <proj.h>
#include <random>
#include <string>
#include <vector>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/shift/grid_shift.h"
#include "libraries/geo2/shift/grid_shift_operation.h"

namespace
{

// Points converted in one benchmark iteration. Item counts are iterations times this, so 3
// iterations report 12288 items.
constexpr size_t shift_batch = 4096;
constexpr double shift_rad = 0.017453292519943295;

// Limits are in degrees, the lower of each pair first, as uniform_real_distribution requires.
struct shift_area
{
  const char* file;
  double lon0, lon1, lat0, lat1;
};

const shift_area ntf_area{"ntf_r93.gsb", -4.5, 8.5, 42.5, 50.5};
const shift_area swiss_area{"CHENYX06.gsb", 6.0, 10.4, 45.9, 47.7};

// Returns an empty string both when no data folder is set and when the grid is absent, so callers
// need one test before they skip. The name is appended directly, so the folder must end in a
// separator.
std::string shift_grid_path(const shift_area& a)
{
  const std::string folder = Rux::geo2::settings::proj_data_folder();
  return folder.empty() || !std::filesystem::exists(folder + a.file) ? std::string() : folder + a.file;
}

// Random points of the area in radians, the same for both runs.
std::vector<Rux::geo2::vertex3d> shift_points(const shift_area& a)
{
  // The fixed seed restarts the sequence on each call, which is what gives separate benchmarks
  // equal points.
  std::mt19937 rng(48);
  std::uniform_real_distribution<double> lon(a.lon0, a.lon1), lat(a.lat0, a.lat1);
  std::vector<Rux::geo2::vertex3d> v(shift_batch);
  // Braced initialisers are evaluated left to right, so each longitude is drawn before its
  // latitude; a longitude of 8.5 degrees becomes about 0.1484.
  for (auto& p : v)
    p = {lon(rng) * shift_rad, lat(rng) * shift_rad, 0.0};
  return v;
}

void shift_run(benchmark::State& state, const shift_area& a)
{
  const std::string path = shift_grid_path(a);
  if (path.empty())
  {
    state.SkipWithError("proj-data grid is not installed");
    return;
  }
  Rux::geo2::grid_2d_loader front;
  front.create("ntv2", path);
  front.initialize(0x0212, {1, 1, 1}, 0.0);
  Rux::geo2::grid_position_shift shift(front);
  const auto points = shift_points(a);
  for (auto _ : state)
  {
    // A fresh copy starts every iteration from the original coordinates; without it the points
    // would drift by one more shift each time. The PROJ run pays for the same copy, so the rates
    // stay comparable.
    std::vector<Rux::geo2::vertex3d> pts = points;
    // A point that prepare_point turns down stays unshifted but still counts as an item.
    for (auto& p : pts)
      if (shift.prepare_point(p, 0x0212))
        p = shift.apply(p);
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * shift_batch));
}

// The whole operation: input check, sub-grid lookup, preparation and interpolation, flags.
void operation_run(benchmark::State& state, const shift_area& a)
{
  const std::string path = shift_grid_path(a);
  if (path.empty())
  {
    state.SkipWithError("proj-data grid is not installed");
    return;
  }
  Rux::geo2::grid_position_operation op(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0.0, path, "");
  const auto points = shift_points(a);
  // One coordinate serves the whole run with only its point replaced, which keeps its construction
  // out of the timing.
  Rux::geo2::coordinate c("", 0x0112);
  for (auto _ : state)
  {
    std::vector<Rux::geo2::vertex3d> pts = points;
    for (auto& p : pts)
    {
      c.point = p;
      p = op.forward(c).point;
    }
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * shift_batch));
}

void proj_shift_run(benchmark::State& state, const shift_area& a)
{
  // The path is only a presence check: PROJ gets the bare file name and finds it through its own
  // search paths, so creation can still fail below.
  if (shift_grid_path(a).empty())
  {
    state.SkipWithError("proj-data grid is not installed");
    return;
  }
  PJ_CONTEXT* context = proj_context_create();
  PJ* pj = proj_create(context, (std::string("+proj=hgridshift +grids=") + a.file).c_str());
  if (!pj)
  {
    proj_context_destroy(context);
    state.SkipWithError("PROJ cannot open the grid");
    return;
  }
  const auto points = shift_points(a);
  for (auto _ : state)
  {
    std::vector<Rux::geo2::vertex3d> pts = points;
    // PROJ works in place on the x, y and z members, stepping by the size of a whole vertex; the
    // null last array means no time coordinate.
    proj_trans_generic(pj, PJ_FWD, &pts[0].x, sizeof(pts[0]), pts.size(), &pts[0].y, sizeof(pts[0]), pts.size(),
                       &pts[0].z, sizeof(pts[0]), pts.size(), nullptr, 0, 0);
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * shift_batch));
  // The transformation goes before the context it was created in.
  proj_destroy(pj);
  proj_context_destroy(context);
}

void BM_GridOperationNtf(benchmark::State& state)
{
  operation_run(state, ntf_area);
}
void BM_GridOperationSwiss(benchmark::State& state)
{
  operation_run(state, swiss_area);
}
BENCHMARK(BM_GridOperationNtf);
BENCHMARK(BM_GridOperationSwiss);
void BM_GridShiftNtf(benchmark::State& state)
{
  shift_run(state, ntf_area);
}
void BM_ProjHgridshiftNtf(benchmark::State& state)
{
  proj_shift_run(state, ntf_area);
}
void BM_GridShiftSwiss(benchmark::State& state)
{
  shift_run(state, swiss_area);
}
void BM_ProjHgridshiftSwiss(benchmark::State& state)
{
  proj_shift_run(state, swiss_area);
}
// Registration order is the default run order, so each grid's shift is reported next to PROJ's.
BENCHMARK(BM_GridShiftNtf);
BENCHMARK(BM_ProjHgridshiftNtf);
BENCHMARK(BM_GridShiftSwiss);
BENCHMARK(BM_ProjHgridshiftSwiss);

} // namespace
