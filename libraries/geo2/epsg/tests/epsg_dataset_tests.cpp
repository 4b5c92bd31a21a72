/*
 * Runs epsg_dataset against small SQLite files built from SQL scripts, from opening through cache
 * loading to single queries. Construction opens the file and fills the caches, apart from the
 * areas, which wait for load_areas. Later calls answer from these caches or query the open
 * connection, and failures show as 0, empty text or empty lists, with the reason in
 * last_error_text. That text is shared by all calls on a dataset, so its checks depend on call
 * order. The last tests damage a file before or after loading and expect no partial answers.
 */
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/method_codes.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"

#include <cmath>
#include <functional>
#include <sqlite3.h>

using namespace Rux::geo2;
using epsg_test::damage_second_half;
using epsg_test::database_file;
using epsg_test::filler_systems_sql;
using epsg_test::mini_sql;

namespace
{

// The file is built once for the suite and only read, while each test opens a new dataset on it.
// Closing the connection or loading the areas in one test therefore leaves the others alone.
class MiniDataset : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { file = new database_file(epsg_test::mini_sql()); }
  static void TearDownTestSuite()
  {
    delete file;
    file = nullptr;
  }
  void SetUp() override { dataset = std::make_unique<epsg_dataset>(file->path); }

  static database_file* file;
  std::unique_ptr<epsg_dataset> dataset;
};

database_file* MiniDataset::file = nullptr;

// Callback for sqlite3_trace_v2. The second argument is the context pointer given at registration,
// here the int to count in.
int count_statements(unsigned, void* counter, void*, void*)
{
  ++*static_cast<int*>(counter);
  return 0;
}

} // namespace

// The alias tables and the writer settings do not come from the database, so they are complete
// even without a file. An empty path counts as "no dataset" and not as a failure, hence the empty
// error text.
TEST(EpsgDatasetOpen, EmptyPathIsNotOpenedAndRecordsNothing)
{
  epsg_dataset dataset("");
  EXPECT_FALSE(dataset.is_open());
  EXPECT_FALSE(dataset.is_initialized());
  EXPECT_EQ(dataset.last_error_text(), "");
  EXPECT_EQ(dataset.names().legacy_datum_aliases().size(), 78u);
  EXPECT_EQ(dataset.names().prefixed_datum_aliases().size(), 32u);
  EXPECT_EQ(dataset.names().parameter_keys().size(), 19u);
  EXPECT_EQ(dataset.names().unsupported_methods().size(), 14u);
  EXPECT_EQ(dataset.writer().extra_decimals(), 2);
  EXPECT_FALSE(dataset.open_connection());
}

TEST(EpsgDatasetOpen, MissingFileIsCantOpenAndLaterQueriesAreMisuse)
{
  epsg_dataset dataset("/nonexistent/folder/EPSGGeodeticDataset.db");
  EXPECT_FALSE(dataset.is_open());
  EXPECT_FALSE(dataset.is_initialized());
  EXPECT_EQ(dataset.last_error_text(), "SQLITE_CANTOPEN");
  // A query without a connection still returns its normal "nothing" value and replaces the earlier
  // CANTOPEN text, so the reason for a failed open must be read before the next query.
  EXPECT_EQ(dataset.select_code("uom_code", 9001, "uom_code", "epsg_unitofmeasure", ""), 0);
  EXPECT_EQ(dataset.last_error_text(), "SQLITE_MISUSE");
  EXPECT_TRUE(dataset.caches().units().empty());
  EXPECT_EQ(dataset.code_by_name(dataset.caches().geographic_2d_crs_codes(), "WGS 84"), 0);
}

