// Converting 10^5 grid points of WGS 84 / UTM zone 31N to WGS 84 geographic degrees with
// convert_points, beside PROJ's proj_trans_generic doing the same work on the same points (the
// baseline), over the dataset the build converts from proj.db. Four threads on four conversion
// objects show what the process-wide conversion lock costs: it serialises them.
#include <benchmark/benchmark.h>

#include "libraries/geo2/crsdb/bench/bench_dataset.h"

#include "libraries/geo2/crsdb/crs_conversion.h"

#include <proj.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

using namespace Rux::geo2;

namespace
{

constexpr int point_count = 100000;

// The same grid points for both: a lattice over the zone's northern half.
void fill_points(std::vector<double>& x, std::vector<double>& y)
{
  x.resize(point_count);
  y.resize(point_count);
  for (int i = 0; i < point_count; ++i)
  {
    x[i] = 200000.0 + 600000.0 * ((i % 317) / 317.0);
    y[i] = 1000000.0 + 8000000.0 * ((i / 317) / double(point_count / 317 + 1));
  }
}

// One conversion per thread, made on the thread that uses it (its managers belong to it); made
// one at a time, since the dataset's caches fill on first use.
struct utm_to_geographic
{
  utm_to_geographic() : source(crsdb_bench::converted_dataset()), target(crsdb_bench::converted_dataset())
  {
    static std::mutex making;
    const std::lock_guard lock(making);
    source.init_from_epsg(32631);
    target.init_from_epsg(4326);
    conversion = std::make_unique<crs_conversion>(crsdb_bench::converted_dataset(), nullptr, &source, &target);
  }
  crs_definition source;
  crs_definition target;
  std::unique_ptr<crs_conversion> conversion;
};

void baseline_proj_trans_generic(benchmark::State& state)
{
  PJ_CONTEXT* context = proj_context_create();
  PJ* raw = proj_create_crs_to_crs(context, "EPSG:32631", "EPSG:4326", nullptr);
  PJ* p = raw ? proj_normalize_for_visualization(context, raw) : nullptr;
  if (!p)
  {
    state.SkipWithError("PROJ cannot make the operation");
    proj_destroy(raw);
    proj_context_destroy(context);
    return;
  }
  std::vector<double> x0, y0;
  fill_points(x0, y0);
  std::vector<double> x(point_count), y(point_count);
  for (auto _ : state)
  {
    state.PauseTiming();
    x = x0;
    y = y0;
    state.ResumeTiming();
    proj_trans_generic(p, PJ_FWD, x.data(), sizeof(double), point_count, y.data(), sizeof(double), point_count, nullptr,
                       0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * point_count);
  proj_destroy(p);
  proj_destroy(raw);
  proj_context_destroy(context);
}
BENCHMARK(baseline_proj_trans_generic)->Unit(benchmark::kMillisecond);

void crs_conversion_convert_points(benchmark::State& state)
{
  if (!crsdb_bench::converted_dataset()->is_open())
  {
    state.SkipWithError("no converted EPSG dataset");
    return;
  }
  utm_to_geographic u;
  std::vector<double> x0, y0;
  fill_points(x0, y0);
  std::vector<double> x(point_count), y(point_count);
  for (auto _ : state)
  {
    state.PauseTiming();
    x = x0;
    y = y0;
    state.ResumeTiming();
    u.conversion->convert_points(point_count, x.data(), y.data(), nullptr);
    benchmark::DoNotOptimize(x.data());
  }
  if (u.conversion->error_code() != 0)
    state.SkipWithError("conversion failed");
  state.SetItemsProcessed(int64_t(state.iterations()) * point_count);
}
BENCHMARK(crs_conversion_convert_points)->Unit(benchmark::kMillisecond);
// Four objects on four threads: the process-wide lock serialises their points.
BENCHMARK(crs_conversion_convert_points)->Unit(benchmark::kMillisecond)->Threads(4)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
