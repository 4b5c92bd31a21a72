#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/projections/american_polyconic.h"
#include "libraries/geo2/projections/tests/reference_table.h"

using namespace Rux::geo2;
using namespace Rux::geo2::testing;

// Expected values: cct +proj=poly and +proj=cass within 2° of the central meridian
// (make_poly_cass_references.py): 1 mm; inverses within 1e-11 rad for the polyconic's iteration
// and within the fifth-order series for Cassini-Soldner.
TEST(PolyconicAndCassini, MatchCct)
{
  for (const row& r : read_table("poly_cass.csv"))
  {
    const datum_ellipsoid ell = datum_ellipsoid::from_code(std::stoi(r[1]));
    const vertex3d origin{num(r[2]) * deg, num(r[3]) * deg, 0};
    std::unique_ptr<map_projection> m;
    if (r[0] == "poly")
      m = std::make_unique<american_polyconic>(ell, origin, num(r[4]), num(r[5]), 1.0);
    else
      m = std::make_unique<cassini_soldner>(ell, origin, num(r[4]), num(r[5]), 1.0);
    SCOPED_TRACE(r[0] + ": " + r[6] + " " + r[7]);
    const vertex3d g{num(r[7]) * deg, num(r[6]) * deg, 3.0};
    const vertex3d p = m->apply(g);
    EXPECT_NEAR(p.x, num(r[8]), 1e-3);
    EXPECT_NEAR(p.y, num(r[9]), 1e-3);
    const std::unique_ptr<transform> back(m->inverse());
    const vertex3d q = back->apply(p);
    const double tolerance = r[0] == "poly" ? 1e-11 : 1e-9;
    EXPECT_NEAR(q.x, g.x, tolerance);
    EXPECT_NEAR(q.y, g.y, tolerance);
    EXPECT_EQ(q.z, 3.0);
  }
}

TEST(PolyconicAndCassini, EquatorOriginAndFarHalf)
{
  const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
  const american_polyconic poly(wgs84, {0.2, 0.5, 0}, 1000.0, 2000.0, 1.0);
  const vertex3d o = poly.apply({0.2, 0.5, 0});
  EXPECT_NEAR(o.x, 1000.0, 1e-9);
  EXPECT_NEAR(o.y, 2000.0, 1e-9);
  const vertex3d eq = poly.apply({0.3, 0.0, 0});
  EXPECT_NEAR(eq.x - 1000.0, wgs84.a * 0.1, 1e-8);
  EXPECT_NEAR(eq.y - 2000.0, -poly.M0, 1e-8);
  const std::unique_ptr<transform> poly_back(poly.inverse());
  const vertex3d eq_back = poly_back->apply(eq);
  EXPECT_EQ(eq_back.y, 0.0);
  EXPECT_NEAR(eq_back.x, 0.3, 1e-15);

  const cassini_soldner cass(wgs84, {0.2, 0.5, 0}, 0.0, 0.0, 1.0);
  EXPECT_NEAR(cass.apply({0.2, 0.7, 0}).y, cass.meridian_arc(0.7) - cass.M0, 1e-9);
  for (const map_projection* m : {static_cast<const map_projection*>(&poly), static_cast<const map_projection*>(&cass)})
  {
    EXPECT_FALSE(m->is_conformal());
    EXPECT_FALSE(m->has_parameter(11));
    // 100° from the central meridian: the far half, which the globe table holds against cct. The
    // ellipsoid's Cassini series reach less than 90° and refuse it; the polyconic's closed forms
    // and the bracketed inverse latitude take it there and back.
    const vertex3d far{0.2 + 100.0 * deg, 30.0 * deg, 0};
    const std::unique_ptr<transform> back(m->inverse());
    if (m == &cass)
    {
      EXPECT_THROW(m->apply({0.2 + pi / 2, 0.3, 0}), undefined_result);
      EXPECT_THROW(m->apply(far), undefined_result);
      continue;
    }
    const vertex3d q = back->apply(m->apply(far));
    EXPECT_NEAR(std::remainder(q.x - far.x, 2 * pi), 0.0, 1e-9);
    EXPECT_NEAR(q.y, far.y, 1e-9);
  }
  // On a sphere the footpoint coefficients vanish and the footpoint latitude is μ.
  const cassini_soldner sphere(datum_ellipsoid("sphere", 6371000.0, 0.0), {0, 0, 0}, 0, 0, 1.0);
  EXPECT_EQ(sphere.foot[0], 0.0);
  EXPECT_DOUBLE_EQ(sphere.footpoint_latitude(6371000.0 * 0.3), 0.3);
  EXPECT_EQ(american_polyconic().method_name(), "Polyconic");
  EXPECT_EQ(std::unique_ptr<transform>(cass.inverse())->method_code(), -9806);
}

TEST(MapProjection, MethodIdentityThroughTheBase)
{
  const cassini_soldner cass(datum_ellipsoid::wgs84(), {0, 0, 0}, 0, 0, 1.0);
  const std::unique_ptr<transform> back(cass.inverse());
  const auto* m = dynamic_cast<const map_projection*>(back.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->method_name(), "Cassini Soldner");
  EXPECT_EQ(m->method_authority().code, -9806);
}
