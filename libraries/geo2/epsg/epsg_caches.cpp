/*
 * Reads the EPSG tables through epsg_store into maps keyed by code and by sanitized name, so that
 * later lookups of units, ellipsoids, meridians, datums and reference systems need no query. Units
 * must come first: the ellipsoid loader scales axes with them and drops an ellipsoid whose unit is
 * not cached. The table loaders add to their maps without emptying them; clear does that for
 * everything but the areas of use. Areas load once per object on a path of their own, and the unit
 * code lists query the dataset anew on each call.
 */
#include "libraries/geo2/epsg/epsg_caches.h"

#include "libraries/geo2/epsg/epsg_names.h"

#include <algorithm>

#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/transformations/angle_text.h"

#include <cmath>
#include <sqlite3.h>

namespace Rux::geo2
{

namespace
{

// A factor_c no larger than this in magnitude counts as no divisor.
constexpr double factor_epsilon = 1.5696105811844188e-11;

} // namespace

epsg_caches::epsg_caches(epsg_store& store) : store_(store)
{}

// Any outcome of the query but read_failed counts as loaded, and rows taken in before such a
// failure stay in the maps.
bool epsg_caches::load_units()
{
  if (!store_.is_open())
    return false;
  return store_.run("SELECT uom_code,unit_of_meas_name,unit_of_meas_type,target_uom_code,factor_b,factor_c FROM "
                    "epsg_unitofmeasure;",
                    nullptr, [&](sqlite3_stmt* st) {
                      const code_t code = sqlite3_column_int(st, 0);
                      // SQLite reads a NULL integer as 0, and 0 means no code, so such a row is
                      // left out.
                      if (code == 0)
                        return;
                      const std::string name = epsg_store::column_text(st, 1);
                      const double b = sqlite3_column_double(st, 4);
                      const double c = sqlite3_column_double(st, 5);
                      unit_of_measure unit;
                      unit.name = name;
                      unit.alias.clear();
                      unit.set_authority("EPSG", static_cast<int32_t>(code));
                      // The type stays 0 so that find_unit leaves the caller's own type alone; the
                      // dataset's kind goes into unit_kinds_ instead.
                      unit.type = 0;
                      const std::string kind = epsg_store::column_text(st, 2);
                      unit_kinds_[code] = kind == "length"  ? unit_type::linear
                                          : kind == "angle" ? unit_type::angular
                                          : kind == "scale" ? unit_type::scale
                                          : kind == "time"  ? unit_type::time
                                                            : unit_type::none;
                      // The factor converts to the target unit: b 12 and c 39.37, as for the US
                      // survey foot, give 0.3048006. A NULL factor_c reads as 0.0 and gives 1.0
                      // instead of a division by zero.
                      unit.factor = std::fabs(c) > factor_epsilon ? b / c : 1.0;
                      units_[code] = unit;
                      units_by_name_[name] = code;
                    }) != epsg_store::query_status::read_failed;
}

bool epsg_caches::load_ellipsoids_and_meridians()
{
  if (!store_.is_open())
    return false;
  // SELECT * ties the column numbers below to the table's own column order: code, name, semi-major
  // axis, unit, inverse flattening, semi-minor axis.
  const epsg_store::query_status ellipsoid_rows =
      store_.run("SELECT * FROM epsg_ellipsoid;", nullptr, [&](sqlite3_stmt* st) {
        const code_t code = sqlite3_column_int(st, 0);
        if (code == 0)
          return;
        unit_of_measure unit;
        if (!find_unit(sqlite3_column_int(st, 3), unit))
          return;
        const std::string name = epsg_store::column_text(st, 1);
        const double a = sqlite3_column_double(st, 2) * unit.factor;
        const double inverse_flattening = sqlite3_column_double(st, 4);
        const double b = sqlite3_column_double(st, 5) * unit.factor;
        // Inverse flattening is preferred. When it is NULL it reads as 0.0, and the shape then
        // comes from the semi-minor axis, which was scaled by the same unit factor as the
        // semi-major one.
        datum_ellipsoid ellipsoid = inverse_flattening != 0.0
                                        ? datum_ellipsoid(name, a, inverse_flattening)
                                        : datum_ellipsoid(name, geo2::ellipsoid::from_semi_minor_axis(a, b));
        ellipsoid.set_authority("EPSG", static_cast<int32_t>(code));
        ellipsoids_[code] = ellipsoid;
        ellipsoid_codes_[epsg_names::sanitized_name("", name, 2)] = code;
      });
  const epsg_store::query_status meridian_rows =
      store_.run("SELECT prime_meridian_code,prime_meridian_name,greenwich_longitude,uom_code FROM epsg_primemeridian;",
                 nullptr, [&](sqlite3_stmt* st) {
                   const code_t code = sqlite3_column_int(st, 0);
                   if (code == 0)
                     return;
                   double longitude = sqlite3_column_double(st, 2);
                   const code_t uom = sqlite3_column_int(st, 3);
                   // EPSG unit 9105 is the grad, 0.9 of a degree: 2.5969213 grads for Paris become
                   // 2.33722917 degrees. Unit 9110 packs degrees, minutes and seconds into one
                   // decimal, so -17.4 means 17 degrees 40 minutes west. A longitude in another
                   // unit is taken as degrees.
                   if (uom == 9105)
                   {
                     longitude *= 0.9;
                   }
                   else if (uom == 9110)
                   {
                     // A nudge against truncation of the packed minutes and seconds.
                     longitude += longitude * 5e-16;
                     // The nudge is a fraction of the value, so it moves negative, western
                     // longitudes away from zero as well.
                     longitude = packed_dms_to_degrees(longitude);
                   }
                   std::string name = epsg_store::column_text(st, 1);
                   epsg_names::sanitize_name("", name, 0);
                   // The branches above leave the longitude in degrees; the cached meridian holds
                   // radians.
                   datum_meridian meridian(name, longitude / degrees_per_radian);
                   meridian.set_authority("EPSG", static_cast<int32_t>(code));
                   prime_meridians_[code] = meridian;
                   prime_meridian_codes_[epsg_names::sanitized_name("", name, 2)] = code;
                 });
  return ellipsoid_rows != epsg_store::query_status::read_failed &&
         meridian_rows != epsg_store::query_status::read_failed;
}

// The columns, table and condition go into the SQL text as they stand, so they must be valid SQL;
// an empty condition takes the whole table. Entries already in the target stay, and when two rows
// sanitize to the same name, the one read later wins.
epsg_store::query_status epsg_caches::load_names(name_map& target, const std::string& code_column,
                                                 const std::string& name_column, const std::string& table,
                                                 const std::string& condition)
{
  std::string sql = "SELECT " + code_column + "," + name_column + " FROM " + table;
  sql += condition.empty() ? ";" : " WHERE " + condition + ";";
  return store_.run(sql, nullptr, [&](sqlite3_stmt* st) {
    const code_t code = sqlite3_column_int(st, 0);
    std::string name = epsg_store::column_text(st, 1);
    // The name is sanitized in place, and a false result leaves the row out.
    if (epsg_names::sanitize_name("", name, 2))
      target[name] = code;
  });
}

bool epsg_caches::load_name_map(name_map& target, const std::string& code_column, const std::string& name_column,
                                const std::string& table, const std::string& condition)
{
  // Stricter than the table loaders: only done counts as success, not merely the absence of a read
  // failure.
  return store_.is_open() &&
         load_names(target, code_column, name_column, table, condition) == epsg_store::query_status::done;
}

bool epsg_caches::load_vertical_datum_names()
{
  return store_.is_open() && load_names(vertical_datum_codes_, "datum_code", "datum_name", "epsg_datum",
                                        "datum_type='vertical'") != epsg_store::query_status::read_failed;
}

bool epsg_caches::load_geodetic_datum_names()
{
  return store_.is_open() && load_names(geodetic_datum_codes_, "datum_code", "datum_name", "epsg_datum",
                                        "datum_type='geodetic'") != epsg_store::query_status::read_failed;
}

bool epsg_caches::load_reference_systems()
{
  if (!store_.is_open())
    return false;
  // Code 0 gets an empty name, so looking it up finds an entry.
  crs_names_[0] = std::string();
  return store_.run(
             "SELECT coord_ref_sys_code,coord_ref_sys_name,coord_ref_sys_kind FROM epsg_coordinatereferencesystem;",
             nullptr, [&](sqlite3_stmt* st) {
               const code_t code = sqlite3_column_int(st, 0);
               std::string name = epsg_store::column_text(st, 1);
               const std::string kind = epsg_store::column_text(st, 2);
               // The unsanitized name is kept for each row, because epsg_authority writes it into
               // WKT. A row whose name cannot be sanitized has this entry only and joins no lookup
               // map or set.
               crs_names_[code] = name;
               if (!epsg_names::sanitize_name("", name, 2))
                 return;
               if (kind == "geographic 2D")
               {
                 geographic_2d_crs_codes_[name] = code;
                 geographic_crs_set_.insert(code);
               }
               else if (kind == "geographic 3D")
               {
                 // A 3D system joins the set but not a name map. A name such as WGS 84 belongs to
                 // a 2D system (4326) and a 3D one (4979), so a lookup by name gives the 2D code
                 // whatever the row order.
                 geographic_crs_set_.insert(code);
               }
               else if (kind == "geocentric")
               {
                 constexpr std::string_view suffix = "_geocentric";
                 // Each occurrence is cut, not just one at the end, so "X_geocentric" is keyed as
                 // "X" and the system is found by its bare name. The search goes on from the place
                 // of the cut.
                 for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix, at))
                   name.erase(at, suffix.size());
                 geocentric_crs_codes_[name] = code;
                 geocentric_crs_set_.insert(code);
               }
               else if (kind == "projected")
               {
                 projected_crs_codes_[name] = code;
                 projected_crs_set_.insert(code);
               }
               else if (kind == "vertical")
               {
                 vertical_crs_codes_[name] = code;
                 vertical_crs_set_.insert(code);
               }
               else if (kind == "compound")
               {
                 compound_crs_codes_[name] = code;
                 compound_crs_set_.insert(code);
               }
             }) != epsg_store::query_status::read_failed;
}

