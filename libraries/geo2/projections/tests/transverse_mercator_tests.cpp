#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "libraries/geo2/projections/tests/reference_table.h"
#include "libraries/geo2/projections/transverse_mercator.h"

using namespace Rux::geo2;
using namespace Rux::geo2::testing;

namespace
{

transverse_mercator zone(double lon0_deg, double fe, double fn, double k0,
                         const datum_ellipsoid& e = datum_ellipsoid::wgs84())
{
  return transverse_mercator(e, {lon0_deg * deg, 0.0, 0.0}, {fe, fn, 0.0}, k0);
}

} // namespace

// Expected values: PROJ's cct +proj=tmerc (make_tm_references.py): the poles, from any meridian,
// and points near them, on a sphere and on WGS 84; the pole comes back as the pole.
TEST(TransverseMercator, PolesMatchProjOnSpheresAndEllipsoids)
{
  const std::vector<row> rows = read_table("tm_poles.csv");
  ASSERT_GT(rows.size(), 1u);
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    const row& r = rows[i];
    SCOPED_TRACE(r[0] + " 1/" + r[1] + " lon0 " + r[2] + ": " + r[4] + " " + r[5]);
    const datum_ellipsoid figure("figure", ellipsoid(num(r[0]), num(r[1])));
    const transverse_mercator tm(figure, {num(r[2]) * deg, 0, 0}, {0.0, 0.0, 0.0}, num(r[3]));
    const vertex3d g{num(r[5]) * deg, num(r[4]) * deg, 0.0};
    const vertex3d p = tm.apply(g);
    EXPECT_NEAR(p.x, num(r[6]), 1e-4);
    EXPECT_NEAR(p.y, num(r[7]), 1e-4);
    const std::unique_ptr<transform> back(tm.inverse());
    const vertex3d q = back->apply(p);
    ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
    EXPECT_NEAR(q.y, g.y, 1e-9);
    // At the pole every longitude is the same point.
    if (std::fabs(num(r[4])) < 90.0)
    {
      EXPECT_NEAR(q.x, g.x, 1e-9 / std::cos(g.y));
    }
  }
}

// Expected values: GeographicLib's exact transverse Mercator (make_tm_references.py), to 35° from
// the central meridian.
TEST(TransverseMercator, MatchesTheExactProjection)
{
  for (const row& r : read_table("tm.csv"))
  {
    const double lon0 = num(r[1]), lat = num(r[3]), lon = num(r[4]);
    const transverse_mercator tm(datum_ellipsoid::from_code(std::stoi(r[0])), {lon0 * deg, 0, 0}, {500000.0, 0.0, 0.0},
                                 num(r[2]));
    SCOPED_TRACE(r[0] + " " + r[1] + ": " + r[3] + " " + r[4]);
    // The series error grows with the distance from the central meridian; it is recorded as a test
    // property (0.2 µm at 10°, 0.3 µm at 20°, 5 µm at 35°).
    const double away = std::fabs(lon - lon0);
    const double tolerance = 1e-4;
    const vertex3d g{lon * deg, lat * deg, 12.0};
    const vertex3d p = tm.apply(g);
    EXPECT_NEAR(p.x, num(r[5]) + 500000.0, tolerance);
    EXPECT_NEAR(p.y, num(r[6]), tolerance);
    if (away > 4.0)
    {
      const double error = std::hypot(p.x - num(r[5]) - 500000.0, p.y - num(r[6]));
      RecordProperty("error_m_at_" + r[0] + "_" + std::to_string(int(away)) + "deg", std::to_string(error));
    }
    EXPECT_EQ(p.z, 12.0);
    const std::unique_ptr<transform> back(tm.inverse());
    const vertex3d q = back->apply(p);
    EXPECT_NEAR(q.x, g.x, 1e-11);
    EXPECT_NEAR(q.y, g.y, 1e-11);
    if (std::fabs(lat) < 89.0 && away <= 15.0)
    {
      // The closed forms are series in the longitude difference: exact to 1e-9 in the zones,
      // to their next term (1e-7, 1e-6) 15° away.
      const bool zone = std::fabs(lon - lon0) <= 3.5;
      EXPECT_NEAR(tm.convergence(g), num(r[7]) * deg, zone ? 1e-9 : 1e-7);
      EXPECT_NEAR(tm.scale_factors(g).first, num(r[8]), zone ? 1e-9 : 1e-6);
      // The reverse object answers for the same geographic point.
      EXPECT_NEAR(static_cast<const map_projection*>(back.get())->convergence(g), tm.convergence(g), 1e-15);
    }
  }
}

