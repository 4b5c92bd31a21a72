// The choice of a transformation between two systems: coverage passes, exact-area
// preference, unknown accuracies, ties, deprecated rows, longitude-rotation partners,
// the user area and boxes across the 180th meridian, on hand-made rows; and the picks
// for ED50 to WGS 84 in the converted dataset against tools/transformation_search_reference.py.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/converted_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Rux::geo2;
using code_t = epsg_dataset::code_t;

namespace
{

// Areas: 8001 the box 0..10 x 0..10, 8002 its west half, 8003 170..190 (stored
// crossing the 180th meridian), 8004 -180..-170, 8005 apart from 8001, 8006 sharing
// 8001's east edge, 8009 the world.
// Systems: 101 with candidates of every kind; 102 for ties and a deprecated row; 103
// with only a deprecated row; 107 with a coordinate-frame Helmert; 104 whose longitude-rotation partner 105 has the only
// candidate; 201/202 vertical systems joined by a reverse offset in feet.
const char* const search_rows = R"sql(
INSERT INTO epsg_area(area_code,area_name,area_south_bound_lat,area_north_bound_lat,area_west_bound_lon,area_east_bound_lon) VALUES
 (8001,'box',0,10,0,10),(8002,'west half',0,10,0,5),(8003,'across',10,20,170,-170),(8004,'east of the line',10,20,-180,-170),
 (8005,'apart',20,30,20,30),(8006,'edge',0,10,10,20),(8009,'world',-90,90,-180,180);
INSERT INTO epsg_coordoperation(coord_op_code,coord_op_name,coord_op_type,source_crs_code,target_crs_code,coord_tfm_version,area_of_use_code,coord_op_accuracy,coord_op_method_code,deprecated) VALUES
 (1001,'half','transformation',101,4326,'v1001',8002,0.1,9606,0),
 (1002,'world','transformation',101,4326,'v1002',8009,3.0,9606,0),
 (1003,'exact, accuracy unknown','transformation',101,4326,'v1003',8001,NULL,9603,0),
 (1004,'grid','transformation',101,4326,'v1004',8009,0.01,9615,0),
 (1005,'reverse','transformation',4326,101,'v1005',8009,1.0,9606,0),
 (1006,'reverse grid','transformation',4326,101,'v1006',8009,1.0,9615,0),
 (2002,'tie b','transformation',102,4326,'v2002',8009,1.0,9603,0),
 (2001,'tie a','transformation',102,4326,'v2001',8009,1.0,9603,0),
 (2000,'deprecated, better','transformation',102,4326,'v2000',8009,0.5,9603,1),
 (3001,'only deprecated','transformation',103,4326,'v3001',8009,1.0,9603,1),
 (4000,'rotation','transformation',104,105,'',8009,NULL,9601,0),
 (4001,'from the partner','transformation',105,4326,'v4001',8009,1.0,9603,0),
 (6001,'offset','transformation',202,201,'',8009,NULL,9616,0),
 (7001,'frame','transformation',107,4326,'',8009,1.0,9607,0);
INSERT INTO epsg_coordoperationparamvalue(coord_op_code,coord_op_method_code,parameter_code,parameter_value,param_value_file_ref,uom_code) VALUES
 (6001,9616,8603,1.0,NULL,9002),
 (7001,9607,8605,-87.0,NULL,9001),(7001,9607,8608,0.0,NULL,9104),(7001,9607,8609,1.0,NULL,9109),
 (7001,9607,8611,0.0000012345678,NULL,9202),(7001,9607,8612,5.0,NULL,9001);
)sql";

// One database file serves the whole suite, while each test opens its own epsg_dataset on it.
// Tests may therefore change the user area or close the connection without affecting one another.
class TransformationSearch : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The base rows and the search rows go in as one script inside a single transaction, so the
    // areas and operations above are present together.
    file = new epsg_test::database_file("BEGIN;" + epsg_test::mini_sql() + search_rows + "COMMIT;");
  }
  static void TearDownTestSuite() { delete file; }
  TransformationSearch() : dataset(file->path) {}

  // Drops the version text, for the checks that look at the chosen code only. Those that check the
  // version call find_transformation directly.
  code_t find(code_t source, code_t target, code_t area, int type = 0)
  {
    std::string version = "unchanged";
    return dataset.find_transformation(source, target, area, type, version);
  }

  static epsg_test::database_file* file;
  // A fresh object for each test: the user area and the area cache are its state.
  epsg_dataset dataset;
};

