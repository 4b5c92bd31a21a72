#pragma once
// Runs fuzzed SQL on an in-memory database with the statements it may use limited to
// reading and inserting rows: no ATTACH, no PRAGMA, no schema changes, and a step
// budget so that a recursive query ends.
#include <cstddef>
#include <cstdint>
#include <sqlite3.h>
#include <string>

namespace fuzz_sql
{

inline int insert_only(void*, int action, const char*, const char*, const char*, const char*)
{
  switch (action)
  {
  case SQLITE_INSERT:
  case SQLITE_READ:
  case SQLITE_SELECT:
  case SQLITE_FUNCTION:
  case SQLITE_RECURSIVE: return SQLITE_OK;
  default: return SQLITE_DENY;
  }
}

inline int step_budget(void* counter)
{
  return ++*static_cast<int*>(counter) > 2000 ? 1 : 0;
}

// Executes `data` as SQL under the limits above; errors are expected and ignored.
inline void run_limited(sqlite3* db, const uint8_t* data, size_t size)
{
  if (size > 65536)
    return;
  const std::string sql(reinterpret_cast<const char*>(data), size);
  int counter = 0;
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 100000);
  sqlite3_set_authorizer(db, insert_only, nullptr);
  sqlite3_progress_handler(db, 1000, step_budget, &counter);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_progress_handler(db, 0, nullptr, nullptr);
  sqlite3_set_authorizer(db, nullptr, nullptr);
}

} // namespace fuzz_sql
