#include "libraries/geo2/epsg/epsg_dataset.h"

#include "libraries/geo2/epsg/epsg_query.h"
#include "libraries/geo2/epsg/method_codes.h"

#include <charconv>
#include <sqlite3.h>

namespace Rux::geo2
{

epsg_dataset::epsg_dataset(std::string path) : store_(std::move(path))
{
  load_alias_tables();
  writer = std::make_unique<wkt::wkt_writer>(0);
  writer->set_extra_decimals(2);
  initialized = false;
  fill_method_code_unions();
  initialize();
}

epsg_dataset::~epsg_dataset() = default;

void epsg_dataset::initialize()
{
  if (initialized)
    return;
  if (!store_.is_open())
  {
    if (store_.path().empty())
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
    store_.restore_last_error(error);
    return;
  }
  initialized = true;
}

void epsg_dataset::clear_caches()
{
  const auto guard = store_.hold();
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
  return store_.open();
}

void epsg_dataset::close_connection()
{
  store_.close();
}

bool epsg_dataset::is_open() const
{
  return store_.is_open();
}

sqlite3* epsg_dataset::connection() const
{
  return store_.connection();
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
  query_kept_rows(store_, key_query(key_column, column, table, condition), {code}, [&](sqlite3_stmt* st) {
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
  query_kept_rows(store_, key_query(key_column, column, table, condition), {code}, [&](sqlite3_stmt* st) {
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
  if (!query_kept_rows(store_, key_query(key_column, column, table, condition), {code},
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
  if (store_.run("SELECT coord_ref_sys_kind FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=" +
                     std::to_string(code) + ";",
                 nullptr, [&](sqlite3_stmt* st) { kind = column_text(st, 0); }) != epsg_store::query_status::done)
    return {};
  return kind;
}

epsg_dataset::code_t epsg_dataset::compound_crs_code(code_t horizontal, code_t vertical)
{
  code_t code = 0;
  if (store_.run("SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_kind='compound' "
                 "AND cmpd_horizcrs_code=" +
                     std::to_string(horizontal) + " AND cmpd_vertcrs_code=" + std::to_string(vertical) + ";",
                 nullptr,
                 [&](sqlite3_stmt* st) { code = sqlite3_column_int(st, 0); }) != epsg_store::query_status::done)
    return 0;
  return code;
}

void epsg_dataset::set_last_error(int result, char* message, const std::string& context)
{
  store_.set_last_error(result, message, context);
}

std::string epsg_dataset::last_error_text() const
{
  return store_.last_error();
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
  const auto guard = store_.hold();
  return name_prefixes;
}

int epsg_dataset::naming_style() const
{
  const auto guard = store_.hold();
  return name_style;
}

int epsg_dataset::naming_case() const
{
  const auto guard = store_.hold();
  return name_case;
}

} // namespace Rux::geo2
