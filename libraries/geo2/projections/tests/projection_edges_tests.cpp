// The azimuthal, conic and oblique methods at the edges of their domains (poles, the apex of a cone,
// spheres, parameters PROJ refuses, points outside a projection's disk), against cct: the table is
// written by libraries/geodesy/classic/tools/make_projection_references.py, which both engines read.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/projections/american_polyconic.h"
#include "libraries/geo2/projections/equidistant_cylindrical.h"
#include "libraries/geo2/projections/hotine_oblique_mercator.h"
#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"
#include "libraries/geo2/projections/lambert_conic_conformal.h"
#include "libraries/geo2/projections/mercator.h"
#include "libraries/geo2/projections/new_zealand_map_grid.h"
#include "libraries/geo2/projections/oblique_stereographic.h"
#include "libraries/geo2/projections/polar_stereographic.h"
#include "libraries/geo2/projections/transverse_mercator_south.h"
#include "libraries/geo2/projections/tests/reference_table.h"

namespace
{

namespace g = Rux::geo2;
namespace gt = Rux::geo2::testing;

g::datum_ellipsoid edge_figure(const std::string& name)
{
  if (name == "Sphere")
    return g::datum_ellipsoid("Sphere", 6371007.0, 0.0);
  return g::datum_ellipsoid("GRS 1980", 6378137.0, 298.257222101);
}

// Columns: method, ellipsoid, lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn, direction, x, y, out_x, out_y.
std::unique_ptr<g::map_projection> build_edge(const gt::row& r)
{
  const g::datum_ellipsoid ell = edge_figure(r[1]);
  const g::vertex3d origin{gt::num(r[3]) * gt::deg, gt::num(r[2]) * gt::deg, 0};
  const double lat1 = gt::num(r[4]) * gt::deg, lat2 = gt::num(r[5]) * gt::deg;
  const double alpha = gt::num(r[6]) * gt::deg, gamma = gt::num(r[7]) * gt::deg;
  const double k0 = gt::num(r[8]), fe = gt::num(r[9]), fn = gt::num(r[10]);
  const std::string& m = r[0];
  if (m == "laea")
    return std::make_unique<g::lambert_azimuthal_equal_area>(ell, origin, g::vertex3d{fe, fn, 0}, k0);
  if (m == "aea")
    return std::make_unique<g::albers_equal_area>(ell, origin, fe, fn, k0, lat1, lat2);
  // The one-parallel cone of this engine has its parallel at the natural origin.
  if (m == "lcc1")
    return std::make_unique<g::lambert_conic_conformal_1sp>(ell, g::vertex3d{origin.x, lat1, 0}, fe, fn, k0);
  if (m == "lcc2")
    return std::make_unique<g::lambert_conic_conformal_2sp>(ell, origin, fe, fn, k0, lat1, lat2);
  if (m == "ost")
    return std::make_unique<g::stereographic>(ell, origin, g::vertex3d{fe, fn, 0}, k0);
  if (m == "homa")
    return std::make_unique<g::hotine_oblique_mercator>(ell, origin, g::vertex3d{fe, fn, 0}, k0, alpha, gamma);
  return std::make_unique<g::hotine_oblique_mercator>(ell, origin, fe, fn, k0, alpha, gamma);
}

// Whether a reference answer of an inverse is a pre-image of its grid point: a grid point outside
// a cone's sector is the image of no point, and cct still answers a longitude more than half a turn
// from the central meridian, whose forward lands elsewhere. The method refuses such a point (this
// table's script keeps cct's answer; projection_globe_methods.csv marks it refused).
bool is_pre_image(const g::map_projection& m, const g::vertex3d& grid, const g::vertex3d& answer)
{
  try
  {
    const g::vertex3d image = m.apply(answer);
    return std::hypot(image.x - grid.x, image.y - grid.y) <= 1.0;
  }
  catch (const g::undefined_result&)
  {
    return false;
  }
}

} // namespace

