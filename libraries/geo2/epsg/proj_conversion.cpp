/*
 * Converts the EPSG content of a PROJ database into the epsg_ tables of this library's dataset.
 * mapping_statements builds the SQL that copies and reshapes the source rows, with "{S}" standing
 * for the source schema until convert_proj_tables fills it in and runs the statements in order.
 * Coordinate systems follow in C++, because their names are put together from several axis rows.
 * convert_proj_database wraps this: it attaches the source to an in-memory database, checks the
 * layout version, creates the tables, converts, adds the indexes and saves the image as one file.
 * Each step runs only if the one before succeeded, and the first failure leaves its message in
 * error.
 */
#include "libraries/geo2/epsg/proj_conversion.h"

#include "libraries/geo2/epsg/epsg_schema.h"
#include "platform/win32/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2::epsg
{

namespace
{

// "{S}" in a statement stands for the schema of the proj.db tables.
std::string with_schema(std::string_view sql, const std::string& schema)
{
  // Inserted schema text is not scanned again. With schema "src", "{S}.extent" becomes
  // "src.extent".
  std::string out;
  out.reserve(sql.size() + 64);
  for (size_t i = 0; i < sql.size(); ++i)
  {
    if (sql.compare(i, 3, "{S}") == 0)
    {
      out += schema;
      // Together with the loop's own increment this passes over the three characters of the mark.
      i += 2;
    }
    else
    {
      out += sql[i];
    }
  }
  return out;
}

// Runs one or more statements that return no rows of interest. On failure, error holds SQLite's
// message, or the general text for the result code when SQLite supplied none.
bool exec(sqlite3* db, const std::string& sql, std::string& error)
{
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK)
  {
    error = message ? message : sqlite3_errstr(rc);
    // The message is allocated by SQLite and must be released with its own function; a null
    // pointer is accepted.
    sqlite3_free(message);
    return false;
  }
  return true;
}

// A code of the EPSG authority that is a plain positive decimal number.
constexpr std::string_view epsg_code_test = "(x_auth = 'EPSG' AND CAST(x_code AS TEXT) GLOB '[1-9]*' AND "
                                            "NOT CAST(x_code AS TEXT) GLOB '*[^0-9]*' AND length(x_code) < 10)";

// Puts the given column expressions into the test in place of x_auth and x_code. The test accepts
// '4326' but rejects '04326', '43a' and a code of ten digits, so an accepted code fits a 32-bit
// integer. Authority and code are tested together, since another authority may use the same
// number.
std::string is_epsg(const std::string& auth, const std::string& code)
{
  std::string out(epsg_code_test);
  for (auto [from, to] : {std::pair{std::string("x_auth"), auth}, std::pair{std::string("x_code"), code}})
  {
    // The search resumes behind the inserted text, so an expression that contained the placeholder
    // itself could not make the loop run forever.
    for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
      out.replace(at, from.size(), to);
  }
  return out;
}

// The code as an integer, or NULL when the reference is empty or belongs to another authority,
// since the CASE has no ELSE. Such a row can still be copied, only without that link.
std::string epsg_ref(const std::string& auth, const std::string& code)
{
  return "CASE WHEN " + is_epsg(auth, code) + " THEN CAST(" + code + " AS INTEGER) END";
}

// One value column of the Helmert table and the parameter it becomes. uom is a column prefix:
// "_auth_name" and "_code" are added to it, and several values share one unit, as tx, ty and tz
// do.
struct helmert_parameter
{
  int code;
  const char* value;
  const char* uom;
  // Position within the method's parameter list. The table skips 15, which the epoch takes in
  // mapping_statements.
  int order;
};

// The dataset's parameter codes of the Helmert values, in the order the methods list them.
constexpr helmert_parameter helmert_parameters[] = {
    {8605, "tx", "translation_uom", 1},
    {8606, "ty", "translation_uom", 2},
    {8607, "tz", "translation_uom", 3},
    {8608, "rx", "rotation_uom", 4},
    {8609, "ry", "rotation_uom", 5},
    {8610, "rz", "rotation_uom", 6},
    {8611, "scale_difference", "scale_difference_uom", 7},
    {1040, "rate_tx", "rate_translation_uom", 8},
    {1041, "rate_ty", "rate_translation_uom", 9},
    {1042, "rate_tz", "rate_translation_uom", 10},
    {1043, "rate_rx", "rate_rotation_uom", 11},
    {1044, "rate_ry", "rate_rotation_uom", 12},
    {1045, "rate_rz", "rate_rotation_uom", 13},
    {1046, "rate_scale_difference", "rate_scale_difference_uom", 14},
    {8617, "px", "pivot_uom", 16},
    {8618, "py", "pivot_uom", 17},
    {8667, "pz", "pivot_uom", 18},
};

// Names of the Helmert parameters, which proj.db keeps in columns rather than rows.
constexpr std::pair<int, const char*> helmert_parameter_names[] = {
    {8605, "X-axis translation"},
    {8606, "Y-axis translation"},
    {8607, "Z-axis translation"},
    {8608, "X-axis rotation"},
    {8609, "Y-axis rotation"},
    {8610, "Z-axis rotation"},
    {8611, "Scale difference"},
    {8617, "Ordinate 1 of evaluation point"},
    {8618, "Ordinate 2 of evaluation point"},
    {8667, "Ordinate 3 of evaluation point"},
    {1040, "Rate of change of X-axis translation"},
    {1041, "Rate of change of Y-axis translation"},
    {1042, "Rate of change of Z-axis translation"},
    {1043, "Rate of change of X-axis rotation"},
    {1044, "Rate of change of Y-axis rotation"},
    {1045, "Rate of change of Z-axis rotation"},
    {1046, "Rate of change of Scale difference"},
    {1047, "Parameter reference epoch"},
    {1049, "Transformation reference epoch"},
};

// The time-specific Helmert methods give their epoch as the transformation epoch,
// the time-dependent ones as the parameters' reference epoch.
constexpr std::string_view epoch_parameter =
    "CASE WHEN CAST(method_code AS INTEGER) IN (1065, 1066) THEN 1049 ELSE 1047 END";

// Only builds text; nothing runs here. The order matters: first_usage must exist before the
// statements that join it, and the CRS rows before the updates that link them. The inserts use OR
// IGNORE, so where two sources offer a row with the same unique key, the earlier statement wins.
std::vector<std::string> mapping_statements()
{
  std::vector<std::string> s;
  // Column names stay unqualified here, also in the joins with first_usage. That works because
  // first_usage shares no column name with the source tables; a new column in it must keep this
  // so.
  const std::string code = epsg_ref("auth_name", "code");
  const std::string own = is_epsg("auth_name", "code");

  // Reduces the usages to one row per object. With a single MIN in the query, SQLite takes the
  // other plain columns from the row that holds the minimum, so area and scope both come from the
  // object's first usage and are not mixed from different ones.
  s.push_back("CREATE TEMP TABLE first_usage AS SELECT object_table_name AS object_table, "
              "CAST(object_code AS INTEGER) AS object, " +
              epsg_ref("extent_auth_name", "extent_code") +
              " AS area, (SELECT scope FROM {S}.scope s WHERE s.auth_name = u.scope_auth_name AND s.code = "
              "u.scope_code) AS scope_text, MIN(u.rowid) AS first FROM {S}.usage u WHERE " +
              is_epsg("object_auth_name", "object_code") + " GROUP BY object_table_name, CAST(object_code AS INTEGER)");
  // The datum, CRS and operation inserts look up each object by exactly these two columns.
  s.push_back("CREATE INDEX temp.first_usage_object ON first_usage (object_table, object)");

  // Areas come straight from the extents; the usage rows above refer to them by the same codes, so
  // the area links of the other tables resolve here.
  s.push_back("INSERT OR IGNORE INTO epsg_area (area_code, area_name, area_of_use, area_south_bound_lat, "
              "area_north_bound_lat, area_west_bound_lon, area_east_bound_lon, deprecated) SELECT " +
              code +
              ", name, description, south_lat, north_lat, west_lon, east_lon, deprecated FROM {S}.extent WHERE " + own);

  // The factor to the target unit is factor_b / factor_c, so the source's single factor is stored
  // over 1.0: a foot becomes 0.3048 / 1.0. Without a factor both stay NULL, and a type outside the
  // four listed gets no target unit.
  s.push_back("INSERT OR IGNORE INTO epsg_unitofmeasure (uom_code, unit_of_meas_name, unit_of_meas_type, "
              "target_uom_code, factor_b, factor_c, deprecated) SELECT " +
              code +
              ", name, type, CASE type WHEN 'length' THEN 9001 WHEN 'angle' THEN 9101 WHEN 'scale' THEN 9201 "
              "WHEN 'time' THEN 1040 END, conv_factor, CASE WHEN conv_factor IS NOT NULL THEN 1.0 END, deprecated "
              "FROM {S}.unit_of_measure WHERE " +
              own);

  // The shape is 0 for a sphere: no inverse flattening, and a semi-minor axis that is absent or
  // equal to the semi-major one. A row with axes 6378137 and 6356752.3 gets 1 even when its
  // flattening is NULL.
  s.push_back(
      "INSERT OR IGNORE INTO epsg_ellipsoid (ellipsoid_code, ellipsoid_name, semi_major_axis, uom_code, "
      "inv_flattening, semi_minor_axis, ellipsoid_shape, remarks, deprecated) SELECT " +
      code + ", name, semi_major_axis, " + epsg_ref("uom_auth_name", "uom_code") +
      ", inv_flattening, semi_minor_axis, CASE WHEN inv_flattening IS NULL AND (semi_minor_axis IS NULL OR "
      "semi_minor_axis = semi_major_axis) THEN 0 ELSE 1 END, description, deprecated FROM {S}.ellipsoid WHERE " +
      own);

  // The longitude is copied as given, in the unit named beside it, and is not converted to
  // degrees.
  s.push_back("INSERT OR IGNORE INTO epsg_primemeridian (prime_meridian_code, prime_meridian_name, "
              "greenwich_longitude, uom_code, deprecated) SELECT " +
              code + ", name, longitude, " + epsg_ref("uom_auth_name", "uom_code") +
              ", deprecated FROM {S}.prime_meridian WHERE " + own);

  // Ensembles keep the names the older model gave them ("World Geodetic System 1984").
  s.push_back("INSERT OR IGNORE INTO epsg_datum (datum_code, datum_name, datum_type, origin_description, "
              "realization_epoch, ellipsoid_code, prime_meridian_code, area_of_use_code, datum_scope, remarks, "
              "deprecated) SELECT " +
              code +
              ", CASE WHEN name LIKE '% ensemble' AND EXISTS (SELECT 1 FROM {S}.geodetic_datum_ensemble_member m "
              "WHERE m.ensemble_auth_name = d.auth_name AND m.ensemble_code = d.code) THEN substr(name, 1, "
              "length(name) - 9) ELSE name END, 'geodetic', anchor, substr(publication_date, 1, 4), " +
              epsg_ref("ellipsoid_auth_name", "ellipsoid_code") + ", " +
              epsg_ref("prime_meridian_auth_name", "prime_meridian_code") +
              ", u.area, u.scope_text, description, deprecated FROM {S}.geodetic_datum d LEFT JOIN first_usage u ON "
              "u.object_table = 'geodetic_datum' AND u.object = CAST(d.code AS INTEGER) WHERE " +
              is_epsg("d.auth_name", "d.code"));
  // Vertical datums have no ellipsoid or prime meridian, so those columns are left out and stay at
  // their default. The ending " ensemble" has nine characters, hence length - 9, and it is cut
  // only if member rows exist, so a plain datum with such a name keeps it. The epoch is the year
  // alone: '2005-03-01' gives '2005'.
  s.push_back("INSERT OR IGNORE INTO epsg_datum (datum_code, datum_name, datum_type, origin_description, "
              "realization_epoch, area_of_use_code, datum_scope, remarks, deprecated) SELECT " +
              code +
              ", CASE WHEN name LIKE '% ensemble' AND EXISTS (SELECT 1 FROM {S}.vertical_datum_ensemble_member m "
              "WHERE m.ensemble_auth_name = d.auth_name AND m.ensemble_code = d.code) THEN substr(name, 1, "
              "length(name) - 9) ELSE name END, 'vertical', anchor, substr(publication_date, 1, 4), u.area, "
              "u.scope_text, description, deprecated FROM {S}.vertical_datum d LEFT JOIN first_usage u ON "
              "u.object_table = 'vertical_datum' AND u.object = CAST(d.code AS INTEGER) WHERE " +
              is_epsg("d.auth_name", "d.code"));

  // The four inserts that follow fill these fourteen columns by position. A column added here
  // needs a value at the same place in each of them, with NULL where the kind has none.
  const std::string crs_columns = "INSERT OR IGNORE INTO epsg_coordinatereferencesystem (coord_ref_sys_code, "
                                  "coord_ref_sys_name, area_of_use_code, coord_ref_sys_kind, coord_sys_code, "
                                  "datum_code, source_geogcrs_code, projection_conv_code, cmpd_horizcrs_code, "
                                  "cmpd_vertcrs_code, crs_scope, remarks, show_crs, deprecated) SELECT ";
  const std::string cs = epsg_ref("coordinate_system_auth_name", "coordinate_system_code");
  // The kind is the source's own type text, such as 'geographic 2D', which the updates further
  // down compare literally. The source CRS is NULL at this point and is set by those updates.
  s.push_back(crs_columns + code + ", name, u.area, type, " + cs + ", " + epsg_ref("datum_auth_name", "datum_code") +
              ", NULL, NULL, NULL, NULL, u.scope_text, description, 1, deprecated FROM {S}.geodetic_crs c LEFT JOIN "
              "first_usage u ON u.object_table = 'geodetic_crs' AND u.object = CAST(c.code AS INTEGER) WHERE " +
              is_epsg("c.auth_name", "c.code"));
  // A projected CRS stores no datum of its own; it is reached through the base CRS in
  // source_geogcrs_code. The conversion code leads to the projection's row among the operations.
  s.push_back(crs_columns + code + ", name, u.area, 'projected', " + cs + ", NULL, " +
              epsg_ref("geodetic_crs_auth_name", "geodetic_crs_code") + ", " +
              epsg_ref("conversion_auth_name", "conversion_code") +
              ", NULL, NULL, u.scope_text, description, 1, deprecated FROM {S}.projected_crs c LEFT JOIN first_usage u "
              "ON u.object_table = 'projected_crs' AND u.object = CAST(c.code AS INTEGER) WHERE " +
              is_epsg("c.auth_name", "c.code"));
  // Here the kind is a fixed word, because the source table has no type column.
  s.push_back(crs_columns + code + ", name, u.area, 'vertical', " + cs + ", " +
              epsg_ref("datum_auth_name", "datum_code") +
              ", NULL, NULL, NULL, NULL, u.scope_text, description, 1, deprecated FROM {S}.vertical_crs c LEFT JOIN "
              "first_usage u ON u.object_table = 'vertical_crs' AND u.object = CAST(c.code AS INTEGER) WHERE " +
              is_epsg("c.auth_name", "c.code"));
  // A compound CRS has neither coordinate system nor datum, only its two parts. If one part is not
  // an EPSG object, its column is NULL and the row is still written.
  s.push_back(crs_columns + code + ", name, u.area, 'compound', NULL, NULL, NULL, NULL, " +
              epsg_ref("horiz_crs_auth_name", "horiz_crs_code") + ", " +
              epsg_ref("vertical_crs_auth_name", "vertical_crs_code") +
              ", u.scope_text, description, 1, deprecated FROM {S}.compound_crs c LEFT JOIN first_usage u ON "
              "u.object_table = 'compound_crs' AND u.object = CAST(c.code AS INTEGER) WHERE " +
              is_epsg("c.auth_name", "c.code"));
  // The older model's chain: geographic 2D -> geographic 3D -> geocentric on one datum.
  for (auto [from, to] : {std::pair{"geographic 2D", "geographic 3D"}, std::pair{"geographic 3D", "geocentric"}})
  {
    // Takes the lowest code in use and falls back to the lowest deprecated one; MIN over no rows
    // is NULL, which moves COALESCE on. For the WGS 84 datum, 4326 gets 4979 as its source and
    // 4979 gets 4978. Rows are matched by datum and kind, not by the links being written, so the
    // two updates do not depend on each other.
    s.push_back(std::string("UPDATE epsg_coordinatereferencesystem AS c SET source_geogcrs_code = COALESCE("
                            "(SELECT MIN(s.coord_ref_sys_code) FROM epsg_coordinatereferencesystem s WHERE "
                            "s.datum_code = c.datum_code AND s.coord_ref_sys_kind = '") +
                to +
                "' AND s.deprecated = 0), (SELECT MIN(s.coord_ref_sys_code) FROM epsg_coordinatereferencesystem s "
                "WHERE s.datum_code = c.datum_code AND s.coord_ref_sys_kind = '" +
                to + "')) WHERE c.coord_ref_sys_kind = '" + from + "' AND c.datum_code IS NOT NULL");
  }

  // Operations.
  const std::string op_columns = "INSERT OR IGNORE INTO epsg_coordoperation (coord_op_code, coord_op_name, "
                                 "coord_op_type, source_crs_code, target_crs_code, coord_tfm_version, "
                                 "area_of_use_code, coord_op_scope, coord_op_accuracy, coord_op_method_code, "
                                 "remarks, show_operation, deprecated) SELECT ";
  const std::string method = epsg_ref("method_auth_name", "method_code");
  // A conversion is not tied to a CRS pair and has no accuracy or version, hence the NULLs. Its
  // usages are filed under 'conversion' although the rows come from conversion_table.
  s.push_back(op_columns + code + ", name, 'conversion', NULL, NULL, NULL, u.area, u.scope_text, NULL, " + method +
              ", description, 1, deprecated FROM {S}.conversion_table o LEFT JOIN first_usage u ON u.object_table = "
              "'conversion' AND u.object = CAST(o.code AS INTEGER) WHERE " +
              is_epsg("o.auth_name", "o.code"));
  for (const char* table : {"helmert_transformation", "grid_transformation", "other_transformation"})
  {
    // Usages name the Helmert operations 'helmert_transformation', while the rows are read from
    // helmert_transformation_table. Both names are needed: this one after FROM, the other in the
    // join.
    const std::string source = std::string(table) == "helmert_transformation" ? "helmert_transformation_table" : table;
    // Unlike a conversion, a transformation is left out entirely when its method is not an EPSG
    // one, so its method code is never NULL. The source and target CRS may still be NULL.
    s.push_back(op_columns + code + ", name, 'transformation', " + epsg_ref("source_crs_auth_name", "source_crs_code") +
                ", " + epsg_ref("target_crs_auth_name", "target_crs_code") +
                ", operation_version, u.area, u.scope_text, accuracy, " + method +
                ", description, 1, deprecated FROM {S}." + source + " o LEFT JOIN first_usage u ON u.object_table = '" +
                table + "' AND u.object = CAST(o.code AS INTEGER) WHERE " + is_epsg("o.auth_name", "o.code") + " AND " +
                is_epsg("o.method_auth_name", "o.method_code"));
  }

  // Parameter values, and the (method, parameter) pairs they use.
  auto value_row = [&](const std::string& source, const std::string& param, const std::string& value,
                       const std::string& file, const std::string& uom, const std::string& order,
                       const std::string& extra_condition) {
    // Both inserts below share this source and condition, so a stored value also offers its method
    // and parameter pair to the usage table. For a parameter given as a fixed number the NULL test
    // is always true; such callers must test the value column through extra_condition.
    const std::string from = " FROM {S}." + source + " WHERE " + own + " AND " +
                             is_epsg("method_auth_name", "method_code") + " AND " + param + " IS NOT NULL" +
                             extra_condition;
    s.push_back("INSERT OR IGNORE INTO epsg_coordoperationparamvalue (coord_op_code, coord_op_method_code, "
                "parameter_code, parameter_value, param_value_file_ref, uom_code) SELECT " +
                code + ", CAST(method_code AS INTEGER), " + param + ", " + value + ", " + file + ", " + uom + from);
    // Many operations share a method, and DISTINCT reduces them to one row per method, parameter
    // and order.
    s.push_back("INSERT OR IGNORE INTO epsg_coordoperationparamusage (coord_op_method_code, parameter_code, "
                "sort_order) SELECT DISTINCT CAST(method_code AS INTEGER), " +
                param + ", " + order + from);
  };
  // The seven parameter slots lie side by side in the source columns. An unused slot has no
  // parameter code and yields no row, and the slot number becomes the sort order.
  for (int i = 1; i <= 7; ++i)
  {
    const std::string p = "param" + std::to_string(i);
    for (const char* source : {"conversion_table", "other_transformation"})
    {
      value_row(source, epsg_ref(p + "_auth_name", p + "_code"), p + "_value", "NULL",
                epsg_ref(p + "_uom_auth_name", p + "_uom_code"), std::to_string(i), "");
    }
  }
  for (const char* grid : {"grid", "grid2"})
  {
    const std::string g = grid;
    // A grid parameter has a file name instead of a number, so the name goes into the file
    // reference and value and unit are NULL. The second grid takes order 2.
    value_row("grid_transformation", epsg_ref(g + "_param_auth_name", g + "_param_code"), "NULL", g + "_name", "NULL",
              g == "grid" ? "1" : "2", "");
  }
  for (const auto& p : helmert_parameters)
  {
    const std::string uom = std::string(p.uom);
    // One source row spreads into up to fourteen or more value rows, one for each column that is
    // not NULL. A value of 0 is kept, so a translation of 0, 0, 87 still gives three rows.
    value_row("helmert_transformation_table", std::to_string(p.code), p.value, "NULL",
              epsg_ref(uom + "_auth_name", uom + "_code"), std::to_string(p.order),
              std::string(" AND ") + p.value + " IS NOT NULL");
  }
  // The parameter code depends on the row's method here, so it is an SQL expression and not a
  // number. Order 15 fills the gap left in the Helmert table, between the rates and the evaluation
  // point.
  value_row("helmert_transformation_table", std::string(epoch_parameter), "epoch", "NULL",
            epsg_ref("epoch_uom_auth_name", "epoch_uom_code"), "15", " AND epoch IS NOT NULL");

  // Methods and parameters with their names.
  for (const char* table : {"conversion_method", "coordinate_operation_method"})
  {
    // These tables list methods by name directly, so they come first and their spelling is the one
    // kept.
    s.push_back("INSERT OR IGNORE INTO epsg_coordoperationmethod (coord_op_method_code, coord_op_method_name, "
                "deprecated) SELECT " +
                code + ", name, 0 FROM {S}." + table + " WHERE " + own);
  }
  for (const char* table : {"grid_transformation", "other_transformation"})
  {
    // Adds methods that only the transformation rows mention. Each method occurs in many rows, so
    // grouping by code gives one row, and MIN settles on one name should the spellings differ.
    s.push_back("INSERT OR IGNORE INTO epsg_coordoperationmethod (coord_op_method_code, coord_op_method_name, "
                "deprecated) SELECT " +
                epsg_ref("method_auth_name", "method_code") + ", MIN(method_name), 0 FROM {S}." + table + " WHERE " +
                is_epsg("method_auth_name", "method_code") + " GROUP BY CAST(method_code AS INTEGER)");
  }
  // Names from this table take precedence over those gathered from the transformation rows and
  // over the fixed Helmert names below.
  s.push_back("INSERT OR IGNORE INTO epsg_coordoperationparam (parameter_code, parameter_name, deprecated) SELECT " +
              code + ", name, 0 FROM {S}.conversion_param WHERE " + own);
  for (int i = 1; i <= 7; ++i)
  {
    const std::string p = "param" + std::to_string(i);
    // The same parameter may stand in different slots of different methods; the first slot that
    // supplies it sets the name. Empty slots are dropped by the code test.
    s.push_back("INSERT OR IGNORE INTO epsg_coordoperationparam (parameter_code, parameter_name, deprecated) "
                "SELECT " +
                epsg_ref(p + "_auth_name", p + "_code") + ", MIN(" + p +
                "_name), 0 FROM {S}.other_transformation WHERE " + is_epsg(p + "_auth_name", p + "_code") +
                " GROUP BY CAST(" + p + "_code AS INTEGER)");
  }
  for (const char* grid : {"grid", "grid2"})
  {
    const std::string g = grid;
    // Grid parameters have their names in the transformation rows too, under a prefix for each of
    // the two grids.
    s.push_back("INSERT OR IGNORE INTO epsg_coordoperationparam (parameter_code, parameter_name, deprecated) "
                "SELECT " +
                epsg_ref(g + "_param_auth_name", g + "_param_code") + ", MIN(" + g +
                "_param_name), 0 FROM {S}.grid_transformation WHERE " +
                is_epsg(g + "_param_auth_name", g + "_param_code") + " GROUP BY CAST(" + g + "_param_code AS INTEGER)");
  }
  for (const auto& [param, name] : helmert_parameter_names)
  {
    // The name is placed between single quotes unescaped, so a name added to the table must not
    // contain an apostrophe.
    s.push_back("INSERT OR IGNORE INTO epsg_coordoperationparam (parameter_code, parameter_name, deprecated) "
                "VALUES (" +
                std::to_string(param) + ", '" + name + "', 0)");
  }

  // Writes a single history row with code 1. A version 'v11.004' is stored as '11.004', and
  // without an EPSG.VERSION entry no row is written at all.
  s.push_back("INSERT OR IGNORE INTO epsg_versionhistory (version_history_code, version_date, version_number) "
              "SELECT 1, (SELECT value FROM {S}.metadata WHERE key = 'EPSG.DATE'), CASE WHEN value LIKE 'v%' THEN "
              "substr(value, 2) ELSE value END FROM {S}.metadata WHERE key = 'EPSG.VERSION'");
  return s;
}

// SQL NULL becomes an empty string. The text is copied because SQLite's pointer is valid only
// until the statement moves on.
std::string column_text(sqlite3_stmt* st, int column)
{
  const unsigned char* text = sqlite3_column_text(st, column);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

std::string lower(std::string text)
{
  // std::tolower is undefined for negative values, so bytes above 127 must pass through unsigned
  // char first.
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An axis name as the dataset's coordinate-system names write it: lower case,
// without the qualifiers "geodetic " and "gravity-related ".
std::string axis_word(const std::string& name)
{
  std::string out = lower(name);
  for (std::string_view prefix : {std::string_view("geodetic "), std::string_view("gravity-related ")})
  {
    // The prefixes are written in lower case and are compared after lowering: "Geodetic latitude"
    // becomes "latitude" and "Gravity-related height" becomes "height".
    if (out.rfind(prefix, 0) == 0)
      out.erase(0, prefix.size());
  }
  return out;
}

// The unit as the names write it: "m" for metre, otherwise the unit's name
// without a bracketed remark ("degree (supplier to define representation)").
std::string unit_word(const std::string& name)
{
  if (name == "metre")
    return "m";
  // The blank is part of the search text, so it is cut off together with the bracket. A name
  // without a bracket is returned whole.
  const size_t bracket = name.find(" (");
  return bracket == std::string::npos ? name : name.substr(0, bracket);
}

// One coordinate system gathered from its axis rows. The four lists run in parallel: entry i of
// each belongs to the same axis, so they must be appended to together.
struct cs_row
{
  std::string type;
  int dimension = 0;
  std::vector<std::string> names;
  std::vector<std::string> abbreviations;
  std::vector<std::string> orientations;
  // Holds an empty string for an axis whose unit was not found, which keeps the lists the same
  // length.
  std::vector<std::string> units;
};

std::string join(const std::vector<std::string>& items, const char* separator)
{
  std::string out;
  for (size_t i = 0; i < items.size(); ++i)
  {
    if (i)
      out += separator;
    out += items[i];
  }
  return out;
}

// Composes the name from the parts. A vertical system with one axis gives "Vertical CS. Axis:
// height (H). Orientation: up. UoM: m."; a Cartesian one with two gives "Cartesian 2D CS. Axes:
// easting, northing (E,N). Orientations: east, north. UoM: m."
std::string cs_name(const cs_row& row)
{
  std::string type = row.type;
  if (!type.empty())
    type[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
  // The comparison relies on the capital set just before, so 'vertical' from the source matches.
  // Only vertical systems leave out the dimension.
  std::string name = type == "Vertical" ? type + " CS." : type + " " + std::to_string(row.dimension) + "D CS.";
  // A system without axes ends with its type and dimension.
  if (row.names.empty())
    return name;
  const bool one = row.names.size() == 1;
  name += one ? " Axis: " : " Axes: ";
  name += join(row.names, ", ") + " (" + join(row.abbreviations, ",") + ").";
  name += one ? " Orientation: " : " Orientations: ";
  name += join(row.orientations, ", ") + ".";
  std::vector<std::string> units;
  // Each unit is named once, in the order of first appearance: degree, degree, m becomes "degree,
  // m". A search through the list is enough, as it holds at most one entry per axis.
  for (const std::string& u : row.units)
  {
    if (!u.empty() && std::find(units.begin(), units.end(), u) == units.end())
      units.push_back(u);
  }
  if (!units.empty())
    name += " UoM: " + join(units, ", ") + ".";
  return name;
}

// Reads all systems with their axes first and inserts afterwards, since a name can be composed
// only when the last axis of its system is known.
bool write_coordinate_systems(sqlite3* db, const std::string& schema, std::string& error)
{
  // The LEFT JOIN keeps systems that have no axis rows. Sorting by the axis order is what puts the
  // names, abbreviations and orientations in the right sequence; without it the composed names
  // could swap their axes.
  const std::string query =
      with_schema("SELECT " + epsg_ref("c.auth_name", "c.code") +
                      ", c.type, c.dimension, a.name, a.abbrev, a.orientation, (SELECT m.name FROM {S}.unit_of_measure "
                      "m WHERE m.auth_name = a.uom_auth_name AND m.code = a.uom_code) FROM {S}.coordinate_system c "
                      "LEFT JOIN {S}.axis a ON a.coordinate_system_auth_name = c.auth_name AND "
                      "a.coordinate_system_code = c.code WHERE " +
                      is_epsg("c.auth_name", "c.code") + " ORDER BY 1, a.coordinate_system_order",
                  schema);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) != SQLITE_OK)
  {
    error = sqlite3_errmsg(db);
    // After a failed prepare the statement is null, and finalizing null does nothing.
    sqlite3_finalize(st);
    return false;
  }
  std::map<int64_t, cs_row> rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
  {
    // The first row of a code creates its entry and later rows add axes to it. Type and dimension
    // repeat in these rows, so setting them again changes nothing.
    cs_row& row = rows[sqlite3_column_int64(st, 0)];
    row.type = column_text(st, 1);
    row.dimension = sqlite3_column_int(st, 2);
    // The joined axis is missing, so the system keeps its type and dimension with empty lists.
    if (sqlite3_column_type(st, 3) == SQLITE_NULL)
      continue;
    row.names.push_back(axis_word(column_text(st, 3)));
    row.abbreviations.push_back(column_text(st, 4));
    row.orientations.push_back(column_text(st, 5));
    row.units.push_back(unit_word(column_text(st, 6)));
  }
  sqlite3_finalize(st);
  // The loop also ends on a read error. Anything but SQLITE_DONE means the rows are incomplete,
  // and nothing is inserted then.
  if (rc != SQLITE_DONE)
  {
    error = sqlite3_errmsg(db);
    return false;
  }
  if (sqlite3_prepare_v2(db,
                         "INSERT OR IGNORE INTO epsg_coordinatesystem (coord_sys_code, coord_sys_name, coord_sys_type, "
                         "dimension, deprecated) VALUES (?, ?, ?, ?, 0)",
                         -1, &st, nullptr) != SQLITE_OK)
  {
    error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return false;
  }
  for (const auto& [code, row] : rows)
  {
    const std::string name = cs_name(row);
    sqlite3_bind_int64(st, 1, code);
    sqlite3_bind_text(st, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, row.type.c_str(), static_cast<int>(row.type.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 4, row.dimension);
    // A row skipped by OR IGNORE also ends in SQLITE_DONE, so a code that is already present is
    // not an error.
    if (sqlite3_step(st) != SQLITE_DONE)
    {
      error = sqlite3_errmsg(db);
      sqlite3_finalize(st);
      return false;
    }
    // A statement must be reset before it can be bound again. The old bindings survive the reset,
    // but all four are replaced in the next round.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  return true;
}

} // namespace

// The source tables and columns that the statements above read. Apart from metadata the columns
// have no type, so SQLite stores values as they are inserted and compares them unconverted: a code
// 1024 entered as a number in one table does not join with '1024' entered as text in another.
std::string_view proj_source_schema_sql()
{
  return R"sql(
CREATE TABLE metadata (key TEXT, value TEXT);
CREATE TABLE extent (auth_name, code, name, description, south_lat, north_lat, west_lon, east_lon, deprecated);
CREATE TABLE unit_of_measure (auth_name, code, name, type, conv_factor, proj_short_name, deprecated);
CREATE TABLE ellipsoid (auth_name, code, name, description, celestial_body_auth_name, celestial_body_code,
  semi_major_axis, uom_auth_name, uom_code, inv_flattening, semi_minor_axis, deprecated);
CREATE TABLE prime_meridian (auth_name, code, name, longitude, uom_auth_name, uom_code, deprecated);
CREATE TABLE geodetic_datum (auth_name, code, name, description, ellipsoid_auth_name, ellipsoid_code,
  prime_meridian_auth_name, prime_meridian_code, publication_date, frame_reference_epoch, ensemble_accuracy, anchor,
  deprecated);
CREATE TABLE vertical_datum (auth_name, code, name, description, publication_date, frame_reference_epoch,
  ensemble_accuracy, anchor, deprecated);
CREATE TABLE geodetic_datum_ensemble_member (ensemble_auth_name, ensemble_code, member_auth_name, member_code,
  sequence);
CREATE TABLE vertical_datum_ensemble_member (ensemble_auth_name, ensemble_code, member_auth_name, member_code,
  sequence);
CREATE TABLE scope (auth_name, code, scope, deprecated);
CREATE TABLE usage (auth_name, code, object_table_name, object_auth_name, object_code, extent_auth_name, extent_code,
  scope_auth_name, scope_code);
CREATE TABLE geodetic_crs (auth_name, code, name, description, type, coordinate_system_auth_name,
  coordinate_system_code, datum_auth_name, datum_code, text_definition, deprecated);
CREATE TABLE projected_crs (auth_name, code, name, description, coordinate_system_auth_name, coordinate_system_code,
  geodetic_crs_auth_name, geodetic_crs_code, conversion_auth_name, conversion_code, text_definition, deprecated);
CREATE TABLE vertical_crs (auth_name, code, name, description, coordinate_system_auth_name, coordinate_system_code,
  datum_auth_name, datum_code, deprecated);
CREATE TABLE compound_crs (auth_name, code, name, description, horiz_crs_auth_name, horiz_crs_code,
  vertical_crs_auth_name, vertical_crs_code, deprecated);
CREATE TABLE coordinate_system (auth_name, code, type, dimension);
CREATE TABLE axis (auth_name, code, name, abbrev, orientation, coordinate_system_auth_name, coordinate_system_code,
  coordinate_system_order, uom_auth_name, uom_code);
CREATE TABLE conversion_method (auth_name, code, name);
CREATE TABLE conversion_param (auth_name, code, name);
CREATE TABLE coordinate_operation_method (auth_name, code, name);
CREATE TABLE conversion_table (auth_name, code, name, description, method_auth_name, method_code,
  param1_auth_name, param1_code, param1_value, param1_uom_auth_name, param1_uom_code,
  param2_auth_name, param2_code, param2_value, param2_uom_auth_name, param2_uom_code,
  param3_auth_name, param3_code, param3_value, param3_uom_auth_name, param3_uom_code,
  param4_auth_name, param4_code, param4_value, param4_uom_auth_name, param4_uom_code,
  param5_auth_name, param5_code, param5_value, param5_uom_auth_name, param5_uom_code,
  param6_auth_name, param6_code, param6_value, param6_uom_auth_name, param6_uom_code,
  param7_auth_name, param7_code, param7_value, param7_uom_auth_name, param7_uom_code, deprecated);
CREATE TABLE helmert_transformation_table (auth_name, code, name, description, method_auth_name, method_code,
  source_crs_auth_name, source_crs_code, target_crs_auth_name, target_crs_code, accuracy, tx, ty, tz,
  translation_uom_auth_name, translation_uom_code, rx, ry, rz, rotation_uom_auth_name, rotation_uom_code,
  scale_difference, scale_difference_uom_auth_name, scale_difference_uom_code, rate_tx, rate_ty, rate_tz,
  rate_translation_uom_auth_name, rate_translation_uom_code, rate_rx, rate_ry, rate_rz, rate_rotation_uom_auth_name,
  rate_rotation_uom_code, rate_scale_difference, rate_scale_difference_uom_auth_name, rate_scale_difference_uom_code,
  epoch, epoch_uom_auth_name, epoch_uom_code, px, py, pz, pivot_uom_auth_name, pivot_uom_code, operation_version,
  deprecated);
CREATE TABLE grid_transformation (auth_name, code, name, description, method_auth_name, method_code, method_name,
  source_crs_auth_name, source_crs_code, target_crs_auth_name, target_crs_code, accuracy, grid_param_auth_name,
  grid_param_code, grid_param_name, grid_name, grid2_param_auth_name, grid2_param_code, grid2_param_name, grid2_name,
  interpolation_crs_auth_name, interpolation_crs_code, operation_version, deprecated);
CREATE TABLE other_transformation (auth_name, code, name, description, method_auth_name, method_code, method_name,
  source_crs_auth_name, source_crs_code, target_crs_auth_name, target_crs_code, accuracy,
  param1_auth_name, param1_code, param1_name, param1_value, param1_uom_auth_name, param1_uom_code,
  param2_auth_name, param2_code, param2_name, param2_value, param2_uom_auth_name, param2_uom_code,
  param3_auth_name, param3_code, param3_name, param3_value, param3_uom_auth_name, param3_uom_code,
  param4_auth_name, param4_code, param4_name, param4_value, param4_uom_auth_name, param4_uom_code,
  param5_auth_name, param5_code, param5_name, param5_value, param5_uom_auth_name, param5_uom_code,
  param6_auth_name, param6_code, param6_name, param6_value, param6_uom_auth_name, param6_uom_code,
  param7_auth_name, param7_code, param7_name, param7_value, param7_uom_auth_name, param7_uom_code,
  interpolation_crs_auth_name, interpolation_crs_code, operation_version, deprecated);
)sql";
}

// Refuses a source whose major layout version is not exactly proj_layout_major, because the
// statements name its tables and columns directly. The schema name is placed into the SQL as it is
// and must be a plain identifier.
bool check_proj_layout(sqlite3* db, const std::string& schema, std::string& error)
{
  const std::string query = "SELECT value FROM " + schema + ".metadata WHERE key = 'DATABASE.LAYOUT.VERSION.MAJOR'";
  sqlite3_stmt* st = nullptr;
  std::string major;
  // A database without a metadata table fails in the prepare and one without the entry gives no
  // row. Both leave major empty and get the same message.
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    major = column_text(st, 0);
  sqlite3_finalize(st);
  if (major != std::to_string(proj_layout_major))
  {
    error = major.empty() ? "the PROJ database states no layout version"
                          : "the PROJ database has layout version " + major + ", this converter reads version " +
                                std::to_string(proj_layout_major);
    return false;
  }
  return true;
}

// Expects the epsg_ tables to exist in the connection already, and starts no transaction: after a
// failure some tables may be filled, and undoing that is up to the caller.
bool convert_proj_tables(sqlite3* db, const std::string& schema, std::string& error)
{
  for (const std::string& statement : mapping_statements())
  {
    if (!exec(db, with_schema(statement, schema), error))
      return false;
  }
  if (!write_coordinate_systems(db, schema, error))
    return false;
  // The helper table is removed so that the same connection can run another conversion, whose
  // first statement creates it again.
  return exec(db, "DROP TABLE temp.first_usage", error);
}

bool convert_proj_database(const std::string& proj_db, const std::string& output, std::string& error)
{
  // Built in memory in one transaction, then written whole through the atomic save
  // (temporary file, flush, rename), so the old file stays until the new one is complete.
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  // SQLite hands back a connection even when opening fails, except when it could not allocate one;
  // only then is there no message to ask for.
  if (!ok)
    error = db ? sqlite3_errmsg(db) : "out of memory";
  // The source is opened read-only through a URI, whatever its name holds.
  if (ok)
  {
    char* uri = sqlite3_mprintf("file:%q?mode=ro", proj_db.c_str());
    sqlite3_stmt* st = nullptr;
    ok = sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS src", -1, &st, nullptr) == SQLITE_OK;
    if (ok)
    {
      sqlite3_bind_text(st, 1, uri, -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(st) == SQLITE_DONE;
    }
    if (!ok)
      error = "cannot open " + proj_db + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_free(uri);
  }
  // The layout is checked before anything is created. From here on each step is skipped once ok is
  // false, so error keeps the message of the step that failed.
  ok = ok && check_proj_layout(db, "src", error);
  ok = ok && exec(db, "BEGIN", error);
  ok = ok && exec(db, std::string(schema_sql()), error);
  ok = ok && convert_proj_tables(db, "src", error);
  // The indexes come after the data, so they are built once over full tables and not updated with
  // each insert.
  ok = ok && exec(db, std::string(index_sql()), error);
  ok = ok && exec(db, "COMMIT", error);
  // VACUUM cannot run inside a transaction, so it has to follow the COMMIT. The source is detached
  // first, as only the main database is saved.
  ok = ok && exec(db, "DETACH DATABASE src; VACUUM", error);
  if (ok)
  {
    sqlite3_int64 size = 0;
    // With flags 0 SQLite returns a separately allocated copy of the whole database image, which
    // this function owns and must release.
    unsigned char* image = sqlite3_serialize(db, "main", &size, 0);
    if (!image)
    {
      error = "cannot serialise the converted database";
      ok = false;
    }
    else
    {
      std::error_code ec;
      ok = WriteFileAtomically(output,
                               std::string_view(reinterpret_cast<const char*>(image), static_cast<size_t>(size)), &ec);
      if (!ok)
        error = "cannot write " + output + ": " + ec.message();
      // Released after the write whether or not it succeeded, because the view passed to the
      // writer points into this memory.
      sqlite3_free(image);
    }
  }
  // Reached on success and failure alike. Closing discards the in-memory database, including a
  // transaction left open by a failed step, and a null connection is accepted.
  sqlite3_close_v2(db);
  return ok;
}

} // namespace Rux::geo2::epsg
