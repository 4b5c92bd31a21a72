#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/equidistant_cylindrical.h"
#include "libraries/geo2/projections/transverse_mercator_south.h"
#include "libraries/geo2/projections/tests/reference_table.h"

namespace
{

namespace g = Rux::geo2;
namespace gt = Rux::geo2::testing;

std::unique_ptr<g::map_projection> build_cylindrical_south(const gt::row& r)
{
  // 7048, the authalic sphere of GRS 1980, is not in the catalogue of figures.
  const g::datum_ellipsoid ell = r[1] == "7048" ? g::datum_ellipsoid("GRS 1980 Authalic Sphere", 6371007.0, 0.0)
                                                : g::datum_ellipsoid::from_code(std::stoi(r[1]));
  const double lon0 = gt::num(r[2]) * gt::deg, phi0 = gt::num(r[3]) * gt::deg, phi1 = gt::num(r[4]) * gt::deg;
  const double k0 = gt::num(r[5]);
  const g::vertex3d fo{gt::num(r[6]), gt::num(r[7]), 0.0};
  if (r[0] == "tms")
    return std::make_unique<g::transverse_mercator_south>(ell, g::vertex3d{lon0, phi0, 0}, fo, k0);
  if (r[0] == "edc" && phi0 == 0.0)
    return std::make_unique<g::equidistant_cylindrical>(ell, lon0, phi1, fo);
  if (r[0] == "edc")
    return std::make_unique<g::equidistant_cylindrical>(ell, g::vertex3d{lon0, phi0, 0}, fo, k0);
  if (phi0 == phi1)
    return std::make_unique<g::equidistant_cylindrical_spherical>(ell, g::vertex3d{lon0, phi0, 0}, fo, k0);
  return std::make_unique<g::equidistant_cylindrical_spherical>(ell, g::vertex3d{lon0, phi0, 0}, phi1, fo, k0);
}

} // namespace

// Expected values: cct (+proj=tmerc, +proj=eqc) and EPSG's ellipsoidal equidistant cylindrical in
// mpmath (make_cylindrical_south_references.py).
TEST(CylindricalSouth, MethodsMatchTheReferences)
{
  for (const gt::row& r : gt::read_table("cylindrical_south.csv"))
  {
    const std::unique_ptr<g::map_projection> m = build_cylindrical_south(r);
    SCOPED_TRACE(r[0] + " " + r[1] + ": " + r[8] + " " + r[9]);
    const g::vertex3d geo{gt::num(r[9]) * gt::deg, gt::num(r[8]) * gt::deg, 7.0};
    const g::vertex3d p = m->apply(geo);
    EXPECT_NEAR(p.x, gt::num(r[10]), 1e-4);
    EXPECT_NEAR(p.y, gt::num(r[11]), 1e-4);
    EXPECT_EQ(p.z, 7.0);
    const std::unique_ptr<g::transform> back(m->inverse());
    const g::vertex3d q = back->apply({gt::num(r[10]), gt::num(r[11]), 7.0});
    EXPECT_NEAR(q.x, geo.x, 1e-11);
    EXPECT_NEAR(q.y, geo.y, 1e-11);
    EXPECT_EQ(q.z, 7.0);
  }
}

