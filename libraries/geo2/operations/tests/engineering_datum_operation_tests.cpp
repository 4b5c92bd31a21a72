/*
 * Exercises an operation that carries coordinates between a global grid and a local site grid, and
 * the datum that holds such a grid. Forward goes from global to local and sets bit 0x08 of the
 * kind, while reverse goes back and clears it. The operation remembers the last result, so the
 * order of calls within a test decides whether a value is computed or recalled. The datum tests
 * then cover who holds which grid after copying, moving and assigning, and how lengths given in
 * feet are stored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/model/engineering_datum.h"
#include "libraries/geo2/operations/engineering_datum_operation.h"
#include "libraries/geo2/transformations/local_grid.h"

using namespace Rux::geo2;

namespace
{

constexpr uint16_t eng_projected = 0x1014;
constexpr uint16_t engineering = 0x1018;

} // namespace

TEST(EngineeringDatumOperation, AppliesTheGridBothWays)
{
  // The first two points are local, the last two the same points in global coordinates. Both
  // baselines run 100 along y, so the grid is a pure shift: global (1010, 2050) less (1000, 2000)
  // gives local (10, 50).
  engineering_grid g(vertex3d{0, 0, 0}, vertex3d{0, 100, 0}, vertex3d{1000, 2000, 0}, vertex3d{1000, 2100, 0});
  engineering_datum_operation op(&g);
  ASSERT_NE(op.grid(), nullptr);
  EXPECT_EQ(op.inverse_grid()->method_code(), -9621);

  const coordinate f = op.forward(coordinate("", eng_projected, {1010, 2050, 3}));
  EXPECT_NEAR(f.point.x, 10.0, 1e-9);
  EXPECT_NEAR(f.point.y, 50.0, 1e-9);
  EXPECT_EQ(f.kind, eng_projected | 0x08);
  // The point just computed comes back from the cache with the kind it came in with.
  EXPECT_EQ(op.reverse(coordinate("", engineering, {10, 50, 3})).kind, eng_projected);
  // A point not seen before, so it is computed: 20 + 1000 and 60 + 2000. Its kind comes from
  // clearing 0x08 in 0x1018, giving 0x1010, not the 0x1014 that the recalled point returned.
  const coordinate r = op.reverse(coordinate("", engineering, {20, 60, 3}));
  EXPECT_NEAR(r.point.x, 1020.0, 1e-9);
  EXPECT_NEAR(r.point.y, 2060.0, 1e-9);
  EXPECT_EQ(r.kind, engineering & ~0x08);
  // A eng_projected point of another datum is not this operation's.
  op.input_policy.set_mode(error_policy_mode::set_undefined);
  EXPECT_TRUE(std::isnan(op.forward(coordinate("other", eng_projected, {1010, 2050, 3})).point.x));

  std::unique_ptr<operation> copy(op.clone());
  EXPECT_NEAR(copy->forward(coordinate("", eng_projected, {1000, 2000, 0})).point.x, 0.0, 1e-9);
}

TEST(EngineeringDatumOperation, EndRules)
{
  // Local (5, 5) lies on global (0, 0), so forward adds 5 to x and y.
  engineering_grid g(vertex3d{5, 5, 0}, vertex3d{5, 6, 0}, vertex3d{0, 0, 0}, vertex3d{0, 1, 0});
  engineering_datum_operation op(&g);
  op.input_policy.set_mode(error_policy_mode::set_undefined);
  // Projected and engineering bits together: not the source.
  struct
  {
    // 0x1014 has bit 0x04 alone, 0x101C has 0x04 and 0x08, 0x1018 has 0x08 alone and 0x1012 has
    // neither. Bit 0x08 decides for the target even when 0x04 is set.
    uint16_t kind;
    bool source, target;
  } cases[] = {{0x1014, true, false}, {0x101C, false, true}, {0x1018, false, true}, {0x1012, false, false}};
  for (const auto& c : cases)
  {
    const coordinate in("", c.kind, {1, 2, 3});
    EXPECT_EQ(op.source_matches(in), c.source) << std::hex << c.kind;
    EXPECT_EQ(op.target_matches(in), c.target) << std::hex << c.kind;
  }
  EXPECT_TRUE(std::isnan(op.forward(coordinate("", 0x101C, {1, 2, 3})).point.x));

  // The same point again within the tolerance comes from the cache, even after the grid moved.
  engineering_datum_operation cached(&g);
  EXPECT_NEAR(cached.forward(coordinate("", eng_projected, {1, 1, 0})).point.x, 6.0, 1e-12);
  // Changes the grid in place, behind the operation's back, so the remembered result is not
  // dropped.
  const_cast<engineering_grid*>(static_cast<const engineering_grid*>(cached.grid()))
      ->define_by_origin_and_scale(vertex3d{100, 100, 0}, 1.0, 0.0);
  EXPECT_NEAR(cached.forward(coordinate("", eng_projected, {1, 1 + 1e-6, 0})).point.x, 6.0, 1e-12);
  // x differs by 1, beyond the tolerance, so the moved grid is used; the former one would have
  // given 2 + 5 = 7.
  EXPECT_NE(cached.forward(coordinate("", eng_projected, {2, 1, 0})).point.x, 7.0);
}

TEST(EngineeringDatumOperation, NullGridCopies)
{
  // Without a grid the point passes through unchanged in both directions, yet the kind still
  // switches.
  engineering_datum_operation op(nullptr);
  const coordinate f = op.forward(coordinate("", eng_projected, {1, 2, 3}));
  EXPECT_EQ(f.point, (vertex3d{1, 2, 3}));
  EXPECT_EQ(f.kind & 0x08, 0x08);
  const coordinate r = op.reverse(coordinate("", engineering, {4, 5, 6}));
  EXPECT_EQ(r.point, (vertex3d{4, 5, 6}));
  EXPECT_EQ(r.kind & 0x08, 0);
  std::unique_ptr<operation> copy(op.clone());
  EXPECT_EQ(copy->forward(coordinate("", eng_projected, {7, 8, 9})).point, (vertex3d{7, 8, 9}));
}

TEST(EngineeringDatum, GridOwnershipAndCopies)
{
  engineering_grid g(vertex3d{0, 0, 0}, vertex3d{0, 10, 0}, vertex3d{500, 500, 0}, vertex3d{500, 510, 0});
  g.name = "Site grid";
  engineering_datum d(g);
  EXPECT_EQ(d.name, "Site grid");
  EXPECT_EQ(d.datum_item.name, "Site grid");
  ASSERT_NE(d.grid(), nullptr);
  EXPECT_NE(d.grid(), &g);

  // Not an engineering grid: no grid held.
  local_grid other;
  EXPECT_EQ(engineering_datum("x", &other).grid(), nullptr);

  engineering_grid* held = d.grid();
  // Handing back the grid already held must keep the same object, or the pointer compared below
  // would no longer match.
  d.set_engineering_grid(held, true);
  EXPECT_EQ(d.grid(), held);

  d.relation.set_name("relation");
  d.flag = false;
  // Copying duplicates the grid and keeps the flag but leaves the relation empty, whereas moving
  // takes over the relation and the very same grid object.
  engineering_datum copy(d);
  EXPECT_TRUE(copy.relation.name.empty());
  EXPECT_FALSE(copy.flag);
  ASSERT_NE(copy.grid(), nullptr);
  EXPECT_NE(copy.grid(), d.grid());
  engineering_datum moved(std::move(d));
  EXPECT_EQ(moved.relation.name, "relation");
  EXPECT_EQ(moved.grid(), held);

  operation* op = moved.get_operation();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->kind, operation_kind::engineering_datum);
  EXPECT_NEAR(op->forward(coordinate("", eng_projected, {500, 505, 0})).point.y, 5.0, 1e-9);

  copy = moved;
  EXPECT_EQ(copy.relation.name, ""); // the references stay as they were
  EXPECT_NE(copy.grid(), moved.grid());
}

TEST(EngineeringDatum, DefinitionsInFeet)
{
  const unit_of_measure foot = unit_of_measure::foot();
  engineering_datum d("Site");
  // The grid stores metres while the datum remembers the foot: 1000 becomes 304.8 and 2100 becomes
  // 640.08.
  d.define_two_points(vertex3d{0, 0, 0}, vertex3d{0, 100, 0}, vertex3d{1000, 2000, 0}, vertex3d{1000, 2100, 0}, foot);
  ASSERT_NE(d.grid(), nullptr);
  EXPECT_DOUBLE_EQ(d.grid()->global_point().x, 1000 * 0.3048);
  EXPECT_DOUBLE_EQ(d.grid()->global_point_to().y, 2100 * 0.3048);
  EXPECT_DOUBLE_EQ(d.grid()->local_point_to().y, 100 * 0.3048);
  EXPECT_EQ(d.unit().factor, foot.factor);

  d.define_one_point(vertex3d{10, 10, 0}, vertex3d{1000, 2000, 0}, vertex3d{1, 1, 1}, vertex3d{1, 1, 1}, 0.0, 0.0,
                     unit_of_measure::metre());
  EXPECT_EQ(d.grid()->local_point().x, 10.0);
  // Global x 1001 is 1 past the reference 1000, so local x is 10 + 1 = 11; the earlier two-point
  // definition no longer counts.
  EXPECT_NEAR(d.grid()->apply(vertex3d{1001, 2001, 0}).x, 11.0, 1e-12);
}
