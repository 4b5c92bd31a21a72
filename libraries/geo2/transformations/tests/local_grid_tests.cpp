/*
 * Checks the similarity transforms between projected and local grid coordinates, in their forward
 * and reverse classes. Reference rows are read into a forward engineering grid, which is compared
 * with the expected point, inverted, and then used to construct a local grid that must give the
 * same answers. Smaller cases with results that can be worked out by hand cover default arguments,
 * stored scales and parameter changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/transformations/local_grid.h"

using namespace Rux::geo2;

namespace
{

// Reads a table in which every field is a number; std::stod throws on other text. A file that
// cannot be opened gives an empty list, not an error.
std::vector<std::vector<double>> read_rows(const std::string& name)
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/" + name);
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line))
  {
    std::vector<double> row;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ','))
      row.push_back(std::stod(cell));
    rows.push_back(row);
  }
  return rows;
}

// Takes three consecutive columns as a point. Nothing checks the length, so the row must have at
// least first + 3 fields.
vertex3d triple(const std::vector<double>& r, size_t first)
{
  return vertex3d{r[first], r[first + 1], r[first + 2]};
}

void expect_near(const vertex3d& a, const vertex3d& b, double tolerance, const std::string& what)
{
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

} // namespace

// Cases from testdata/make_local_grid_references.py.
TEST(LocalGrid, OneAndTwoPointGridsAgreeWithTheReference)
{
  const auto rows = read_rows("local_grids.csv");
  // Without this check a table that could not be read would pass, as the loop would not run.
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows)
  {
    // Column 0 selects the definition. With 2, columns 1-12 hold four points; otherwise 1-6 hold
    // two points, 7 and 8 one scale factor each for x and y, and 9 and 10 the last two arguments.
    std::unique_ptr<local_grid_base> forward;
    if (r[0] == 2)
      forward = std::make_unique<engineering_grid>(triple(r, 1), triple(r, 4), triple(r, 7), triple(r, 10));
    else
      forward = std::make_unique<engineering_grid>(triple(r, 1), triple(r, 4), vertex3d{r[7], r[7], 1.0},
                                                   vertex3d{r[8], r[8], 1.0}, r[9], r[10]);
    // Both definitions keep their test point in the same columns, so in the shorter one columns 11
    // and 12 are not read.
    const vertex3d projected = triple(r, 13), local = triple(r, 16);
    const std::string what = "definition " + std::to_string(int(r[0])) + " at " + std::to_string(projected.x);
    expect_near(forward->apply(projected), local, 1e-9, what);
    std::unique_ptr<transform> back(forward->inverse());
    expect_near(back->apply(local), projected, 1e-9, what);

    // The local grid family computes the same similarity from the same parameters.
    local_grid same(*forward);
    expect_near(same.apply(projected), local, 1e-9, what);
    std::unique_ptr<transform> same_back(same.inverse());
    expect_near(same_back->apply(local), projected, 1e-9, what);
  }
}

TEST(LocalGrid, IdentitiesOfTheFourClasses)
{
  struct
  {
    std::unique_ptr<transform> t;
    uint16_t source, target;
    int32_t code;
    std::string name;
    uint32_t tag;
  } cases[] = {
      {std::make_unique<local_grid>(), 0x1014, 0x1018, 9621, "Local Grid", make_tag('f', 'l', 'o', 'c')},
      {std::make_unique<reverse_local_grid>(), 0x1018, 0x1014, -9621, "Local Grid", make_tag('r', 'l', 'o', 'c')},
      {std::make_unique<engineering_grid>(), 0x1014, 0x1018, 9621, "Engineering Grid", make_tag('f', 'e', 'n', 'g')},
      {std::make_unique<reverse_engineering_grid>(), 0x1018, 0x1014, -9621, "Engineering Grid",
       make_tag('r', 'e', 'n', 'g')},
  };
  // The reverse classes exchange the source and target kinds and negate the method code.
  for (const auto& c : cases)
  {
    EXPECT_EQ(c.t->source_kind(), c.source) << c.name;
    EXPECT_EQ(c.t->target_kind(), c.target) << c.name;
    EXPECT_EQ(c.t->method_code(), c.code) << c.name;
    EXPECT_EQ(c.t->method_name(), c.name);
    EXPECT_EQ(c.t->tag(), c.tag) << c.name;
    std::unique_ptr<transform> inv(c.t->inverse());
    // Inverting switches direction both ways: the inverse of a reverse grid has the positive code
    // again.
    EXPECT_EQ(inv->method_code(), -c.code) << c.name;
    std::unique_ptr<transform> copy(c.t->clone());
    // clone must keep the class of the object, not just its numbers.
    EXPECT_EQ(copy->target_type(), c.t->target_type());
    // The defaults are the identity.
    expect_near(c.t->apply(vertex3d{12.5, -3.0, 7.0}), vertex3d{12.5, -3.0, 7.0}, 0.0, c.name);
  }
}

TEST(LocalGrid, OriginDefinitions)
{
  const vertex3d origin{1000.0, 2000.0, 10.0};
  // Scale 1, no rotation: a translation by local minus projected origin (the local origin is 0).
  local_grid shift(origin, 1.0, 0.0);
  expect_near(shift.apply(vertex3d{1001.0, 2003.0, 12.0}), vertex3d{1.0, 3.0, 2.0}, 1e-12, "translation");

  // Rotation π/2: one unit east of the origin lands on (x1, y1 + ky).
  local_grid turned(origin, 2.0, pi / 2);
  // The offset (1, 0) is scaled to (2, 0) and turned counterclockwise to (0, 2).
  expect_near(turned.apply(vertex3d{1001.0, 2000.0, 10.0}), vertex3d{0.0, 2.0, 0.0}, 1e-12, "rotation");

  // A zero y factor takes the x factor.
  local_grid scales(origin, vertex3d{3.0, 0.0, 0.0}, 0.0);
  // A zero z factor is replaced by 1, not by the x factor, so heights keep their scale.
  EXPECT_EQ(scales.scale().x, 3.0);
  EXPECT_EQ(scales.scale().y, 3.0);
  EXPECT_EQ(scales.scale().z, 1.0);
  expect_near(scales.apply(vertex3d{1001.0, 2001.0, 10.0}), vertex3d{3.0, 3.0, 0.0}, 1e-12, "scales");

  // The reverse grid takes the parameters of the forward one and undoes them: 3 / 3 + 1000 = 1001.
  reverse_local_grid back(origin, vertex3d{3.0, 0.0, 0.0}, 0.0);
  expect_near(back.apply(vertex3d{3.0, 3.0, 0.0}), vertex3d{1001.0, 2001.0, 10.0}, 1e-9, "reverse");
}

TEST(LocalGrid, ReverseEngineeringGridStoresReciprocalScales)
{
  // Defaults are filled in before the reciprocals are taken: local y is 0, becomes 2 and is stored
  // as 0.5, while local z becomes 1. The combined x scale is 0.5 / 0.25 = 2.
  reverse_engineering_grid g(vertex3d{}, vertex3d{}, vertex3d{2.0, 0.0, 0.0}, vertex3d{4.0, 4.0, 2.0}, 0.0, 0.0);
  EXPECT_EQ(g.local_scale().x, 0.5);
  EXPECT_EQ(g.local_scale().y, 0.5);
  EXPECT_EQ(g.local_scale().z, 1.0);
  EXPECT_EQ(g.global_scale().x, 0.25);
  EXPECT_EQ(g.global_scale().z, 0.5);
  EXPECT_EQ(g.scale().x, 2.0);
}

TEST(LocalGrid, ParameterChangesReachTheTransform)
{
  local_grid g;
  // apply follows at once, so a change by id must also refresh whatever the transform derives from
  // its parameters.
  g.set_parameter(local_grid_parameter::lg_rotation, pi / 2, true);
  expect_near(g.apply(vertex3d{1.0, 0.0, 0.0}), vertex3d{0.0, 1.0, 0.0}, 1e-12, "rotation by id");
  // The rotation set before stays in force: (1, 0) doubles and turns to (0, 2).
  g.set_parameter(local_grid_parameter::lg_scale, 2.0, true);
  expect_near(g.apply(vertex3d{1.0, 0.0, 0.0}), vertex3d{0.0, 2.0, 0.0}, 1e-12, "scale by id");
}