// A refused definition answers no point either way; a refused point is an undefined result, never a
// position (the projection operation then flags the point).
TEST(ProjectionEdges, MatchProjOrRefuse)
{
  const std::vector<gt::row> rows = gt::read_table("projection_edges.csv");
  ASSERT_GT(rows.size(), 1u);
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    const gt::row& r = rows[i];
    SCOPED_TRACE(r[0] + " " + r[1] + " lat0 " + r[2] + " lat1 " + r[4] + " lat2 " + r[5] + " alpha " + r[6] + ": " +
                 r[11] + " " + r[12] + " " + r[13]);
    const std::unique_ptr<g::map_projection> m = build_edge(r);
    const std::unique_ptr<g::transform> back(m->inverse());
    const double x = gt::num(r[12]), y = gt::num(r[13]);
    const bool refused = r[14] == "refused";
    if (r[11] == "define")
    {
      EXPECT_THROW(m->apply({y * gt::deg, x * gt::deg, 0}), g::undefined_result);
      EXPECT_THROW(back->apply({1000.0, 2000.0, 0}), g::undefined_result);
    }
    else if (r[11] == "forward")
    {
      const g::vertex3d geo{y * gt::deg, x * gt::deg, 3.0};
      if (refused)
      {
        EXPECT_THROW(m->apply(geo), g::undefined_result);
        continue;
      }
      const g::vertex3d p = m->apply(geo);
      // A nearly flat cone puts its apex 292,000 km away: 0.1 mm there is the rounding of 1e-12.
      const double tolerance = std::fmax(1e-4, 1e-12 * std::hypot(gt::num(r[14]), gt::num(r[15])));
      EXPECT_NEAR(p.x, gt::num(r[14]), tolerance);
      EXPECT_NEAR(p.y, gt::num(r[15]), tolerance);
      EXPECT_EQ(p.z, 3.0);
    }
    else
    {
      if (refused)
      {
        EXPECT_THROW(back->apply({x, y, 0}), g::undefined_result);
        continue;
      }
      g::vertex3d q;
      try
      {
        q = back->apply({x, y, 0});
      }
      catch (const g::undefined_result&)
      {
        EXPECT_FALSE(is_pre_image(*m, {x, y, 0}, {gt::num(r[15]) * gt::deg, gt::num(r[14]) * gt::deg, 0}))
            << "refused where cct answers";
        continue;
      }
      // PROJ's inverse authalic latitude is a series to e^6 (about 1e-10 rad off), its inverse conformal
      // latitude stops at 1e-10 rad. Albers gives a pole in the direction of the point from the apex.
      EXPECT_NEAR(q.y, gt::num(r[14]) * gt::deg, 1e-9);
      if (std::fabs(gt::num(r[14])) != 90.0 || r[0] == "aea")
      {
        EXPECT_NEAR(std::remainder(q.x - gt::num(r[15]) * gt::deg, 2.0 * g::pi), 0.0, 1e-9);
      }
      EXPECT_EQ(q.z, 0.0);
    }
  }
}

namespace
{

// Columns: method, a, rf, lat0, lon0, fe, fn, direction, in1, in2, out1, out2.
std::unique_ptr<g::map_projection> build_globe(const gt::row& r)
{
  const g::datum_ellipsoid ell("figure", g::ellipsoid(gt::num(r[1]), gt::num(r[2])));
  const g::vertex3d origin{gt::num(r[4]) * gt::deg, gt::num(r[3]) * gt::deg, 0};
  const double fe = gt::num(r[5]), fn = gt::num(r[6]);
  const std::string& m = r[0];
  if (m == "merc")
    return std::make_unique<g::mercator>(g::mercator::variant_a(ell, origin, fe, fn, 1.0));
  if (m == "nzmg")
    return std::make_unique<g::new_zealand_map_grid>(ell, origin, g::vertex3d{fe, fn, 0}, 1.0);
  if (m == "cass")
    return std::make_unique<g::cassini_soldner>(ell, origin, fe, fn, 1.0);
  if (m == "poly")
    return std::make_unique<g::american_polyconic>(ell, origin, fe, fn, 1.0);
  if (m == "stere")
    return std::make_unique<g::polar_stereographic>(ell, origin, g::vertex3d{fe, fn, 0}, 1.0);
  if (m == "ost")
    return std::make_unique<g::stereographic>(ell, origin, g::vertex3d{fe, fn, 0}, 1.0);
  return std::make_unique<g::lambert_azimuthal_equal_area>(ell, origin, g::vertex3d{fe, fn, 0}, 1.0);
}

} // namespace

