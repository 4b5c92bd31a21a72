/*
 * Checks an ellipsoid's radii, the auxiliary latitudes, the meridian arc series and the conformal
 * sphere against reference values. Each table test builds the row's figure first and passes it, or
 * its eccentricity, to the functions under test. Their inverses are fed the reference values and
 * not the forward results, so a forward and an inverse error cannot cancel; the sphere checks go
 * there and back instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/geo2/projections/latitudes.h"
#include "libraries/geo2/projections/tests/reference_table.h"

using namespace Rux::geo2;
using namespace Rux::geo2::testing;

namespace
{
// In radians: on a figure of the Earth's size 1e-11 is about 0.06 mm on the ground.
constexpr double angle_tolerance = 1e-11;
}

// Expected values: make_references.py, closed forms in 40-digit arithmetic.
TEST(Latitudes, RadiiAndAuxiliaryLatitudesMatchTheClosedForms)
{
  for (const row& r : read_table("latitudes.csv"))
  {
    const ellipsoid ell = figure(r[0]);
    // Latitudes in this table are already radians, unlike those of the meridian arcs below, which
    // are multiplied by deg.
    const double phi = num(r[1]);
    SCOPED_TRACE(r[0] + " " + r[1]);
    const sin_latitude s{std::sin(phi)};
    // Three of the radii take either the angle or its sine wrapped in sin_latitude, and both
    // overloads must meet the same value. The tolerance is relative: for a radius of 6.4e6 m it is
    // 6.4e-7 m.
    for (auto [value, expected] : {std::pair{ell.meridian_radius(phi), num(r[2])},
                                   {ell.meridian_radius(s), num(r[2])},
                                   {ell.prime_vertical_radius(phi), num(r[3])},
                                   {ell.prime_vertical_radius(s), num(r[3])},
                                   {ell.gaussian_radius(phi), num(r[4])},
                                   {ell.gaussian_radius(s), num(r[4])},
                                   {ell.geocentric_radius(phi), num(r[5])}})
      EXPECT_NEAR(value, expected, expected * 1e-13);

    const double e = ell.e;
    const double psi = num(r[6]), chi = num(r[7]), beta = num(r[8]), theta = num(r[9]);
    EXPECT_NEAR(isometric_latitude(phi, e), psi, angle_tolerance);
    EXPECT_NEAR(conformal_latitude(phi, e), chi, angle_tolerance);
    EXPECT_NEAR(authalic_latitude(phi, e), beta, angle_tolerance);
    EXPECT_NEAR(geocentric_latitude(phi, e), theta, angle_tolerance);
    EXPECT_NEAR(isometric_latitude_inverse(psi, e), phi, angle_tolerance);
    EXPECT_NEAR(conformal_latitude_inverse(chi, e), phi, angle_tolerance);
    EXPECT_NEAR(authalic_latitude_inverse(beta, e), phi, angle_tolerance);
  }
}

TEST(Latitudes, FigureRadiiMatchTheClosedForms)
{
  for (const row& r : read_table("figure_radii.csv"))
  {
    const ellipsoid ell = figure(r[0]);
    SCOPED_TRACE(r[0]);
    EXPECT_NEAR(ell.authalic_radius(), num(r[1]), 1e-6);
    // The e^8 series of the quarter meridian against the complete elliptic integral.
    EXPECT_NEAR(ell.quarter_meridian(), num(r[2]), 1e-3);
  }
}

// Expected values: GeodSolve meridian distances from the equator.
TEST(Latitudes, MeridianArcsMatchGeodesicDistances)
{
  for (const row& r : read_table("meridian_arcs.csv"))
  {
    const ellipsoid ell = figure(r[0]);
    const double phi = num(r[1]) * deg;
    const double expected = num(r[2]);
    SCOPED_TRACE(r[0] + " " + r[1]);
    EXPECT_NEAR(meridian_arc(ell, phi, 10), expected, 1e-4);
    EXPECT_NEAR(meridian_arc_n(ell, phi, 10), expected, 1e-4);
    // With 4 as the last argument the arc may be 1 mm off, ten times what 10 is allowed.
    EXPECT_NEAR(meridian_arc(ell, phi, 4), expected, 1e-3);
    EXPECT_NEAR(meridian_arc_n(ell, phi, 4), expected, 1e-3);

    // The footpoint series and the iteration take the arc back to its latitude.
    EXPECT_NEAR(meridian_arc_inverse(ell, expected, 10), phi, unit_epsilon);
    // An arc error in metres divided by the semi-major axis is a latitude error in radians, so
    // 1e-4 m becomes about 1.6e-11.
    EXPECT_NEAR(footpoint_latitude(ell, expected, 10), phi, 1e-4 / ell.a);
    EXPECT_NEAR(footpoint_latitude_n(ell, expected, 10), phi, 1e-4 / ell.a);
    // The shorter e² footpoint series stops at e^6: about a millimetre.
    EXPECT_NEAR(footpoint_latitude(ell, expected, 4), phi, 2e-3 / ell.a);
    EXPECT_NEAR(footpoint_latitude_n(ell, expected, 4), phi, 1e-3 / ell.a);
  }
}

TEST(Latitudes, SmallArgumentsAndPoles)
{
  const double e = ellipsoid().e;
  using latitude_function = double (*)(double, double);
  // Equality is exact because the functions hand a tiny argument back unchanged. The geocentric
  // latitude would otherwise be smaller by the factor 1 - e², which at 1e-9 changes it by less
  // than 1e-11.
  for (latitude_function fn :
       {isometric_latitude, isometric_latitude_inverse, conformal_latitude, conformal_latitude_inverse,
        authalic_latitude, authalic_latitude_inverse, geocentric_latitude})
    EXPECT_EQ(fn(1e-9, e), 1e-9);
  EXPECT_DOUBLE_EQ(authalic_latitude(pi / 2, e), pi / 2);
  EXPECT_DOUBLE_EQ(authalic_q(pi / 2, e), authalic_q_pole(e));
  // On a sphere the authalic latitude is the latitude, not 0/0.
  EXPECT_NEAR(authalic_latitude(0.7, 0.0), 0.7, 1e-15);
  EXPECT_EQ(meridian_arc(ellipsoid(), 0.0, 4), 0.0);
  EXPECT_EQ(meridian_arc_n(ellipsoid(), 0.0, 10), 0.0);
  // So close to the pole the parallel's radius is only 1e-5 of the equator's, and dividing an arc
  // by it would give a huge longitude difference; the answer is 0 instead.
  EXPECT_EQ(spherical_parallel_arc_inverse(pi / 2 - 1e-5, 1000.0), 0.0);
  EXPECT_NEAR(spherical_parallel_arc_inverse(0.5, spherical_parallel_arc(0.5, 0.01)), 0.01, 1e-15);
  EXPECT_NEAR(spherical_isometric_latitude_inverse(spherical_isometric_latitude(1.2)), 1.2, 1e-15);
  // The equator's radius is the semi-major axis, so one radian of longitude spans exactly that
  // length.
  EXPECT_DOUBLE_EQ(parallel_arc(ellipsoid(), 0.0, 1.0), 6378137.0);
}

// The Gauss sphere is conformal: its latitude of origin maps to the sphere's arc of that latitude,
// and any point goes there and back.
TEST(Latitudes, ConformalSphereRoundTrips)
{
  const ellipsoid bessel = datum_ellipsoid::from_code(7004);
  const double phi0 = 52.15616055555555 * deg, lambda0 = 5.38763888888889 * deg;
  const conformal_sphere g(bessel, phi0, lambda0);
  // The sphere takes the ellipsoid's Gaussian radius at the latitude of origin.
  EXPECT_NEAR(g.R, bessel.gaussian_radius(phi0), 1e-6);
  EXPECT_NEAR(g.to_sphere({lambda0, phi0, 0}).y, std::asin(std::sin(phi0) / g.n), 1e-12);
  // The points lie on both sides of the equator and of the zero meridian, and one has a height of
  // 10, which must come back unchanged.
  for (const vertex3d p : {vertex3d{0.05, 0.9, 10}, vertex3d{0.2, 0.1, 0}, vertex3d{-0.3, -0.6, 0}})
  {
    const vertex3d q = g.from_sphere(g.to_sphere(p));
    EXPECT_NEAR(q.x, p.x, 1e-15);
    EXPECT_NEAR(q.y, p.y, unit_epsilon);
    EXPECT_EQ(q.z, p.z);
  }
  // The pole must map to the pole exactly, with no rounding left from the formula.
  EXPECT_EQ(g.to_sphere({0.1, pi / 2, 0}).y, pi / 2);
}