TEST(TransverseMercator, UtmRecognition)
{
  const transverse_mercator north = zone(3.0, 500000.0, 0.0, 0.9996);
  EXPECT_TRUE(north.is_utm());
  EXPECT_TRUE(north.is_utm_north());
  EXPECT_EQ(north.variant(), 4);
  EXPECT_EQ(north.method_code(), 9807);
  EXPECT_FALSE(north.has_parameter(26));
  const transverse_mercator south = zone(3.0, 500000.0, 10000000.0, 0.9996);
  EXPECT_TRUE(south.is_utm_south());
  EXPECT_FALSE(south.north);
  for (const transverse_mercator& other : {zone(4.0, 500000.0, 0.0, 0.9996), zone(3.0, 500000.0, 0.0, 0.9995)})
  {
    EXPECT_FALSE(other.is_utm());
    EXPECT_TRUE(other.north); // the latitude of origin is 0
  }
  transverse_mercator southern_origin(datum_ellipsoid::wgs84(), {0.3, -0.5, 0}, {0, 0, 0}, 1.0);
  EXPECT_FALSE(southern_origin.north);
  for (int32_t id = 7; id <= 11; ++id)
    EXPECT_TRUE(southern_origin.has_parameter(id)) << id;

  // Ids 9 to 11 do not notify: the recognition stays as it was.
  transverse_mercator t = zone(3.0, 500000.0, 0.0, 0.9996);
  t.set_false_origin(400000.0, 0.0, true);
  EXPECT_EQ(t.variant(), 4);
  t.set_natural_origin(3.0 * deg, 0.0, true);
  EXPECT_FALSE(t.is_utm());

  EXPECT_EQ(utm_default_parameter(8, true), 3.0);
  EXPECT_EQ(utm_default_parameter(10, false), 10000000.0);
  EXPECT_EQ(utm_default_parameter(11, true), 0.9996);
  EXPECT_EQ(utm_default_parameter(12, true), 0.0);
  transverse_mercator zoned = zone(9.0, 3500000.0, 0.0, 1.0);
  zoned.set_variant(5, false);
  EXPECT_EQ(zoned.method_code(), 9824);
  const std::unique_ptr<transform> back(zoned.inverse());
  EXPECT_EQ(back->method_code(), -9824);
  EXPECT_EQ(back->tag(), make_tag('r', 'u', 't', 'm'));
}

TEST(TransverseMercator, FarHalfAndDomain)
{
  const transverse_mercator tm = zone(3.0, 500000.0, 0.0, 0.9996);
  EXPECT_THROW(tm.apply({93.0 * deg, 10.0 * deg, 0.0}), undefined_result);
  // 100° from the central meridian: beyond the pole, and back to the same longitude.
  const vertex3d g{103.0 * deg, 40.0 * deg, 0.0};
  const vertex3d p = tm.apply(g);
  EXPECT_GT(p.y, 10000000.0);
  const std::unique_ptr<transform> back(tm.inverse());
  const vertex3d q = back->apply(p);
  EXPECT_NEAR(q.x, g.x, 1e-9);
  EXPECT_NEAR(q.y, g.y, 1e-9);

  // A latitude of origin of 1e-5 rad gives M0 = B · 1e-5 exactly.
  const transverse_mercator tiny(datum_ellipsoid::wgs84(), {0.0, 1e-5, 0.0}, {0, 0, 0}, 1.0);
  EXPECT_EQ(tiny.M0, tiny.B * 1e-5);
  EXPECT_EQ(tm.convergence({3.0 * deg, 0.7, 0}), 0.0);
  EXPECT_EQ(tm.convergence({4.0 * deg, 0.0, 0}), 0.0);
  EXPECT_GT(tm.convergence({4.0 * deg, 0.7, 0}), 0.0);
  EXPECT_EQ(tm.scale_factors({3.0 * deg, 0.7, 0}).first, 0.9996);
  // The generic corrections: the angle correction of a point with itself is the numeric convergence.
  EXPECT_NEAR(tm.angle_correction({4.0 * deg, 0.7, 0}, {4.0 * deg, 0.7, 0}), tm.convergence({4.0 * deg, 0.7, 0}), 1e-7);
  EXPECT_NEAR(tm.line_scale({3.0 * deg, 0.7, 0}, {3.0 * deg, 0.7001, 0}), 0.9996, 1e-7);
}