namespace
{

// How closely a table's method holds to its reference, metres forward and radians back.
struct globe_tolerance
{
  double forward = 1e-4;
  // Near a pole a Mercator northing holds no more than the rounding of the latitude gives it
  // (a · 2e-16 / cos phi: 8 cm 1e-6 degrees from a pole).
  bool mercator_pole = false;
  // Near the pole a cone does not open towards, a point lies 1e12 m out: the rounding of its
  // latitude moves it by its distance times 2e-16 / cos phi.
  bool cone_pole = false;
  // A transverse Mercator northing is periodic: the far half is as well one turn on as cct's.
  double northing_period = 0.0;
  // Near the antipode of its centre a stereographic point lies 1e9 m out, held to 1e-12 of that.
  double relative = 0.0;
  double inverse = 1e-9;
  // An Albers pole is an arc along which the meridian scale is 0: near it the grid point holds the
  // latitude to the root of its rounding only.
  double pole_inverse = 1e-9;
};

// One row of a globe table: direction, in1, in2, out1, out2 (forward: lat, lon in, easting, northing
// out; back: easting, northing in, lat, lon out). A "-or-refused" direction may refuse; where it
// answers, a forward answers cct's point, an inverse a pre-image of the grid point (the forward of its
// answer within 1 m). A "forward-beside" reference is the mean of cct's answers just east and west of
// the point (1 mm from the point between them), where cct's own answer jumps away from both; a
// "forward-band" point lies within the stereographic's pole band.
// Counts the refusals the row expects.
void check_globe_row(const g::map_projection& m, const std::string* r, double a, const globe_tolerance& tol,
                     int& refused)
{
  const std::unique_ptr<g::transform> back(m.inverse());
  const std::string& direction = r[0];
  const bool forward = direction.rfind("forward", 0) == 0;
  const bool may_refuse = direction.find("-or-refused") != std::string::npos;
  const g::vertex3d in = forward ? g::vertex3d{gt::num(r[2]) * gt::deg, gt::num(r[1]) * gt::deg, 2.0}
                                 : g::vertex3d{gt::num(r[1]), gt::num(r[2]), 2.0};
  const g::transform& t = forward ? static_cast<const g::transform&>(m) : *back;
  if (r[3] == "refused" && !(may_refuse && !forward))
  {
    if (may_refuse)
    {
      // cct refuses a point the method may answer only with a point its own inverse takes back.
      try
      {
        const g::vertex3d p = t.apply(in);
        const g::vertex3d q = back->apply(p);
        EXPECT_NEAR(std::remainder(q.x - in.x, 2.0 * g::pi) * std::cos(in.y), 0.0, 1e-8);
        EXPECT_NEAR(q.y, in.y, 1e-8);
      }
      catch (const g::undefined_result&)
      {}
      return;
    }
    EXPECT_THROW(t.apply(in), g::undefined_result);
    ++refused;
    return;
  }
  if (r[3] == "nan")
  {
    // A grid point that is not finite passes as not-a-number, without a refusal.
    const g::vertex3d q = t.apply(in);
    EXPECT_TRUE(std::isnan(q.x) && std::isnan(q.y)) << q.x << " " << q.y;
    EXPECT_EQ(q.z, 2.0);
    return;
  }
  g::vertex3d out;
  try
  {
    out = t.apply(in);
  }
  catch (const g::undefined_result&)
  {
    if (!may_refuse)
      ADD_FAILURE() << "refused where cct answers";
    return;
  }
  EXPECT_EQ(out.z, 2.0);
  if (forward)
  {
    const double x = gt::num(r[3]), y = gt::num(r[4]);
    const double reach = tol.mercator_pole ? a : tol.cone_pole ? std::hypot(x, y) : 0.0;
    // Within the pole band (2e-5 rad) the stereographic takes the latitude for the conformal
    // sphere's: millimetres from cct. A latitude within the rounding margin beyond a pole has a
    // cosine a little below 0.
    const double pole_reach = reach * 4e-16 / std::fabs(std::cos(in.y));
    const double tolerance = tol.forward + pole_reach + tol.relative * std::hypot(x, y) +
                             (direction == "forward-beside" ? 1e-3
                              : direction == "forward-band" ? 1e-2
                                                            : 0.0);
    EXPECT_NEAR(out.x, x, tolerance);
    EXPECT_NEAR(tol.northing_period > 0.0 ? y + std::remainder(out.y - y, tol.northing_period) : out.y, y, tolerance);
    return;
  }
  if (may_refuse)
  {
    const g::vertex3d image = m.apply(out);
    EXPECT_LT(std::hypot(image.x - in.x, image.y - in.y), 1.0);
    return;
  }
  const double lat = gt::num(r[3]) * gt::deg;
  EXPECT_NEAR(out.y, lat, std::fabs(gt::num(r[3])) == 90.0 ? tol.pole_inverse : tol.inverse);
  if (std::fabs(gt::num(r[3])) < 90.0)
  {
    EXPECT_NEAR(std::remainder(out.x - gt::num(r[4]) * gt::deg, 2.0 * g::pi) * std::cos(lat), 0.0, tol.inverse);
  }
}

} // namespace

