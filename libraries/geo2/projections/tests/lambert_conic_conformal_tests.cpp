#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/projections/lambert_conic_conformal.h"
#include "libraries/geo2/projections/tests/reference_table.h"

using namespace Rux::geo2;
using namespace Rux::geo2::testing;

namespace
{

std::unique_ptr<map_projection> build(const row& r)
{
  const datum_ellipsoid ell = datum_ellipsoid::from_code(std::stoi(r[1]));
  const vertex3d origin{num(r[2]) * deg, num(r[3]) * deg, 0};
  const double phi1 = num(r[4]) * deg, phi2 = num(r[5]) * deg, k0 = num(r[6]), fe = num(r[7]), fn = num(r[8]);
  const std::string& m = r[0];
  if (m == "1sp")
    return std::make_unique<lambert_conic_conformal_1sp>(ell, origin, fe, fn, k0);
  if (m == "2sp")
    return std::make_unique<lambert_conic_conformal_2sp>(ell, origin, fe, fn, k0, phi1, phi2);
  if (m == "belgium")
    return std::make_unique<lambert_conic_conformal_2sp_belgium>(ell, origin, fe, fn, k0, phi1, phi2);
  if (m == "michigan")
    return std::make_unique<lambert_conic_conformal_2sp_michigan>(ell, origin, fe, fn, k0, phi1, phi2);
  return std::make_unique<albers_equal_area>(ell, origin, fe, fn, k0, phi1, phi2);
}

} // namespace

// Expected values: cct (+proj=lcc, +proj=aea; Michigan as projinfo writes EPSG:6201) and ConicProj's
// convergence and scale (make_conic_references.py).
TEST(ConicProjections, MatchCctAndConicProj)
{
  for (const row& r : read_table("conic.csv"))
  {
    const std::unique_ptr<map_projection> m = build(r);
    SCOPED_TRACE(r[0] + " " + r[1] + ": " + r[9] + " " + r[10]);
    const vertex3d g{num(r[10]) * deg, num(r[9]) * deg, 5.0};
    const vertex3d p = m->apply(g);
    EXPECT_NEAR(p.x, num(r[11]), 1e-6);
    EXPECT_NEAR(p.y, num(r[12]), 1e-6);
    const std::unique_ptr<transform> back(m->inverse());
    const vertex3d q = back->apply(p);
    EXPECT_NEAR(q.x, g.x, 1e-11);
    EXPECT_NEAR(q.y, g.y, 1e-11);
    EXPECT_EQ(q.z, 5.0);
    if (!r[13].empty())
    {
      EXPECT_NEAR(m->convergence(g), num(r[13]) * deg, 1e-9);
      // The generic point scale, with the scale factor of the 1SP origin.
      EXPECT_NEAR(m->scale_factors(g).first, num(r[14]) * num(r[6]), 1e-7);
    }
  }
}

TEST(ConicProjections, UndefinedConesRaise)
{
  const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
  const lambert_conic_conformal_1sp equator(wgs84, {0, 0, 0}, 0, 0, 1.0);
  const lambert_conic_conformal_2sp opposite(wgs84, {0, 0, 0}, 0, 0, 1.0, -0.5, 0.5);
  const albers_equal_area same(wgs84, {0, 0, 0}, 0, 0, 1.0, 20 * deg, 20 * deg);
  const albers_equal_area mirrored(wgs84, {0, 0, 0}, 0, 0, 1.0, -30 * deg, 30 * deg);
  for (const map_projection* m :
       {static_cast<const map_projection*>(&equator), static_cast<const map_projection*>(&opposite),
        static_cast<const map_projection*>(&same), static_cast<const map_projection*>(&mirrored),
        static_cast<const map_projection*>(new albers_equal_area())})
  {
    EXPECT_THROW(m->apply({0.1, 0.2, 0}), undefined_result);
    const std::unique_ptr<transform> back(m->inverse());
    EXPECT_THROW(back->apply({0, 0, 0}), undefined_result);
    if (m != &equator && m != &opposite && m != &same && m != &mirrored)
      delete m;
  }
}