bool epsg_caches::load_longitude_rotation_pairs()
{
  if (!store_.is_open())
    return false;
  // Method 9601 is EPSG's longitude rotation, which links two systems that differ in their prime
  // meridian.
  return store_.run("SELECT source_crs_code,target_crs_code FROM epsg_coordoperation WHERE coord_op_method_code=9601;",
                    nullptr, [&](sqlite3_stmt* st) {
                      const code_t source = sqlite3_column_int(st, 0);
                      const code_t target = sqlite3_column_int(st, 1);
                      if (target == 0)
                        return;
                      // One partner is kept per system and direction. With rows 1 to 2 and then 1
                      // to 3, rotation_targets_ ends with 3 for system 1, while rotation_sources_
                      // leads both 2 and 3 back to 1.
                      rotation_targets_[source] = target;
                      rotation_sources_[target] = source;
                    }) != epsg_store::query_status::read_failed;
}

bool epsg_caches::load_conversions_and_methods()
{
  if (!store_.is_open())
    return false;
  const epsg_store::query_status conversion_rows =
      store_.run("SELECT coord_op_code,area_of_use_code,coord_op_method_code FROM epsg_coordoperation WHERE "
                 "coord_op_type='conversion';",
                 nullptr, [&](sqlite3_stmt* st) {
                   const code_t code = sqlite3_column_int(st, 0);
                   if (code != 0)
                     conversion_methods_[code] = sqlite3_column_int(st, 2);
                 });
  const epsg_store::query_status method_rows =
      store_.run("SELECT coord_op_method_code,coord_op_method_name FROM epsg_coordoperationmethod;", nullptr,
                 [&](sqlite3_stmt* st) {
                   const code_t code = sqlite3_column_int(st, 0);
                   if (code == 0)
                     return;
                   const std::string name = epsg_store::column_text(st, 1);
                   method_names_[code] = name;
                   method_codes_[epsg_names::sanitized_name("", name, 2)] = code;
                 });
  return conversion_rows != epsg_store::query_status::read_failed &&
         method_rows != epsg_store::query_status::read_failed;
}

