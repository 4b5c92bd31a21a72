#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/geodesic.h"
#include "libraries/geo2/projections/tests/reference_table.h"

using namespace Rux::geo2;
using namespace Rux::geo2::testing;

namespace
{

vertex3d point(const std::string& lat, const std::string& lon)
{
  return {num(lon) * deg, num(lat) * deg, 0.0};
}

// Azimuths compared as angles: 359.9999999 and 0 are neighbours.
double azimuth_difference(double a, double b)
{
  return std::fabs(wrap_pi(a - b));
}

// The figures of the tables of the edges: EPSG codes, and the sphere of each table.
ellipsoid edge_figure(const std::string& code, double sphere_radius)
{
  return code == "flat100"  ? ellipsoid(6378137.0, 100.0)
         : code == "flat30" ? ellipsoid(6378137.0, 30.0)
         : code == "sphere" ? ellipsoid(sphere_radius, 0.0)
                            : figure(code);
}

} // namespace

// Expected values: GeodSolve -i on four ellipsoids (make_references.py).
TEST(Geodesic, InverseMatchesGeodSolve)
{
  for (const row& r : read_table("geodesics.csv"))
  {
    SCOPED_TRACE(r[0] + ": " + r[1] + " " + r[2] + " -> " + r[3] + " " + r[4]);
    const geodesic_result g = geodesic_inverse(figure(r[0]), point(r[1], r[2]), point(r[3], r[4]));
    EXPECT_NEAR(g.distance, num(r[6]), 1e-4);
    // 1e-9 rad; on lines under 1 km the points themselves, in radians, hold the direction only to
    // about 1e-16 rad / length, so there the sideways offset at the far end is held to 10 nm.
    const double distance = num(r[6]);
    if (distance > 0.0)
    {
      EXPECT_LT(azimuth_difference(g.azimuth, num(r[5]) * deg), distance > 1000.0 ? 1e-9 : 1e-8 / distance);
    }
    EXPECT_GE(g.azimuth, 0.0);
    EXPECT_LT(g.azimuth, 2 * pi);
  }
}

// The iteration settles the line's ends to 1.6e-14 rad: 0.1 micrometre on the ellipsoid, which
// GeodSolve's nanometre distances show (the lines of the table above).
TEST(Geodesic, InverseDistancesHoldToTheIterationsTolerance)
{
  double worst = 0.0;
  for (const row& r : read_table("geodesics.csv"))
  {
    const geodesic_result g = geodesic_inverse(figure(r[0]), point(r[1], r[2]), point(r[3], r[4]));
    worst = std::fmax(worst, std::fabs(g.distance - num(r[6])));
  }
  EXPECT_LT(worst, 2e-7);
}

TEST(Geodesic, InverseOfTheNamedLine)
{
  const geodesic_result g = geodesic_inverse(ellipsoid(), point("40.64", "-73.78"), point("1.36", "103.99"));
  EXPECT_NEAR(g.distance, 15347512.941, 1e-3);
  EXPECT_NEAR(g.azimuth, 3.30577348 * deg, 1e-8 * deg);
}

// Expected values: GeodSolve direct on the same ellipsoids.
TEST(Geodesic, DirectMatchesGeodSolve)
{
  for (const row& r : read_table("geodesics_direct.csv"))
  {
    SCOPED_TRACE(r[0] + ": " + r[1] + " " + r[2] + " az " + r[3] + " s " + r[4]);
    const ellipsoid ell = figure(r[0]);
    const vertex3d q = geodesic_direct(ell, point(r[1], r[2]), num(r[4]), num(r[3]) * deg);
    const vertex3d expected = point(r[5], r[6]);
    // 0.1 mm along the meridian and along the parallel.
    EXPECT_NEAR(q.y, expected.y, 1e-4 / ell.a);
    if (std::fabs(expected.y) < pi / 2 - 1e-9)
    {
      EXPECT_LT(std::fabs(wrap_pi(q.x - expected.x)) * std::cos(expected.y), 1e-4 / ell.a);
    }
  }
}

