#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/operations/geodetic_datum_operation.h"
#include "libraries/geo2/transformations/tests/number_rows.h"

using namespace Rux::geo2;

namespace
{

constexpr double deg = 0.017453292519943295;
constexpr uint16_t geographic = 0x0112;
constexpr uint16_t geocentric = 0x1011;

} // namespace

// Expected values: cct +proj=cart on four ellipsoids, one datum on the Paris meridian
// (make_cart_references.py); random points with heights of +-10 km, the equatorial plane, the poles.
TEST(GeodeticDatumOperation, GeographicAndGeocentricMatchCct)
{
  for (const auto& r : geo2_testing::read_number_rows(std::string(RUX_TESTDATA_DIR) + "/cart.csv"))
  {
    const datum_ellipsoid ell = datum_ellipsoid::from_code(int32_t(r[0]));
    geodetic_datum_operation op(ell, prime_meridian(r[1] * deg));
    const vertex3d g{r[2] * deg, r[3] * deg, r[4]}, c{r[5], r[6], r[7]};
    SCOPED_TRACE(ell.name + " " + std::to_string(r[2]) + " " + std::to_string(r[3]) + " " + std::to_string(r[4]));

    const coordinate xyz = op.forward(coordinate(ell.name, geographic, g));
    EXPECT_NEAR(xyz.point.x, c.x, 1e-4);
    EXPECT_NEAR(xyz.point.y, c.y, 1e-4);
    EXPECT_NEAR(xyz.point.z, c.z, 1e-4);
    EXPECT_TRUE(xyz.holds_point());

    const coordinate back = op.reverse(coordinate(ell.name, geocentric, c));
    EXPECT_NEAR(back.point.y, g.y, 1e-11);
    EXPECT_NEAR(back.point.z, g.z, 1e-4);
    if (std::fabs(r[3]) < 90.0)
    {
      EXPECT_NEAR(std::remainder(back.point.x - g.x, 2 * pi), 0.0, 1e-11);
    }
  }
}

TEST(GeodeticDatumOperation, EquatorialPlaneAndPolarAxis)
{
  const geocentric_to_geographic to_geographic(datum_ellipsoid::grs1980());
  const ellipsoid& f = to_geographic.figure;
  struct axis_case
  {
    vertex3d xyz;
    vertex3d expected;
  };
  for (const axis_case c : {axis_case{{f.a + 5.0, 0.0, 0.0009}, {0.0, 0.0, 5.0}},
                            {{0.0, -f.a, 0.0}, {-pi / 2, 0.0, 0.0}},
                            {{0.0009, 0.0, f.b + 2.0}, {0.0, pi / 2, 2.0}},
                            {{0.0, 0.0, -f.b + 1.0}, {0.0, -pi / 2, -1.0}}})
  {
    const vertex3d g = to_geographic.apply(c.xyz);
    EXPECT_NEAR(g.x, c.expected.x, 1e-15);
    EXPECT_EQ(g.y, c.expected.y);
    EXPECT_NEAR(g.z, c.expected.z, 1e-9);
  }
  const geographic_to_geocentric to_geocentric(datum_ellipsoid::grs1980());
  EXPECT_EQ(to_geocentric.apply({0, 0, 0}), (vertex3d{f.a, 0, 0}));
  EXPECT_EQ(to_geographic.apply({f.a, 0, 0}), (vertex3d{0, 0, 0}));
}

