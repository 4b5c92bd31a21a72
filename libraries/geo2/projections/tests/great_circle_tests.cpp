/*
 * Tests where two great circles, each given by a point and an azimuth, cross, and then the
 * geodesic entry points for the ellipsoid, the unit sphere and the sphere. Table values in degrees
 * become radians before a call, and a vertex keeps longitude in x and latitude in y. Refusals go
 * through one helper that turns the exception into its text, so they are compared like results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/projections/great_circle.h"
#include "libraries/geo2/projections/tests/reference_table.h"

namespace
{

namespace g = Rux::geo2;
namespace gt = Rux::geo2::testing;

// Returns the message of a geo_error, or an empty string when the circles give an intersection,
// which is dropped. Other exception types pass through and fail the test.
std::string great_circle_error(const g::vertex3d& p1, double az1, const g::vertex3d& p2, double az2)
{
  try
  {
    g::intersect_great_circles(p1, az1, p2, az2);
  }
  catch (const g::geo_error& e)
  {
    return e.what();
  }
  return {};
}

} // namespace

// Expected values: the cross product of the circles' poles (make_great_circle_references.py).
TEST(GreatCircle, IntersectionsMatchTheVectorSolution)
{
  for (const gt::row& r : gt::read_table("great_circle.csv"))
  {
    SCOPED_TRACE(r[1] + " " + r[2] + " " + r[3] + " / " + r[4] + " " + r[5] + " " + r[6]);
    const g::vertex3d p1{gt::num(r[1]) * gt::deg, gt::num(r[2]) * gt::deg, 0};
    const g::vertex3d p2{gt::num(r[4]) * gt::deg, gt::num(r[5]) * gt::deg, 0};
    const double az1 = gt::num(r[3]) * gt::deg, az2 = gt::num(r[6]) * gt::deg;
    if (r[0] == "ambiguous")
    {
      EXPECT_EQ(great_circle_error(p1, az1, p2, az2), "intersect_great_circles: ambiguous intersection point");
      continue;
    }
    const g::vertex3d q = g::intersect_great_circles(p1, az1, p2, az2);
    EXPECT_NEAR(q.y, gt::num(r[8]) * gt::deg, 1e-12);
    // At a pole the longitude is any.
    if (std::fabs(gt::num(r[8])) < 89.0)
    {
      // The remainder takes whole turns out of the difference: -180 against 180 degrees differs by
      // -2 pi and compares as 0.
      EXPECT_NEAR(std::remainder(q.x - gt::num(r[7]) * gt::deg, 2 * g::pi), 0.0, 1e-12);
    }
  }
}

TEST(GreatCircle, DegenerateCases)
{
  const g::vertex3d p{0.3, 0.4, 0};
  // From a shared point the answer is that point itself, bit for bit, though the azimuths differ.
  const g::vertex3d same = g::intersect_great_circles(p, 1.0, p, 2.0);
  EXPECT_EQ(same.x, p.x);
  EXPECT_EQ(same.y, p.y);
  // Both azimuths along the equator through both points: one circle.
  EXPECT_EQ(great_circle_error({0, 0, 0}, g::pi / 2, {10 * gt::deg, 0, 0}, 3 * g::pi / 2),
            "intersect_great_circles: infinite intersection point");
}

// The ellipsoid entry points against GeodSolve (geodesics.csv, make_references.py); the sphere
// ones give the same as the routines they stand for.
TEST(GreatCircle, GeodesicEntryPoints)
{
  for (const gt::row& r : gt::read_table("geodesics.csv"))
  {
    SCOPED_TRACE(r[0] + ": " + r[1] + " " + r[2] + " -> " + r[3] + " " + r[4]);
    const g::ellipsoid ell = gt::figure(r[0]);
    // This table lists latitude before longitude, so the columns are swapped to fill x and y.
    const g::vertex3d p1{gt::num(r[2]) * gt::deg, gt::num(r[1]) * gt::deg, 0};
    const g::vertex3d p2{gt::num(r[4]) * gt::deg, gt::num(r[3]) * gt::deg, 0};
    const g::geodesic_result inv = g::distance_and_azimuth_on_ellipsoid(ell, p1, p2);
    EXPECT_NEAR(inv.distance, gt::num(r[6]), 1e-4);
    const g::vertex3d q = g::destination_on_ellipsoid(ell, p1, gt::num(r[6]), gt::num(r[5]) * gt::deg);
    // 0.1 mm over the semi-major axis is the tolerance in radians, about 1.6e-11 for an axis of
    // 6378137 m.
    EXPECT_NEAR(q.y, p2.y, 1e-4 / ell.a);
  }
  const g::vertex3d a{0.1, 0.2, 0}, b{-0.4, 0.9, 0};
  const g::geodesic_result unit = g::arc_and_azimuth_on_unit_sphere(a, b);
  const g::geodesic_result unit_direct = g::unit_sphere_inverse(a, b);
  EXPECT_EQ(unit.distance, unit_direct.distance);
  EXPECT_EQ(unit.azimuth, unit_direct.azimuth);
  // A distance on the unit sphere is an angle in radians, so the inverse's distance and azimuth
  // must lead from a back to b.
  const g::vertex3d u = g::destination_on_unit_sphere(a, unit.distance, unit.azimuth);
  EXPECT_NEAR(u.x, b.x, 1e-12);
  EXPECT_NEAR(u.y, b.y, 1e-12);
  const g::sphere s(6371000.0);
  const g::geodesic_result on_sphere = g::distance_and_azimuth_on_sphere(s, a, b);
  EXPECT_NEAR(on_sphere.distance, unit.distance * 6371000.0, 1e-6);
  const g::vertex3d v = g::destination_on_sphere(s, a, on_sphere.distance, on_sphere.azimuth);
  EXPECT_NEAR(v.y, b.y, 1e-12);
}
