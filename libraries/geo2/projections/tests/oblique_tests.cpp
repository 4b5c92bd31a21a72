/*
 * Checks the Hotine oblique Mercator and the oblique stereographic in two ways. Table rows are
 * turned into projections by one builder, then run forward and back against the reference figures.
 * Hand-set cases cover what a table of coordinates cannot: codes, names and tags, the offset
 * between Hotine variants, a pole, and points at or far from the stereographic centre. Angles are
 * radians throughout, with longitude in x and latitude in y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/projections/hotine_oblique_mercator.h"
#include "libraries/geo2/projections/oblique_stereographic.h"
#include "libraries/geo2/projections/tests/reference_table.h"

namespace
{

namespace g = Rux::geo2;
namespace gt = Rux::geo2::testing;

// The row gives the centre as longitude then latitude (r[2], r[3]), but the point to project as
// latitude then longitude (r[9], r[10]).
std::unique_ptr<g::map_projection> build_oblique(const gt::row& r)
{
  const g::datum_ellipsoid ell = g::datum_ellipsoid::from_code(std::stoi(r[1]));
  const g::vertex3d centre{gt::num(r[2]) * gt::deg, gt::num(r[3]) * gt::deg, 0};
  const double k0 = gt::num(r[4]), alpha = gt::num(r[5]) * gt::deg, gamma = gt::num(r[6]) * gt::deg;
  const double fe = gt::num(r[7]), fn = gt::num(r[8]);
  if (r[0] == "ost")
    return std::make_unique<g::stereographic>(ell, centre, g::vertex3d{fe, fn, 0}, k0);
  if (r[0] == "homa")
    return std::make_unique<g::hotine_oblique_mercator>(ell, centre, g::vertex3d{fe, fn, 0}, k0, alpha, gamma);
  // The form of the false origin picks the Hotine variant: a vertex3d gives variant A, two plain
  // numbers give variant B, or the Swiss method when the angles are quarter turns.
  return std::make_unique<g::hotine_oblique_mercator>(ell, centre, fe, fn, k0, alpha, gamma);
}

} // namespace

// Expected values: cct (+proj=sterea, +proj=omerc, +proj=somerc; make_oblique_references.py).
TEST(Oblique, MethodsMatchTheReferences)
{
  for (const gt::row& r : gt::read_table("oblique.csv"))
  {
    const std::unique_ptr<g::map_projection> m = build_oblique(r);
    SCOPED_TRACE(r[0] + " " + r[1] + ": " + r[9] + " " + r[10]);
    const g::vertex3d geo{gt::num(r[10]) * gt::deg, gt::num(r[9]) * gt::deg, 12.0};
    const g::vertex3d p = m->apply(geo);
    EXPECT_NEAR(p.x, gt::num(r[11]), 1e-3);
    EXPECT_NEAR(p.y, gt::num(r[12]), 1e-3);
    EXPECT_EQ(p.z, 12.0);
    // The reverse starts from the table's grid point, not from p, so a forward error cannot cancel
    // against a matching reverse error.
    const std::unique_ptr<g::transform> back(m->inverse());
    const g::vertex3d q = back->apply({gt::num(r[11]), gt::num(r[12]), 12.0});
    // 1e-10 rad is about 0.6 mm on the ground, in line with the 1 mm allowed forward.
    EXPECT_NEAR(q.x, geo.x, 1e-10);
    EXPECT_NEAR(q.y, geo.y, 1e-10);
    EXPECT_EQ(q.z, 12.0);
  }
}

TEST(Oblique, IdentitiesAndVariants)
{
  const g::datum_ellipsoid wgs84 = g::datum_ellipsoid::wgs84();
  const g::vertex3d centre{0.3, 0.8, 0};
  struct hotine_variant_case
  {
    g::hotine_oblique_mercator m;
    int32_t code;
    const char* name;
  };
  // The third azimuth is 5e-10 rad off a quarter turn and must still count as Swiss, so that
  // choice needs a tolerance rather than an exact comparison.
  const hotine_variant_case cases[] = {
      {g::hotine_oblique_mercator(wgs84, centre, g::vertex3d{}, 1.0, 0.5, 0.5), 9812, "Hotine Oblique Mercator"},
      {g::hotine_oblique_mercator(wgs84, centre, 0.0, 0.0, 1.0, 0.5, 0.5), 9815, "Oblique Mercator"},
      {g::hotine_oblique_mercator(wgs84, centre, 0.0, 0.0, 1.0, g::pi / 2 + 5e-10, g::pi / 2), 9814,
       "Swiss Oblique Cylindrical"},
  };
  for (const hotine_variant_case& c : cases)
  {
    EXPECT_EQ(c.m.method_code(), c.code);
    EXPECT_EQ(c.m.method_name(), c.name);
    EXPECT_EQ(c.m.tag(), 0x66686F6Du);
    const std::unique_ptr<g::transform> reverse(c.m.inverse());
    EXPECT_EQ(reverse->method_code(), -c.code);
    EXPECT_EQ(reverse->tag(), 0x72686F6Du);
    const std::unique_ptr<g::transform> again(reverse->inverse());
    EXPECT_EQ(again->method_code(), c.code);
  }
  EXPECT_EQ(g::hotine_oblique_mercator_method_code(2), 9815);
  EXPECT_EQ(g::hotine_oblique_mercator_method_code(7), 9812);

  // Variants A and B differ only by the offset along u; B puts the centre on the false origin.
  const g::hotine_oblique_mercator a(wgs84, centre, g::vertex3d{}, 0.9996, 0.5, 0.5);
  const g::hotine_oblique_mercator b(wgs84, centre, 0.0, 0.0, 0.9996, 0.5, 0.5);
  const g::vertex3d c_b = b.apply(centre);
  EXPECT_NEAR(c_b.x, 0.0, 1e-6);
  EXPECT_NEAR(c_b.y, 0.0, 1e-6);
  const g::vertex3d p{0.4, 0.7, 0};
  const g::vertex3d pa = a.apply(p), pb = b.apply(p);
  const double k0uc = 0.9996 * b.uc;
  // The offset runs along a line turned 0.5 rad from grid north, so 1000 m of it would give 479 m
  // of easting and 878 m of northing.
  EXPECT_NEAR(pa.x - pb.x, k0uc * std::sin(0.5), 1e-6);
  EXPECT_NEAR(pa.y - pb.y, k0uc * std::cos(0.5), 1e-6);
  const auto [kx, ky] = a.scale_factors(p);
  EXPECT_EQ(kx, ky);
  // A pole is projected as a point 2e-5 rad short of it, finitely.
  const g::vertex3d pole = a.apply({0.1, g::pi / 2, 0});
  EXPECT_TRUE(std::isfinite(pole.x) && std::isfinite(pole.y));

  // Stereographic: origin, its scale and convergence, and a point beyond a quarter turn.
  const g::stereographic st(wgs84, g::vertex3d{0.1, 0.9, 0}, g::vertex3d{155000.0, 463000.0, 0}, 0.9999079);
  EXPECT_EQ(st.method_code(), 9809);
  EXPECT_EQ(st.tag(), 0x666F7374u);
  const g::vertex3d o = st.apply({0.1, 0.9, 0});
  EXPECT_NEAR(o.x, 155000.0, 1e-8);
  EXPECT_NEAR(o.y, 463000.0, 1e-8);
  EXPECT_NEAR(st.scale_factors({0.1, 0.9, 0}).first, 0.9999079, 1e-12);
  EXPECT_NEAR(st.convergence({0.1, 0.9, 0}), 0.0, 1e-15);
  const std::unique_ptr<g::transform> st_back(st.inverse());
  // This point lies 0.07 mm from the false origin, yet the exact centre is expected back; plain
  // inversion would move it by about 1e-11 rad and fail the exact comparison.
  const g::vertex3d centre_back = st_back->apply({155000.00005, 463000.00005, 0});
  EXPECT_EQ(centre_back.x, 0.1);
  EXPECT_EQ(centre_back.y, 0.9);
  // A longitude difference recovered without its quadrant would come back as 2.5 - pi, about
  // -0.64, instead of 2.5.
  const g::vertex3d far{0.1 + 2.5, -0.2, 0};
  const g::vertex3d far_back = st_back->apply(st.apply(far));
  EXPECT_NEAR(far_back.x, far.x, 1e-9);
  EXPECT_NEAR(far_back.y, far.y, 1e-9);
}
