/*
 * Supplies the SQL text that creates the dataset's tables and, separately, their secondary
 * indexes. The two are plain scripts with no state: the tables must exist before the index script
 * runs, while rows may be loaded between the two, which spares SQLite from updating the indexes at
 * each insert. Both views point at string literals, so they stay valid for the whole run of the
 * program and nobody frees them.
 */
#include "libraries/geo2/epsg/epsg_schema.h"

namespace Rux::geo2::epsg
{

// The text holds many statements, so it needs a runner that goes through them all, such as
// sqlite3_exec; a single sqlite3_prepare_v2 call compiles just the first. There is no IF NOT
// EXISTS, so running it on a database that already has one of these tables fails at that table.
std::string_view schema_sql()
{
  // Column order matters: the record queries in epsg_query.h select *, so a column put in the
  // middle shifts the positions of those after it. The single-column integer keys are SQLite's row
  // ids, which makes a lookup by code fast without a further index. The usage table allows a
  // parameter once per method, and its key starts with the method, which serves
  // method_parameter_codes. No foreign keys are declared, so tables can be loaded in any order and
  // SQLite does not check that a referenced code exists.
  return R"sql(
CREATE TABLE epsg_area (
  area_code INTEGER NOT NULL PRIMARY KEY,
  area_name TEXT,
  area_of_use TEXT,
  area_south_bound_lat REAL,
  area_north_bound_lat REAL,
  area_west_bound_lon REAL,
  area_east_bound_lon REAL,
  area_polygon_file_ref TEXT,
  iso_a2_code TEXT,
  iso_a3_code TEXT,
  iso_n_code INTEGER,
  remarks TEXT,
  information_source TEXT,
  data_source TEXT,
  revision_date TEXT,
  change_id TEXT,
  deprecated INTEGER);
CREATE TABLE epsg_unitofmeasure (
  uom_code INTEGER NOT NULL PRIMARY KEY,
  unit_of_meas_name TEXT,
  unit_of_meas_type TEXT,
  target_uom_code INTEGER,
  factor_b REAL,
  factor_c REAL,
  remarks TEXT,
  information_source TEXT,
  data_source TEXT,
  revision_date TEXT,
  change_id TEXT,
  deprecated INTEGER);
CREATE TABLE epsg_ellipsoid (
  ellipsoid_code INTEGER NOT NULL PRIMARY KEY,
  ellipsoid_name TEXT,
  semi_major_axis REAL,
  uom_code INTEGER,
  inv_flattening REAL,
  semi_minor_axis REAL,
  ellipsoid_shape INTEGER,
  remarks TEXT,
  information_source TEXT,
  data_source TEXT,
  revision_date TEXT,
  change_id TEXT,
  deprecated INTEGER);
CREATE TABLE epsg_primemeridian (
  prime_meridian_code INTEGER NOT NULL PRIMARY KEY,
  prime_meridian_name TEXT,
  greenwich_longitude REAL,
  uom_code INTEGER,
  remarks TEXT,
  information_source TEXT,
  data_source TEXT,
  revision_date TEXT,
  change_id TEXT,
  deprecated INTEGER);
CREATE TABLE epsg_datum (
  datum_code INTEGER NOT NULL PRIMARY KEY,
  datum_name TEXT,
  datum_type TEXT,
  origin_description TEXT,
  realization_epoch TEXT,
  ellipsoid_code INTEGER,
  prime_meridian_code INTEGER,
  area_of_use_code INTEGER,
  datum_scope TEXT,
  remarks TEXT,
  information_source TEXT,
  data_source TEXT,
  revision_date TEXT,
  change_id TEXT,
  deprecated INTEGER);
CREATE TABLE epsg_coordinatesystem (
  coord_sys_code INTEGER NOT NULL PRIMARY KEY,
  coord_sys_name TEXT,
  coord_sys_type TEXT,
  dimension INTEGER,
  remarks TEXT,
  information_source TEXT,
  data_source TEXT,
  revision_date TEXT,
  change_id TEXT,
  deprecated INTEGER);
CREATE TABLE epsg_coordinatereferencesystem (
  coord_ref_sys_code INTEGER NOT NULL PRIMARY KEY,
  coord_ref_sys_name TEXT,
  area_of_use_code INTEGER,
  coord_ref_sys_kind TEXT,
  coord_sys_code INTEGER,
  datum_code INTEGER,
  source_geogcrs_code INTEGER,
  projection_conv_code INTEGER,
  cmpd_horizcrs_code INTEGER,
  cmpd_vertcrs_code INTEGER,
  crs_scope TEXT,
  remarks TEXT,
  information_source TEXT,
  data_source TEXT,
  revision_date TEXT,
  change_id TEXT,
  show_crs INTEGER,
  deprecated INTEGER);
CREATE TABLE epsg_coordoperation (
  coord_op_code INTEGER NOT NULL PRIMARY KEY,
  coord_op_name TEXT,
  coord_op_type TEXT,
  source_crs_code INTEGER,
  target_crs_code INTEGER,
  coord_tfm_version TEXT,
  coord_op_variant INTEGER,
  area_of_use_code INTEGER,
  coord_op_scope TEXT,
  coord_op_accuracy REAL,
  coord_op_method_code INTEGER,
  uom_code_source_coord_diff INTEGER,
  uom_code_target_coord_diff INTEGER,
  remarks TEXT,
  information_source TEXT,
  data_source TEXT,
  revision_date TEXT,
  change_id TEXT,
  show_operation INTEGER,
  deprecated INTEGER);
CREATE TABLE epsg_coordoperationmethod (
  coord_op_method_code INTEGER NOT NULL PRIMARY KEY,
  coord_op_method_name TEXT,
  reverse_op INTEGER,
  formula TEXT,
  example TEXT,
  remarks TEXT,
  information_source TEXT,
  data_source TEXT,
  revision_date TEXT,
  change_id TEXT,
  deprecated INTEGER);
CREATE TABLE epsg_coordoperationparam (
  parameter_code INTEGER NOT NULL PRIMARY KEY,
  parameter_name TEXT,
  description TEXT,
  information_source TEXT,
  data_source TEXT,
  revision_date TEXT,
  change_id TEXT,
  deprecated INTEGER);
CREATE TABLE epsg_coordoperationparamusage (
  coord_op_method_code INTEGER NOT NULL,
  parameter_code INTEGER NOT NULL,
  sort_order INTEGER,
  param_sign_reversal TEXT,
  PRIMARY KEY (coord_op_method_code, parameter_code));
CREATE TABLE epsg_coordoperationparamvalue (
  coord_op_code INTEGER NOT NULL,
  coord_op_method_code INTEGER NOT NULL,
  parameter_code INTEGER NOT NULL,
  parameter_value REAL,
  param_value_file_ref TEXT,
  uom_code INTEGER,
  PRIMARY KEY (coord_op_code, coord_op_method_code, parameter_code));
CREATE TABLE epsg_versionhistory (
  version_history_code INTEGER NOT NULL PRIMARY KEY,
  version_date TEXT,
  version_number TEXT,
  version_remarks TEXT,
  superceded_by TEXT,
  supercedes TEXT);
)sql";
}

