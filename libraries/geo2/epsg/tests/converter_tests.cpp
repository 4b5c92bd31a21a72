/*
 * Runs the converter on small source databases built on the spot and reads the result back through
 * the dataset class. Each source is made by creating PROJ's tables and inserting a few rows, and
 * the converter then writes to a path of its own. One test covers refusals, where the earlier
 * output must survive, and the other covers how rows are mapped.
 */
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/epsg_schema.h"
#include "libraries/geo2/epsg/proj_conversion.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"

#include <filesystem>
#include <sqlite3.h>

using namespace Rux::geo2;

namespace
{

// A PROJ-shaped database file with the given rows in the tables the converter reads.
std::string proj_like_file(const std::string& folder, const std::string& rows)
{
  const std::string path = folder + "/proj.db";
  sqlite3* db = nullptr;
  // The helper returns a string, so it can use only EXPECT checks; ASSERT needs a function
  // returning void. A failure here is reported and the remaining steps still run.
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, std::string(epsg::proj_source_schema_sql()).c_str(), nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return path;
}

} // namespace

TEST(EpsgConverter, RefusesUnknownLayoutsAndKeepsTheOldOutput)
{
  // Stands for the result of an earlier conversion; its version 9.0 is what shows at the end that
  // the file was not touched.
  epsg_test::database_file previous("INSERT INTO epsg_versionhistory VALUES (1, 'old', '9.0', NULL, NULL, NULL);");
  struct
  {
    const char* rows;
    const char* message;
  } cases[] = {
      {"INSERT INTO metadata VALUES ('DATABASE.LAYOUT.VERSION.MAJOR', '2');", "layout version 2"},
      {"", "states no layout version"},
  };
  for (const auto& c : cases)
  {
    const std::string source = proj_like_file(previous.folder, c.rows);
    std::string error;
    EXPECT_FALSE(epsg::convert_proj_database(source, previous.path, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The next case uses the same path. With the old file left in place, its layout version row
    // would still be there and the case without a version would not be tested.
    std::filesystem::remove(source);
  }
  std::string error;
  EXPECT_FALSE(epsg::convert_proj_database(previous.folder + "/missing.db", previous.path, error));
  EXPECT_FALSE(error.empty());
  // The old file is still there and whole; no temporary file is left.
  epsg_dataset dataset(previous.path);
  EXPECT_EQ(dataset.select_text("version_history_code", 1, "version_number", "epsg_versionhistory", ""), "9.0");
  EXPECT_FALSE(std::filesystem::exists(previous.path + ".tmp"));
}

// The mapping rules on a few rows copied from proj.db (the fuzzer's seed).
TEST(EpsgConverter, MapsRowsOfTheProjTables)
{
  epsg_test::database_file out("");
  const std::string rows =
      epsg_test::read_text(std::string(RUX_TESTDATA_DIR) + "/../../fuzz/corpus/epsg_conversion_rows/proj_rows.sql");
  // The source lies in the same folder as the output but under its own name, so the conversion
  // reads one file and writes the other.
  const std::string source = proj_like_file(out.folder, rows);
  std::string error;
  ASSERT_TRUE(epsg::convert_proj_database(source, out.path, error)) << error;
  epsg_dataset dataset(out.path);
  ASSERT_TRUE(dataset.is_initialized()) << dataset.last_error_text();
  // Datum ensembles lose " ensemble"; other names stay.
  EXPECT_EQ(dataset.select_text("datum_code", 6326, "datum_name", "epsg_datum", ""), "World Geodetic System 1984");
  EXPECT_EQ(dataset.select_text("datum_code", 1166, "datum_name", "epsg_datum", ""),
            "World Geodetic System 1984 (Transit)");
  // The area of use comes from the datum's usage record.
  EXPECT_EQ(dataset.select_code("datum_code", 6326, "area_of_use_code", "epsg_datum", ""), 1262);
  // A sexagesimal unit has neither factor.
  EXPECT_EQ(dataset.select_code("uom_code", 9110, "factor_b IS NULL AND factor_c IS NULL", "epsg_unitofmeasure", ""),
            1);
  EXPECT_EQ(
      dataset.select_code("coord_ref_sys_code", 27700, "source_geogcrs_code", "epsg_coordinatereferencesystem", ""),
      4277);
  EXPECT_EQ(
      dataset.select_code("coord_ref_sys_code", 27700, "projection_conv_code", "epsg_coordinatereferencesystem", ""),
      19916);
  // The compound system is found from its two parts, the horizontal code first and the vertical
  // one second.
  EXPECT_EQ(dataset.compound_crs_code(27700, 5701), 7405);
  EXPECT_EQ(dataset.select_code("coord_sys_code", 6499, "dimension", "epsg_coordinatesystem", ""), 1);
  EXPECT_EQ(dataset.select_text("coord_sys_code", 6499, "coord_sys_name", "epsg_coordinatesystem", ""),
            "Vertical CS. Axis: height (H). Orientation: up. UoM: m.");
  EXPECT_EQ(dataset.select_text("coord_sys_code", 6422, "coord_sys_name", "epsg_coordinatesystem", ""),
            "Ellipsoidal 2D CS. Axes: latitude, longitude (Lat,Lon). Orientations: north, east. UoM: degree.");
  // Conversion parameters in their order, with their units.
  const auto params = dataset.select_codes("coord_op_method_code", 9807, "parameter_code",
                                           "epsg_coordoperationparamusage", "1 ORDER BY sort_order");
  // The condition passed above is a 1, which is true for all rows, followed by the ORDER BY. The
  // codes therefore arrive in sort_order, and the comparison checks their sequence as well as
  // their presence.
  EXPECT_EQ(params, (std::vector<int64_t>{8801, 8802, 8805, 8806, 8807}));
  EXPECT_EQ(dataset.caches().parameter_names().at(8611), "Scale difference");
  // Both longitude rotations of the seed.
  EXPECT_EQ(dataset.caches().rotation_targets().size(), 2u);
}
