#include "libraries/geo2/epsg/epsg_dataset.h"

#include "libraries/geo2/epsg/epsg_query.h"
#include "libraries/geo2/epsg/method_codes.h"

#include <charconv>
#include <sqlite3.h>

namespace Rux::geo2
{

std::string result_code_name(int result)
{
  static const char* const names[] = {
      "SQLITE_OK",       "SQLITE_ERROR",      "SQLITE_INTERNAL", "SQLITE_PERM",      "SQLITE_ABORT", "SQLITE_BUSY",
      "SQLITE_LOCKED",   "SQLITE_NOMEM",      "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR", "SQLITE_CORRUPT",
      "SQLITE_NOTFOUND", "SQLITE_FULL",       "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",  "SQLITE_EMPTY", "SQLITE_SCHEMA",
      "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT", "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS", "SQLITE_AUTH",
      "SQLITE_FORMAT",   "SQLITE_RANGE",
  };
  if (result >= 0 && result < static_cast<int>(std::size(names)))
    return names[result];
  if (result == SQLITE_ROW)
    return "SQLITE_ROW";
  if (result == SQLITE_DONE)
    return "SQLITE_DONE";
  if (result == epsg_dataset::file_error)
    return "FILE_ERROR";
  return "UNKNOWN_ERROR";
}

epsg_dataset::epsg_dataset(std::string path_) : path(std::move(path_))
{
  load_alias_tables();
  writer = std::make_unique<wkt::wkt_writer>(0);
  writer->set_extra_decimals(2);
  initialized = false;
  fill_method_code_unions();
  initialize();
}

namespace
{

// Idle statements beyond this many are finalised when given back: the texts are the library's
// own, a few dozen, but a text that embeds a value must not grow the pool without end.
constexpr std::size_t idle_statement_limit = 128;

} // namespace

kept_statement::kept_statement(epsg_dataset& dataset, std::string_view sql) : dataset_(dataset), sql_(sql)
{
  std::lock_guard guard(dataset_.mutex);
  if (const auto idle = dataset_.idle_statements.find(sql_); idle != dataset_.idle_statements.end())
  {
    statement_ = idle->second;
    dataset_.idle_statements.erase(idle);
    return;
  }
  const int rc = sqlite3_prepare_v2(dataset_.db, sql_.c_str(), static_cast<int>(sql_.size()), &statement_, nullptr);
  if (rc != SQLITE_OK)
  {
    dataset_.set_last_error(rc, nullptr, std::string());
    sqlite3_finalize(statement_);
    statement_ = nullptr;
  }
}

void kept_statement::bind_codes(std::initializer_list<epsg_dataset::code_t> codes) const
{
  int parameter = 1;
  for (const epsg_dataset::code_t code : codes)
    sqlite3_bind_int64(statement_, parameter++, code);
}

void kept_statement::give_back()
{
  if (!statement_)
    return;
  std::lock_guard guard(dataset_.mutex);
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  // A statement of a connection closed meanwhile was finalised with it; none is handed out then.
  if (dataset_.db && sqlite3_db_handle(statement_) == dataset_.db &&
      dataset_.idle_statements.size() < idle_statement_limit)
    dataset_.idle_statements.emplace(std::move(sql_), statement_);
  else
    sqlite3_finalize(statement_);
  statement_ = nullptr;
}

void epsg_dataset::finalize_idle_statements()
{
  std::lock_guard guard(mutex);
  for (auto& [sql, statement] : idle_statements)
    sqlite3_finalize(statement);
  idle_statements.clear();
}

epsg_dataset::~epsg_dataset()
{
  finalize_idle_statements();
  if (db)
    sqlite3_close_v2(db);
  db = nullptr;
}

void epsg_dataset::initialize()
{
  if (initialized)
    return;
  if (!db)
  {
    if (path.empty())
      return;
    if (!open_connection())
      return;
  }
  const bool loaded = load_units() && load_ellipsoids_and_meridians() && load_vertical_datum_names() &&
                      load_geodetic_datum_names() && load_reference_systems() && load_longitude_rotation_pairs() &&
                      load_conversions_and_methods() && load_parameter_names();
  if (!loaded)
  {
    // A damaged file: none of what was read is kept, and the dataset is closed, so that no
    // answer comes from partial caches; last_error tells why (the accessor reports it).
    const std::string error = last_error_text();
    clear_caches();
    close_connection();
    std::lock_guard guard(mutex);
    last_error = error;
    return;
  }
  initialized = true;
}

void epsg_dataset::clear_caches()
{
  std::lock_guard guard(mutex);
  units.clear();
  unit_kinds.clear();
  units_by_name.clear();
  ellipsoids.clear();
  ellipsoid_codes.clear();
  prime_meridians.clear();
  prime_meridian_codes.clear();
  vertical_datum_codes.clear();
  geodetic_datum_codes.clear();
  crs_names.clear();
  geographic_2d_crs_codes.clear();
  geocentric_crs_codes.clear();
  projected_crs_codes.clear();
  compound_crs_codes.clear();
  vertical_crs_codes.clear();
  geographic_crs_set.clear();
  geocentric_crs_set.clear();
  projected_crs_set.clear();
  compound_crs_set.clear();
  vertical_crs_set.clear();
  rotation_targets.clear();
  rotation_sources.clear();
  conversion_methods.clear();
  method_names.clear();
  method_codes.clear();
  parameter_names.clear();
  parameter_wkt_names.clear();
}

bool epsg_dataset::open_connection()
{
  std::lock_guard guard(mutex);
  if (db)
    return true;
  if (path.empty())
    return false;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK)
  {
    set_last_error(rc, nullptr, std::string());
    if (db)
      sqlite3_close_v2(db);
    db = nullptr;
    return false;
  }
  // The dataset does not change while it is open (it is only ever replaced whole, by a rename):
  // the shared lock is taken at the first read and kept, instead of taken and dropped, with the
  // file's header read again, around every statement.
  sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr);
  return true;
}

