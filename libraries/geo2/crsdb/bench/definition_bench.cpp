// Making reference-system definitions from EPSG codes: 5,000 systems of the converted dataset,
// every kind made here in the dataset's proportions, through crs_definition::init_from_epsg beside PROJ's
// proj_create_from_database making the same systems from proj.db, in alternating rounds within
// each iteration so that both meet the same machine. Before any figure is reported the two must
// agree on which systems could be made.
#include <benchmark/benchmark.h>

#include "libraries/geo2/crsdb/bench/bench_dataset.h"

#include "libraries/geo2/crsdb/crs_definition.h"
#include "libraries/geo2/crsdb/tests/unbuilt_systems.h"

#include <proj.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace Rux::geo2;

namespace
{

constexpr size_t definition_bench_codes = 5000;

// Every n-th system of the dataset in code order, n chosen to give 5,000 of them, leaving out the
// kinds a definition is not made from here (the definition test holds them to failing).
std::vector<int32_t> definition_bench_sample(epsg_dataset& dataset)
{
  std::vector<epsg_dataset::code_t> unbuilt;
  dataset.query_codes(crsdb_test::unbuilt_systems_sql, unbuilt);
  std::vector<int32_t> all;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(RUX_EPSG_DATASET, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
  {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem ORDER BY "
                           "coord_ref_sys_code;",
                           -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        if (std::find(unbuilt.begin(), unbuilt.end(), sqlite3_column_int(st, 0)) == unbuilt.end())
          all.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  std::vector<int32_t> sample;
  for (size_t i = 0; i < definition_bench_codes && !all.empty(); ++i)
    sample.push_back(all[i * all.size() / definition_bench_codes]);
  return sample;
}

void BM_InitFromEpsgBesideProj(benchmark::State& state)
{
  epsg_dataset* dataset = crsdb_bench::converted_dataset();
  if (!dataset->is_open())
  {
    state.SkipWithError("no converted EPSG dataset");
    return;
  }
  const std::vector<int32_t> codes = definition_bench_sample(*dataset);
  if (codes.size() != definition_bench_codes)
  {
    state.SkipWithError("the dataset holds fewer systems than the sample");
    return;
  }
  PJ_CONTEXT* context = proj_context_create();
  std::vector<char> ours(codes.size()), theirs(codes.size());
  using Clock = std::chrono::steady_clock;
  double ours_seconds = 0, theirs_seconds = 0;
  for (auto _ : state)
  {
    const auto t0 = Clock::now();
    for (size_t i = 0; i < codes.size(); ++i)
    {
      crs_definition d(dataset);
      ours[i] = d.init_from_epsg(codes[i]) ? 1 : 0;
      benchmark::DoNotOptimize(d.manager);
    }
    const auto t1 = Clock::now();
    for (size_t i = 0; i < codes.size(); ++i)
    {
      PJ* crs =
          proj_create_from_database(context, "EPSG", std::to_string(codes[i]).c_str(), PJ_CATEGORY_CRS, false, nullptr);
      theirs[i] = crs != nullptr ? 1 : 0;
      proj_destroy(crs);
    }
    const auto t2 = Clock::now();
    ours_seconds += std::chrono::duration<double>(t1 - t0).count();
    theirs_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  proj_context_destroy(context);
  std::string differing;
  size_t made = 0;
  for (size_t i = 0; i < codes.size(); ++i)
  {
    made += size_t(theirs[i]);
    if (ours[i] != theirs[i])
      differing += " " + std::to_string(codes[i]) + (ours[i] ? "(ours only)" : "(PROJ only)");
  }
  if (!differing.empty())
  {
    state.SkipWithError(("init_from_epsg and PROJ differ on" + differing).c_str());
    return;
  }
  const double calls = double(state.iterations()) * double(codes.size());
  state.counters["made"] = double(made);
  state.counters["ours_us"] = ours_seconds / calls * 1e6;
  state.counters["proj_us"] = theirs_seconds / calls * 1e6;
  state.counters["ratio"] = ours_seconds / theirs_seconds;
}
BENCHMARK(BM_InitFromEpsgBesideProj)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