bool epsg_caches::load_parameter_names()
{
  if (!store_.is_open())
    return false;
  return store_.run("SELECT parameter_code,parameter_name FROM epsg_coordoperationparam", nullptr,
                    [&](sqlite3_stmt* st) {
                      const code_t code = sqlite3_column_int(st, 0);
                      if (code == 0)
                        return;
                      std::string name = epsg_store::column_text(st, 1);
                      parameter_names_[code] = name;
                      // The result is not tested, so a parameter with a nonzero code has an entry
                      // in both maps, one with the dataset's name and one with the name for WKT.
                      epsg_names::sanitize_name("", name, 4);
                      parameter_wkt_names_[code] = name;
                    }) != epsg_store::query_status::read_failed;
}

// A closed store returns before the once-flag is touched, so a call made after the store has
// opened can still load the areas.
void epsg_caches::load_areas()
{
  if (!store_.is_open())
    return;
  // Once per object, also when the query fails; a caller arriving meanwhile waits.
  std::call_once(areas_once_, [&] {
    // Rows gather in a local map while the query runs, and areas_ is then replaced in one step
    // under the store's guard.
    std::map<code_t, area_of_use_degrees> loaded;
    const epsg_store::query_status read =
        store_.run("SELECT area_code,area_name,area_south_bound_lat,area_north_bound_lat,area_west_bound_lon,"
                   "area_east_bound_lon FROM epsg_area;",
                   nullptr, [&](sqlite3_stmt* st) {
                     area_of_use_degrees area;
                     if (area_from_row(st, area))
                       loaded[area.authority.code] = area;
                   });
    if (read == epsg_store::query_status::read_failed)
      loaded.clear(); // the areas_ before the damage would pass for all of them
    const auto guard = store_.hold();
    // A user area set before the first load stays beside the dataset's areas_.
    if (const auto user = areas_.find(user_area_code); user != areas_.end())
      loaded.insert_or_assign(user_area_code, user->second);
    areas_ = std::move(loaded);
    areas_loaded_ = true;
  });
}

