/*
 * Checks a bounding box that also keeps the points lying on its edges. Adding a point may grow the
 * box, and stored points that end up strictly inside are dropped. The tests follow this through
 * fixed cases and random walks, then cover lookup by id, the farthest pair, merging and equality.
 * Storage order matters throughout: it decides ties between pairs and takes part in equality.
 */
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "libraries/survey_units/PointExtent.h"

using namespace Rux::geo2;

namespace
{

using points = std::vector<std::pair<double, double>>;

// Ids count from 1 in the order of adding, so in the tests below id 3 is the third point.
CPointExtent build(const points& p)
{
  CPointExtent e;
  int id = 1;
  for (const auto& [x, y] : p)
    e.Add(x, y, id++);
  return e;
}

// Keeps the stored order, so comparing the result checks order as well as content.
points kept(const CPointExtent& e)
{
  points out;
  for (const auto& p : e.Points())
    out.emplace_back(p.x, p.y);
  return out;
}

} // namespace

TEST(PointExtent, KeepsOnlyEdgePoints)
{
  struct extent_case
  {
    points added;
    points kept;
  };
  // In the fifth case, adding (-1, 2) widens the box only to the left: (0, 0) is no longer a
  // corner but still lies on the bottom edge, so it stays. In the fourth, (-1, -1) moves both
  // edges and (0, 0) falls inside.
  const extent_case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {{{0, 0}, {10, 10}, {5, 5}}, {{0, 0}, {10, 10}}},
      {{{0, 0}, {10, 10}, {5, 0}}, {{0, 0}, {10, 10}, {5, 0}}},
      // A new corner moves the box and drops what is now inside, an old corner too.
      {{{0, 0}, {10, 10}, {5, 2}, {-1, -1}}, {{10, 10}, {-1, -1}}},
      {{{0, 0}, {10, 10}, {5, 2}, {-1, 2}}, {{0, 0}, {10, 10}, {-1, 2}}},
      {{{3, 4}}, {{3, 4}}},
  };
  for (const auto& c : cases)
  {
    const CPointExtent e = build(c.added);
    EXPECT_EQ(kept(e), c.kept);
  }
  const CPointExtent e = build({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(e.MinX(), 0.0);
  EXPECT_EQ(e.MaxY(), 10.0);
}

TEST(PointExtent, NoStoredPointStrictlyInside)
{
  // The fixed seed makes the walk the same on each run with a given library. The check runs after
  // each step, since one addition can push several stored points inside.
  std::mt19937 rng(43);
  std::normal_distribution<double> step(0.0, 5.0);
  for (int path = 0; path < 20; ++path)
  {
    CPointExtent e;
    double x = 0, y = 0;
    for (int i = 0; i < 300; ++i)
    {
      x += step(rng);
      y += step(rng);
      e.Add(x, y, i);
      for (const auto& p : e.Points())
        ASSERT_FALSE(p.x > e.MinX() && p.x < e.MaxX() && p.y > e.MinY() && p.y < e.MaxY());
      ASSERT_LE(e.MinX(), x);
      ASSERT_GE(e.MaxY(), y);
    }
  }
}

TEST(PointExtent, FindFarthestMergeEquality)
{
  CPointExtent e = build({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  double x = 0, y = 0;
  EXPECT_TRUE(e.Find(3, x, y));
  EXPECT_EQ(x, 10.0);
  EXPECT_EQ(y, 10.0);
  EXPECT_FALSE(e.Find(9, x, y));

  double x1, y1, x2, y2;
  ASSERT_TRUE(e.FarthestPair(x1, y1, x2, y2));
  // Two diagonals of equal length: the later ordered pair wins, (0,10) and (10,0).
  EXPECT_EQ(std::make_pair(x1, y1), std::make_pair(0.0, 10.0));
  EXPECT_EQ(std::make_pair(x2, y2), std::make_pair(10.0, 0.0));
  // A pair needs two points, so one point or none gives false.
  EXPECT_FALSE(build({{1, 1}}).FarthestPair(x1, y1, x2, y2));
  EXPECT_FALSE(CPointExtent().FarthestPair(x1, y1, x2, y2));

  CPointExtent copy = e;
  // Merging an object into itself would read the list it is adding to, so this case is checked on
  // its own.
  copy.Merge(copy); // with itself: nothing changes
  EXPECT_TRUE(copy == e);
  CPointExtent wider;
  wider.Add(20, 5, 7);
  e.Merge(wider);
  EXPECT_EQ(e.MaxX(), 20.0);
  // The box grows to x = 20, but (10, 0) and (10, 10) still lie on its bottom and top edges, so
  // the four old points stay beside the new one.
  EXPECT_EQ(e.Points().size(), 5u);

  // The same two points added in the other order do not compare equal.
  EXPECT_FALSE(build({{0, 0}, {1, 1}}) == build({{1, 1}, {0, 0}}));
  EXPECT_TRUE(build({{0, 0}, {1, 1}}) == build({{0, 0}, {1, 1}}));
  e.Clear();
  EXPECT_TRUE(e == CPointExtent());
  EXPECT_TRUE(e.Points().empty());
}
