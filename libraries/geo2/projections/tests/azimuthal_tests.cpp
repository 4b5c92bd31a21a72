#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"
#include "libraries/geo2/projections/oblique_stereographic.h"
#include "libraries/geo2/projections/polar_stereographic.h"
#include "libraries/geo2/projections/tests/reference_table.h"

namespace
{

namespace g = Rux::geo2;
namespace gt = Rux::geo2::testing;

g::datum_ellipsoid azimuthal_figure(const std::string& code)
{
  // 7048, the authalic sphere of GRS 1980, is not in the catalogue of figures.
  if (code == "7048")
    return g::datum_ellipsoid("GRS 1980 Authalic Sphere", 6371007.0, 0.0);
  return g::datum_ellipsoid::from_code(std::stoi(code));
}

std::unique_ptr<g::map_projection> build_azimuthal(const gt::row& r)
{
  const g::datum_ellipsoid ell = azimuthal_figure(r[1]);
  const double lon0 = gt::num(r[2]) * gt::deg, phi0 = gt::num(r[3]) * gt::deg, k0 = gt::num(r[4]);
  const double fe = gt::num(r[5]), fn = gt::num(r[6]);
  if (r[0] == "laea")
    return std::make_unique<g::lambert_azimuthal_equal_area>(ell, g::vertex3d{lon0, phi0, 0}, g::vertex3d{fe, fn, 0},
                                                             k0);
  if (r[0] == "psa")
    return std::make_unique<g::polar_stereographic>(ell, g::vertex3d{lon0, phi0, 0}, g::vertex3d{fe, fn, 0}, k0);
  if (r[0] == "psb")
    return std::make_unique<g::polar_stereographic>(ell, lon0, phi0, g::vertex3d{fe, fn, 0});
  return std::make_unique<g::polar_stereographic>(ell, lon0, phi0, fe, fn);
}

// Columns: method, a, rf (0: a sphere), lat0, lon0, k0, fe, fn, then the direction, input and output.
std::unique_ptr<g::map_projection> build_band(const gt::row& r)
{
  const g::datum_ellipsoid ell("figure", g::ellipsoid(gt::num(r[1]), gt::num(r[2])));
  const g::vertex3d origin{gt::num(r[4]) * gt::deg, gt::num(r[3]) * gt::deg, 0};
  const g::vertex3d false_origin{gt::num(r[6]), gt::num(r[7]), 0};
  if (r[0] == "ost")
    return std::make_unique<g::stereographic>(ell, origin, false_origin, gt::num(r[5]));
  return std::make_unique<g::lambert_azimuthal_equal_area>(ell, origin, false_origin, gt::num(r[5]));
}

// Metres between two geographic points (longitude, latitude in radians) on the sphere of radius a (the
// chord), whatever their longitudes at a pole.
double chord_metres(double a, const g::vertex3d& p, const g::vertex3d& q)
{
  const double dx = std::cos(q.y) * std::cos(q.x) - std::cos(p.y) * std::cos(p.x);
  const double dy = std::cos(q.y) * std::sin(q.x) - std::cos(p.y) * std::sin(p.x);
  return a * std::hypot(dx, dy, std::sin(q.y) - std::sin(p.y));
}

} // namespace

// Beside the poles (the oblique stereographic's and equal-area's both poles, the polar equal-area's
// centre) and beside the equal-area's antipode of its centre, where forms that cancel kept few digits,
// every answer lies within 1 mm of the closed form's, evaluated in 50-digit mpmath
// (make_azimuthal_band_references.py), and only the antipode's band is refused.
TEST(Azimuthal, BesideThePolesAndTheAntipodeWithinAMillimetre)
{
  const std::vector<gt::row> rows = gt::read_rows("azimuthal_bands.csv");
  int refused = 0;
  for (const gt::row& r : rows)
  {
    SCOPED_TRACE(r[0] + " " + r[1] + " " + r[3] + " " + r[4] + ": " + r[8] + " " + r[9] + " " + r[10]);
    const std::unique_ptr<g::map_projection> m = build_band(r);
    const double in1 = gt::num(r[9]), in2 = gt::num(r[10]);
    if (r[8] == "forward")
    {
      const g::vertex3d geo{in2 * gt::deg, in1 * gt::deg, 0};
      if (r[11] == "refused")
      {
        ++refused;
        EXPECT_THROW(m->apply(geo), g::undefined_result);
        continue;
      }
      const g::vertex3d p = m->apply(geo);
      EXPECT_LE(std::hypot(p.x - gt::num(r[11]), p.y - gt::num(r[12])), 1e-3) << p.x << " " << p.y;
      continue;
    }
    const std::unique_ptr<g::transform> back(m->inverse());
    if (r[11] == "refused")
    {
      ++refused;
      EXPECT_THROW(back->apply({in1, in2, 0}), g::undefined_result);
      continue;
    }
    const g::vertex3d q = back->apply({in1, in2, 0});
    const g::vertex3d expected{gt::num(r[12]) * gt::deg, gt::num(r[11]) * gt::deg, 0};
    EXPECT_LE(chord_metres(gt::num(r[1]), q, expected), 1e-3) << q.y / gt::deg << " " << q.x / gt::deg;
  }
  EXPECT_GT(refused, 100);
}