// Expected values: GeodSolve and RhumbSolve on a sphere (-e R 0).
TEST(Geodesic, GreatCircleAndRhumbMatchTheSphereSolvers)
{
  for (const row& r : read_table("spheres.csv"))
  {
    SCOPED_TRACE(r[0] + ": " + r[2] + " " + r[3] + " -> " + r[4] + " " + r[5]);
    const sphere s(num(r[1]));
    const vertex3d p1 = point(r[2], r[3]), p2 = point(r[4], r[5]);
    const double azimuth = num(r[6]) * deg, distance = num(r[7]);
    const bool great = r[0] == "great";
    const geodesic_result g = great ? great_circle_inverse(s, p1, p2) : rhumb_inverse(s, p1, p2);
    EXPECT_NEAR(g.distance, distance, 1e-6);
    EXPECT_LT(azimuth_difference(g.azimuth, azimuth) * distance, 1e-6);
    const vertex3d q = great ? great_circle_direct(s, p1, distance, azimuth) : rhumb_direct(s, p1, distance, azimuth);
    EXPECT_LT(std::fabs(q.y - p2.y) * s.radius, 1e-6);
    EXPECT_LT(std::fabs(wrap_pi(q.x - p2.x)) * std::cos(p2.y) * s.radius, 1e-6);
  }
}

// A figure of flattening 0 takes the great-circle forms on a sphere of radius a.
TEST(Geodesic, ZeroFlatteningIsTheGreatCircle)
{
  const ellipsoid round(6371007.0, 0.0);
  const sphere s(6371007.0);
  const vertex3d p1{0.1, 0.7, 0}, p2{-2.0, -0.3, 0};
  const geodesic_result g = geodesic_inverse(round, p1, p2), c = great_circle_inverse(s, p1, p2);
  EXPECT_EQ(g.distance, c.distance);
  EXPECT_EQ(g.azimuth, c.azimuth);
  const vertex3d q = geodesic_direct(round, p1, 5e6, 2.0), r = great_circle_direct(s, p1, 5e6, 2.0);
  EXPECT_EQ(q, r);
}

TEST(Geodesic, DegenerateLines)
{
  const ellipsoid wgs84;
  const geodesic_result same = geodesic_inverse(wgs84, {0.3, 0.2, 0}, {0.3, 0.2, 0});
  EXPECT_EQ(same.distance, 0.0);
  EXPECT_EQ(same.azimuth, 0.0);
  // Along a meridian the unit sphere needs no iteration: north is 0, south pi.
  EXPECT_EQ(unit_sphere_inverse({0.3, 0.1, 0}, {0.3, 0.4, 0}).azimuth, 0.0);
  EXPECT_EQ(unit_sphere_inverse({0.3, 0.4, 0}, {0.3, 0.1, 0}).azimuth, pi);
  EXPECT_DOUBLE_EQ(unit_sphere_inverse({0.3, 0.4, 0}, {0.3, 0.1, 0}).distance, 0.3);
  // Along the meridian a line that reaches the pole ends on it (at the start's meridian or the
  // opposite one, as the last bit of the arc falls, with the end azimuth to match); one that
  // reaches further runs on down the opposite meridian, and one a hair short ends short.
  EXPECT_EQ(unit_sphere_direct({0.5, 1.5, 0}, pi / 2 - 1.5, 0.0).y, pi / 2);
  EXPECT_EQ(unit_sphere_direct({0.5, -1.5, 0}, pi / 2 - 1.5, pi).y, -pi / 2);
  EXPECT_NEAR(unit_sphere_direct({0.5, 1.5, 0}, pi / 2 - 1.5 - 1e-12, 0.0).y, pi / 2 - 1e-12, 1e-16);
  EXPECT_EQ(unit_sphere_direct({0.5, 1.5, 0}, pi / 2 - 1.5 - 1e-12, 0.0).x, 0.5);
  const vertex3d over = unit_sphere_direct({0.5, 1.5, 0}, 0.2, 0.0);
  EXPECT_NEAR(over.x, 0.5 - pi, 1e-15);
  EXPECT_NEAR(over.y, pi - 1.7, 1e-15);
  // The rhumb line along a parallel runs east or west and is as long as the parallel arc.
  const sphere s(6371007.0);
  const geodesic_result east = rhumb_inverse(s, {0.1, 0.6, 0}, {0.3, 0.6, 0});
  EXPECT_DOUBLE_EQ(east.azimuth, pi / 2);
  EXPECT_DOUBLE_EQ(east.distance, s.radius * std::cos(0.6) * 0.2);
  EXPECT_DOUBLE_EQ(rhumb_inverse(s, {0.3, 0.6, 0}, {0.1, 0.6, 0}).azimuth, 3 * pi / 2);
  EXPECT_DOUBLE_EQ(isometric_difference(0.2, 0.2), 0.0);
}