TEST(ProjectionOperation, ForwardReverseAndPolicies)
{
  const transverse_mercator tm = zone(3.0, 500000.0, 0.0, 0.9996);
  projection_operation op(&tm);
  op.set_tags("WGS 84");
  const coordinate g("WGS 84", geographic_kind, {4.3 * deg, 52.1 * deg, 0.0});
  const coordinate p = op.forward(g);
  EXPECT_NEAR(p.point.x, 589044.843911894, 1e-4);
  EXPECT_EQ(op.reverse(coordinate("WGS 84", projected_kind, p.point)).point.y, g.point.y);
  // Kind bit 0x02 missing: invalid input even with the right tag.
  const coordinate wrong("WGS 84", 0x1011, {1, 2, 3});
  EXPECT_EQ(op.forward(wrong).point, wrong.point);
  const std::unique_ptr<operation> copy(op.clone());
  op.set_projection(nullptr);
  EXPECT_THROW(op.forward(g), invalid_transformation);
  EXPECT_NEAR(copy->forward(g).point.y, 5772957.770711295, 1e-4);
  copy->reset();
  EXPECT_THROW(copy->reverse(p), invalid_transformation);
}

// EPSG's worked example: British National Grid, 50°30'N 0°30'E.
TEST(TransverseMercator, BritishNationalGrid)
{
  const transverse_mercator bng(datum_ellipsoid::from_code(7001), {-2.0 * deg, 49.0 * deg, 0}, {400000.0, -100000.0, 0},
                                0.9996012717);
  const vertex3d p = bng.apply({0.5 * deg, 50.5 * deg, 0});
  EXPECT_NEAR(p.x, 577274.984, 1e-3);
  EXPECT_NEAR(p.y, 69740.492, 1e-3);
  EXPECT_FALSE(bng.is_utm());
  // UTM 31N at 52°N 4°E (TransverseMercatorProj): γ 0.788041315°, k 0.999657854.
  const transverse_mercator utm(datum_ellipsoid::wgs84(), {3.0 * deg, 0, 0}, {500000.0, 0, 0}, 0.9996);
  EXPECT_NEAR(utm.convergence({4.0 * deg, 52.0 * deg, 0}), 0.788041315 * deg, 1e-9);
  EXPECT_NEAR(utm.scale_factors({4.0 * deg, 52.0 * deg, 0}).first, 0.999657854, 1e-9);
  // Non-finite input ends and gives non-finite output.
  const std::unique_ptr<transform> back(utm.inverse());
  EXPECT_TRUE(std::isnan(back->apply({std::nan(""), 0.0, 0.0}).y));
}

// Expected values: GeoConvert's UTM coordinates of each point's standard zone (make_tm_references.py).
TEST(TransverseMercator, UtmZonesMatchGeoConvert)
{
  for (const row& r : read_table("utm.csv"))
  {
    const int zone = std::stoi(r[2]);
    const bool north = r[3] == "n";
    const transverse_mercator utm(datum_ellipsoid::wgs84(), {((zone - 1) * 6 - 177) * deg, 0, 0},
                                  {utm_default_parameter(9, north), utm_default_parameter(10, north), 0},
                                  utm_default_parameter(11, north));
    SCOPED_TRACE(r[0] + " " + r[1]);
    EXPECT_TRUE(north ? utm.is_utm_north() : utm.is_utm_south());
    EXPECT_EQ(utm.north, north);
    const vertex3d p = utm.apply({num(r[1]) * deg, num(r[0]) * deg, 0});
    EXPECT_NEAR(p.x, num(r[4]), 1e-4);
    EXPECT_NEAR(p.y, num(r[5]), 1e-4);
  }
}