// Expected values: PROJ's cct +proj=cart +inv (make_cart_inverse_references.py) at the poles, the
// equator, heights up to 10^8 m and around the centre of the earth. Where a row was made from a
// geographic point, that point is the exact answer and the inverse must give it to 1e-11 rad and
// 0.1 mm. PROJ's inverse takes one step of Bowring's iteration, which above 100 km leaves up to
// 1e-8 rad and a height off by up to 3e-8 of itself; there it must agree to that. Within the evolute, where no latitude is the one answer,
// the answer must be PROJ's; just outside it, where PROJ's one step can be far from settled, and
// everywhere else, every answer must lie on the normal it gives: back through the forward it must
// land on the given point (within the evolute no normal need pass through the point from the
// latitude PROJ's step gives). Within a millimetre of the equatorial
// plane or the polar axis the answer is the plane's or the axis's own (up to 1.6e-10 rad off).
TEST(GeodeticDatumOperation, GeocentricToGeographicMatchesCctInverseAtTheEdges)
{
  int rows = 0, exact = 0, inside = 0;
  for (const auto& r : geo2_testing::read_number_rows(std::string(RUX_TESTDATA_DIR) + "/cart_inverse.csv"))
  {
    const datum_ellipsoid ell = datum_ellipsoid::from_code(int32_t(r[0]));
    const geocentric_to_geographic to_geographic(ell);
    const geographic_to_geocentric to_geocentric(ell);
    const vertex3d c{r[1], r[2], r[3]}, proj{r[4] * deg, r[5] * deg, r[6]};
    SCOPED_TRACE(ell.name + " " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
    const vertex3d g = to_geographic.apply(c);
    ++rows;
    const double radius = std::hypot(c.x, c.y);
    const double d = ell.a * ell.a - ell.b * ell.b;
    const bool within_evolute =
        std::cbrt(ell.a * radius * ell.a * radius) + std::cbrt(ell.b * c.z * ell.b * c.z) < std::cbrt(d * d);
    if (radius >= 0.001)
    {
      EXPECT_NEAR(std::remainder(g.x - proj.x, 2 * pi), 0.0, 1e-11);
    }
    if (!std::isnan(r[7]))
    {
      ++exact;
      EXPECT_NEAR(g.y, r[8] * deg, std::fabs(c.z) < 0.001 || radius < 0.001 ? 2e-10 : 1e-11);
      EXPECT_NEAR(g.z, r[9], 1e-4);
    }
    if (within_evolute)
    {
      ++inside;
      EXPECT_NEAR(g.y, proj.y, 1e-12);
      EXPECT_NEAR(g.z, proj.z, 1e-6);
      continue;
    }
    const bool on_a_plane = std::fabs(c.z) < 0.001 || radius < 0.001;
    const bool high = std::fabs(proj.z) > 1e5;
    // Within 100 km of the centre, outside the evolute, PROJ's one step can be far from settled.
    if (std::hypot(radius, c.z) > 1e5)
    {
      EXPECT_NEAR(g.y, proj.y, on_a_plane ? 2e-10 : high ? 1e-8 : 1e-11);
      EXPECT_NEAR(g.z, proj.z, high ? 3e-8 * std::fabs(proj.z) : 1e-4);
    }
    const vertex3d back = to_geocentric.apply(g);
    const double off = on_a_plane ? 1e-3 : 1e-4;
    EXPECT_NEAR(back.x, c.x, off);
    EXPECT_NEAR(back.y, c.y, off);
    EXPECT_NEAR(back.z, c.z, off);
  }
  EXPECT_GT(rows, 300);
  EXPECT_GT(exact, 250);
  EXPECT_GT(inside, 10);
}

// Expected values: cct +proj=cart (make_cart_inverse_references.py, cart_far.csv) at the ends of the
// conversion's input. Far out (to 1e300 m, where the squares of the coordinates overflow) a point
// keeps its latitude and its height, as cct keeps them; a latitude beyond a pole (more than 1e-12 rad)
// is refused, one within that margin is the pole.
TEST(GeodeticDatumOperation, FarPointsAndLatitudesBeyondAPoleMatchCct)
{
  std::vector<std::string> directions;
  const auto rows = geo2_testing::read_number_rows(std::string(RUX_TESTDATA_DIR) + "/cart_far.csv", &directions);
  ASSERT_EQ(rows.size(), directions.size());
  ASSERT_GT(rows.size(), 60u);
  for (size_t i = 0; i < rows.size(); ++i)
  {
    const auto& r = rows[i];
    const datum_ellipsoid ell = datum_ellipsoid::from_code(int32_t(r[0]));
    SCOPED_TRACE(directions[i] + " " + ell.name + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " +
                 std::to_string(r[3]));
    if (directions[i] == "inverse")
    {
      const vertex3d g = geocentric_to_geographic(ell).apply({r[1], r[2], r[3]});
      EXPECT_NEAR(std::remainder(g.x - r[4] * deg, 2 * pi), 0.0, 1e-12);
      EXPECT_NEAR(g.y, r[5] * deg, 1e-12);
      EXPECT_NEAR(g.z, r[6], 1e-8 * r[6]);
      continue;
    }
    const geographic_to_geocentric to_geocentric(ell);
    const vertex3d in{r[1] * deg, r[2] * deg, r[3]};
    if (std::isnan(r[4]))
    {
      EXPECT_THROW(to_geocentric.apply(in), undefined_result);
      continue;
    }
    const vertex3d c = to_geocentric.apply(in);
    EXPECT_NEAR(c.x, r[4], 1e-6);
    EXPECT_NEAR(c.y, r[5], 1e-6);
    EXPECT_NEAR(c.z, r[6], 1e-6);
  }
}

TEST(GeodeticDatumOperation, TransformSlots)
{
  const ellipsoid wgs84;
  const geographic_to_geocentric g(wgs84);
  const geocentric_to_geographic c(wgs84);
  const longitude_rotation rot(0.1);
  struct slot_case
  {
    const transform* t;
    uint16_t source, target;
    int32_t code;
    const char* name;
    uint32_t tag;
  };
  for (const slot_case s : {slot_case{&g, 274, 4113, 9602, "Geographic to Geocentric", 0x67746f63},
                            {&c, 4113, 274, -9602, "Geocentric to Geographic", 0x63746f67},
                            {&rot, 274, 274, 9601, "Longitude Rotation", 0x6c6f6e67}})
  {
    EXPECT_EQ(s.t->source_kind(), s.source);
    EXPECT_EQ(s.t->target_kind(), s.target);
    EXPECT_EQ(s.t->method_code(), s.code);
    EXPECT_EQ(s.t->method_name(), s.name);
    EXPECT_EQ(s.t->tag(), s.tag);
  }
  const std::unique_ptr<transform> inverse_rotation(rot.inverse());
  EXPECT_EQ(inverse_rotation->apply({1.0, 2.0, 3.0}), (vertex3d{0.9, 2.0, 3.0}));
  const std::unique_ptr<transform> back(g.inverse());
  EXPECT_EQ(back->target_type(), typeid(geocentric_to_geographic));
}

// A repeated point is answered from the cache without computing: spoiling the figure after the
// first call does not change the second answer.
TEST(GeodeticDatumOperation, RepeatedPointsComeFromTheCache)
{
  const datum_ellipsoid ell = datum_ellipsoid::wgs84();
  geodetic_datum_operation op(ell, prime_meridian());
  const coordinate in(ell.name, geographic, {0.1, 0.8, 10.0});
  const vertex3d first = op.forward(in).point;
  op.to_geocentric.e2 = 0.0;
  EXPECT_EQ(op.forward(in).point, first);
  const coordinate moved(ell.name, geographic, {0.1, 0.8, 11.0});
  EXPECT_NE(op.forward(moved).point, first);

  // The copy keeps the meridian and its rotation.
  geodetic_datum_operation paris(datum_ellipsoid::from_code(7011), datum_meridian::from_code(8903));
  const std::unique_ptr<operation> copy(paris.clone());
  EXPECT_TRUE(static_cast<geodetic_datum_operation*>(copy.get())->rotate);
  EXPECT_FALSE(op.rotate);
}

TEST(GeodeticDatumOperation, InputOfAnotherSystemFollowsThePolicy)
{
  const datum_ellipsoid ell = datum_ellipsoid::wgs84();
  geodetic_datum_operation op(ell, prime_meridian());
  const coordinate stranger("ED50", geographic, {0.1, 0.8, 10.0});

  op.input_policy.set_mode(error_policy_mode::pass_through);
  EXPECT_EQ(op.forward(stranger).point, stranger.point);

  op.input_policy.set_mode(error_policy_mode::set_undefined);
  const coordinate undefined = op.reverse(stranger);
  EXPECT_TRUE(std::isnan(undefined.point.x) && std::isnan(undefined.point.y) && std::isnan(undefined.point.z));

  op.input_policy.set_mode(error_policy_mode::throw_error);
  try
  {
    op.forward(stranger);
    FAIL() << "no error";
  }
  catch (const geo_error& e)
  {
    EXPECT_EQ(std::string(e.what()),
              "Invalid Input in operation: operation_geodetic_datum, input: (0.100000000000000,0.800000000000000,"
              "10.000000000000000), expected: (" +
                  op.target.to_string().substr(1));
  }
  // A policy that throws with no message composed says so.
  op.area_policy.set_mode(error_policy_mode::throw_error);
  EXPECT_THROW(op.apply_area_policy({0, 0, 0}, false), geo_error);
  try
  {
    op.apply_area_policy({0, 0, 0}, true);
  }
  catch (const geo_error& e)
  {
    EXPECT_STREQ(e.what(), "Unknown error");
  }
  error_policy height_only(error_policy_mode::set_undefined);
  const vertex3d h = height_only.apply({1, 2, 3}, true);
  EXPECT_EQ(h.x, 1.0);
  EXPECT_TRUE(std::isnan(h.z));
  EXPECT_EQ(operation::kind_name(14), "operation_norway_offshore");
  EXPECT_EQ(operation::kind_name(15), "??");
  EXPECT_EQ(operation::kind_name(-1), "??");
}

// A policy answer at one end must not pair with an earlier value cached at the other: the same
// valid point afterwards is computed again, not answered with the policy's value.
TEST(GeodeticDatumOperation, PolicyAnswersDoNotPoisonTheCache)
{
  const datum_ellipsoid ell = datum_ellipsoid::wgs84();
  geodetic_datum_operation op(ell, prime_meridian());
  const coordinate in(ell.name, geographic, {0.0, 0.0, 0.0});
  const vertex3d right = op.forward(in).point;
  op.forward(coordinate("ED50", geographic, {1.0, 2.0, 3.0}));
  EXPECT_EQ(op.forward(in).point, right);
}
