// Geodesic inverse and direct problems per second on WGS 84, beside GeographicLib doing the same
// work on the same pairs in the same run.
#include <benchmark/benchmark.h>

#include <GeographicLib/Geodesic.hpp>
#include <random>
#include <vector>

#include "libraries/geo2/projections/geodesic.h"

namespace
{

constexpr double deg = 0.017453292519943295;

struct pair_of_points
{
  double lat1, lon1, lat2, lon2; // degrees
};

// Survey-scale and ocean-scale lines, away from the antipodal zone.
const std::vector<pair_of_points>& pairs()
{
  static const std::vector<pair_of_points> list = [] {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0), near(-0.5, 0.5);
    std::vector<pair_of_points> v;
    for (int i = 0; i < 512; ++i)
    {
      const double la = lat(rng), lo = lon(rng);
      if (i % 2 == 0)
        v.push_back({la, lo, la + near(rng), lo + near(rng)});
      else
        v.push_back({la, lo, lat(rng) * 0.5, lo + lon(rng) * 0.5});
    }
    return v;
  }();
  return list;
}

void BM_GeodesicInverse(benchmark::State& state)
{
  const Rux::geo2::ellipsoid wgs84;
  const auto& p = pairs();
  size_t i = 0;
  for (auto _ : state)
  {
    const pair_of_points& q = p[i++ % p.size()];
    benchmark::DoNotOptimize(
        Rux::geo2::geodesic_inverse(wgs84, {q.lon1 * deg, q.lat1 * deg, 0.0}, {q.lon2 * deg, q.lat2 * deg, 0.0}));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeodesicInverse);

void BM_GeographicLibInverse(benchmark::State& state)
{
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  const auto& p = pairs();
  size_t i = 0;
  for (auto _ : state)
  {
    const pair_of_points& q = p[i++ % p.size()];
    double s12 = 0.0, azi1 = 0.0, azi2 = 0.0;
    benchmark::DoNotOptimize(g.Inverse(q.lat1, q.lon1, q.lat2, q.lon2, s12, azi1, azi2));
    benchmark::DoNotOptimize(s12);
    benchmark::DoNotOptimize(azi1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibInverse);

void BM_GeodesicDirect(benchmark::State& state)
{
  const Rux::geo2::ellipsoid wgs84;
  const auto& p = pairs();
  size_t i = 0;
  for (auto _ : state)
  {
    const pair_of_points& q = p[i++ % p.size()];
    benchmark::DoNotOptimize(Rux::geo2::geodesic_direct(wgs84, {q.lon1 * deg, q.lat1 * deg, 0.0}, 1e6 + q.lat2 * 1e4,
                                                        (q.lon2 + 180.0) * deg));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeodesicDirect);

void BM_GeographicLibDirect(benchmark::State& state)
{
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  const auto& p = pairs();
  size_t i = 0;
  for (auto _ : state)
  {
    const pair_of_points& q = p[i++ % p.size()];
    double lat2 = 0.0, lon2 = 0.0;
    g.Direct(q.lat1, q.lon1, q.lon2 + 180.0, 1e6 + q.lat2 * 1e4, lat2, lon2);
    benchmark::DoNotOptimize(lat2);
    benchmark::DoNotOptimize(lon2);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibDirect);

} // namespace
