// Geodesic inverse and direct problems per second on WGS 84, beside GeographicLib doing the same
// work on the same pairs in the same run. BM_GeodesicInverseBesideGeographicLib times both
// alternately within each iteration on mixed lines (0) or short ones (1), checks that they
// computed the same distances and azimuths and reports both times and their ratio;
// BM_GeodesicDirectBesideGeographicLib does the same for the direct.
#include <benchmark/benchmark.h>

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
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

// 512 lines from random starts within 80 degrees of the equator: each to a point within
// `spread` degrees in latitude and longitude, or when mixed every second one to a far point.
std::vector<pair_of_points> lines(unsigned seed, double spread, bool mixed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0), near(-spread, spread);
  std::vector<pair_of_points> v;
  for (int i = 0; i < 512; ++i)
  {
    const double la = lat(rng), lo = lon(rng);
    if (!mixed || i % 2 == 0)
      v.push_back({la, lo, la + near(rng), lo + near(rng)});
    else
      v.push_back({la, lo, lat(rng) * 0.5, lo + lon(rng) * 0.5});
  }
  return v;
}

// Survey-scale and ocean-scale lines, away from the antipodal zone.
const std::vector<pair_of_points>& pairs()
{
  static const std::vector<pair_of_points> list = lines(17, 0.5, true);
  return list;
}

// Lines of survey scale only: up to about 5 km.
const std::vector<pair_of_points>& short_pairs()
{
  static const std::vector<pair_of_points> list = lines(23, 0.03, false);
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

// Both sides' times per item and their ratio.
void report_beside(benchmark::State& state, double ours_seconds, double theirs_seconds, size_t items)
{
  const double per_item = 1e9 / (double(state.iterations()) * double(items));
  state.counters["geo2_ns"] = ours_seconds * per_item;
  state.counters["geographiclib_ns"] = theirs_seconds * per_item;
  state.counters["ratio"] = ours_seconds / theirs_seconds;
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(items));
}