// Expected values: cct (+proj=laea, +proj=stere) and EPSG's variant C formula in mpmath
// (make_azimuthal_references.py).
TEST(Azimuthal, MethodsMatchTheReferences)
{
  for (const gt::row& r : gt::read_table("azimuthal.csv"))
  {
    const std::unique_ptr<g::map_projection> m = build_azimuthal(r);
    SCOPED_TRACE(r[0] + " " + r[1] + " " + r[3] + ": " + r[7] + " " + r[8]);
    const g::vertex3d geo{gt::num(r[8]) * gt::deg, gt::num(r[7]) * gt::deg, -5.0};
    const g::vertex3d p = m->apply(geo);
    EXPECT_NEAR(p.x, gt::num(r[9]), 1e-4);
    EXPECT_NEAR(p.y, gt::num(r[10]), 1e-4);
    EXPECT_EQ(p.z, -5.0);
    const std::unique_ptr<g::transform> back(m->inverse());
    const g::vertex3d q = back->apply({gt::num(r[9]), gt::num(r[10]), -5.0});
    EXPECT_NEAR(q.y, geo.y, 1e-11);
    // At a pole every longitude is the same point; the reverse answers λ0 there.
    if (std::fabs(gt::num(r[7])) != 90.0)
    {
      EXPECT_NEAR(q.x, geo.x, 1e-11);
    }
    EXPECT_EQ(q.z, -5.0);
  }
}

TEST(Azimuthal, Identities)
{
  const g::datum_ellipsoid wgs84 = g::datum_ellipsoid::wgs84();
  struct azimuthal_identity_case
  {
    std::unique_ptr<g::map_projection> forward;
    int32_t code;
    const char* name;
    uint32_t tag, reverse_tag;
  };
  azimuthal_identity_case cases[] = {
      {std::make_unique<g::lambert_azimuthal_equal_area>(wgs84, g::vertex3d{0, 0.5, 0}, g::vertex3d{}, 1.0), 9820,
       "Lambert Azimuthal Equal Area", 0x666C6561, 0x726C6561},
      {std::make_unique<g::polar_stereographic>(wgs84, g::vertex3d{0, 1.5, 0}, g::vertex3d{}, 0.99), 9810,
       "Polar Stereographic (Variant A)", 0x66707374, 0x72707374},
      {std::make_unique<g::polar_stereographic>(wgs84, 0.0, -1.2, g::vertex3d{}), 9829,
       "Polar Stereographic (Variant B)", 0x66707374, 0x72707374},
      {std::make_unique<g::polar_stereographic>(wgs84, 0.0, -1.2, 0.0, 0.0), 9830, "Polar Stereographic (Variant C)",
       0x66707374, 0x72707374},
  };
  for (const azimuthal_identity_case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.forward->method_code(), c.code);
    EXPECT_EQ(c.forward->method_name(), c.name);
    EXPECT_EQ(c.forward->tag(), c.tag);
    const std::unique_ptr<g::transform> reverse(c.forward->inverse());
    EXPECT_EQ(reverse->method_code(), -c.code);
    EXPECT_EQ(reverse->method_name(), c.name);
    EXPECT_EQ(reverse->tag(), c.reverse_tag);
    EXPECT_EQ(reverse->source_kind(), 4116);
    const std::unique_ptr<g::transform> again(reverse->inverse());
    EXPECT_EQ(again->method_code(), c.code);
    EXPECT_EQ(again->tag(), c.tag);
  }
  EXPECT_EQ(g::polar_stereographic_method_code(2), 9829);
  EXPECT_EQ(g::polar_stereographic_method_code(3), 9830);
  EXPECT_EQ(g::polar_stereographic_method_code(0), 9810);
  EXPECT_EQ(g::ups_default_parameter(7, false), -90.0);
  EXPECT_EQ(g::ups_default_parameter(10, true), 2000000.0);
  EXPECT_EQ(g::ups_default_parameter(11, true), 0.994);
  EXPECT_EQ(g::ups_default_parameter(8, true), 0.0);
  EXPECT_FALSE(g::lambert_azimuthal_equal_area(wgs84, g::vertex3d{}, g::vertex3d{}, 1.0).has_parameter(11));
}