TEST(ConicProjections, VariantsNamesAndSpecialPoints)
{
  const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
  // Equal standard parallels: the tangent cone equals the 1SP method at that latitude.
  const lambert_conic_conformal_2sp tangent(wgs84, {0.1, 0.8, 0}, 0, 0, 1.0, 0.8, 0.8);
  const lambert_conic_conformal_1sp one(wgs84, {0.1, 0.8, 0}, 0, 0, 1.0);
  const vertex3d a = tangent.apply({0.15, 0.85, 0}), b = one.apply({0.15, 0.85, 0});
  EXPECT_NEAR(a.x, b.x, 1e-8);
  EXPECT_NEAR(a.y, b.y, 1e-8);

  // West orientated: the easting decreases eastwards; the stored false easting is negated and
  // stays so in clones and inverses.
  const lambert_conic_conformal_1sp_west west(wgs84, {0.1, 0.8, 0}, 500000.0, 0, 1.0);
  EXPECT_EQ(west.false_origin().x, -500000.0);
  EXPECT_LT(west.apply({0.12, 0.8, 0}).x, west.apply({0.11, 0.8, 0}).x);
  EXPECT_NEAR(west.apply({0.1, 0.8, 0}).x, 500000.0, 1e-8);
  const std::unique_ptr<transform> west_back(west.inverse());
  const vertex3d w = west_back->apply(west.apply({0.12, 0.81, 0}));
  EXPECT_NEAR(w.x, 0.12, 1e-12);
  lambert_conic_conformal_1sp_west later(wgs84, {0.1, 0.8, 0}, 500000.0, 0, 1.0);
  later.set_parameter(9, 400000.0, true);
  EXPECT_EQ(later.false_origin().x, -400000.0);

  // Michigan: the factor applies once, also when the scale already is the factor.
  const lambert_conic_conformal_2sp_michigan plain(wgs84, {0.1, 0.8, 0}, 0, 0, 1.0, 0.78, 0.82);
  const lambert_conic_conformal_2sp_michigan explicit_k(wgs84, {0.1, 0.8, 0}, 0, 0, 1.0000382, 0.78, 0.82);
  EXPECT_DOUBLE_EQ(plain.scale_multipliers().x, 1.0000382);
  EXPECT_DOUBLE_EQ(explicit_k.scale_multipliers().x, 1.0000382);

  // Belgium: plain 2SP turned by 29.2985″ about the apex.
  const lambert_conic_conformal_2sp_belgium belgium(wgs84, {0.08, pi / 2, 0}, 0, 0, 1.0, 0.87, 0.89);
  const lambert_conic_conformal_2sp base(wgs84, {0.08, pi / 2, 0}, 0, 0, 1.0, 0.87, 0.89);
  const vertex3d pb = belgium.apply({0.09, 0.88, 0}), pp = base.apply({0.09, 0.88, 0});
  EXPECT_NEAR(std::atan2(pb.x, -pb.y) - std::atan2(pp.x, -pp.y), -belgium.angle_offset, 1e-12);

  // Convergence 100° from the meridian with the cone reflected: b = 80°, γ = 180° − n·80°.
  const double n = tangent.n;
  EXPECT_NEAR(tangent.convergence({0.1 + 100 * deg, 0.5, 0}), pi - n * 80 * deg, 1e-12);

  // Albers: the false origin maps to its grid point; on the ellipsoid the apex is no point's image (the
  // pole's lies on an arc about it), so it is refused as PROJ refuses it.
  const albers_equal_area albers(wgs84, {0.2, 0.4, 0}, 10.0, 20.0, 1.0, 0.5, 0.7);
  const vertex3d fo = albers.apply({0.2, 0.4, 0});
  EXPECT_NEAR(fo.x, 10.0, 1e-8);
  EXPECT_NEAR(fo.y, 20.0, 1e-8);
  const std::unique_ptr<transform> albers_back(albers.inverse());
  EXPECT_THROW(albers_back->apply({10.0, 20.0 + albers.rho0, 0}), undefined_result);

  struct code_case
  {
    const map_projection* m;
    int32_t code;
  };
  const lambert_conic_conformal_1sp_west w2;
  for (const code_case c :
       {code_case{&one, 9801}, {&w2, 9826}, {&tangent, 9802}, {&belgium, 9803}, {&plain, 1051}, {&albers, 9822}})
  {
    const std::unique_ptr<transform> back(c.m->inverse());
    EXPECT_EQ(c.m->method_code(), c.code);
    EXPECT_EQ(back->method_code(), -c.code);
    EXPECT_EQ(back->tag() & 0x00FFFFFFu, c.m->tag() & 0x00FFFFFFu);
    EXPECT_EQ(back->tag() >> 24, uint32_t('r'));
  }
}

// EPSG's worked example of the Belgian variant (Belge Lambert 72): 50°40′46.461″N 5°48′26.533″E.
TEST(ConicProjections, BelgianExample)
{
  const double d = deg;
  const lambert_conic_conformal_2sp_belgium belge(datum_ellipsoid::from_code(7022),
                                                  {(4 + 21 / 60.0 + 24.983 / 3600) * d, 90 * d, 0}, 150000.01,
                                                  5400088.44, 1.0, (49 + 50 / 60.0) * d, (51 + 10 / 60.0) * d);
  const vertex3d g{(5 + 48 / 60.0 + 26.533 / 3600) * d, (50 + 40 / 60.0 + 46.461 / 3600) * d, 0};
  const vertex3d p = belge.apply(g);
  EXPECT_NEAR(p.x, 251763.20, 0.01);
  EXPECT_NEAR(p.y, 153034.13, 0.01);
  const std::unique_ptr<transform> back(belge.inverse());
  const vertex3d q = back->apply(p);
  EXPECT_NEAR(q.x, g.x, 1e-11);
  EXPECT_NEAR(q.y, g.y, 1e-11);
}
