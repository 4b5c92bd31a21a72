// Queries and tree edits of a CRS definition.
#include <gtest/gtest.h>

#include "libraries/geo2/crsdb/crs_definition.h"
#include "libraries/geo2/crsdb/tests/test_dataset.h"

#include <memory>
#include <stdexcept>
#include <string>

using namespace Rux::geo2;
using crsdb_test::test_dataset;

namespace
{

// The optional values land inside DATUM, after SPHEROID; an empty string leaves the whole clause
// out. geogcs("G", "1,2,3,0,0,0,0") gives DATUM["D_G",SPHEROID[...],TOWGS84[1,2,3,0,0,0,0]]. The
// last character of the text closes GEOGCS, which the authority tests rely on when they insert
// before it.
std::string geogcs(const std::string& name, const std::string& towgs84 = "")
{
  return R"(GEOGCS[")" + name + R"(",DATUM["D_)" + name + R"(",SPHEROID["International 1924",6378388,297])" +
         (towgs84.empty() ? "" : ",TOWGS84[" + towgs84 + "]") +
         R"(],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
}

// The parameters are pasted directly in front of false_easting, so they must be empty or end with
// a comma.
std::string projcs(const std::string& projection, const std::string& parameters)
{
  return R"(PROJCS["P",)" + geogcs("G") + R"(,PROJECTION[")" + projection + R"("],)" + parameters +
         R"(PARAMETER["false_easting",0],PARAMETER["false_northing",0],UNIT["metre",1]])";
}

// The source is a complete GEOGCS text and becomes the first child; the fixed "Target" system is
// the second and PARAM_MT the third.
std::string transform_text(const std::string& name, const std::string& source)
{
  return R"(TRANSFORM[")" + name + R"(",)" + source + "," + geogcs("Target") +
         R"(,PARAM_MT["geocentric_translation",PARAMETER["dx",1],PARAMETER["dy",2],PARAMETER["dz",3]]])";
}

// A definition holding the text as parsed; identification and the manager do not matter here.
std::unique_ptr<crs_definition> tree_of(const std::string& text)
{
  auto d = std::make_unique<crs_definition>(test_dataset());
  d->init_from_wkt(text);
  return d;
}

} // namespace

TEST(CrsDefinitionQueries, PolarAndSouthern)
{
  // A polar projection name is not enough without a latitude: the row with no parameters expects
  // false for both. A latitude of -71 gives polar and southern, 90 only polar.
  struct row
  {
    std::string text;
    bool polar;
    bool southern;
  };
  const row rows[] = {
      {projcs("Polar_Stereographic", R"(PARAMETER["latitude_of_origin",-71],)"), true, true},
      {projcs("stereographic_north_polar", R"(PARAMETER["latitude_of_origin",90],)"), true, false},
      {projcs("POLAR_STEREOGRAPHIC", ""), false, false},
      // latitude_of_origin is asked before standard_parallel_1.
      {projcs("Lambert_Conformal_Conic_2SP",
              R"(PARAMETER["standard_parallel_1",-30],PARAMETER["latitude_of_origin",10],)"),
       false, false},
      {projcs("Lambert_Conformal_Conic_2SP", R"(PARAMETER["standard_parallel_1",-30],)"), false, true},
      {geogcs("G"), false, false},
  };
  for (const row& r : rows)
  {
    const auto d = tree_of(r.text);
    EXPECT_EQ(d->is_polar(), r.polar) << r.text;
    EXPECT_EQ(d->is_southern(), r.southern) << r.text;
  }
  // A definition that was never initialised has no tree to ask and answers false to both.
  crs_definition none(test_dataset());
  EXPECT_FALSE(none.is_polar());
  EXPECT_FALSE(none.is_southern());
}

TEST(CrsDefinitionQueries, Comparisons)
{
  const auto projected = tree_of(projcs("Transverse_Mercator", ""));
  const auto geographic = tree_of(geogcs("G"));
  // Differs from the other geographic system only by its TOWGS84 clause, so the failed match below
  // shows that the clause counts in the horizontal comparison.
  const auto other_geographic = tree_of(geogcs("G", "1,2,3,0,0,0,0"));
  // A projected system's PROJCS against the other's GEOGCS.
  EXPECT_FALSE(projected->same_horizontal(geographic.get()));
  EXPECT_FALSE(geographic->same_horizontal(projected.get()));
  EXPECT_TRUE(geographic->same_horizontal(geographic.get()));
  EXPECT_FALSE(geographic->same_horizontal(other_geographic.get()));
  EXPECT_FALSE(geographic->same_horizontal(nullptr));
  // Neither has a VERT_CS: equal.
  EXPECT_TRUE(projected->same_vertical(geographic.get()));
  EXPECT_TRUE(projected->same_wkt(projected.get()));
  EXPECT_FALSE(projected->same_wkt(geographic.get()));

  // Two geographic definitions without GEOGCS (local systems) compare equal.
  const auto local_a = tree_of(R"(LOCAL_CS["a",LOCAL_DATUM["x",0],UNIT["metre",1]])");
  // Name and datum both differ from the first local system, so the match comes only from the
  // missing GEOGCS on both sides.
  const auto local_b = tree_of(R"(LOCAL_CS["b",LOCAL_DATUM["y",0],UNIT["metre",1]])");
  EXPECT_TRUE(local_a->same_horizontal(local_b.get()));
}

