// Conversion endpoints, the fixed two-step and geoid tables, and the default transformations to
// WGS 84 on the test dataset (mini.sql + crsdb.sql).
#include <gtest/gtest.h>

#include "libraries/geo2/crsdb/crs_endpoint.h"
#include "libraries/geo2/crsdb/tests/test_dataset.h"
#include "libraries/geo2/model/coordinate_manager.h"

#include <string>

using namespace Rux::geo2;
using crsdb_test::test_dataset;

namespace
{

// Holds a definition made from a code. The constructor does not report a failure, so a test has to
// look at definition.valid itself. An endpoint made from it keeps a pointer to the definition, so
// this object has to outlive the endpoint.
struct from_code
{
  explicit from_code(int code) : definition(test_dataset()) { definition.init_from_epsg(code); }
  crs_definition definition;
};

} // namespace

TEST(CrsEndpoint, SidesAndHub)
{
  struct row
  {
    int code;
    bool at_hub;
    uint16_t kind;
    bool valid;
  };
  // 4258 and 4230 share the coordinate kind of the hub without being at the hub: a geographic
  // system on another datum still needs a datum step. Only 4326 itself is at it.
  const row rows[] = {
      {4326, true, hub_coordinate_kind, true},
      {32631, false, 0x1004, true},
      {4258, false, hub_coordinate_kind, true},
      // No datum of WGS 84 in the manager: the side cannot meet the hub yet.
      {4230, false, hub_coordinate_kind, true},
  };
  for (const row& r : rows)
  {
    const from_code d(r.code);
    ASSERT_TRUE(d.definition.valid) << r.code;
    const crs_endpoint e(test_dataset(), &d.definition, true);
    EXPECT_EQ(e.at_hub, r.at_hub) << r.code << " " << e.datum_name << " / " << e.hub_name;
    // Bit 0x20 is masked out, so the comparison holds whether it is set or not: 0x1024 and 0x1004
    // both match the row of 32631.
    EXPECT_EQ(e.kind & ~0x20, r.kind) << r.code;
    EXPECT_EQ(e.valid, r.valid) << r.code;
    EXPECT_EQ(e.hub_kind, hub_coordinate_kind);
    // The endpoint remembers the address of the definition it came from, while it works on a
    // manager of its own.
    EXPECT_EQ(e.source_definition, &d.definition);
    EXPECT_EQ(e.datum_name, d.definition.manager->survey_datum_name());
    EXPECT_EQ(e.hub_name, hub_datum_name(d.definition.manager));
    // A copy of the definition, not the definition.
    EXPECT_NE(e.manager, d.definition.manager);
    const crs_endpoint copy(test_dataset(), e);
    EXPECT_EQ(copy.at_hub, e.at_hub);
    EXPECT_EQ(copy.hub_name, e.hub_name);
    EXPECT_EQ(copy.combined_code, e.combined_code);
  }
  // Without a definition the endpoint is invalid but still reports being at the hub, so at_hub
  // means something only together with valid.
  const crs_endpoint none(test_dataset(), nullptr, false);
  EXPECT_FALSE(none.valid);
  EXPECT_TRUE(none.at_hub);
  EXPECT_EQ(hub_datum_name(nullptr), "");
}

