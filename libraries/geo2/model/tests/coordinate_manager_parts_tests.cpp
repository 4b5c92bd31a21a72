/*
 * Checks the parts a coordinate_manager holds around its datums: projection, shift grid, local
 * grid, vertical datum, item names and recorded files. The tests that need datums start from
 * two_datums(), attach parts through the setters and read them back through lookups by datum name
 * or index, where only the survey datum has these parts. Later tests copy, rebuild, replace or
 * rename, and check that the parts follow. Pointers returned by the manager refer to objects it
 * holds, so the tests compare addresses to tell a kept object from a copied one.
 */
#include <gtest/gtest.h>

#include <string>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/tests/manager_fixtures.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/local_grid.h"

namespace
{

namespace g2 = Rux::geo2;
using g2::testing::manager_datum;

// Radians per degree. The natural origin is held in radians while the table below is in degrees,
// so 3 degrees is expected as about 0.05236.
constexpr double parts_deg = 0.017453292519943295;

// WGS 84 as the survey datum and A on International 1924.
g2::coordinate_manager two_datums()
{
  g2::coordinate_manager m;
  // The order of the two adds fixes the indices the tests pass in place of names: WGS 84 is 0 and
  // A is 1.
  m.add_survey_datum(g2::geodetic_datum::wgs84());
  m.add_geodetic_datum(manager_datum("A", g2::datum_ellipsoid::from_code(7022)));
  return m;
}

} // namespace

TEST(CoordinateManagerParts, UtmProjection)
{
  struct case_row
  {
    int zone;
    bool north;
    double central_meridian_deg;
    double false_northing;
    const char* name;
    int code;
  };
  // For zones 1 to 60 the central meridian is 6 * zone - 183, so 31 gives 3 and 1 gives -177.
  // Zones 0 and 61 lie outside that range and get meridian 0, yet still receive a name and a code.
  // The code is 16000 + zone in the north and 16100 + zone in the south, so 61 south gives 16161.
  const case_row rows[] = {
      {31, true, 3.0, 0.0, "UTM zone 31N", 16031},         {31, false, 3.0, 10000000.0, "UTM zone 31S", 16131},
      {1, true, -177.0, 0.0, "UTM zone 1N", 16001},        {0, true, 0.0, 0.0, "UTM zone 0N", 16000},
      {61, false, 0.0, 10000000.0, "UTM zone 61S", 16161},
  };
  for (const case_row& r : rows)
  {
    SCOPED_TRACE(r.name);
    g2::coordinate_manager m = two_datums();
    // Named beforehand so that the last check of the loop can show that setting a UTM projection
    // clears the planar system's own name.
    m.planar_system_item().set_name("old system");
    const g2::map_projection* p = m.set_utm_projection(r.zone, r.north);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, m.get_map_projection());
    EXPECT_NEAR(p->natural_origin().x, r.central_meridian_deg * parts_deg, 1e-15);
    EXPECT_EQ(p->natural_origin().y, 0.0);
    EXPECT_EQ(p->false_origin().x, 500000.0);
    EXPECT_EQ(p->false_origin().y, r.false_northing);
    EXPECT_EQ(p->scale_factor(), 0.9996);
    EXPECT_EQ(p->name, r.name);
    EXPECT_EQ(p->authority.name, "EPSG");
    EXPECT_EQ(p->authority.code, r.code);
    // The unit is parts per million, although scale_factor() gives the plain ratio 0.9996.
    EXPECT_EQ(p->scale_unit.factor, 1e-6);
    EXPECT_EQ(p->scale_unit.alias, "ppm");
    EXPECT_EQ(p->ellipsoid().a, 6378137.0);
    EXPECT_EQ(m.item_name(g2::item_kind::planar_system, false), "");
  }
  g2::coordinate_manager empty;
  // The projection takes its ellipsoid from the survey datum; with no datum there is none to take,
  // and the result is null.
  EXPECT_EQ(empty.set_utm_projection(31, true), nullptr);
}

