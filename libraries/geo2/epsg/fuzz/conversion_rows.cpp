// Rows of a PROJ database as another release or a damaged file may hold them: fuzzed
// INSERTs into proj.db's tables, then the mapping into the dataset's tables and the
// dataset opened over the result. No crash, whatever the rows hold.
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/epsg_schema.h"
#include "libraries/geo2/epsg/fuzz/fuzz_sql.h"
#include "libraries/geo2/epsg/proj_conversion.h"

#include <string>

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
  {
    sqlite3_close_v2(db);
    return 0;
  }
  sqlite3_exec(db, std::string(epsg::schema_sql()).c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "ATTACH DATABASE ':memory:' AS src", nullptr, nullptr, nullptr);
  std::string source_schema(epsg::proj_source_schema_sql());
  for (size_t at = source_schema.find("CREATE TABLE "); at != std::string::npos;
       at = source_schema.find("CREATE TABLE ", at + 1))
    source_schema.insert(at + 13, "src.");
  sqlite3_exec(db, source_schema.c_str(), nullptr, nullptr, nullptr);
  // The fuzzed rows go into the source tables; the unqualified names resolve there
  // because the main schema has no tables of those names.
  fuzz_sql::run_limited(db, data, size);

  std::string error;
  epsg::check_proj_layout(db, "src", error);
  epsg::convert_proj_tables(db, "src", error);
  sqlite3_exec(db, "DETACH DATABASE src", nullptr, nullptr, nullptr);

  epsg_dataset dataset("");
  dataset.store().adopt(db);
  dataset.initialize();
  dataset.load_areas();
  return 0;
}
