#include "libraries/geo2/epsg/epsg_dataset.h"

#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/epsg/method_codes.h"

#include <charconv>
#include <sqlite3.h>

namespace Rux::geo2
{

epsg_dataset::epsg_dataset(std::string path) : store_(std::move(path)), caches_(store_)
{
  writer_ = std::make_unique<wkt::wkt_writer>(0);
  writer_->set_extra_decimals(2);
  initialized_ = false;
  fill_method_code_unions();
  initialize();
}

epsg_dataset::~epsg_dataset() = default;

void epsg_dataset::initialize()
{
  if (initialized_)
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
    caches_.clear();
    close_connection();
    store_.restore_last_error(error);
    return;
  }
  initialized_ = true;
}

bool epsg_dataset::load_units()
{
  return caches_.load_units();
}

bool epsg_dataset::load_ellipsoids_and_meridians()
{
  return caches_.load_ellipsoids_and_meridians();
}

bool epsg_dataset::load_name_map(name_map& target, const std::string& code_column, const std::string& name_column,
                                 const std::string& table, const std::string& condition)
{
  return caches_.load_name_map(target, code_column, name_column, table, condition);
}

bool epsg_dataset::load_vertical_datum_names()
{
  return caches_.load_vertical_datum_names();
}

bool epsg_dataset::load_geodetic_datum_names()
{
  return caches_.load_geodetic_datum_names();
}

bool epsg_dataset::load_reference_systems()
{
  return caches_.load_reference_systems();
}

bool epsg_dataset::load_longitude_rotation_pairs()
{
  return caches_.load_longitude_rotation_pairs();
}

bool epsg_dataset::load_conversions_and_methods()
{
  return caches_.load_conversions_and_methods();
}

bool epsg_dataset::load_parameter_names()
{
  return caches_.load_parameter_names();
}

void epsg_dataset::load_areas()
{
  caches_.load_areas();
}

bool epsg_dataset::find_unit(code_t code, unit_of_measure& unit) const
{
  return caches_.find_unit(code, unit);
}

bool epsg_dataset::find_ellipsoid(code_t code, const std::string& name, datum_ellipsoid& ellipsoid) const
{
  return caches_.find_ellipsoid(code, name, ellipsoid);
}

bool epsg_dataset::find_prime_meridian(code_t code, const std::string& name, datum_meridian& meridian) const
{
  return caches_.find_prime_meridian(code, name, meridian);
}

bool epsg_dataset::is_geographic_crs(code_t code) const
{
  return caches_.is_geographic_crs(code);
}

bool epsg_dataset::is_projected_crs(code_t code) const
{
  return caches_.is_projected_crs(code);
}

epsg_dataset::code_t epsg_dataset::code_by_name(const name_map& map, const std::string& name) const
{
  return caches_.code_by_name(map, name);
}

bool epsg_dataset::angular_unit_codes(std::vector<code_t>& codes)
{
  return caches_.angular_unit_codes(codes);
}

bool epsg_dataset::linear_unit_codes(std::vector<code_t>& codes)
{
  return caches_.linear_unit_codes(codes);
}

void epsg_dataset::add_spaceless_names(name_map& map)
{
  epsg_caches::add_spaceless_names(map);
}

bool epsg_dataset::sanitize_name(const std::string& prefix, std::string& name, int case_style)
{
  return epsg_names::sanitize_name(prefix, name, case_style);
}

std::string epsg_dataset::sanitized_name(const std::string& prefix, const std::string& name, int case_style)
{
  return epsg_names::sanitized_name(prefix, name, case_style);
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

epsg_dataset::code_t epsg_dataset::select_code(const std::string& key_column, code_t code, const std::string& column,
                                               const std::string& table, const std::string& condition)
{
  return store_.select_code(key_column, code, column, table, condition);
}

std::string epsg_dataset::select_text(const std::string& key_column, code_t code, const std::string& column,
                                      const std::string& table, const std::string& condition)
{
  return store_.select_text(key_column, code, column, table, condition);
}

std::vector<epsg_dataset::code_t> epsg_dataset::select_codes(const std::string& key_column, code_t code,
                                                             const std::string& column, const std::string& table,
                                                             const std::string& condition)
{
  return store_.select_codes(key_column, code, column, table, condition);
}

std::string epsg_dataset::crs_kind(code_t code)
{
  return store_.crs_kind(code);
}

epsg_dataset::code_t epsg_dataset::compound_crs_code(code_t horizontal, code_t vertical)
{
  return store_.compound_crs_code(horizontal, vertical);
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
  return epsg_names::number_text(value);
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
