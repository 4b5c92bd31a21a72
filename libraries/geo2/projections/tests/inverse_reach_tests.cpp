// The methods where an answer once missed the truth beside a singular place (inverse_reach.csv,
// make_inverse_reach_references.py, from cct and the methods' closed forms): a cone's grid points
// beside its apex, the sphere's Cassini-Soldner a hair beyond a pole, the ellipsoid's Cassini-Soldner
// inverse far from its central meridian and the cylinders' grid points many turns out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/projections/american_polyconic.h"
#include "libraries/geo2/projections/equidistant_cylindrical.h"
#include "libraries/geo2/projections/lambert_conic_conformal.h"
#include "libraries/geo2/projections/mercator.h"
#include "libraries/geo2/projections/new_zealand_map_grid.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/projections/tests/reference_table.h"

namespace
{

namespace g = Rux::geo2;
namespace gt = Rux::geo2::testing;

// Columns: method, a, rf (0: a sphere), lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn, direction, in1,
// in2, out1, out2.
std::unique_ptr<g::map_projection> build_reach(const gt::row& r)
{
  const g::datum_ellipsoid ell("figure", g::ellipsoid(gt::num(r[1]), gt::num(r[2])));
  const double lat0 = gt::num(r[3]) * gt::deg, lon0 = gt::num(r[4]) * gt::deg;
  const double lat1 = gt::num(r[5]) * gt::deg, lat2 = gt::num(r[6]) * gt::deg;
  const double k0 = gt::num(r[9]), fe = gt::num(r[10]), fn = gt::num(r[11]);
  const g::vertex3d origin{lon0, lat0, 0};
  const std::string& m = r[0];
  if (m == "lcc1")
    return std::make_unique<g::lambert_conic_conformal_1sp>(ell, origin, fe, fn, k0);
  if (m == "lcc2")
    return std::make_unique<g::lambert_conic_conformal_2sp>(ell, origin, fe, fn, k0, lat1, lat2);
  if (m == "lcc2m")
    return std::make_unique<g::lambert_conic_conformal_2sp_michigan>(ell, origin, fe, fn, k0, lat1, lat2);
  if (m == "cass")
    return std::make_unique<g::cassini_soldner>(ell, origin, fe, fn, k0);
  if (m == "merca")
    return std::make_unique<g::mercator>(g::mercator::variant_a(ell, origin, fe, fn, k0));
  if (m == "mercb")
    return std::make_unique<g::mercator>(g::mercator::variant_b(ell, lon0, fe, fn, lat1));
  if (m == "mercc")
    return std::make_unique<g::mercator>(g::mercator::variant_c(ell, lon0, lat0, lat1, fe, fn));
  if (m == "webm")
    return std::make_unique<g::pseudo_mercator>(ell, origin, fe, fn, k0);
  if (m == "eqc")
    return std::make_unique<g::equidistant_cylindrical>(ell, lon0, lat1, g::vertex3d{fe, fn, 0});
  if (m == "eqcs")
    return std::make_unique<g::equidistant_cylindrical_spherical>(ell, origin, lat1, g::vertex3d{fe, fn, 0}, k0);
  if (m == "tm")
    return std::make_unique<g::transverse_mercator>(ell, origin, g::vertex3d{fe, fn, 0}, k0);
  if (m == "nzmg")
    return std::make_unique<g::new_zealand_map_grid>(ell, origin, g::vertex3d{fe, fn, 0}, k0);
  ADD_FAILURE() << "no method " << m;
  return nullptr;
}

// Metres between two geographic points (radians) on a sphere of radius a, the chord, whatever their
// longitudes at a pole.
double reach_chord(double a, double lat1, double lon1, double lat2, double lon2)
{
  const double dx = std::cos(lat1) * std::cos(lon1) - std::cos(lat2) * std::cos(lon2);
  const double dy = std::cos(lat1) * std::sin(lon1) - std::cos(lat2) * std::sin(lon2);
  return a * std::hypot(dx, dy, std::sin(lat1) - std::sin(lat2));
}

} // namespace