TEST(CoordinateManagerParts, ComponentsAnswerForTheSurveyDatumOnly)
{
  g2::coordinate_manager m = two_datums();
  m.set_utm_projection(31, true);
  // With false the manager keeps the very object it is given instead of a copy, so the test does
  // not delete it.
  m.set_shift_grid(new g2::shift_ntv2("grid.gsb"), false);
  m.set_local_grid(new g2::engineering_grid({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}), false);
  // A name that is not in the map counts as the survey datum, so both names must reach the same
  // objects.
  for (const std::string& survey : {std::string("WGS 84"), std::string("not a datum")})
  {
    SCOPED_TRACE(survey);
    EXPECT_EQ(m.projection_for(survey), &m.get_projection());
    EXPECT_EQ(m.map_projection_for(survey), m.get_map_projection());
    EXPECT_EQ(m.shift_grid_for(survey), m.get_shift_grid());
    EXPECT_EQ(m.engineering_datum_for(survey), &m.get_engineering_datum());
    EXPECT_EQ(m.local_grid_for(survey), m.local_grid());
  }
  EXPECT_NE(m.local_grid(), nullptr);
  EXPECT_EQ(m.projection_for("A"), nullptr);
  EXPECT_EQ(m.map_projection_for(1), nullptr);
  EXPECT_EQ(m.shift_grid_for(1), nullptr);
  EXPECT_EQ(m.engineering_datum_for(1), nullptr);
  EXPECT_EQ(m.local_grid_for("A"), nullptr);
  // Unlike an unknown name, the index -1 does not stand for the survey datum here.
  EXPECT_EQ(m.projection_for(-1), nullptr);

  // The shift grid: the same object again without copy changes nothing; a copy replaces it.
  g2::shift_grid* held = m.get_shift_grid();
  m.set_shift_grid(held, false);
  EXPECT_EQ(m.get_shift_grid(), held);
  // The source of the copy is the object being replaced, so the copy must be complete before the
  // old one is let go. From here on held is not used again; the grid is fetched anew.
  m.set_shift_grid(held, true);
  ASSERT_NE(m.get_shift_grid(), nullptr);
  EXPECT_EQ(m.get_shift_grid()->first_file(), "grid.gsb");
  m.set_shift_grid(nullptr, false);
  EXPECT_EQ(m.get_shift_grid(), nullptr);
}

TEST(CoordinateManagerParts, ItemsByKind)
{
  g2::coordinate_manager m = two_datums();
  m.set_utm_projection(31, true);
  // An unnamed projection definition falls back to its map projection.
  EXPECT_EQ(m.item_name(g2::item_kind::projection, true), "UTM zone 31N");
  EXPECT_EQ(m.item_name(g2::item_kind::projection, false), "");
  EXPECT_EQ(m.item_authority(g2::item_kind::projection, true).code, 16031);
  // A code of -1 means that no authority is set.
  EXPECT_EQ(m.item_authority(g2::item_kind::projection, false).code, -1);
  EXPECT_EQ(m.item_name(g2::item_kind::planar_system, true), "UTM zone 31N");
  // Only the projection is named: the planar system falls back to it.
  m.set_item_name(g2::item_kind::projection, "Projection");
  EXPECT_EQ(m.item_name(g2::item_kind::planar_system, true), "Projection");
  EXPECT_EQ(m.item_name(g2::item_kind::planar_system, false), "");

  m.set_item_name(g2::item_kind::engineering_datum, "Site");
  m.set_item_authority(g2::item_kind::planar_system, "RUX", "twelve");
  // The planar system's fallback prefers the engineering datum: "Site" now wins over "Projection",
  // which answered while the engineering datum had no name.
  EXPECT_EQ(m.item_name(g2::item_kind::planar_system, true), "Site");
  std::string registry;
  // Starts at a value that neither a missing authority (-1) nor an unparsable code (0) gives, so
  // the 0 below must have been written by the call.
  int32_t code = -2;
  EXPECT_TRUE(m.item_authority(g2::item_kind::planar_system, false, registry, code));
  EXPECT_EQ(registry, "RUX");
  EXPECT_EQ(code, 0); // a code that does not parse counts as 0
  EXPECT_EQ(m.item_authority_code(g2::item_kind::planar_system, false), "0");

  // The vertical datum of the survey datum: its own name, else the survey datum's with fallback.
  EXPECT_EQ(m.item_name(g2::item_kind::vertical_datum, true), "WGS 84");
  EXPECT_EQ(m.item_name(g2::item_kind::vertical_datum, false), "");
  m.set_item_name(g2::item_kind::vertical_datum, "ignored: none exists");
  EXPECT_EQ(m.vertical_datum_count(), 0);
  m.add_vertical_datum("MSL", "WGS 84");
  m.set_item_authority(g2::item_kind::vertical_datum, g2::authority("EPSG", 5714));
  EXPECT_EQ(m.item_name(g2::item_kind::vertical_datum, false), "MSL");
  EXPECT_EQ(m.item_authority(g2::item_kind::vertical_datum, false).code, 5714);

  m.set_item_name(g2::item_kind::crs, "Grid");
  EXPECT_EQ(m.name, "Grid");
  // Numbers that match no item kind: setting a name has no effect, and reading gives an empty name
  // or the code -1.
  m.set_item_name(1, "nothing");
  m.set_item_name(256, "nothing");
  EXPECT_EQ(m.item_name(1, true), "");
  EXPECT_EQ(m.item_authority(7, true).code, -1);
}