namespace
{

// A grid correction: 10 m east on the grid.
class grid_shift : public operation
{
public:
  grid_shift() : operation(projected_kind, projected_kind, "", "", operation_kind::fixed_shift) {}
  void reset() override {}
  std::unique_ptr<operation> clone() const override { return std::make_unique<grid_shift>(*this); }
  coordinate forward(const coordinate& in) override
  {
    store(source, in.point);
    return store(target, {in.point.x + 10.0, in.point.y, in.point.z});
  }
  coordinate reverse(const coordinate& in) override
  {
    store(target, in.point);
    return store(source, {in.point.x - 10.0, in.point.y, in.point.z});
  }
};

} // namespace

// The correction follows the projection forward and precedes the inverse in reverse.
TEST(ProjectionOperation, GridCorrectionOrderAndProjectionIdentity)
{
  const transverse_mercator tm = zone(3.0, 500000.0, 0.0, 0.9996);
  const grid_shift shift;
  projection_operation op(&tm, &shift);
  const coordinate g("", geographic_kind, {4.3 * deg, 52.1 * deg, 0.0});
  const vertex3d p = op.forward(g).point;
  EXPECT_NEAR(p.x, 589044.843911894 + 10.0, 1e-4);
  op.clear_values(); // computed, not taken from the cache
  const vertex3d back = op.reverse(coordinate("", projected_kind, p)).point;
  EXPECT_NEAR(back.x, g.point.x, 1e-12);
  const map_projection* held = op.projection();
  op.set_projection(&tm);
  EXPECT_EQ(op.projection(), held);
}

// Expected values: PROJ's cct -I over the whole plane (make_tm_domain_references.py), on UTM 31N and
// 31S and a grid with a latitude and false origin: a grid point beyond the reach of the series is an
// undefined result, never a made-up position; a northing past a pole, or round the globe, is the
// point cct gives. The series lose digits away from the central meridian: the bound grows from 2e-9
// degrees on it to 1e-3 degrees at the reach (these fourth-order series stay within 5e-4 there; the
// classic engine's third-order ones are 1.6e-3 degrees off, and its test allows 5e-3).
TEST(TransverseMercator, ReverseRefusesWhatCctRefusesAndAgreesElsewhere)
{
  const std::vector<row> rows = read_table("tm_domain.csv");
  ASSERT_GT(rows.size(), 1000u);
  int refused = 0;
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    const row& r = rows[i];
    SCOPED_TRACE(r[0] + ": " + r[8] + " " + r[9]);
    const datum_ellipsoid figure("figure", ellipsoid(num(r[1]), num(r[2])));
    const transverse_mercator tm(figure, {num(r[4]) * deg, num(r[3]) * deg, 0}, {num(r[6]), num(r[7]), 0.0}, num(r[5]));
    const std::unique_ptr<transform> back(tm.inverse());
    const vertex3d grid{num(r[8]), num(r[9]), 4.0};
    if (r[10] == "refused")
    {
      EXPECT_THROW(back->apply(grid), undefined_result);
      ++refused;
      continue;
    }
    const vertex3d q = back->apply(grid);
    const double lat = num(r[10]), lon = num(r[11]);
    const double offset = std::fabs(num(r[8]) - num(r[6])) / num(r[5]);
    const double bound = 2e-9 + 1e-3 * std::exp((offset - 16.7e6) / 1e6);
    EXPECT_NEAR(q.y / deg, lat, bound);
    EXPECT_NEAR(std::remainder(q.x / deg - lon, 360.0) * std::cos(lat * deg), 0.0, bound);
    EXPECT_EQ(q.z, 4.0);
  }
  EXPECT_GT(refused, 300);
}

