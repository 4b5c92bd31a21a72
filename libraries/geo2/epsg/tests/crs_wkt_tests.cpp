// Reference-system WKT: the shape and names of each kind on the hand-made dataset, the
// failure texts, and the selected systems of the converted dataset read back by the
// library's WKT reader in every naming style, projected points checked against cs2cs
// (tools/projected_reference.sh).
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/converted_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/wkt/wkt_object.h"
#include "libraries/geo2/wkt/wkt_reader.h"

#include <string>

using namespace Rux::geo2;
using code_t = epsg_dataset::code_t;

namespace
{

// 99101 a compound system on 27700 and a vertical system that is not there; 99102 one
// on a geographic 3D system; 99103 a projected system whose base is missing; 99104 one
// whose conversion has no method; 5199/5198 vertical datums by scope.
const char* const crs_rows = R"sql(
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,coord_sys_code,datum_code,source_geogcrs_code,projection_conv_code,cmpd_horizcrs_code,cmpd_vertcrs_code) VALUES
 (99101,'BNG + nothing',2792,'compound',NULL,NULL,NULL,NULL,27700,99999),
 (99102,'3D + MSL',1262,'compound',NULL,NULL,NULL,NULL,4979,5714),
 (99103,'orphan',4390,'projected',4400,NULL,99998,19916,NULL,NULL),
 (99104,'no method',4390,'projected',4400,NULL,4277,99997,NULL,NULL),
 (99105,'hydro height',1262,'vertical',6499,5199,NULL,NULL,NULL,NULL),
 (99106,'lower-case hydro height',1262,'vertical',6499,5198,NULL,NULL,NULL,NULL);
INSERT INTO epsg_datum(datum_code,datum_name,datum_type,datum_scope) VALUES
 (5199,'Hydro datum','vertical','Hydrography.'),(5198,'hydro datum','vertical','hydrography.');
)sql";

// One database file serves the whole suite, while each test gets an epsg_dataset of its own from
// the constructor. The naming style is state of the dataset, so a style set in one test is gone in
// the next.
class CrsWkt : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The extra rows follow the hand-made set because several of them refer to its systems, such
    // as 27700 and 4979. BEGIN and COMMIT make one transaction of the script, so SQLite does not
    // commit after every statement.
    file = new epsg_test::database_file("BEGIN;" + epsg_test::mini_sql() + crs_rows + "COMMIT;");
  }
  // The file must outlive the datasets that read it; gtest destroys each fixture object before it
  // runs the suite's teardown.
  static void TearDownTestSuite() { delete file; }
  CrsWkt() : dataset(file->path) {}

  static epsg_test::database_file* file;
  epsg_dataset dataset;
};

epsg_test::database_file* CrsWkt::file = nullptr;

// The text parsed as one WKT node.
wkt::wkt_object first_node(const std::string& text)
{
  // The parser hangs the top-level element under a nameless root. Without such an element a
  // default object is returned, so front() is not called on an empty list and the caller's
  // comparisons fail instead.
  wkt::wkt_object root(text);
  return root.children.empty() ? wkt::wkt_object() : root.children.front();
}

} // namespace

// The third argument of crs_wkt decides whether a geographic 2D name is styled: with 0 the stored
// "WGS 84" stays as it is, with 1 it becomes "WGS_84" plus the prefix of the current style. The
// datum name has its underscores in both cases.
TEST_F(CrsWkt, GeographicShapeAndNamesInEachStyle)
{
  std::string errors;
  const wkt::wkt_object wgs84 = first_node(dataset.crs_wkt(4326, false, 0, errors));
  EXPECT_EQ(errors, "");
  EXPECT_EQ(wgs84.keyword, "GEOGCS");
  EXPECT_EQ(wgs84.name(), "WGS 84");
  // An assertion rather than an expectation, since the lines below index all four children.
  ASSERT_EQ(wgs84.children.size(), 4u);
  EXPECT_EQ(wgs84.children[0].keyword, "DATUM");
  EXPECT_EQ(wgs84.children[0].name(), "World_Geodetic_System_1984");
  // The code is the second value of AUTHORITY["EPSG","6326"], hence value(1); the element closes
  // its parent, hence back().
  EXPECT_EQ(wgs84.children[0].children.back().value(1), "6326");
  EXPECT_EQ(wgs84.children[1].keyword, "PRIMEM");
  EXPECT_EQ(wgs84.children[2].keyword, "UNIT");
  EXPECT_EQ(wgs84.children[3].keyword, "AUTHORITY");
  EXPECT_EQ(wgs84.children[3].value(1), "4326");

  // Style 2 prefixes the system with GCS_ and the datum with D_, style 1 uses ZG_ and ZD_, and
  // style 0 adds nothing.
  const struct
  {
    int style;
    const char* crs;
    const char* datum;
  } styles[] = {{2, "GCS_WGS_84", "D_World_Geodetic_System_1984"},
                {1, "ZG_WGS_84", "ZD_World_Geodetic_System_1984"},
                {0, "WGS_84", "World_Geodetic_System_1984"}};
  for (const auto& s : styles)
  {
    dataset.set_name_style(s.style);
    const wkt::wkt_object node = first_node(dataset.crs_wkt(4326, false, 1, errors));
    EXPECT_EQ(node.name(), s.crs);
    EXPECT_EQ(node.children.at(0).name(), s.datum);
  }
  // A number outside the three styles is kept as given and its first prefix is empty. The 3D check
  // below still runs under style 7, so its "WGS_84" has underscores but no prefix.
  dataset.set_name_style(7);
  EXPECT_EQ(dataset.naming_style(), 7);
  EXPECT_EQ(dataset.naming_prefixes()[0], "");

  // Geographic 3D: the name always styled, AXIS elements before the degree UNIT.
  const wkt::wkt_object g3 = first_node(dataset.crs_wkt(4979, false, 0, errors));
  EXPECT_EQ(g3.name(), "WGS_84");
  // Joining the keywords, each with a trailing blank, lets one comparison check both the order and
  // the number of children.
  std::string order;
  for (const auto& child : g3.children)
    order += child.keyword + " ";
  EXPECT_EQ(order, "DATUM PRIMEM AXIS AXIS AXIS UNIT AUTHORITY ");
  EXPECT_EQ(g3.child("UNIT")->name(), "degree");
  EXPECT_EQ(errors, "");
}

