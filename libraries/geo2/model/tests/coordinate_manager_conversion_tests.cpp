/*
 * Exercises coordinate_manager from the bottom up: first the unit bits in a coordinate kind, then
 * how a kind is resolved, then conversions, caching, convergence and scale, and geodesics. A kind
 * is a 16-bit number whose upper byte names units and whose lower byte names the sort of
 * coordinate. Conversions follow a fixed order: datums, transformations and projection are set,
 * build_operations is called, make_coordinate stores an input and get_point converts it. Expected
 * coordinates and geodesics come from outside tools, so the tests do not check the manager against
 * itself alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/tests/manager_fixtures.h"
#include "libraries/geo2/transformations/local_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

namespace
{

namespace g2 = Rux::geo2;
using g2::testing::manager_datum;

// Radians in one degree, pi / 180.
constexpr double conversion_deg = 0.017453292519943295;

// A CRS in US survey feet and degrees, for the unit tables.
g2::coordinate_manager feet_and_degrees()
{
  g2::coordinate_manager m;
  // Neither system unit is a base unit, so mixing up system units with metres or radians changes
  // the numbers.
  m.set_linear_unit(g2::unit_of_measure::us_survey_foot());
  m.set_angular_unit(g2::unit_of_measure::degree());
  return m;
}

// WGS 84 (the survey datum, UTM zone 31 north) and A on International 1924 with a translation to
// WGS 84, as in testdata/make_manager_references.py.
struct utm_fixture : ::testing::Test
{
  // WGS 84 is added first and gets index 0, A gets index 1; the tests rely on both. The graph is
  // not built here, so that a test can add a vertical datum or local grid before it calls
  // build_operations.
  utm_fixture()
  {
    m.add_survey_datum(g2::geodetic_datum::wgs84());
    m.add_geodetic_datum(manager_datum("A", g2::datum_ellipsoid::from_code(7022)));
    g2::transformation_matrix a_to_b({-87, -98, -121}, g2::unit_of_measure::metre());
    m.add_transformation("A", "WGS 84", &a_to_b, true);
    m.set_utm_projection(31, true);
  }
  g2::coordinate_manager m;
};

} // namespace

TEST(CoordinateKinds, UnitTables)
{
  const g2::coordinate_manager m = feet_and_degrees();
  // About 6e-7 m longer than the international foot of 0.3048 m, far above the 1e-12 tolerance
  // below, so confusing the two feet fails.
  const double usft = 0.304800609601219;
  struct case_row
  {
    uint16_t kind;
    g2::vertex3d in;
    g2::vertex3d base;
    uint16_t base_kind;
  };
  // Length bits are 0x1000 metre, 0x2000 international foot, 0x4000 US survey foot and 0x8000 the
  // system's length; angle bits are 0x0100 radian, 0x0200 degree, 0x0400 gon and 0x0800 the
  // system's angle. So 0x0412 reads 100 gon as a right angle and, having no length bit, leaves the
  // height 7 as it is.
  const case_row rows[] = {
      // Degrees win over the system's own angle; the height takes the system's length.
      {0x8212, {90, 45, 10}, {M_PI / 2, M_PI / 4, 10 * usft}, 0x0112},
      {0x2004, {1, 2, 3}, {0.3048, 0.6096, 0.9144}, 0x1004},
      {0x4014, {1, 2, 3}, {usft, 2 * usft, 3 * usft}, 0x1014},
      {0x8004, {10, 20, 30}, {10 * usft, 20 * usft, 30 * usft}, 0x1004},
      {0x0412, {100, 50, 7}, {M_PI / 2, M_PI / 4, 7}, 0x0112},
      {0x0812, {180, -90, 7}, {M_PI, -M_PI / 2, 7}, 0x0112},
      {0x1112, {0.5, 0.25, 7}, {0.5, 0.25, 7}, 0x0112},
      {0x1014, {1, 2, 3}, {1, 2, 3}, 0x1014},
      {0x0012, {1, 2, 3}, {1, 2, 3}, 0x0012}, // no unit bits: passed through
  };
  for (const case_row& r : rows)
  {
    SCOPED_TRACE(r.kind);
    g2::vertex3d p = r.in;
    // Converts p in place and returns the kind that now describes it.
    EXPECT_EQ(m.to_base_units(r.kind, p), r.base_kind);
    EXPECT_NEAR(p.x, r.base.x, 1e-12);
    EXPECT_NEAR(p.y, r.base.y, 1e-12);
    EXPECT_NEAR(p.z, r.base.z, 1e-12);
    EXPECT_EQ(g2::coordinate_manager::base_kind(r.kind), r.base_kind);
    // Starts from the converted p but takes the original kind, which names the units to return to.
    m.from_base_units(r.kind, p);
    EXPECT_NEAR(p.x, r.in.x, 1e-9);
    EXPECT_NEAR(p.y, r.in.y, 1e-9);
    EXPECT_NEAR(p.z, r.in.z, 1e-9);
  }

  struct factor_row
  {
    uint16_t kind;
    double linear;
    double angular;
    double degrees;
  };
  // A gon is pi / 200 radians, or 0.9 degrees. A kind without unit bits takes the system's factors
  // here, although the point conversion above passes such a kind through unchanged.
  const factor_row factors[] = {
      {0x1100, 1.0, 1.0, 57.29577951308232},     {0x2200, 0.3048, conversion_deg, 1.0},
      {0x4400, usft, 0.015707963267948967, 0.9}, {0x8800, usft, conversion_deg, 1.0},
      {0x0000, usft, conversion_deg, 1.0},
  };
  for (const factor_row& f : factors)
  {
    SCOPED_TRACE(f.kind);
    EXPECT_DOUBLE_EQ(m.linear_factor(f.kind), f.linear);
    EXPECT_DOUBLE_EQ(m.angular_factor(f.kind), f.angular);
    EXPECT_DOUBLE_EQ(m.degrees_per_unit(f.kind), f.degrees);
  }

  struct split_row
  {
    uint16_t kind;
    uint16_t left;
    uint16_t units;
  };
  // The left value is the base kind: 0x2004 gives up its foot bit 0x2000 and gets the metre bit,
  // leaving 0x1004. Without unit bits nothing is put in.
  const split_row splits[] = {
      {0x8212, 0x0112, 0x8200},
      {0x2004, 0x1004, 0x2000},
      {0x0212, 0x0112, 0x0200},
      {0x0012, 0x0012, 0x0000},
  };
  for (const split_row& s : splits)
  {
    // The function changes its argument, so it works on a copy of the constant row.
    uint16_t k = s.kind;
    EXPECT_EQ(g2::coordinate_manager::split_unit_flags(k), s.units) << s.kind;
    EXPECT_EQ(k, s.left) << s.kind;
  }
}

TEST_F(utm_fixture, ResolveKindFollowsWhatTheSystemHas)
{
  m.build_operations();
  EXPECT_EQ(m.resolve_kind(0, 0x1024), 0x1014); // no vertical model
  EXPECT_EQ(m.resolve_kind(0, 0x1004), 0x1014);
  EXPECT_EQ(m.resolve_kind(0, 0x1008), 0x1014); // no local grid
  // True asks for base units and gives the metre bit 0x1000, false the system's own length,
  // 0x8000.
  EXPECT_EQ(m.native_kind(true), 0x1004);
  EXPECT_EQ(m.native_kind(false), 0x8004);

  // No second build_operations follows, so the answers below must reflect the new vertical datum
  // and grid straight away.
  m.add_fixed_offset("WGS 84", 10.0);
  m.set_local_grid(new g2::engineering_grid({0, 0, 0}, {1000, 0, 0}, {500000, 5000000, 0}, {501000, 5000000, 0}),
                   false);
  EXPECT_EQ(m.resolve_kind(0, 0x1024), 0x1024);
  EXPECT_EQ(m.resolve_kind(1, 0x1024), 0x1014); // A has no vertical datum
  EXPECT_EQ(m.resolve_kind(0, 0x1008), 0x101C);
  // The local grid serves the survey datum, so for A the request falls back to plain projected
  // coordinates.
  EXPECT_EQ(m.resolve_kind(1, 0x1008), 0x1014);
  EXPECT_EQ(m.native_kind(true), 0x102C);
}

// Expected values: cct (testdata/make_manager_references.py); a projected target in two units
// through a prepared context, by name and by index.
TEST_F(utm_fixture, ContextsCarryPointsInTheCallersUnits)
{
  m.build_operations();
  struct case_row
  {
    uint16_t target_kind;
    double per_metre;
  };
  // Heights are scaled with the plane coordinates: for 0x2014 the easting 462969.3895 m is
  // expected as about 1518928.443 ft.
  const case_row rows[] = {{0x1014, 1.0}, {0x2014, 1.0 / 0.3048}};
  for (const case_row& r : rows)
  {
    SCOPED_TRACE(r.target_kind);
    g2::transform_path by_name;
    ASSERT_TRUE(m.make_context("A", 0x0212, "WGS 84", r.target_kind, by_name));
    // The path records base kinds, degrees 0x0212 becoming radians 0x0112 and feet 0x2014 becoming
    // metres 0x1014.
    EXPECT_EQ(by_name.source.kind, 0x0112);
    EXPECT_EQ(by_name.target.kind, 0x1014);
    g2::transform_path by_index;
    // Index 1 is A; the target -1 stands for the survey datum and is resolved to 0.
    ASSERT_TRUE(m.make_context(1, 0x0212, -1, r.target_kind, by_index));
    EXPECT_EQ(by_index.target.datum_index, 0);
    EXPECT_EQ(by_index.target.datum_name, "WGS 84");
    for (const g2::transform_path* path : {&by_name, &by_index})
    {
      // Input and output are still in the caller's units, so the path has to remember them besides
      // its base kinds.
      const g2::vertex3d q = m.convert_with_context({2.5, 48.5, 100.0}, *path);
      EXPECT_NEAR(q.x, 462969.3895067358 * r.per_metre, 1e-4);
      EXPECT_NEAR(q.y, 5371894.3389595198 * r.per_metre, 1e-4);
      EXPECT_NEAR(q.z, 148.7762252167 * r.per_metre, 1e-4);
    }
  }
  // Indices below -3 stand for the datum on WGS 84's figure; a system without datums has no ends.
  g2::transform_path other;
  EXPECT_TRUE(m.make_context(-5, 0x0212, 1, 0x0212, other));
  EXPECT_EQ(other.source.datum_index, 0);
  g2::coordinate_manager empty;
  EXPECT_FALSE(empty.make_context(-1, 0x0212, 0, 0x1014, other));
}

// Heights above a vertical datum and a local grid over the projection, both on the survey datum.
TEST_F(utm_fixture, VerticalDatumAndLocalGrid)
{
  m.add_fixed_offset("WGS 84", 10.0);
  // Both reference lines are 1000 long and run the same way, so the grid is a pure shift: local
  // (0, 0) lies at (500000, 5000000).
  m.set_local_grid(new g2::engineering_grid({0, 0, 0}, {1000, 0, 0}, {500000, 5000000, 0}, {501000, 5000000, 0}),
                   false);
  m.build_operations();
  // From the projected point, 0x1024 lowers the height by the offset, 100 - 10 = 90; 0x1018 takes
  // off the grid origin, 637294.37 - 500000 = 137294.37; 0x1028 does both.
  struct case_row
  {
    uint16_t kind;
    g2::vertex3d expected;
  };
  // WGS 84 (5°E, 52°N, 100 m) in UTM 31N by cct: 637294.3658943714, 5762926.8129140390.
  const case_row rows[] = {
      {0x1014, {637294.3658943714, 5762926.8129140390, 100.0}},
      {0x1024, {637294.3658943714, 5762926.8129140390, 90.0}},
      {0x1018, {137294.3658943714, 762926.8129140390, 100.0}},
      {0x1028, {137294.3658943714, 762926.8129140390, 90.0}},
  };
  for (const case_row& r : rows)
  {
    SCOPED_TRACE(r.kind);
    // Set again for each row, because the way back below replaces the held input.
    m.make_coordinate({5.0, 52.0, 100.0}, "WGS 84", 0x0212);
    uint16_t status = 0;
    const g2::vertex3d q = m.get_point("WGS 84", r.kind, status);
    // A status from 1 to 255 means the point was converted.
    EXPECT_TRUE(status > 0 && status < 0x100);
    EXPECT_NEAR(q.x, r.expected.x, 1e-4);
    EXPECT_NEAR(q.y, r.expected.y, 1e-4);
    EXPECT_NEAR(q.z, r.expected.z, 1e-6);
    // And back to geographic degrees.
    m.make_coordinate(q, "WGS 84", r.kind);
    const g2::vertex3d g = m.get_point("WGS 84", 0x0212);
    EXPECT_NEAR(g.x, 5.0, 1e-9);
    EXPECT_NEAR(g.y, 52.0, 1e-9);
    EXPECT_NEAR(g.z, 100.0, 1e-6);
  }
  // The sign of a single result is left open; what is fixed is the size and that the last argument
  // reverses it.
  const double down = m.height_difference({637294.37, 5762926.81, 100.0}, "WGS 84", 0x1024, false);
  const double up = m.height_difference({637294.37, 5762926.81, 100.0}, "WGS 84", 0x1024, true);
  EXPECT_NEAR(std::fabs(down), 10.0, 1e-9);
  EXPECT_DOUBLE_EQ(up, -down);
  EXPECT_EQ(m.height_difference({0, 0, 0}, "A", 0x1024, false), 0.0); // A has no vertical datum
}

// The one-entry cache: asking twice for the same target runs the chain once; a point within the
// input's tolerance is the same input; another point runs it again.
TEST(CoordinateManagerCache, RepeatsRunTheChainOnce)
{
  std::atomic<int> calls{0};
  g2::coordinate_manager m;
  m.add_survey_datum(manager_datum("A", g2::datum_ellipsoid::from_code(7022)));
  m.add_geodetic_datum(g2::geodetic_datum::wgs84());
  // The count lives outside the shift and is reached by pointer, so it covers whichever object the
  // manager runs.
  g2::testing::counted_shift shift({1, 2, 3}, &calls);
  m.add_transformation("A", "WGS 84", &shift, true);
  m.build_operations();

  m.make_coordinate({0.1, 0.8, 10.0}, 0, 0x0112);
  const g2::vertex3d first = m.get_point(1, 0x0112);
  EXPECT_EQ(m.get_point(1, 0x0112), first);
  EXPECT_EQ(calls.load(), 1);
  // 1e-13 rad is far below a millimetre on the ground, so the exact earlier result must come back
  // with the count still 1.
  m.make_coordinate({0.1 + 1e-13, 0.8, 10.0}, 0, 0x0112);
  EXPECT_EQ(m.get_point(1, 0x0112), first);
  EXPECT_EQ(calls.load(), 1);
  // 1e-4 rad is several hundred metres, well outside the tolerance, so the chain runs a second
  // time.
  m.make_coordinate({0.1001, 0.8, 10.0}, 0, 0x0112);
  EXPECT_NE(m.get_point(1, 0x0112).x, first.x);
  EXPECT_EQ(calls.load(), 2);
  // Dropping the cached state makes even an unchanged point run the chain again, hence a count of
  // 3.
  m.clear_conversion_state();
  m.make_coordinate({0.1001, 0.8, 10.0}, 0, 0x0112);
  m.get_point(1, 0x0112);
  EXPECT_EQ(calls.load(), 3);

  // A negative target runs nothing: the input comes back.
  uint16_t status = 0;
  const g2::vertex3d same = m.get_point(-1, 0x0112, status);
  EXPECT_EQ(same.x, 0.1001);
  EXPECT_TRUE(status > 0 && status < 0x100);
  EXPECT_EQ(calls.load(), 3);
}

// Expected values: proj -V on UTM zone 31 (testdata/make_manager_references.py).
TEST_F(utm_fixture, ConvergenceAndScaleLikeTheReference)
{
  m.build_operations();
  struct case_row
  {
    g2::vertex3d geographic;
    bool north;
    double convergence_deg;
    double scale;
  };
  // The zone's central meridian is 3°E and convergence is near (longitude - 3°) * sin(latitude):
  // for 5°E, 52°N that is 2 * 0.788 = 1.576°. West of the meridian it is negative in the north and
  // positive in the south, as the last two rows show.
  const case_row rows[] = {
      {{5.0, 52.0, 0.0}, true, 1.57626600, 0.99983141},
      {{1.0, 40.0, 0.0}, true, -1.28588533, 0.99995883},
      {{2.9, -33.5, 0.0}, false, 0.05519374, 0.99960106},
  };
  for (const case_row& r : rows)
  {
    SCOPED_TRACE(r.geographic.y);
    // The hemisphere changes between rows, so the projection is replaced and the operations are
    // built again.
    m.set_utm_projection(31, r.north);
    m.build_operations();
    EXPECT_NEAR(m.convergence(r.geographic, 0x0212), r.convergence_deg * conversion_deg, 1e-9);
    // Transverse Mercator is conformal: the scale at a point is the same in both directions, so
    // both values match one reference.
    const auto k = m.scale_factors(r.geographic, 0x0212);
    EXPECT_NEAR(k.first, r.scale, 1e-8);
    EXPECT_NEAR(k.second, r.scale, 1e-8);
    EXPECT_NEAR(m.cached_convergence(), r.convergence_deg * conversion_deg, 1e-9);
    // From grid coordinates of the same point.
    m.make_coordinate(r.geographic, "WGS 84", 0x0212);
    const g2::vertex3d grid = m.get_point("WGS 84", 0x1014);
    // At 52° the convergence changes by about 2e-7 rad per metre eastward, so 50 m would move it
    // by 1e-5 rad. The exact equality below can therefore hold only if the cached value is
    // returned.
    const double at_grid = m.convergence(grid, 0x1014);
    EXPECT_NEAR(at_grid, r.convergence_deg * conversion_deg, 1e-9);
    // Within 100 m of the input the cached values serve; farther away they are computed again.
    EXPECT_EQ(m.convergence({grid.x + 50, grid.y, grid.z}, 0x1014), at_grid);
    EXPECT_NE(m.convergence({grid.x + 5000, grid.y, grid.z}, 0x1014), at_grid);
  }

  // Without a projection there is no grid to turn or stretch, so convergence is 0 and both scales
  // are 1.
  g2::coordinate_manager geographic;
  geographic.add_survey_datum(g2::geodetic_datum::wgs84());
  geographic.build_operations();
  EXPECT_EQ(geographic.convergence({5, 52, 0}, 0x0212), 0.0);
  EXPECT_EQ(geographic.scale_factors({5, 52, 0}, 0x0212), std::make_pair(1.0, 1.0));
}

// Expected values: GeodSolve -i on International 1924 (testdata/make_manager_references.py).
TEST(CoordinateManagerGeodesics, InverseAndDirectLikeTheReference)
{
  g2::coordinate_manager m;
  m.add_survey_datum(manager_datum("ED50", g2::datum_ellipsoid::from_code(7022)));
  m.build_operations();
  struct case_row
  {
    g2::vertex3d p1;
    g2::vertex3d p2;
    double distance;
    double azimuth_deg;
  };
  // The second pair lies on one parallel, yet its azimuth is 89.57° and not 90°, since the
  // geodesic bends toward the pole.
  const case_row rows[] = {
      {{2.5, 48.5, 0}, {-3.25, 40.75, 0}, 973985.309022645, -150.02015364795008},
      {{12.0, 60.0, 0}, {13.0, 60.0, 0}, 55802.261263447, 89.56698454548516},
      {{151.0, -33.0, 0}, {-0.1, 51.5, 0}, 16902484.886283476, -39.80412714719019},
  };
  for (const case_row& r : rows)
  {
    SCOPED_TRACE(r.distance);
    const auto [s, azimuth] = m.inverse_problem(r.p1, r.p2, 0x0212);
    EXPECT_NEAR(s, r.distance, 1e-3);
    // remainder folds the difference into -pi to pi, so -150.02° and 209.98° count as the same
    // direction.
    EXPECT_NEAR(std::remainder(azimuth - r.azimuth_deg * conversion_deg, 2 * M_PI), 0.0, 1e-9);
    // The overload without a kind takes radians; the one further down takes degrees through
    // 0x0212. Both return radians, so their results are compared directly.
    const g2::vertex3d start{r.p1.x * conversion_deg, r.p1.y * conversion_deg, 0};
    const auto [lon, lat] = m.direct_problem(start, r.distance, r.azimuth_deg * conversion_deg);
    EXPECT_NEAR(std::remainder(lon - r.p2.x * conversion_deg, 2 * M_PI), 0.0, 1e-9);
    EXPECT_NEAR(lat, r.p2.y * conversion_deg, 1e-9);
    const auto [lon2, lat2] = m.direct_problem(r.p1, 0x0212, r.distance, r.azimuth_deg * conversion_deg);
    EXPECT_NEAR(lon2, lon, 1e-12);
    EXPECT_NEAR(lat2, lat, 1e-12);
  }
  // Without a datum there is no ellipsoid to measure on, and both problems answer NaN.
  g2::coordinate_manager empty;
  EXPECT_TRUE(std::isnan(empty.inverse_problem({0, 0, 0}, {1, 1, 0}, 0x0212).first));
  EXPECT_TRUE(std::isnan(empty.direct_problem({0, 0, 0}, 0x0212, 1000.0, 0.0).second));
}
