/*
 * Builds coordinate managers, either by reading WKT text or through model calls, and checks how
 * the writer puts their systems together: one system, several datums, compound, fitted and
 * projected ones. Results are compared as exact text, as the start of a text, as tree nodes or as
 * fingerprints. Writing is not free of side effects: a name composed for a compound or fitted
 * system is stored in the manager, so those tests write twice and expect the same text. The site
 * text serves as both input and expected output, which ties several tests to its exact spelling.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transform_manager.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/transformations/local_grid.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

// Radians in one degree. The model takes angles in radians, so 3 * assembly_deg as the first
// vertex member is a longitude of 3 degrees.
constexpr double assembly_deg = 0.017453292519943295;

// Spelled exactly as the writer prints it, without white space and with the unit factor at these
// digits. Changing a character can break the round-trip comparisons and the fixed fingerprint
// further down.
const char* const site_geogcs = R"(GEOGCS["Site",DATUM["D",SPHEROID["S",6378137,298.257223563]],)"
                                R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// Uses EXPECT_TRUE because the fatal ASSERT macros need a function returning void. A failed read
// is therefore recorded with the reader's message, and the calling test goes on with the manager
// as the reader left it.
coordinate_manager read_text(const std::string& text)
{
  wkt_reader reader;
  coordinate_manager m;
  EXPECT_TRUE(reader.read(text, m, false)) << reader.error_text();
  return m;
}

// Datums made here differ only in name, so a test can tell them apart in the output by nothing
// else.
geodetic_datum named_datum(const std::string& name)
{
  return geodetic_datum(name, datum_ellipsoid::wgs84(), datum_meridian::greenwich());
}

} // namespace

TEST(WktWriterAssembly, OneGeographicSystemWritesOneGeogcsAndNoMetadata)
{
  coordinate_manager m = read_text(site_geogcs);
  wkt_writer writer(0);
  wkt_object tree;
  // The tree is a root that holds the systems as children, and its text adds nothing around them:
  // with one child it equals the system's own text.
  ASSERT_TRUE(writer.write_crs(m, tree, false));
  ASSERT_EQ(tree.child_count(), 1);
  EXPECT_EQ(tree.to_string(false), site_geogcs);

  // With METADATA asked for, it is the last child and named after the system.
  writer.context.name = "anything";
  writer.context.timestamp = "20261215T152059";
  // The tree from the first write is used again. Two children, not three, show that write_crs
  // replaces the old content instead of appending to it.
  ASSERT_TRUE(writer.write_crs(m, tree, false));
  EXPECT_EQ(tree.child_count(), 2);
  EXPECT_EQ(tree.children.back().to_string(false),
            "METADATA[\"Site\",PARAMETER[\"version\",2],PARAMETER[\"timestamp\",\"20261215T152059\"]]");

  coordinate_manager empty;
  EXPECT_EQ(wkt_writer(0).crs_text(empty, false), "");
}

TEST(WktWriterAssembly, SurveyDatumFirstThenTheOthersInIndexOrder)
{
  coordinate_manager m;
  m.add_geodetic_datum(named_datum("A"));
  m.add_geodetic_datum(named_datum("B"));
  m.add_geodetic_datum(named_datum("C"));
  // B sits at index 1. It moves to the front as the survey datum, and the remaining indices 0 and
  // 2 keep their order, giving B, A, C.
  m.set_survey_datum_name("B");
  wkt_object tree;
  ASSERT_TRUE(wkt_writer(0).write_crs(m, tree, false));
  ASSERT_EQ(tree.child_count(), 3);
  EXPECT_EQ(tree.children[0].name(), "B");
  EXPECT_EQ(tree.children[1].name(), "A");
  EXPECT_EQ(tree.children[2].name(), "C");

  // Only the survey datum takes the projection; the others stay geographic.
  auto* tm = new transverse_mercator(datum_ellipsoid::wgs84(), vertex3d{3 * assembly_deg, 0, 0}, vertex3d{500000, 0, 0},
                                     0.9996);
  tm->set_name("UTM 31");
  m.set_map_projection(tm, false);
  m.set_linear_unit(unit_of_measure::metre());
  ASSERT_TRUE(wkt_writer(0).write_crs(m, tree, false));
  EXPECT_EQ(tree.children[0].keyword, "PROJCS");
  EXPECT_EQ(tree.children[1].keyword, "GEOGCS");
  EXPECT_EQ(tree.children[2].keyword, "GEOGCS");
}

TEST(WktWriterAssembly, SingleSystemWithTheMatrixToWgs84)
{
  // The survey datum is WGS 84 itself: the matrix is the identity.
  coordinate_manager wgs =
      read_text(R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
                R"(UNIT["degree",0.0174532925199433]])");
  // The second closing bracket after the zeros ends the DATUM, so the match also requires TOWGS84
  // to be its last entry, right behind the SPHEROID.
  EXPECT_NE(wkt_writer(0).crs_text(wgs, true).find("SPHEROID[\"WGS 84\",6378137,298.257223563],"
                                                   "TOWGS84[0,0,0,0,0,0,0]]"),
            std::string::npos);
  // Without a path to WGS 84 the list form is written.
  coordinate_manager lone;
  lone.add_survey_datum(geodetic_datum("Island", datum_ellipsoid("Bessel 1841", ellipsoid(6377397.155, 299.1528128)),
                                       datum_meridian::greenwich()));
  EXPECT_EQ(wkt_writer(0).crs_text(lone, true).find("TOWGS84"), std::string::npos);
}

TEST(WktWriterAssembly, CompoundSystemsAreNamedAndKeepTheirNames)
{
  coordinate_manager m;
  m.add_survey_datum(named_datum("ETRS89"));
  vertical_datum v("NAP height");
  v.datum_item.set_name("Normaal Amsterdams Peil");
  // The link to the geodetic datum is a name, so this string has to repeat the name of the survey
  // datum added above.
  v.set_geodetic_datum_name("ETRS89");
  m.add_vertical_datum(v);
  // With the name cleared, the writer composes one from its parts: survey datum, then " + " and
  // the vertical datum.
  m.set_name("");
  wkt_writer writer(0);
  const std::string geographic = writer.crs_text(m, false);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the text begins with this prefix.
  EXPECT_EQ(geographic.rfind("COMPD_CS[\"ETRS89 + NAP height\",GEOGCS[\"ETRS89\"", 0), 0u) << geographic;
  EXPECT_NE(geographic.find("],VERT_CS[\"NAP height\",VERT_DATUM[\"Normaal Amsterdams Peil\",2005]"),
            std::string::npos);
  // The composed name has been stored in the manager by the write.
  EXPECT_EQ(m.item_name(item_kind::crs, true), "ETRS89 + NAP height");

  coordinate_manager p;
  p.add_survey_datum(named_datum("ETRS89"));
  p.add_vertical_datum(v);
  p.set_name("");
  // Set before the projection itself is assigned; the expected PROJCS name shows that
  // set_map_projection leaves it in place.
  p.get_projection().set_name("UTM 31N");
  p.set_map_projection(new transverse_mercator(datum_ellipsoid::wgs84(), vertex3d{3 * assembly_deg, 0, 0},
                                               vertex3d{500000, 0, 0}, 0.9996),
                       false);
  const std::string projected = writer.crs_text(p, false);
  EXPECT_EQ(projected.rfind("COMPD_CS[\"ETRS89 / UTM 31N + NAP height\",PROJCS[\"UTM 31N\"", 0), 0u) << projected;
  // The manager now holds the composed name. A second write has to use it as it is and not add the
  // parts once more.
  EXPECT_EQ(writer.crs_text(p, false), projected);
}

TEST(WktWriterAssembly, FittedSystemWithAnEngineeringGrid)
{
  coordinate_manager m = read_text(site_geogcs);
  engineering_datum site;
  // Local (0, 0) maps to (500000, 6000000) and local (100, 0) to (500100, 6000000). The distance
  // is 100 on both sides and the direction is equal, so the grid is a plain shift without rotation
  // or scaling.
  site.define_two_points({0, 0, 0}, {100, 0, 0}, {500000, 6000000, 0}, {500100, 6000000, 0}, unit_of_measure::metre());
  m.set_engineering_datum(site);
  wkt_writer writer(0);
  const std::string grid = writer.engineering_grid_text(m.get_engineering_datum().grid());
  // The first point pair is written with its z values, the second one, marked by "_to", with x and
  // y only.
  EXPECT_EQ(grid, "PARAM_MT[\"engineering\",PARAMETER[\"x_local\",0],PARAMETER[\"y_local\",0],"
                  "PARAMETER[\"z_local\",0],PARAMETER[\"x_global\",500000],PARAMETER[\"y_global\",6000000],"
                  "PARAMETER[\"z_global\",0],PARAMETER[\"x_local_to\",100],PARAMETER[\"y_local_to\",0],"
                  "PARAMETER[\"x_global_to\",500100],PARAMETER[\"y_global_to\",6000000]]");
  // tools/make_writer_references.py: FNV-1a of the grid text without the listed words.
  const std::string name = writer.local_grid_name(m.get_engineering_datum());
  EXPECT_EQ(name, "Local Grid 603c16fb");

  const std::string text = writer.crs_text(m, false);
  // The grid definition stands between the name and the base system. The name is derived from the
  // grid text, so a change in how parameters are printed also renames the system.
  EXPECT_EQ(text, "FITTED_CS[\"" + name + "\"," + grid + "," + site_geogcs + "]") << text;
  EXPECT_EQ(m.item_name(item_kind::engineering_datum, false), name);
  EXPECT_EQ(writer.crs_text(m, false), text);

  // A grid of no known definition makes the survey datum's system unwritable.
  EXPECT_EQ(writer.engineering_grid_text(nullptr), "");
}

TEST(WktWriterAssembly, FingerprintsIgnoreNamesThatAuthoritiesStandFor)
{
  // tools/make_writer_references.py: MD5 of the compact text with the GEOGCS name cleared.
  coordinate_manager site = read_text(site_geogcs);
  EXPECT_EQ(crs_fingerprint(site), "465df2f3b80c8661bf8601366aebfdd5");
  coordinate_manager renamed = read_text(R"(GEOGCS["Other",DATUM["D",SPHEROID["S",6378137,298.257223563]],)"
                                         R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])");
  EXPECT_EQ(crs_fingerprint(renamed), crs_fingerprint(site));
  // A datum without an authority is known by its name: renaming it is a change.
  coordinate_manager other_datum = read_text(R"(GEOGCS["Site",DATUM["E",SPHEROID["S",6378137,298.257223563]],)"
                                             R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])");
  EXPECT_NE(crs_fingerprint(other_datum), crs_fingerprint(site));
  // With an authority the name no longer counts.
  coordinate_manager a =
      read_text(R"(GEOGCS["Site",DATUM["D",SPHEROID["S",6378137,298.257223563],)"
                R"(AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])");
  coordinate_manager b =
      read_text(R"(GEOGCS["Site",DATUM["E",SPHEROID["S",6378137,298.257223563],)"
                R"(AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])");
  EXPECT_EQ(crs_fingerprint(a), crs_fingerprint(b));
  coordinate_manager empty;
  // Nothing to write gives an empty fingerprint, not the 32 digits that MD5 yields for an empty
  // text.
  EXPECT_EQ(crs_fingerprint(empty), "");
}

TEST(WktWriterAssembly, FirstSystemOfATransformManager)
{
  transform_manager managers;
  wkt_writer writer(0);
  EXPECT_EQ(writer.first_crs_text(managers), "");
  managers.add(read_text(site_geogcs));
  EXPECT_EQ(writer.first_crs_text(managers), site_geogcs);
}

TEST(WktWriterAssembly, ComponentsByDatumAndKind)
{
  coordinate_manager m;
  m.add_survey_datum(named_datum("ETRS89"));
  m.add_geodetic_datum(named_datum("WGS 84"));
  m.set_map_projection(new transverse_mercator(datum_ellipsoid::wgs84(), vertex3d{3 * assembly_deg, 0, 0},
                                               vertex3d{500000, 0, 0}, 0.9996),
                       false);
  m.get_projection().set_name("UTM 31N");
  m.set_linear_unit(unit_of_measure::metre());
  wkt_writer writer(0);
  wkt_object node;
  const struct
  {
    const char* datum;
    // The table fixes how kind and datum combine: 0x02 gives a GEOGCS for both datums, while 0x04
    // gives a PROJCS only for the survey datum, as the projection belongs to that one.
    uint16_t kinds;
    const char* keyword; // "" when nothing is written
  } cases[] = {
      {"ETRS89", m.native_kind(true), "PROJCS"},
      {"ETRS89", 0x04, "PROJCS"},
      {"ETRS89", 0x02, "GEOGCS"},
      {"ETRS89", 0x20, ""},
      {"WGS 84", 0x02, "GEOGCS"},
      {"WGS 84", 0x04, ""},
      {"Nowhere", 0x02, ""},
  };
  for (const auto& c : cases)
  {
    const bool written = writer.write_crs_component(m, c.datum, c.kinds, node);
    EXPECT_EQ(written, *c.keyword != '\0') << c.datum << " " << c.kinds;
    // The node is shared by all cases, so its keyword is looked at only after a successful write;
    // otherwise it could be left from an earlier case.
    if (written)
    {
      EXPECT_EQ(node.keyword, c.keyword) << c.datum << " " << c.kinds;
    }
  }
}

TEST(WktWriterAssembly, LocalGridNameFollowsTheLayout)
{
  engineering_datum site;
  // The last two numbers before the unit are the local and global azimuth in radians. They are
  // written in degrees: 0.01 * 180 / pi = 0.572957795 to nine decimals.
  site.define_one_point({10, 20, 0}, {500000, 6000000, 0}, {1, 1, 1}, {1, 1, 1}, 0.0, 0.01, unit_of_measure::metre());
  wkt_writer writer(0);
  const std::string compact = writer.local_grid_name(site);
  EXPECT_EQ(compact.rfind("Local Grid ", 0), 0u);
  // The name has a fixed length, 11 characters of prefix and 8 hexadecimal digits.
  EXPECT_EQ(compact.size(), std::string("Local Grid 01234567").size());
  EXPECT_EQ(writer.local_grid_name(site), compact);
  // Indented text keeps its white space through the word removal: another name.
  writer.set_indented(true);
  EXPECT_NE(writer.local_grid_name(site), compact);
  // A fresh writer is needed here, since the other one is now set to indented output and the
  // searches below expect text without white space.
  const std::string grid = wkt_writer(0).engineering_grid_text(site.grid());
  EXPECT_NE(grid.find("PARAMETER[\"azimuth_local\",0,UNIT[\"degree\""), std::string::npos) << grid;
  EXPECT_NE(grid.find("PARAMETER[\"azimuth_global\",0.572957795,UNIT[\"degree\""), std::string::npos) << grid;
}