// areas_ and areas_loaded_ are left alone on purpose of load_areas: it runs once per object, so
// areas emptied here would not come back.
void epsg_caches::clear()
{
  const auto guard = store_.hold();
  units_.clear();
  unit_kinds_.clear();
  units_by_name_.clear();
  ellipsoids_.clear();
  ellipsoid_codes_.clear();
  prime_meridians_.clear();
  prime_meridian_codes_.clear();
  vertical_datum_codes_.clear();
  geodetic_datum_codes_.clear();
  crs_names_.clear();
  geographic_2d_crs_codes_.clear();
  geocentric_crs_codes_.clear();
  projected_crs_codes_.clear();
  compound_crs_codes_.clear();
  vertical_crs_codes_.clear();
  geographic_crs_set_.clear();
  geocentric_crs_set_.clear();
  projected_crs_set_.clear();
  compound_crs_set_.clear();
  vertical_crs_set_.clear();
  rotation_targets_.clear();
  rotation_sources_.clear();
  conversion_methods_.clear();
  method_names_.clear();
  method_codes_.clear();
  parameter_names_.clear();
  parameter_wkt_names_.clear();
}

// There is one user area, kept under a reserved code, and a second call replaces the first. It may
// be set before or after load_areas, which carries an earlier one over.
void epsg_caches::set_user_area(const area_of_use_degrees& area)
{
  const auto guard = store_.hold();
  areas_.insert_or_assign(user_area_code, area);
}

// Sets the name by code only; method_codes_ is not touched, so the name does not become a lookup
// key there.
void epsg_caches::add_method_name(code_t code, const std::string& name)
{
  method_names_[code] = name;
}

// On a miss only the authority changes, to EPSG code 0; the caller's other fields stay as they
// were.
bool epsg_caches::find_unit(code_t code, unit_of_measure& unit) const
{
  const auto found = units_.find(code);
  if (found == units_.end())
  {
    unit.set_authority("EPSG", 0);
    return false;
  }
  const unit_of_measure& cached = found->second;
  unit.name = cached.name;
  unit.alias = cached.alias;
  unit.set_authority(cached.authority);
  unit.factor = cached.factor;
  if (cached.type != 0)
    unit.type = cached.type;
  return true;
}

