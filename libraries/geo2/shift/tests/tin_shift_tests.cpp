#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/shift/tin_shift.h"
#include "libraries/geometry/delaunay_triangulation.h"

using namespace Rux::geo2;
using Rux::cg::area;
using triangle_mesh = Rux::geo2::tin_mesh;

namespace
{

constexpr uint16_t metric = 0x1014;

// The value at p by barycentric weights of the corners: independent of the plane-normal rule
// the model uses.
double barycentric_value(const std::array<vertex3d, 3>& c, double x, double y)
{
  const double d = (c[1].y - c[2].y) * (c[0].x - c[2].x) + (c[2].x - c[1].x) * (c[0].y - c[2].y);
  const double a = ((c[1].y - c[2].y) * (x - c[2].x) + (c[2].x - c[1].x) * (y - c[2].y)) / d;
  const double b = ((c[2].y - c[0].y) * (x - c[2].x) + (c[0].x - c[2].x) * (y - c[2].y)) / d;
  return a * c[0].z + b * c[1].z + (1.0 - a - b) * c[2].z;
}

bool barycentric_inside(const std::array<vertex3d, 3>& c, double x, double y)
{
  const double d = (c[1].y - c[2].y) * (c[0].x - c[2].x) + (c[2].x - c[1].x) * (c[0].y - c[2].y);
  const double a = ((c[1].y - c[2].y) * (x - c[2].x) + (c[2].x - c[1].x) * (y - c[2].y)) / d;
  const double b = ((c[2].y - c[0].y) * (x - c[2].x) + (c[0].x - c[2].x) * (y - c[2].y)) / d;
  const double e = 1e-9;
  return a >= -e && b >= -e && 1.0 - a - b >= -e;
}

area ring_area(std::vector<Rux::cg::point> outer, std::vector<Rux::cg::point> hole = {})
{
  area a;
  a.edges.push_back({std::move(outer), false});
  if (!hole.empty())
    a.edges.push_back({std::move(hole), true});
  return a;
}

// A square of 2 x 2 cells of 10 m, split into 8 triangles; values z = 5 + 0.3x - 0.2y + 0.01xy at
// the nodes (not a plane, so each triangle has its own).
triangle_mesh square_mesh()
{
  triangle_mesh m;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i)
    {
      const double x = 10.0 * i, y = 10.0 * j;
      m.vertices.push_back({x, y, 5 + 0.3 * x - 0.2 * y + 0.01 * x * y});
    }
  for (uint32_t j = 0; j < 2; ++j)
    for (uint32_t i = 0; i < 2; ++i)
    {
      const uint32_t a = j * 3 + i, b = a + 1, c = a + 3, d = a + 4;
      m.triangles.push_back({a, b, d});
      m.triangles.push_back({a, c, d}); // the other winding
    }
  return m;
}

} // namespace

TEST(TinShift, PlaneExample)
{
  tin_shift s;
  triangle_mesh m;
  m.vertices = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}};
  m.triangles = {{0, 1, 2}};
  s.set_model(m, {});
  vertex3d p{2, 3, 100};
  ASSERT_TRUE(s.prepare_point(p, metric));
  const vertex3d r = s.apply(p);
  EXPECT_NEAR(r.z, 98.2, 1e-12);
  EXPECT_EQ(r.x, 2.0);
  EXPECT_EQ(r.y, 3.0);
  EXPECT_EQ(s.x_min, 0.0);
  EXPECT_EQ(s.x_max, 10.0);
  EXPECT_EQ(s.y_max, 10.0);
  EXPECT_EQ(s.tag(), make_tag('f', 't', 'i', 'n'));
}