TEST(EpsgDatasetOpen, ResultCodeNames)
{
  // The code is looked up as a whole and not reduced to its primary part: the extended code 266 is
  // 10 + 256 and comes out as unknown. 1000 is not an SQLite result code but has a name of its
  // own.
  const std::pair<int, const char*> cases[] = {
      {0, "SQLITE_OK"},      {1, "SQLITE_ERROR"},   {14, "SQLITE_CANTOPEN"}, {21, "SQLITE_MISUSE"},
      {25, "SQLITE_RANGE"},  {100, "SQLITE_ROW"},   {101, "SQLITE_DONE"},    {1000, "FILE_ERROR"},
      {26, "UNKNOWN_ERROR"}, {28, "UNKNOWN_ERROR"}, {102, "UNKNOWN_ERROR"},  {266, "UNKNOWN_ERROR"},
      {-1, "UNKNOWN_ERROR"},
  };
  for (const auto& [code, name] : cases)
    EXPECT_EQ(result_code_name(code), name) << code;
}

TEST(EpsgDatasetOpen, SetLastErrorJoinsNameMessageAndContext)
{
  epsg_dataset dataset("");
  // The parts are joined with " : ", and a null message or an empty context drops out together
  // with its separator. Each call replaces the previous text.
  dataset.set_last_error(1, sqlite3_mprintf("no such table: x"), "running script");
  EXPECT_EQ(dataset.last_error_text(), "SQLITE_ERROR : no such table: x : running script");
  dataset.set_last_error(1, nullptr, "");
  EXPECT_EQ(dataset.last_error_text(), "SQLITE_ERROR");
  dataset.set_last_error(14, nullptr, "open");
  EXPECT_EQ(dataset.last_error_text(), "SQLITE_CANTOPEN : open");
}

TEST(EpsgDatasetOpen, NumberTextIsPercentG)
{
  // %g keeps six significant digits, so 123456789 loses its last ones. It changes to exponent form
  // below 0.0001, which is why 0.0001 and 1e-5 look different.
  const std::pair<double, const char*> cases[] = {{0.0, "0"},         {1.5, "1.5"},    {123456789.0, "1.23457e+08"},
                                                  {0.0001, "0.0001"}, {1e-5, "1e-05"}, {-2.25, "-2.25"}};
  for (const auto& [value, text] : cases)
    EXPECT_EQ(epsg_dataset::number_text(value), text);
}

// The method sets are shared by all datasets, so creating a second one must not add to them. A
// code may belong to several sets, as 1032 does.
TEST(EpsgDatasetOpen, MethodCodeUnionsStayTheSameOverTwoDatasets)
{
  epsg_dataset first("");
  EXPECT_EQ(parametric_method_codes.size(), 14u);
  EXPECT_EQ(supported_method_codes.size(), 17u);
  epsg_dataset second("");
  EXPECT_EQ(parametric_method_codes.size(), 14u);
  EXPECT_EQ(supported_method_codes.size(), 17u);
  EXPECT_TRUE(towgs84_method_codes.count(1032) && geocentric_method_codes.count(1032));
  for (const method_code_set* set : std::initializer_list<const method_code_set*>{
           &geographic_method_codes, &grid_method_codes, &geocentric_method_codes, &towgs84_method_codes,
           &parametric_method_codes, &supported_method_codes})
    EXPECT_EQ(set->count(9601), 0u);
  // Grid methods count as supported but not as parametric, so code that needs plain parameter
  // values must test the parametric set.
  for (int64_t grid : grid_method_codes)
    EXPECT_TRUE(supported_method_codes.count(grid) && !parametric_method_codes.count(grid));
}

