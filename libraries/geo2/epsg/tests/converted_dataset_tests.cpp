// The database the build converts from proj.db, checked against proj.db itself: every
// expected value is read from PROJ's tables, not from the converter.
#include <gtest/gtest.h>

#include "rux_build_paths.h"

#include "libraries/geo2/epsg/epsg_dataset.h"

#include <cctype>
#include <sqlite3.h>
#include <string>

using namespace Rux::geo2;

#ifdef RUX_EPSG_DATASET
namespace
{

constexpr const char* proj_db = RUX_PROJ_DB;

// Holds one dataset and one read-only connection to proj.db in static members, shared by all tests
// of the suite, so the loading cost is paid once. The tests must therefore leave both as they
// found them; loading further caches is fine, since that only adds data.
class ConvertedDataset : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    dataset = new epsg_dataset(RUX_EPSG_DATASET);
    if (sqlite3_open_v2(proj_db, &proj, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
      // SQLite usually hands back a handle even when opening fails, and that handle still has to
      // be closed. The null pointer then tells SetUp to skip, and closing null at the end does
      // nothing.
      sqlite3_close_v2(proj);
      proj = nullptr;
    }
  }
  static void TearDownTestSuite()
  {
    delete dataset;
    sqlite3_close_v2(proj);
  }
  void SetUp() override
  {
    // A skip raised in SetUp also keeps the test body from running, so the bodies can use the
    // connection without checking it.
    if (!proj)
      GTEST_SKIP() << "proj.db not installed";
  }