TEST(TinShift, LocateTable)
{
  tin_shift s;
  const triangle_mesh m = square_mesh();
  // Clip: the square with a hole from (12, 12) to (18, 18).
  s.set_model(m, {ring_area({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, {{12, 12}, {18, 12}, {18, 18}, {12, 18}})});
  struct
  {
    double x, y;
    bool found;
  } cases[] = {
      {0, 0, true},        // on a corner vertex
      {10, 10, true},      // on the inner vertex shared by six triangles
      {5, 0, true},        // on an outer edge
      {5, 5, true},        // on a diagonal
      {3, 7, true},        // inside
      {20.0002, 5, false}, // just outside the extent
      {-1, -1, false},     // outside
      {15, 15, false},     // inside the clip hole
      {12, 15, false},     // on the hole's ring: in the hole
      {11, 15, true},      // beside the hole
      {19.9, 19.9, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    vertex3d p{c.x, c.y, 50.0};
    ASSERT_EQ(s.prepare_point(p, metric), c.found);
    if (!c.found)
      continue;
    const auto corners = s.triangle_at(static_cast<size_t>(s.current_index()));
    EXPECT_TRUE(barycentric_inside(corners, c.x, c.y));
    EXPECT_NEAR(s.apply(p).z, 50.0 - barycentric_value(corners, c.x, c.y), 1e-9);
  }
}

TEST(TinShift, MetricToleranceAndFailedLocate)
{
  tin_shift s;
  triangle_mesh m;
  m.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {30, 30, 0}, {31, 30, 0}, {30, 31, 0}};
  m.triangles = {{0, 1, 2}, {3, 4, 5}};
  s.set_model(m, {});
  vertex3d on_edge{5, 5, 0};
  EXPECT_TRUE(s.locate(on_edge, metric));
  vertex3d near{5.0001, 5.0001, 0}; // 1.4e-4 outside the hypotenuse, beyond the 1e-4 tolerance
  EXPECT_FALSE(s.locate(near, metric));
  EXPECT_EQ(s.current_index(), 0);
  EXPECT_EQ(s.current()[1].x, 10.0);
  vertex3d gap{20, 20, 0}; // inside the extent, in no triangle
  EXPECT_FALSE(s.prepare_point(gap, metric));
}

TEST(TinShift, DegenerateAndMalformedTrianglesAreDropped)
{
  tin_shift s;
  triangle_mesh m;
  m.vertices = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {20, 0, 4}, {5, 0, 9}};
  // A collinear triangle along the x axis, one with a vertex index past the end, a good one.
  m.triangles = {{0, 3, 4}, {0, 1, 9}, {0, 1, 2}};
  s.set_model(m, {});
  ASSERT_EQ(s.mesh().triangles.size(), 1u);
  vertex3d p{5, 0, 0};
  ASSERT_TRUE(s.prepare_point(p, metric));
  EXPECT_FALSE(std::isnan(s.apply(p).z));
  EXPECT_NEAR(s.apply(p).z, -1.5, 1e-12);

  // Values so large that the plane cannot be represented give no value (found by the fuzzer).
  triangle_mesh huge;
  huge.vertices = {{0, 0, 1}, {10, 0, 2}, {0, 10, 1.7e308}};
  huge.triangles = {{0, 1, 2}};
  s.set_model(huge, {});
  vertex3d q{2, 3, 0};
  ASSERT_TRUE(s.prepare_point(q, metric));
  EXPECT_THROW(s.apply(q), undefined_result);
}

