/*
 * Tests the Mercator variants and the pseudo-Mercator forward, back and in their scales, and
 * checks that unusable figures are refused. A table row is turned into a projection by one builder
 * and then used only through the map_projection interface, so each variant goes through the same
 * checks. The forward result is compared with the table and then fed to the inverse, which must
 * return the starting point. The last test builds its figures from several pairs of parameters and
 * expects either a grid point or a refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/geodesic.h"
#include "libraries/geo2/projections/mercator.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/projections/tests/reference_table.h"

using namespace Rux::geo2;
using namespace Rux::geo2::testing;

namespace
{

// Builds the projection a row names, with angles turned into radians and the caller owning the
// result. Variant B reads neither the latitude of origin nor the scale factor, and variant C reads
// no scale factor.
std::unique_ptr<map_projection> build_mercator(const row& r)
{
  const datum_ellipsoid ell = datum_ellipsoid::from_code(std::stoi(r[1]));
  const double lon0 = num(r[2]) * deg, phi0 = num(r[3]) * deg, phi1 = num(r[4]) * deg;
  if (r[0] == "A")
    return std::make_unique<mercator>(mercator::variant_a(ell, {lon0, phi0, 0}, num(r[6]), num(r[7]), num(r[5])));
  if (r[0] == "B")
    return std::make_unique<mercator>(mercator::variant_b(ell, lon0, num(r[6]), num(r[7]), phi1));
  if (r[0] == "C")
    return std::make_unique<mercator>(mercator::variant_c(ell, lon0, phi0, phi1, num(r[6]), num(r[7])));
  // Any tag other than A, B or C ends here, so a misspelt one would be tested as pseudo-Mercator.
  return std::make_unique<pseudo_mercator>(ell, vertex3d{lon0, phi0, 0}, num(r[6]), num(r[7]), num(r[5]));
}

} // namespace

// Expected values: cct (+proj=merc, +proj=webmerc) and, for variant C, EPSG's formula in mpmath
// (make_mercator_references.py).
TEST(Mercator, VariantsMatchTheReferences)
{
  for (const row& r : read_table("mercator.csv"))
  {
    const std::unique_ptr<map_projection> m = build_mercator(r);
    SCOPED_TRACE(r[0] + ": " + r[8] + " " + r[9]);
    // The height of 7 is there to show that apply passes z through untouched.
    const vertex3d g{num(r[9]) * deg, num(r[8]) * deg, 7.0};
    const vertex3d p = m->apply(g);
    EXPECT_NEAR(p.x, num(r[10]), 1e-6);
    EXPECT_NEAR(p.y, num(r[11]), 1e-6);
    EXPECT_EQ(p.z, 7.0);
    const std::unique_ptr<transform> back(m->inverse());
    // The inverse starts from the computed grid point, not the table's, so this tolerance measures
    // the round trip alone.
    const vertex3d q = back->apply(p);
    EXPECT_NEAR(q.x, g.x, 1e-11);
    EXPECT_NEAR(q.y, g.y, 1e-11);
  }
}

TEST(Mercator, MultipliersAndNames)
{
  const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
  const double e = wgs84.e;
  struct multiplier_case
  {
    mercator m;
    double k;
  };
  const double thirty = 30.0 * deg;
  // A scale of exactly 1 with a latitude of origin of 30 degrees is replaced by the radius ratio
  // of that parallel, cos φ / √(1 - e² sin² φ), about 0.8668. A scale of 1.0000001 at the same
  // latitude is kept as given.
  const multiplier_case cases[] = {
      {mercator::variant_a(wgs84, {0, 0, 0}, 0, 0, 0.9996), 0.9996},
      {mercator::variant_a(wgs84, {0, thirty, 0}, 0, 0, 1.0), parallel_radius_ratio(thirty, e)},
      {mercator::variant_a(wgs84, {0, thirty, 0}, 0, 0, 1.0000001), 1.0000001},
      {mercator::variant_b(wgs84, 0, 0, 0, 0.0), 1.0},
  };
  for (const multiplier_case& c : cases)
  {
    EXPECT_DOUBLE_EQ(c.m.scale_multipliers().x, c.k);
    EXPECT_DOUBLE_EQ(c.m.scale_multipliers().y, c.k);
  }
  // The parallels at about 8.1 degrees north and south both have the ratio 0.99. The southern one
  // is chosen here, where the latitude passed in is -10 degrees; a scale of 1 gives the equator
  // itself.
  const mercator by_scale = mercator::variant_c_by_scale(wgs84, 0, -10.0 * deg, 0, 0, 0.99);
  EXPECT_LT(by_scale.standard_parallel_1(), 0.0);
  EXPECT_NEAR(parallel_radius_ratio(by_scale.standard_parallel_1(), e), 0.99, 1e-12);
  EXPECT_EQ(mercator::variant_c_by_scale(wgs84, 0, -10.0 * deg, 0, 0, 1.0).standard_parallel_1(), 0.0);
  // The false origin maps to the easting and northing at false origin.
  const mercator c = mercator::variant_c(wgs84, 0.9, 0.7, 0.6, 1000.0, 2000.0);
  const vertex3d f = c.apply({0.9, 0.7, 0});
  EXPECT_NEAR(f.x, 1000.0, 1e-8);
  EXPECT_NEAR(f.y, 2000.0, 1e-8);

  const std::unique_ptr<transform> back(c.inverse());
  // An inverse reports its method's code with the sign changed.
  EXPECT_EQ(back->method_code(), -1044);
  EXPECT_EQ(mercator().method_code(), 9804);
  EXPECT_EQ(mercator().method_name(), "Mercator 1SP");
  EXPECT_EQ(mercator::variant_b(wgs84, 0, 0, 0, 0.5).method_name(), "Mercator 2SP");
  EXPECT_EQ(mercator().convergence({0.3, 0.4, 0}), 0.0);
  const auto [kx, ky] = mercator().scale_factors({0.0, 0.8, 0});
  // With a scale factor of 1 the point scale is the inverse of the parallel's radius ratio, about
  // 1.43 at 0.8 rad.
  EXPECT_NEAR(kx, std::sqrt(1 - wgs84.e2 * std::sin(0.8) * std::sin(0.8)) / std::cos(0.8), 1e-15);
  EXPECT_EQ(kx, ky);
  // The scale grows without bound towards the pole, where 0 is returned in place of a huge number.
  EXPECT_EQ(mercator().scale_factors({0, pi / 2, 0}).first, 0.0);
  // Near the equator ψ is the latitude itself.
  EXPECT_EQ(mercator().apply({0, 1e-9, 0}).y, wgs84.a * 1e-9);
}

TEST(PseudoMercator, ExampleScalesAndDistortion)
{
  const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
  pseudo_mercator web(wgs84, {0, 0, 0}, 0, 0, 1.0);
  // EPSG's example: 24°22′54.433″N 100°20′W.
  const vertex3d p = web.apply({-(100.0 + 20.0 / 60.0) * deg, (24.0 + 22.0 / 60.0 + 54.433 / 3600.0) * deg, 0});
  EXPECT_NEAR(p.x, -11169055.576, 1e-3);
  EXPECT_NEAR(p.y, 2800000.003, 1e-3);
  EXPECT_DOUBLE_EQ(web.apply({pi, 0, 0}).x, pi * wgs84.a);
  const std::unique_ptr<transform> back(web.inverse());
  // A northing of pi times the axis, the top edge of the square web map, is about 85.05 degrees of
  // latitude.
  EXPECT_DOUBLE_EQ(back->apply({0, pi * wgs84.a, 0}).y, 2 * std::atan(std::exp(pi)) - pi / 2);

  const auto [kx, ky] = web.scale_factors({0, 0, 0});
  EXPECT_DOUBLE_EQ(kx, 1.0);
  // North-south the scale is the semi-major axis over the meridian radius, which at the equator is
  // a(1 - e²). That makes about 1.0067 against 1 east-west, so the projection is not conformal.
  EXPECT_DOUBLE_EQ(ky, 1.0 / (1.0 - wgs84.e2));
  // The distortion is 2 asin(|kx - ky| / (kx + ky)). With kx = 1 and ky = 1 / (1 - e²) the
  // quotient reduces to e² / (2 - e²).
  EXPECT_NEAR(web.maximum_angular_distortion({0, 0, 0}), 2 * std::asin(wgs84.e2 / (2 - wgs84.e2)), 1e-15);
  EXPECT_EQ(web.maximum_angular_distortion({0, pi / 2, 0}), 0.0);
  // Azimuth 0 runs along the meridian and picks the second scale; a quarter turn runs along the
  // parallel and picks the first.
  EXPECT_DOUBLE_EQ(web.scale_in_azimuth({0, 0.6, 0}, 0.0), web.scale_factors({0, 0.6, 0}).second);
  EXPECT_DOUBLE_EQ(web.scale_in_azimuth({0, 0.6, 0}, pi / 2), web.scale_factors({0, 0.6, 0}).first);
  EXPECT_FALSE(web.is_conformal());
  // Parameter 11 is absent when the last constructor argument is 1 and present when it is 0.5, as
  // the last of these checks shows.
  EXPECT_FALSE(web.has_parameter(11));
  EXPECT_FALSE(web.has_parameter(17));
  EXPECT_TRUE(pseudo_mercator(wgs84, {0, 0, 0}, 0, 0, 0.5).has_parameter(11));

  web.set_ellipsoid(datum_ellipsoid::from_code(7022), true);
  EXPECT_EQ(web.radius(), 6378388.0);
  EXPECT_EQ(back->method_code(), -1024);
}

// A figure that is none (testdata/make_figure_references.py: what PROJ's cct makes no grid on,
// infinite axes and flattenings and an eccentricity below 0 among them) carries no projection
// class built on it directly either: the figure refuses it with the library's message, and a
// geodesic on it is not a number. The good figures of the table make their grids.
TEST(Mercator, ClassesOnDegenerateFiguresAreRefused)
{
  const std::vector<row> rows = read_table("degenerate_figures.csv");
  // The loop starts at index 1, so more than two rows guarantee that at least two figures are
  // checked.
  ASSERT_GT(rows.size(), 2u);
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    const row& r = rows[i];
    SCOPED_TRACE(r[0]);
    const double a = num(r[3]), v = num(r[4]);
    // Column 2 says how to read the second number: inverse flattening, semi-minor axis,
    // flattening, eccentricity or, failing these, squared eccentricity. A flattening is inverted
    // first, so 0 arrives as an infinite inverse flattening.
    const ellipsoid figure = r[2] == "a_rf"  ? ellipsoid(a, v)
                             : r[2] == "a_b" ? ellipsoid::from_semi_minor_axis(a, v)
                             : r[2] == "a_f" ? ellipsoid(a, 1.0 / v)
                             : r[2] == "a_e" ? ellipsoid::from_eccentricity_squared(a, v * v)
                                             : ellipsoid::from_eccentricity_squared(a, v);
    // This stands outside the try block below: naming a bad figure must not throw, only building a
    // projection on it.
    const datum_ellipsoid ell(r[0], figure);
    const vertex3d start{0.1, 0.7, 0.0};
    // Construction is put off so that a refused row can run it inside the try block and a good row
    // can use its result.
    const auto make = [&]() -> std::unique_ptr<map_projection> {
      if (r[1] == "merc")
        return std::make_unique<mercator>(mercator::variant_a(ell, {0.0, 0.0, 0.0}, 0.0, 0.0, 1.0));
      return std::make_unique<transverse_mercator>(ell, vertex3d{3.0 * deg, 0.0, 0.0}, vertex3d{500000.0, 0.0, 0.0},
                                                   0.9996);
    };
    if (r[5] == "refused")
    {
      try
      {
        make();
        ADD_FAILURE() << "a projection was made";
      }
      catch (const geo_error& e)
      {
        EXPECT_STREQ(e.what(), unusable_figure_message);
      }
      // Nor can one be moved onto it.
      mercator good = mercator::variant_a(datum_ellipsoid::wgs84(), {0.0, 0.0, 0.0}, 0.0, 0.0, 1.0);
      EXPECT_THROW(good.set_ellipsoid(ell, true), geo_error);
      // A refused move leaves the projection on its former figure.
      EXPECT_EQ(good.ellipsoid().a, 6378137.0);
      // Nor does a geodesic run on it (rf 1/2 gave a finite end).
      EXPECT_TRUE(std::isnan(geodesic_direct_end(figure, start, 1e6, 0.5).point.y));
      // The geodesics answer a bad figure with NaN and do not throw, whether it comes as an
      // ellipsoid or as two axes.
      EXPECT_TRUE(std::isnan(geodesic_direct(figure, start, 1e6, 0.5).x));
      EXPECT_TRUE(std::isnan(geodesic_inverse(figure, start, {0.2, 0.9, 0.0}).distance));
      EXPECT_TRUE(std::isnan(geodesic_direct_end(figure.a, figure.b, start, 1e6, 0.5).point.y));
      continue;
    }
    EXPECT_TRUE(std::isfinite(geodesic_direct_end(figure, start, 1e6, 0.5).point.y));
    EXPECT_TRUE(std::isfinite(geodesic_inverse(figure, start, {0.2, 0.9, 0.0}).distance));
    // In a good row column 5 holds the easting instead of the word refused. For the transverse
    // Mercator the point lies on the central meridian, so that easting is the false easting,
    // 500000.
    const vertex3d out = make()->apply({3.0 * deg, 45.0 * deg, 0.0});
    EXPECT_NEAR(out.x, num(r[5]), 1e-3);
    EXPECT_NEAR(out.y, num(r[6]), 1e-3);
  }
}
