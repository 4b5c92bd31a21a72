// Record lookups on the hand-made dataset (testdata/mini.sql): every expected value is
// read off that file's rows.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"

#include <sqlite3.h>

using namespace Rux::geo2;
using epsg_test::database_file;

namespace
{

// One database file serves the whole suite, while SetUp() opens a fresh epsg_dataset on it for
// each test. A cache filled in one test, for example by load_areas(), is therefore gone in the
// next, and tests may run in any order.
class Lookups : public ::testing::Test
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

database_file* Lookups::file = nullptr;

} // namespace

TEST_F(Lookups, VersionText)
{
  std::string text = "unchanged";
  EXPECT_DOUBLE_EQ(dataset->dataset_version(text), 10.076);
  EXPECT_EQ(text, "EPSG Geodetic Database v10.076, Release Date: 2022-08-31");

  // An empty path gives a dataset with no open database. The version is then 0.0 and the
  // out-parameter keeps the caller's text, which the preset "unchanged" makes visible.
  epsg_dataset closed("");
  text = "unchanged";
  EXPECT_EQ(closed.dataset_version(text), 0.0);
  EXPECT_EQ(text, "unchanged");
}

TEST_F(Lookups, AreasByCodeAndNameBeforeAndAfterTheCache)
{
  // The uncached pass must come first: the test has one dataset, and once load_areas() has run its
  // cache stays for the rest of the test. The checks after the loop rely on that.
  for (const bool cached : {false, true})
  {
    SCOPED_TRACE(cached);
    if (cached)
      dataset->load_areas();
    area_of_use_degrees area;
    ASSERT_TRUE(dataset->find_area(1094, area));
    EXPECT_EQ(area.name, "Fiji - onshore");
    EXPECT_EQ(area.authority.name, "EPSG");
    EXPECT_EQ(area.authority.code, 1094);
    EXPECT_DOUBLE_EQ(area.west, 176.81);
    // 181.85, so east stays above west (176.81) and the range can be compared as one interval of
    // 5.04 degrees.
    EXPECT_DOUBLE_EQ(area.east, -178.15 + 360); // across the antimeridian
    EXPECT_DOUBLE_EQ(area.south, -20.81);
    EXPECT_FALSE(dataset->find_area(0, area));
    EXPECT_FALSE(dataset->find_area(4242, area));

    ASSERT_TRUE(dataset->find_area_by_name("France", area));
    EXPECT_EQ(area.authority.code, 1096);
    // A quote in the name is bound, not spliced into the SQL.
    EXPECT_FALSE(dataset->find_area_by_name("x' OR '1'='1", area));
    // Spliced in, the text would end as OR '1'='1', a condition that is true for any row. A miss
    // with no error text shows that it was compared as one value.
    EXPECT_EQ(dataset->last_error_text(), "");
  }
  area_of_use_degrees area;
  // Only the loaded cache knows region keywords and drops country prefixes.
  ASSERT_TRUE(dataset->find_area_by_name("Earth", area));
  EXPECT_EQ(area.authority.code, 1262);
  ASSERT_TRUE(dataset->find_area_by_name("Great Britain onshore and nearshore; Isle of Man", area));
  EXPECT_EQ(area.authority.code, 1264);
  EXPECT_FALSE(dataset->find_area_by_name("CONUS", area)); // keyword of an area the file lacks
}