TEST(TinShift, ZeroSizedClipUsesUnclippedDensity)
{
  tin_shift s;
  // An area whose rings cancel: outline and hole the same square.
  area cancel = ring_area({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
  s.set_model(square_mesh(), {cancel});
  ASSERT_NE(s.index(), nullptr);
  tin_shift plain;
  plain.set_model(square_mesh(), {});
  EXPECT_EQ(s.index()->columns, plain.index()->columns);
}

TEST(TinShift, ReverseAndInverse)
{
  tin_shift s;
  s.set_model(square_mesh(), {});
  auto r = s.inverse();
  auto* rev = dynamic_cast<reverse_tin_shift*>(r.get());
  ASSERT_NE(rev, nullptr);
  EXPECT_EQ(rev->tag(), make_tag('r', 't', 'i', 'n'));
  vertex3d p{7, 13, 40};
  ASSERT_TRUE(s.prepare_point(p, metric));
  ASSERT_TRUE(rev->prepare_point(p, metric));
  const vertex3d down = s.apply(p);
  const vertex3d back = rev->apply(down);
  EXPECT_NEAR(back.z, 40.0, 1e-12);
  auto twice = rev->inverse();
  auto* again = dynamic_cast<tin_shift*>(twice.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->mesh().vertices, s.mesh().vertices);
  auto copy = rev->clone();
  EXPECT_EQ(dynamic_cast<tin_shift&>(*copy).mesh().vertices, rev->mesh().vertices);
}

TEST(TinShift, TriangulateWithLinkFilters)
{
  settings::set_value("tin_link_distance_m", "15");
  settings::set_value("tin_link_angle_deg", "0");
  tin_shift s;
  triangle_mesh m;
  // A 10 m square and a point 40 m to the right: the triangles reaching it have long edges.
  m.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {50, 5, 0}};
  s.set_model(m, {ring_area({{0, 0}, {60, 0}, {60, 60}})});
  s.triangulate(true);
  EXPECT_TRUE(s.areas().empty());
  EXPECT_EQ(s.mesh().triangles.size(), 2u);
  vertex3d far{40, 5, 0};
  EXPECT_FALSE(s.prepare_point(far, metric));

  // When every triangle has a long edge, all are kept.
  settings::set_value("tin_link_distance_m", "1");
  s.triangulate(true);
  EXPECT_EQ(s.mesh().triangles.size(), 3u);
  settings::set_value("tin_link_distance_m", "1010");
  settings::set_value("tin_link_angle_deg", "160");
}

TEST(TinShift, TriangulationFailureKeepsTheModel)
{
  triangle_mesh line;
  line.vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  tin_shift collinear;
  collinear.set_model(line, {});
  EXPECT_THROW(collinear.triangulate(false), std::runtime_error);
  EXPECT_FALSE(collinear.has_triangles());

  // Two vertices: nothing is triangulated and nothing is found.
  tin_shift two;
  triangle_mesh pair;
  pair.vertices = {{0, 0, 0}, {1, 1, 0}};
  two.set_model(pair, {});
  two.triangulate(true);
  vertex3d p{0.5, 0.5, 0};
  EXPECT_FALSE(two.prepare_point(p, metric));
  EXPECT_EQ(two.current_index(), -1);
}

TEST(TinShift, SpatialGridLocateEqualsBruteForce)
{
  // 10^5 triangles from random points; 10^4 random points located through the index and by a
  // brute-force scan with barycentric weights must agree on the value.
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> u(0.0, 1000.0);
  triangle_mesh m;
  for (int i = 0; i < 50000; ++i)
  {
    const double x = u(rng), y = u(rng);
    m.vertices.push_back({x, y, std::sin(x / 50.0) + std::cos(y / 70.0)});
  }
  std::vector<double> xy;
  for (const auto& v : m.vertices)
  {
    xy.push_back(v.x);
    xy.push_back(v.y);
  }
  const Rux::cg::delaunay_triangulation d(xy);
  for (size_t i = 0; i + 2 < d.triangle_corners.size(); i += 3)
    m.triangles.push_back({d.triangle_corners[i], d.triangle_corners[i + 1], d.triangle_corners[i + 2]});
  ASSERT_GT(m.triangles.size(), 99000u);
  tin_shift s;
  s.set_model(m, {});
  ASSERT_NE(s.index(), nullptr);
  std::vector<std::array<double, 4>> boxes;
  for (size_t t = 0; t < m.triangles.size(); ++t)
  {
    const auto c = s.triangle_at(t);
    boxes.push_back({std::min({c[0].x, c[1].x, c[2].x}), std::min({c[0].y, c[1].y, c[2].y}),
                     std::max({c[0].x, c[1].x, c[2].x}), std::max({c[0].y, c[1].y, c[2].y})});
  }
  int compared = 0;
  for (int k = 0; k < 10000; ++k)
  {
    const double x = u(rng), y = u(rng);
    double brute = std::nan("");
    for (size_t t = 0; t < m.triangles.size(); ++t)
    {
      const auto& b = boxes[t];
      if (x < b[0] || x > b[2] || y < b[1] || y > b[3])
        continue;
      const auto c = s.triangle_at(t);
      if (barycentric_inside(c, x, y))
      {
        brute = barycentric_value(c, x, y);
        break;
      }
    }
    vertex3d p{x, y, 0.0};
    const bool found = s.prepare_point(p, metric);
    ASSERT_EQ(found, !std::isnan(brute)) << x << ", " << y;
    if (found)
    {
      // A point within the locate tolerance (1e-4 m) of an edge may be given to either triangle;
      // the values then differ by the slope times that distance at most.
      EXPECT_NEAR(-s.apply(p).z, brute, 1e-5);
      ++compared;
    }
  }
  EXPECT_GT(compared, 9000);
}

TEST(SpatialGrid, IllegalStrideAndCandidatesOutside)
{
  triangle_mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.triangles = {{0, 1, 2}};
  EXPECT_THROW((Rux::spatial_grid<>(m, {0, 0, 0, 5}, 2, 2)), std::invalid_argument);
  Rux::spatial_grid<> g(m, {-1, -1, 2, 2}, 3, 3);
  EXPECT_EQ(g.columns, 4u);
  EXPECT_EQ(g.size(), 16u);
  EXPECT_TRUE(g.candidates({5, 5}).empty());
  EXPECT_EQ(g.candidates({0.5, 0.5}), std::vector<unsigned>{0});
  EXPECT_TRUE(g.candidates({1.5, 1.5}).empty() == false); // the bounding box reaches that cell
}
