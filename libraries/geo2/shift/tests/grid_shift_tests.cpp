#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/shift/grid_shift.h"
#include "libraries/geo2/shift/tests/grid_fixtures.h"

namespace
{

namespace g2 = Rux::geo2;

struct shift_reference_point
{
  std::string kind;
  double lon, lat, n;
};

// tests/testdata/grid_shift_reference.py: geoid heights of egm96_15.gtx from cct.
std::vector<shift_reference_point> shift_reference()
{
  std::vector<shift_reference_point> out;
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/grid_shift_reference.txt");
  shift_reference_point p;
  while (in >> p.kind >> p.lon >> p.lat >> p.n)
    out.push_back(p);
  return out;
}

std::string shift_egm96_path()
{
  const std::string folder = g2::settings::proj_data_folder();
  const std::string path = folder + "egm96_15.gtx";
  return folder.empty() || !std::filesystem::exists(path) ? std::string() : path;
}

// A height shift over egm96_15.gtx with the given size limit ("geoid_max_size_mb" in MiB; the
// loaders copy it from their registered prototype, so it is set on the loader here).
std::unique_ptr<g2::grid_height_shift> shift_egm96(const std::string& path, uint32_t size_mb)
{
  g2::grid_2d_loader front;
  front.create("gtx", path);
  front.first()->size_limit = size_mb * 1048576u;
  front.first()->set_cell_edge(16);
  if (!front.initialize(0, {1, 1, 1}, 0.0))
    return nullptr;
  return std::make_unique<g2::grid_height_shift>(*front.first());
}

double shift_geoid_height(g2::grid_height_shift& shift, double lon, double lat)
{
  g2::vertex3d p{lon, lat, 0.0};
  EXPECT_TRUE(shift.prepare_point(p, 0)) << lon << " " << lat;
  return -shift.apply(p).z;
}

} // namespace

TEST(GridShift, GeoidHeightsMatchCct)
{
  const std::string path = shift_egm96_path();
  if (path.empty())
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  auto whole = shift_egm96(path, 10);
  ASSERT_TRUE(whole);
  EXPECT_FALSE(whole->is_dynamic());
  EXPECT_EQ(whole->tag(), g2::make_tag('g', 'h', 's', 't'));
  for (const auto& r : shift_reference())
  {
    SCOPED_TRACE(std::to_string(r.lon) + " " + std::to_string(r.lat));
    EXPECT_NEAR(shift_geoid_height(*whole, r.lon, r.lat), r.n, 1e-6);
  }
  EXPECT_EQ(whole->load_count, 1u);

  // A copy shares the loaded grid and reads nothing again.
  std::unique_ptr<g2::grid_height_shift> copy = g2::owned_copy(*whole);
  EXPECT_NEAR(shift_geoid_height(*copy, 5.0, 52.0), 43.418041229, 1e-6);
  EXPECT_EQ(copy->load_count, 0u);

  // Outside the file's limits (after snapping) the point is not covered.
  // The file's last column is 179.75: the turn is not closed by the grid itself.
  for (const auto& [x, y] : {std::pair<double, double>{0.0, 90.5}, {179.9, 0.0}, {-181.0, 0.0}})
  {
    g2::vertex3d p{x, y, 0.0};
    EXPECT_FALSE(whole->prepare_point(p, 0)) << x << " " << y;
  }
  // One percent of a step outside is pulled onto the edge.
  g2::vertex3d edge{179.75 + 0.002, 0.0, 0.0};
  ASSERT_TRUE(whole->prepare_point(edge, 0));
  EXPECT_EQ(edge.x, 179.75);
  g2::vertex3d beyond{179.75 + 0.003, 0.0, 0.0};
  EXPECT_FALSE(whole->prepare_point(beyond, 0));
}

TEST(GridShift, WindowedEqualsWholeAndReloadsOnlyAtEdges)
{
  const std::string path = shift_egm96_path();
  if (path.empty())
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  auto whole = shift_egm96(path, 10);
  auto windowed = shift_egm96(path, 1);
  ASSERT_TRUE(whole && windowed);
  ASSERT_TRUE(windowed->is_dynamic());
  size_t points = 0;
  for (const auto& r : shift_reference())
  {
    if (r.kind != "line")
      continue;
    ++points;
    g2::vertex3d p{r.lon, r.lat, 0.0};
    const bool inside_window = windowed->load_count > 0 && windowed->contains(p);
    const uint64_t loads = windowed->load_count;
    ASSERT_TRUE(windowed->prepare_point(p, 0));
    EXPECT_EQ(windowed->load_count, inside_window ? loads : loads + 1) << r.lon << " " << r.lat;
    // The window has its own origin, so the cell fractions differ in the last bits only.
    EXPECT_NEAR(-windowed->apply(p).z, shift_geoid_height(*whole, r.lon, r.lat), 1e-9);
    EXPECT_NEAR(-windowed->apply(p).z, r.n, 1e-6);
  }
  EXPECT_EQ(points, 1000u);
  // The line crosses the grid: more than one window, far fewer than one per point.
  EXPECT_GT(windowed->load_count, 1u);
  EXPECT_LT(windowed->load_count, 100u);
}