// Expected values: GeodSolve -i -E at the edges of the domain (make_references.py): nearly
// antipodal pairs, where the longitude iteration does not settle, ends
// on and near the poles, meridians, short and random lines; on the sphere, pairs within 1e-9 to
// 1e-2 degrees of the antipode, where the haversine loses digits. Every pair has its geodesic,
// within 25 nm.
TEST(Geodesic, InverseAtTheEdgesMatchesGeodSolve)
{
  const std::vector<row> rows = read_table("geodesic_edges.csv");
  ASSERT_GT(rows.size(), 1u);
  double worst = 0.0;
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    const row& r = rows[i];
    SCOPED_TRACE(r[0] + ": " + r[1] + " " + r[2] + " -> " + r[3] + " " + r[4]);
    const ellipsoid ell = edge_figure(r[0], 6371000.0);
    const geodesic_line g = geodesic_inverse_line(ell, point(r[1], r[2]), point(r[3], r[4]));
    const double distance = num(r[7]);
    EXPECT_NEAR(g.distance, distance, 25e-9);
    if (r[0] == "sphere")
    {
      EXPECT_NEAR(great_circle_inverse(sphere(ell.a), point(r[1], r[2]), point(r[3], r[4])).distance, distance, 25e-9);
    }
    worst = std::fmax(worst, std::fabs(g.distance - distance));
    // The azimuths of a nearly antipodal line hang on the last digits of its ends; held as the
    // sideways offset they make over the line, and left out where an end is a pole and on the
    // sphere, whose table's pairs lie within a hair of the antipode, where every azimuth nearly
    // reaches it.
    if (std::fabs(num(r[1])) < 90.0 && std::fabs(num(r[3])) < 90.0 && r[0] != "sphere")
    {
      EXPECT_LT(azimuth_difference(g.azimuth1, num(r[5]) * deg) * distance, 1e-3);
      EXPECT_LT(azimuth_difference(g.azimuth2, num(r[6]) * deg) * distance, 1e-3);
    }
    EXPECT_EQ(g.azimuth1, geodesic_inverse(ell, point(r[1], r[2]), point(r[3], r[4])).azimuth);
  }
  RecordProperty("worst_nm", std::to_string(worst * 1e9));
}

// A point that is not a number gives no line and no end point, never a made-up one.
TEST(Geodesic, NonFiniteInputGivesNaN)
{
  const ellipsoid wgs84;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const vertex3d p{0.1, 0.5, 0.0}, q{0.3, -0.2, 0.0};
  for (const vertex3d& bad : {vertex3d{nan, 0.5, 0.0}, vertex3d{0.1, nan, 0.0}, vertex3d{inf, 0.5, 0.0}})
  {
    EXPECT_TRUE(std::isnan(geodesic_inverse(wgs84, bad, q).distance));
    EXPECT_TRUE(std::isnan(geodesic_inverse(wgs84, p, bad).azimuth));
    EXPECT_TRUE(std::isnan(geodesic_direct(wgs84, bad, 1000.0, 0.5).y));
  }
  for (const double bad : {nan, inf, -inf})
  {
    const vertex3d by_distance = geodesic_direct(wgs84, p, bad, 0.5);
    const vertex3d by_azimuth = geodesic_direct(wgs84, p, 1000.0, bad);
    EXPECT_TRUE(std::isnan(by_distance.x) && std::isnan(by_distance.y)) << bad;
    EXPECT_TRUE(std::isnan(by_azimuth.x) && std::isnan(by_azimuth.y)) << bad;
  }
}