TEST(Azimuthal, LambertAspectsAndOrigin)
{
  const g::datum_ellipsoid wgs84 = g::datum_ellipsoid::wgs84();
  struct aspect_case
  {
    double phi0;
    int aspect;
  };
  // Within 2e-5 rad of a pole the polar formulas take over.
  const aspect_case cases[] = {
      {g::pi / 2, 1}, {g::pi / 2 - 1e-5, 1}, {-g::pi / 2 + 1e-5, 2}, {g::pi / 2 - 1e-4, 0}, {0.0, 0}};
  for (const aspect_case& c : cases)
  {
    const g::lambert_azimuthal_equal_area m(wgs84, g::vertex3d{0.2, c.phi0, 0}, g::vertex3d{100.0, 200.0, 0}, 1.0);
    EXPECT_EQ(m.aspect, c.aspect) << c.phi0;
    // The polar formulas put the pole itself at the false origin.
    const double centre = c.aspect == 0 ? c.phi0 : std::copysign(g::pi / 2, c.phi0);
    const g::vertex3d o = m.apply({0.2, centre, 0});
    EXPECT_NEAR(o.x, 100.0, 1e-6);
    EXPECT_NEAR(o.y, 200.0, 1e-6);
    // Within 1e-4 m of the false origin the reverse answers the natural origin exactly.
    const std::unique_ptr<g::transform> back(m.inverse());
    const g::vertex3d q = back->apply({100.00005, 200.00005, 1.0});
    EXPECT_EQ(q.x, 0.2);
    EXPECT_EQ(q.y, c.phi0);
  }
  // North-polar: λ0 runs straight down from the pole; south-polar: straight up.
  const g::lambert_azimuthal_equal_area north(wgs84, g::vertex3d{0.3, g::pi / 2, 0}, g::vertex3d{10.0, 10.0, 0}, 1.0);
  const g::vertex3d n = north.apply({0.3, 1.0, 0});
  EXPECT_NEAR(n.x, 10.0, 1e-9);
  EXPECT_LT(n.y, 10.0);
  const g::lambert_azimuthal_equal_area south(wgs84, g::vertex3d{0.3, -g::pi / 2, 0}, g::vertex3d{10.0, 10.0, 0}, 1.0);
  EXPECT_GT(south.apply({0.3, -1.0, 0}).y, 10.0);
}

