/*
 * Checks the area-of-use records and the box functions on hand-written numbers, without a dataset.
 * The degree constructors take west, east, south, north, and the tests compare field by field, so
 * a swapped pair of arguments shows up. For the boxes, each table row sends two of them through
 * the intersection, then sets the signed area of the result beside the overlap answer. The last
 * test pins what reversed and NaN bounds give.
 */
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/bounding_box.h"

#include <cmath>
#include <limits>

using namespace Rux::geo2;

TEST(AreaOfUse, DegreeConstructorsTakeLongitudesFirst)
{
  const area_of_use_degrees world(-180, 180, -90, 90);
  EXPECT_EQ(world.west, -180);
  EXPECT_EQ(world.south, -90);
  EXPECT_EQ(world.east, 180);
  EXPECT_EQ(world.north, 90);
  EXPECT_EQ(world.name, "");

  area_of_use_degrees named("Ireland", -10.5, -5.3, 51.4, 55.4);
  named.set_authority("EPSG", 1305);
  const area_of_use_degrees copy(named);
  EXPECT_EQ(copy.name, "Ireland");
  EXPECT_EQ(copy.authority.code, 1305);
  EXPECT_EQ(copy.west, -10.5);
  EXPECT_EQ(copy.east, -5.3);
  EXPECT_EQ(copy.south, 51.4);
  EXPECT_EQ(copy.north, 55.4);

  // Every bound inclusive.
  EXPECT_TRUE(copy.contains(-10.5, 55.4));
  EXPECT_FALSE(copy.contains(-10.6, 52));
}

TEST(AreaOfUse, ItemDefaultIsTheWholeWorldInStorageOrder)
{
  struct item : area_item
  {
    void set_default_area() override { set_world_area(); }
  } world;
  EXPECT_DOUBLE_EQ(world.area.west, -pi);
  EXPECT_DOUBLE_EQ(world.area.south, -pi / 2);
  EXPECT_DOUBLE_EQ(world.area.east, pi);
  EXPECT_DOUBLE_EQ(world.area.north, pi / 2);
}

// Expected figures from tools/box_reference.py.
TEST(BoundingBox, AreaIntersectionAndOverlapAgainstReference)
{
  struct row
  {
    bounding_box a, b;
    double area_a;
    // The intersection takes the larger minimum and the smaller maximum on each axis and keeps
    // them even when they cross. For x ranges 0..10 and 20..30 that is 20..10, a width of -10, and
    // with height 10 an area of -100.
    bounding_box meet;
    double meet_area;
    bool overlap;
  } rows[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, 100, {5, 5, 10, 10}, 25, true},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, 100, {10, 0, 10, 10}, 0, false},
      {{0, 0, 10, 10}, {10, 10, 20, 20}, 100, {10, 10, 10, 10}, 0, false},
      {{0, 0, 10, 10}, {20, 0, 30, 10}, 100, {20, 0, 10, 10}, -100, false},
      {{0, 0, 10, 10}, {0, 0, 10, 10}, 100, {0, 0, 10, 10}, 100, true},
      {{170, -20, 190, 10}, {175, -30, 185, 0}, 600, {175, -20, 185, 0}, 200, true},
      {{170, -20, 190, 10}, {-10, -10, 10, 10}, 600, {170, -10, 10, 10}, -3200, false},
      {{-180, -90, 180, 90}, {1, 2, 3, 4}, 64800, {1, 2, 3, 4}, 4, true},
  };
  for (const auto& r : rows)
  {
    SCOPED_TRACE(testing::Message() << r.a.min_x << " " << r.b.min_x);
    EXPECT_EQ(box_area(r.a), r.area_a);
    const bounding_box meet = box_intersection(r.a, r.b);
    EXPECT_EQ(meet.min_x, r.meet.min_x);
    EXPECT_EQ(meet.min_y, r.meet.min_y);
    EXPECT_EQ(meet.max_x, r.meet.max_x);
    EXPECT_EQ(meet.max_y, r.meet.max_y);
    EXPECT_EQ(box_area(meet), r.meet_area);
    // Boxes that only touch meet in an area of 0 and do not overlap. The answer must not depend on
    // the argument order.
    EXPECT_EQ(boxes_overlap(r.a, r.b), r.overlap);
    EXPECT_EQ(boxes_overlap(r.b, r.a), r.overlap);
  }
}

TEST(BoundingBox, InvertedAndNanBoxes)
{
  EXPECT_LT(box_area({10, 0, 0, 5}), 0); // east west of west
  EXPECT_GT(box_area({10, 5, 0, 0}), 0); // inverted along both axes
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Ordered comparisons with NaN are false, so no gap between the boxes can be shown and they
  // count as overlapping.
  EXPECT_TRUE(boxes_overlap({nan, 0, 10, 10}, {5, 5, 15, 15}));
  const area_of_use_degrees area("a", 170, 190, -10, 10);
  const bounding_box box(area);
  EXPECT_EQ(box.max_x, 190);
  EXPECT_EQ(box.min_y, -10);
}