// select_code and select_text answer only when exactly one row matches. No row and several rows
// both give 0 or an empty text, so a caller who expects more than one row must use select_codes.
TEST_F(MiniDataset, QueryFunctions)
{
  ASSERT_TRUE(dataset->is_open());
  ASSERT_TRUE(dataset->is_initialized());
  struct
  {
    const char* key;
    int64_t code;
    const char* column;
    const char* table;
    const char* condition;
    int64_t expected;
  } cases[] = {
      // One row.
      {"coord_ref_sys_code", 4326, "source_geogcrs_code", "epsg_coordinatereferencesystem", "", 4979},
      {"coord_ref_sys_code", 4979, "source_geogcrs_code", "epsg_coordinatereferencesystem", "", 4978},
      // A negative stored value (Lisbon's longitude, read as an integer).
      {"prime_meridian_code", 8903, "uom_code", "epsg_primemeridian", "", 9105},
      {"uom_code", 9001, "target_uom_code", "epsg_unitofmeasure", "unit_of_meas_type='length'", 9001},
      // Code 0, no row, two rows, a condition that excludes the row.
      {"coord_ref_sys_code", 0, "coord_ref_sys_code", "epsg_coordinatereferencesystem", "", 0},
      {"coord_ref_sys_code", 1, "coord_ref_sys_code", "epsg_coordinatereferencesystem", "", 0},
      {"datum_code", 6326, "coord_ref_sys_code", "epsg_coordinatereferencesystem", "", 0},
      {"uom_code", 9001, "target_uom_code", "epsg_unitofmeasure", "unit_of_meas_type='angle'", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dataset->select_code(c.key, c.code, c.column, c.table, c.condition), c.expected) << c.key << c.code;

  EXPECT_EQ(dataset->select_code("uom_code", 9110, "CAST(-factor_b AS INTEGER)", "epsg_unitofmeasure", ""), 0);
  // A fraction read as an integer is cut toward zero: a stored value such as -17.4 gives -17,
  // where rounding down would give -18.
  EXPECT_EQ(dataset->select_code("prime_meridian_code", 8909, "greenwich_longitude", "epsg_primemeridian", ""), -17);
  EXPECT_EQ(
      dataset->select_text("coord_ref_sys_code", 4326, "coord_ref_sys_name", "epsg_coordinatereferencesystem", ""),
      "WGS 84");
  EXPECT_EQ(dataset->select_text("datum_code", 6326, "coord_ref_sys_name", "epsg_coordinatereferencesystem", ""), "");
  const auto on_datum =
      dataset->select_codes("datum_code", 6326, "coord_ref_sys_code", "epsg_coordinatereferencesystem", "");
  // Four systems share datum 6326, which is why the single-value query above finds nothing. The
  // set removes the row order, which the query does not promise.
  EXPECT_EQ(std::set<int64_t>(on_datum.begin(), on_datum.end()), (std::set<int64_t>{4326, 4328, 4978, 4979}));
  // Code 0 is queried like any other: the hand-made area of code 0.
  EXPECT_EQ(dataset->select_codes("area_code", 0, "area_code", "epsg_area", ""), std::vector<int64_t>{0});

  // An unknown code is an ordinary answer for crs_kind, so the last error must stay as it was.
  const std::string before = dataset->last_error_text();
  EXPECT_EQ(dataset->crs_kind(1), "");
  EXPECT_EQ(dataset->last_error_text(), before);
  const std::pair<int64_t, const char*> kinds[] = {
      {4326, "geographic 2D"}, {4979, "geographic 3D"}, {4978, "geocentric"},  {2056, "projected"},
      {5714, "vertical"},      {7405, "compound"},      {99004, "engineering"}};
  for (const auto& [code, kind] : kinds)
    EXPECT_EQ(dataset->crs_kind(code), kind) << code;
  // The horizontal code comes first, then the vertical one. Both must match the same row; 27700
  // with another vertical system gives 0.
  EXPECT_EQ(dataset->compound_crs_code(27700, 5701), 7405);
  EXPECT_EQ(dataset->compound_crs_code(27700, 5714), 0);

  // A failing statement returns the same 0 as a missing row; here the error text is what reveals
  // the failure.
  EXPECT_EQ(dataset->select_code("uom_code", 9001, "uom_code", "no_such_table", ""), 0);
  EXPECT_EQ(dataset->last_error_text(), "SQLITE_ERROR");
}

TEST_F(MiniDataset, ConnectionClosesAndReopensWithItsCaches)
{
  // The caches belong to the dataset and not to the connection. They survive closing, and after
  // reopening the number of units is unchanged.
  const size_t units = dataset->caches().units().size();
  dataset->close_connection();
  EXPECT_FALSE(dataset->is_open());
  EXPECT_EQ(dataset->select_code("uom_code", 9001, "uom_code", "epsg_unitofmeasure", ""), 0);
  EXPECT_EQ(dataset->last_error_text(), "SQLITE_MISUSE");
  EXPECT_TRUE(dataset->open_connection());
  EXPECT_EQ(dataset->select_code("uom_code", 9001, "uom_code", "epsg_unitofmeasure", ""), 9001);
  EXPECT_EQ(dataset->caches().units().size(), units);
}

// Opening is read-only: the dataset never changes its file.
TEST_F(MiniDataset, DatabaseIsOpenedReadOnly)
{
  // sqlite3_exec allocates the message on failure, so it must go back through sqlite3_free.
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(dataset->connection(), "DELETE FROM epsg_area", nullptr, nullptr, &message), SQLITE_READONLY);
  sqlite3_free(message);
}

