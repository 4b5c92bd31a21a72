// Batches through the flat steps against the graph walk, point by point, on the same transform:
// the same arithmetic in the same order, so the same bits, and the same failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/operations/geodetic_datum_operation.h"
#include "libraries/geo2/transformations/affine.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

namespace
{

namespace g2 = Rux::geo2;

constexpr double flat_nan = std::numeric_limits<double>::quiet_NaN();
constexpr uint16_t grads_geographic = 0x8812; // the system's angular unit, its linear unit
constexpr uint16_t degrees_geographic = 0x8212;
constexpr uint16_t grid_kind = 0x802C;

g2::coordinate_transform set_up_transform(g2::coordinate_manager& m, int source, uint16_t source_kind, int target,
                                          uint16_t target_kind)
{
  m.set_linear_unit(g2::unit_of_measure::metre());
  m.build_operations();
  g2::coordinate_transform t;
  t.use_manager(m);
  if (!t.set_up(source, source_kind, target, target_kind))
    throw std::runtime_error("no path");
  return t;
}

g2::coordinate_transform wgs84_to_utm31()
{
  g2::coordinate_manager m;
  m.add_survey_datum(g2::geodetic_datum::wgs84());
  m.set_utm_projection(31, true);
  m.set_angular_unit(g2::unit_of_measure::degree());
  return set_up_transform(m, 0, degrees_geographic, 0, grid_kind);
}

g2::transformation_matrix three_parameters()
{
  return g2::transformation_matrix({-87.0, -98.0, -121.0}, g2::unit_of_measure::metre());
}

g2::transformation_matrix seven_parameters()
{
  return g2::transformation_matrix({-89.5, -93.8, -123.1}, {0.0, 0.0, -0.156}, 1.2, g2::unit_of_measure::metre(),
                                   g2::unit_of_measure::arcsecond(), g2::unit_of_measure::part_per_million(),
                                   g2::rotation_convention::position_vector, g2::matrix_variant::small_angle);
}

// ED50 (datum 0), optionally in UTM zone 31N, tied to WGS 84 (datum 1) by `helmert`.
g2::coordinate_manager ed50_manager(const g2::transformation_matrix& helmert, bool projected)
{
  g2::coordinate_manager m;
  m.add_survey_datum(g2::geodetic_datum("ED50", g2::datum_ellipsoid::from_code(7022), g2::datum_meridian::greenwich()));
  m.add_geodetic_datum(g2::geodetic_datum::wgs84());
  if (projected)
    m.set_utm_projection(31, true);
  g2::transformation_matrix copy(helmert);
  m.add_transformation("ED50", "WGS 84", &copy, true);
  m.set_angular_unit(g2::unit_of_measure::degree());
  return m;
}

g2::coordinate_transform ed50_utm31_to_wgs84(const g2::transformation_matrix& helmert)
{
  g2::coordinate_manager m = ed50_manager(helmert, true);
  return set_up_transform(m, 0, grid_kind, 1, degrees_geographic);
}

// NTF (Paris): longitudes from the Paris meridian, angles in grads.
g2::coordinate_transform ntf_paris_grads_to_wgs84()
{
  g2::coordinate_manager m;
  m.add_survey_datum(
      g2::geodetic_datum("NTF (Paris)", g2::datum_ellipsoid::from_code(7011), g2::datum_meridian::from_code(8903)));
  m.add_geodetic_datum(g2::geodetic_datum::wgs84());
  g2::transformation_matrix helmert({-168.0, -60.0, 320.0}, g2::unit_of_measure::metre());
  m.add_transformation("NTF (Paris)", "WGS 84", &helmert, true);
  m.set_angular_unit(g2::unit_of_measure::grad());
  return set_up_transform(m, 0, grads_geographic, 1, degrees_geographic);
}

g2::coordinate_transform ed50_geocentric_to_wgs84()
{
  g2::coordinate_manager m = ed50_manager(three_parameters(), false);
  return set_up_transform(m, 0, g2::preset_kind::geocentric, 1, degrees_geographic);
}

// A chain through WGS 84 from ED50 / UTM 31N to a datum on GRS 1980: the chain also computes the
// geographic values at WGS 84, which the next step does not use.
g2::coordinate_transform ed50_utm31_through_wgs84()
{
  g2::coordinate_manager m = ed50_manager(three_parameters(), true);
  m.add_geodetic_datum(g2::geodetic_datum("C", g2::datum_ellipsoid::grs1980(), g2::datum_meridian::greenwich()));
  g2::transformation_matrix c_to_b({10.0, -20.0, 30.0}, g2::unit_of_measure::metre());
  m.add_transformation("C", "WGS 84", &c_to_b, true);
  return set_up_transform(m, 0, grid_kind, 2, degrees_geographic);
}

// ETRS89 alone: the manager adds WGS 84 tied to it by a null transformation, which hands the point
// on unchanged.
g2::coordinate_transform etrs89_utm32_to_wgs84()
{
  g2::coordinate_manager m;
  m.add_survey_datum(g2::geodetic_datum("ETRS89", g2::datum_ellipsoid::grs1980(), g2::datum_meridian::greenwich()));
  m.set_utm_projection(32, true);
  m.set_angular_unit(g2::unit_of_measure::degree());
  m.set_linear_unit(g2::unit_of_measure::metre());
  m.build_operations();
  g2::coordinate_transform t;
  t.use_manager(m);
  if (!t.set_up_grid_to_wgs84() || t.forward_path().target.datum_index == t.forward_path().source.datum_index)
    throw std::runtime_error("no path");
  return t;
}

// Heights above a vertical datum: its step has no flat form, so the graph serves.
g2::coordinate_transform ed50_utm31_with_vertical_offset()
{
  g2::coordinate_manager m = ed50_manager(three_parameters(), true);
  m.add_fixed_offset("ED50", 10.0);
  return set_up_transform(m, 0, grid_kind, 1, degrees_geographic);
}

std::vector<g2::vertex3d> random_points(unsigned seed, g2::vertex3d low, g2::vertex3d high, size_t n)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> x(low.x, high.x), y(low.y, high.y), z(low.z, high.z);
  std::vector<g2::vertex3d> v(n);
  for (g2::vertex3d& p : v)
    p = {x(rng), y(rng), z(rng)};
  return v;
}

