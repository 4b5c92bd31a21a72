#pragma once
// The one statement loop the dataset's own source files share: prepare, step while a row
// comes, finalise, with a failed prepare recorded in the dataset's last error. Internal
// to the library; callers outside it use the dataset's query functions.

#include "libraries/geo2/epsg/epsg_dataset.h"

#include <mutex>
#include <sqlite3.h>
#include <string>

namespace Rux::geo2
{

// Runs `sql` (with `text` bound to its first parameter when given) and calls `row` for
// each result row; false, with the failure recorded, when the prepare fails or a step
// ends on an error (an I/O error, a damaged page): the rows seen then are not the answer,
// and the caller drops them. The object's mutex is held throughout, so a row callback may
// run further queries.
template <typename Row>
bool query_rows(epsg_dataset& dataset, const std::string& sql, const std::string* text, Row&& row)
{
  std::lock_guard guard(dataset.mutex);
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(dataset.db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
  if (rc != SQLITE_OK)
  {
    dataset.set_last_error(rc, nullptr, std::string());
    sqlite3_finalize(st);
    return false;
  }
  if (text)
    sqlite3_bind_text(st, 1, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(st)) == SQLITE_ROW)
    row(st);
  sqlite3_finalize(st);
  if (step != SQLITE_DONE)
  {
    dataset.set_last_error(step, nullptr, std::string());
    return false;
  }
  return true;
}

} // namespace Rux::geo2