// The two must agree to 0.2 micrometres in distance (the iteration's tolerance on the line's ends,
// 1.6e-14 rad, on the ellipsoid) and 1e-9 rad in azimuth.
void BM_GeodesicInverseBesideGeographicLib(benchmark::State& state)
{
  const Rux::geo2::ellipsoid wgs84;
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  const auto& p = state.range(0) == 0 ? pairs() : short_pairs();
  std::vector<Rux::geo2::geodesic_result> ours(p.size());
  std::vector<double> distances(p.size()), azimuths(p.size());
  using clock = std::chrono::steady_clock;
  double ours_seconds = 0.0, theirs_seconds = 0.0;
  for (auto _ : state)
  {
    const auto t0 = clock::now();
    for (size_t i = 0; i < p.size(); ++i)
    {
      const pair_of_points& q = p[i];
      ours[i] =
          Rux::geo2::geodesic_inverse(wgs84, {q.lon1 * deg, q.lat1 * deg, 0.0}, {q.lon2 * deg, q.lat2 * deg, 0.0});
    }
    benchmark::DoNotOptimize(ours.data());
    const auto t1 = clock::now();
    for (size_t i = 0; i < p.size(); ++i)
    {
      const pair_of_points& q = p[i];
      double azi2 = 0.0;
      g.Inverse(q.lat1, q.lon1, q.lat2, q.lon2, distances[i], azimuths[i], azi2);
    }
    benchmark::DoNotOptimize(distances.data());
    const auto t2 = clock::now();
    ours_seconds += std::chrono::duration<double>(t1 - t0).count();
    theirs_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double worst_distance = 0.0, worst_azimuth = 0.0;
  for (size_t i = 0; i < p.size(); ++i)
  {
    worst_distance = std::max(worst_distance, std::fabs(ours[i].distance - distances[i]));
    worst_azimuth =
        std::max(worst_azimuth, std::fabs(std::remainder(ours[i].azimuth - azimuths[i] * deg, 360.0 * deg)));
  }
  state.counters["worst_nm"] = worst_distance * 1e9;
  if (!(worst_distance < 2e-7) || !(worst_azimuth < 1e-9))
    state.SkipWithError("the two inverses differ");
  report_beside(state, ours_seconds, theirs_seconds, p.size());
}
BENCHMARK(BM_GeodesicInverseBesideGeographicLib)->ArgName("short")->Arg(0)->Arg(1);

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

// A start, azimuth and signed distance, degrees and metres.
struct direct_line
{
  double lat1, lon1, azi1, s12;
};

// The lines of BM_GeodesicDirect: from the mixed pairs' starts, 1000 km and more.
const std::vector<direct_line>& direct_lines()
{
  static const std::vector<direct_line> list = [] {
    std::vector<direct_line> v;
    for (const pair_of_points& q : pairs())
      v.push_back({q.lat1, q.lon1, q.lon2 + 180.0, 1e6 + q.lat2 * 1e4});
    return v;
  }();
  return list;
}

// 512 random lines of any length up to 20,000 km either way, from anywhere.
const std::vector<direct_line>& any_direct_lines()
{
  static const std::vector<direct_line> list = [] {
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> lat(-90.0, 90.0), lon(-180.0, 180.0), azi(0.0, 360.0), s12(-2e7, 2e7);
    std::vector<direct_line> v;
    for (int i = 0; i < 512; ++i)
      v.push_back({lat(rng), lon(rng), azi(rng), s12(rng)});
    return v;
  }();
  return list;
}

// The direct of the lines of BM_GeodesicDirect through geodesic_direct (0), or of any length
// through geodesic_direct_end with the end azimuth (1), beside GeographicLib's Direct giving the
// same outputs. The end points must agree to 25 nm and the end azimuths to 1e-9 rad.
void BM_GeodesicDirectBesideGeographicLib(benchmark::State& state)
{
  const Rux::geo2::ellipsoid wgs84;
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  const bool with_end = state.range(0) == 1;
  const auto& p = with_end ? any_direct_lines() : direct_lines();
  std::vector<Rux::geo2::geodesic_end> ours(p.size());
  std::vector<double> lat2(p.size()), lon2(p.size()), azi2(p.size());
  using clock = std::chrono::steady_clock;
  double ours_seconds = 0.0, theirs_seconds = 0.0;
  for (auto _ : state)
  {
    const auto t0 = clock::now();
    if (with_end)
      for (size_t i = 0; i < p.size(); ++i)
        ours[i] =
            Rux::geo2::geodesic_direct_end(wgs84, {p[i].lon1 * deg, p[i].lat1 * deg, 0.0}, p[i].s12, p[i].azi1 * deg);
    else
      for (size_t i = 0; i < p.size(); ++i)
        ours[i].point =
            Rux::geo2::geodesic_direct(wgs84, {p[i].lon1 * deg, p[i].lat1 * deg, 0.0}, p[i].s12, p[i].azi1 * deg);
    benchmark::DoNotOptimize(ours.data());
    const auto t1 = clock::now();
    if (with_end)
      for (size_t i = 0; i < p.size(); ++i)
        g.Direct(p[i].lat1, p[i].lon1, p[i].azi1, p[i].s12, lat2[i], lon2[i], azi2[i]);
    else
      for (size_t i = 0; i < p.size(); ++i)
        g.Direct(p[i].lat1, p[i].lon1, p[i].azi1, p[i].s12, lat2[i], lon2[i]);
    benchmark::DoNotOptimize(lat2.data());
    const auto t2 = clock::now();
    ours_seconds += std::chrono::duration<double>(t1 - t0).count();
    theirs_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double worst_position = 0.0, worst_azimuth = 0.0;
  for (size_t i = 0; i < p.size(); ++i)
  {
    const double north = (ours[i].point.y - lat2[i] * deg) * wgs84.a;
    const double east =
        std::remainder(ours[i].point.x - lon2[i] * deg, 360.0 * deg) * std::cos(lat2[i] * deg) * wgs84.a;
    worst_position = std::max(worst_position, std::hypot(north, east));
    if (with_end)
      worst_azimuth = std::max(worst_azimuth, std::fabs(std::remainder(ours[i].azimuth - azi2[i] * deg, 360.0 * deg)));
  }
  state.counters["worst_nm"] = worst_position * 1e9;
  if (!(worst_position < 25e-9) || !(worst_azimuth < 1e-9))
    state.SkipWithError("the two directs differ");
  report_beside(state, ours_seconds, theirs_seconds, p.size());
}
BENCHMARK(BM_GeodesicDirectBesideGeographicLib)->ArgName("any_with_end")->Arg(0)->Arg(1);

} // namespace