std::vector<g2::vertex3d> with(std::vector<g2::vertex3d> v, std::initializer_list<g2::vertex3d> extra)
{
  v.insert(v.end(), extra);
  return v;
}

// ED50 geocentric points near the surface of its ellipsoid, with the centre and the axis.
std::vector<g2::vertex3d> ed50_geocentric_points()
{
  const g2::geographic_to_geocentric to_geocentric(g2::datum_ellipsoid::from_code(7022));
  std::vector<g2::vertex3d> v;
  for (const g2::vertex3d& g : random_points(7, {-3.1, -1.5, -500.0}, {3.1, 1.5, 9000.0}, 500))
    v.push_back(to_geocentric.apply(g));
  return with(v, {{0.0, 0.0, 0.0}, {0.0, 0.0, 6356911.9}, {0.0, 0.0, -6356911.9}, {6378388.0, 0.0, 0.0}});
}

struct flat_case
{
  const char* name;
  g2::coordinate_transform transform;
  std::vector<g2::vertex3d> points;
  bool flat;
  // How many of the points the graph fails (the out-of-domain ones and the NaN).
  size_t failing;
};

std::vector<flat_case> flat_cases()
{
  std::vector<flat_case> cases;
  // The pole, the south pole, the far half of the globe, 90 degrees from the central meridian
  // (undefined there), NaN, latitudes beyond a pole (refused) and one within the rounding margin of
  // the pole (taken for it).
  cases.push_back({"WGS 84 to UTM 31N", wgs84_to_utm31(),
                   with(random_points(1, {0.0, 38.0, -50.0}, {6.0, 49.0, 500.0}, 500), {{3.0, 90.0, 0.0},
                                                                                        {5.0, -90.0, 10.0},
                                                                                        {150.0, 40.0, 0.0},
                                                                                        {93.0, 10.0, 0.0},
                                                                                        {flat_nan, 45.0, 0.0},
                                                                                        {3.0, 91.0, 0.0},
                                                                                        {4.0, -90.0000001, 0.0},
                                                                                        {3.0, 90.000000000001, 0.0}}),
                   true, 4});
  const std::vector<g2::vertex3d> grid = with(
      random_points(2, {300000.0, 4200000.0, -50.0}, {700000.0, 5400000.0, 500.0}, 500),
      {{500000.0, 9997964.94, 0.0}, {500000.0, -9997964.94, 0.0}, {1e300, 1e300, 0.0}, {flat_nan, 5000000.0, 0.0}});
  cases.push_back({"ED50 / UTM 31N to WGS 84, 3 parameters", ed50_utm31_to_wgs84(three_parameters()), grid, true, 2});
  cases.push_back({"ED50 / UTM 31N to WGS 84, 7 parameters", ed50_utm31_to_wgs84(seven_parameters()), grid, true, 2});
  cases.push_back({"NTF (Paris) in grads to WGS 84", ntf_paris_grads_to_wgs84(),
                   with(random_points(3, {-6.0, 46.0, -50.0}, {10.0, 56.0, 500.0}, 500),
                        {{0.0, 100.0, 0.0}, {-200.0, -100.0, 0.0}, {flat_nan, 50.0, 0.0}, {0.0, 101.0, 0.0}}),
                   true, 2});
  cases.push_back({"ED50 geocentric to WGS 84", ed50_geocentric_to_wgs84(),
                   with(ed50_geocentric_points(), {{flat_nan, 0.0, 0.0}}), true, 1});
  cases.push_back({"ED50 / UTM 31N through WGS 84 to GRS 1980", ed50_utm31_through_wgs84(), grid, true, 2});
  cases.push_back({"ETRS89 / UTM 32N to WGS 84 through a null transformation", etrs89_utm32_to_wgs84(), grid, true, 2});
  cases.push_back({"ED50 / UTM 31N with a vertical offset", ed50_utm31_with_vertical_offset(), grid, false, 2});
  return cases;
}