// Expected values: cct over the globe and far out on the plane (make_projection_globe_references.py):
// every meridian (east of 180 degrees as negative longitudes too) and parallel up to the poles
// forward, grid points far from the origin and the poles' images back, and forward latitudes beyond a
// pole. A method answers what cct answers, or refuses where cct refuses or answers no point (a
// Mercator pole at infinity, a latitude beyond a pole): never an infinity, a not-a-number or a
// latitude beyond a pole.
TEST(ProjectionEdges, GlobeAndFarPlaneMatchProjOrRefuse)
{
  std::vector<gt::row> rows = gt::read_table("projection_globe.csv");
  ASSERT_GT(rows.size(), 100u);
  // The same methods' forwards at latitudes beyond a pole (refused) and within the rounding margin of
  // one (the pole).
  const std::vector<gt::row> poles = gt::read_table("projection_globe_poles.csv");
  ASSERT_GT(poles.size(), 100u);
  rows.insert(rows.end(), poles.begin() + 1, poles.end());
  int refused = 0;
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    const gt::row& r = rows[i];
    SCOPED_TRACE(r[0] + " " + r[7] + ": " + r[8] + " " + r[9]);
    globe_tolerance tol;
    // The Cassini and polyconic meridian arcs are series, 0.1 mm from PROJ's 30 degrees from the origin.
    if (r[0] == "cass" || r[0] == "poly")
      tol.forward = 1e-3;
    tol.mercator_pole = r[0] == "merc";
    // Far from the origin, and about the 1 m within which an inverse that holds near the origin only
    // is taken for a pre-image, it may refuse, or answer a pre-image of the grid point.
    check_globe_row(*build_globe(r), &r[7], gt::num(r[1]), tol, refused);
  }
  EXPECT_GT(refused, 30);
}

namespace
{

// Columns: method, a, rf (0: a sphere), lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn, then the
// globe row.
std::unique_ptr<g::map_projection> build_method(const gt::row& r)
{
  const g::datum_ellipsoid ell("figure", g::ellipsoid(gt::num(r[1]), gt::num(r[2])));
  const double lat0 = gt::num(r[3]) * gt::deg, lon0 = gt::num(r[4]) * gt::deg;
  const double lat1 = gt::num(r[5]) * gt::deg, lat2 = gt::num(r[6]) * gt::deg;
  const double alpha = gt::num(r[7]) * gt::deg, gamma = gt::num(r[8]) * gt::deg;
  const double k0 = gt::num(r[9]), fe = gt::num(r[10]), fn = gt::num(r[11]);
  const g::vertex3d origin{lon0, lat0, 0};
  const std::string& m = r[0];
  if (m == "eqc")
    return std::make_unique<g::equidistant_cylindrical>(ell, lon0, lat1, g::vertex3d{fe, fn, 0});
  if (m == "eqcs")
    return std::make_unique<g::equidistant_cylindrical_spherical>(ell, g::vertex3d{lon0, lat0, 0}, lat1,
                                                                  g::vertex3d{fe, fn, 0}, k0);
  if (m == "lcc1")
    return std::make_unique<g::lambert_conic_conformal_1sp>(ell, g::vertex3d{lon0, lat0, 0}, fe, fn, k0);
  if (m == "lcc1w")
    return std::make_unique<g::lambert_conic_conformal_1sp_west>(ell, origin, fe, fn, k0);
  if (m == "aea")
    return std::make_unique<g::albers_equal_area>(ell, origin, fe, fn, k0, lat1, lat2);
  if (m == "ost")
    return std::make_unique<g::stereographic>(ell, origin, g::vertex3d{fe, fn, 0}, k0);
  if (m == "lcc2b")
    return std::make_unique<g::lambert_conic_conformal_2sp_belgium>(ell, origin, fe, fn, k0, lat1, lat2);
  if (m == "lcc2m")
    return std::make_unique<g::lambert_conic_conformal_2sp_michigan>(ell, origin, fe, fn, k0, lat1, lat2);
  if (m == "homa")
    return std::make_unique<g::hotine_oblique_mercator>(ell, origin, g::vertex3d{fe, fn, 0}, k0, alpha, gamma);
  if (m == "homb")
    return std::make_unique<g::hotine_oblique_mercator>(ell, origin, fe, fn, k0, alpha, gamma);
  if (m == "stereb")
    return std::make_unique<g::polar_stereographic>(ell, lon0, lat1, g::vertex3d{fe, fn, 0});
  if (m == "sterec")
    return std::make_unique<g::polar_stereographic>(ell, lon0, lat1, fe, fn);
  if (m == "tmso")
    return std::make_unique<g::transverse_mercator_south>(ell, g::vertex3d{lon0, lat0, 0}, g::vertex3d{fe, fn, 0}, k0);
  if (m == "mercb")
    return std::make_unique<g::mercator>(g::mercator::variant_b(ell, lon0, fe, fn, lat1));
  if (m == "mercc")
    return std::make_unique<g::mercator>(g::mercator::variant_c(ell, lon0, lat0, lat1, fe, fn));
  if (m == "webm")
    return std::make_unique<g::pseudo_mercator>(ell, g::vertex3d{lon0, lat0, 0}, fe, fn, k0);
  ADD_FAILURE() << "no method " << m;
  return nullptr;
}

} // namespace