TEST_F(MiniDataset, UnitsEllipsoidsAndMeridians)
{
  // Code 0 is skipped; a divisor of 0 gives factor 1; the factors are those of the rows.
  EXPECT_EQ(dataset->caches().units().count(0), 0u);
  const std::pair<int64_t, double> factors[] = {
      {9001, 1.0}, {99001, 1.0}, {9003, 0.304800609601219}, {9102, 0.0174532925199433}, {9110, 1.0}, {9202, 1e-6}};
  for (const auto& [code, factor] : factors)
  {
    ASSERT_TRUE(dataset->caches().units().count(code)) << code;
    // The tolerance scales with the factor, because a fixed one would be meaningless for both 1.0
    // and 1e-6.
    EXPECT_NEAR(dataset->caches().units().at(code).factor, factor, factor * 1e-14) << code;
    EXPECT_EQ(dataset->caches().units().at(code).authority.code, code);
    EXPECT_EQ(dataset->caches().units().at(code).type, 0);
  }
  EXPECT_EQ(dataset->caches().units_by_name().at("US survey foot"), 9003);

  unit_of_measure unit(1.0, unit_type::linear);
  EXPECT_TRUE(dataset->find_unit(9003, unit));
  EXPECT_EQ(unit.name, "US survey foot");
  EXPECT_EQ(unit.type, unit_type::linear);
  // A failed unit lookup still writes to its output: the authority becomes EPSG with code 0.
  // find_ellipsoid differs, as its output keeps its old content when nothing is found.
  EXPECT_FALSE(dataset->find_unit(12345, unit));
  EXPECT_EQ(unit.authority.code, 0);
  EXPECT_EQ(unit.authority.name, "EPSG");

  datum_ellipsoid wgs84 = datum_ellipsoid::invalid();
  ASSERT_TRUE(dataset->find_ellipsoid(7030, "", wgs84));
  EXPECT_DOUBLE_EQ(wgs84.a, 6378137.0);
  EXPECT_NEAR(wgs84.inverse_flattening(), 298.257223563, 1e-9);
  // Clarke 1866 Michigan is stored in US survey feet and held in metres.
  datum_ellipsoid michigan = datum_ellipsoid::invalid();
  // With code 0 the search goes by name and ignores case. The stored axis of 20926631.531 feet
  // times 0.3048006096 gives about 6378450.05 metres.
  ASSERT_TRUE(dataset->find_ellipsoid(0, "clarke 1866 michigan", michigan));
  EXPECT_NEAR(michigan.a, 20926631.531 * 0.304800609601219, 1e-6);
  EXPECT_EQ(michigan.authority.code, 7009);
  // An ellipsoid whose unit is not in the dataset is left out; a name not cached finds nothing.
  EXPECT_EQ(dataset->caches().ellipsoids().count(99002), 0u);
  datum_ellipsoid untouched = datum_ellipsoid::invalid("kept");
  EXPECT_FALSE(dataset->find_ellipsoid(0, "no such ellipsoid", untouched));
  EXPECT_EQ(untouched.name, "kept");

  // Paris in grads and a sexagesimal value, both 2.33722917 degrees.
  for (int64_t code : {8903, 99003})
  {
    datum_meridian meridian;
    ASSERT_TRUE(dataset->find_prime_meridian(code, "", meridian)) << code;
    // Longitudes are held in radians whatever unit the row uses; 57.2957... turns them back into
    // degrees. A grad is 0.9 degrees, so 2.33722917 degrees equal about 2.5969213 grads.
    EXPECT_NEAR(meridian.longitude * 57.29577951308232, 2.33722917, 1e-8) << code;
  }
  datum_meridian meridian;
  // Blanks, hyphens, underscores and case make no difference to the search, and the result carries
  // the stored spelling rather than the one asked for.
  for (const char* name : {"hand made meridian", "HAND-MADE-MERIDIAN", "Hand_made_meridian"})
  {
    ASSERT_TRUE(dataset->find_prime_meridian(0, name, meridian)) << name;
    EXPECT_EQ(meridian.name, "Hand_made_meridian");
  }
}