TEST(Azimuthal, PolarZonesAndScale)
{
  const g::datum_ellipsoid wgs84 = g::datum_ellipsoid::wgs84();
  g::polar_stereographic ups(wgs84, g::vertex3d{0, g::pi / 2, 0}, g::vertex3d{2000000.0, 2000000.0, 0}, 0.994);
  EXPECT_TRUE(ups.is_north_zone());
  EXPECT_FALSE(ups.is_south_zone());
  EXPECT_TRUE(ups.is_ups());
  EXPECT_FALSE(ups.is_utm());
  // The scale includes k0 and is k0 at the pole itself.
  EXPECT_NEAR(ups.scale_factors({0, g::pi / 2, 0}).first, 0.994, 1e-12);
  EXPECT_NEAR(ups.scale_factors({0, g::pi / 2 - 1e-3, 0}).first, 0.994, 1e-6);
  EXPECT_NEAR(ups.convergence({-0.5, 1.4, 0}), -0.5, 1e-15);
  ups.set_scale_factor(0.9941, true);
  EXPECT_FALSE(ups.is_north_zone());
  EXPECT_FALSE(ups.is_ups());
  const g::polar_stereographic south_ups(wgs84, g::vertex3d{0, -g::pi / 2, 0}, g::vertex3d{2000000.0, 2000000.0, 0},
                                         0.994);
  EXPECT_TRUE(south_ups.is_south_zone());
  EXPECT_NEAR(south_ups.convergence({-0.5, -1.4, 0}), 0.5, 1e-15);

  // Variant B: true scale on the standard parallel; variant C: the pole lies rho_f off the false origin.
  const double phi_f = -71.0 * gt::deg;
  const g::polar_stereographic b(wgs84, 1.2, phi_f, g::vertex3d{6000000.0, 6000000.0, 0});
  EXPECT_NEAR(b.scale_factors({0.3, phi_f, 0}).first, 1.0, 1e-12);
  const g::polar_stereographic c(wgs84, 1.2, phi_f, 300000.0, 200000.0);
  EXPECT_NEAR(c.scale_factors({0.3, phi_f, 0}).first, 1.0, 1e-12);
  const g::vertex3d pole = c.apply({0.0, -g::pi / 2, 0});
  EXPECT_NEAR(pole.x, 300000.0, 1e-9);
  EXPECT_NEAR(pole.y, 200000.0 + c.rho_f, 1e-9);
  EXPECT_LT(c.rho_f, 0.0);
  // Its pole scale is B's kP, the limit of the scale at the pole.
  EXPECT_NEAR(c.scale_factors({0, -g::pi / 2, 0}).first, b.scale_multipliers().x, 1e-12);
  const std::unique_ptr<g::transform> b_back(b.inverse());
  EXPECT_NEAR(b_back->apply({6000000.0, 6000000.0, 0}).y, -g::pi / 2, 1e-15);
}

// A reader of WKT or of the database sets the projection up through its parameters, in no set
// order; the pole must then follow the latitude of origin (A) or the standard parallel (B, C) as
// the constructors make it do.
TEST(Azimuthal, PolarHemisphereFollowsTheParameters)
{
  const g::datum_ellipsoid wgs84 = g::datum_ellipsoid::wgs84();
  struct row
  {
    int32_t variant;
    double latitude; // φ0 for A, φF for B and C
  } rows[] = {{1, 90.0}, {1, -90.0}, {2, 71.0}, {2, -71.0}, {3, 71.0}, {3, -71.0}};
  for (const row& r : rows)
  {
    SCOPED_TRACE(std::to_string(r.variant) + " " + std::to_string(r.latitude));
    const double lat = r.latitude * gt::deg;
    std::unique_ptr<g::polar_stereographic> built;
    if (r.variant == 1)
      built = std::make_unique<g::polar_stereographic>(wgs84, g::vertex3d{0.2, lat, 0},
                                                       g::vertex3d{2000000.0, 2000000.0, 0}, 0.994);
    else if (r.variant == 2)
      built = std::make_unique<g::polar_stereographic>(wgs84, 0.2, lat, g::vertex3d{2000000.0, 2000000.0, 0});
    else
      built = std::make_unique<g::polar_stereographic>(wgs84, 0.2, lat, 2000000.0, 2000000.0);

    // Every order a reader may use: the hemisphere's parameter first and last.
    for (const bool latitude_last : {false, true})
    {
      g::polar_stereographic read;
      const auto set_latitude = [&] {
        if (r.variant == 1)
          read.set_natural_origin(0.2, lat, true);
        else
        {
          read.set_natural_origin(0.2, lat > 0 ? g::pi / 2 : -g::pi / 2, true);
          read.set_standard_parallel_1(lat, true);
        }
      };
      if (!latitude_last)
        set_latitude();
      read.set_ellipsoid(wgs84, true);
      read.set_variant(r.variant, true);
      read.set_false_origin(2000000.0, 2000000.0, true);
      read.set_scale_factor(r.variant == 1 ? 0.994 : 1.0, true);
      if (latitude_last)
        set_latitude();
      EXPECT_EQ(read.pole_sign, built->pole_sign);
      const double near_pole = r.latitude > 0 ? 80.0 * gt::deg : -80.0 * gt::deg;
      for (const double lon : {-2.0, 0.2, 1.0})
      {
        const g::vertex3d a = read.apply({lon, near_pole, 0}), b = built->apply({lon, near_pole, 0});
        EXPECT_NEAR(a.x, b.x, 1e-6);
        EXPECT_NEAR(a.y, b.y, 1e-6);
      }
    }
  }
}
