#pragma once
// The statement loops the dataset's own source files share, over its store (epsg_store.h):
// prepare (or take a kept statement), step while a row comes, finalise (or give it back), with a
// failure recorded in the store's last error. Internal to the library; callers outside it use the
// dataset's query functions.

#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_store.h"

#include <initializer_list>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <utility>

namespace Rux::geo2
{

// The record of a code through a kept statement of `sql` (one parameter, the code), stepped once
// and standing on the row; empty when there is no row.
class kept_record
{
public:
  kept_record(epsg_store& store, std::string_view sql, epsg_store::code_t code)
  {
    const auto guard = store.hold();
    auto st = std::make_unique<kept_statement>(store, sql);
    if (!*st)
      return;
    st->bind_codes({code});
    if (sqlite3_step(st->get()) == SQLITE_ROW)
      statement_ = std::move(st);
  }

  explicit operator bool() const { return statement_ != nullptr; }
  sqlite3_stmt* get() const { return statement_ ? statement_->get() : nullptr; }

private:
  std::unique_ptr<kept_statement> statement_;
};

inline constexpr std::string_view crs_record_sql =
    "SELECT * FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?;";
inline constexpr std::string_view datum_record_sql = "SELECT * FROM epsg_datum WHERE datum_code=?;";

// `query_rows` over a kept statement whose parameters take `codes` in order.
template <typename Row>
bool query_kept_rows(epsg_store& store, std::string_view sql, std::initializer_list<epsg_store::code_t> codes,
                     Row&& row)
{
  const auto guard = store.hold();
  const kept_statement st(store, sql);
  if (!st)
    return false;
  st.bind_codes(codes);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(st.get())) == SQLITE_ROW)
    row(st.get());
  if (step != SQLITE_DONE)
  {
    store.set_last_error(step, nullptr, std::string());
    return false;
  }
  return true;
}

// Runs `sql` (with `text` bound to its first parameter when given) and calls `row` for
// each result row; false, with the failure recorded, when the prepare fails or a step
// ends on an error (an I/O error, a damaged page): the rows seen then are not the answer,
// and the caller drops them. The store is held throughout, so a row callback may run
// further queries.
template <typename Row> bool query_rows(epsg_store& store, const std::string& sql, const std::string* text, Row&& row)
{
  return store.run(sql, text, std::forward<Row>(row)) == epsg_store::query_status::done;
}

} // namespace Rux::geo2
