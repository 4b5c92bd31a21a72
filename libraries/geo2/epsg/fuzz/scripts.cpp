// SQL script files: fuzzed bytes written to a script in a temporary folder and run on an
// in-memory database, the statements limited as the dataset's other SQL entry points
// limit them, plus the table creation a script needs. No crash; a script that fails
// reports a failure.
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/fuzz/fuzz_sql.h"
#include "fuzz/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <string>

using namespace Rux::geo2;

namespace
{

int script_authorizer(void* data, int action, const char* a, const char* b, const char* c, const char* d)
{
  if (action == SQLITE_CREATE_TABLE || action == SQLITE_CREATE_INDEX || action == SQLITE_TRANSACTION)
    return SQLITE_OK;
  return fuzz_sql::insert_only(data, action, a, b, c, d);
}

const std::string& script_path()
{
  static const RuxFuzzTempFolder folder("epsg-script");
  static const std::string path = folder.Path() + "/script.sql";
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 65536)
    return 0;
  {
    std::ofstream out(script_path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
  {
    sqlite3_close_v2(db);
    return 0;
  }
  int counter = 0;
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 100000);
  sqlite3_set_authorizer(db, script_authorizer, nullptr);
  sqlite3_progress_handler(db, 1000, fuzz_sql::step_budget, &counter);
  epsg_dataset dataset("");
  const int result = dataset.execute_script(db, script_path());
  if (result != 0 && result != 1 && dataset.last_error_text().empty())
    std::abort();
  sqlite3_close_v2(db);
  return 0;
}
