/*
 * Checks that a projection and its own inverse undo each other, for a table of projection methods.
 * A row pairs a factory with an area and a tolerance, so one loop can drive constructors with
 * quite different parameters. The loop builds the projection, asks it for its inverse and sends
 * lattice points through both. No reference coordinates are used: a pass shows that the two
 * directions agree, not that the projected position is right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "libraries/geo2/projections/equidistant_cylindrical.h"
#include "libraries/geo2/projections/hotine_oblique_mercator.h"
#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"
#include "libraries/geo2/projections/new_zealand_map_grid.h"
#include "libraries/geo2/projections/oblique_stereographic.h"
#include "libraries/geo2/projections/polar_stereographic.h"
#include "libraries/geo2/projections/tests/reference_table.h"
#include "libraries/geo2/projections/transverse_mercator_south.h"

namespace
{

namespace g = Rux::geo2;
namespace gt = Rux::geo2::testing;

struct round_trip_case
{
  const char* name;
  // Returns a new object that the caller owns; the loop hands it to a unique_ptr at once.
  std::function<g::map_projection*()> make;
  double lon_min, lon_max, lat_min, lat_max; // degrees
  double tolerance;                          // radians
};

// Longitude comes first and becomes x, latitude becomes y, both in radians.
g::vertex3d round_trip_origin(double lon, double lat)
{
  return {lon * gt::deg, lat * gt::deg, 0.0};
}

} // namespace

// Forward then reverse on a 13 × 13 lattice over each method's area of use returns the input.
TEST(ProjectionSetRoundTrip, LatticePerMethod)
{
  const g::datum_ellipsoid wgs84 = g::datum_ellipsoid::wgs84();
  // The factories capture wgs84 by reference, so it must outlive their calls in the loop.
  const round_trip_case cases[] = {
      {"tm south", [&] { return new g::transverse_mercator_south(wgs84, round_trip_origin(29, 0), {}, 1.0); }, 24, 34,
       -35, -20, 1e-11},
      {"hotine a",
       [&] {
         return new g::hotine_oblique_mercator(wgs84, round_trip_origin(115, 4), {}, 0.99984, 53.3 * gt::deg,
                                               53.1 * gt::deg);
       },
       108, 120, -2, 9, 1e-10},
      {"swiss",
       [&] {
         return new g::hotine_oblique_mercator(g::datum_ellipsoid::from_code(7004), round_trip_origin(7.44, 46.95),
                                               2600000.0, 1200000.0, 1.0, g::pi / 2, g::pi / 2);
       },
       5, 11, 45, 48.5, 1e-10},
      {"eqc", [&] { return new g::equidistant_cylindrical(wgs84, 0.0, 0.4, {}); }, -179, 179, -89, 89, 1e-11},
      {"eqc sphere", [&] { return new g::equidistant_cylindrical_spherical(wgs84, {}, {}, 1.0); }, -179, 179, -89, 89,
       1e-12},
      {"stereographic",
       [&] {
         return new g::stereographic(wgs84, round_trip_origin(5.4, 52.2), {155000.0, 463000.0, 0}, 0.9999);
       },
       -20, 30, 30, 75, 1e-10},
      {"polar a", [&] { return new g::polar_stereographic(wgs84, round_trip_origin(0, -90), {}, 0.994); }, -179, 179,
       -89, -50, 1e-11},
      {"polar c", [&] { return new g::polar_stereographic(wgs84, 1.0, 70.0 * gt::deg, 10.0, 20.0); }, -179, 179, 50, 89,
       1e-11},
      {"laea", [&] { return new g::lambert_azimuthal_equal_area(wgs84, round_trip_origin(10, 52), {}, 1.0); }, -30, 50,
       20, 85, 1e-11},
      {"nzmg",
       [&] {
         return new g::new_zealand_map_grid(g::datum_ellipsoid::from_code(7022), round_trip_origin(173, -41),
                                            {2510000.0, 6023150.0, 0}, 1.0);
       },
       166, 179, -47, -34, 1e-9},
  };
  for (const round_trip_case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<g::map_projection> forward(c.make());
    const std::unique_ptr<g::transform> back(forward->inverse());
    for (int i = 0; i <= 12; ++i)
      for (int j = 0; j <= 12; ++j)
      {
        // Both ends are included: for "tm south" i = 0 gives 24, i = 6 gives the central meridian
        // 29 and i = 12 gives 34.
        const double lon = c.lon_min + (c.lon_max - c.lon_min) * i / 12.0;
        const double lat = c.lat_min + (c.lat_max - c.lat_min) * j / 12.0;
        const g::vertex3d p{lon * gt::deg, lat * gt::deg, 1.5};
        const g::vertex3d q = back->apply(forward->apply(p));
        // Longitudes are compared without wrapping, so a result one turn away would fail; the
        // areas stop at 179 degrees, short of the antimeridian. On the ground 1e-11 radians is
        // about 0.06 mm.
        EXPECT_NEAR(q.x, p.x, c.tolerance) << lon << " " << lat;
        EXPECT_NEAR(q.y, p.y, c.tolerance) << lon << " " << lat;
        // Height must pass through both directions unchanged, hence the exact comparison.
        EXPECT_EQ(q.z, 1.5);
      }
  }
}