TEST_F(CrsWkt, ProjectedCompoundAndVerticalShapes)
{
  std::string errors;
  const wkt::wkt_object bng = first_node(dataset.crs_wkt(27700, false, 0, errors));
  EXPECT_EQ(bng.keyword, "PROJCS");
  std::string order;
  for (const auto& child : bng.children)
    order += child.keyword + " ";
  // "GEOGCS PROJECTION " has 18 characters and "UNIT AUTHORITY " has 15. Only the two ends are
  // compared, so whatever stands between the projection and the unit is left open.
  EXPECT_EQ(order.substr(0, 18), "GEOGCS PROJECTION ");
  EXPECT_EQ(order.substr(order.size() - 15), "UNIT AUTHORITY ");
  EXPECT_EQ(errors, "");

  const wkt::wkt_object compound = first_node(dataset.crs_wkt(7405, false, 0, errors));
  // Horizontal part, vertical part, then the authority of the compound itself. The parts carry
  // their own authorities inside, which is why 7405 is looked for in the last child.
  ASSERT_EQ(compound.children.size(), 3u);
  EXPECT_EQ(compound.children[0].keyword, "PROJCS");
  EXPECT_EQ(compound.children[1].keyword, "VERT_CS");
  EXPECT_EQ(compound.children[1].child("VERT_DATUM")->value(1), "2005");
  EXPECT_EQ(compound.children[2].value(1), "7405");

  // The datum type follows from the scope text, and the comparison is case-sensitive:
  // "Hydrography." gives 2006, while "hydrography." falls back to 2005, the type the vertical part
  // of 7405 has too.
  EXPECT_EQ(first_node(dataset.crs_wkt(99105, false, 0, errors)).child("VERT_DATUM")->value(1), "2006");
  EXPECT_EQ(first_node(dataset.crs_wkt(99106, false, 0, errors)).child("VERT_DATUM")->value(1), "2005");
  EXPECT_EQ(errors, "");
}

TEST_F(CrsWkt, FailuresAppendTheirTexts)
{
  // A missing vertical half still leaves a text, whereas a missing horizontal half, base system or
  // method leaves none. An unsupported kind and an unknown code both give an empty text without
  // any message, so the caller cannot tell these two apart.
  const struct
  {
    code_t code;
    bool empty;
    const char* errors;
  } cases[] = {
      {99101, false, "Vertical system not found."},
      {99102, true, "No horizontal system added - may be an unsupported 3D CRS."},
      {99103, true, "Geographic system not found."},
      {99104, true, "projection conversion has no matching method. "},
      {99004, true, ""}, // engineering
      {123456, true, ""},
  };
  for (const auto& c : cases)
  {
    // crs_wkt appends to the string it is given, so each case needs a fresh one for an exact
    // comparison.
    std::string errors;
    const std::string text = dataset.crs_wkt(c.code, false, 0, errors);
    EXPECT_EQ(text.empty(), c.empty) << c.code << ": " << text;
    EXPECT_EQ(errors, c.errors) << c.code;
  }
  std::string errors;
  const wkt::wkt_object partial = first_node(dataset.crs_wkt(99101, false, 0, errors));
  // Two children instead of the three of a complete compound: the horizontal system and the
  // authority, with nothing in place of the vertical system.
  ASSERT_EQ(partial.children.size(), 2u);
  EXPECT_EQ(partial.children[0].keyword, "PROJCS");
  EXPECT_EQ(partial.children[1].value(1), "99101");
}