struct carried
{
  std::vector<g2::vertex3d> points;
  std::vector<uint8_t> converted;
};

carried through_graph(const g2::coordinate_transform& t, const std::vector<g2::vertex3d>& in, bool reverse)
{
  carried c{in, std::vector<uint8_t>(in.size())};
  for (size_t i = 0; i < in.size(); ++i)
  {
    c.points[i] = reverse ? t.apply_reverse(in[i]) : t.apply(in[i]);
    c.converted[i] = t.succeeded() ? 1 : 0;
  }
  return c;
}

carried through_batch(const g2::coordinate_transform& t, const std::vector<g2::vertex3d>& in, bool reverse,
                      size_t& count)
{
  carried c{in, std::vector<uint8_t>(in.size(), 7)};
  count = reverse ? t.apply_reverse_batch(c.points, c.converted) : t.apply_batch(c.points, c.converted);
  return c;
}

// The first point that differs in a bit or in its flag, or the size.
size_t first_difference(const carried& a, const carried& b)
{
  for (size_t i = 0; i < a.points.size(); ++i)
    if (a.converted[i] != b.converted[i] || std::memcmp(&a.points[i], &b.points[i], sizeof(g2::vertex3d)) != 0)
      return i;
  return a.points.size();
}

} // namespace

TEST(FlatPath, BatchesGiveTheGraphsBitsBothWays)
{
  for (flat_case& c : flat_cases())
  {
    SCOPED_TRACE(c.name);
    const g2::coordinate_transform& t = c.transform;
    ASSERT_TRUE(t.is_set_up());
    EXPECT_EQ(t.batch_is_flat(), c.flat);
    EXPECT_EQ(t.batch_is_flat(true), c.flat);

    const carried graph = through_graph(t, c.points, false);
    size_t count = 0;
    const carried batch = through_batch(t, c.points, false, count);
    EXPECT_EQ(first_difference(graph, batch), c.points.size());
    EXPECT_EQ(count, c.points.size() - c.failing);
    EXPECT_EQ(size_t(std::count(graph.converted.begin(), graph.converted.end(), uint8_t(0))), c.failing);
    EXPECT_EQ(t.succeeded(), c.failing == 0);
    for (size_t i = 0; i < c.points.size(); ++i)
      if (!batch.converted[i])
      {
        EXPECT_EQ(batch.points[i], (g2::vertex3d{0.0, 0.0, 0.0})) << i;
      }

    // Back from what converted, with a NaN among them.
    std::vector<g2::vertex3d> back;
    for (size_t i = 0; i < c.points.size(); ++i)
      if (graph.converted[i])
        back.push_back(graph.points[i]);
    back.push_back({flat_nan, flat_nan, 0.0});
    const carried graph_back = through_graph(t, back, true);
    const carried batch_back = through_batch(t, back, true, count);
    EXPECT_EQ(first_difference(graph_back, batch_back), back.size());
    EXPECT_EQ(count, back.size() - 1);
    EXPECT_FALSE(t.succeeded());

    // The graph still answers points one by one after the batches (the layout leaves its cache
    // empty), and a batch without flags converts the same.
    const g2::vertex3d first = t.apply(c.points[0]);
    EXPECT_TRUE(t.succeeded());
    EXPECT_EQ(first, graph.points[0]);
    std::vector<g2::vertex3d> plain = c.points;
    EXPECT_EQ(t.apply_batch(plain), c.points.size() - c.failing);
    EXPECT_EQ(plain, batch.points);
  }
}