void epsg_dataset::close_connection()
{
  std::lock_guard guard(mutex);
  finalize_idle_statements();
  if (db)
    sqlite3_close_v2(db);
  db = nullptr;
}

bool epsg_dataset::is_open() const
{
  std::lock_guard guard(mutex);
  return db != nullptr;
}

sqlite3* epsg_dataset::connection() const
{
  std::lock_guard guard(mutex);
  return db;
}

template <typename Row> epsg_dataset::query_status epsg_dataset::run_query(const std::string& statement, Row&& row)
{
  std::lock_guard guard(mutex);
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(db, statement.c_str(), static_cast<int>(statement.size()), &st, nullptr);
  if (rc != SQLITE_OK)
  {
    set_last_error(rc, nullptr, std::string());
    sqlite3_finalize(st);
    return query_status::not_prepared;
  }
  // A step that ends on an error is a failed read, not the end of the rows.
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(st)) == SQLITE_ROW)
    row(st);
  sqlite3_finalize(st);
  if (step != SQLITE_DONE)
  {
    set_last_error(step, nullptr, std::string());
    return query_status::read_failed;
  }
  return query_status::done;
}

std::string epsg_dataset::key_query(const std::string& key_column, const std::string& column, const std::string& table,
                                    const std::string& condition) const
{
  std::string sql = "SELECT " + column + " FROM " + table + " WHERE " + key_column + "=?";
  if (!condition.empty())
    sql += " AND " + condition;
  return sql + ";";
}

epsg_dataset::code_t epsg_dataset::select_code(const std::string& key_column, code_t code, const std::string& column,
                                               const std::string& table, const std::string& condition)
{
  if (code == 0)
    return 0;
  code_t value = 0;
  int count = 0;
  query_kept_rows(*this, key_query(key_column, column, table, condition), {code}, [&](sqlite3_stmt* st) {
    value = sqlite3_column_int(st, 0);
    ++count;
  });
  return count == 1 ? value : 0;
}

std::string epsg_dataset::select_text(const std::string& key_column, code_t code, const std::string& column,
                                      const std::string& table, const std::string& condition)
{
  if (code == 0)
    return {};
  std::string value;
  int count = 0;
  query_kept_rows(*this, key_query(key_column, column, table, condition), {code}, [&](sqlite3_stmt* st) {
    value = column_text(st, 0);
    ++count;
  });
  return count == 1 ? value : std::string();
}

std::vector<epsg_dataset::code_t> epsg_dataset::select_codes(const std::string& key_column, code_t code,
                                                             const std::string& column, const std::string& table,
                                                             const std::string& condition)
{
  std::vector<code_t> codes;
  if (!query_kept_rows(*this, key_query(key_column, column, table, condition), {code},
                       [&](sqlite3_stmt* st) { codes.push_back(sqlite3_column_int(st, 0)); }))
    return {}; // the rows before a read error are not the list
  return codes;
}

std::string epsg_dataset::column_text(sqlite3_stmt* statement, int column)
{
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (!text)
    return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

std::string epsg_dataset::crs_kind(code_t code)
{
  std::string kind;
  if (run_query("SELECT coord_ref_sys_kind FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=" +
                    std::to_string(code) + ";",
                [&](sqlite3_stmt* st) { kind = column_text(st, 0); }) != query_status::done)
    return {};
  return kind;
}

epsg_dataset::code_t epsg_dataset::compound_crs_code(code_t horizontal, code_t vertical)
{
  code_t code = 0;
  if (run_query("SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_kind='compound' "
                "AND cmpd_horizcrs_code=" +
                    std::to_string(horizontal) + " AND cmpd_vertcrs_code=" + std::to_string(vertical) + ";",
                [&](sqlite3_stmt* st) { code = sqlite3_column_int(st, 0); }) != query_status::done)
    return 0;
  return code;
}

void epsg_dataset::set_last_error(int result, char* message, const std::string& context)
{
  std::string text = result_code_name(result);
  if (message)
  {
    text += " : ";
    text += message;
    sqlite3_free(message);
  }
  if (!context.empty())
    text += " : " + context;
  std::lock_guard guard(mutex);
  last_error = std::move(text);
}

std::string epsg_dataset::last_error_text() const
{
  std::lock_guard guard(mutex);
  return last_error;
}

std::string epsg_dataset::number_text(double value)
{
  // %g without the process locale.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::array<std::string, 5> epsg_dataset::naming_prefixes() const
{
  std::lock_guard guard(mutex);
  return name_prefixes;
}

int epsg_dataset::naming_style() const
{
  std::lock_guard guard(mutex);
  return name_style;
}

int epsg_dataset::naming_case() const
{
  std::lock_guard guard(mutex);
  return name_case;
}

} // namespace Rux::geo2
