// Opening the converted dataset with its caches (the areas included), beside a baseline
// that only opens the same file and steps through SELECT * of the same tables: the
// least any reader of those rows must do. The caches should cost at most about three
// times the baseline.
#include <benchmark/benchmark.h>

#include "rux_build_paths.h"

#include "libraries/geo2/epsg/epsg_dataset.h"

#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

using namespace Rux::geo2;

namespace
{

constexpr const char* tables[] = {"epsg_unitofmeasure",
                                  "epsg_ellipsoid",
                                  "epsg_primemeridian",
                                  "epsg_datum",
                                  "epsg_coordinatereferencesystem",
                                  "epsg_coordoperation",
                                  "epsg_coordoperationmethod",
                                  "epsg_coordoperationparam",
                                  "epsg_area"};

void baseline_select_all(benchmark::State& state)
{
  for (auto _ : state)
  {
    sqlite3* db = nullptr;
    sqlite3_open_v2(RUX_EPSG_DATASET, &db, SQLITE_OPEN_READONLY, nullptr);
    int64_t rows = 0;
    for (const char* table : tables)
    {
      sqlite3_stmt* st = nullptr;
      const std::string sql = std::string("SELECT * FROM ") + table + ";";
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
      while (sqlite3_step(st) == SQLITE_ROW)
      {
        for (int i = 0, n = sqlite3_column_count(st); i < n; ++i)
          benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        ++rows;
      }
      sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(baseline_select_all)->Unit(benchmark::kMillisecond);

void dataset_open_with_caches(benchmark::State& state)
{
  for (auto _ : state)
  {
    epsg_dataset dataset(RUX_EPSG_DATASET);
    dataset.load_areas();
    if (!dataset.is_initialized() || dataset.caches().areas().empty())
      state.SkipWithError("the dataset did not load");
    benchmark::DoNotOptimize(dataset.caches().crs_names().size());
  }
}
BENCHMARK(dataset_open_with_caches)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

// The console report, and the ratio of the two figures after it.
class ratio_reporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.times.find("dataset_open_with_caches");
  const auto base = reporter.times.find("baseline_select_all");
  if (ours != reporter.times.end() && base != reporter.times.end() && base->second > 0)
    std::printf("dataset open with caches / SELECT * baseline: %.2f (aim: at most 3)\n", ours->second / base->second);
  // wkt_search_bench.cpp: our own share of each figure beside SQLite's.
  for (const auto& [whole, sql] : {std::pair<const char*, const char*>{"crs_wkt_every_system", "crs_wkt_sql_alone"},
                                   {"find_transformation_pairs", "find_transformation_sql_alone"}})
  {
    const auto w = reporter.times.find(whole);
    const auto s = reporter.times.find(sql);
    if (w != reporter.times.end() && s != reporter.times.end() && s->second > 0)
      std::printf("%s: %.1f ms, of which SQL %.1f ms; our share / SQLite's: %.2f (aim: at most 1)\n", whole, w->second,
                  s->second, (w->second - s->second) / s->second);
  }
  benchmark::Shutdown();
  return 0;
}