TEST(CrsEndpoint, DefaultTwoStep)
{
  struct row
  {
    int64_t geographic;
    int64_t target;
    int64_t area;
    int64_t first;
    int64_t second;
  };
  // The area decides between pairs: 4267 takes 1243 first in area 2373 and 1241 in the other areas
  // listed. A pair of zeros means that no fixed two-step exists. The last row has 4267 in its low
  // 32 bits, so a lookup that cut the code down to 32 bits would wrongly find a pair.
  const row rows[] = {
      {4267, 4326, 1349, 1241, 1188},
      {4267, 4326, 2373, 1243, 1188},
      {4267, 4326, 2374, 1241, 1188},
      {4267, 4326, 1262, 1241, 1188},
      {4267, 4269, 2373, 1243, 1188},
      {4139, 4326, 0, 1461, 1188},
      {4135, 4326, 0, 1454, 1188},
      {4202, 4326, 0, 1803, 1150},
      {4203, 4326, 0, 1804, 1150},
      {4277, 4326, 0, 7709, 1149},
      {4277, 4230, 0, 0, 0},
      {4230, 4326, 0, 0, 0},
      {4267 + (int64_t(1) << 32), 4326, 2373, 0, 0},
  };
  for (const row& r : rows)
  {
    // Starting from -1 shows that the function writes the second code in every case, including the
    // 0 for "no pair".
    int64_t second = -1;
    EXPECT_EQ(default_two_step(test_dataset(), r.geographic, r.target, r.area, second), r.first)
        << r.geographic << " " << r.area;
    EXPECT_EQ(second, r.second) << r.geographic << " " << r.area;
  }
}

TEST(CrsEndpoint, GeoidModelForVerticalCrs)
{
  struct row
  {
    int64_t vertical;
    int64_t geographic;
    int64_t area;
    int32_t model;
  };
  // The model depends on all three codes. 5701 gives model 30 in area 2792 but none in 1262, and
  // 5773 gives model 4 with 4326 but none with 4230. Zero stands for no model, and the last row
  // again carries a valid code in its low 32 bits.
  const row rows[] = {
      {5773, 4326, 1262, 4},  {3855, 4258, 1262, 15}, {5703, 4269, 1262, 92},
      {6360, 4326, 1262, 92}, {5701, 4326, 2792, 30}, {5701, 4326, 1262, 0},
      {5773, 4230, 1262, 0},  {5714, 4326, 1262, 0},  {5773 + (int64_t(1) << 32), 4326, 1262, 0},
  };
  for (const row& r : rows)
    EXPECT_EQ(geoid_model_for_vertical_crs(test_dataset(), r.vertical, r.geographic, r.area), r.model)
        << r.vertical << " " << r.geographic << " " << r.area;
}

TEST(CrsEndpoint, DefaultTransformationsToWgs84)
{
  // ED50: the dataset's transformation to WGS 84 is appended and the manager rebuilt.
  const from_code ed50(23031);
  crs_endpoint e(test_dataset(), &ed50.definition, true);
  EXPECT_TRUE(e.add_default_transformations(nullptr));
  EXPECT_TRUE(e.has_transformations || !e.transformations_text().empty());
  // The hub is named as the rebuilt manager names its WGS 84 datum.
  EXPECT_EQ(e.hub_name, hub_datum_name(e.manager));
  // An index of 0 or more proves that the hub name is really one of the datums in the rebuilt
  // manager.
  EXPECT_GE(e.manager->find_geodetic_datum_index(e.hub_name), 0);
  // A side that already carries a TRANSFORM is not extended again.
  const std::string before = e.wkt_text();
  // The second call returns true although it adds nothing, so true means that transformations are
  // there and not that this call appended them.
  EXPECT_TRUE(e.add_default_transformations(nullptr));
  EXPECT_EQ(e.wkt_text(), before);
  // The source definition is untouched.
  EXPECT_EQ(ed50.definition.transformations_text(), "");

  // NAD27 in Alaska: the fixed pair 1243 + 1188.
  const from_code alaska(26731);
  crs_endpoint nad27(test_dataset(), &alaska.definition, false);
  // The codes are dereferenced just below, so the test has to stop here if the endpoint has none.
  ASSERT_TRUE(nad27.codes);
  int64_t second = 0;
  // The lookup runs on the endpoint's own codes. Getting 1243 and not 1241 shows that the area of
  // system 26731 reached the choice.
  EXPECT_EQ(default_two_step(test_dataset(), nad27.codes->geographic_code, 4326, nad27.codes->area_code, second), 1243);
  EXPECT_TRUE(nad27.add_default_transformations(nullptr));
  const std::string texts = nad27.transformations_text();
  // The quotes are part of the search text, so only a complete quoted code matches and not the
  // same digits within a longer number.
  EXPECT_NE(texts.find("\"1243\""), std::string::npos) << texts;
  EXPECT_NE(texts.find("\"1188\""), std::string::npos) << texts;
  // The steps are applied one after the other, so their order in the text matters as well as their
  // presence.
  EXPECT_LT(texts.find("\"1243\""), texts.find("\"1188\""));

  // WGS 84 itself with nothing to add.
  const from_code wgs84(4326);
  crs_endpoint hub(test_dataset(), &wgs84.definition, false);
  // At the hub there is nothing to add, and the result is false. With no time-dependent
  // transformation present, set_epoch finds nothing to set and returns false too.
  EXPECT_FALSE(hub.add_default_transformations(nullptr));
  EXPECT_FALSE(hub.set_epoch(2020.0));
}