// Each row's answer within 1 mm of the truth, or refused where no point maps: beside a cone's apex
// the point a grid point is the image of, millimetres from the pole (it was put on the pole where cct
// -I answers it); a hair beyond a sphere's pole the pole's image, or refused more than 1e-12 rad
// beyond, as cct refuses it; every grid point the ellipsoid's Cassini-Soldner forward reaches taken
// back to a pre-image under that forward within 1 mm (the series alone missed it by up to a metre
// or refused it far from the central meridian; they meet cct's forward to 1 mm, so the point the grid
// point came from lies within 2 mm), and a grid point beyond every image refused; a cylinder's grid
// point any number of turns out answered on the globe's one turn, as cct -I answers it (it was one
// turn back only: 226 to 699 degrees, and 9e297 degrees for 1e300 m).
TEST(InverseReach, AnswersTheTruthOrRefuses)
{
  const std::vector<gt::row> rows = gt::read_rows("inverse_reach.csv");
  ASSERT_GT(rows.size(), 2000u);
  int preImages = 0, refused = 0;
  for (const gt::row& r : rows)
  {
    const std::string& direction = r[12];
    // The rows that measure the notes' figures (below).
    if (direction == "forward-eta1" || direction == "inverse-or-refused")
      continue;
    SCOPED_TRACE(r[0] + " rf " + r[2] + " lat0 " + r[3] + " " + direction + ": " + r[13] + " " + r[14]);
    const std::unique_ptr<g::map_projection> m = build_reach(r);
    ASSERT_TRUE(m);
    const std::unique_ptr<g::transform> back(m->inverse());
    const double a = gt::num(r[1]);
    if (direction == "forward-pole")
    {
      const g::vertex3d in{gt::num(r[14]) * gt::deg, gt::num(r[13]) * gt::deg, 0.0};
      if (std::fabs(in.y) - g::pi / 2.0 > 1e-12)
      {
        EXPECT_THROW(m->apply(in), g::undefined_result);
        continue;
      }
      const g::vertex3d p = m->apply(in);
      EXPECT_LT(std::hypot(p.x - gt::num(r[15]), p.y - gt::num(r[16])), 1e-3);
      continue;
    }
    const g::vertex3d grid{gt::num(r[13]), gt::num(r[14]), 0.0};
    if (direction == "refused")
    {
      EXPECT_THROW(back->apply(grid), g::undefined_result);
      ++refused;
      continue;
    }
    g::vertex3d q;
    try
    {
      q = back->apply(grid);
    }
    catch (const g::undefined_result&)
    {
      ADD_FAILURE() << "refused where a point maps";
      continue;
    }
    EXPECT_LE(std::fabs(q.x), g::pi + 1e-8);
    const double lat = gt::num(r[15]) * gt::deg, lon = gt::num(r[16]) * gt::deg;
    if (direction == "inverse-any-longitude")
    {
      EXPECT_NEAR(q.y, lat, 1e-9);
      continue;
    }
    if (direction == "pre-image")
    {
      const g::vertex3d image = m->apply(q);
      EXPECT_LE(std::hypot(image.x - grid.x, image.y - grid.y), 1e-3);
      EXPECT_LT(reach_chord(a, q.y, q.x, lat, lon), 2e-3);
      ++preImages;
      continue;
    }
    EXPECT_LT(reach_chord(a, q.y, q.x, lat, lon), 1e-3) << q.y / gt::deg << " " << q.x / gt::deg;
  }
  EXPECT_GT(preImages, 1500);
  EXPECT_GT(refused, 15);
}

// What the geodesy notes state, measured on the same table: the transverse Mercator's fourth-order
// series within eta' = 1 on the conformal sphere agree with cct to 1 mm (0.54 mm; most rows on
// eta' = 1 itself, the far half of the parallels beyond 40 degrees of conformal latitude too); the
// New Zealand Map Grid's inverse (the method's two Newton steps) answers a pre-image within 1 m, or
// refuses, and refuses no grid point cct takes back to itself within 2,100 km of the origin (from
// 2,200 km out it refuses some).
TEST(InverseReach, WhatTheNotesMeasure)
{
  const std::vector<gt::row> rows = gt::read_rows("inverse_reach.csv");
  double tm = 0.0, nzmgReach = 1e300;
  for (const gt::row& r : rows)
  {
    const std::string& direction = r[12];
    if (direction != "forward-eta1" && direction != "inverse-or-refused")
      continue;
    SCOPED_TRACE(r[0] + " rf " + r[2] + " lat0 " + r[3] + " " + direction + ": " + r[13] + " " + r[14]);
    const std::unique_ptr<g::map_projection> m = build_reach(r);
    ASSERT_TRUE(m);
    if (direction == "forward-eta1")
    {
      // A far-half northing may be a turn of the northing from cct's (the same point).
      const auto& t = dynamic_cast<const g::transverse_mercator&>(*m);
      const g::vertex3d p = m->apply({gt::num(r[14]) * gt::deg, gt::num(r[13]) * gt::deg, 0.0});
      tm = std::max(tm, std::hypot(p.x - gt::num(r[15]),
                                   std::remainder(p.y - gt::num(r[16]), 2.0 * g::pi * t.B * t.scale_factor())));
      continue;
    }
    const std::unique_ptr<g::transform> back(m->inverse());
    const g::vertex3d grid{gt::num(r[13]), gt::num(r[14]), 0.0};
    const double out = std::hypot(grid.x - gt::num(r[10]), grid.y - gt::num(r[11]));
    try
    {
      const g::vertex3d q = back->apply(grid);
      const g::vertex3d image = m->apply(q);
      EXPECT_LE(std::hypot(image.x - grid.x, image.y - grid.y), 1.0);
    }
    catch (const g::undefined_result&)
    {
      if (r[15] != "refused")
        nzmgReach = std::min(nzmgReach, out);
    }
  }
  EXPECT_LT(tm, 1e-3);
  EXPECT_GT(nzmgReach, 2.1e6);
  EXPECT_LT(nzmgReach, 2.3e6);
}