// The layout follows the transform: another manager's graph, a copy, a turned direction.
TEST(FlatPath, BatchesFollowChangesOfTheGraph)
{
  g2::coordinate_transform t = ed50_utm31_to_wgs84(three_parameters());
  const std::vector<g2::vertex3d> points = random_points(4, {300000.0, 4200000.0, 0.0}, {700000.0, 5400000.0, 0.0}, 64);
  std::vector<g2::vertex3d> before = points;
  t.apply_batch(before);
  ASSERT_TRUE(t.batch_is_flat());

  // The manager's transformation replaced: its graph is built again and the batch goes along.
  g2::transformation_matrix other = seven_parameters();
  ASSERT_GE(t.current_manager()->add_transformation("ED50", "WGS 84", &other, true), 0);
  std::vector<g2::vertex3d> after = points;
  t.apply_batch(after);
  EXPECT_TRUE(t.batch_is_flat());
  EXPECT_NE(after, before);
  EXPECT_EQ(after, through_graph(t, points, false).points);

  const g2::coordinate_transform copy(t);
  std::vector<g2::vertex3d> copied = points;
  copy.apply_batch(copied);
  EXPECT_EQ(copied, after);

  g2::coordinate_transform turned(t);
  turned.swap_direction();
  std::vector<g2::vertex3d> round = after;
  turned.apply_batch(round);
  EXPECT_EQ(round, through_graph(t, after, true).points);

  std::vector<uint8_t> too_few(3);
  EXPECT_THROW(t.apply_batch(after, too_few), std::invalid_argument);
}

// An identity path leaves the points as they are; a transform that is not set up fails them all.
TEST(FlatPath, IdentityAndUnsetTransforms)
{
  g2::coordinate_transform t = wgs84_to_utm31();
  ASSERT_TRUE(t.set_identity());
  std::vector<g2::vertex3d> points = {{1.0, 2.0, 3.0}, {flat_nan, 0.0, 0.0}};
  EXPECT_EQ(t.apply_batch(std::span(points.data(), 1)), 1u);
  EXPECT_EQ(points[0], (g2::vertex3d{1.0, 2.0, 3.0}));
  EXPECT_FALSE(t.batch_is_flat());

  const g2::coordinate_transform unset;
  std::vector<uint8_t> converted(points.size(), 1);
  EXPECT_EQ(unset.apply_batch(points, converted), 0u);
  EXPECT_EQ(converted, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(points[0], (g2::vertex3d{0.0, 0.0, 0.0}));
  EXPECT_FALSE(unset.succeeded());
}