TEST(CrsEndpoint, EpochOfATimeDependentTransformation)
{
  const std::string itrf = R"(GEOGCS["ITRF2014",DATUM["ITRF2014",SPHEROID["GRS 1980",6378137,298.257222101]],)"
                           R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
  const std::string wgs84 = R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
                            R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
  // The parameters include t_0 and t_trans but no plain "t", which is the one set_epoch writes.
  // The first call therefore has to append it, and the lookup must match the full name.
  const std::string helmert =
      R"(PARAM_MT["time_dependent_position_vector",PARAMETER["dx",0.0521],PARAMETER["dy",0.0493],)"
      R"(PARAMETER["dz",-0.0585],PARAMETER["ex",0.000891],PARAMETER["ey",0.00539],PARAMETER["ez",-0.008712],)"
      R"(PARAMETER["ppm",0.00134],PARAMETER["rate_dx",0.0001],PARAMETER["rate_dy",0.0001],)"
      R"(PARAMETER["rate_dz",-0.0019],PARAMETER["rate_ex",0.000081],PARAMETER["rate_ey",0.00049],)"
      R"(PARAMETER["rate_ez",-0.000792],PARAMETER["rate_ppm",0.00011],PARAMETER["t_0",2010.0],)"
      R"(PARAMETER["t_trans",2020.5]])";
  crs_definition d(test_dataset(),
                   itrf + R"(,TRANSFORM["ITRF2014 to WGS 84",)" + itrf + "," + wgs84 + "," + helmert + "]");
  ASSERT_TRUE(d.valid) << d.error_text;
  crs_endpoint e(test_dataset(), &d, true);
  ASSERT_FALSE(e.at_hub);
  EXPECT_TRUE(e.find_named_param("time_dependent_position_vector"));
  // Absent: a PARAMETER "t" is appended; present: its value is replaced.
  EXPECT_TRUE(e.set_epoch(2021.25));
  // The cast to a const reference selects the const find_named. Value 0 of a PARAMETER is its
  // name, so the number is read from index 1.
  const wkt::wkt_object* t = static_cast<const wkt::wkt_object&>(*e.wkt).find_named("PARAMETER", "t");
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->value_as_double(1), 2021.25);
  EXPECT_TRUE(e.set_epoch(2022.5));
  // The node is looked up again instead of reusing the old pointer, since set_epoch may have
  // changed the tree it pointed into.
  t = static_cast<const wkt::wkt_object&>(*e.wkt).find_named("PARAMETER", "t");
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->value_as_double(1), 2022.5);
  // The definition the endpoint was made from is not touched.
  EXPECT_EQ(d.find("PARAMETER") == nullptr, false);
  // The line before makes sure that the source still has PARAMETER nodes, so the missing "t" is
  // not just the result of an empty tree.
  EXPECT_EQ(static_cast<const wkt::wkt_object&>(*d.wkt).find_named("PARAMETER", "t"), nullptr);
}
