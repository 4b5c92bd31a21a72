#include <gtest/gtest.h>

#include <functional>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/tests/manager_fixtures.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

// A change made after a conversion reaches the next one: the built graph goes, the point the
// manager holds from before no longer passes for a converted one, and the same point converted
// again takes the new path. The manager's parts tell each other of such changes; these tests
// hold that they do.

namespace
{

namespace g2 = Rux::geo2;
using g2::testing::manager_datum;

constexpr uint16_t changes_geocentric = 0x1011;
constexpr uint16_t changes_geographic_degrees = 0x0212;
constexpr uint16_t changes_projected = 0x1014;
constexpr uint16_t changes_projected_vertical = 0x1024;

// WGS 84 (the survey datum, UTM zone 31 north) and A on International 1924, translated to WGS 84.
g2::coordinate_manager changes_manager()
{
  g2::coordinate_manager m;
  m.add_survey_datum(g2::geodetic_datum::wgs84());
  m.add_geodetic_datum(manager_datum("A", g2::datum_ellipsoid::from_code(7022)));
  g2::transformation_matrix a_to_b({-87, -98, -121}, g2::unit_of_measure::metre());
  m.add_transformation("A", "WGS 84", &a_to_b, true);
  m.set_utm_projection(31, true);
  m.build_operations();
  return m;
}

bool converted(uint16_t status)
{
  return status > 0 && status < 256;
}

} // namespace

TEST(CoordinateManagerChanges, ATransformationReplacedAfterAConversion)
{
  g2::coordinate_manager m = changes_manager();
  const g2::vertex3d p{4000000.0, 300000.0, 4900000.0};
  uint16_t status = 0;
  m.make_coordinate(p, "A", changes_geocentric);
  const g2::vertex3d before = m.get_point("WGS 84", changes_geocentric, status);
  ASSERT_TRUE(converted(status));
  EXPECT_NEAR(before.x - p.x, -87.0, 1e-6);
  EXPECT_NEAR(before.y - p.y, -98.0, 1e-6);
  EXPECT_NEAR(before.z - p.z, -121.0, 1e-6);

  g2::transformation_matrix replaced({10, 20, 30}, g2::unit_of_measure::metre());
  ASSERT_GE(m.add_transformation("A", "WGS 84", &replaced, true), 0);
  // The held output came from the operations that went with the graph: the held input is converted
  // afresh, and so is the same point made again.
  const g2::vertex3d held = m.get_point("WGS 84", changes_geocentric, status);
  ASSERT_TRUE(converted(status));
  EXPECT_NEAR(held.x - p.x, 10.0, 1e-6);

  m.make_coordinate(p, "A", changes_geocentric);
  const g2::vertex3d after = m.get_point("WGS 84", changes_geocentric, status);
  ASSERT_TRUE(converted(status));
  EXPECT_NEAR(after.x - p.x, 10.0, 1e-6);
  EXPECT_NEAR(after.y - p.y, 20.0, 1e-6);
  EXPECT_NEAR(after.z - p.z, 30.0, 1e-6);
}

// Each change to the vertical datums after a first conversion; the same point, converted again to
// heights above the vertical datum, takes the offset it leaves. WGS 84 (5°E, 52°N, 100 m) in UTM
// 31N by cct: 637294.3658943714, 5762926.8129140390.
TEST(CoordinateManagerChanges, VerticalDatumsChangedAfterAConversion)
{
  struct case_row
  {
    const char* name;
    std::function<void(g2::coordinate_manager&)> change;
    double height;
  };
  const case_row rows[] = {
      {"an offset added", [](g2::coordinate_manager& m) { m.add_fixed_offset("WGS 84", 10.0); }, 90.0},
      {"an offset set",
       [](g2::coordinate_manager& m) {
         m.add_fixed_offset("WGS 84", 10.0);
         m.get_point("WGS 84", changes_projected_vertical);
         m.set_fixed_offset("WGS 84", 4.0);
       },
       96.0},
      {"the vertical datums cleared",
       [](g2::coordinate_manager& m) {
         m.add_fixed_offset("WGS 84", 10.0);
         m.get_point("WGS 84", changes_projected_vertical);
         m.clear_vertical_datums();
       },
       100.0},
  };
  const g2::vertex3d p{5.0, 52.0, 100.0};
  for (const case_row& r : rows)
  {
    SCOPED_TRACE(r.name);
    g2::coordinate_manager m = changes_manager();
    uint16_t status = 0;
    m.make_coordinate(p, "WGS 84", changes_geographic_degrees);
    const g2::vertex3d first = m.get_point("WGS 84", changes_projected, status);
    ASSERT_TRUE(converted(status));
    EXPECT_NEAR(first.z, 100.0, 1e-6);

    r.change(m);
    m.make_coordinate(p, "WGS 84", changes_geographic_degrees);
    const g2::vertex3d q = m.get_point("WGS 84", changes_projected_vertical, status);
    ASSERT_TRUE(converted(status));
    EXPECT_NEAR(q.x, 637294.3658943714, 1e-4);
    EXPECT_NEAR(q.y, 5762926.8129140390, 1e-4);
    EXPECT_NEAR(q.z, r.height, 1e-6);
  }
}