// A copy of a built manager is built; a copy of one that was never built is only validated.
TEST(CoordinateManagerParts, CopyRule)
{
  g2::coordinate_manager m = two_datums();
  m.set_utm_projection(31, true);
  // This also creates the vertical datum that the copies are expected to carry.
  m.add_fixed_offset("WGS 84", 3.0);
  const g2::coordinate_manager unbuilt(m);
  EXPECT_FALSE(unbuilt.is_built());
  EXPECT_TRUE(unbuilt.is_valid());
  EXPECT_NE(unbuilt.get_map_projection(), nullptr);
  EXPECT_EQ(unbuilt.vertical_datum_count(), 1);

  m.build_operations();
  g2::coordinate_manager built(m);
  EXPECT_TRUE(built.is_built());
  g2::coordinate_manager assigned;
  assigned = m;
  EXPECT_TRUE(assigned.is_built());
  // Copies convert with their own operations.
  for (g2::coordinate_manager* c : {&m, &built, &assigned})
  {
    c->make_coordinate({5.0, 52.0, 100.0}, "WGS 84", 0x0212);
    const g2::vertex3d q = c->get_point("WGS 84", 0x1024);
    EXPECT_NEAR(q.x, 637294.3658943714, 1e-4);
    // The fixed offset is subtracted from the height: 100 - 3 = 97. The easting exceeds 500000
    // because 5 degrees lies east of the zone's meridian at 3.
    EXPECT_NEAR(q.z, 97.0, 1e-9);
  }
  // Different addresses show that the copy has operations of its own and does not point into m.
  EXPECT_NE(built.datum_operations()[0], m.datum_operations()[0]);
}

TEST(CoordinateManagerParts, ReplacingTheSurveyDatumMovesTheProjection)
{
  g2::coordinate_manager m = two_datums();
  m.set_utm_projection(31, true);
  m.build_operations();
  EXPECT_EQ(m.replace_datum("WGS 84", manager_datum("Hayford", g2::datum_ellipsoid::from_code(7022))), 0);
  EXPECT_EQ(m.survey_datum_name(), "Hayford");
  // The semi-major axis changes from 6378137 to 6378388 without another set_utm_projection() call,
  // and the manager counts as built without another build_operations().
  EXPECT_EQ(m.get_map_projection()->ellipsoid().a, 6378388.0);
  EXPECT_TRUE(m.is_built());
}

