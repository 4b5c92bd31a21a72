/*
 * Checks interpolation in grids held in memory: bilinear cells with masked nodes, the spline with
 * its fallback, the data checks, and the transform that subtracts a grid value from a point. The
 * helpers build the same small grids as a reference script, whose results are read from a text
 * file and compared point by point. A point without a result is reported by an exception carrying
 * that point, and interp_is_undefined turns this into a yes or no for the tests. The other tests
 * use values that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/shift/grid_interpolate.h"

namespace
{

namespace g2 = Rux::geo2;

constexpr double interp_nodata = -88.0;

// The lines of tests/testdata/grid_interpolation_reference.py that start with the given word.
std::vector<std::vector<std::string>> interp_reference(const std::string& kind)
{
  std::vector<std::vector<std::string>> out;
  // A file that cannot be opened gives an empty list and no error, so callers must check the
  // number of cases before looping over them.
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/grid_interpolation_reference.txt");
  std::string line;
  while (std::getline(in, line))
  {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;)
      row.push_back(w);
    if (!row.empty() && row[0] == kind)
      out.push_back(row);
  }
  return out;
}

// The 2 x 2 cell of the reference script; nodes whose bit is clear carry the no-data value.
g2::grid_single interp_cell(unsigned bits)
{
  g2::grid_single g;
  // Origin and step are set before resize, because the far limits x_max and y_max follow from them
  // and nothing later in this helper sets them.
  g.origin_x = 10.0;
  g.origin_y = 20.0;
  g.step_x = 2.0;
  g.step_y = 4.0;
  g.resize(2, 2);
  // Bit 0 is the node at (10, 20), bit 1 its neighbour in x, bit 2 the one in y and bit 3 the
  // opposite corner. The first three lie on a plane that would give 3 + 5 - 1 = 7 at the fourth;
  // 13 adds a cross term of 6, so plane and bilinear results differ.
  const double values[4] = {1.0, 3.0, 5.0, 13.0};
  for (unsigned i = 0; i < 4; ++i)
    g.cells[i].value = (bits >> i) & 1 ? values[i] : interp_nodata;
  g.set_check(g2::grid_mask_check(1.0, interp_nodata));
  return g;
}

double interp_f(int c, int r)
{
  // The function is curved in both directions, so spline and bilinear results can be told apart.
  return 3.0 * std::sin(0.7 * c) + 2.0 * std::cos(0.4 * r) + 0.1 * c * r;
}

// The 6 x 5 grid of the reference script.
g2::grid_single interp_wide_grid(bool masked)
{
  g2::grid_single g;
  g.origin_x = 2.0;
  g.origin_y = 48.0;
  g.step_x = 0.25;
  g.step_y = 0.5;
  g.resize(6, 5);
  // The masked node is column 2, row 2, at x = 2.5 and y = 49. It lies inside the grid, so it
  // affects the stencils of many cells.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 6; ++c)
      g.cells[size_t(c + 6 * r)].value = masked && c == 2 && r == 2 ? interp_nodata : interp_f(c, r);
  g.set_check(g2::grid_mask_check(1.0, interp_nodata));
  return g;
}

bool interp_is_undefined(const g2::grid_single& g, double x, double y)
{
  try
  {
    // Only undefined_result counts as undefined. Any other exception leaves this helper and fails
    // the test.
    g.interpolate({x, y, 0.0});
    return false;
  }
  catch (const g2::undefined_result& e)
  {
    // The point travels with the error, NaN coordinates included.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    EXPECT_TRUE(same(e.point.x, x) && same(e.point.y, y) && e.point.z == 0.0);
    EXPECT_STREQ(e.what(), "geo2::error: result not defined");
    return true;
  }
}

} // namespace

TEST(GridInterpolate, BilinearMasksAgainstReference)
{
  const auto cases = interp_reference("cell");
  // 16 masks at 18 points each. The exact count also catches a missing or shortened reference
  // file.
  ASSERT_EQ(cases.size(), 16u * 18u);
  for (const auto& c : cases)
  {
    const unsigned bits = unsigned(std::stoul(c[1]));
    const double x = std::stod(c[2]), y = std::stod(c[3]);
    const auto g = interp_cell(bits);
    SCOPED_TRACE("mask " + c[1] + " at " + c[2] + " " + c[3]);
    if (c[4] == "undefined")
      EXPECT_TRUE(interp_is_undefined(g, x, y));
    else
      EXPECT_NEAR(g.interpolate({x, y, 0.0}).value, std::stod(c[4]), 1e-12);
  }
}

TEST(GridInterpolate, SplineAgainstIndependentCatmullRom)
{
  const auto cases = interp_reference("spline");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases)
  {
    const bool masked = c[1] == "1";
    const double x = std::stod(c[2]), y = std::stod(c[3]);
    SCOPED_TRACE(c[1] + " " + c[2] + " " + c[3]);
    auto g = interp_wide_grid(masked);
    g.method = g2::grid_method::spline;
    // A row marked "fallback" holds the value expected with the bilinear fallback and becomes
    // undefined without one. All other rows must give the same result under both settings.
    for (const int32_t fallback : {g2::grid_method::bilinear, g2::grid_method::none})
    {
      g.fallback_method = fallback;
      if (c[5] == "undefined" || (c[4] == "fallback" && fallback == g2::grid_method::none))
        EXPECT_TRUE(interp_is_undefined(g, x, y));
      else
        EXPECT_NEAR(g.interpolate({x, y, 0.0}).value, std::stod(c[5]), 1e-12);
    }
  }
}

TEST(GridInterpolate, SmallGridNeverRunsTheSpline)
{
  // A 2 x 2 grid cannot supply the spline's 4 x 4 stencil, so the centre of the cell depends
  // entirely on the fallback.
  auto g = interp_cell(15);
  g.method = g2::grid_method::spline;
  g.fallback_method = g2::grid_method::bilinear;
  auto plain = interp_cell(15);
  EXPECT_DOUBLE_EQ(g.interpolate({11.0, 22.0, 0.0}).value, plain.interpolate({11.0, 22.0, 0.0}).value);
  g.fallback_method = g2::grid_method::none;
  EXPECT_TRUE(interp_is_undefined(g, 11.0, 22.0));
  // A node needs no stencil.
  EXPECT_DOUBLE_EQ(g.interpolate({12.0, 24.0, 0.0}).value, 13.0);
}

TEST(GridInterpolate, ExtentEndsAtTheLastNode)
{
  // Column and row counts 3 x 2: the far edge must not read into a row that is not there.
  g2::grid_single g;
  g.origin_x = -1.0;
  g.origin_y = 0.0;
  g.step_x = 0.5;
  g.step_y = 1.0;
  g.resize(3, 2);
  // Row 0 holds 0, 1, 2 and row 1 holds 3, 4, 5. On the far column at y = 0.5 the result is (2 +
  // 5) / 2 = 3.5, and on the far row at x = -0.25 it is (4 + 5) / 2 = 4.5.
  for (size_t i = 0; i < g.cells.size(); ++i)
    g.cells[i].value = double(i);
  EXPECT_DOUBLE_EQ(g.x_max, 0.0);
  EXPECT_DOUBLE_EQ(g.y_max, 1.0);

  struct
  {
    double x, y;
    double expected; // NaN: not defined
  } const cases[] = {
      {0.0, 1.0, 5.0},   // last node
      {0.0, 0.5, 3.5},   // far column edge: column rule between rows
      {-0.25, 1.0, 4.5}, // far row edge
      {-1.0, 0.0, 0.0},  // first node
      {1e-12, 0.5, NAN}, // just outside
      {-0.5, 1.0 + 1e-12, NAN}, {-1.0 - 1e-12, 0.5, NAN}, {-0.5, -1e-12, NAN},
      {NAN, 0.5, NAN},          {-0.5, NAN, NAN},         {std::numeric_limits<double>::infinity(), 0.5, NAN},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
    // NaN is unequal to itself, so the marker has to be recognised with isnan.
    if (std::isnan(c.expected))
      EXPECT_TRUE(interp_is_undefined(g, c.x, c.y));
    else
      EXPECT_DOUBLE_EQ(g.interpolate({c.x, c.y, 0.0}).value, c.expected);
  }
  // Spline mode off the grid, with and without a fallback.
  g.method = g2::grid_method::spline;
  g.fallback_method = g2::grid_method::bilinear;
  EXPECT_TRUE(interp_is_undefined(g, 2.0, 5.0));
  EXPECT_TRUE(interp_is_undefined(g, -3.0, -1.0));
  // A column number computed from 1e300 fits no integer type, so the point has to be rejected by
  // its coordinates.
  EXPECT_TRUE(interp_is_undefined(g, 1e300, -1e300));
  // An unknown method gives no result even on the first node, where the other methods need no
  // neighbours.
  g.method = 7;
  EXPECT_TRUE(interp_is_undefined(g, -1.0, 0.0));
}

TEST(GridInterpolate, AtChecksColumnAndRow)
{
  g2::grid_single g;
  g.resize(3, 2);
  EXPECT_NO_THROW(g.at(2, 1));
  // Column and row must be checked separately: (3, 0) and (-1, 1) would become the flat indices 3
  // and 2, both inside the six cells.
  for (const auto& [c, r] : {std::pair<int64_t, int64_t>{3, 0}, {0, 2}, {-1, 1}, {1, -1}})
  {
    try
    {
      g.at(c, r);
      ADD_FAILURE() << c << " " << r;
    }
    catch (const g2::undefined_result&)
    {
      ADD_FAILURE() << "index error reported as an undefined result";
    }
    catch (const g2::geo_error& e)
    {
      EXPECT_STREQ(e.what(), "geo2::grid has invalid index");
    }
  }
}

TEST(GridInterpolate, PairGridUsesBothComponents)
{
  g2::grid_pair g;
  g.origin_x = 0.0;
  g.origin_y = 0.0;
  g.resize(2, 2);
  // All four nodes lie on one plane in each component, so the result at (0.25, 0.5) stays the same
  // when the last node is masked below.
  g.cells = {{1.0, 10.0}, {3.0, 30.0}, {5.0, 50.0}, {7.0, 70.0}};
  g.set_check(g2::grid_mask_check(1.0, interp_nodata));
  const auto all = g.interpolate({0.25, 0.5, 0.0});
  EXPECT_DOUBLE_EQ(all.x, 1.0 + 0.25 * 2.0 + 0.5 * 4.0);
  EXPECT_DOUBLE_EQ(all.y, 10.0 + 0.25 * 20.0 + 0.5 * 40.0);

  // One masked component (within 1e-4) removes the whole node: c11 gone leaves the plane of mask 7.
  g.cells[3].y = interp_nodata + 0.5e-4;
  const auto three = g.interpolate({0.25, 0.5, 0.0});
  EXPECT_DOUBLE_EQ(three.x, 1.0 + 0.25 * 2.0 + 0.5 * 4.0);
  EXPECT_DOUBLE_EQ(three.y, 10.0 + 0.25 * 20.0 + 0.5 * 40.0);
  // With the fourth corner gone only the triangle with x + y up to 1 is defined, and (0.9, 0.9)
  // lies outside it.
  EXPECT_THROW(g.interpolate({0.9, 0.9, 0.0}), g2::undefined_result);
  // 2e-4 from the mask is beyond the tolerance, so the node counts again.
  g.cells[3].y = interp_nodata + 2e-4;
  EXPECT_NO_THROW(g.interpolate({0.9, 0.9, 0.0}));
}

TEST(GridInterpolate, DataChecks)
{
  // A factor of 0 is treated as 1, so the mask is unchanged. The next check scales its mask to
  // -3600 / 3600 = -1, and the tolerance of 1e-4 applies after scaling.
  g2::grid_mask_check scaled(0.0, -9999.0);
  scaled.apply_factor();
  EXPECT_EQ(scaled.factor(), 1.0);
  EXPECT_EQ(scaled.mask(), -9999.0);
  g2::grid_mask_check seconds(1.0 / 3600.0, -3600.0);
  seconds.apply_factor();
  EXPECT_DOUBLE_EQ(seconds.mask(), -1.0);
  EXPECT_FALSE(seconds.is_valid(-1.0 + 0.9e-4));
  EXPECT_TRUE(seconds.is_valid(-1.0 + 1.1e-4));

  // The limits are inclusive and are sorted after scaling. Factor -2 turns -5 to 5 into 10 to -10,
  // so 9 passes and 11 fails; in the last row 6 lies exactly on the limit 2 * 3.
  struct
  {
    Rux::vertex<double> factors, first, second;
    double x, y;
    bool valid;
  } const ranges[] = {
      {{1, 1}, {-5, -2}, {5, 2}, 0.0, 0.0, true},
      {{1, 1}, {5, 2}, {-5, -2}, 4.0, -1.5, true}, // limits given high to low
      {{1, 1}, {5, 2}, {-5, -2}, 4.0, 2.5, false},
      {{-2, 1}, {-5, -2}, {5, 2}, 9.0, 1.0, true}, // negative factor flips the range
      {{-2, 1}, {-5, -2}, {5, 2}, 11.0, 1.0, false},
      {{0, 3}, {-5, -2}, {5, 2}, -5.0, 6.0, true}, // zero factor counts as one
  };
  for (const auto& c : ranges)
  {
    g2::grid_min_max_check check(c.factors, c.first, c.second);
    check.apply_factors();
    EXPECT_EQ(check.is_valid_pair(c.x, c.y), c.valid) << c.x << " " << c.y;
    EXPECT_LE(check.minimum().x, check.maximum().x);
  }
  // A single value is tested against the x limits only, here -2 to 2; the y limits of 0 would
  // reject 1.5.
  const g2::grid_min_max_check single({1, 1}, {2, 0}, {-2, 0});
  EXPECT_TRUE(single.is_valid(1.5));
  EXPECT_FALSE(single.is_valid(2.5));
  EXPECT_TRUE(g2::grid_data_check().is_valid_pair(interp_nodata, 0.0));

  // The grid keeps its own copy of a check.
  g2::grid_single g = interp_cell(15);
  {
    g2::grid_mask_check temporary(1.0, 1.0);
    g.set_check(temporary);
  }
  EXPECT_FALSE(g.data_check().is_valid(1.0));
  // A copied grid gets its own check too, so replacing the check in g does not change the copy.
  const g2::grid_single copy = g;
  g.set_check(g2::grid_data_check());
  EXPECT_FALSE(copy.data_check().is_valid(1.0));
}

TEST(GridInterpolate, OffsetGridSubtractsTheValue)
{
  auto heights = std::make_shared<g2::grid_single>(interp_cell(15));
  const g2::offset_grid<g2::grid_single> height_shift(heights);
  const auto h = height_shift.apply({11.0, 22.0, 100.0});
  EXPECT_EQ(h.x, 11.0);
  EXPECT_EQ(h.y, 22.0);
  // At the centre of the cell the grid value is 1 + 1 + 2 + 1.5 = 5.5, so the height becomes 94.5.
  EXPECT_DOUBLE_EQ(h.z, 100.0 - (1.0 + 0.5 * 2.0 + 0.5 * 4.0 + 0.25 * 6.0));
  EXPECT_EQ(height_shift.tag(), g2::make_tag('c', 'g', 'r', 'd'));
  EXPECT_EQ(height_shift.inverse(), nullptr);

  // Copies share the grid: a reload seen by the shift is seen by its transform copies.
  std::unique_ptr<g2::transform> copy(height_shift.clone());
  // The change is made after cloning, and the clone must still see it: at that node it now gives 0
  // - 2 = -2.
  heights->cells[0].value = 2.0;
  EXPECT_DOUBLE_EQ(copy->apply({10.0, 20.0, 0.0}).z, -2.0);

  auto pairs = std::make_shared<g2::grid_pair>();
  // A grid of one node is defined at that point alone, so (0.5, 0) below has no result.
  pairs->resize(1, 1);
  pairs->cells[0] = {0.5, -0.25};
  const g2::offset_grid<g2::grid_pair> position_shift(pairs);
  EXPECT_EQ(position_shift.apply({0.0, 0.0, 7.0}), (g2::vertex3d{-0.5, 0.25, 7.0}));
  EXPECT_EQ(position_shift.tag(), g2::make_tag('c', 'g', 'r', 'd'));
  EXPECT_THROW(position_shift.apply({0.5, 0.0, 7.0}), g2::undefined_result);
}

TEST(GridInterpolate, MethodNames)
{
  // The numbers are written out on purpose, so that renumbering the methods fails here. An unknown
  // name gives -1, which is not the number of either method.
  EXPECT_EQ(g2::grid_method_name(0), "bilinear");
  EXPECT_EQ(g2::grid_method_name(1), "spline");
  EXPECT_EQ(g2::grid_method_from_name("spline"), 1);
  EXPECT_EQ(g2::grid_method_from_name("bilinear"), 0);
  EXPECT_EQ(g2::grid_method_from_name("cubic"), -1);
}