TEST_F(MiniDataset, ReferenceSystemsDatumsMethodsAndParameters)
{
  // Code 0 has an entry with an empty name, so looking it up with at() does not throw.
  EXPECT_EQ(dataset->caches().crs_names().at(0), "");
  EXPECT_EQ(dataset->caches().crs_names().at(99004), "Hand-made engineering system");
  EXPECT_TRUE(dataset->is_geographic_crs(4326));
  EXPECT_TRUE(dataset->is_geographic_crs(4979));
  EXPECT_FALSE(dataset->is_geographic_crs(4978));
  EXPECT_TRUE(dataset->is_projected_crs(27700));
  // The keys of the code maps are lower case with underscores, unlike the names in crs_names,
  // which stay as stored.
  EXPECT_EQ(dataset->caches().geographic_2d_crs_codes().at("wgs_84"), 4326);
  // Geocentric names lose "_geocentric"; the later WGS 84 row (4978) replaces 4328.
  EXPECT_EQ(dataset->caches().geocentric_crs_codes().at("wgs_84"), 4978);
  EXPECT_EQ(dataset->caches().geocentric_crs_codes().at("etrs89"), 4936);
  EXPECT_TRUE(dataset->caches().compound_crs_set().count(7405));
  EXPECT_TRUE(dataset->caches().vertical_crs_set().count(5714));
  // The 3D system 4979 must stay out of the 2D map: were it filed there under the same name as
  // 4326, one of the two would be lost.
  for (const auto& [name, code] : dataset->caches().geographic_2d_crs_codes())
    EXPECT_NE(code, 4979) << name;

  EXPECT_EQ(dataset->caches().geodetic_datum_codes().at("world_geodetic_system_1984"), 6326);
  EXPECT_EQ(dataset->caches().vertical_datum_codes().at("mean_sea_level"), 5100);
  EXPECT_EQ(dataset->caches().geodetic_datum_codes().count("mean_sea_level"), 0u);

  // code_by_name strips known prefixes, also two in a row: "D_GCS_WGS_84" loses D_ and GCS_ and
  // then matches "wgs_84". An empty or unknown name gives 0.
  const std::pair<const char*, int64_t> by_name[] = {{"WGS 84", 4326},     {"ZG_WGS 84", 4326},    {"WGS 84", 4326},
                                                     {"GCS_WGS_84", 4326}, {"D_GCS_WGS_84", 4326}, {"", 0},
                                                     {"Nowhere", 0}};
  for (const auto& [name, code] : by_name)
    EXPECT_EQ(dataset->code_by_name(dataset->caches().geographic_2d_crs_codes(), name), code) << name;
  EXPECT_EQ(dataset->code_by_name(dataset->caches().geodetic_datum_codes(), "ZD_D_World_Geodetic_System_1984"), 6326);

  // The two rotation maps mirror each other: 4807 leads to 4275 and 4275 back to 4807.
  EXPECT_EQ(dataset->caches().rotation_targets().at(4807), 4275);
  EXPECT_EQ(dataset->caches().rotation_sources().at(4275), 4807);
  EXPECT_EQ(dataset->caches().conversion_methods().at(19916), 9807);
  EXPECT_EQ(dataset->caches().conversion_methods().count(1112), 0u);
  EXPECT_EQ(dataset->caches().method_names().at(9807), "Transverse Mercator");
  EXPECT_EQ(dataset->caches().method_codes().at("transverse_mercator"), 9807);

  // The WKT form capitalises the words and joins them with underscores, but writes "of" as "OF".
  // This exact spelling matters because it is the key into parameter_keys: 8611 gives
  // "Scale_Difference", and that gives "ppm".
  const std::pair<int64_t, const char*> wkt_names[] = {{8605, "X_Axis_Translation"},
                                                       {8611, "Scale_Difference"},
                                                       {8617, "Ordinate_1_OF_Evaluation_Point"},
                                                       {8801, "Latitude_OF_Natural_Origin"}};
  for (const auto& [code, name] : wkt_names)
    EXPECT_EQ(dataset->caches().parameter_wkt_names().at(code), name);
  EXPECT_EQ(dataset->caches().parameter_names().at(8611), "Scale difference");
  EXPECT_EQ(dataset->names().parameter_keys().at(dataset->caches().parameter_wkt_names().at(8611)), "ppm");
}

