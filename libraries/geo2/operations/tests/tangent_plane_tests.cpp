/*
 * Checks the tangent plane projection in both directions, against a table of reference points and
 * against values worked out by hand. A helper turns a table row into a projection, which is
 * applied to the row's point, inverted, and applied back. The second test needs no table: it
 * places the point straight above the origin, so the expected height is one subtraction and one
 * product.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/operations/tangent_plane.h"
#include "libraries/geo2/projections/tests/reference_table.h"

namespace
{

namespace g = Rux::geo2;
namespace gt = Rux::geo2::testing;

// Angles in the table are degrees with latitude first, while the library takes radians with
// longitude first, hence the swapped columns. The origin height r[2] is an argument of its own;
// the origin's z stays 0.
g::tangent_plane tangent_plane_from(const gt::row& r)
{
  return g::tangent_plane(g::datum_ellipsoid::wgs84(), g::vertex3d{gt::num(r[1]) * gt::deg, gt::num(r[0]) * gt::deg, 0},
                          g::vertex3d{gt::num(r[3]), gt::num(r[4]), 0}, gt::num(r[5]), gt::num(r[2]),
                          gt::num(r[6]) * gt::deg);
}

} // namespace

// Expected values: CartConvert -l with the false origin, angle and scale applied in python
// (make_tangent_plane_references.py).
TEST(TangentPlane, MatchesTheLocalCartesianReference)
{
  for (const gt::row& r : gt::read_table("tangent_plane.csv"))
  {
    SCOPED_TRACE(r[0] + " " + r[1] + ": " + r[7] + " " + r[8] + " " + r[9]);
    const g::tangent_plane m = tangent_plane_from(r);
    const g::vertex3d geo{gt::num(r[8]) * gt::deg, gt::num(r[7]) * gt::deg, gt::num(r[9])};
    const g::vertex3d p = m.apply(geo);
    EXPECT_NEAR(p.x, gt::num(r[10]), 1e-6);
    EXPECT_NEAR(p.y, gt::num(r[11]), 1e-6);
    EXPECT_NEAR(p.z, gt::num(r[12]), 1e-6);
    const std::unique_ptr<g::transform> back(m.inverse());
    const g::vertex3d q = back->apply(p);
    // The angles are in radians, so 1e-12 is about 6 micrometres on the ground.
    EXPECT_NEAR(q.x, geo.x, 1e-12);
    EXPECT_NEAR(q.y, geo.y, 1e-12);
    EXPECT_NEAR(q.z, geo.z, 1e-6);
    // A clone of the reverse object holds the inverted chain too.
    const std::unique_ptr<g::transform> back_copy(back->clone());
    const g::vertex3d q2 = back_copy->apply(p);
    EXPECT_EQ(q2.x, q.x);
    EXPECT_EQ(q2.y, q.y);
  }
}

TEST(TangentPlane, IdentityAndQueries)
{
  const double gamma = 0.3;
  g::tangent_plane m(g::datum_ellipsoid::wgs84(), g::vertex3d{0.07, 0.9, 0}, g::vertex3d{}, 0.9996, 12.0, gamma);
  EXPECT_EQ(m.method_code(), 9995);
  EXPECT_EQ(m.method_name(), "Tangent Plane");
  EXPECT_EQ(m.tag(), 0x6674616Eu);
  const std::unique_ptr<g::transform> back(m.inverse());
  EXPECT_EQ(back->method_code(), -9995);
  EXPECT_EQ(back->tag(), 0x7274616Eu);
  const std::unique_ptr<g::transform> again(back->inverse());
  EXPECT_EQ(again->method_code(), 9995);
  // The forward object made from a reverse one projects again.
  const g::vertex3d up = again->apply({0.07, 0.9, 112.0});
  EXPECT_NEAR(up.x, 0.0, 1e-8);
  EXPECT_NEAR(up.y, 0.0, 1e-8);
  // Height above the origin, times the scale: (112 - 12) * 0.9996.
  EXPECT_NEAR(up.z, 100.0 * 0.9996, 1e-8);
  // Convergence, angle correction and line scale are constants of the projection, so arbitrary
  // points must give exactly the constructor's values.
  EXPECT_EQ(m.convergence({1.0, -0.5, 0}), gamma);
  EXPECT_EQ(m.angle_correction({1.0, -0.5, 0}, {0.2, 0.1, 0}), gamma);
  EXPECT_EQ(m.line_scale({1.0, -0.5, 0}, {0.2, 0.1, 0}), 0.9996);
  for (int32_t id : {7, 8, 9, 10, 11, 15, 18})
    EXPECT_TRUE(m.has_parameter(id)) << id;
  // A notified change of the height rebuilds the chain.
  m.set_vertical_offset(2.0, true);
  EXPECT_NEAR(m.apply({0.07, 0.9, 112.0}).z, 110.0 * 0.9996, 1e-8);
}
