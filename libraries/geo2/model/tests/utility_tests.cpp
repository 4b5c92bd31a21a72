/*
 * Checks the helpers for angles, UTM zones, latitudes, convergence, scale and rotation against
 * values worked out by hand or from closed formulas. Helpers that need a projection get a
 * spherical Mercator whose scale and grid direction are known exactly, and its inverse is a
 * separate transform passed in beside it. The ellipsoid used with them has the same radius and
 * flattening 0, so geodesic and map lengths refer to one surface. Exact comparisons cover results
 * that must come out without rounding; the others allow a small error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/model/named_item.h"

using namespace Rux::geo2;

namespace
{

// Shared by the projection, its inverse and the ellipsoids in the tests; a different radius in one
// of them would multiply the measured scale factors.
constexpr double R = 6371007.0;

// Mercator on a sphere, optionally turned by `turn` radians and mirrored to point south.
// Its scale factor is sec(latitude) in every direction.
struct sphere_mercator : map_projection
{
  // A positive value turns the map counter-clockwise: true north (0, 1) lands on (-sin(turn),
  // cos(turn)), which is grid bearing -turn.
  double turn = 0.0;
  // Negating both axes equals a half turn, applied before `turn`.
  bool south = false;
  vertex3d project(const vertex3d& p) const override
  {
    double x = R * p.x;
    // Gives 0 at the equator, where tan(pi / 4) is 1, and grows without bound towards the poles,
    // so latitudes must stay strictly between them.
    double y = R * std::log(std::tan(pi / 4 + p.y / 2));
    if (south)
    {
      x = -x;
      y = -y;
    }
    return {x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn), p.z};
  }
  std::unique_ptr<transform> clone() const override { return std::make_unique<sphere_mercator>(*this); }
  // No inverse is offered here; a test that needs one passes sphere_mercator_inverse explicitly.
  std::unique_ptr<transform> inverse() const override { return nullptr; }
  const std::type_info& target_type() const override { return typeid(sphere_mercator); }
  bool is_conformal() const override { return true; }
  void parameters_changed() override {}
};

// Undoes the projection for turn 0 and south false. For y = 0 the latitude is 2 * atan(1) - pi / 2
// = 0.
struct sphere_mercator_inverse : transform
{
  vertex3d apply(const vertex3d& q) const override { return {q.x / R, 2 * std::atan(std::exp(q.y / R)) - pi / 2, q.z}; }
  std::unique_ptr<transform> clone() const override { return std::make_unique<sphere_mercator_inverse>(*this); }
  std::unique_ptr<transform> inverse() const override { return nullptr; }
  const std::type_info& target_type() const override { return typeid(sphere_mercator_inverse); }
};

// Derives from nothing, so add_grid_rotation needs no more of its argument than a rotation()
// member.
struct turned_grid
{
  double rotation() const { return 0.5; }
};

} // namespace

TEST(GeodeticUtility, LongitudeWrapping)
{
  // An overshoot of 5e-9 is left alone, which keeps points on the 180 degree meridian from jumping
  // to the other side through rounding; the exact variant wraps it.
  EXPECT_EQ(wrap_longitude(pi + 5e-9), pi + 5e-9);
  EXPECT_DOUBLE_EQ(wrap_longitude_exact(pi + 5e-9), pi + 5e-9 - 2 * pi);
  EXPECT_DOUBLE_EQ(wrap_longitude(pi + 0.1), 0.1 - pi);
  EXPECT_DOUBLE_EQ(wrap_longitude(-pi - 0.1), pi - 0.1);
  EXPECT_DOUBLE_EQ(wrap_longitude(7 * pi), 5 * pi); // one step only
  EXPECT_EQ(wrap_longitude_deg(190.0), -170.0);
  // Both limits belong to the range, so -180 is not turned into 180.
  EXPECT_EQ(wrap_longitude_deg(-180.0), -180.0);
  EXPECT_EQ(wrap_longitude_deg(-190.0), 170.0);
}

TEST(GeodeticUtility, LatitudeFolding)
{
  double lat = pi / 2 + 0.1, lon = 0.2;
  // Going 0.1 past the pole comes down 0.1 on the other side, on the opposite meridian: 0.2 + pi,
  // wrapped to 0.2 - pi.
  fold_latitude(lat, lon);
  EXPECT_DOUBLE_EQ(lat, pi / 2 - 0.1);
  EXPECT_DOUBLE_EQ(lon, 0.2 - pi);
  lat = -pi / 2 - 0.2;
  lon = -1.0;
  fold_latitude(lat, lon);
  EXPECT_DOUBLE_EQ(lat, -pi / 2 + 0.2);
  EXPECT_DOUBLE_EQ(lon, pi - 1.0);
  lat = 0.3;
  lon = pi + 0.5;
  // A latitude within range is left as it is, but the longitude is still wrapped.
  fold_latitude(lat, lon);
  EXPECT_EQ(lat, 0.3);
  EXPECT_DOUBLE_EQ(lon, 0.5 - pi);
  double dlat = 100.0, dlon = 10.0;
  fold_latitude_deg(dlat, dlon);
  EXPECT_EQ(dlat, 80.0);
  EXPECT_EQ(dlon, -170.0);
}

TEST(GeodeticUtility, UtmZones)
{
  // Zone 0 means no zone. With `central` true the longitude must lie on a zone's central meridian,
  // within a tolerance between 0.0005 and 0.002 degrees. Longitudes from -180 to 360 are accepted,
  // and 180 belongs to zone 1, not to a zone 61.
  struct row
  {
    double lon;
    bool central;
    int zone;
  } rows[] = {{3.0, true, 31},      {4.0, true, 0},      {183.0, false, 1},  {360.0, false, 31},
              {-180.0, false, 1},   {180.0, false, 1},   {-180.1, false, 0}, {360.1, false, 0},
              {-177.0005, true, 1}, {-177.002, true, 0}, {177.0, true, 60},  {5.99, false, 31}};
  for (const auto& r : rows)
    EXPECT_EQ(utm_zone_from_longitude(r.lon, r.central), r.zone) << r.lon;
  EXPECT_EQ(utm_zone(3.0, 84.5, false), 0);
  EXPECT_EQ(utm_zone(3.0, -80.5, false), 0);
  // The latitude limits 84 and -80 themselves still have a zone.
  EXPECT_EQ(utm_zone(3.0, 84.0, false), 31);
  EXPECT_EQ(utm_zone(3.0, -80.0, false), 31);
  // The meridian is 6 * zone - 183, so zone 31 gives 3.
  EXPECT_EQ(utm_central_meridian(31), 3.0);
  EXPECT_EQ(utm_central_meridian(1), -177.0);
  // Zones outside 1 to 60 give 0, which is no zone's central meridian.
  EXPECT_EQ(utm_central_meridian(0), 0.0);
  EXPECT_EQ(utm_central_meridian(61), 0.0);
  // The answer stays in the caller's range: 201 and not -159.
  EXPECT_EQ(utm_zone_central_meridian(200.0), 201.0);
  EXPECT_EQ(utm_zone_central_meridian(-170.0), -171.0);
  EXPECT_EQ(utm_zone_central_meridian(400.0), 0.0);
}

TEST(GeodeticUtility, AnglesWrappedIntoRanges)
{
  // The range includes -pi and excludes pi, so both inputs give -pi.
  EXPECT_DOUBLE_EQ(wrap_pi(pi), -pi);
  EXPECT_DOUBLE_EQ(wrap_pi(-pi), -pi);
  // Removes as many turns as needed, here two, unlike wrap_longitude with its single step.
  EXPECT_DOUBLE_EQ(wrap_pi(3 * pi + 0.25), -pi + 0.25);
  EXPECT_EQ(wrap_pi(1.0), 1.0);
  EXPECT_DOUBLE_EQ(wrap_two_pi(-0.5), 2 * pi - 0.5);
  EXPECT_EQ(wrap_two_pi(2 * pi), 0.0);
  // pi - 0.25 plus the rotation 0.5 is pi + 0.25, which wraps to -pi + 0.25.
  EXPECT_DOUBLE_EQ(add_grid_rotation(turned_grid(), pi - 0.25), -pi + 0.25);
}

TEST(GeodeticUtility, ConformalLatitudeRoundTrip)
{
  const double e = 0.0818191908426215; // WGS 84
  // t falls to exactly 0 at the north pole, and a step with t = 0 leads back to pi / 2.
  EXPECT_EQ(conformal_t(pi / 2, e), 0.0);
  EXPECT_EQ(conformal_latitude_step(0.7, e, 0.0), pi / 2);
  EXPECT_EQ(conformal_latitude_step(pi / 2, e, 0.3), pi / 2);
  // Latitudes beyond the south pole are treated as the pole itself.
  EXPECT_DOUBLE_EQ(conformal_t(-2.0, e), conformal_t(-pi / 2, e));
  // On a sphere t is tan(pi/4 - phi/2).
  EXPECT_DOUBLE_EQ(conformal_t(0.5, 0.0), std::tan(pi / 4 - 0.25));
  // The fixed-point iteration recovers the latitude from t.
  for (double phi : {-1.2, -0.3, 0.0, 0.5, 1.4})
  {
    const double t = conformal_t(phi, e);
    // Starts from the latitude that t would have on a sphere; the steps then correct for the
    // eccentricity.
    double x = pi / 2 - 2 * std::atan(t);
    // The error shrinks by about e squared, 0.0067, in each step, so two digits are gained per
    // round and 15 rounds are ample for 1e-14.
    for (int i = 0; i < 15; ++i)
      x = conformal_latitude_step(x, e, t);
    EXPECT_NEAR(x, phi, 1e-14) << phi;
  }
}

TEST(GeodeticUtility, ParallelRadiusRatioRoundTrip)
{
  const double e = 0.0818191908426215;
  // The ratio runs from 1 at the equator to 0 at the pole.
  EXPECT_EQ(parallel_radius_ratio(pi / 2, e), 0.0);
  EXPECT_EQ(latitude_from_parallel_radius_ratio(1.0, e), 0.0);
  for (double phi : {0.1, 0.7, 1.3})
  {
    const double m = parallel_radius_ratio(phi, e);
    EXPECT_NEAR(latitude_from_parallel_radius_ratio(m, e), phi, 1e-12);
    // North and south latitudes share one ratio, so the hemisphere has to be given as a sign.
    EXPECT_NEAR(signed_latitude_from_parallel_radius_ratio(m, e, -1.0), -phi, 1e-12);
  }
}

TEST(GeodeticUtility, ConvergenceOfTurnedAndSouthGrids)
{
  sphere_mercator north;
  EXPECT_EQ(projection_convergence(north, {0.1, 0.5, 0}), 0.0);
  sphere_mercator south;
  south.south = true;
  // On a grid that points south, true north is half a turn away from grid north.
  EXPECT_DOUBLE_EQ(projection_convergence(south, {0.1, 0.5, 0}), pi);
  sphere_mercator turned;
  turned.turn = 0.2;
  EXPECT_NEAR(projection_convergence(turned, {0.1, 0.5, 0}), 0.2, 1e-9);
  // Geodesics on a figure of flattening 0 are the great circles of the same sphere.
  const ellipsoid g(R, 0.0);
  // The points differ in height alone and so define no direction; the result falls back to the
  // convergence at the point.
  EXPECT_EQ(two_point_angle(turned, {0.1, 0.5, 0}, {0.1, 0.5, 7}, g), projection_convergence(turned, {0.1, 0.5, 0}));
  // Along a meridian the geodesic azimuth is 0 and the grid bearing -turn.
  EXPECT_NEAR(two_point_angle(turned, {0.1, 0.5, 0}, {0.1, 0.6, 0}, g), 0.2, 1e-9);
}

TEST(GeodeticUtility, ScaleFactorsOfSphericalMercator)
{
  sphere_mercator p;
  sphere_mercator_inverse inv;
  // Geodesics on a figure of flattening 0 are the great circles of the same sphere.
  const ellipsoid g(R, 0.0);
  for (double phi : {0.0, 0.4, 1.0})
  {
    const double sec = 1.0 / std::cos(phi);
    const auto [k, h] = point_scale_factors(p, {0.2, phi, 0}, g, false);
    EXPECT_NEAR(k, sec, 1e-8 * sec) << phi;
    EXPECT_NEAR(h, sec, 1e-8 * sec) << phi;
    // Takes the inverse as an argument, since p.inverse() is null here.
    const auto [gk, gh] = point_scale_factors_from_grid(p, inv, {0.2, phi, 0}, g, false);
    EXPECT_NEAR(gk, sec, 1e-8 * sec) << phi;
    EXPECT_NEAR(gh, sec, 1e-8 * sec) << phi;
    // Coincident points have no distance to divide by, so the scale at the point is expected
    // instead.
    EXPECT_NEAR(two_point_scale(p, {0.2, phi, 0}, {0.2, phi, 0}, g), k, 1e-15);
  }
  const auto [k, h] = point_scale_factors(p, {0.2, 0.7, 0}, g, true);
  // With the last argument true both factors are the same value, not merely close.
  EXPECT_EQ(k, h);
}

TEST(GeodeticUtility, Bearings)
{
  // Bearings run clockwise from the y axis within 0 to 2 pi, so west is 3 pi / 2 and not -pi / 2.
  EXPECT_DOUBLE_EQ(bearing({0, 0, 0}, {1, 0, 0}), pi / 2);
  EXPECT_DOUBLE_EQ(bearing({0, 0, 0}, {-1, 0, 0}), 3 * pi / 2);
  EXPECT_EQ(vector_bearing({0, 1, 0}), 0.0);
  EXPECT_DOUBLE_EQ(vector_bearing({0, -1, 0}), pi);
  // Chord of length r on a circle of radius r: the centre is 60 degrees off the chord.
  EXPECT_DOUBLE_EQ(chord_centre_bearing({0, 10, 0}, 10), pi / 3);
  const auto [s, c] = sin_cos(0.3);
  EXPECT_EQ(s, std::sin(0.3));
  EXPECT_EQ(c, std::cos(0.3));
  // The extra parentheses are needed because the macro would split its arguments at the commas
  // inside the braces.
  EXPECT_EQ(swap_xy({1, 2, 3}), (vertex3d{2, 1, 3}));
  EXPECT_DOUBLE_EQ(power_mean_1_5(4.0, 4.0), 4.0);
  // The mean of 1^1.5 = 1 and 4^1.5 = 8 is 4.5, and the power 2/3 undoes the exponent.
  EXPECT_NEAR(power_mean_1_5(1.0, 4.0), std::pow(4.5, 2.0 / 3.0), 1e-15);
}

TEST(GeodeticUtility, LocalRotations)
{
  const double lambda = 0.3, phi = 0.9;
  // Stored row by row with the columns east, north and up, so the up column is r[2], r[5] and
  // r[8].
  const matrix3 r = local_to_geocentric_rotation(lambda, phi);
  // The up column is the ellipsoid normal; the columns are orthonormal.
  EXPECT_NEAR(r[2], std::cos(phi) * std::cos(lambda), 1e-15);
  EXPECT_NEAR(r[8], std::sin(phi), 1e-15);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
    {
      double dot = 0;
      for (int i = 0; i < 3; ++i)
        dot += r[i * 3 + a] * r[i * 3 + b];
      EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-15);
    }

  // A diagonal geocentric covariance rotated to local axes keeps the diagonal that
  // the variance formulas give.
  const vertex3d v{4.0, 9.0, 16.0};
  matrix4 cov{};
  cov[0] = v.x;
  cov[5] = v.y;
  cov[10] = v.z;
  cov[15] = 1.0;
  const matrix4 local = rotate_to_local(cov, lambda, phi);
  const vertex3d enu = variances_to_local(lambda, phi, v);
  EXPECT_NEAR(local[0], enu.x, 1e-12);
  // The north and up formulas ignore covariances; they agree with the rotation when
  // the horizontal variances are equal.
  const vertex3d even{9.0, 9.0, 16.0};
  matrix4 cov2{};
  // Equal variances in x and y look the same from every longitude, so turning by lambda creates no
  // covariance that the formulas would miss.
  cov2[0] = 9.0;
  cov2[5] = 9.0;
  cov2[10] = 16.0;
  cov2[15] = 1.0;
  const matrix4 local2 = rotate_to_local(cov2, lambda, phi);
  const vertex3d enu2 = variances_to_local(lambda, phi, even);
  EXPECT_NEAR(local2[5], enu2.y, 1e-12);
  EXPECT_NEAR(local2[10], enu2.z, 1e-12);
  EXPECT_NEAR(local2[15], 1.0, 1e-15);

  // Rotating about the vertical by a and back by -a gives the input.
  matrix4 p{1, 2, 3, 4, 2, 5, 6, 7, 3, 6, 8, 9, 0, 0, 0, 1};
  const matrix4 back = rotate_about_vertical(rotate_about_vertical(p, 0.4), -0.4);
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(back[i], p[i], 1e-12) << i;
  // Sine positive above the diagonal means that the axes are turned by the angle, not the points.
  const matrix3 vr = vertical_rotation(0.4);
  EXPECT_DOUBLE_EQ(vr[1], std::sin(0.4));
  EXPECT_DOUBLE_EQ(vr[3], -std::sin(0.4));
}

TEST(GeodeticUtility, SwapHorizontalAxesUsesTheUpperTriangle)
{
  // The 99s fill the places below the diagonal; one showing up in the result would prove that the
  // lower half had been read.
  matrix4 p{1, 2, 3, 4, 99, 5, 6, 7, 99, 99, 8, 9, 99, 99, 99, 10};
  const matrix4 s = swap_horizontal_axes(p);
  // 1 and 5 change places on the diagonal, 3 and 6 as well as 4 and 7 change rows, and the lower
  // half mirrors the upper.
  const matrix4 expected{5, 2, 6, 7, 2, 1, 3, 4, 6, 3, 8, 9, 7, 4, 9, 10};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(s[i], expected[i]) << i;
}
