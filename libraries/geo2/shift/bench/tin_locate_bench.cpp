// Locating soundings in a TIN model of 10^5 triangles: the model's own locate (the last triangle
// first, then the uniform index) beside a scan of every triangle with the same containment test,
// in the same run on the same points, for points along a survey line and for random points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "libraries/geo2/shift/tin_shift.h"
#include "libraries/geometry/delaunay_triangulation.h"

using Rux::geo2::tin_mesh;
using Rux::geo2::vertex3d;

namespace
{

constexpr uint16_t locate_kind = 0x1014;
constexpr double side_m = 1000.0;

const tin_mesh& locate_mesh()
{
  static const tin_mesh mesh = [] {
    tin_mesh m;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, side_m);
    std::vector<double> xy;
    for (int i = 0; i < 50000; ++i)
    {
      const double x = u(rng), y = u(rng);
      m.vertices.push_back({x, y, std::sin(x / 50.0) + std::cos(y / 70.0)});
      xy.push_back(x);
      xy.push_back(y);
    }
    const Rux::cg::delaunay_triangulation d(xy);
    for (size_t i = 0; i + 2 < d.triangle_corners.size(); i += 3)
      m.triangles.push_back({d.triangle_corners[i], d.triangle_corners[i + 1], d.triangle_corners[i + 2]});
    return m;
  }();
  return mesh;
}

// A survey line across the model, a sounding every 0.5 m.
std::vector<Rux::geo2::vertex3d> line_points()
{
  std::vector<Rux::geo2::vertex3d> v;
  for (double s = 10.0; s < side_m - 10.0; s += 0.5)
    v.push_back({s, 0.3 * s + 200.0, 0.0});
  return v;
}

std::vector<Rux::geo2::vertex3d> random_points()
{
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(10.0, side_m - 10.0);
  std::vector<Rux::geo2::vertex3d> v(2000);
  for (auto& p : v)
    p = {u(rng), u(rng), 0.0};
  return v;
}

void model_locate(benchmark::State& state, const std::vector<Rux::geo2::vertex3d>& points)
{
  Rux::geo2::tin_shift shift;
  shift.set_model(locate_mesh(), {});
  for (auto _ : state)
    for (auto p : points)
      benchmark::DoNotOptimize(shift.prepare_point(p, locate_kind));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}

// Every triangle in order until one holds the point.
void scan_locate(benchmark::State& state, const std::vector<Rux::geo2::vertex3d>& points)
{
  Rux::geo2::tin_shift shift;
  shift.set_model(locate_mesh(), {});
  const size_t count = shift.mesh().triangles.size();
  const double tolerance = Rux::geo2::tin_tolerance(locate_kind);
  for (auto _ : state)
    for (const auto& p : points)
      for (size_t t = 0; t < count; ++t)
        if (Rux::geo2::triangle_contains(p, shift.triangle_at(t), tolerance))
        {
          benchmark::DoNotOptimize(t);
          break;
        }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}

void BM_TinLocateLine(benchmark::State& state)
{
  model_locate(state, line_points());
}
void BM_ScanLocateLine(benchmark::State& state)
{
  scan_locate(state, line_points());
}
void BM_TinLocateRandom(benchmark::State& state)
{
  model_locate(state, random_points());
}
void BM_ScanLocateRandom(benchmark::State& state)
{
  scan_locate(state, random_points());
}

} // namespace

BENCHMARK(BM_TinLocateLine);
BENCHMARK(BM_ScanLocateLine);
BENCHMARK(BM_TinLocateRandom);
BENCHMARK(BM_ScanLocateRandom);