// These indexes serve searches by columns other than the primary keys. None is UNIQUE, so
// duplicate names and shared codes are accepted. They change the speed of a query, not which rows
// match, though rows read without ORDER BY may come in another order.
std::string_view index_sql()
{
  // In a two-column index the first column leads: the compound one helps a search by horizontal
  // code, alone or with the vertical code, but not a seek by vertical code alone. The name indexes
  // use SQLite's default binary comparison, so they serve exact, case-sensitive matches.
  return R"sql(
CREATE INDEX epsg_crs_kind ON epsg_coordinatereferencesystem (coord_ref_sys_kind);
CREATE INDEX epsg_crs_kind_area ON epsg_coordinatereferencesystem (coord_ref_sys_kind, area_of_use_code);
CREATE INDEX epsg_crs_source ON epsg_coordinatereferencesystem (source_geogcrs_code);
CREATE INDEX epsg_crs_datum ON epsg_coordinatereferencesystem (datum_code);
CREATE INDEX epsg_crs_compound ON epsg_coordinatereferencesystem (cmpd_horizcrs_code, cmpd_vertcrs_code);
CREATE INDEX epsg_crs_name ON epsg_coordinatereferencesystem (coord_ref_sys_name);
CREATE INDEX epsg_datum_type ON epsg_datum (datum_type);
CREATE INDEX epsg_datum_name ON epsg_datum (datum_name);
CREATE INDEX epsg_op_method ON epsg_coordoperation (coord_op_method_code);
CREATE INDEX epsg_op_type ON epsg_coordoperation (coord_op_type);
CREATE INDEX epsg_op_source ON epsg_coordoperation (source_crs_code);
CREATE INDEX epsg_op_target ON epsg_coordoperation (target_crs_code);
CREATE INDEX epsg_area_name ON epsg_area (area_name);
CREATE INDEX epsg_unit_name ON epsg_unitofmeasure (unit_of_meas_name);
)sql";
}

} // namespace Rux::geo2::epsg