  // One value of PROJ's database, as text.
  static std::string proj_text(const std::string& sql)
  {
    sqlite3_stmt* st = nullptr;
    std::string out;
    // Only the first column of the first row is read. Bad SQL and an empty result both give an
    // empty string, so a mistake in a query shows as a mismatch with the expected text. Finalizing
    // a null statement is harmless.
    if (sqlite3_prepare_v2(proj, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      out = epsg_dataset::column_text(st, 0);
    sqlite3_finalize(st);
    return out;
  }
  // An empty text makes std::stod throw, which fails the test instead of comparing against a
  // made-up zero.
  static double proj_double(const std::string& sql) { return std::stod(proj_text(sql)); }

  static epsg_dataset* dataset;
  static sqlite3* proj;
};

epsg_dataset* ConvertedDataset::dataset = nullptr;
sqlite3* ConvertedDataset::proj = nullptr;

} // namespace

TEST_F(ConvertedDataset, VersionUnitsEllipsoidsAndMeridians)
{
  ASSERT_TRUE(dataset->is_initialized()) << dataset->last_error_text();
  EXPECT_EQ(dataset->select_text("version_history_code", 1, "version_number", "epsg_versionhistory", ""), "10.076");
  // PROJ writes the version with a leading v, the converted table without it.
  EXPECT_EQ("v" + dataset->select_text("version_history_code", 1, "version_number", "epsg_versionhistory", ""),
            proj_text("SELECT value FROM metadata WHERE key='EPSG.VERSION'"));

  EXPECT_DOUBLE_EQ(dataset->caches().units().at(9003).factor,
                   proj_double("SELECT conv_factor FROM unit_of_measure WHERE auth_name='EPSG' AND code=9003"));
  EXPECT_EQ(dataset->caches().units().at(9003).name, "US survey foot");

  const datum_ellipsoid& wgs84 = dataset->caches().ellipsoids().at(7030);
  EXPECT_EQ(wgs84.name, "WGS 84");
  EXPECT_DOUBLE_EQ(wgs84.a, 6378137.0);
  EXPECT_NEAR(wgs84.inverse_flattening(), 298.257223563, 1e-9);

  // Paris: 2.5969213 grad as stored.
  EXPECT_EQ(dataset->select_code("prime_meridian_code", 8903, "uom_code", "epsg_primemeridian", ""), 9105);
  // The cache holds radians, so the factor 180/pi brings the value to degrees. PROJ holds grads,
  // and one grad is 0.9 degrees: 2.5969213 grads are 2.33722917 degrees on both sides.
  EXPECT_NEAR(dataset->caches().prime_meridians().at(8903).longitude * 57.29577951308232,
              proj_double("SELECT longitude FROM prime_meridian WHERE auth_name='EPSG' AND code=8903") * 0.9, 1e-12);
}

TEST_F(ConvertedDataset, AreasKindsChainsAndDatums)
{
  // The areas are loaded by this separate call, which has to come before the cache is read; at()
  // would throw on a code that is not there.
  dataset->load_areas();
  const auto& world = dataset->caches().areas().at(1262);
  const std::string bounds = "FROM extent WHERE auth_name='EPSG' AND code=1262";
  EXPECT_EQ(world.south, proj_double("SELECT south_lat " + bounds));
  EXPECT_EQ(world.north, proj_double("SELECT north_lat " + bounds));
  EXPECT_EQ(world.west, proj_double("SELECT west_lon " + bounds));
  EXPECT_EQ(world.east, proj_double("SELECT east_lon " + bounds));

  const std::pair<int64_t, const char*> kinds[] = {
      {4326, "geographic 2D"}, {4979, "geographic 3D"}, {4978, "geocentric"}, {2056, "projected"},
      {5714, "vertical"},      {5773, "vertical"},      {7405, "compound"}};
  for (const auto& [code, kind] : kinds)
    EXPECT_EQ(dataset->crs_kind(code), kind) << code;
  EXPECT_EQ(dataset->crs_kind(4326), proj_text("SELECT type FROM geodetic_crs WHERE auth_name='EPSG' AND code=4326"));

  // Follows one link from a system to the one it is based on. Starting at 4326 the links run to
  // 4979, then 4978, then 0, which ends the chain. A projected system links to its geodetic
  // system.
  const auto source = [&](int64_t code) {
    return dataset->select_code("coord_ref_sys_code", code, "source_geogcrs_code", "epsg_coordinatereferencesystem",
                                "");
  };
  EXPECT_EQ(source(4326), 4979);
  EXPECT_EQ(source(4979), 4978);
  EXPECT_EQ(source(4978), 0);
  EXPECT_EQ(source(2056),
            std::stoll(proj_text("SELECT geodetic_crs_code FROM projected_crs WHERE auth_name='EPSG' AND code=2056")));

  EXPECT_EQ(dataset->select_text("datum_code", 6326, "datum_name", "epsg_datum", ""), "World Geodetic System 1984");
  // Keys of this cache are datum names in lower case with underscores in place of spaces.
  EXPECT_EQ(dataset->caches().geodetic_datum_codes().at("world_geodetic_system_1984"), 6326);
  EXPECT_EQ(dataset->select_text("coord_sys_code", 4400, "coord_sys_name", "epsg_coordinatesystem", ""),
            "Cartesian 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: m.");
}

TEST_F(ConvertedDataset, RecordLookupsAgreeWithProj)
{
  std::string text;
  // The first character, the v, is cut off before parsing because std::stod would throw on it.
  EXPECT_DOUBLE_EQ(dataset->dataset_version(text),
                   std::stod(proj_text("SELECT value FROM metadata WHERE key='EPSG.VERSION'").substr(1)));

  // Vertical systems of datum 5100 (mean sea level) by unit and direction.
  const auto vertical = [&](const char* cs) {
    return std::stoll(proj_text("SELECT code FROM vertical_crs WHERE auth_name='EPSG' AND datum_code='5100' AND "
                                "deprecated=0 AND coordinate_system_code='" +
                                std::string(cs) + "'"));
  };
  // Datum and unit are the same for both systems, so the direction flag alone has to choose
  // between height and depth. The fixed codes 5714 and 5715 further down guard against the lookup
  // and the query going wrong together.
  EXPECT_EQ(dataset->vertical_crs_code_by_direction(5100, 9001, true), vertical("6499"));  // MSL height
  EXPECT_EQ(dataset->vertical_crs_code_by_direction(5100, 9001, false), vertical("6498")); // MSL depth
  EXPECT_EQ(dataset->vertical_crs_code_by_direction(5100, 9001, true), 5714);
  EXPECT_EQ(dataset->vertical_crs_code_by_direction(5100, 9001, false), 5715);

  // Fiji's area crosses the antimeridian.
  area_of_use_degrees area;
  ASSERT_TRUE(dataset->find_area(1094, area));
  const std::string bounds = "FROM extent WHERE auth_name='EPSG' AND code=1094";
  // PROJ stores an east bound smaller than the west bound for such an area. The lookup adds 360 to
  // it, so that west stays below east and width and range checks keep working.
  EXPECT_DOUBLE_EQ(area.east, proj_double("SELECT east_lon " + bounds) + 360);
  // Longitude -179.5 lies below the west bound as it stands, and is found inside only when taken
  // one turn further, as 180.5.
  EXPECT_TRUE(dataset->area_contains(area.name, area, -179.5, -17.0));

  EXPECT_EQ(dataset->crs_area_code(27700),
            std::stoll(proj_text("SELECT extent_code FROM usage WHERE object_table_name='projected_crs' AND "
                                 "object_auth_name='EPSG' AND object_code='27700'")));
  EXPECT_EQ(dataset->crs_datum_code(27700), 6277);
  EXPECT_EQ(dataset->crs_code_by_name("ETRS89 / UTM zone 32N"), 25832);
  EXPECT_EQ(dataset->crs_code_by_name("NAD83(2011)"), 6318);
  for (const char* name : {"metre", "US survey foot", "degree", "grad"})
  {
    // The factor is 1 for all four units, so only the name can tell them apart. The parsed root is
    // a container and the UNIT node is its first child; the pointer passed on is valid only while
    // root lives.
    const wkt::wkt_object root(std::string("UNIT[\"") + name + "\",1]");
    EXPECT_EQ(
        dataset->uom_code_from_wkt(&root.children.front()),
        std::stoll(proj_text("SELECT code FROM unit_of_measure WHERE auth_name='EPSG' AND deprecated=0 AND name='" +
                             std::string(name) + "'")))
        << name;
  }
}

TEST_F(ConvertedDataset, EveryCoordinateSystemNameGivesItsAxesAndUnit)
{
  // proj.db's dimension and axis units of each EPSG coordinate system.
  sqlite3_stmt* st = nullptr;
  // One row per coordinate system. The smallest and largest unit code are equal exactly when all
  // axes share a unit, and the largest instr() is 0 exactly when no orientation contains a space.
  // The loop reads these columns by position, so their order matters.
  ASSERT_EQ(
      sqlite3_prepare_v2(proj,
                         "SELECT cs.code,cs.dimension,MIN(a.uom_code),MAX(a.uom_code),MAX(instr(a.orientation,' ')),"
                         "MIN(u.conv_factor) FROM coordinate_system cs "
                         "JOIN axis a ON a.coordinate_system_auth_name=cs.auth_name AND "
                         "a.coordinate_system_code=cs.code JOIN unit_of_measure u ON u.auth_name=a.uom_auth_name AND "
                         "u.code=a.uom_code WHERE cs.auth_name='EPSG' GROUP BY cs.code",
                         -1, &st, nullptr),
      SQLITE_OK);
  int checked = 0, with_unit = 0;
  while (sqlite3_step(st) == SQLITE_ROW)
  {
    const int64_t code = sqlite3_column_int64(st, 0);
    const int dimension = sqlite3_column_int(st, 1);
    const std::string name = dataset->coordinate_system_name(code);
    if (name.empty())
      continue; // not converted
    epsg_dataset::code_t unit = 0;
    const std::string axes = dataset->axes_wkt(name, unit);
    int count = 0;
    // Each search starts one character after the last hit; starting at the hit itself would find
    // it again forever.
    for (auto at = axes.find("AXIS["); at != std::string::npos; at = axes.find("AXIS[", at + 1))
      ++count;
    // An orientation of several words ("North along 130°W") splits into several.
    if (sqlite3_column_int(st, 4) == 0)
    {
      EXPECT_EQ(count, dimension) << code << " " << name;
    }
    // A unit found from the name has the axes' factor ("degree" is 9102 where the axes
    // use 9122, of the same factor); names the lookups do not know leave 0.
    const bool one_unit = epsg_dataset::column_text(st, 2) == epsg_dataset::column_text(st, 3);
    if (one_unit && unit != 0)
    {
      // This has to stop the test, since at() below throws for an unknown unit code.
      ASSERT_TRUE(dataset->caches().units().count(unit)) << code << " " << name;
      const double factor = sqlite3_column_double(st, 5);
      const double ours = dataset->caches().units().at(unit).factor;
      // The tolerance grows with the factor, so small units are held to the same relative
      // precision as large ones.
      EXPECT_NEAR(ours, factor, 1e-12 * factor) << code << " " << name;
      ++with_unit;
    }
    ++checked;
  }
  sqlite3_finalize(st);
  // Systems without a converted name and units left at 0 are passed over above. Without these two
  // counts the test would also succeed on a dataset where nearly everything was passed over.
  EXPECT_GT(checked, 100);
  EXPECT_GT(with_unit, checked / 2);
}

// Expected values: proj.db's conversion_table rows, the DDD.MMSS values worked out by hand
// (46.3 is 46 deg 30', 45.55 is 45 deg 55'); projinfo gives the same.
TEST_F(ConvertedDataset, ConversionParametersUnderWktNames)
{
  using map = epsg_dataset::parameter_map;
  const struct
  {
    int64_t conversion;
    int64_t method;
    map expected;
  } cases[] = {
      {19916,
       9807, // British National Grid
       {{"UNIT", 9001},
        {"central_meridian", -2},
        {"false_easting", 400000},
        {"false_northing", -100000},
        {"latitude_of_origin", 49},
        {"scale_factor", 0.9996012717}}},
      {18085,
       9802, // Lambert-93, parallels exchanged by the normalisation
       {{"UNIT", 9001},
        {"central_meridian", 3},
        {"false_easting", 700000},
        {"false_northing", 6600000},
        {"latitude_of_origin", 46.5},
        {"standard_parallel_1", 44},
        {"standard_parallel_2", 49}}},
      {6753,
       9812, // Hotine variant A
       {{"UNIT", 9001},
        {"azimuth", 295},
        {"false_easting", 7000000},
        {"false_northing", -3000000},
        {"latitude_of_center", 45 + 55.0 / 60},
        {"longitude_of_center", -123},
        {"rectified_grid_angle", 295},
        {"scale_factor", 1}}},
      {19993,
       9829, // polar stereographic variant B
       {{"UNIT", 9001},
        {"central_meridian", 70},
        {"false_easting", 6000000},
        {"false_northing", 6000000},
        {"standard_parallel_1", -71}}},
  };
  for (const auto& c : cases)
  {
    map p = dataset->conversion_parameters(c.conversion);
    // The stored parameters are not yet in their final form: 18085 is expected with its parallels
    // as 44 and 49 only after this step, which needs the method code to know which rules apply.
    epsg_dataset::normalize_projection_parameters({c.method}, p);
    // Equal sizes, together with every expected name being found below, rule out extra parameters.
    // It also covers UNIT, which sits in the same map as the values.
    ASSERT_EQ(p.size(), c.expected.size()) << c.conversion;
    for (const auto& [name, value] : c.expected)
    {
      ASSERT_TRUE(p.count(name)) << c.conversion << " " << name;
      EXPECT_NEAR(p.at(name), value, 1e-9) << c.conversion << " " << name;
    }
  }
  EXPECT_TRUE(dataset->conversion_parameters(1).empty());

  // Projected systems on 4326 and 4258, against proj.db's non-deprecated rows.
  for (const int64_t base : {4326, 4258})
  {
    const auto utm = dataset->projected_crs_candidates(base, {9807});
    // Mirrors the candidate search in PROJ's own tables: not deprecated, on the given base system,
    // method 9807, code below 32767. The cast makes that last comparison numeric even where a code
    // is stored as text.
    const std::string where = "FROM projected_crs p JOIN conversion_table c ON c.auth_name=p.conversion_auth_name AND "
                              "c.code=p.conversion_code WHERE p.auth_name='EPSG' AND p.deprecated=0 AND "
                              "p.geodetic_crs_auth_name='EPSG' AND p.geodetic_crs_code='" +
                              std::to_string(base) + "' AND c.method_code='9807' AND CAST(p.code AS INTEGER)<32767";
    // Compared as text, since proj_text returns the count as a string.
    EXPECT_EQ(std::to_string(utm.size()), proj_text("SELECT COUNT(*) " + where)) << base;
    for (const auto& candidate : utm)
      EXPECT_NE(candidate.crs, 0);
  }
  EXPECT_EQ(dataset->projected_crs_code_by_zone({"32N", 4258, "UTM", ""}), 25832);
}

// Angles in grads and lengths in a unit other than the axes' (proj.db's rows; projinfo writes the
// same values): 37 and -6 grads are 33.3 and -5.4 degrees; 62565.96 Clarke's feet are
// 19069.9335 m; 3167's chains (9301) are a length unit outside 9001-9099.
TEST_F(ConvertedDataset, ConversionParametersInDegreesAndTheAskedLinearUnit)
{
  // A linear unit of 0 keeps lengths as stored and reports their unit; another code converts them.
  // So 19896 gives 62565.96 with UNIT 9005, but about 19069.93 with UNIT 9001. For 19871, 40000
  // chains of 20.116756 m become 804670.24. Angles come out in degrees either way.
  const struct
  {
    int64_t conversion, linear_unit;
    const char* name;
    double value;
    double unit;
  } cases[] = {
      {18131, 0, "latitude_of_origin", 33.3, 9001},
      {18131, 0, "central_meridian", -5.4, 9001},
      {19896, 0, "false_northing", 62565.96, 9005},
      {19896, 9001, "false_northing", 19069.9335151258, 9001},
      {19896, 9001, "central_meridian", 114.178555555556, 9001},
      {19871, 0, "latitude_of_center", 4.0, 9301},
      {19871, 9001, "rectified_grid_angle", 323.0 + 7.0 / 60 + 48.3685 / 3600, 9001},
      {19871, 9001, "false_easting", 40000.0 * 20.116756, 9001},
  };
  for (const auto& c : cases)
  {
    const epsg_dataset::parameter_map p = dataset->conversion_parameters(c.conversion, c.linear_unit);
    ASSERT_TRUE(p.count(c.name)) << c.conversion << " " << c.name;
    EXPECT_NEAR(p.at(c.name), c.value, 1e-9) << c.conversion << " " << c.name;
    // The unit code travels in the parameter map as a number under the key UNIT, so a caller can
    // tell what the lengths are measured in.
    ASSERT_TRUE(p.count("UNIT")) << c.conversion;
    EXPECT_EQ(p.at("UNIT"), c.unit) << c.conversion;
  }
}

TEST_F(ConvertedDataset, HelmertValuesWithTheirUnits)
{
  const std::pair<int64_t, const char*> parameters[] = {
      {8605, "tx"}, {8606, "ty"}, {8607, "tz"}, {8608, "rx"}, {8609, "ry"}, {8610, "rz"}, {8611, "scale_difference"}};
  const std::string row = " FROM helmert_transformation_table WHERE auth_name='EPSG' AND code=1112";
  // PROJ keeps one unit for the three translations, one for the rotations and one for the scale,
  // while the converted table has a unit on each parameter row. The entries run parallel to the
  // parameters above and are picked by the counter i, so both lists must keep the same order.
  const std::string uom_columns[] = {"translation_uom_code",     "translation_uom_code", "translation_uom_code",
                                     "rotation_uom_code",        "rotation_uom_code",    "rotation_uom_code",
                                     "scale_difference_uom_code"};
  int i = 0;
  for (const auto& [code, column] : parameters)
  {
    const std::string condition = "coord_op_method_code=9606 AND parameter_code=" + std::to_string(code);
    const std::string value =
        dataset->select_text("coord_op_code", 1112, "parameter_value", "epsg_coordoperationparamvalue", condition);
    // Both values are compared as numbers, because the two databases may write the same number
    // differently.
    EXPECT_DOUBLE_EQ(std::stod(value), proj_double(std::string("SELECT ") + column + row)) << code;
    EXPECT_EQ(dataset->select_code("coord_op_code", 1112, "uom_code", "epsg_coordoperationparamvalue", condition),
              std::stoll(proj_text("SELECT " + uom_columns[i] + row)))
        << code;
    ++i;
  }
  // Seven rows in all means nothing was added beyond the parameters checked in the loop.
  EXPECT_EQ(dataset->select_codes("coord_op_code", 1112, "parameter_code", "epsg_coordoperationparamvalue", "").size(),
            7u);
  EXPECT_EQ(dataset->select_code("coord_op_code", 1112, "coord_op_method_code", "epsg_coordoperation", ""), 9606);
  EXPECT_EQ(dataset->caches().method_names().at(9606),
            proj_text("SELECT name FROM coordinate_operation_method WHERE code=9606"));
}
#endif