TEST(CrsDefinitionQueries, TextsAndOwnTransformation)
{
  const std::string mine = geogcs("Mine", "5,6,7,0,0,0,0");
  const auto none = tree_of(mine);
  EXPECT_EQ(none->transformations_text(), "");
  // The expected text goes through the parser and writer too, so that formatting cannot make the
  // two sides differ.
  EXPECT_EQ(none->geographic_text(), wkt::wkt_object(mine).to_string(false));
  // Starts as false so that the true expected below must have been written by the call.
  bool unambiguous = false;
  const wkt::wkt_object* own = none->own_transformation(unambiguous);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->keyword, "TOWGS84");
  EXPECT_TRUE(unambiguous);

  // The definition text is a comma-separated run of top-level objects: the GEOGCS and, beside it,
  // two TRANSFORMs.
  const auto two = tree_of(mine + "," + transform_text("a", mine) + "," + transform_text("b", mine));
  const std::string a = wkt::wkt_object(transform_text("a", mine)).to_string(false);
  const std::string b = wkt::wkt_object(transform_text("b", mine)).to_string(false);
  EXPECT_EQ(two->transformations_text(), a + "," + b);
  EXPECT_EQ(two->geographic_text(), wkt::wkt_object(mine).to_string(false) + "," + a + "," + b);
  // With several TRANSFORMs the last one is returned, ahead of the TOWGS84 that is also present.
  // The flag still holds true from the previous call, so the call has to clear it.
  own = two->own_transformation(unambiguous);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->name(), "b");
  EXPECT_FALSE(unambiguous);
  EXPECT_EQ(two->name(), "Mine");

  // A system identified as WGS 84-compatible needs no transformation of its own.
  crs_definition etrs(test_dataset());
  ASSERT_TRUE(etrs.init_from_epsg(4258));
  EXPECT_TRUE(etrs.is_wgs84_compatible());
  EXPECT_EQ(etrs.own_transformation(unambiguous), nullptr);
  crs_definition ed50(test_dataset());
  ASSERT_TRUE(ed50.init_from_epsg(4230));
  EXPECT_FALSE(ed50.is_wgs84_compatible());
}

TEST(CrsDefinitionQueries, ZepsgAuthority)
{
  struct row
  {
    std::string authorities;
    int32_t code;
  };
  // A ZEPSG authority that follows an EPSG one is not reported: the second row gives 0, not 4711.
  const row rows[] = {
      {R"(,AUTHORITY["ZEPSG","4711"])", 4711},
      {R"(,AUTHORITY["EPSG","4230"],AUTHORITY["ZEPSG","4711"])", 0},
      {R"(,AUTHORITY["OTHER","4711"])", 0},
      {"", 0},
  };
  for (const row& r : rows)
  {
    std::string text = geogcs("Mine");
    // Inserting before the final bracket makes the authorities the last children of GEOGCS rather
    // than siblings of it.
    text.insert(text.size() - 1, r.authorities);
    EXPECT_EQ(tree_of(text)->zepsg_code(), r.code) << r.authorities;
  }
  std::string text = geogcs("Mine");
  text.insert(text.size() - 1, R"(,AUTHORITY["EPSG","4230"])");
  const auto d = tree_of(text);
  // Marking keeps the number and changes its authority: 4230 was given as EPSG and is then read
  // back as a ZEPSG code. Without an authority there is nothing to mark and the call returns
  // false.
  EXPECT_TRUE(d->mark_zepsg());
  EXPECT_EQ(d->zepsg_code(), 4230);
  const auto without = tree_of(geogcs("Mine"));
  EXPECT_FALSE(without->mark_zepsg());
}

TEST(CrsDefinitionQueries, RenameAndCodes)
{
  const auto d = tree_of(projcs("Transverse_Mercator", ""));
  EXPECT_FALSE(d->rename(""));
  EXPECT_TRUE(d->rename("Renamed"));
  EXPECT_EQ(d->name(), "Renamed");
  EXPECT_TRUE(d->set_combined_code(-1));
  // Only the low 32 bits are set: -1 reads back as 4294967295, not sign-extended to a 64-bit -1.
  EXPECT_EQ(d->combined_code, 0xFFFFFFFFll);

  wkt::wkt_object metadata(R"(METADATA["x",1])");
  d->set_metadata(metadata.child_at(0));
  ASSERT_TRUE(d->metadata);
  // Passing an object without content removes the stored metadata.
  const wkt::wkt_object empty;
  d->set_metadata(&empty);
  EXPECT_FALSE(d->metadata);
}

