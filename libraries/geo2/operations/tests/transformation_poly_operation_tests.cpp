// The polynomial operation in a small graph of two datums: the OSi/OSNI shift end to end, its reverse,
// the accompanying height step, and recovery after a failing evaluation. Expected values from
// transformations/tests/testdata/polynomial_reference.py and testdata/poly_operation_reference.py.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "libraries/geo2/operations/geodetic_datum_operation.h"
#include "libraries/geo2/operations/tests/two_datum_owner.h"
#include "libraries/geo2/operations/transformation_poly_operation.h"
#include "libraries/geo2/transformations/polynomial_transformation.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

namespace Rux::geo2
{
namespace
{
// International 1924 and WGS 84.
struct two_datum_owner : testing::two_datum_owner
{
  two_datum_owner()
      : testing::two_datum_owner(datum_ellipsoid("International 1924", 6378388.0, 297.0), datum_ellipsoid::wgs84())
  {}
};

constexpr uint16_t poly_geographic = 0x0112;
constexpr uint16_t poly_geocentric = 0x1011;

// Datum 1 on the International 1924 ellipsoid, datum 2 on WGS 84.
vertex3d geocentric_of(const ellipsoid& e, double lon_deg, double lat_deg, double h)
{
  // The conversion takes longitude, latitude and height in that order, with angles in radians.
  return geographic_to_geocentric(e).apply({lon_deg / degrees_per_radian, lat_deg / degrees_per_radian, h});
}

// Undoes geocentric_of for the same ellipsoid; only the angles are turned into degrees, the height
// stays in metres.
vertex3d geographic_degrees_of(const ellipsoid& e, const vertex3d& p)
{
  const vertex3d g = geocentric_to_geographic(e).apply(p);
  return {g.x * degrees_per_radian, g.y * degrees_per_radian, g.z};
}

// Builds the OSi operation ready to run between datums 1 and 2. The definition is destroyed on
// return, so the operation has to stand on its own. The owner is passed by address and must
// outlive the operation, which finds its datum conversions through it.
std::unique_ptr<operation> osi_operation(two_datum_owner& owner, const transformation* accompanying)
{
  std::unique_ptr<transformation_polynomial> def(make_osi_polynomial_transformation(accompanying));
  std::unique_ptr<operation> op(def->create_operation());
  op->set_source_datum_index(1);
  op->set_target_datum_index(2);
  op->set_owner(&owner);
  return op;
}

// These figures must equal those of the owner's two datums, or the points made and read here would
// lie on other ellipsoids than the operation uses.
const ellipsoid international(6378388.0, 297.0);
const ellipsoid wgs84(6378137.0, 298.257223563);

TEST(PolynomialOperation, OsiShiftEndToEndAndBack)
{
  // The first row moves by -0.000780555... and 0.000211944... degrees, which is -2.81 and 0.763
  // arc seconds.
  const struct
  {
    double lon, lat, expected_lon, expected_lat;
  } rows[] = {{-7.7, 53.5, -7.700780555555555, 53.500211944444445},
              {-6.26, 53.35, -6.260964021921658, 53.35023645300079},
              {-12.0, 50.0, -12.000408052783975, 50.00045731181389}};
  two_datum_owner owner;
  for (const auto& r : rows)
  {
    std::unique_ptr<operation> op = osi_operation(owner, nullptr);
    const coordinate in("", 1, poly_geocentric, geocentric_of(international, r.lon, r.lat, 50.0));
    const coordinate out = op->forward(in);
    ASSERT_TRUE(out.holds_point());
    const vertex3d g = geographic_degrees_of(wgs84, out.point);
    EXPECT_NEAR(g.x, r.expected_lon, 1e-10) << r.lon;
    EXPECT_NEAR(g.y, r.expected_lat, 1e-10) << r.lat;
    // Without an accompanying transformation the height passes through unchanged.
    EXPECT_NEAR(g.z, 50.0, 1e-6);

    // A fresh operation holds no values from the forward run, so the reverse has to be computed.
    std::unique_ptr<operation> other = osi_operation(owner, nullptr);
    const coordinate back = other->reverse(coordinate("", 2, poly_geocentric, out.point));
    ASSERT_TRUE(back.holds_point());
    const vertex3d b = geographic_degrees_of(international, back.point);
    // The reverse is found by iteration, hence a tolerance 100 times wider than the forward one.
    EXPECT_NEAR(b.x, r.lon, 1e-8);
    EXPECT_NEAR(b.y, r.lat, 1e-8);
  }
}

TEST(PolynomialOperation, HeightThroughAccompanyingHelmert)
{
  // Inside the area the height is the Helmert step's; outside it is averaged with the height that the
  // shifted point gives back through the reverse step.
  const struct
  {
    // The expected latitudes are the same as in the test without a Helmert step: the accompanying
    // transformation contributes to the height only.
    double lon, lat, expected_lat, expected_h;
  } rows[] = {{-6.26, 53.35, 53.35023645300079, -505.5005588075146},
              {-12.0, 50.0, 50.00045731181389, -505.85852041468024}};
  two_datum_owner owner;
  const transformation_matrix helmert({-482.53, 130.596, -564.557}, unit_of_measure::metre());
  for (const auto& r : rows)
  {
    std::unique_ptr<operation> op = osi_operation(owner, &helmert);
    const coordinate in("", 1, poly_geocentric, geocentric_of(international, r.lon, r.lat, 50.0));
    const vertex3d g = geographic_degrees_of(wgs84, op->forward(in).point);
    EXPECT_NEAR(g.z, r.expected_h, 1e-6) << r.lon;
    EXPECT_NEAR(g.y, r.expected_lat, 1e-10) << r.lon;
  }
}

TEST(PolynomialOperation, ReverseThatDoesNotConvergeIsFlagged)
{
  two_datum_owner owner;
  std::unique_ptr<operation> op = osi_operation(owner, nullptr);
  auto& poly = dynamic_cast<transformation_poly_operation&>(*op);
  // The latitude shift is 3 (latitude - 53.5) degrees: each correction overshoots more than the last.
  const double a[] = {0, 3, 0, 0, 0, 0};
  // A solution exists: with d = latitude - 53.5, d + 3d = 0.1 gives d = 0.025. Correcting from the
  // last estimate multiplies the error by -3 instead, so d runs 0.1, -0.2, 0.7, -2.0 and away from
  // it.
  const double b[] = {0, 0, 0, 0, 0, 0};
  poly.set_polynomial(new polynomial_2(a, b), new offset(7.7, -53.5, 0.0));
  // With both factors at 1 the polynomial works directly in degrees.
  poly.input_scale = 1.0;
  poly.output_divisor = 1.0;
  const coordinate in("", 2, poly_geocentric, geocentric_of(wgs84, -6.26, 53.6, 50.0));
  const coordinate r = op->reverse(in);
  // Failure to converge is reported through the status and a NaN point, not by an exception.
  EXPECT_EQ(r.status, transformation_poly_operation::status_not_converged);
  EXPECT_TRUE(std::isnan(r.point.x));
}

// Neither datum indices nor an owner are set, so the operation cannot reach the datums'
// conversions and must refuse in both directions.
TEST(PolynomialOperation, NeedsItsDatumConversions)
{
  std::unique_ptr<transformation_polynomial> def(make_osi_polynomial_transformation(nullptr));
  std::unique_ptr<operation> op(def->create_operation());
  const coordinate in("", -1, poly_geocentric, geocentric_of(international, -6.26, 53.35, 50.0));
  EXPECT_THROW(op->forward(in), invalid_transformation);
  EXPECT_THROW(op->reverse(in), invalid_transformation);
}

// Throws on its first evaluation, then shifts x by 1.
class poly_flaky : public transform
{
public:
  vertex3d apply(const vertex3d& p) const override
  {
    if (calls++ == 0)
      throw geo_error("flaky");
    // The result is the shift itself, not the shifted point; the operation divides it by 3600 to
    // get degrees.
    return {1.0e-7, 0.0, p.z};
  }
  std::unique_ptr<transform> clone() const override { return std::make_unique<poly_flaky>(*this); }
  std::unique_ptr<transform> inverse() const override { return nullptr; }
  const std::type_info& target_type() const override { return typeid(poly_flaky); }

  // Mutable because apply is const but has to count its calls.
  mutable int calls = 0;
};

TEST(PolynomialOperation, RecomputesAfterAFailedEvaluation)
{
  two_datum_owner owner;
  std::unique_ptr<operation> op = osi_operation(owner, nullptr);
  auto& poly = dynamic_cast<transformation_poly_operation&>(*op);
  // The operation evaluates this very object, so the raw pointer can read the call count later.
  auto* flaky = new poly_flaky();
  poly.set_polynomial(flaky, new offset());
  const coordinate in("", 1, poly_geocentric, geocentric_of(international, -6.26, 53.35, 50.0));
  EXPECT_THROW(op->forward(in), geo_error);
  const coordinate out = op->forward(in);
  // Two calls show that the retry was evaluated and not answered from values the failed run left
  // behind. The third forward below repeats the point and must leave the count at 2, as it comes
  // from the cache.
  EXPECT_EQ(flaky->calls, 2);
  const vertex3d g = geographic_degrees_of(wgs84, out.point);
  EXPECT_NEAR(g.x, -6.26 + 1.0e-7 / 3600.0, 1e-10);
  op->forward(in);
  EXPECT_EQ(flaky->calls, 2);
}

} // namespace
} // namespace Rux::geo2
