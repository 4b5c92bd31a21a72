#pragma once
// The reference caches of the EPSG dataset, a part of the dataset (epsg_dataset.h): units,
// ellipsoids, prime meridians, datum, method, parameter and system names, system kinds,
// conversions, longitude rotations and areas, read once from the store into ordered maps so
// that most lookups need no SQL.
//
// Threads: every cache but the areas is complete when the dataset's constructor returns and
// never changes afterwards, so readers need no lock. The areas are filled once, on first use,
// under a once-flag, and a user area is written holding the store.

#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/prime_meridian.h"
#include "libraries/geo2/model/unit_of_measure.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2
{

class epsg_caches
{
public:
  using code_t = int64_t;
  using name_map = std::map<std::string, code_t>;

  // The area code of the user-defined area (set_user_area).
  static constexpr code_t user_area_code = 100000;

  explicit epsg_caches(epsg_store& store);
  epsg_caches(const epsg_caches&) = delete;
  epsg_caches& operator=(const epsg_caches&) = delete;

  // Each loader is false when a read of its table ends on an error (a damaged file): the rows
  // read until then are no cache, and the dataset keeps none of them. A table the file lacks
  // (a failed prepare) leaves its cache empty and the loader true.
  bool load_units();
  bool load_ellipsoids_and_meridians();
  // False on any failure, a missing table included.
  bool load_name_map(name_map& target, const std::string& code_column, const std::string& name_column,
                     const std::string& table, const std::string& condition);
  bool load_vertical_datum_names();
  bool load_geodetic_datum_names();
  bool load_reference_systems();
  bool load_longitude_rotation_pairs();
  bool load_conversions_and_methods();
  bool load_parameter_names();
  // Once; a read that fails leaves the area cache empty (but for a user area set before).
  void load_areas();
  // Empties every cache the loaders fill but the areas.
  void clear();

  void set_user_area(const area_of_use_degrees& area);
  // A method name beside the loaded ones (its name-to-code entry is left as it is).
  void add_method_name(code_t code, const std::string& name);

  bool find_unit(code_t code, unit_of_measure& unit) const;
  bool find_ellipsoid(code_t code, const std::string& name, datum_ellipsoid& ellipsoid) const;
  bool find_prime_meridian(code_t code, const std::string& name, datum_meridian& meridian) const;
  bool is_geographic_crs(code_t code) const { return geographic_crs_set_.count(code) != 0; }
  bool is_projected_crs(code_t code) const { return projected_crs_set_.count(code) != 0; }
  // The code of `name` in `map` after the "Z?_", "D_" and "GCS_" prefixes are taken off; 0 when
  // there is none or the store is closed.
  code_t code_by_name(const name_map& map, const std::string& name) const;
  bool angular_unit_codes(std::vector<code_t>& codes);
  bool linear_unit_codes(std::vector<code_t>& codes);
  // Adds each name with spaces once more without them.
  static void add_spaceless_names(name_map& map);

  const std::map<code_t, area_of_use_degrees>& areas() const { return areas_; }
  bool areas_loaded() const { return areas_loaded_; }
  const std::map<code_t, unit_of_measure>& units() const { return units_; }
  // The kind of each unit (`unit_type`), from the dataset's unit table; the cached units keep type 0.
  const std::map<code_t, int32_t>& unit_kinds() const { return unit_kinds_; }
  const std::map<code_t, datum_ellipsoid>& ellipsoids() const { return ellipsoids_; }
  const std::map<code_t, datum_meridian>& prime_meridians() const { return prime_meridians_; }
  const std::map<code_t, code_t>& conversion_methods() const { return conversion_methods_; }
  const std::map<code_t, code_t>& rotation_targets() const { return rotation_targets_; }
  const std::map<code_t, code_t>& rotation_sources() const { return rotation_sources_; }
  const std::map<code_t, std::string>& method_names() const { return method_names_; }
  const std::map<code_t, std::string>& crs_names() const { return crs_names_; }
  const name_map& prime_meridian_codes() const { return prime_meridian_codes_; }
  const name_map& ellipsoid_codes() const { return ellipsoid_codes_; }
  const name_map& method_codes() const { return method_codes_; }
  const name_map& vertical_datum_codes() const { return vertical_datum_codes_; }
  const name_map& geodetic_datum_codes() const { return geodetic_datum_codes_; }
  const name_map& units_by_name() const { return units_by_name_; }
  const name_map& geographic_2d_crs_codes() const { return geographic_2d_crs_codes_; }
  const name_map& geocentric_crs_codes() const { return geocentric_crs_codes_; }
  const name_map& projected_crs_codes() const { return projected_crs_codes_; }
  const name_map& compound_crs_codes() const { return compound_crs_codes_; }
  const name_map& vertical_crs_codes() const { return vertical_crs_codes_; }
  const std::set<code_t>& geographic_crs_set() const { return geographic_crs_set_; }
  const std::set<code_t>& geocentric_crs_set() const { return geocentric_crs_set_; }
  const std::set<code_t>& projected_crs_set() const { return projected_crs_set_; }
  const std::set<code_t>& compound_crs_set() const { return compound_crs_set_; }
  const std::set<code_t>& vertical_crs_set() const { return vertical_crs_set_; }
  const std::map<code_t, std::string>& parameter_wkt_names() const { return parameter_wkt_names_; }
  const std::map<code_t, std::string>& parameter_names() const { return parameter_names_; }

private:
  epsg_store::query_status load_names(name_map& target, const std::string& code_column, const std::string& name_column,
                                      const std::string& table, const std::string& condition);

  epsg_store& store_;
  std::map<code_t, area_of_use_degrees> areas_;
  bool areas_loaded_ = false;
  std::once_flag areas_once_;
  std::map<code_t, unit_of_measure> units_;
  std::map<code_t, int32_t> unit_kinds_;
  std::map<code_t, datum_ellipsoid> ellipsoids_;
  std::map<code_t, datum_meridian> prime_meridians_;
  std::map<code_t, code_t> conversion_methods_;
  std::map<code_t, code_t> rotation_targets_;
  std::map<code_t, code_t> rotation_sources_;
  std::map<code_t, std::string> method_names_;
  std::map<code_t, std::string> crs_names_;
  name_map prime_meridian_codes_;
  name_map ellipsoid_codes_;
  name_map method_codes_;
  name_map vertical_datum_codes_;
  name_map geodetic_datum_codes_;
  name_map units_by_name_;
  name_map geographic_2d_crs_codes_;
  name_map geocentric_crs_codes_;
  name_map projected_crs_codes_;
  name_map compound_crs_codes_;
  name_map vertical_crs_codes_;
  std::set<code_t> geographic_crs_set_;
  std::set<code_t> geocentric_crs_set_;
  std::set<code_t> projected_crs_set_;
  std::set<code_t> compound_crs_set_;
  std::set<code_t> vertical_crs_set_;
  std::map<code_t, std::string> parameter_wkt_names_;
  std::map<code_t, std::string> parameter_names_;
};

// Fills `area` from an epsg_area row of the columns area_code, area_name, area_south_bound_lat,
// area_north_bound_lat, area_west_bound_lon, area_east_bound_lon; false for area code 0. An area
// across the antimeridian gets east + 360.
inline bool area_from_row(sqlite3_stmt* st, area_of_use_degrees& area)
{
  const epsg_caches::code_t code = sqlite3_column_int(st, 0);
  if (code == 0)
    return false;
  const double south = sqlite3_column_double(st, 2);
  const double north = sqlite3_column_double(st, 3);
  const double west = sqlite3_column_double(st, 4);
  double east = sqlite3_column_double(st, 5);
  if (west > east)
    east += 360.0;
  area = area_of_use_degrees(epsg_store::column_text(st, 1), west, east, south, north);
  area.set_authority("EPSG", static_cast<int32_t>(code));
  return true;
}

} // namespace Rux::geo2
