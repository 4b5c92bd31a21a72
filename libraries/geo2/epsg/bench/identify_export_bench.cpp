// Identification of a projected system without authority and the export of the whole
// converted dataset, each beside the SQL it runs: the statements one pass executes are
// recorded and replayed alone (prepared, stepped to the end, finalised). The passes are
// measured warm - the conversion parameters identification keeps are made once - and
// what remains of our figure beside SQLite's is the cascade's and the export's own work.
// Beside them, the exclusion list over every transformation of the dataset.
#include <benchmark/benchmark.h>

#include "rux_build_paths.h"

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/exclusion_list.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/init/settings.h"

#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

using namespace Rux::geo2;

namespace
{

epsg_dataset& identify_bench_dataset()
{
  static epsg_dataset dataset(RUX_EPSG_DATASET);
  return dataset;
}

// A state-plane system as other software writes it: no AUTHORITY anywhere, so the base
// system is found by name and the projected one by comparing parameters with every
// projected system on it.
const char* const foreign_projcs =
    R"(PROJCS["NAD_1983_StatePlane_Alabama_East_FIPS_0101",GEOGCS["GCS_North_American_1983",)"
    R"(DATUM["D_North_American_1983",SPHEROID["GRS_1980",6378137,298.257222101]],PRIMEM["Greenwich",0],)"
    R"(UNIT["Degree",0.0174532925199432955]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",200000],)"
    R"(PARAMETER["False_Northing",0],PARAMETER["Central_Meridian",-85.83333333333333],)"
    R"(PARAMETER["Scale_Factor",0.99996],PARAMETER["Latitude_Of_Origin",30.5],UNIT["Meter",1]])";

void identify_once()
{
  epsg_crs_codes codes;
  identify_bench_dataset().identify_crs(foreign_projcs, codes);
  benchmark::DoNotOptimize(codes.projected_code);
}

std::string export_path()
{
  return (std::filesystem::temp_directory_path() / "rux-bench-coordinate-systems.txt").string();
}

void export_once()
{
  benchmark::DoNotOptimize(identify_bench_dataset().write_coordinate_system_file(export_path()));
}

int identify_bench_record(unsigned, void* context, void* statement, void*)
{
  // The read transaction the work opens is the replay's own.
  if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
    if (std::string_view(sql) != "BEGIN;" && std::string_view(sql) != "COMMIT;")
      static_cast<std::vector<std::string>*>(context)->emplace_back(sql);
  return 0;
}

template <typename Work> std::vector<std::string> identify_bench_statements(Work work)
{
  std::vector<std::string> statements;
  sqlite3* db = identify_bench_dataset().connection();
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, identify_bench_record, &statements);
  work();
  sqlite3_trace_v2(db, 0, nullptr, nullptr);
  return statements;
}

// In one read transaction, so that the file lock around each statement is not counted.
void identify_bench_replay(const std::vector<std::string>& statements)
{
  sqlite3* db = identify_bench_dataset().connection();
  sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
  for (const std::string& sql : statements)
  {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
      ++rows;
    benchmark::DoNotOptimize(rows);
    sqlite3_finalize(st);
  }
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
}

void identify_projcs_without_authority(benchmark::State& state)
{
  if (!identify_bench_dataset().is_initialized())
    state.SkipWithError("the dataset did not load");
  identify_once(); // the conversion parameters, once
  for (auto _ : state)
    identify_once();
}
BENCHMARK(identify_projcs_without_authority)->Unit(benchmark::kMicrosecond);

void identify_projcs_sql_alone(benchmark::State& state)
{
  identify_once();
  const std::vector<std::string> statements = identify_bench_statements(identify_once);
  state.counters["statements"] = static_cast<double>(statements.size());
  for (auto _ : state)
    identify_bench_replay(statements);
}
BENCHMARK(identify_projcs_sql_alone)->Unit(benchmark::kMicrosecond);

void export_converted_dataset(benchmark::State& state)
{
  if (!identify_bench_dataset().is_initialized())
    state.SkipWithError("the dataset did not load");
  for (auto _ : state)
    export_once();
  std::filesystem::remove(export_path());
}
BENCHMARK(export_converted_dataset)->Unit(benchmark::kMillisecond);

void export_sql_alone(benchmark::State& state)
{
  const std::vector<std::string> statements = identify_bench_statements(export_once);
  std::filesystem::remove(export_path());
  state.counters["statements"] = static_cast<double>(statements.size());
  for (auto _ : state)
    identify_bench_replay(statements);
}
BENCHMARK(export_sql_alone)->Unit(benchmark::kMillisecond);

// Every transformation of the converted dataset built and loaded once, with no model
// catalogues: the list's whole cost (built, not run by CI).
void exclusion_list_converted_dataset(benchmark::State& state)
{
  if (!identify_bench_dataset().is_initialized())
    state.SkipWithError("the dataset did not load");
  const std::string saved = settings::path(path_public);
  settings::set_path(path_public, std::filesystem::temp_directory_path().string() + "/");
  geoid_store first(nullptr);
  geoid_store second(nullptr);
  shift_store shifts(nullptr);
  geoid_model_list geoid(&first, &second);
  shift_model_list shift(&shifts);
  for (auto _ : state)
    benchmark::DoNotOptimize(write_transformation_exclusion_list(identify_bench_dataset(), geoid, shift));
  std::filesystem::remove(exclusion_list_path());
  settings::set_path(path_public, saved);
}
BENCHMARK(exclusion_list_converted_dataset)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