epsg_test::database_file* TransformationSearch::file = nullptr;

} // namespace

TEST_F(TransformationSearch, PicksByCoverageExactAreaAndAccuracy)
{
  ASSERT_TRUE(dataset.is_initialized());
  // Two exclusions show in these rows. With type 0 the grid operation 1004 is passed over although
  // its 0.01 is the best accuracy; type 1 is needed to get it. For area 8005 the answer is 1002
  // with accuracy 3, although 1005 also covers the world with accuracy 1, because 1005 is stored
  // from 4326 to 101 and the search takes the stored direction.
  const struct
  {
    code_t source;
    code_t area;
    int type;
    code_t expected;
    const char* why;
  } cases[] = {
      {101, 8001, 0, 1003, "defined for exactly the area: unknown accuracy scores 0 and beats 3"},
      {101, 8005, 0, 1002, "only the world covers the area"},
      {101, 0, 0, 1001, "no area: every candidate qualifies, the most accurate wins"},
      {101, 0, 1, 1004, "type 1 admits the grid method"},
      {101, 0, 2, 1001, "type 2 admits the Helmerts"},
      {101, 8002, 0, 1001, "exact area 8002, score 0.1 - 999"},
      {102, 8001, 0, 2001, "a tie goes to the lower code; the deprecated row loses to current ones"},
      {103, 8001, 0, 3001, "a deprecated row when nothing else qualifies"},
      {104, 8001, 0, 4001, "a transformation from the longitude-rotation partner"},
      {106, 8001, 0, 0, "no candidate"},
      {101, 7777, 0, 1001, "an unknown area: only the last pass, which admits everything"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(find(c.source, 4326, c.area, c.type), c.expected) << c.why;

  // The version is written on a hit and left alone on a miss, so a caller can't tell a miss from
  // the version text and must look at the returned code.
  std::string version = "unchanged";
  EXPECT_EQ(dataset.find_transformation(101, 4326, 8001, 0, version), 1003);
  EXPECT_EQ(version, "v1003");
  version = "unchanged";
  EXPECT_EQ(dataset.find_transformation(106, 4326, 8001, 0, version), 0);
  EXPECT_EQ(version, "unchanged");
  // Without systems nothing is asked.
  EXPECT_EQ(find(0, 0, 0), 0);
  // The half-covering candidate qualifies once the minimum is below one half.
  EXPECT_EQ(dataset.find_transformation_with_coverage(101, 4326, 8005, 2, version, 0.75), 1002);
  // A minimum of -1.0 gives the same pick as the plain search for area 8001: the exact-area
  // candidate 1003.
  EXPECT_EQ(dataset.find_transformation_with_coverage(101, 4326, 8001, 0, version, -1.0), 1003);
}

TEST_F(TransformationSearch, CoverageOfBoxes)
{
  // Coverage is the share of the requested box that lies inside the candidate, so swapping the two
  // changes the result: 8001 is 10 degrees wide and 8002 holds 5 of them, giving 0.5, while 8002
  // lies wholly in 8001, giving 1.0. Boxes that merely share an edge score 0. For 8003, 170..190
  // against 180..190 is 10 of 20 degrees. Code 0 on either side counts as full coverage, an
  // unknown code as none.
  const struct
  {
    code_t requested;
    code_t candidate;
    double expected;
  } cases[] = {
      {8001, 8002, 0.5}, {8002, 8001, 1.0}, {8001, 8006, 0.0}, {8001, 8005, 0.0}, {8003, 8004, 0.5},
      {8004, 8003, 1.0}, {0, 8001, 1.0},    {8001, 0, 1.0},    {8001, 7777, 0.0}, {7777, 8001, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(dataset.area_coverage(c.requested, c.candidate), c.expected)
        << c.requested << " in " << c.candidate;
}

TEST_F(TransformationSearch, UserAreaIsKeptAcrossTheAreaLoadAndSearchedWith)
{
  // Set before the areas are loaded: the load must keep it.
  dataset.set_user_area(175, -175, 10, 20);
  // The user box runs from 175 to 185 and area 8004 from 180 to 190 once both are put on one side
  // of the meridian, so 5 of the 10 degrees overlap.
  EXPECT_DOUBLE_EQ(dataset.area_coverage(epsg_dataset::user_area_code, 8004), 0.5);
  area_of_use_degrees area;
  ASSERT_TRUE(dataset.find_area(epsg_dataset::user_area_code, area));
  // An east bound below the west bound is stored with 360 added: -175 becomes 185. Code that reads
  // the area must accept longitudes above 180.
  EXPECT_EQ(area.east, 185.0);
  EXPECT_EQ(area.name, "USER-DEFINED");

  // The new box replaces the former one although the areas are loaded by now. It equals no stored
  // area, so accuracy decides among the covering candidates, and 1001 has the best with 0.1.
  dataset.set_user_area(1, 4, 1, 9); // inside the west half
  EXPECT_EQ(find(101, 4326, epsg_dataset::user_area_code), 1001);
  EXPECT_DOUBLE_EQ(dataset.area_coverage(8001, 8009), 1.0); // the dataset's areas are there too
}

TEST_F(TransformationSearch, ListsAndVerticalOffsets)
{
  // Forward operations come first, then those usable in reverse as negative codes. The grid
  // operation 1006 is stored from 4326 to 101 and is left out here, since a grid method is listed
  // in its stored direction only; the next line leaves out -1004 for the same reason.
  EXPECT_EQ(dataset.transformation_codes(101, 4326), (std::vector<code_t>{1001, 1002, 1003, 1004, -1005}));
  EXPECT_EQ(dataset.transformation_codes(4326, 101), (std::vector<code_t>{1005, 1006, -1001, -1002, -1003}));

  code_t operation = 0;
  double offset = 0.0;
  // The single stored row goes from 202 to 201 with 1 foot, which is 0.3048 m. Asked from 201 to
  // 202 it is used in reverse, so both the code and the offset come back negative.
  ASSERT_TRUE(dataset.vertical_offset(201, 202, operation, offset));
  EXPECT_EQ(operation, -6001);
  EXPECT_DOUBLE_EQ(offset, -0.3048);
  ASSERT_TRUE(dataset.vertical_offset(202, 201, operation, offset));
  EXPECT_EQ(operation, 6001);
  EXPECT_DOUBLE_EQ(offset, 0.3048);
  EXPECT_FALSE(dataset.vertical_offset(201, 203, operation, offset));

  // An empty name marks a method that has no WKT form. Method 9614 has none, and it is not counted
  // among the non-grid methods either.
  EXPECT_EQ(epsg_dataset::wkt_method_name(9615), "ntv2");
  EXPECT_EQ(epsg_dataset::wkt_method_name(9614), "");
  EXPECT_EQ(epsg_dataset::wkt_method_name(1061), "molodensky_badekas_position_vector");
  EXPECT_FALSE(epsg_dataset::is_non_grid_method(9614));
  EXPECT_TRUE(epsg_dataset::is_non_grid_method(9606));
  EXPECT_EQ(epsg_dataset::supported_methods().size(), 17u);
}

TEST_F(TransformationSearch, ClosedDatasetFindsNothing)
{
  dataset.close_connection();
  EXPECT_EQ(find(101, 4326, 0), 0);
  EXPECT_EQ(dataset.last_error_text(), "SQLITE_MISUSE");
  // The starting value 5 is a marker: a failed call must leave the caller's operation code as it
  // was.
  code_t operation = 5;
  double offset = 2.0;
  EXPECT_FALSE(dataset.vertical_offset(201, 202, operation, offset));
  EXPECT_EQ(operation, 5);
}

// The expected codes are tools/transformation_search_reference.py's on proj.db:
//   transformation_search_reference.py 4230 4326 0 0 1096 2421 1264 2343 1630 3429 ...
TEST(TransformationSearchConverted, Ed50ToWgs84AgreesWithTheReference)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  const struct
  {
    code_t area;
    int type;
    code_t expected;
  } cases[] = {
      {0, 0, 1311},    {1096, 0, 1275}, {2421, 0, 1134}, {1264, 0, 1311},  {2343, 0, 1138},
      {1630, 0, 3904}, {3429, 0, 1133}, {1262, 0, 1311}, {3429, 1, 15933}, {1096, 2, 1275},
  };
  // The second round repeats the searches on the same object, whose areas are loaded by then; the
  // picks must not depend on that.
  for (int run = 0; run < 2; ++run)
  {
    for (const auto& c : cases)
    {
      std::string version;
      EXPECT_EQ(dataset->find_transformation(4230, 4326, c.area, c.type, version), c.expected)
          << "area " << c.area << " type " << c.type;
    }
  }
  const struct
  {
    // The bounds stand in the order set_user_area takes them: west, east, south, north. The last
    // box, 170 to -170, crosses the 180th meridian.
    double west, east, south, north;
    code_t expected;
  } user_cases[] = {{3, 8, 55, 56, 1311}, {-9, -6, 36, 42, 1145}, {170, -170, 10, 20, 1311}};
  for (const auto& c : user_cases)
  {
    dataset->set_user_area(c.west, c.east, c.south, c.north);
    std::string version;
    EXPECT_EQ(dataset->find_transformation(4230, 4326, epsg_dataset::user_area_code, 0, version), c.expected)
        << c.west << " " << c.south;
  }
  std::string version;
  // The search goes by the exact system code: the same source finds nothing when the target is
  // 4979 instead of 4326.
  EXPECT_EQ(dataset->find_transformation(4230, 4979, 0, 0, version), 0);
}

// The clause holds three shifts, three rotations and the scale, with 0 for a parameter that has no
// row. The stored first rotation is 0 and prints as -0 after the sign change, whereas the third,
// which has no row, prints as 0. One microradian is 0.20626480624709656 arc-seconds.
TEST_F(TransformationSearch, TowgsClauseInReadUnitsAndFullPrecision)
{
  std::string errors;
  // Coordinate frame: rotations change sign (a zero one too); microradians become
  // arc-seconds; the scale keeps all its digits; other parameters are not read.
  EXPECT_EQ(dataset.towgs84_wkt(107, 0, errors), "TOWGS84[-87,0,0,-0,-0.20626480624709656,0,1.2345678e-06]");
  EXPECT_EQ(errors, "");
  EXPECT_EQ(dataset.towgs84_wkt(106, 0, errors), "");
  EXPECT_EQ(errors, "No TOWGS84 found. ");
}

namespace
{

// Splits a TOWGS84 clause into its numbers, for example "TOWGS84[-87,0]" into -87 and 0. Other
// text gives an empty list, which the caller's size check reports.
std::vector<double> clause_values(const std::string& clause)
{
  std::vector<double> values;
  const auto open = clause.find('[');
  // The prefix test must stay first: for empty text it already returns, and back() on an empty
  // string is undefined.
  if (clause.rfind("TOWGS84[", 0) != 0 || clause.back() != ']')
    return values;
  std::string item;
  for (std::size_t i = open + 1; i < clause.size(); ++i)
  {
    // The closing bracket ends an item just as a comma does; without it the last number would be
    // lost.
    if (clause[i] == ',' || clause[i] == ']')
    {
      values.push_back(std::stod(item));
      item.clear();
    }
    else
    {
      item += clause[i];
    }
  }
  return values;
}

} // namespace

// tools/helmert_reference.py 1112: proj.db's row converted with proj.db's factors.
TEST(TransformationSearchConverted, AmersfoortTowgsClauseInArcSeconds)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  std::string errors;
  const std::vector<double> values = clause_values(dataset->towgs84_wkt(4289, 0, errors));
  const double expected[] = {593.16, 26.15, 478.54, -1.304398008226014, -0.10329741496854597, -1.1445015304232649,
                             4.0775};
  // The count is asserted before the loop, since indexing a shorter vector would run past its end.
  // The error text shows why a clause was missing.
  ASSERT_EQ(values.size(), 7u) << errors;
  for (int i = 0; i < 7; ++i)
    EXPECT_NEAR(values[i], expected[i], 1e-12 * std::abs(expected[i])) << i;
}