TEST_F(CrsWkt, TowgsClauseOfAParisSystemComesFromItsGreenwichPartner)
{
  // 4807 (Paris) rotates onto 4275, which has no transformation to WGS 84 here: the
  // search runs for 4275 and finds nothing, so the clause is left out.
  std::string errors;
  const std::string paris = dataset.crs_wkt(4807, true, 0, errors);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test and
  // further messages may follow.
  EXPECT_EQ(errors.rfind("No TOWGS84 found. ", 0), 0u) << errors; // the hand-made set lacks its spheroid
  EXPECT_EQ(paris.find("TOWGS84"), std::string::npos);
  // OSGB36 has its Helmert: the clause stands between the datum name and the spheroid.
  errors.clear();
  const wkt::wkt_object osgb = first_node(dataset.crs_wkt(4277, true, 0, errors));
  const wkt::wkt_object* datum = osgb.child("DATUM");
  ASSERT_NE(datum, nullptr);
  // The datum name is a value and not a child, so the clause right after it is children[0] and the
  // spheroid children[1].
  ASSERT_GE(datum->children.size(), 2u);
  EXPECT_EQ(datum->children[0].keyword, "TOWGS84");
  EXPECT_EQ(datum->children[1].keyword, "SPHEROID");
  EXPECT_EQ(errors, "");
}

// Twelve systems in three styles, with and without the TOWGS84 request, make 72 texts. The test
// asks only that the reader accepts each of them; numeric results are checked in the next test.
TEST(CrsWktConverted, SelectedSystemsReadBackInEveryStyle)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  const code_t codes[] = {4326, 4258, 4979, 4978, 2056, 28992, 27700, 3035, 32631, 5714, 5773, 7405};
  for (const int style : {0, 1, 2})
  {
    dataset->set_name_style(style);
    for (const code_t code : codes)
    {
      for (const bool towgs84 : {false, true})
      {
        std::string errors;
        const std::string text = dataset->crs_wkt(code, towgs84, 1, errors);
        ASSERT_FALSE(text.empty()) << code;
        // 4258 and 4326 need no clause of their own (ETRS89 has a zero one).
        EXPECT_TRUE(errors.empty() || errors == "No TOWGS84 found. ") << code << ": " << errors;
        // A new manager and reader for each text keep a system read earlier from influencing the
        // result.
        coordinate_manager manager;
        wkt::wkt_reader reader;
        EXPECT_TRUE(reader.read(text, manager, true))
            << code << " style " << style << ": " << reader.error_text() << "\n"
            << text;
      }
    }
  }
  // The style stays on the dataset object, which this test does not own, so it is set back to 0
  // for the next user.
  dataset->set_name_style(0);
}

// tools/projected_reference.sh: cs2cs from each system's base, in metres.
TEST(CrsWktConverted, ProjectedPointsAgreeWithCs2cs)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  // Degrees to radians, as apply takes longitude and latitude in radians: 8.0 degrees become about
  // 0.1396.
  constexpr double deg = 0.017453292519943295;
  const struct
  {
    code_t code;
    // Two points for each system. Some lie where the result is plain: longitude -2 is the central
    // meridian of 27700, so x is exactly its false easting 400000, and 10 east, 52 north is the
    // origin of 3035.
    double lon, lat, x, y;
  } points[] = {
      {2056, 8.0, 47.0, 2642617.5281, 1205442.8139},  {2056, 6.5, 46.3, 2527616.9820, 1127916.5774},
      {28992, 5.4, 52.1, 155846.8623, 456752.3905},   {28992, 4.0, 51.5, 58663.1497, 390924.3659},
      {27700, -2.0, 53.0, 400000.0000, 344776.3399},  {27700, 1.5, 51.0, 645538.3618, 128181.5460},
      {3035, 10.0, 52.0, 4321000.0000, 3210000.0000}, {3035, -5.0, 40.0, 3042765.8358, 2005271.6753},
      {32631, 3.5, 45.2, 539270.3074, 5005289.8417},  {32631, 1.0, 60.0, 388455.9580, 6653097.4353},
  };
  // Here the style is the third argument of crs_wkt and set_name_style is not called, so the loop
  // compares plain with styled names; both must lead to the same projection.
  for (const int style : {0, 1})
  {
    for (const auto& p : points)
    {
      std::string errors;
      const std::string text = dataset->crs_wkt(p.code, false, style, errors);
      coordinate_manager manager;
      wkt::wkt_reader reader;
      ASSERT_TRUE(reader.read(text, manager, true)) << reader.error_text() << "\n" << text;
      // The projection is obtained from the manager, so it is used while the manager is still in
      // scope.
      const map_projection* projection = manager.get_map_projection();
      ASSERT_NE(projection, nullptr) << text;
      const vertex3d grid = projection->apply({p.lon * deg, p.lat * deg, 0.0});
      // One millimetre of tolerance, against reference values given to a tenth of a millimetre.
      EXPECT_NEAR(grid.x, p.x, 1e-3) << p.code << " style " << style << "\n" << text;
      EXPECT_NEAR(grid.y, p.y, 1e-3) << p.code << " style " << style;
    }
  }
}