TEST(GridShift, LimitsCellsAndChecks)
{
  g2::grid_height_shift shift;
  shift.set_limits({10.0, 20.0, 0.5}, {-1.0, 1.0, 1.0});
  EXPECT_EQ(shift.columns(), 21u);
  EXPECT_EQ(shift.rows(), 3u);
  EXPECT_EQ(shift.x_max, 20.0);

  // Fewer values than nodes: the rest take the mask value, which the mask check refuses.
  shift.mask_value.value = -99.0;
  shift.grid()->set_check(g2::grid_mask_check(1.0, -99.0));
  shift.set_cells_from_values(std::vector<double>(21 * 2, 4.0));
  EXPECT_EQ(shift.grid()->at(20, 1).value, 4.0);
  EXPECT_EQ(shift.grid()->at(0, 2).value, -99.0);
  EXPECT_DOUBLE_EQ(shift.apply({15.25, 0.0, 10.0}).z, 6.0);
  EXPECT_THROW(shift.apply({15.25, 0.75, 10.0}), g2::undefined_result); // row 2 is masked
  EXPECT_TRUE(shift.is_valid_value({4.0}));
  EXPECT_FALSE(shift.is_valid_value({-99.0}));
  EXPECT_FALSE(shift.is_valid_value({}));

  std::vector<double> node;
  shift.node_values(3, 1, node);
  EXPECT_EQ(node, (std::vector<double>{11.5, 0.0, 4.0}));
  EXPECT_FALSE(shift.node(3, 1, node)); // no loader behind it

  // Steps of zero give no nodes.
  g2::grid_position_shift flat;
  flat.set_limits({10.0, 20.0, 0.0}, {0.0, 1.0, 1.0});
  EXPECT_EQ(flat.columns(), 0u);
  g2::vertex3d p{15.0, 0.5, 0.0};
  EXPECT_FALSE(flat.prepare_point(p, 0x0100));
}

TEST(GridShift, CellWindow)
{
  g2::grid_height_shift shift;
  shift.set_limits({0.0, 9.0, 1.0}, {0.0, 6.0, 1.0}); // 10 x 7 nodes
  struct
  {
    int32_t method;
    double x, y;
    int64_t c0, c1, r0, r1;
  } const cases[] = {
      {0, 4.5, 2.5, 4, 5, 2, 3}, {0, 9.0, 6.0, 9, 9, 6, 6}, // far corner: one node
      {0, 9.0, 2.5, 9, 9, 2, 3}, {1, 4.5, 2.5, 3, 6, 1, 4}, // interior: four by four
      {1, 4.0, 2.0, 4, 4, 2, 2},                            // node
      {1, 0.5, 2.5, 0, 1, 2, 3},                            // near the edge: as bilinear
      {1, 7.5, 4.5, 6, 9, 3, 6},                            // last stencil that fits
      {1, 8.5, 4.5, 8, 9, 4, 5},
  };
  for (const auto& c : cases)
  {
    shift.grid()->method = c.method;
    int64_t c0 = -1, c1 = -1, r0 = -1, r1 = -1;
    shift.cell_window({c.x, c.y, 0.0}, c0, c1, r0, r1);
    EXPECT_EQ((std::vector<int64_t>{c0, c1, r0, r1}), (std::vector<int64_t>{c.c0, c.c1, c.r0, c.r1}))
        << c.method << " " << c.x << " " << c.y;
  }
  int64_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_THROW(shift.cell_window({9.5, 1.0, 0.0}, a, b, c, d), g2::undefined_result);
  EXPECT_THROW(shift.cell_window({NAN, 1.0, 0.0}, a, b, c, d), g2::undefined_result);
}

