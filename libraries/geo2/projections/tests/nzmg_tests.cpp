#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/projections/new_zealand_map_grid.h"
#include "libraries/geo2/projections/tests/reference_table.h"

namespace
{

namespace g = Rux::geo2;
namespace gt = Rux::geo2::testing;

g::new_zealand_map_grid standard_nzmg()
{
  return g::new_zealand_map_grid(g::datum_ellipsoid::from_code(7022), g::vertex3d{173.0 * gt::deg, -41.0 * gt::deg, 0},
                                 g::vertex3d{2510000.0, 6023150.0, 0}, 1.0);
}

} // namespace

// Expected values: cs2cs EPSG:4272 EPSG:27200 (make_nzmg_references.py).
TEST(NewZealandMapGrid, MatchesTheReferences)
{
  const g::new_zealand_map_grid m = standard_nzmg();
  const std::unique_ptr<g::transform> back(m.inverse());
  for (const gt::row& r : gt::read_table("nzmg.csv"))
  {
    SCOPED_TRACE(r[0] + " " + r[1]);
    const g::vertex3d geo{gt::num(r[1]) * gt::deg, gt::num(r[0]) * gt::deg, 3.0};
    const g::vertex3d p = m.apply(geo);
    EXPECT_NEAR(p.x, gt::num(r[2]), 1e-3);
    EXPECT_NEAR(p.y, gt::num(r[3]), 1e-3);
    EXPECT_EQ(p.z, 3.0);
    // Two Newton steps bring the reverse within a few millimetres of the forward's input.
    const g::vertex3d q = back->apply({gt::num(r[2]), gt::num(r[3]), 3.0});
    EXPECT_NEAR(q.x, geo.x, 1e-9);
    EXPECT_NEAR(q.y, geo.y, 1e-9);
    EXPECT_EQ(q.z, 3.0);
  }
}

TEST(NewZealandMapGrid, IdentityAndParticulars)
{
  const g::new_zealand_map_grid m = standard_nzmg();
  EXPECT_EQ(m.method_code(), 9811);
  EXPECT_EQ(m.method_name(), "New Zealand Map Grid");
  EXPECT_EQ(m.tag(), 0x666E7A6Du);
  const std::unique_ptr<g::transform> back(m.inverse());
  EXPECT_EQ(back->method_code(), -9811);
  EXPECT_EQ(back->tag(), 0x726E7A6Du);
  EXPECT_FALSE(m.has_parameter(11));
  struct nzmg_default_case
  {
    int32_t id;
    double value;
  };
  for (const nzmg_default_case& c :
       {nzmg_default_case{7, -41.0}, {8, 173.0}, {9, 2510000.0}, {10, 6023150.0}, {11, 1.0}, {12, 0.0}})
    EXPECT_EQ(g::new_zealand_map_grid_default_parameter(c.id), c.value) << c.id;
  // The default object holds the standard parameters.
  const g::vertex3d o = g::new_zealand_map_grid().apply({173.0 * gt::deg, -41.0 * gt::deg, 0});
  EXPECT_EQ(o.x, 2510000.0);
  EXPECT_EQ(o.y, 6023150.0);
  // The offset from the central meridian is taken within half a turn, as PROJ takes it: a full
  // turn is the same point (it once lay 1e11 m away).
  const g::vertex3d near = m.apply({174.0 * gt::deg, -41.0 * gt::deg, 0});
  const g::vertex3d turned = m.apply({174.0 * gt::deg - 2 * g::pi, -41.0 * gt::deg, 0});
  EXPECT_NEAR(turned.x, near.x, 1e-6);
  EXPECT_NEAR(turned.y, near.y, 1e-6);
  // Input that makes a Newton denominator NaN gives NaN, not a position.
  const g::vertex3d bad = back->apply({std::nan(""), 6023150.0, 0});
  EXPECT_TRUE(std::isnan(bad.x));
  EXPECT_TRUE(std::isnan(bad.y));
}