TEST(CylindricalSouth, Identities)
{
  const g::datum_ellipsoid wgs84 = g::datum_ellipsoid::wgs84();
  struct identity_case
  {
    std::unique_ptr<g::map_projection> forward;
    int32_t code;
    const char* name;
    const char* reverse_name;
    uint32_t tag, reverse_tag;
  };
  identity_case cases[] = {
      {std::make_unique<g::transverse_mercator_south>(wgs84, g::vertex3d{0.5, 0, 0}, g::vertex3d{}, 1.0), 9808,
       "Transverse Mercator South Orientated", "Transverse Mercator South", 0x66746D73, 0x72746D73},
      {std::make_unique<g::equidistant_cylindrical>(wgs84, g::vertex3d{}, g::vertex3d{}, 1.0), 1028,
       "Equidistant Cylindrical", "Equidistant Cylindrical", 0x66656463, 0x72656463},
      {std::make_unique<g::equidistant_cylindrical_spherical>(wgs84, g::vertex3d{}, g::vertex3d{}, 1.0), 1029,
       "Equidistant Cylindrical Spherical", "Equidistant Cylindrical Spherical", 0x66656473, 0x72656473},
      {std::make_unique<g::plate_carree>(wgs84), 9825, "Plate Carree", "Plate Carree", 0x66707063, 0x72707063},
  };
  for (const identity_case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.forward->method_code(), c.code);
    EXPECT_EQ(c.forward->method_name(), c.name);
    EXPECT_EQ(c.forward->tag(), c.tag);
    EXPECT_EQ(c.forward->source_kind(), 274);
    EXPECT_EQ(c.forward->target_kind(), 4116);
    const std::unique_ptr<g::transform> reverse(c.forward->inverse());
    EXPECT_EQ(reverse->method_code(), -c.code);
    EXPECT_EQ(reverse->method_name(), c.reverse_name);
    EXPECT_EQ(reverse->tag(), c.reverse_tag);
    EXPECT_EQ(reverse->source_kind(), 4116);
    EXPECT_EQ(reverse->target_kind(), 274);
    const std::unique_ptr<g::transform> again(reverse->inverse());
    EXPECT_EQ(again->method_code(), c.code);
    EXPECT_EQ(again->tag(), c.tag);
    const std::unique_ptr<g::transform> copy(reverse->clone());
    EXPECT_EQ(copy->tag(), c.reverse_tag);
  }
  // k0 = 1 leaves the scale factor undefined where the method only needs it otherwise.
  const g::equidistant_cylindrical unit(wgs84, g::vertex3d{}, g::vertex3d{}, 1.0);
  const g::equidistant_cylindrical scaled(wgs84, g::vertex3d{}, g::vertex3d{}, 0.9);
  EXPECT_FALSE(unit.has_parameter(11));
  EXPECT_TRUE(scaled.has_parameter(11));
  EXPECT_TRUE(unit.has_parameter(7));
}

TEST(CylindricalSouth, SouthOrientationKeepsTheStoredFalseOrigin)
{
  const g::datum_ellipsoid wgs84 = g::datum_ellipsoid::wgs84();
  const g::vertex3d origin{29.0 * gt::deg, -22.0 * gt::deg, 0};
  g::transverse_mercator_south tms(wgs84, origin, g::vertex3d{50000.0, 3000000.0, 0}, 1.0);
  EXPECT_EQ(tms.false_origin().x, 50000.0);
  EXPECT_EQ(tms.false_origin().y, 3000000.0);
  EXPECT_FALSE(tms.north);
  // The natural origin is the false origin; west and south of it the values grow.
  const g::vertex3d at_origin = tms.apply(origin);
  EXPECT_NEAR(at_origin.x, 50000.0, 1e-9);
  EXPECT_NEAR(at_origin.y, 3000000.0, 1e-9);
  const g::vertex3d south_west = tms.apply({28.0 * gt::deg, -23.0 * gt::deg, 0});
  EXPECT_GT(south_west.x, 50000.0);
  EXPECT_GT(south_west.y, 3000000.0);

  // Turning the orientation to "W N" and back, with notice, leaves the object as it was.
  const g::vertex3d before = tms.apply({30.0 * gt::deg, -25.0 * gt::deg, 0});
  tms.set_orientation(3, true);
  tms.set_orientation(2, true);
  tms.parameters_changed();
  EXPECT_EQ(tms.false_origin().x, 50000.0);
  EXPECT_EQ(tms.false_origin().y, 3000000.0);
  const g::vertex3d after = tms.apply({30.0 * gt::deg, -25.0 * gt::deg, 0});
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);

  // Separate false easting and northing: the plain transverse Mercator.
  const g::transverse_mercator_south plain(wgs84, origin, 50000.0, 3000000.0, 1.0);
  const g::transverse_mercator tm(wgs84, origin, g::vertex3d{50000.0, 3000000.0, 0}, 1.0);
  const g::vertex3d p{30.5 * gt::deg, -20.0 * gt::deg, 3.0};
  EXPECT_EQ(plain.apply(p).x, tm.apply(p).x);
  EXPECT_EQ(plain.apply(p).y, tm.apply(p).y);
  const std::unique_ptr<g::transform> plain_back(plain.inverse());
  EXPECT_NEAR(plain_back->apply(tm.apply(p)).y, p.y, 1e-12);

  // An origin on the equator is southern for these grids; a northern one northern.
  EXPECT_FALSE(g::transverse_mercator_south(wgs84, g::vertex3d{0.5, 0, 0}, g::vertex3d{}, 1.0).north);
  EXPECT_TRUE(g::transverse_mercator_south(wgs84, g::vertex3d{0.5, 0.1, 0}, g::vertex3d{}, 1.0).north);
  // A transverse Mercator taken over without an orientation becomes south-orientated.
  EXPECT_TRUE(g::transverse_mercator_south(tm).is_south_orientated());

  // The transverse Mercator's failure on the 90° meridian passes through.
  EXPECT_THROW(tms.apply({origin.x + g::pi / 2, -10.0 * gt::deg, 0}), g::undefined_result);
}

