/*
 * Puts one class in front of the parts of the EPSG dataset: it owns them, connects them by
 * reference, loads the caches when constructed and forwards the remaining calls to the part that
 * does the work. The parts share one store, with its connection and last error, and one set of
 * caches. Loading is all or nothing, so after a failure the caches are cleared and the store is
 * closed. The forwarding methods do not test whether loading succeeded; a caller has to find that
 * out first. Those that call a static function of a part use none of this object's state.
 */
#include "libraries/geo2/epsg/epsg_dataset.h"

#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/epsg/method_codes.h"

#include <charconv>
#include <sqlite3.h>

namespace Rux::geo2
{

// Members are constructed in the order the class declares them, not in the order written here. The
// declarations must therefore keep each part after the ones it is given: crs_wkt_ after
// conversions_, transformation_wkt_ after crs_wkt_, chains_ after both and identify_ after
// chains_. names_ has no entry in the list and is default-constructed, yet name_tables_,
// conversions_, export_ and transformation_wkt_ refer to it.
epsg_dataset::epsg_dataset(std::string path)
    : store_(std::move(path)), caches_(store_), naming_(store_), authority_(caches_), rebuild_(store_),
      lookups_(store_, caches_), search_(store_, caches_), elements_(caches_, naming_), name_tables_(names_, caches_),
      conversions_(store_, names_, caches_, elements_), vertical_names_(caches_, lookups_),
      export_(store_, names_, caches_, naming_), methods_(store_, caches_, search_, conversions_),
      crs_wkt_(store_, caches_, naming_, lookups_, search_, elements_, name_tables_, conversions_),
      transformation_wkt_(store_, names_, caches_, naming_, lookups_, elements_, crs_wkt_),
      chains_(store_, search_, crs_wkt_, transformation_wkt_),
      identify_(store_, caches_, lookups_, elements_, name_tables_, conversions_, vertical_names_, methods_, crs_wkt_,
                chains_)
{
  // Has to come before initialize, which returns at once when the flag is true.
  initialized_ = false;
  fill_method_code_unions();
  // A failed load is not reported from here: the object exists either way, closed when a loader
  // failed, with the reason in last_error_text.
  initialize();
}

// Members are destroyed in reverse order of declaration, so the parts that hold references go
// before the store and caches they refer to.
epsg_dataset::~epsg_dataset() = default;

// After a success, further calls do nothing. After a failure the flag is still false, so another
// call tries again from the start.
void epsg_dataset::initialize()
{
  if (initialized_)
    return;
  // A store that is already open is used as it is. An empty path is not treated as an error: the
  // dataset simply stays closed and unloaded, with no caches filled.
  if (!store_.is_open())
  {
    if (store_.path().empty())
      return;
    if (!open_connection())
      return;
  }
  // The chain runs from left to right and stops at the first false. If the ellipsoids fail, for
  // example, the six loaders after them do not run, so none of them can replace the error text of
  // the one that failed.
  const bool loaded = load_units() && load_ellipsoids_and_meridians() && load_vertical_datum_names() &&
                      load_geodetic_datum_names() && load_reference_systems() && load_longitude_rotation_pairs() &&
                      load_conversions_and_methods() && load_parameter_names();
  if (!loaded)
  {
    // A damaged file: none of what was read is kept, and the dataset is closed, so that no
    // answer comes from partial caches; last_error tells why (the accessor reports it).
    const std::string error = last_error_text();
    // The error text was copied before this point and is put back after the close. Whatever
    // clearing and closing do to the store's error, last_error_text then still gives the loader's
    // message.
    caches_.clear();
    close_connection();
    store_.restore_last_error(error);
    return;
  }
  // Set only after the last loader has succeeded, so a true flag means that the whole chain was
  // read.
  initialized_ = true;
}

// As with the other loaders that initialize chains, false makes it discard everything read so far,
// not just this group.
bool epsg_dataset::load_units()
{
  return caches_.load_units();
}

bool epsg_dataset::load_ellipsoids_and_meridians()
{
  return caches_.load_ellipsoids_and_meridians();
}

// Fills the map the caller passes, so the result can go into a map outside the shared caches.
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

// projected_crs_wkt looks up the method of a conversion in the caches and does not query for it. A
// conversion that is not loaded here therefore yields no PROJCS text.
bool epsg_dataset::load_conversions_and_methods()
{
  return caches_.load_conversions_and_methods();
}

bool epsg_dataset::load_parameter_names()
{
  return caches_.load_parameter_names();
}

// Not in the chain of initialize and without a return value: a load there neither fills the areas
// through this call nor depends on them.
void epsg_dataset::load_areas()
{
  caches_.load_areas();
}

// The unit comes back through the reference; use it only when the result is true.
bool epsg_dataset::find_unit(code_t code, unit_of_measure& unit) const
{
  return caches_.find_unit(code, unit);
}

// datum_wkt decides by the return value whether to write the ellipsoid or an error sentence, so
// false must mean that nothing usable was filled in.
bool epsg_dataset::find_ellipsoid(code_t code, const std::string& name, datum_ellipsoid& ellipsoid) const
{
  return caches_.find_ellipsoid(code, name, ellipsoid);
}

// On false, the GEOGCS is written without its prime meridian and the errors say so.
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

// Searches the map passed in, so the caller decides which kind of name is meant; the same name may
// stand in several maps under different codes.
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

// Changes the given map in place and touches no cache unless the caller passes one.
void epsg_dataset::add_spaceless_names(name_map& map)
{
  epsg_caches::add_spaceless_names(map);
}

// Edits the name in place, while sanitized_name leaves its argument alone and returns the new
// text. Both take prefix and case as arguments; the WKT builders pass an entry of the naming
// prefixes and the current name case.
bool epsg_dataset::sanitize_name(const std::string& prefix, std::string& name, int case_style)
{
  return epsg_names::sanitize_name(prefix, name, case_style);
}

std::string epsg_dataset::sanitized_name(const std::string& prefix, const std::string& name, int case_style)
{
  return epsg_names::sanitized_name(prefix, name, case_style);
}

// Opens the store only. The caches are filled by initialize, which calls this itself when the
// store is closed.
bool epsg_dataset::open_connection()
{
  return store_.open();
}

// Leaves the caches and the initialized flag as they are. Lookups in the caches still answer
// afterwards, while queries have no connection. After a successful load, initialize will not
// reopen the store, because it returns at its first test; open_connection does.
void epsg_dataset::close_connection()
{
  store_.close();
}

// Tells about the connection, not about the caches: it is already true after open_connection
// alone, before anything is loaded.
bool epsg_dataset::is_open() const
{
  return store_.is_open();
}

// The store opens and closes this handle. Callers must not close it themselves, nor keep it past
// close_connection.
sqlite3* epsg_dataset::connection() const
{
  return store_.connection();
}

// Takes the same arguments as select_text and select_codes; the three differ in what they return,
// a single code, a single text or a list of codes.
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

// After a load that failed, this is the message of the loader that stopped the chain, as
// initialize put it back.
std::string epsg_dataset::last_error_text() const
{
  return store_.last_error();
}

std::string epsg_dataset::number_text(double value)
{
  return epsg_names::number_text(value);
}

// The order is fixed: geographic, projected, vertical, compound, datum. The WKT builders index the
// array by these positions, 0 to 4.
std::array<std::string, 5> epsg_dataset::naming_prefixes() const
{
  return naming_.prefixes();
}

int epsg_dataset::naming_style() const
{
  return naming_.style();
}

int epsg_dataset::naming_case() const
{
  return naming_.name_case();
}

// The number is the result and the text comes back through the argument.
double epsg_dataset::dataset_version(std::string& text)
{
  return lookups_.dataset_version(text);
}

bool epsg_dataset::find_area(code_t code, area_of_use_degrees& area)
{
  return lookups_.find_area(code, area);
}

bool epsg_dataset::find_area_by_name(const std::string& name, area_of_use_degrees& area)
{
  return lookups_.find_area_by_name(name, area);
}

// The longitude comes before the latitude, the reverse of the axis order that many geographic EPSG
// systems use. Swapped values compile without a warning, since both are doubles.
bool epsg_dataset::area_contains(const std::string& name, area_of_use_degrees& area, double longitude, double latitude)
{
  return lookups_.area_contains(name, area, longitude, latitude);
}

// Both coordinates are outputs, again longitude first; they count only when the result is true.
bool epsg_dataset::area_center(code_t code, double& longitude, double& latitude)
{
  return lookups_.area_center(code, longitude, latitude);
}

epsg_dataset::code_t epsg_dataset::crs_area_code(code_t code)
{
  return lookups_.crs_area_code(code);
}

int epsg_dataset::datum_realization_epoch(code_t code)
{
  return lookups_.datum_realization_epoch(code);
}

epsg_dataset::code_t epsg_dataset::geographic_2d_crs_of_datum(code_t code)
{
  return lookups_.geographic_2d_crs_of_datum(code);
}

epsg_dataset::code_t epsg_dataset::crs_datum_code(code_t code)
{
  return lookups_.crs_datum_code(code);
}

epsg_dataset::code_t epsg_dataset::vertical_crs_code(code_t datum, const std::string& direction, code_t unit)
{
  return lookups_.vertical_crs_code(datum, direction, unit);
}

// The unit is the second argument here but the last one in vertical_crs_code, where the direction
// is a text. Numbers and bool convert silently, so a swapped unit and flag would still compile.
epsg_dataset::code_t epsg_dataset::vertical_crs_code_by_direction(code_t datum, code_t unit, bool up)
{
  return lookups_.vertical_crs_code_by_direction(datum, unit, up);
}

epsg_dataset::code_t epsg_dataset::uom_code_from_wkt(const wkt::wkt_object* node) const
{
  return lookups_.uom_code_from_wkt(node);
}

// Static, so it works from the name alone and cannot consult the loaded units, unlike the lookups
// by node or by factor.
epsg_dataset::code_t epsg_dataset::uom_code_by_name(const std::string& name)
{
  return epsg_lookups::uom_code_by_name(name);
}

epsg_dataset::code_t epsg_dataset::uom_code_by_factor(double factor, const wkt::wkt_object* node) const
{
  return lookups_.uom_code_by_factor(factor, node);
}

// Reads nothing but the node, so it needs no loaded dataset.
std::string epsg_dataset::first_axis_direction(const wkt::wkt_object* node)
{
  return epsg_lookups::first_axis_direction(node);
}

epsg_dataset::code_t epsg_dataset::prime_meridian_code(const std::string& name) const
{
  return lookups_.prime_meridian_code(name);
}

epsg_dataset::code_t epsg_dataset::ellipsoid_code(const std::string& name) const
{
  return lookups_.ellipsoid_code(name);
}

sqlite3_stmt* epsg_dataset::crs_record(code_t code)
{
  return lookups_.crs_record(code);
}

sqlite3_stmt* epsg_dataset::datum_record(code_t code)
{
  return lookups_.datum_record(code);
}

// The text returned here is the input of axes_wkt. The WKT builders chain the two to get from a
// coordinate system code to its AXIS elements and unit.
std::string epsg_dataset::coordinate_system_name(code_t code)
{
  return lookups_.coordinate_system_name(code);
}

std::string epsg_dataset::crs_name(code_t code)
{
  return lookups_.crs_name(code);
}

std::string epsg_dataset::cached_crs_name(code_t code) const
{
  return lookups_.cached_crs_name(code);
}

epsg_dataset::code_t epsg_dataset::crs_code_by_name(const std::string& name) const
{
  return lookups_.crs_code_by_name(name);
}

// An empty text makes the callers leave the element out together with its comma, so a failed unit
// does not break the brackets around it.
std::string epsg_dataset::uom_wkt(code_t code, std::string& errors) const
{
  return elements_.uom_wkt(code, errors);
}

// Callers set unit_code to 0 first and read a remaining 0 as no unit named, then choose their own
// default.
std::string epsg_dataset::axes_wkt(const std::string& cs_name, code_t& unit_code) const
{
  return elements_.axes_wkt(cs_name, unit_code);
}

// With with_unit the map's "UNIT" entry is written too; that is how a PROJCS gets its linear unit,
// since projected_crs_wkt adds none of its own.
std::string epsg_dataset::parameters_wkt(const parameter_map& parameters, std::string& errors, bool with_unit) const
{
  return elements_.parameters_wkt(parameters, errors, with_unit);
}

std::string epsg_dataset::wkt_parameter_name(code_t parameter)
{
  return epsg_conversions::wkt_parameter_name(parameter);
}

// The method is needed because a WKT name does not settle the code. EPSG has 8801, latitude of
// natural origin, and 8821, latitude of false origin, and both are commonly written as
// latitude_of_origin.
epsg_dataset::code_t epsg_dataset::parameter_code(code_t method, const std::string& name) const
{
  return conversions_.parameter_code(method, name);
}

// With a linear unit of 0 the lengths stay as stored, so the values of two conversions can be in
// different units. Pass the same unit for both before comparing them.
epsg_dataset::parameter_map epsg_dataset::conversion_parameters(code_t conversion, code_t linear_unit,
                                                                code_t angular_unit)
{
  return conversions_.conversion_parameters(conversion, linear_unit, angular_unit);
}

// Rewrites the map in place. Two sets are comparable only when both have gone through this with
// the same methods.
void epsg_dataset::normalize_projection_parameters(const std::vector<code_t>& methods, parameter_map& parameters)
{
  epsg_conversions::normalize_projection_parameters(methods, parameters);
}

bool epsg_dataset::parameters_node(const parameter_map& parameters, wkt::wkt_object* node) const
{
  return conversions_.parameters_node(parameters, node);
}

// Forwards the filter on deprecated systems unchanged; with several methods given, systems of each
// of them can be among the candidates.
std::vector<epsg_dataset::projected_crs_candidate>
epsg_dataset::projected_crs_candidates(code_t base, const std::vector<code_t>& methods, bool with_deprecated)
{
  return conversions_.projected_crs_candidates(base, methods, with_deprecated);
}

std::string epsg_dataset::parameter_name(code_t parameter) const
{
  return conversions_.parameter_name(parameter);
}

std::string epsg_dataset::parameter_wkt_name(code_t parameter) const
{
  return conversions_.parameter_wkt_name(parameter);
}

std::string epsg_dataset::parameter_key(const std::string& name) const
{
  return conversions_.parameter_key(name);
}

std::string epsg_dataset::parameter_key_by_code(code_t parameter) const
{
  return conversions_.parameter_key_by_code(parameter);
}

void epsg_dataset::rename_xy_plane_rotation(std::string& key)
{
  epsg_conversions::rename_xy_plane_rotation(key);
}

epsg_dataset::code_t epsg_dataset::projected_crs_code_by_zone(const projected_crs_name_parts& parts) const
{
  return conversions_.projected_crs_code_by_zone(parts);
}

epsg_dataset::code_t epsg_dataset::projected_crs_code_by_region(const projected_crs_name_parts& parts) const
{
  return conversions_.projected_crs_code_by_region(parts);
}

// Name and parameters are outputs and count only on true. Static, so the node is read without any
// help from the loaded names.
bool epsg_dataset::projection_from_wkt(const wkt::wkt_object* node, std::string& name, parameter_map& parameters)
{
  return epsg_conversions::projection_from_wkt(node, name, parameters);
}

// projected_crs_wkt uses this name for style 1 and projection_method_name for other styles. An
// empty name from the one it picked ends the PROJCS with an error, even if the other would have
// had one.
std::string epsg_dataset::wkt_projection_name(code_t method) const
{
  return name_tables_.wkt_projection_name(method);
}

std::string epsg_dataset::projection_method_name(code_t method) const
{
  return name_tables_.projection_method_name(method);
}

// Replaces the caller's text in place; the dataset itself stays unchanged.
void epsg_dataset::expand_datum_name(std::string& name) const
{
  name_tables_.expand_datum_name(name);
}

// The text has no comma of its own: the WKT builders put one before it and write it as the last
// element before the closing bracket.
std::string epsg_dataset::authority_wkt(code_t code)
{
  return epsg_authority::authority_wkt(code);
}

std::string epsg_dataset::quote_text(const char* text)
{
  return epsg_authority::quote_text(text);
}

std::string epsg_dataset::quote_string(const std::string& text)
{
  return epsg_authority::quote_string(text);
}

// The code comes from the caller and is not looked up here, so it must already be known to belong
// to this node.
bool epsg_dataset::ensure_authority(wkt::wkt_object* node, code_t code)
{
  return epsg_authority::ensure_authority(node, code);
}

bool epsg_dataset::ensure_authorities(wkt::wkt_object* root, const std::string& keyword, code_t code)
{
  return epsg_authority::ensure_authorities(root, keyword, code);
}

// Not static, unlike the rename functions below, because the new name has to come from the loaded
// dataset. The old and new names are handed back so that the caller can follow the change.
bool epsg_dataset::apply_dataset_name(wkt::wkt_object* root, const std::string& keyword, std::string& old_name,
                                      std::string& new_name) const
{
  return authority_.apply_dataset_name(root, keyword, old_name, new_name);
}

// The map is filled here but only read by rename_nodes, which can apply it to a tree without any
// loaded names.
bool epsg_dataset::apply_dataset_names(wkt::wkt_object* root, rename_map& renames) const
{
  return authority_.apply_dataset_names(root, renames);
}

bool epsg_dataset::rename_node(wkt::wkt_object* node, const rename_map& renames)
{
  return epsg_authority::rename_node(node, renames);
}

bool epsg_dataset::rename_nodes(wkt::wkt_object* node, const rename_map& renames)
{
  return epsg_authority::rename_nodes(node, renames);
}

void epsg_dataset::collapse_repeats(std::string& text, char c)
{
  epsg_authority::collapse_repeats(text, c);
}

// Source and target are not interchangeable, as an operation is stored in one direction;
// find_transformation_either_way covers both. The version comes back through the last argument.
epsg_dataset::code_t epsg_dataset::find_transformation(code_t source, code_t target, code_t area, int search_type,
                                                       std::string& version)
{
  return search_.find_transformation(source, target, area, search_type, version);
}

epsg_dataset::code_t epsg_dataset::find_transformation_with_coverage(code_t source, code_t target, code_t area,
                                                                     int search_type, std::string& version,
                                                                     double minimum)
{
  return search_.find_transformation_with_coverage(source, target, area, search_type, version, minimum);
}

double epsg_dataset::area_coverage(code_t requested, code_t candidate)
{
  return search_.area_coverage(requested, candidate);
}

// The order is west, east, south, north, not corner by corner. The bounds stay in search_, the
// same object that crs_wkt_, methods_ and chains_ refer to, so they can influence later searches
// made through those parts as well.
void epsg_dataset::set_user_area(double west, double east, double south, double north)
{
  search_.set_user_area(west, east, south, north);
}

std::vector<epsg_dataset::code_t> epsg_dataset::transformation_codes(code_t source, code_t target)
{
  return search_.transformation_codes(source, target);
}

// Operation and offset are both outputs and count only when the result is true.
bool epsg_dataset::vertical_offset(code_t source, code_t target, code_t& operation, double& offset)
{
  return search_.vertical_offset(source, target, operation, offset);
}

bool epsg_dataset::is_non_grid_method(code_t method)
{
  return epsg_transformation_search::is_non_grid_method(method);
}

std::set<epsg_dataset::code_t> epsg_dataset::supported_methods()
{
  return epsg_transformation_search::supported_methods();
}

std::string epsg_dataset::wkt_method_name(code_t method)
{
  return epsg_transformation_search::wkt_method_name(method);
}

// datum_wkt swaps a system on a shifted prime meridian for its Greenwich partner before it asks
// for this clause. This call makes no such swap and passes the code on as given.
std::string epsg_dataset::towgs84_wkt(code_t code, code_t area, std::string& errors)
{
  return search_.towgs84_wkt(code, area, errors);
}

// Reads the record itself, so a code is enough. The builders below that take a row expect the
// caller to have read it already.
std::string epsg_dataset::crs_wkt(code_t code, bool with_towgs84, int styled_names, std::string& errors)
{
  return crs_wkt_.crs_wkt(code, with_towgs84, styled_names, errors);
}

// The row must be the record of the same code, with its columns in the order of epsg::crs_column.
// The code is written as the authority while name, datum and axes come from the row, so a mismatch
// would mix two systems without an error.
std::string epsg_dataset::geographic_2d_crs_wkt(code_t code, code_t area, bool with_towgs84, int styled_names,
                                                sqlite3_stmt* row, std::string& errors)
{
  return crs_wkt_.geographic_2d_crs_wkt(code, area, with_towgs84, styled_names, row, errors);
}

// There is no styled_names argument because the name is styled in every case, and likewise for
// geocentric_crs_wkt.
std::string epsg_dataset::geographic_3d_crs_wkt(code_t code, code_t area, bool with_towgs84, sqlite3_stmt* row,
                                                std::string& errors)
{
  return crs_wkt_.geographic_3d_crs_wkt(code, area, with_towgs84, row, errors);
}

std::string epsg_dataset::geocentric_crs_wkt(code_t code, code_t area, bool with_towgs84, sqlite3_stmt* row,
                                             std::string& errors)
{
  return crs_wkt_.geocentric_crs_wkt(code, area, with_towgs84, row, errors);
}

// Takes no area: it is read from the row and passed on to the base system.
std::string epsg_dataset::projected_crs_wkt(code_t code, bool with_towgs84, int styled_names, sqlite3_stmt* row,
                                            std::string& errors)
{
  return crs_wkt_.projected_crs_wkt(code, with_towgs84, styled_names, row, errors);
}

// The row is that of the compound system; the records of its two parts are read inside by their
// codes.
std::string epsg_dataset::compound_crs_wkt(code_t code, bool with_towgs84, int styled_names, sqlite3_stmt* row,
                                           std::string& errors)
{
  return crs_wkt_.compound_crs_wkt(code, with_towgs84, styled_names, row, errors);
}

std::string epsg_dataset::vertical_crs_wkt(code_t code, std::string& errors)
{
  return crs_wkt_.vertical_crs_wkt(code, errors);
}

std::string epsg_dataset::vertical_datum_wkt(code_t datum, std::string& errors)
{
  return crs_wkt_.vertical_datum_wkt(datum, errors);
}

// The system code matters besides the datum, because several systems can share one datum while the
// TOWGS84 clause is searched for by system.
std::string epsg_dataset::datum_wkt(code_t datum, code_t crs, code_t area, bool with_towgs84, sqlite3_stmt* datum_row,
                                    std::string& errors)
{
  return crs_wkt_.datum_wkt(datum, crs, area, with_towgs84, datum_row, errors);
}

std::string epsg_dataset::transformation_wkt(code_t code, int form, std::string& errors, code_t crs)
{
  return transformation_wkt_.transformation_wkt(code, form, errors, crs);
}

// Hands back six values through its arguments, so callers that need only the text can use
// transformation_wkt instead.
bool epsg_dataset::transformation_info(code_t code, std::string& description, std::string& accuracy,
                                       std::string& area_name, std::string& wkt, std::string& errors, code_t& method)
{
  return transformation_wkt_.transformation_info(code, description, accuracy, area_name, wkt, errors, method);
}

std::string epsg_dataset::geocentric_transformation_wkt(code_t code, int form, std::string& errors)
{
  return transformation_wkt_.geocentric_transformation_wkt(code, form, errors);
}

// The epoch is needed because the parameters of such a transformation change at constant rates: at
// 0.002 metres a year, a translation differs by 0.02 metres after ten years.
std::string epsg_dataset::time_dependent_helmert_wkt(code_t code, int form, double epoch, std::string& errors)
{
  return transformation_wkt_.time_dependent_helmert_wkt(code, form, epoch, errors);
}

std::string epsg_dataset::method_template_wkt(const std::string& name, int form, code_t method, code_t source,
                                              code_t target, std::string& errors)
{
  return transformation_wkt_.method_template_wkt(name, form, method, source, target, errors);
}

std::string epsg_dataset::null_transformation_wkt(int form, code_t source, code_t target, std::string& errors)
{
  return transformation_wkt_.null_transformation_wkt(form, source, target, errors);
}

std::string epsg_dataset::vertical_transformation_wkt(code_t code, int form, bool geographic_2d, std::string& errors)
{
  return transformation_wkt_.vertical_transformation_wkt(code, form, geographic_2d, errors);
}

// The pairs argument can be written to here, in geographic_3d_crs_code and in
// geocentric_transformation_codes, while crs_pair_wkt only reads it. Pass one object through the
// whole sequence.
epsg_dataset::code_t epsg_dataset::geocentric_crs_code(code_t code, const std::string& kind, code_pairs& pairs)
{
  return chains_.geocentric_crs_code(code, kind, pairs);
}

epsg_dataset::code_t epsg_dataset::geographic_3d_crs_code(code_t code, const std::string& kind, code_pairs& pairs)
{
  return chains_.geographic_3d_crs_code(code, kind, pairs);
}

epsg_dataset::code_t epsg_dataset::geographic_2d_crs_code(code_t code, const std::string& kind)
{
  return chains_.geographic_2d_crs_code(code, kind);
}

epsg_dataset::code_t epsg_dataset::projection_conversion_code(code_t code)
{
  return chains_.projection_conversion_code(code);
}

// Horizontal and vertical codes go into separate lists, so the caller need not sort them by kind.
bool epsg_dataset::transformation_codes_by_kind(std::vector<code_t>& horizontal, std::vector<code_t>& vertical)
{
  return chains_.transformation_codes_by_kind(horizontal, vertical);
}

bool epsg_dataset::query_codes(const std::string& query, std::vector<code_t>& codes)
{
  return chains_.query_codes(query, codes);
}

std::vector<epsg_dataset::code_t> epsg_dataset::geocentric_transformation_codes(code_t source, code_t target,
                                                                                code_t area, code_pairs& pairs)
{
  return chains_.geocentric_transformation_codes(source, target, area, pairs);
}

// Comes after geocentric_transformation_codes: it takes the code list that call returns and the
// pairs it was given, and changes neither.
std::string epsg_dataset::crs_pair_wkt(code_t source, code_t target, const std::vector<code_t>& codes,
                                       const code_pairs& pairs, std::string& errors)
{
  return chains_.crs_pair_wkt(source, target, codes, pairs, errors);
}

epsg_dataset::code_t epsg_dataset::vertical_datum_code_by_name(const std::string& name) const
{
  return vertical_names_.vertical_datum_code_by_name(name);
}

epsg_dataset::code_t epsg_dataset::vertical_crs_code_by_name(const std::string& name)
{
  return vertical_names_.vertical_crs_code_by_name(name);
}

epsg_dataset::code_t epsg_dataset::epsg_authority_code(const wkt::wkt_object* node)
{
  return epsg_projection_methods::epsg_authority_code(node);
}

// Returns a list because a name alone may not settle the method: Lambert conformal conic can mean
// 9801, with one standard parallel, or 9802, with two. The parameters then have to decide.
std::vector<epsg_dataset::code_t> epsg_dataset::projection_method_candidates(const std::string& name) const
{
  return methods_.projection_method_candidates(name);
}

// The values are keyed by EPSG parameter code, not by WKT name as in a parameter_map, so the two
// kinds of map cannot be exchanged.
bool epsg_dataset::projection_parameters_from_wkt(const wkt::wkt_object* node, code_t& method_code,
                                                  std::map<code_t, double>& values) const
{
  return methods_.projection_parameters_from_wkt(node, method_code, values);
}

bool epsg_dataset::method_parameter_codes(code_t method_code, std::vector<code_t>& codes)
{
  return methods_.method_parameter_codes(method_code, codes);
}

// Takes values keyed by parameter code, the form that projection_parameters_from_wkt fills in,
// along with the method code found there.
std::string epsg_dataset::check_parameter_normals(code_t method_code, const std::map<code_t, double>& values,
                                                  int label_style)
{
  return methods_.check_parameter_normals(method_code, values, label_style);
}

// Forwards to methods_ and not to search_, whose own find_transformation takes the pair in the
// given direction.
epsg_dataset::code_t epsg_dataset::find_transformation_either_way(code_t source, code_t target, code_t area,
                                                                  int search_type, std::string& version)
{
  return methods_.find_transformation_either_way(source, target, area, search_type, version);
}

// Works on WKT text and only fills in the codes. Writing them into a parsed tree is a second step,
// add_authorities, which takes the codes found here.
bool epsg_dataset::identify_crs(const std::string& wkt, epsg_crs_codes& codes)
{
  return identify_.identify_crs(wkt, codes);
}

bool epsg_dataset::add_authorities(wkt::wkt_object* root, const epsg_crs_codes& codes)
{
  return epsg_identify::add_authorities(root, codes);
}

// Returns a reference and not a copy, so the node is not the caller's to delete or change, and
// must not be used once the dataset is gone.
const wkt::wkt_object& epsg_dataset::conversion_parameters_node(code_t conversion, const std::vector<code_t>& methods,
                                                                code_t linear_unit)
{
  return identify_.conversion_parameters_node(conversion, methods, linear_unit);
}

// For callers that already hold the system's row; crs_axis_unit reads the row by code first.
epsg_dataset::code_t epsg_dataset::axis_unit(sqlite3_stmt* crs_row)
{
  return crs_wkt_.axis_unit(crs_row);
}

epsg_dataset::code_t epsg_dataset::crs_axis_unit(code_t crs)
{
  return crs_wkt_.crs_axis_unit(crs);
}

bool epsg_dataset::write_coordinate_system_file(const std::string& path)
{
  return export_.write_coordinate_system_file(path);
}

bool epsg_dataset::add_coordinate_system_entries(std::vector<std::string>& entries, sqlite3_stmt* statement,
                                                 const std::string& kind, std::set<std::string>& taken_names)
{
  return export_.add_coordinate_system_entries(entries, statement, kind, taken_names);
}

// Runs on the connection passed in, which need not be the one the store has open.
int epsg_dataset::execute_script(sqlite3* connection, const std::string& script_path)
{
  return rebuild_.execute_script(connection, script_path);
}

// rebuild_ was given only the store, so it cannot refresh the caches: they keep what was loaded
// before. A dataset constructed afterwards reads the new content.
bool epsg_dataset::rebuild_database(const std::string& first_script, const std::string& second_script)
{
  return rebuild_.rebuild_database(first_script, second_script);
}

// elements_, export_, crs_wkt_ and transformation_wkt_ refer to the same naming_. The WKT builders
// ask it for prefixes and case each time they write a name, so a new style applies from the next
// text on and needs no reload.
void epsg_dataset::set_name_style(int style)
{
  naming_.set_style(style);
}

} // namespace Rux::geo2
