// The WKT of every reference system and the transformation search over pairs of
// systems on the whole converted dataset, each beside the SQL it runs: the statements
// one pass executes are recorded, then replayed alone (prepared, stepped through to the
// end, finalised; reading the columns is counted as ours). What remains of our figure is the builders' and the
// search's own work; it should be no larger than SQLite's share.
#include <benchmark/benchmark.h>

#include "rux_build_paths.h"

#include "libraries/geo2/epsg/epsg_dataset.h"

#include <sqlite3.h>
#include <string>
#include <vector>

using namespace Rux::geo2;

namespace
{

epsg_dataset& bench_dataset()
{
  static epsg_dataset dataset(RUX_EPSG_DATASET);
  return dataset;
}

std::vector<epsg_dataset::code_t> all_systems()
{
  std::vector<epsg_dataset::code_t> codes;
  for (const auto& [code, name] : bench_dataset().caches().crs_names())
    codes.push_back(code);
  return codes;
}

// Source systems of transformations to WGS 84, each searched over its own area.
std::vector<std::pair<epsg_dataset::code_t, epsg_dataset::code_t>> search_pairs()
{
  std::vector<epsg_dataset::code_t> sources;
  bench_dataset().query_codes("SELECT DISTINCT source_crs_code FROM epsg_coordoperation WHERE "
                              "coord_op_type='transformation' AND target_crs_code=4326 ORDER BY 1;",
                              sources);
  std::vector<std::pair<epsg_dataset::code_t, epsg_dataset::code_t>> pairs;
  for (const epsg_dataset::code_t source : sources)
    pairs.emplace_back(source, bench_dataset().crs_area_code(source));
  return pairs;
}

void write_every_system()
{
  epsg_dataset& dataset = bench_dataset();
  for (const epsg_dataset::code_t code : all_systems())
  {
    std::string errors;
    benchmark::DoNotOptimize(dataset.crs_wkt(code, false, 1, errors));
  }
}

void search_every_pair()
{
  epsg_dataset& dataset = bench_dataset();
  for (const auto& [source, area] : search_pairs())
  {
    std::string version;
    benchmark::DoNotOptimize(dataset.find_transformation(source, 4326, area, 0, version));
  }
}

int record_statement(unsigned, void* context, void* statement, void*)
{
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
  if (sql)
    static_cast<std::vector<std::string>*>(context)->emplace_back(sql);
  return 0;
}

// The statements one call of `work` runs, in order.
template <typename Work> std::vector<std::string> statements_of(Work work)
{
  std::vector<std::string> statements;
  sqlite3* db = bench_dataset().connection();
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, record_statement, &statements);
  work();
  sqlite3_trace_v2(db, 0, nullptr, nullptr);
  return statements;
}

// In one read transaction, so that the file lock taken and dropped around each
// statement outside one is not counted as SQL work.
void replay(const std::vector<std::string>& statements)
{
  sqlite3* db = bench_dataset().connection();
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

void crs_wkt_every_system(benchmark::State& state)
{
  if (!bench_dataset().is_initialized())
    state.SkipWithError("the dataset did not load");
  for (auto _ : state)
    write_every_system();
}
BENCHMARK(crs_wkt_every_system)->Unit(benchmark::kMillisecond);

void crs_wkt_sql_alone(benchmark::State& state)
{
  const std::vector<std::string> statements = statements_of(write_every_system);
  state.counters["statements"] = static_cast<double>(statements.size());
  for (auto _ : state)
    replay(statements);
}
BENCHMARK(crs_wkt_sql_alone)->Unit(benchmark::kMillisecond);

void find_transformation_pairs(benchmark::State& state)
{
  bench_dataset().load_areas();
  for (auto _ : state)
    search_every_pair();
}
BENCHMARK(find_transformation_pairs)->Unit(benchmark::kMillisecond);

void find_transformation_sql_alone(benchmark::State& state)
{
  bench_dataset().load_areas();
  const std::vector<std::string> statements = statements_of(search_every_pair);
  state.counters["statements"] = static_cast<double>(statements.size());
  for (auto _ : state)
    replay(statements);
}
BENCHMARK(find_transformation_sql_alone)->Unit(benchmark::kMillisecond);

} // namespace