TEST_F(MiniDataset, AreasLoadOnceOnFirstUse)
{
  EXPECT_TRUE(dataset->caches().areas().empty());
  EXPECT_FALSE(dataset->caches().areas_loaded());
  int statements = 0;
  // Tracing starts after construction, so only the statements of load_areas are counted. Two calls
  // but one statement prove that the second returns early.
  sqlite3_trace_v2(dataset->connection(), SQLITE_TRACE_STMT, count_statements, &statements);
  dataset->load_areas();
  dataset->load_areas();
  EXPECT_EQ(statements, 1);
  EXPECT_TRUE(dataset->caches().areas_loaded());
  // Keys in order, code 0 skipped, an area across the antimeridian with east + 360.
  std::vector<int64_t> keys;
  for (const auto& [code, area] : dataset->caches().areas())
    keys.push_back(code);
  EXPECT_EQ(keys, (std::vector<int64_t>{1094, 1096, 1262, 1264, 1286, 2421}));
  const auto& fiji = dataset->caches().areas().at(1094);
  EXPECT_DOUBLE_EQ(fiji.west, 176.81);
  // East becomes 181.85, so west stays below east and a simple range test works for an area across
  // the antimeridian. The world area is not shifted.
  EXPECT_DOUBLE_EQ(fiji.east, -178.15 + 360.0);
  const auto& world = dataset->caches().areas().at(1262);
  EXPECT_EQ(world.name, "World");
  EXPECT_EQ(world.authority.code, 1262);
  EXPECT_DOUBLE_EQ(world.south, -90.0);
  EXPECT_DOUBLE_EQ(world.north, 90.0);
  EXPECT_DOUBLE_EQ(world.west, -180.0);
  EXPECT_DOUBLE_EQ(world.east, 180.0);
}

TEST_F(MiniDataset, UnitCodeListsAreInNameOrder)
{
  // The two starting values must be gone afterwards: the function replaces the content of the
  // vector and does not append.
  std::vector<int64_t> angular{1, 2};
  ASSERT_TRUE(dataset->angular_unit_codes(angular));
  // Codes 9101 to 9106 only, ordered by name: arc-second, degree, grad, radian.
  EXPECT_EQ(angular, (std::vector<int64_t>{9104, 9102, 9105, 9101}));
  std::vector<int64_t> linear;
  ASSERT_TRUE(dataset->linear_unit_codes(linear));
  EXPECT_EQ(linear, (std::vector<int64_t>{9005, 9002, 9001, 9003}));

  // Each name with blanks gets a second entry without them, unless that key is taken: "a b c" does
  // not overwrite "abc", which keeps 2, while "x y" adds "xy" with 3.
  epsg_dataset::name_map names{{"a b c", 1}, {"abc", 2}, {"x y", 3}};
  epsg_dataset::add_spaceless_names(names);
  EXPECT_EQ(names, (epsg_dataset::name_map{{"a b c", 1}, {"abc", 2}, {"x y", 3}, {"xy", 3}}));
}

