// Rows of a damaged or hand-made dataset file: fuzzed INSERTs into the dataset's
// tables, then the dataset opened over them with every loader and lookup run, and
// every system and transformation written as WKT and searched between. No crash,
// whatever the rows hold.
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/epsg_schema.h"
#include "libraries/geo2/epsg/fuzz/fuzz_sql.h"

#include <string>

using namespace Rux::geo2;

// Each run builds its own database and dataset, so no rows carry over between inputs. Most results
// are dropped: the calls matter for running at all, and the few values kept feed later calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
  {
    // SQLite usually hands out a handle even when opening fails, so it is closed here too; closing
    // a null one does nothing.
    sqlite3_close_v2(db);
    return 0;
  }
  // The tables are made before the limits apply, because run_limited denies CREATE TABLE to the
  // fuzzed text.
  sqlite3_exec(db, std::string(epsg::schema_sql()).c_str(), nullptr, nullptr, nullptr);
  // Input above 65536 bytes is not executed, and the rest then runs over empty tables.
  fuzz_sql::run_limited(db, data, size);

  epsg_dataset dataset("");
  dataset.store().adopt(db); // owned by the dataset from here
  dataset.initialize();
  dataset.load_areas();
  // The second call runs the loader on a dataset whose areas are already loaded.
  dataset.load_areas();
  for (const auto& [code, name] : dataset.caches().crs_names())
  {
    dataset.crs_kind(code);
    dataset.is_geographic_crs(code);
    dataset.code_by_name(dataset.caches().geographic_2d_crs_codes(), name);
    // The prefix makes a name that differs from the stored one, beside the exact name looked up
    // just above.
    dataset.code_by_name(dataset.caches().projected_crs_codes(), "ZG_" + name);
    dataset.select_code("coord_ref_sys_code", code, "source_geogcrs_code", "epsg_coordinatereferencesystem", "");
    dataset.select_codes("source_geogcrs_code", code, "coord_ref_sys_code", "epsg_coordinatereferencesystem", "");
    dataset.select_text("coord_ref_sys_code", code, "coord_ref_sys_name", "epsg_coordinatereferencesystem", "");
    const epsg_dataset::code_t area_code = dataset.crs_area_code(code);
    area_of_use_degrees area;
    double lon = 0, lat = 0;
    if (dataset.find_area(area_code, area))
      dataset.area_contains(area.name, area, -179.5, 0.5);
    dataset.area_center(area_code, lon, lat);
    const epsg_dataset::code_t datum = dataset.crs_datum_code(code);
    dataset.datum_realization_epoch(datum);
    dataset.geographic_2d_crs_of_datum(datum);
    dataset.vertical_crs_code_by_direction(datum, 9001, true);
    // Direction in lower case here, while the lookup by vertical name passes "UP" or "DOWN".
    dataset.vertical_crs_code(datum, "down", 9095);
    // The caller owns the returned statement and has to finalize it; one left open would keep the
    // connection from being released.
    if (sqlite3_stmt* row = dataset.crs_record(code))
      sqlite3_finalize(row);
    if (sqlite3_stmt* row = dataset.datum_record(datum))
      sqlite3_finalize(row);
    dataset.crs_name(code);
    dataset.crs_code_by_name(name);

    std::string errors, version;
    // Style and WKT option vary with the code: 4326 gives 0 and 0, 4979 gives 2 and 1. A negative
    // code gives zero or negative values, so those are tried as well.
    dataset.set_name_style(static_cast<int>(code % 3));
    dataset.crs_wkt(code, true, static_cast<int>(code % 2), errors);
    dataset.vertical_datum_wkt(datum, errors);
    const std::string kind = dataset.crs_kind(code);
    // One list is handed to both system searches, then to the geocentric path and the pair's WKT,
    // so these calls have to stay in this order.
    epsg_dataset::code_pairs pairs;
    dataset.geocentric_crs_code(code, kind, pairs);
    dataset.geographic_3d_crs_code(code, kind, pairs);
    dataset.geographic_2d_crs_code(code, kind);
    dataset.projection_conversion_code(code);
    // Set before the search with user_area_code below, which refers to this area.
    dataset.set_user_area(area.west, area.east, area.south, area.north);
    for (int type = 0; type < 3; ++type)
      dataset.find_transformation(code, 4326, area_code, type, version);
    dataset.find_transformation(code, 4326, epsg_dataset::user_area_code, 0, version);
    dataset.find_transformation(0, code, 0, 1, version);
    dataset.transformation_codes(code, 4326);
    epsg_dataset::code_t operation = 0;
    double offset = 0.0;
    dataset.vertical_offset(code, 5714, operation, offset);
    const auto path = dataset.geocentric_transformation_codes(code, 4978, area_code, pairs);
    dataset.crs_pair_wkt(code, 4978, path, pairs, errors);
    dataset.null_transformation_wkt(0, code, 4326, errors);
  }
  std::vector<epsg_dataset::code_t> operations;
  // The codes are collected in full first, so the loop does not run inside this query.
  dataset.query_codes("SELECT coord_op_code FROM epsg_coordoperation;", operations);
  for (const epsg_dataset::code_t code : operations)
  {
    std::string errors, description, accuracy, area_name, text;
    epsg_dataset::code_t method = 0;
    // Both forms of transformation_form: 0 for TRANSFORM, 1 for GEOGTRAN.
    for (const int form : {0, 1})
    {
      dataset.transformation_wkt(code, form, errors);
      // The same operation under its negated code, with its own source system as the last
      // argument.
      dataset.transformation_wkt(
          -code, form, errors,
          dataset.select_code("coord_op_code", code, "source_crs_code", "epsg_coordoperation", ""));
      dataset.geocentric_transformation_wkt(code, form, errors);
      dataset.time_dependent_helmert_wkt(code, form, 2020.5, errors);
      dataset.vertical_transformation_wkt(-code, form, form == 0, errors);
      dataset.method_template_wkt("t", form, method, 4326, 4258, errors);
    }
    dataset.transformation_info(-code, description, accuracy, area_name, text, errors, method);
  }
  std::vector<epsg_dataset::code_t> horizontal, vertical;
  dataset.transformation_codes_by_kind(horizontal, vertical);
  std::string version;
  dataset.dataset_version(version);
  for (const auto& [code, unit] : dataset.caches().units())
  {
    unit_of_measure copy;
    dataset.find_unit(code, copy);
    // Unit names come from fuzzed rows, so their quotes are escaped; a bare quote would end the
    // value early and change the tree under test.
    const wkt::wkt_object root("GEOGCS[\"x\",UNIT[\"" + wkt::escape_quotes(unit.name) + "\"," +
                               epsg_dataset::number_text(unit.factor) + "]]");
    // Text that does not parse may leave no children, and front() on an empty container is
    // undefined, hence the null pointer.
    dataset.uom_code_from_wkt(root.children.empty() ? nullptr : &root.children.front());
    epsg_dataset::uom_code_by_name(unit.name);
  }
  for (const auto& [name, code] : dataset.caches().ellipsoid_codes())
  {
    datum_ellipsoid e;
    // Once by name with code 0, then by code with an empty name, so each key is tried alone.
    dataset.find_ellipsoid(0, name, e);
    dataset.find_ellipsoid(code, "", e);
    dataset.ellipsoid_code(name);
  }
  for (const auto& [name, code] : dataset.caches().prime_meridian_codes())
  {
    datum_meridian m;
    dataset.find_prime_meridian(0, name, m);
    dataset.prime_meridian_code(name);
  }
  std::vector<epsg_dataset::code_t> codes;
  dataset.angular_unit_codes(codes);
  dataset.linear_unit_codes(codes);
  // Fixed codes, asked even when the rows define neither system.
  dataset.compound_crs_code(4326, 5714);
  // A copy, so the added names do not enter the dataset's own cache.
  epsg_dataset::name_map datums = dataset.caches().geodetic_datum_codes();
  epsg_dataset::add_spaceless_names(datums);
  return 0;
}