TEST(CrsDefinitionQueries, SetTransformations)
{
  const std::string mine = geogcs("Mine", "5,6,7,0,0,0,0");
  const auto d = tree_of(mine + "," + transform_text("old", mine));
  ASSERT_TRUE(d->manager);
  // Kept to compare by address: the same manager object must survive the edit, not an equal new
  // one.
  const auto* manager = d->manager;
  // Empty text: TRANSFORMs and TOWGS84 go, the manager stays as it was.
  EXPECT_TRUE(d->set_transformations(""));
  EXPECT_FALSE(d->has_transformations);
  EXPECT_EQ(d->wkt->children.size(), 1u);
  EXPECT_EQ(d->find("TOWGS84"), nullptr);
  EXPECT_EQ(d->manager, manager);

  EXPECT_TRUE(d->set_transformations(transform_text("new", geogcs("Mine"))));
  EXPECT_TRUE(d->has_transformations);
  // The GEOGCS stays at index 0 and the new TRANSFORM follows it; the assertion guards the
  // indexing below.
  ASSERT_EQ(d->wkt->children.size(), 2u);
  EXPECT_EQ(d->wkt->children[1].name(), "new");

  // Without a parsed tree even the empty text is refused.
  crs_definition none(test_dataset());
  EXPECT_FALSE(none.set_transformations(""));
}

TEST(CrsDefinitionQueries, Towgs84ToTransform)
{
  // All zero: the clause alone goes.
  const auto zeros = tree_of(geogcs("Mine", "0,0,0,0,0,0,0"));
  EXPECT_TRUE(zeros->towgs84_to_transform());
  EXPECT_EQ(zeros->find("TOWGS84"), nullptr);
  EXPECT_EQ(zeros->wkt->children.size(), 1u);

  // The last value is written as 1e-1 on purpose: the values are expected to be carried over as
  // text, so it must not come out as 0.1.
  const auto d = tree_of(geogcs("Mine", "-87,-98,-121.5,0.1,0,0,1e-1"));
  EXPECT_TRUE(d->towgs84_to_transform());
  EXPECT_EQ(d->find("TOWGS84"), nullptr);
  ASSERT_EQ(d->wkt->children.size(), 2u);
  const wkt::wkt_object& t = d->wkt->children[1];
  EXPECT_EQ(t.keyword, "TRANSFORM");
  EXPECT_EQ(t.name(), "Mine_to_WGS84");
  ASSERT_EQ(t.children.size(), 3u);
  EXPECT_EQ(t.children[0].keyword, "GEOGCS");
  EXPECT_EQ(t.children[0].name(), "Mine");
  EXPECT_EQ(t.children[1].name(), "WGS 84");
  const wkt::wkt_object& param_mt = t.children[2];
  EXPECT_EQ(param_mt.keyword, "PARAM_MT");
  EXPECT_EQ(param_mt.name(), "position_vector");
  const char* names[] = {"dx", "dy", "dz", "ex", "ey", "ez", "ppm"};
  const char* values[] = {"-87", "-98", "-121.5", "0.1", "0", "0", "1e-1"};
  ASSERT_EQ(param_mt.children.size(), 7u);
  for (int i = 0; i < 7; ++i)
  {
    EXPECT_EQ(param_mt.children[i].name(), names[i]);
    // Value 0 of a PARAMETER is its name, value 1 the number as written.
    EXPECT_EQ(param_mt.children[i].value(1), values[i]);
  }

  // Bad values raise the standard conversion errors and change nothing.
  struct bad
  {
    std::string towgs84;
    bool out_of_range;
  };
  // In turn: a value that is not a number, three values where seven are needed, and a number
  // beyond the range of a double.
  const bad rows[] = {{"1,2,x,0,0,0,0", false}, {"1,2,3", false}, {"1,2,3,0,0,0,1e999", true}};
  for (const bad& r : rows)
  {
    const auto b = tree_of(geogcs("Mine", r.towgs84));
    // Taken before the call to prove that a throw leaves the tree untouched. In the last row six
    // good values precede the bad one, so no edit may remain from them.
    const std::string before = b->wkt_text();
    if (r.out_of_range)
      EXPECT_THROW(b->towgs84_to_transform(), std::out_of_range) << r.towgs84;
    else
    {
      // EXPECT_THROW checks only the type; the explicit catch lets the message be compared too.
      // Reaching the line after the call means nothing was thrown, which is recorded as a failure.
      try
      {
        b->towgs84_to_transform();
        ADD_FAILURE() << r.towgs84;
      }
      catch (const std::invalid_argument& e)
      {
        EXPECT_STREQ(e.what(), "invalid stod argument");
      }
    }
    EXPECT_EQ(b->wkt_text(), before);
  }
  crs_definition none(test_dataset());
  EXPECT_FALSE(none.towgs84_to_transform());
}