TEST_F(Lookups, AreaContainsPointsAcrossTheAntimeridian)
{
  // A longitude outside the range is also tried a full turn away: -179 becomes 181, inside 176.81
  // to 181.85, but -170 becomes 190 and stays outside. Edges count as inside, so 10.38 is in
  // France and 10.39 is not. An unknown area name contains no point.
  const struct
  {
    const char* name;
    double lon, lat;
    bool inside;
  } cases[] = {
      {"Fiji - onshore", 178.0, -17.0, true},
      {"Fiji - onshore", -179.0, -17.0, true}, // + 360
      {"Fiji - onshore", -170.0, -17.0, false},
      {"France", 10.38, 51.56, true}, // on the corner
      {"France", 370.0, 45.0, true},  // - 360
      {"France", 10.39, 45.0, false},
      {"Nowhere", 0.0, 0.0, false},
  };
  for (const auto& c : cases)
  {
    area_of_use_degrees area;
    EXPECT_EQ(dataset->area_contains(c.name, area, c.lon, c.lat), c.inside) << c.name << " " << c.lon;
  }
  double lon = 0, lat = 0;
  ASSERT_TRUE(dataset->area_center(1094, lon, lat));
  EXPECT_NEAR(lon, (176.81 + 181.85) / 2, 1e-9); // 179.33: not past 180
  EXPECT_NEAR(lat, (-20.81 - 12.42) / 2, 1e-9);
  EXPECT_FALSE(dataset->area_center(4242, lon, lat));
}

TEST_F(Lookups, SystemsAreasDatumsAndVerticalSystems)
{
  EXPECT_EQ(dataset->crs_area_code(4326), 1262);
  EXPECT_EQ(dataset->crs_area_code(1), 0);
  EXPECT_EQ(dataset->datum_realization_epoch(5101), 1956); // stored as text
  EXPECT_EQ(dataset->datum_realization_epoch(6326), 0);    // NULL
  EXPECT_EQ(dataset->geographic_2d_crs_of_datum(6326), 4326);
  EXPECT_EQ(dataset->geographic_2d_crs_of_datum(6258), 4258);
  EXPECT_EQ(dataset->crs_datum_code(4326), 6326);
  EXPECT_EQ(dataset->crs_datum_code(27700), 6277); // projected: the base's datum
  EXPECT_EQ(dataset->crs_datum_code(7405), 6277);  // compound on a projected system
  EXPECT_EQ(dataset->vertical_crs_code(5100, "UP", 9001), 5714);
  EXPECT_EQ(dataset->vertical_crs_code(5100, "DOWN", 9001), 0);
  EXPECT_EQ(dataset->vertical_crs_code(5100, "up", 9001), 5714); // no CS condition
  EXPECT_EQ(dataset->vertical_crs_code_by_direction(5100, 9001, true), 5714);
  EXPECT_EQ(dataset->crs_name(4258), "ETRS89");
  EXPECT_EQ(dataset->cached_crs_name(4326), "WGS 84");
  EXPECT_EQ(dataset->cached_crs_name(1), "");
  EXPECT_EQ(dataset->coordinate_system_name(6499), "Vertical CS. Axis: height (H). Orientation: up. UoM: m.");
  EXPECT_EQ(dataset->crs_code_by_name("OSGB36 / British National Grid"), 27700);
  // A system is found by more than its stored name: this spelling leads to the same 4326 that is
  // cached as "WGS 84".
  EXPECT_EQ(dataset->crs_code_by_name("GCS_WGS_84"), 4326);
  EXPECT_EQ(dataset->crs_code_by_name("MSL height"), 5714);
  EXPECT_EQ(dataset->crs_code_by_name("no such system"), 0);
  // Taken before the miss, because a lookup through a map's operator[] would add an empty name for
  // each unknown code.
  const std::size_t size = dataset->caches().crs_names().size();
  EXPECT_EQ(dataset->cached_crs_name(999999), "");
  EXPECT_EQ(dataset->caches().crs_names().size(), size); // a miss inserts nothing

  // The statement comes back already standing on its row, so columns can be read at once. The
  // caller owns it and must finalize it, or sqlite3_close() would refuse to close the connection.
  // A code without a row gives null and leaves nothing to finalize.
  sqlite3_stmt* row = dataset->crs_record(4326);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(sqlite3_column_int(row, 0), 4326);
  sqlite3_finalize(row);
  EXPECT_EQ(dataset->crs_record(1), nullptr);
  row = dataset->datum_record(5101);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(epsg_dataset::column_text(row, 1), "Ordnance Datum Newlyn");
  sqlite3_finalize(row);
}

