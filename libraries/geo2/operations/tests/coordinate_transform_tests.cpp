#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transform_manager.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

namespace
{

namespace g2 = Rux::geo2;

// ED50 on the International 1924 ellipsoid in UTM zone 31 north, tied to WGS 84 by three
// geocentric translations.
g2::coordinate_manager ed50_utm31_manager()
{
  g2::coordinate_manager m;
  m.name = "ED50 / UTM zone 31N";
  m.add_survey_datum(g2::geodetic_datum("ED50", g2::datum_ellipsoid::from_code(7022), g2::datum_meridian::greenwich()));
  m.add_geodetic_datum(g2::geodetic_datum::wgs84());
  m.set_utm_projection(31, true);
  g2::transformation_matrix helmert({-87.0, -98.0, -121.0}, g2::unit_of_measure::metre());
  m.add_transformation("ED50", "WGS 84", &helmert, true);
  m.set_linear_unit(g2::unit_of_measure::metre());
  m.set_angular_unit(g2::unit_of_measure::degree());
  m.build_operations();
  return m;
}

} // namespace

TEST(CoordinateTransform, GridToWgs84Smoke)
{
  g2::coordinate_transform t;
  ASSERT_EQ(t.use_manager(ed50_utm31_manager()), 0);
  ASSERT_TRUE(t.set_up_grid_to_wgs84());
  // cs2cs --3d +proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121 +to +proj=longlat +datum=WGS84
  const g2::vertex3d r = t.apply({500000.0, 4649776.22482, 0.0});
  EXPECT_TRUE(t.succeeded());
  EXPECT_NEAR(r.x, 2.9988737711, 1e-9);
  EXPECT_NEAR(r.y, 41.9981849809, 1e-9);
  EXPECT_NEAR(r.z, 60.8289648537, 1e-3);
}
