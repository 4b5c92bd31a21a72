#pragma once
// Conversion of PROJ's database (proj.db, as Debian's proj-data ships it) into
// the EPSG dataset file the program reads: the EPSG authority's rows mapped into
// the epsg_* tables of epsg_schema.h. The installation carries no published
// dataset file, so the build makes one from the EPSG content PROJ carries.
//
// The mapping, table by table (only rows of the EPSG authority with numeric codes):
// - epsg_area <- extent (bounds in degrees as stored).
// - epsg_unitofmeasure <- unit_of_measure: factor_b = conv_factor, factor_c = 1
//   (NULL both for units without a factor, sexagesimal DMS); the target unit is
//   metre, radian, unity or second by the unit's type.
// - epsg_ellipsoid, epsg_primemeridian <- ellipsoid, prime_meridian, in the units
//   they are stored in; a sphere (no inverse flattening) gets ellipsoid_shape 0.
// - epsg_datum <- geodetic_datum ("geodetic") and vertical_datum ("vertical");
//   the area and scope of a datum, a system and an operation come from its first
//   usage record; datum ensembles keep the name the older model gave them, without
//   the trailing " ensemble"; realization_epoch is the year of the publication date.
// - epsg_coordinatereferencesystem <- geodetic_crs (kind = its type), projected_crs,
//   vertical_crs, compound_crs. source_geogcrs_code is rebuilt as the older model
//   held it: a geographic 2D system names the geographic 3D system on its datum, that
//   one the geocentric system on its datum (the lowest non-deprecated code, else the
//   lowest code), a projected system its base system.
// - epsg_coordinatesystem <- coordinate_system with a name written from its axes in
//   the dataset's text form ("Cartesian 2D CS. Axes: easting, northing (E,N).
//   Orientations: east, north. UoM: m.").
// - epsg_coordoperation and epsg_coordoperationparamvalue <- conversion_table
//   ("conversion"), helmert_transformation_table, grid_transformation and
//   other_transformation ("transformation"); Helmert values become the parameters
//   of the dataset's fixed codes (translations 8605-8607, rotations 8608-8610, scale
//   8611, rates 1040-1046, epoch 1047 or, for the time-specific methods, 1049,
//   evaluation point 8617, 8618, 8667) with their unit codes; grid files are the
//   param_value_file_ref of their parameter.
// - epsg_coordoperationmethod, epsg_coordoperationparam <- the method and parameter
//   tables and the names carried by the operation rows; epsg_coordoperationparamusage
//   <- the (method, parameter) pairs the operations use, in their order.
// - epsg_versionhistory <- the EPSG.VERSION (without its "v") and EPSG.DATE metadata.

#include <sqlite3.h>
#include <string>
#include <string_view>

namespace Rux::geo2::epsg
{

// The layout version of proj.db this mapping is written for: major 1 (minors add
// tables and columns only).
inline constexpr int proj_layout_major = 1;

// The proj.db tables and columns that the mapping reads, for tests and fuzzing of
// the mapping on hand-made rows.
std::string_view proj_source_schema_sql();

// Checks the layout version in `schema`.metadata; false with a message when it is
// missing or not one this mapping knows.
bool check_proj_layout(sqlite3* db, const std::string& schema, std::string& error);

// Fills the epsg_* tables of the main database of `db` (created empty from
// schema_sql()) from the proj.db tables attached as `schema`. The caller owns the
// transaction. False with a message on the first failed statement.
bool convert_proj_tables(sqlite3* db, const std::string& schema, std::string& error);

// Writes the dataset file at `output` from the proj.db at `proj_db`: built in one
// transaction and saved whole (temporary file beside it, renamed over `output`). A
// failure leaves any existing `output` as it was. False with a message.
bool convert_proj_database(const std::string& proj_db, const std::string& output, std::string& error);

} // namespace Rux::geo2::epsg