TEST_F(Lookups, UnitCodesOfWktUnits)
{
  // This lookup is static and needs no dataset: it knows certain spellings only, so "metres" gives
  // 9001 while "metre" gives 0. The WKT cases below do resolve "metre", through the names cached
  // from the dataset.
  const struct
  {
    const char* name;
    epsg_dataset::code_t code;
  } names[] = {
      {"m", 9001},    {"metres", 9001},
      {"foot", 9002}, {"us survey foot", 9003},
      {"ftus", 9003}, {"international foot", 0},
      {"deg", 9102},  {"gradian", 9105},
      {"metre", 0},   {"", 0},
  };
  for (const auto& n : names)
    EXPECT_EQ(epsg_dataset::uom_code_by_name(n.name), n.code) << n.name;

  // The name, the AUTHORITY or the factor can each settle the code, and a factor that matches
  // nothing, such as 0.123, gives 0. Given a whole system, the lookup uses the UNIT inside it: 1.0
  // under PROJCS is 9001.
  const struct
  {
    const char* wkt;
    epsg_dataset::code_t code;
  } units[] = {
      {R"(UNIT["metre",1])", 9001}, // by the cached name
      {R"(UNIT["whatever",0.3048006096012192,AUTHORITY["EPSG","9003"]])", 9003},
      {R"(UNIT["Clarke's foot",0.3047972654])", 9005},
      {R"(UNIT["unnamed",0.3048])", 9002}, // by factor
      {R"(UNIT["unnamed",0.123])", 0},
      {R"(GEOGCS["x",UNIT["some angle",0.0174532925199433]])", 9102}, // angular range
      {R"(PROJCS["x",UNIT["some length",1.0]])", 9001},
      {R"(GEOGCS["x"])", 0},
  };
  for (const auto& u : units)
  {
    // The parsed root only holds the nodes of the text, so the UNIT or GEOGCS itself is its first
    // child. The size is asserted because front() on an empty list is undefined.
    const wkt::wkt_object root(u.wkt);
    ASSERT_EQ(root.children.size(), 1u) << u.wkt;
    EXPECT_EQ(dataset->uom_code_from_wkt(&root.children.front()), u.code) << u.wkt;
  }
  EXPECT_EQ(dataset->uom_code_from_wkt(nullptr), 0);

  const wkt::wkt_object axes(R"(PROJCS["x",AXIS["E",east],AXIS["N",north]])");
  // The direction is returned in upper case, the form in which vertical_crs_code() takes "UP" and
  // "DOWN".
  EXPECT_EQ(epsg_dataset::first_axis_direction(&axes.children.front()), "EAST");
  EXPECT_EQ(epsg_dataset::first_axis_direction(nullptr), "");
}

TEST_F(Lookups, MeridianAndEllipsoidCodesByName)
{
  EXPECT_EQ(dataset->prime_meridian_code("Greenwich"), 8901);
  EXPECT_EQ(dataset->prime_meridian_code("Paris"), 8903);
  EXPECT_EQ(dataset->ellipsoid_code("WGS 84"), 7030);
  EXPECT_EQ(dataset->ellipsoid_code("Airy 1830"), 7001);
  EXPECT_EQ(dataset->ellipsoid_code("nothing"), 0);
}

TEST(LookupsClosed, EveryLookupAnswersNone)
{
  epsg_dataset closed("");
  area_of_use_degrees area;
  EXPECT_FALSE(closed.find_area(1262, area));
  EXPECT_FALSE(closed.find_area_by_name("World", area));
  EXPECT_FALSE(closed.area_contains("World", area, 0, 0));
  EXPECT_EQ(closed.vertical_crs_code_by_direction(5100, 9001, true), 0);
  EXPECT_EQ(closed.crs_datum_code(4326), 0);
  EXPECT_EQ(closed.crs_record(4326), nullptr);
  // A closed dataset leaves an error text, whereas a plain miss on an open one leaves it empty.
  // That lets a caller tell the two apart, although both return the same "none" value.
  EXPECT_EQ(closed.last_error_text(), "SQLITE_MISUSE");
  EXPECT_EQ(closed.crs_code_by_name("WGS 84"), 0);
}
