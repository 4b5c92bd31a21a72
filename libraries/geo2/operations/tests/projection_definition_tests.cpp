#include <gtest/gtest.h>

#include <memory>

#include "libraries/geo2/model/projection.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/shift/shift_definition.h"

namespace
{

namespace g2 = Rux::geo2;

g2::transverse_mercator* utm31_on(const g2::datum_ellipsoid& e)
{
  return new g2::transverse_mercator(e, {3.0 * 0.017453292519943295, 0.0, 0.0}, {500000.0, 0.0, 0.0}, 0.9996);
}

} // namespace

TEST(ProjectionDefinition, BuildsTheProjectionStep)
{
  g2::projection p("UTM 31N");
  EXPECT_EQ(p.built_kind(), 0);
  EXPECT_EQ(std::unique_ptr<g2::operation>(p.create_operation()), nullptr);

  g2::transverse_mercator* tm = utm31_on(g2::datum_ellipsoid::from_code(7022));
  p.set_map_projection(tm, false);
  EXPECT_EQ(p.get_map_projection(), tm);
  // The object already held, given again without the copy flag, stays.
  p.set_map_projection(tm, false);
  EXPECT_EQ(p.get_map_projection(), tm);
  EXPECT_EQ(p.built_kind(), g2::operation_kind::map_projection);

  std::unique_ptr<g2::operation> op(p.create_operation());
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->kind, g2::operation_kind::map_projection);
  // The step is tagged with the projection's ellipsoid.
  EXPECT_EQ(op->source.datum_name, "International 1924");
  EXPECT_EQ(op->target.datum_name, "International 1924");
  const g2::coordinate grid =
      op->forward(g2::coordinate("International 1924", 0x0112, {3.0 * 0.017453292519943295, 0.0, 0.0}));
  EXPECT_NEAR(grid.point.x, 500000.0, 1e-6);

  // A grid shift that yields no operation leaves the plain projection step.
  g2::shift_grid nothing;
  p.set_shift_grid(&nothing, true);
  ASSERT_NE(p.get_shift_grid(), nullptr);
  EXPECT_NE(p.get_shift_grid(), &nothing);
  std::unique_ptr<g2::operation> plain(p.create_operation());
  ASSERT_NE(plain, nullptr);
  EXPECT_NEAR(
      plain->forward(g2::coordinate("International 1924", 0x0112, {3.0 * 0.017453292519943295, 0.0, 0.0})).point.x,
      500000.0, 1e-6);

  // A copy holds its own objects.
  const g2::projection copy(p);
  EXPECT_NE(copy.get_map_projection(), p.get_map_projection());
  EXPECT_NE(copy.get_shift_grid(), p.get_shift_grid());
  EXPECT_EQ(copy.name, "UTM 31N");
  EXPECT_EQ(copy.built_kind(), g2::operation_kind::map_projection);

  p.reset();
  EXPECT_EQ(p.built_kind(), 0);
  EXPECT_EQ(p.get_map_projection(), nullptr);
  EXPECT_EQ(p.get_shift_grid(), nullptr);

  // With the copy flag a clone is held; a null projection leaves none.
  const std::unique_ptr<g2::transverse_mercator> outside(utm31_on(g2::datum_ellipsoid::grs1980()));
  p.set_map_projection(outside.get(), true);
  ASSERT_NE(p.get_map_projection(), nullptr);
  EXPECT_NE(p.get_map_projection(), outside.get());
  p.set_map_projection(nullptr, true);
  EXPECT_EQ(p.get_map_projection(), nullptr);
}
