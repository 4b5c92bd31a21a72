#pragma once
// The geodetic library's one object over the EPSG geodetic dataset, a SQLite file it
// only reads. The dataset is a front over parts, each a class with its own header and
// source and its state private: the store (epsg_store.h) holds the connection, the kept
// statements, the last SQLite failure and the mutex, and alone runs queries; the caches
// (epsg_caches.h) and the alias tables (epsg_names.h) answer most lookups without SQL;
// the naming settings and the WKT writer are epsg_naming.h's; and each group of functions
// below is a part of its own (its header named beside it), made with the parts it uses.
// The dataset holds them, wires them when it is made, and passes each call on.
//
// Threads: every cache but the areas is complete when the constructor returns, and
// the accessor (default_epsg_dataset.h) publishes the object only then, so readers
// need no lock. What is written later - the first fill of the area cache, the naming
// settings, the conversion nodes - is written holding the store (the areas once, under
// a once-flag); the store guards its connection and last error itself.

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/prime_meridian.h"
#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/epsg/epsg_authority.h"
#include "libraries/geo2/epsg/epsg_rebuild.h"
#include "libraries/geo2/epsg/epsg_lookups.h"
#include "libraries/geo2/epsg/epsg_transformation_search.h"
#include "libraries/geo2/epsg/epsg_elements.h"
#include "libraries/geo2/epsg/epsg_name_tables.h"
#include "libraries/geo2/epsg/epsg_conversions.h"
#include "libraries/geo2/epsg/epsg_vertical_names.h"
#include "libraries/geo2/epsg/epsg_export.h"
#include "libraries/geo2/epsg/epsg_projection_methods.h"
#include "libraries/geo2/epsg/epsg_crs_wkt.h"
#include "libraries/geo2/epsg/epsg_transformation_wkt.h"
#include "libraries/geo2/epsg/epsg_chains.h"
#include "libraries/geo2/epsg/epsg_identify.h"
#include "libraries/geo2/epsg/epsg_naming.h"
#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_types.h"
#include "libraries/geo2/epsg/epsg_names.h"
#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/wkt/wkt_object.h"
#include "libraries/geo2/wkt/wkt_writer.h"

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Rux::geo2
{

class epsg_dataset : public epsg_types
{
public:
  explicit epsg_dataset(std::string path);
  ~epsg_dataset();
  epsg_dataset(const epsg_dataset&) = delete;
  epsg_dataset& operator=(const epsg_dataset&) = delete;

  // Connection.
  void initialize();
  bool open_connection();
  void close_connection();
  bool is_open() const;
  sqlite3* connection() const;
  // The part that holds the connection and runs the queries.
  epsg_store& store() { return store_; }
  const epsg_store& store() const { return store_; }

  // Queries. Callers pass fixed identifiers and conditions, never typed text.
  code_t select_code(const std::string& key_column, code_t code, const std::string& column, const std::string& table,
                     const std::string& condition);
  std::string select_text(const std::string& key_column, code_t code, const std::string& column,
                          const std::string& table, const std::string& condition);
  std::vector<code_t> select_codes(const std::string& key_column, code_t code, const std::string& column,
                                   const std::string& table, const std::string& condition);
  static std::string column_text(sqlite3_stmt* statement, int column)
  {
    return epsg_store::column_text(statement, column);
  }
  std::string crs_kind(code_t code);
  code_t compound_crs_code(code_t horizontal, code_t vertical);
  // Records a failure; frees `message` with sqlite3_free.
  void set_last_error(int result, char* message, const std::string& context);
  std::string last_error_text() const;
  static std::string number_text(double value);

  // Reference caches. Each loader is false when a read of its table ends on an error (a damaged
  // file): the rows read until then are no cache, and `initialize` keeps none of them. A table
  // the file lacks (a failed prepare) leaves its cache empty and the loader true.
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

  bool find_unit(code_t code, unit_of_measure& unit) const;
  bool find_ellipsoid(code_t code, const std::string& name, datum_ellipsoid& ellipsoid) const;
  bool find_prime_meridian(code_t code, const std::string& name, datum_meridian& meridian) const;
  bool is_geographic_crs(code_t code) const;
  bool is_projected_crs(code_t code) const;
  code_t code_by_name(const name_map& map, const std::string& name) const;
  bool angular_unit_codes(std::vector<code_t>& codes);
  bool linear_unit_codes(std::vector<code_t>& codes);
  static void add_spaceless_names(name_map& map);

  // Names.
  static bool sanitize_name(const std::string& prefix, std::string& name, int case_style);
  static std::string sanitized_name(const std::string& prefix, const std::string& name, int case_style);

  // Record lookups (epsg_lookups.h). Caches are read with find, never operator[], so
  // a lookup never inserts into maps that several threads read.
  double dataset_version(std::string& text);
  bool find_area(code_t code, area_of_use_degrees& area);
  bool find_area_by_name(const std::string& name, area_of_use_degrees& area);
  bool area_contains(const std::string& name, area_of_use_degrees& area, double longitude, double latitude);
  bool area_center(code_t code, double& longitude, double& latitude);
  code_t crs_area_code(code_t code);
  int datum_realization_epoch(code_t code);
  code_t geographic_2d_crs_of_datum(code_t code);
  code_t crs_datum_code(code_t code);
  code_t vertical_crs_code(code_t datum, const std::string& direction, code_t unit);
  code_t vertical_crs_code_by_direction(code_t datum, code_t unit, bool up);
  code_t uom_code_from_wkt(const wkt::wkt_object* node) const;
  static code_t uom_code_by_name(const std::string& name);
  code_t uom_code_by_factor(double factor, const wkt::wkt_object* node) const;
  static std::string first_axis_direction(const wkt::wkt_object* node);
  code_t prime_meridian_code(const std::string& name) const;
  code_t ellipsoid_code(const std::string& name) const;
  // A statement stepped once and standing on the row, or null; the caller finalises it.
  sqlite3_stmt* crs_record(code_t code);
  sqlite3_stmt* datum_record(code_t code);
  std::string coordinate_system_name(code_t code);
  std::string crs_name(code_t code);
  std::string cached_crs_name(code_t code) const;
  code_t crs_code_by_name(const std::string& name) const;

  // Unit, axis and parameter elements (epsg_elements.h). "UNIT" in a parameter set
  // holds the EPSG code of the values' linear unit; it is not a parameter.
  std::string uom_wkt(code_t code, std::string& errors) const;
  std::string axes_wkt(const std::string& cs_name, code_t& unit_code) const;
  std::string parameters_wkt(const parameter_map& parameters, std::string& errors, bool with_unit) const;

  // Projected systems and conversion parameters (epsg_conversions.h).
  static std::string wkt_parameter_name(code_t parameter);
  code_t parameter_code(code_t method, const std::string& name) const;
  // Angles in `angular_unit` when that is a known angular unit, else in degrees, whatever unit
  // the dataset stores them in; lengths in `linear_unit` (then also the map's "UNIT") when that
  // is a known unit, else as stored. Empty when the read fails.
  parameter_map conversion_parameters(code_t conversion, code_t linear_unit = 0, code_t angular_unit = 0);
  static void normalize_projection_parameters(const std::vector<code_t>& methods, parameter_map& parameters);
  bool parameters_node(const parameter_map& parameters, wkt::wkt_object* node) const;
  // The current systems on `base` of the methods; with `with_deprecated`, the deprecated ones too.
  std::vector<projected_crs_candidate> projected_crs_candidates(code_t base, const std::vector<code_t>& methods,
                                                                bool with_deprecated = false);
  std::string parameter_name(code_t parameter) const;
  std::string parameter_wkt_name(code_t parameter) const;
  std::string parameter_key(const std::string& name) const;
  std::string parameter_key_by_code(code_t parameter) const;
  static void rename_xy_plane_rotation(std::string& key);
  code_t projected_crs_code_by_zone(const projected_crs_name_parts& parts) const;
  code_t projected_crs_code_by_region(const projected_crs_name_parts& parts) const;
  static bool projection_from_wkt(const wkt::wkt_object* node, std::string& name, parameter_map& parameters);

  // Projection and datum name tables (epsg_name_tables.h).
  std::string wkt_projection_name(code_t method) const;
  std::string projection_method_name(code_t method) const;
  void expand_datum_name(std::string& name) const;

  // Authorities, quoting and dataset names in WKT (epsg_authority.h).
  // Rename maps hold names as they stand in quoted values (a quote doubled).
  static std::string authority_wkt(code_t code);
  // Both double an embedded quote, so a name can never end the quoted value early.
  static std::string quote_text(const char* text);
  static std::string quote_string(const std::string& text);
  static bool ensure_authority(wkt::wkt_object* node, code_t code);
  static bool ensure_authorities(wkt::wkt_object* root, const std::string& keyword, code_t code);
  bool apply_dataset_name(wkt::wkt_object* root, const std::string& keyword, std::string& old_name,
                          std::string& new_name) const;
  bool apply_dataset_names(wkt::wkt_object* root, rename_map& renames) const;
  static bool rename_node(wkt::wkt_object* node, const rename_map& renames);
  static bool rename_nodes(wkt::wkt_object* node, const rename_map& renames);
  static void collapse_repeats(std::string& text, char c);

  // Transformation search (epsg_transformation_search.h). Search type 2 admits the
  // Helmert methods, 1 every supported method, anything else the parametric ones.
  code_t find_transformation(code_t source, code_t target, code_t area, int search_type, std::string& version);
  code_t find_transformation_with_coverage(code_t source, code_t target, code_t area, int search_type,
                                           std::string& version, double minimum);
  double area_coverage(code_t requested, code_t candidate);
  void set_user_area(double west, double east, double south, double north);
  std::vector<code_t> transformation_codes(code_t source, code_t target);
  bool vertical_offset(code_t source, code_t target, code_t& operation, double& offset);
  static bool is_non_grid_method(code_t method);
  static std::set<code_t> supported_methods();
  static std::string wkt_method_name(code_t method);
  // The datum's seven Helmert values to WGS 84 in metres, arc-seconds and ppm.
  std::string towgs84_wkt(code_t code, code_t area, std::string& errors);

  // Reference-system WKT (epsg_crs_wkt.h). Styles: 0 EPSG names, 1 "Z?_" prefixes,
  // 2 "GCS_"/"D_" with title-case names.
  void set_name_style(int style);
  std::string crs_wkt(code_t code, bool with_towgs84, int styled_names, std::string& errors);
  std::string geographic_2d_crs_wkt(code_t code, code_t area, bool with_towgs84, int styled_names, sqlite3_stmt* row,
                                    std::string& errors);
  std::string geographic_3d_crs_wkt(code_t code, code_t area, bool with_towgs84, sqlite3_stmt* row,
                                    std::string& errors);
  std::string geocentric_crs_wkt(code_t code, code_t area, bool with_towgs84, sqlite3_stmt* row, std::string& errors);
  std::string projected_crs_wkt(code_t code, bool with_towgs84, int styled_names, sqlite3_stmt* row,
                                std::string& errors);
  std::string compound_crs_wkt(code_t code, bool with_towgs84, int styled_names, sqlite3_stmt* row,
                               std::string& errors);
  std::string vertical_crs_wkt(code_t code, std::string& errors);
  std::string vertical_datum_wkt(code_t datum, std::string& errors);
  std::string datum_wkt(code_t datum, code_t crs, code_t area, bool with_towgs84, sqlite3_stmt* datum_row,
                        std::string& errors);

  // Transformation WKT (epsg_transformation_wkt.h). Form 0 is TRANSFORM with a
  // PARAM_MT, form 1 GEOGTRAN with a METHOD; a negative code asks for the reverse.
  std::string transformation_wkt(code_t code, int form, std::string& errors, code_t crs = 0);
  bool transformation_info(code_t code, std::string& description, std::string& accuracy, std::string& area_name,
                           std::string& wkt, std::string& errors, code_t& method);
  std::string geocentric_transformation_wkt(code_t code, int form, std::string& errors);
  std::string time_dependent_helmert_wkt(code_t code, int form, double epoch, std::string& errors);
  std::string method_template_wkt(const std::string& name, int form, code_t method, code_t source, code_t target,
                                  std::string& errors);
  std::string null_transformation_wkt(int form, code_t source, code_t target, std::string& errors);
  std::string vertical_transformation_wkt(code_t code, int form, bool geographic_2d, std::string& errors);

  // Chains between systems and code lists (epsg_chains.h).
  code_t geocentric_crs_code(code_t code, const std::string& kind, code_pairs& pairs);
  code_t geographic_3d_crs_code(code_t code, const std::string& kind, code_pairs& pairs);
  code_t geographic_2d_crs_code(code_t code, const std::string& kind);
  code_t projection_conversion_code(code_t code);
  bool transformation_codes_by_kind(std::vector<code_t>& horizontal, std::vector<code_t>& vertical);
  bool query_codes(const std::string& query, std::vector<code_t>& codes);
  std::vector<code_t> geocentric_transformation_codes(code_t source, code_t target, code_t area, code_pairs& pairs);
  std::string crs_pair_wkt(code_t source, code_t target, const std::vector<code_t>& codes, const code_pairs& pairs,
                           std::string& errors);

  // Vertical datums and systems from names (epsg_vertical_names.h).
  code_t vertical_datum_code_by_name(const std::string& name) const;
  code_t vertical_crs_code_by_name(const std::string& name);

  // Projection methods, parameters and normals (epsg_projection_methods.h). Parameter
  // value maps are keyed by EPSG parameter code.
  static code_t epsg_authority_code(const wkt::wkt_object* node);
  std::vector<code_t> projection_method_candidates(const std::string& name) const;
  bool projection_parameters_from_wkt(const wkt::wkt_object* node, code_t& method_code,
                                      std::map<code_t, double>& values) const;
  bool method_parameter_codes(code_t method_code, std::vector<code_t>& codes);
  std::string check_parameter_normals(code_t method_code, const std::map<code_t, double>& values, int label_style);
  code_t find_transformation_either_way(code_t source, code_t target, code_t area, int search_type,
                                        std::string& version);

  // Identification of a WKT reference system (epsg_identify.h). Returns codes.complete.
  bool identify_crs(const std::string& wkt, epsg_crs_codes& codes);
  static bool add_authorities(wkt::wkt_object* root, const epsg_crs_codes& codes);
  // The normalised parameters of a conversion as identification compares them, made
  // once per conversion and first candidate method and kept (holding the store): the
  // dataset does not change while it is open.
  // The reference stays valid while the dataset lives (map nodes do not move).
  // `linear_unit` (when not 0): the lengths in that unit, as the system's WKT has them.
  const wkt::wkt_object& conversion_parameters_node(code_t conversion, const std::vector<code_t>& methods,
                                                    code_t linear_unit = 0);
  // The unit of a system's axes (0 when its coordinate system names none), from its row or code.
  code_t axis_unit(sqlite3_stmt* crs_row);
  code_t crs_axis_unit(code_t crs);

  // Coordinate-system file export (epsg_export.h): the dataset's systems by kind and
  // region as name-and-authority stubs in the visualisation product's list format.
  bool write_coordinate_system_file(const std::string& path);
  // False, with the failure recorded, when a step of `statement` ends on an error.
  bool add_coordinate_system_entries(std::vector<std::string>& entries, sqlite3_stmt* statement,
                                     const std::string& kind, std::set<std::string>& taken_names);

  // SQL scripts and the database rebuild (epsg_rebuild.h). execute_script returns 0
  // when every statement ran, the SQLite result of the first that failed, or 1 when the
  // file cannot be read or holds no complete statement.
  int execute_script(sqlite3* connection, const std::string& script_path);
  bool rebuild_database(const std::string& first_script, const std::string& second_script);

  // Naming settings of generated WKT, read and written holding the store.
  std::array<std::string, 5> naming_prefixes() const;
  int naming_style() const;
  int naming_case() const;

  // True once every cache is loaded from an open file.
  bool is_initialized() const { return initialized_; }
  // The WKT writer of the builders: its number format and names.
  const wkt::wkt_writer& writer() const { return naming_.writer(); }

  // The parts: the reference caches, and the fixed alias tables with the name normalising.
  epsg_caches& caches() { return caches_; }
  const epsg_caches& caches() const { return caches_; }
  const epsg_names& names() const { return names_; }

private:
  epsg_store store_;
  const epsg_names names_;
  epsg_caches caches_;
  epsg_naming naming_;
  epsg_authority authority_;
  epsg_rebuild rebuild_;
  epsg_lookups lookups_;
  epsg_transformation_search search_;
  epsg_elements elements_;
  epsg_name_tables name_tables_;
  epsg_conversions conversions_;
  epsg_vertical_names vertical_names_;
  epsg_export export_;
  epsg_projection_methods methods_;
  epsg_crs_wkt crs_wkt_;
  epsg_transformation_wkt transformation_wkt_;
  epsg_chains chains_;
  epsg_identify identify_;
  bool initialized_ = false;
};

} // namespace Rux::geo2