namespace
{

// The forward's eta' (atanh(cos beta sin dlambda), beta the conformal latitude) of a geographic point,
// on the near half, as the forward's own formulas give it.
double conformal_eta(const ellipsoid& e, double lon0, const vertex3d& g)
{
  double dl = std::remainder(g.x - lon0, 2.0 * pi);
  if (std::fabs(dl) > pi / 2.0)
    dl = (dl >= 0.0 ? pi : -pi) - dl;
  const double q = std::asinh(std::tan(g.y)) - e.e * std::atanh(e.e * std::sin(g.y));
  return std::atanh(std::cos(std::atan(std::sinh(q))) * std::sin(dl));
}

} // namespace

// Expected values: cct over the whole globe (make_tm_domain_references.py), on UTM 31N and 31S and a
// grid with a latitude and false origin, every meridian round to the far one and every parallel to
// the poles. The forward answers within its reach (eta' <= 1.5, transverse_mercator.h), where it
// agrees with cct to 0.1 m (northings past a pole compared round the globe, as the inverse takes
// them) and its own inverse takes the point back to 0.05 m; beyond it, where cct refuses, and 90
// degrees from the meridian (where the forward always refuses) it refuses: never a made-up point (it gave 1e10
// m for a point cct refuses). The far half within 2e-5 rad of a pole lies beyond it, as cct has it
// (it was kept on the near side, up to 255 m off).
TEST(TransverseMercator, ForwardAnswersWithinItsReachAndRefusesBeyond)
{
  const std::vector<row> rows = read_table("tm_forward_domain.csv");
  ASSERT_GT(rows.size(), 1000u);
  int answered = 0, refused = 0;
  double worst = 0.0, worst_back = 0.0;
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    const row& r = rows[i];
    SCOPED_TRACE(r[0] + ": " + r[8] + " " + r[9]);
    const datum_ellipsoid figure("figure", ellipsoid(num(r[1]), num(r[2])));
    const transverse_mercator tm(figure, {num(r[4]) * deg, num(r[3]) * deg, 0}, {num(r[6]), num(r[7]), 0.0}, num(r[5]));
    const std::unique_ptr<transform> back(tm.inverse());
    const vertex3d g{num(r[9]) * deg, num(r[8]) * deg, 5.0};
    const double eta = conformal_eta(figure, num(r[4]) * deg, g);
    const bool quadrant = std::fabs(std::fabs(std::remainder(g.x - num(r[4]) * deg, 2.0 * pi)) - pi / 2.0) <= 1e-8;
    vertex3d p;
    try
    {
      p = tm.apply(g);
    }
    catch (const undefined_result&)
    {
      EXPECT_TRUE(r[10] == "refused" || quadrant || std::fabs(eta) > transverse_mercator_forward_reach - 1e-9);
      ++refused;
      continue;
    }
    ASSERT_NE(r[10], "refused");
    EXPECT_LE(std::fabs(eta), transverse_mercator_forward_reach + 1e-9);
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(p.z, 5.0);
    ++answered;
    const double period = 2.0 * pi * tm.B * num(r[5]);
    const double off = std::hypot(p.x - num(r[10]), std::remainder(p.y - num(r[11]), period));
    EXPECT_LT(off, 0.1);
    const vertex3d q = back->apply(p);
    const double dx = std::cos(q.y) * std::cos(q.x) - std::cos(g.y) * std::cos(g.x);
    const double dy = std::cos(q.y) * std::sin(q.x) - std::cos(g.y) * std::sin(g.x);
    const double returned = figure.a * std::hypot(dx, dy, std::sin(q.y) - std::sin(g.y));
    EXPECT_LT(returned, 0.05);
    worst = std::fmax(worst, off);
    worst_back = std::fmax(worst_back, returned);
  }
  EXPECT_GT(answered, 5000);
  EXPECT_GT(refused, 1000);
  RecordProperty("worst_m", std::to_string(worst));
  RecordProperty("worst_round_trip_m", std::to_string(worst_back));
}