// The other methods the projection factory builds, swept the same way (projection_globe_methods.csv,
// the same script): the ellipsoidal equidistant cylinder against GeographicLib's meridian arcs, the
// rest against cct, variant C as variant B moved to its false origin, the Belgian cone as the
// two-parallel one turned about its apex.
TEST(ProjectionEdges, EveryMethodOnTheGlobeAndFarPlaneMatchesProjOrRefuses)
{
  const std::vector<gt::row> rows = gt::read_table("projection_globe_methods.csv");
  ASSERT_GT(rows.size(), 1000u);
  int refused = 0;
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    const gt::row& r = rows[i];
    SCOPED_TRACE(r[0] + " rf " + r[2] + " lat0 " + r[3] + " " + r[12] + ": " + r[13] + " " + r[14]);
    const std::unique_ptr<g::map_projection> m = build_method(r);
    ASSERT_TRUE(m);
    globe_tolerance tol;
    tol.mercator_pole = r[0] == "mercb" || r[0] == "mercc" || r[0] == "webm";
    tol.cone_pole = r[0].rfind("lcc", 0) == 0 || r[0] == "aea";
    if (r[0] == "aea")
      tol.pole_inverse = 1e-7;
    if (r[0] == "ost")
      tol.relative = 1e-12;
    if (r[0] == "tmso")
    {
      // The transverse Mercator's stated accuracy: 0.08 m from cct forward within its reach, its
      // inverse series 5e-4 degrees at the inverse's reach.
      tol.forward = 0.1;
      tol.inverse = 1e-5;
      const auto& tm = dynamic_cast<const g::transverse_mercator&>(*m);
      tol.northing_period = 2.0 * g::pi * tm.B * tm.scale_factor();
    }
    check_globe_row(*m, &r[12], gt::num(r[1]), tol, refused);
  }
  EXPECT_GT(refused, 100);
}

// Expected values: projection_nonsense.csv (make_projection_globe_references.py), every definition of
// both globe tables. A longitude no one can mean (beyond 10 rad either way: 573 degrees, 1e300
// degrees) is refused as cct refuses it, where the forwards wrapped it to an answer, and one a turn
// on is answered as cct answers it; a longitude or latitude that is not finite is refused, where it
// gave a not-a-number point that was no refusal. A grid point with a coordinate that is not finite
// gives not-a-number back, where the stereographic and the cones made a finite point of an infinite
// easting; Hotine's grid points 1e20 m and more out are refused, as cct refuses them, where they
// all came back as the aposphere's pole.
TEST(ProjectionEdges, InputsNoOneCanMeanAreRefused)
{
  const std::vector<gt::row> rows = gt::read_table("projection_nonsense.csv");
  ASSERT_GT(rows.size(), 100u);
  int refused = 0;
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    const gt::row& r = rows[i];
    SCOPED_TRACE(r[0] + " " + r[1] + " " + r[2] + " 1/" + r[3] + " " + r[13] + ": " + r[14] + " " + r[15]);
    const std::unique_ptr<g::map_projection> m = r[0] == "globe"
                                                     ? build_globe({r[1], r[2], r[3], r[4], r[5], r[11], r[12]})
                                                     : build_method(gt::row(r.begin() + 1, r.begin() + 13));
    globe_tolerance tol;
    // The Cassini and polyconic meridian arcs are series, 0.1 mm from PROJ's 30 degrees from the origin.
    if (r[1] == "cass" || r[1] == "poly")
      tol.forward = 1e-3;
    check_globe_row(*m, &r[13], gt::num(r[2]), tol, refused);
  }
  EXPECT_GT(refused, 300);
}