namespace
{

// The distance between two points through the figure's body, metres: the error of an end point
// as it stands, near a pole too, where longitudes say little.
double chord(const ellipsoid& ell, const vertex3d& p, const vertex3d& q)
{
  const double dx = std::cos(p.y) * std::cos(p.x) - std::cos(q.y) * std::cos(q.x);
  const double dy = std::cos(p.y) * std::sin(p.x) - std::cos(q.y) * std::sin(q.x);
  return ell.a * std::hypot(dx, dy, std::sin(p.y) - std::sin(q.y));
}

// Within a degree of a pole an azimuth is held as the direction it gives in the pole's plane,
// azimuth - longitude at the north pole and azimuth + longitude at the south pole: on the pole
// itself only that pair means a direction.
double end_direction_difference(double azimuth, double longitude, double expected_azimuth, double expected_longitude,
                                double latitude)
{
  if (std::fabs(latitude) < 89.0 * deg)
    return azimuth_difference(azimuth, expected_azimuth);
  const double side = latitude > 0.0 ? -1.0 : 1.0;
  return azimuth_difference(azimuth + side * longitude, expected_azimuth + side * expected_longitude);
}

} // namespace

// Expected values: GeodSolve -E (make_references.py): negative distances of every size and many
// azimuths, which run backwards along the line, from ordinary, equatorial and polar starts and
// past the antipode; lines that end on, just short of (by 0.01 mm too) or just beyond a pole, either
// way; on WGS 84, International 1924, figures of flattening 1/100 and 1/30 and a sphere.
TEST(Geodesic, DirectAtTheEdgesMatchesGeodSolve)
{
  const std::vector<row> rows = read_table("geodesic_direct_edges.csv");
  ASSERT_GT(rows.size(), 1u);
  double worst = 0.0;
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    const row& r = rows[i];
    SCOPED_TRACE(r[0] + ": " + r[1] + " " + r[2] + " az " + r[3] + " s " + r[4]);
    const ellipsoid ell = edge_figure(r[0], 6371007.0);
    const geodesic_end end = geodesic_direct_end(ell, point(r[1], r[2]), num(r[4]), num(r[3]) * deg);
    const vertex3d expected = point(r[5], r[6]);
    const double off = chord(ell, end.point, expected);
    // The flatter figures take the iteration on the arc, which settles its ends to 1.6e-14 rad
    // (the datums' series would be micrometres off on the flattest); within a degree of a pole
    // both sides hold the end to 25 nm.
    const bool flat = r[0] == "flat100" || r[0] == "flat30";
    EXPECT_LT(off, flat && std::fabs(expected.y) < 89.0 * deg ? 1e-7 : 25e-9);
    if (!flat)
      worst = std::fmax(worst, off);
    EXPECT_LT(end_direction_difference(end.azimuth, end.point.x, num(r[7]) * deg, expected.x, expected.y), 1e-9);
    const vertex3d plain = geodesic_direct(ell, point(r[1], r[2]), num(r[4]), num(r[3]) * deg);
    EXPECT_EQ(plain, end.point);
  }
  RecordProperty("worst_nm", std::to_string(worst * 1e9));
}