TEST(CylindricalSouth, EquidistantParticulars)
{
  const g::datum_ellipsoid wgs84 = g::datum_ellipsoid::wgs84();
  // φ0 = 0 and no standard parallel: the equator, R1 = a; points on it have northing FN.
  const g::equidistant_cylindrical equator(wgs84, 0.0, 0.0, g::vertex3d{10.0, 20.0, 0});
  EXPECT_EQ(equator.R1, wgs84.a);
  const g::equidistant_cylindrical shifted(wgs84, g::vertex3d{0.0, 0.4, 0}, g::vertex3d{10.0, 20.0, 0}, 1.0);
  EXPECT_NEAR(shifted.apply({0.3, 0.0, 0}).y, 20.0, 1e-9);
  // Changing the standard parallel with notice follows through R1.
  g::equidistant_cylindrical changing(wgs84, 0.0, 0.0, g::vertex3d{});
  changing.set_standard_parallel_1(0.5, true);
  EXPECT_LT(changing.R1, wgs84.a * std::cos(0.5) * 1.01);
  EXPECT_GT(changing.R1, wgs84.a * std::cos(0.5));

  // Spherical form: without a radius it takes the conformal sphere's at φ1 and stores it.
  const double phi1 = 30.0 * gt::deg, s = std::sin(phi1);
  const g::equidistant_cylindrical_spherical sph(wgs84, g::vertex3d{0.1, phi1, 0}, g::vertex3d{100.0, 0.0, 0}, 0.5);
  const double r = wgs84.a * std::sqrt(1.0 - wgs84.e2) / (1.0 - wgs84.e2 * s * s);
  EXPECT_NEAR(sph.parameter_value(17), r, 1e-6);
  EXPECT_NEAR(sph.apply({1.1, phi1, 0}).x, 100.0 + r * 0.5 * std::cos(phi1), 1e-6);
  const auto [kx, ky] = sph.scale_factors({0.0, phi1, 0});
  EXPECT_NEAR(kx, 0.5, 1e-15);
  EXPECT_EQ(ky, 0.5);
  const auto [pole_x, pole_y] = sph.scale_factors({0.0, g::pi / 2, 0});
  EXPECT_EQ(pole_x, 0.0);
  EXPECT_EQ(pole_y, 0.0);

  // Plate carrée: the input itself both ways.
  const g::plate_carree pc(wgs84);
  const g::vertex3d p{-2.5, 1.2, 44.0};
  const std::unique_ptr<g::transform> pc_back(pc.inverse());
  for (const g::vertex3d& out : {pc.apply(p), pc_back->apply(p)})
  {
    EXPECT_EQ(out.x, p.x);
    EXPECT_EQ(out.y, p.y);
    EXPECT_EQ(out.z, p.z);
  }
  // A grid northing beyond a pole is no latitude; the pole itself is.
  EXPECT_THROW(pc_back->apply({0.5, g::pi / 2 + 1e-9, 0}), g::undefined_result);
  EXPECT_THROW(pc_back->apply({0.5, -2.0, 0}), g::undefined_result);
  EXPECT_EQ(pc_back->apply({0.5, -g::pi / 2, 0}).y, -g::pi / 2);
}