TEST(GridShift, PositionShiftsMatchCct)
{
  constexpr double rad = 0.017453292519943295;
  const std::string folder = g2::settings::proj_data_folder();
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/grid_shift_reference.txt");
  std::map<std::string, std::unique_ptr<g2::grid_position_shift>> shifts;
  size_t checked = 0;
  for (std::string line; std::getline(in, line);)
  {
    std::istringstream words(line);
    std::string kind, file;
    double lon, lat, lon2, lat2;
    if (!(words >> kind >> file >> lon >> lat >> lon2 >> lat2) || kind != "hshift")
      continue;
    if (folder.empty() || !std::filesystem::exists(folder + file))
      continue;
    auto& shift = shifts[file];
    if (!shift)
    {
      g2::grid_2d_loader front;
      front.create("ntv2", folder + file);
      // Geographic degrees: the loader gives limits and shifts in radians.
      ASSERT_TRUE(front.initialize(0x0212, {1, 1, 1}, 0.0));
      shift = std::make_unique<g2::grid_position_shift>(front);
      EXPECT_EQ(shift->source_kind(), 0x0212);
    }
    SCOPED_TRACE(line);
    g2::vertex3d p{lon * rad, lat * rad, 5.0};
    ASSERT_TRUE(shift->prepare_point(p, 0x0212));
    // The NTv2 loader hands the shifts over negated (east-positive, to be subtracted), so the
    // subtraction is the file's forward direction.
    const g2::vertex3d out = shift->apply(p);
    EXPECT_NEAR(out.x / rad, lon2, 1e-9);
    EXPECT_NEAR(out.y / rad, lat2, 1e-9);
    EXPECT_EQ(out.z, 5.0);

    // A longitude a turn away is brought back for angular kinds only (a point on the west edge
    // stays a turn beyond it: the test is strict).
    if (lon * rad > shift->x_min + 1e-9)
    {
      g2::vertex3d turned{lon * rad + 6.283185307179586, lat * rad, 5.0};
      g2::vertex3d plain = turned;
      ASSERT_TRUE(shift->prepare_point(turned, 0x0212));
      EXPECT_NEAR(shift->apply(turned).x / rad, lon2, 1e-9);
      EXPECT_FALSE(shift->prepare_point(plain, 0x1014));
    }
    ++checked;
  }
  if (checked == 0)
    GTEST_SKIP() << "proj-data NTv2 grids are not installed";
}

// A grid whose data cannot be read after its header was (the file cut short while in use) has no
// value anywhere: the point is refused, never interpolated in an empty grid, whole or windowed.
TEST(GridShift, UnreadableDataRefusesThePoint)
{
  grid_fixture::grid_shape shape;
  const grid_fixture::bytes file = grid_fixture::gtx_file(shape, false);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("rux_cut_" + std::to_string(getpid()) + ".gtx")).string();
  for (const uint32_t size_limit : {10u << 20, 16u})
  {
    SCOPED_TRACE(size_limit);
    file.save(path);
    g2::grid_2d_loader front;
    front.create("gtx", path);
    front.first()->size_limit = size_limit;
    front.first()->set_cell_edge(1);
    ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
    g2::grid_height_shift shift(*front.first());
    ASSERT_EQ(shift.is_dynamic(), size_limit == 16u);
    std::filesystem::resize_file(path, 40);
    g2::vertex3d p{shape.x0 + 0.3, shape.y0 + 0.1, 0.0};
    EXPECT_FALSE(shift.prepare_point(p, 0));
    EXPECT_THROW(shift.apply(p), g2::geo_error);
    EXPECT_THROW(shift.apply({0.0, 0.0, 0.0}), g2::geo_error);
  }
  std::remove(path.c_str());
}

// The same found by fuzzing (format byte, method, cell edge, x and y, then the file): a position
// shift over a whole grid of single values (a geoid grid) has no pairs to load. Its point is refused rather than interpolated in the empty grid as not-a-number cell indices; the
// height shift over the same file interpolates.
TEST(GridShift, PositionShiftOverSingleValuesRefusesThePoint)
{
  // The committed corpus input grid_shift/gtx_inside_0.
  const std::string hex = "070001cdcccccccccc16409a9999999999464000000000008046400000000000001440000000000000d03f00"
                          "0000000000e03f030000000400000000000000000020410000a0410000f0410000803f000030410000a84100"
                          "00f84100000040000040410000b04100000042";
  std::vector<uint8_t> input;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    input.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  double x = 0.0, y = 0.0;
  std::memcpy(&x, input.data() + 3, 8);
  std::memcpy(&y, input.data() + 11, 8);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("rux_single_values_" + std::to_string(getpid()) + ".gtx")).string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(input.data() + 19), std::streamsize(input.size() - 19));
  {
    g2::grid_2d_loader front;
    front.create("gtx", path);
    front.set_cell_edge(input[2] % 8);
    ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
    g2::grid_height_shift height(*front.first());
    g2::vertex3d h{x, y, 0.0};
    EXPECT_TRUE(height.prepare_point(h, 0));
    g2::grid_position_shift position(front);
    position.grid()->method = input[1] % 3;
    position.grid()->fallback_method = g2::grid_method::bilinear;
    g2::vertex3d p{x, y, 0.0};
    EXPECT_FALSE(position.prepare_point(p, 0));
    EXPECT_THROW(position.apply(p), g2::geo_error);
  }
  std::remove(path.c_str());
}