// The direct's series reach figures of flattening 1/150 whether the flattening is given (1/rf) or
// worked out from the semi-axes (1 - b/a, which lands a few last bits above 1/150 for these minor
// axes); flatter figures take the iteration on the arc. (The two sides agree to nanometres there, so
// only the switch itself tells them apart.)
TEST(Geodesic, SeriesSwitchTakesOneSideHoweverTheFlatteningIsWorkedOut)
{
  const double a = 6378137.0;
  EXPECT_TRUE(geodesic_direct_takes_series(ellipsoid(a, 150.0).f));
  EXPECT_TRUE(geodesic_direct_takes_series(1.0 / 150.0));
  EXPECT_FALSE(geodesic_direct_takes_series(1.0 / 149.99));
  EXPECT_FALSE(geodesic_direct_takes_series(1.0 / 30.0));
  int above = 0;
  double b = a * (1.0 - 1.0 / 150.0);
  for (int step = 0; step < 8; ++step, b = std::nextafter(b, 0.0))
  {
    const double flattening = 1.0 - b / a;
    SCOPED_TRACE("b " + std::to_string(b));
    EXPECT_TRUE(geodesic_direct_takes_series(flattening));
    EXPECT_TRUE(geodesic_direct_takes_series(ellipsoid::from_semi_minor_axis(a, b).f));
    above += flattening > 1.0 / 150.0;
  }
  EXPECT_GT(above, 0);
}

// Figures flatter than any datum's (GeodSolve -E, make_references.py): up to a flattening of 1/10
// both problems hold GeodSolve's exact answers; on flatter ones, where the series drift off (a
// needle of b = 1 m made up 1e269 m), both give NaN, as for no figure.
TEST(Geodesic, FlatFiguresMatchGeodSolveOrAreRefused)
{
  for (const row& r : read_rows("geodesic_flat_figures.csv"))
  {
    SCOPED_TRACE(r[0] + ": " + r[2] + " " + r[3] + " -> " + r[4] + " " + r[5]);
    const double a = 6378137.0;
    const ellipsoid ell = r[0] == "needle" ? ellipsoid::from_semi_minor_axis(a, 1.0)
                                           : ellipsoid::from_semi_minor_axis(a, a * (1.0 - num(r[1])));
    const geodesic_line g = geodesic_inverse_line(ell, point(r[2], r[3]), point(r[4], r[5]));
    const geodesic_end d = geodesic_direct_end(ell, point(r[2], r[3]), 5e6, num(r[6]) * deg);
    const geodesic_end by_axes = geodesic_direct_end(ell.a, ell.b, point(r[2], r[3]), 5e6, num(r[6]) * deg);
    if (r[0] == "flat10")
    {
      EXPECT_TRUE(geodesic_takes_figure(1.0 / 10.0));
      EXPECT_NEAR(g.distance, num(r[7]), 25e-9);
      EXPECT_LT(azimuth_difference(g.azimuth1, num(r[6]) * deg) * g.distance, 1e-6);
      const double lat = num(r[8]) * deg, lon = num(r[9]) * deg;
      for (const geodesic_end& e : {d, by_axes})
      {
        EXPECT_LT(std::fabs(e.point.y - lat) * a, 1e-7);
        EXPECT_LT(std::fabs(wrap_pi(e.point.x - lon)) * a * std::cos(lat), 1e-7);
      }
      continue;
    }
    EXPECT_FALSE(geodesic_takes_figure(ell.f));
    EXPECT_TRUE(std::isnan(g.distance) && std::isnan(g.azimuth1) && std::isnan(g.azimuth2)) << g.distance;
    EXPECT_TRUE(std::isnan(geodesic_inverse(ell, point(r[2], r[3]), point(r[4], r[5])).distance));
    for (const geodesic_end& e : {d, by_axes})
    {
      EXPECT_TRUE(std::isnan(e.point.x) && std::isnan(e.point.y) && std::isnan(e.azimuth)) << e.point.y;
    }
    EXPECT_TRUE(std::isnan(geodesic_direct(ell, point(r[2], r[3]), 5e6, num(r[6]) * deg).y));
  }
}