TEST(VerticalDatums, OffsetsAndLookups)
{
  g2::coordinate_manager m = two_datums();
  EXPECT_EQ(m.add_fixed_offset("WGS 84", 0.0), nullptr);
  // An offset this close to zero is treated as zero, and neither call leaves a vertical datum
  // behind.
  EXPECT_EQ(m.add_fixed_offset("WGS 84", 1e-17, g2::unit_of_measure::foot()), nullptr);
  EXPECT_EQ(m.vertical_datum_count(), 0);
  EXPECT_FALSE(m.set_fixed_offset("WGS 84", 2.0)); // nothing to set on: no vertical datum
  EXPECT_EQ(m.find_fixed_offset("WGS 84", 2.0), nullptr);

  // Unlike set_fixed_offset(), adding a nonzero offset creates the vertical datum when there is
  // none.
  ASSERT_NE(m.add_fixed_offset("WGS 84", 10.0), nullptr);
  g2::vertical_datum* v = m.survey_vertical_datum();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(m.vertical_datum_for("not in the map"), v);
  EXPECT_EQ(m.vertical_datum_for(1), nullptr);
  // A geodetic datum has at most one vertical datum: a second add returns the existing one and the
  // count stays 1.
  EXPECT_EQ(m.add_vertical_datum("Second", "WGS 84"), v);
  EXPECT_EQ(m.vertical_datum_count(), 1);
  ASSERT_NE(m.vertical_models_for(), nullptr);
  EXPECT_EQ(m.vertical_models_for("A"), nullptr);

  EXPECT_NE(m.find_fixed_offset("WGS 84", 10.0), nullptr);
  EXPECT_EQ(m.find_fixed_offset("WGS 84", 0.0), nullptr);
  // The new value comes first, then the one to look for: 10 becomes 7.
  EXPECT_TRUE(m.replace_fixed_offset("WGS 84", 7.0, 10.0));
  // Here a datum index of -1 does stand for the survey datum, unlike in projection_for(-1).
  EXPECT_DOUBLE_EQ(m.fixed_vertical_offset(-1, -1), 7.0);
  EXPECT_DOUBLE_EQ(m.fixed_vertical_offset(-1, -1, g2::unit_of_measure::foot()), 7.0 / 0.3048);
  EXPECT_TRUE(m.set_fixed_offset("WGS 84", 0.0)); // removes every fixed offset
  EXPECT_EQ(m.fixed_vertical_offset(0, -1), 0.0);
  // Removing the offsets left the vertical datum in place, so this call succeeds where the first
  // one failed. The 3 feet are read back in metres: 3 * 0.3048 = 0.9144.
  EXPECT_TRUE(m.set_fixed_offset("WGS 84", 3.0, g2::unit_of_measure::foot()));
  EXPECT_NEAR(m.fixed_vertical_offset(0, -1), 0.9144, 1e-12);
}

// A model added without a datum name takes the survey datum's when its vertical datum is linked.
TEST(VerticalDatums, WholeDefinitionIsLinked)
{
  g2::coordinate_manager m = two_datums();
  g2::vertical_datum given("NAP");
  given.set_geodetic_datum_name("WGS 84");
  given.add_offset(4.0, std::string(), -1);
  g2::vertical_datum* stored = m.add_vertical_datum(given);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->name, "NAP");
  EXPECT_EQ(stored->geodetic_datum_index(), 0);
  ASSERT_EQ(stored->models().size(), 1u);
  EXPECT_EQ(stored->models()[0]->datum_name(), "WGS 84");
  EXPECT_EQ(stored->models()[0]->datum_index(), 0);

  // Renaming the datum carries the vertical datum's references along.
  m.rename_datum("WGS 84", "World");
  // Read through the pointer obtained before the rename, so the stored object must have been
  // updated in place.
  EXPECT_EQ(stored->geodetic_datum_name(), "World");
}

// Validation records the files of the shift grids: only the names that are set, by position.
TEST(ManagerModelFiles, ShiftGridFilesAreRecorded)
{
  g2::coordinate_manager m = two_datums();
  auto* grid = new g2::shift_ntv2("first.gsb");
  grid->height_file = "third.gtx";
  m.set_shift_grid(grid, false);
  // Validation alone fills the records; no build is needed.
  m.validate();
  const auto& records = m.model_files().records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, 1);
  EXPECT_NE(records[0].path.find("first.gsb"), std::string::npos);
  // The kind is the position of the file within the grid, not the record's place in the list: the
  // second name is not set, so kind 3 directly follows kind 1.
  EXPECT_EQ(records[1].kind, 3);
  EXPECT_NE(records[1].path.find("third.gtx"), std::string::npos);
  m.reset();
  EXPECT_TRUE(m.model_files().records().empty());
}