// Missing tables do not fail the load. The dataset counts as initialized with what it found, and
// only the last error shows that some statements failed.
TEST(EpsgDatasetTables, OnlyUnitsAndEllipsoidsFillOnlyTheirCaches)
{
  const std::string sql = "CREATE TABLE epsg_unitofmeasure (uom_code INTEGER, unit_of_meas_name TEXT, "
                          "unit_of_meas_type TEXT, target_uom_code INTEGER, factor_b REAL, factor_c REAL);"
                          "CREATE TABLE epsg_ellipsoid (ellipsoid_code INTEGER, ellipsoid_name TEXT, semi_major_axis "
                          "REAL, uom_code INTEGER, inv_flattening REAL, semi_minor_axis REAL);"
                          "INSERT INTO epsg_unitofmeasure VALUES (9001,'metre','length',9001,1,1);"
                          "INSERT INTO epsg_ellipsoid VALUES (7030,'WGS 84',6378137,9001,298.257223563,NULL);"
                          "INSERT INTO epsg_ellipsoid VALUES (7035,'Sphere',6371000,9001,NULL,6371000);";
  database_file file(sql, false);
  epsg_dataset dataset(file.path);
  EXPECT_TRUE(dataset.is_initialized());
  EXPECT_EQ(dataset.caches().units().size(), 1u);
  ASSERT_EQ(dataset.caches().ellipsoids().size(), 2u);
  EXPECT_DOUBLE_EQ(dataset.caches().ellipsoids().at(7035).b, 6371000.0);
  // The second row has no inverse flattening but a minor axis equal to the major one. A sphere
  // reports 0, since a / (a - b) would divide by zero.
  EXPECT_EQ(dataset.caches().ellipsoids().at(7035).inverse_flattening(), 0.0);
  EXPECT_TRUE(dataset.caches().prime_meridians().empty());
  EXPECT_TRUE(dataset.caches().geodetic_datum_codes().empty());
  EXPECT_TRUE(dataset.caches().method_names().empty());
  EXPECT_TRUE(dataset.caches().parameter_names().empty());
  // There is no table of systems in this file, so the one name present is put there by the load
  // and not read from a row.
  EXPECT_EQ(dataset.caches().crs_names().size(), 1u);
  EXPECT_EQ(dataset.last_error_text(), "SQLITE_ERROR");
  dataset.load_areas();
  // The flag means that loading was tried, not that areas were found.
  EXPECT_TRUE(dataset.caches().areas_loaded());
  EXPECT_TRUE(dataset.caches().areas().empty());
}

// A dataset file damaged past its first pages (tests/mini_dataset.h): the load reads the system
// rows into the name caches and meets the damage part way. Nothing of it is kept and the dataset
// is closed, with the reason in its last error.
TEST(EpsgDatasetDamaged, AReadErrorFailsTheLoadAndKeepsNothing)
{
  // The 2500 added systems make the file large enough for the damage to lie beyond the first
  // pages, so that opening works and reading fails later.
  database_file file("BEGIN;" + mini_sql() + filler_systems_sql(2500, "geographic 2D") + "COMMIT;");
  {
    // This check proves the file good before it is damaged, and the block closes the connection
    // before the file is changed.
    epsg_dataset whole(file.path);
    ASSERT_TRUE(whole.is_initialized());
    ASSERT_GT(whole.caches().crs_names().size(), 2500u);
  }
  damage_second_half(file.path);
  epsg_dataset dataset(file.path);
  // Unlike a missing table, a read error ends the load: the caches filled so far are emptied and
  // the connection is closed, so later queries find nothing either.
  EXPECT_FALSE(dataset.is_initialized());
  EXPECT_FALSE(dataset.is_open());
  EXPECT_EQ(dataset.last_error_text(), "SQLITE_CORRUPT");
  EXPECT_TRUE(dataset.caches().units().empty());
  EXPECT_TRUE(dataset.caches().ellipsoids().empty());
  EXPECT_TRUE(dataset.caches().crs_names().empty());
  EXPECT_TRUE(dataset.caches().geographic_2d_crs_codes().empty());
  EXPECT_TRUE(dataset.caches().conversion_methods().empty());
  // The alias tables are the constructor's own and stay.
  EXPECT_FALSE(dataset.names().parameter_keys().empty());
  EXPECT_EQ(dataset.crs_kind(4326), "");
}