// A nonzero code decides alone and the name is ignored; the name serves only when the code is 0.
// The output is left unchanged when nothing is found.
bool epsg_caches::find_ellipsoid(code_t code, const std::string& name, datum_ellipsoid& ellipsoid) const
{
  if (code == 0)
  {
    const auto by_name = ellipsoid_codes_.find(epsg_names::sanitized_name("", name, 2));
    if (by_name == ellipsoid_codes_.end())
      return false;
    code = by_name->second;
  }
  const auto found = ellipsoids_.find(code);
  if (found == ellipsoids_.end())
    return false;
  ellipsoid = found->second;
  return true;
}

// Chooses between code and name as find_ellipsoid does, and likewise leaves the output unchanged
// on a miss.
bool epsg_caches::find_prime_meridian(code_t code, const std::string& name, datum_meridian& meridian) const
{
  if (code == 0)
  {
    const auto by_name = prime_meridian_codes_.find(epsg_names::sanitized_name("", name, 2));
    if (by_name == prime_meridian_codes_.end())
      return false;
    code = by_name->second;
  }
  const auto found = prime_meridians_.find(code);
  if (found == prime_meridians_.end())
    return false;
  meridian = found->second;
  return true;
}

// Gives 0 for an empty name, an unknown name or a closed store. The map's keys must be sanitized
// the way load_names does it, or the lookup misses.
epsg_caches::code_t epsg_caches::code_by_name(const name_map& map, const std::string& name) const
{
  if (name.empty() || !store_.is_open())
    return 0;
  // Each prefix comes off at most once and in this order: "D_GCS_X" is reduced to "X", but
  // "GCS_D_X" only to "D_X". The size tests keep a name that is nothing but a prefix whole.
  std::string key = name;
  if (key.size() > 3 && key[0] == 'Z' && key[2] == '_')
    key.erase(0, 3);
  if (key.size() > 2 && key.compare(0, 2, "D_") == 0)
    key.erase(0, 2);
  if (key.size() > 4 && key.compare(0, 4, "GCS_") == 0)
    key.erase(0, 4);
  const auto found = map.find(epsg_names::sanitized_name("", key, 2));
  return found == map.end() ? 0 : found->second;
}

namespace
{

// Asks the dataset which units meet the condition, then keeps those that load_units has cached.
// With no units loaded it therefore succeeds with an empty list; when the query is not completed
// it returns false, also with an empty list.
bool unit_codes(epsg_caches& caches, const std::string& condition, std::vector<epsg_caches::code_t>& codes)
{
  codes.clear();
  epsg_caches::name_map local;
  if (!caches.load_name_map(local, "uom_code", "unit_of_meas_name", "epsg_unitofmeasure", condition))
    return false;
  for (const auto& [name, code] : local)
  {
    // Two names may lead to the same code, which is listed once.
    if (caches.units().count(code) && std::find(codes.begin(), codes.end(), code) == codes.end())
      codes.push_back(code);
  }
  return true;
}

} // namespace

bool epsg_caches::angular_unit_codes(std::vector<code_t>& codes)
{
  // Unit 9101 is the radian. The bounds admit 9101 to 9106, so the packed degree form 9110 stays
  // out.
  return unit_codes(*this, "target_uom_code=9101 AND uom_code>9100 AND uom_code<9107", codes);
}

bool epsg_caches::linear_unit_codes(std::vector<code_t>& codes)
{
  // Unit 9001 is the metre. The bounds admit 9001 to 9099, so a length unit numbered outside that
  // range is not listed.
  return unit_codes(*this, "target_uom_code=9001 AND uom_code>9000 AND uom_code<9100", codes);
}

void epsg_caches::add_spaceless_names(name_map& map)
{
  // The joined names are collected apart, so that the loop does not walk a map that is growing.
  name_map spaceless;
  for (const auto& [key, code] : map)
  {
    if (key.find(' ') == std::string::npos)
      continue;
    std::string joined;
    for (char c : key)
    {
      if (c != ' ')
        joined += c;
    }
    // Two spaced keys that join to the same text share one entry, and the one visited later wins.
    spaceless[joined] = code;
  }
  // Inserting a range does not overwrite: if "ab" is already a key, it keeps its code and that of
  // "a b" is not used for it.
  map.insert(spaceless.begin(), spaceless.end());
}

} // namespace Rux::geo2
