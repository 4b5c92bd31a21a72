/*
 * Checks how a grid loader derives its dimensions from axis limits, how large a square window of
 * values it keeps around a node, and which nodes count as lying inside that window. The arithmetic
 * cases use a loader with fields set by hand and no file, while the last case writes a small grid
 * to a temporary file and compares its windows with a full read. One case covers the extent,
 * children, copies and limit snapping of a bounded shift instead. The loader cases first install
 * an empty settings store, so the expected numbers are those that hold without any setting.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/shift/bounded_shift.h"
#include "libraries/geo2/shift/grid_2d_loader.h"
#include "libraries/geo2/shift/grid_formats.h"

using namespace Rux::geo2;

namespace
{
// A loader with dimensions set by hand, for the window arithmetic alone.
struct sized_loader : gtx_loader
{
  sized_loader(uint32_t columns, uint32_t rows)
  {
    column_count = columns;
    row_count = rows;
  }
};
} // namespace

TEST(GridWindow, DimensionsAndSizeLimit)
{
  settings::install(settings_store{});
  // The count is the range over the step, rounded to the nearest integer, plus one: 10/4 = 2.5
  // rounds up to 3 and gives 4 nodes, and an empty range still gives one node.
  struct row
  {
    double minimum, maximum, step;
    uint32_t count;
  } rows[] = {{0, 10, 0.5, 21}, {0, 10, 3, 4}, {0, 10, 4, 4}, {0, 10, 6, 3}, {5, 5, 1, 1}};
  for (const auto& r : rows)
  {
    sized_loader l(0, 0);
    l.x_limits = {r.minimum, r.maximum, r.step};
    l.y_limits = {0, 1, 1};
    // No file is named here: with the header marked as read, the counts have to come from the
    // limits just set.
    l.header_read = true;
    ASSERT_TRUE(l.read_header_and_size());
    EXPECT_EQ(l.column_count, r.count) << r.maximum << "/" << r.step;
  }
  // 4-byte values: exactly 10 MiB is not too large, one row more is.
  sized_loader at_limit(0, 0);
  at_limit.header_read = true;
  // 1024 columns by 2560 rows by 4 bytes is 10,485,760 bytes. Exceeding the limit is reported
  // through the flag, while the call itself still succeeds.
  at_limit.x_limits = {0, 1023, 1};
  at_limit.y_limits = {0, 2559, 1};
  ASSERT_TRUE(at_limit.read_header_and_size());
  EXPECT_FALSE(at_limit.too_large);
  at_limit.y_limits = {0, 2560, 1};
  ASSERT_TRUE(at_limit.read_header_and_size());
  EXPECT_TRUE(at_limit.too_large);
}

TEST(GridWindow, CellEdgeFitsTheSizeLimit)
{
  settings::install(settings_store{});
  sized_loader l(100, 100);
  EXPECT_EQ(l.cell_edge, 16);
  EXPECT_EQ(l.window_bytes, 33u * 33u * 16u);
  // An edge of e needs (2e + 1) squared nodes of 16 bytes: 3 gives 784 bytes, but 4 would give
  // 1296 and pass the limit of 1000. A limit of zero shrinks the edge to 0.
  l.size_limit = 1000;
  l.set_cell_edge(16);
  EXPECT_LE(uint64_t(2 * l.cell_edge + 1) * (2 * l.cell_edge + 1) * 16, 1000u);
  EXPECT_EQ(l.cell_edge, 3);
  l.size_limit = 0;
  l.set_cell_edge(16);
  EXPECT_EQ(l.cell_edge, 0);
}

TEST(GridWindow, InWindowWithAMarginOfTwo)
{
  settings::install(settings_store{});
  sized_loader l(100, 100);
  l.margin = 2;
  l.window_column = 10;
  l.window_row = 10;
  l.window_width = l.window_height = 5;
  // The window spans nodes 10 to 14. The margin leaves 12 and 13 on both axes, so two nodes remain
  // below an accepted node but just one above it.
  struct row
  {
    int64_t column, row;
    bool inside;
  } rows[] = {
      {12, 12, true}, {14, 12, false}, {12, 14, false}, {11, 12, false}, {10, 10, false},
      {9, 12, false}, {15, 12, false}, {-1, 12, false}, {12, 13, true},  {13, 13, true},
  };
  for (const auto& r : rows)
    EXPECT_EQ(l.in_window(r.column, r.row), r.inside) << r.column << "," << r.row;

  // Near both far edges of the grid, a node at the window's end still counts.
  sized_loader corner(14, 14);
  // The window now ends on the grid's last node, 13, where the margin is waived. Row 10 still
  // fails, because the grid goes on below it.
  corner.margin = 2;
  corner.window_column = corner.window_row = 10;
  corner.window_width = corner.window_height = 4;
  EXPECT_TRUE(corner.in_window(13, 13));
  EXPECT_FALSE(corner.in_window(13, 10));

  // Column 12 becomes 12 - 10 = 2. Row 3 would become -7 and is clamped to 0.
  int64_t c = 12, r = 3;
  l.to_window(c, r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 0);
}

TEST(BoundedShift, ExtentChildrenAndSnapping)
{
  struct plain : bounded_shift
  {
    using bounded_shift::bounded_shift;
    vertex3d apply(const vertex3d& p) const override { return p; }
    std::unique_ptr<transform> clone() const override { return std::make_unique<plain>(*this); }
    std::unique_ptr<transform> inverse() const override { return std::make_unique<plain>(*this); }
    const std::type_info& target_type() const override { return typeid(plain); }
  };
  plain s("outer");
  // The x and y limits are passed larger first, and the shift must store them in order.
  s.set_geometry(5, 1, 0.1, 7, 3, 0.1);
  EXPECT_EQ(s.x_min, 1);
  EXPECT_EQ(s.x_max, 5);
  EXPECT_EQ(s.y_min, 3);
  EXPECT_EQ(s.y_max, 7);
  EXPECT_TRUE(s.contains({1, 3, 0}));
  EXPECT_FALSE(s.contains_strictly({1, 3, 0}));
  EXPECT_EQ(s.tag(), make_tag('b', 'd', 's', 't'));

  plain wrap("w");
  wrap.set_geometry(3.0, 3.3, 0, -1, 1, 0);
  // This is 3.1 less a full turn, about -3.183, so it matches the extent 3.0 to 3.3 once the
  // source kind makes x wrap.
  const vertex3d west{3.1 - 2 * M_PI, 0, 0};
  EXPECT_FALSE(wrap.contains(west));
  wrap.source_kind_ = 0x100;
  EXPECT_TRUE(wrap.contains(west));

  plain inner("inner");
  inner.set_geometry(2, 3, 0, 4, 5, 0);
  // Adding the same child again must leave a single entry.
  s.add_child(inner);
  s.add_child(inner);
  ASSERT_EQ(s.children.size(), 1u);
  EXPECT_EQ(s.innermost_at({2.5, 4.5, 0}), s.children[0].get());
  EXPECT_EQ(s.innermost_at({4.5, 6.5, 0}), &s);
  EXPECT_EQ(s.innermost_at({9, 9, 0}), nullptr);

  plain copy(s);
  // Assigning over a copy that already has the child must not double it, and the child must be a
  // separate object from the source's.
  copy.assign(s);
  EXPECT_EQ(copy.children.size(), 1u);
  EXPECT_NE(copy.children[0].get(), s.children[0].get());
  EXPECT_NE(copy.find_by_name("inner"), nullptr);

  // An overshoot of 0.004 or 0.009 past a limit is pulled back onto it, while 0.02 is left as it
  // is.
  struct snap
  {
    double value, expected;
  } snaps[] = {{10.004, 10}, {10.02, 10.02}, {-0.009, 0}, {5, 5}};
  for (const auto& c : snaps)
  {
    double v = c.value;
    snap_to_limit(v, 0, 10, 1);
    EXPECT_EQ(v, c.expected) << c.value;
  }
}

namespace
{

std::vector<uint8_t> window_hex_bytes(const std::string& hex)
{
  std::vector<uint8_t> out;
  // Two digits make one byte, and an odd digit at the end is ignored.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

} // namespace

// A grid with an even number of columns or rows below the window's width gives an even window;
// at the east or north edge it must still start on the grid's first node, never one before it
// (found by fuzzing: format byte, cell edge, column and row of int16, then the file).
TEST(GridWindow, EvenWidthWindowStaysInsideTheGrid)
{
  settings::install(settings_store{});
  const std::vector<uint8_t> input =
      window_hex_bytes("01010200ffff5f300007cf3c006c6c646c6c640142003f00006c6c646c6c6442000142003f006c64000042000142");
  const std::string path =
      (std::filesystem::temp_directory_path() / ("rux_even_window_" + std::to_string(getpid()))).string();
  // The first 6 bytes are the fuzzer's parameters, so the grid file starts after them. The
  // temporary stream closes at the end of this statement, before the loader opens the path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(input.data() + 6), input.size() - 6);
  grid_2d_loader front;
  front.create("lldlld", path);
  ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
  std::vector<double> whole;
  ASSERT_TRUE(front.first()->read_all_values(whole));
  // An edge of 1 asks for 3 by 3 nodes, so a grid with a side of 2 cuts the window to an even
  // width.
  front.set_cell_edge(1);
  const grid_loader& l = *front.first();
  ASSERT_EQ(std::min(l.column_count, l.row_count) % 2, 0u) << "the input no longer gives an even window";
  // Every node, the far corners included, and the fuzzer's node (2, -1).
  for (int64_t row = -1; row <= int64_t(l.row_count); ++row)
    for (int64_t column = -1; column <= int64_t(l.column_count) + 1; ++column)
    {
      SCOPED_TRACE(std::to_string(column) + ", " + std::to_string(row));
      std::vector<double> around;
      ASSERT_TRUE(front.first()->read_values_around(column, row, around));
      const uint32_t w = l.window_width;
      ASSERT_EQ(around.size(), size_t(w) * w);
      ASSERT_LE(l.window_column + w, l.column_count);
      ASSERT_LE(l.window_row + w, l.row_count);
      for (size_t k = 0; k < around.size(); ++k)
      {
        // Both arrays run row by row: with w = 2, k = 3 is the node one row and one column past
        // the window's origin. The bounds asserted above keep this index within the full read.
        const double a = around[k], b = whole[size_t(l.window_row + k / w) * l.column_count + l.window_column + k % w];
        // NaN differs from itself, so two NaN values are accepted as a match explicitly.
        EXPECT_TRUE(a == b || (a != a && b != b)) << k;
      }
    }
  std::remove(path.c_str());
}