// The queries on a file damaged while the dataset was closed: the rows before the damage are
// not the answer.
TEST(EpsgDatasetDamaged, QueriesThatMeetTheDamageAnswerNothing)
{
  database_file file("BEGIN;" + mini_sql() + filler_systems_sql(2500, "compound") + "COMMIT;");
  epsg_dataset dataset(file.path);
  ASSERT_TRUE(dataset.is_initialized());
  // A lambda, so that the same query can run once on the good file and again on the damaged one.
  const auto parts = [&] {
    return dataset.select_codes("cmpd_horizcrs_code", 999001, "coord_ref_sys_code", "epsg_coordinatereferencesystem",
                                "cmpd_vertcrs_code=999002");
  };
  ASSERT_EQ(parts().size(), 2500u);
  // All 2500 rows match this pair and the answer is still one code, 32500. compound_crs_code thus
  // does not treat several matches as none, as select_code does.
  ASSERT_EQ(dataset.compound_crs_code(999001, 999002), 32500);
  ASSERT_EQ(dataset.crs_kind(32500), "compound");
  dataset.close_connection();
  damage_second_half(file.path);
  // Reopening succeeds despite the damage, so it is the queries that have to notice it.
  ASSERT_TRUE(dataset.open_connection());
  const struct
  {
    const char* what;
    // The queries are stored as functions so that each runs only in the loop, after the error text
    // has been reset.
    std::function<bool()> answers_nothing;
  } queries[] = {
      {"select_codes", [&] { return parts().empty(); }},
      {"compound_crs_code", [&] { return dataset.compound_crs_code(999001, 999002) == 0; }},
      {"crs_kind", [&] { return dataset.crs_kind(32500).empty(); }},
  };
  for (const auto& q : queries)
  {
    SCOPED_TRACE(q.what);
    // Without this reset the SQLITE_CORRUPT of one query would still be there for the next, and a
    // query that fails silently would pass.
    dataset.set_last_error(SQLITE_OK, nullptr, "");
    EXPECT_TRUE(q.answers_nothing());
    EXPECT_EQ(dataset.last_error_text(), "SQLITE_CORRUPT");
  }
}

// The area cache, loaded on first use, from a file damaged while the dataset was closed: no
// area rather than the areas before the damage.
TEST(EpsgDatasetDamaged, AnAreaReadThatMeetsTheDamageKeepsNoArea)
{
  // The recursive part counts from 1 to 2500 and gives the codes 30001 to 32500. The printf call
  // adds 300 times "x" to each name, about 750 kB in all, which spreads the rows over many pages.
  const std::string areas = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                            "INSERT OR IGNORE INTO epsg_area(area_code,area_name,area_south_bound_lat,"
                            "area_north_bound_lat,area_west_bound_lon,area_east_bound_lon) SELECT 30000 + i, "
                            "'Filler ' || i || printf('%.300c', 'x'), -10, 10, -10, 10 FROM n;";
  database_file file("BEGIN;" + mini_sql() + areas + "COMMIT;");
  epsg_dataset dataset(file.path);
  ASSERT_TRUE(dataset.is_initialized());
  dataset.close_connection();
  damage_second_half(file.path);
  ASSERT_TRUE(dataset.open_connection());
  // The areas are not part of the load at construction, so this is the first read of their table
  // and it meets the damage. The flag is set all the same, while the rows read before the error
  // are dropped.
  dataset.load_areas();
  EXPECT_TRUE(dataset.caches().areas_loaded());
  EXPECT_TRUE(dataset.caches().areas().empty());
  EXPECT_EQ(dataset.last_error_text(), "SQLITE_CORRUPT");
}
