#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/shift/grid_shift_operation.h"
#include "libraries/geo2/shift/tests/grid_fixtures.h"

namespace
{

namespace g2 = Rux::geo2;

constexpr double op_rad = 0.017453292519943295;

struct op_reference_line
{
  std::string kind, file;
  double lon, lat, lon2, lat2;
  // An inverse where PROJ stops at its first estimate outside the grid: its answer is not a
  // pre-image of the point.
  bool stopped = false;
  // A point PROJ refuses (outside the grid).
  bool refused = false;
};

// tests/testdata/grid_shift_reference.py: cct hgridshift forward and inverse.
std::vector<op_reference_line> op_reference(const std::string& kind)
{
  std::vector<op_reference_line> out;
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/grid_shift_reference.txt");
  for (std::string line; std::getline(in, line);)
  {
    std::istringstream words(line);
    op_reference_line r;
    std::string lon2, lat2, mark;
    if (words >> r.kind >> r.file >> r.lon >> r.lat >> lon2 >> lat2 && r.kind == kind)
    {
      r.refused = lon2 == "refused";
      r.lon2 = r.refused ? 0.0 : std::stod(lon2);
      r.lat2 = r.refused ? 0.0 : std::stod(lat2);
      r.stopped = words >> mark && mark == "stopped";
      out.push_back(r);
    }
  }
  return out;
}

std::string op_grid(const std::string& file)
{
  const std::string folder = g2::settings::proj_data_folder();
  return folder.empty() || !std::filesystem::exists(folder + file) ? std::string() : folder + file;
}

g2::coordinate op_degrees(double lon, double lat, double z)
{
  return g2::coordinate("", 0x0212, {lon, lat, z});
}

// A shift of any rule, for the iteration of the reverse.
class op_rule_shift : public g2::bounded_shift
{
public:
  explicit op_rule_shift(g2::vertex3d (*f)(const g2::vertex3d&)) : rule(f) { set_geometry(-10, 10, 1, -10, 10, 1); }
  g2::vertex3d apply(const g2::vertex3d& p) const override { return rule(p); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<op_rule_shift>(*this); }
  std::unique_ptr<g2::transform> inverse() const override { return nullptr; }
  const std::type_info& target_type() const override { return typeid(op_rule_shift); }
  bool prepare_point(g2::vertex3d& p, uint16_t) override { return contains(p); }

  g2::vertex3d (*rule)(const g2::vertex3d&);
};

} // namespace

TEST(GridShiftOperation, Ntv2ForwardAndReverseMatchCct)
{
  // The operation in degrees (kind 0x0212, worked in radians) and on plain numbers of degrees
  // (0x0012, whose coordinates' own tolerance is 0.0001): the iteration of the reverse does not
  // stop on that.
  std::map<std::pair<std::string, uint16_t>, std::unique_ptr<g2::grid_position_operation>> ops;
  std::map<std::string, std::unique_ptr<g2::grid_position_operation>> checks;
  size_t checked = 0;
  for (const char* kind : {"hshift", "hshift_inverse"})
    for (const auto& r : op_reference(kind))
      for (const uint16_t op_kind : {uint16_t(0x0212), uint16_t(0x0012)})
      {
        const std::string path = op_grid(r.file);
        if (path.empty())
          continue;
        auto& op = ops[{r.file, op_kind}];
        if (!op)
        {
          op = std::make_unique<g2::grid_position_operation>(op_kind, 0, -1, "ntv2", std::array<double, 3>{1, 1, 1},
                                                             0.0, path, "");
          ASSERT_GE(op->subgrid_count(), 1u);
        }
        SCOPED_TRACE(std::string(kind) + " " + r.file + " " + std::to_string(r.lon) + " " + std::to_string(r.lat) +
                     " kind " + std::to_string(op_kind));
        const bool forward = std::string(kind) == "hshift";
        const double unit = (op_kind & 0x0200) ? op_rad : 1.0; // the answer's unit, in radians
        // Points on the borders and corners are among them: a border point is shifted forward, and
        // its reverse converges even when the pre-image lies just outside the grid, where PROJ stops
        // at its first estimate outside the grid (a "stopped" line), as this library does. The
        // forward images of the border points are too: their reverse is the border point, to
        // 1e-10 degrees (it stopped up to 4e-8 degrees short, on the first estimate beyond the
        // edge).
        // A copy rebuilds its sub-grids from the file and answers alike.
        std::unique_ptr<g2::operation> copy(op->clone());
        for (g2::operation* o : {static_cast<g2::operation*>(op.get()), copy.get()})
        {
          const g2::coordinate in("", op_kind, {r.lon, r.lat, 7.0});
          const g2::coordinate out = forward ? o->forward(in) : o->reverse(in);
          // PROJ refuses an image that lies beyond the grid's edge; this library takes one within
          // 1 % of a node spacing of it, and its answer is then the point's pre-image (below).
          if (r.refused && out.status != g2::grid_validity::valid)
            continue;
          EXPECT_EQ(out.status, g2::grid_validity::valid);
          if (!r.refused)
          {
            EXPECT_NEAR(out.point.x / unit, r.lon2, 1e-10);
            EXPECT_NEAR(out.point.y / unit, r.lat2, 1e-10);
          }
          EXPECT_EQ(out.point.z, 7.0);
          if (forward || r.stopped)
            continue;
          // Where PROJ's answer is the point's pre-image, so is this one. (An operation of its
          // own: one that has just answered the reverse gives its input back without a shift.)
          auto& check = checks[r.file];
          if (!check)
            check = std::make_unique<g2::grid_position_operation>(0x0212, 0, -1, "ntv2", std::array<double, 3>{1, 1, 1},
                                                                  0.0, path, "");
          check->clear_values();
          const g2::coordinate back = check->forward(op_degrees(out.point.x / unit, out.point.y / unit, 7.0));
          EXPECT_EQ(back.status, g2::grid_validity::valid);
          EXPECT_NEAR(back.point.x / op_rad, r.lon, 1e-10);
          EXPECT_NEAR(back.point.y / op_rad, r.lat, 1e-10);
        }
        ++checked;
      }
  if (checked == 0)
    GTEST_SKIP() << "proj-data NTv2 grids are not installed";

  // Outside the grid: the point comes back unchanged (pass-through policy), flagged.
  if (auto it = ops.find({"ntf_r93.gsb", uint16_t(0x0212)}); it != ops.end())
  {
    const g2::coordinate out = it->second->forward(op_degrees(30.0, 10.0, 1.0));
    EXPECT_EQ(out.status, 0x10F);
    EXPECT_NEAR(out.point.x, 30.0 * op_rad, 1e-15);
    const g2::coordinate back = it->second->reverse(op_degrees(30.0, 10.0, 1.0));
    EXPECT_EQ(back.status, 0x10F);
  }
}

// The reverse at and beyond the borders of the system's NTv2 grids and of a committed grid of
// strong shifts with a parent and a child (testdata/ntv2_reverse_reference.py, cct hgridshift):
// border corners, nodes and in-between points, moved out and in by a few 1e-5 of a node spacing
// and beyond, and their forward images; on the grid that ends on the antimeridian, the points
// and images east of it written as negative longitudes too, whose reverse iteration crosses 180. Wherever cct -I answers, the reverse gives its answer
// to 1e-10 degrees, flagged valid; where cct -I refuses, the reverse refuses too or gives a
// pre-image of the point (the forward shift takes points within 1 % of a node spacing of the
// edge). The forward agrees wherever cct's does. PROJ keeps a node's shift in radians in a float:
// on the system's grids its answers carry up to half a float's step of the shift besides (1e-10
// degrees for a shift of 0.002 degrees); the strong grid's nodes are chosen so that their floats
// are exact.
TEST(GridShiftOperation, Ntv2ReverseAtBordersMatchesCct)
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/ntv2_reverse_reference.txt");
  ASSERT_TRUE(in.good());
  // The operation in degrees (kind 0x0212, worked in radians) and on plain numbers of degrees
  // (0x0012): the bands are fractions of the node spacing in either.
  std::map<std::pair<std::string, uint16_t>, std::unique_ptr<g2::grid_position_operation>> ops;
  std::map<std::string, std::unique_ptr<g2::grid_position_operation>> checks;
  const auto make = [](const std::string& path, uint16_t op_kind) {
    return std::make_unique<g2::grid_position_operation>(op_kind, 0, -1, "ntv2", std::array<double, 3>{1, 1, 1}, 0.0,
                                                         path, "");
  };
  size_t strong = 0, answered = 0;
  for (std::string line; std::getline(in, line);)
  {
    std::istringstream words(line);
    std::string kind, file, lon2, lat2;
    double lon = 0.0, lat = 0.0;
    ASSERT_TRUE(words >> kind >> file >> lon >> lat >> lon2 >> lat2) << line;
    const bool is_strong = file == "strong_shifts.gsb";
    const std::string path = is_strong ? std::string(RUX_TESTDATA_DIR) + "/" + file : op_grid(file);
    if (path.empty())
      continue;
    auto& check = checks[file];
    if (!check)
    {
      check = make(path, 0x0212);
      ASSERT_GE(check->subgrid_count(), 1u) << file;
    }
    SCOPED_TRACE(line);
    const bool forward = kind == "forward";
    // PROJ's forward takes a point up to 2e-5 of a spacing outside the child (10.5 to 11.5 E,
    // 50.5 to 51.5 N) with the child's edge shift, this library with the parent's, 2 mm away
    // for the strong grid's slopes; the reverse's images of such points agree.
    const double child_band = 1e-4 * 0.25;
    const bool outside_child = lon < 10.5 || lon > 11.5 || lat < 50.5 || lat > 51.5;
    if (forward && is_strong && outside_child && lon > 10.5 - child_band && lon < 11.5 + child_band &&
        lat > 50.5 - child_band && lat < 51.5 + child_band)
      continue;
    strong += is_strong;
    // A negative form of a longitude east of 180 degrees (the antimeridian rows) is one place with
    // its positive form only where the numbers are angles.
    const bool turned = lon < -179.0 && file == "nzgd2kgrid0005.gsb";
    for (const uint16_t op_kind : {uint16_t(0x0212), uint16_t(0x0012)})
    {
      if (turned && op_kind == 0x0012)
        continue;
      SCOPED_TRACE(op_kind);
      auto& op = ops[{file, op_kind}];
      if (!op)
        op = make(path, op_kind);
      const double unit = (op_kind & 0x0200) ? op_rad : 1.0; // the answer's unit, in radians
      const g2::coordinate in("", op_kind, {lon, lat, 7.0});
      // The table's points lie closer together than the 1e-4 within which an operation on plain
      // numbers gives its last answer again.
      op->clear_values();
      const g2::coordinate out = forward ? op->forward(in) : op->reverse(in);
      if (lon2 == "refused")
      {
        if (forward || out.status != g2::grid_validity::valid)
          continue;
        check->clear_values();
        const g2::coordinate back = check->forward(op_degrees(out.point.x / unit, out.point.y / unit, 7.0));
        EXPECT_EQ(back.status, g2::grid_validity::valid);
        EXPECT_NEAR(back.point.x / op_rad, lon, 1e-10);
        EXPECT_NEAR(back.point.y / op_rad, lat, 1e-10);
        continue;
      }
      ++answered;
      EXPECT_EQ(out.status, g2::grid_validity::valid);
      const double dx = std::remainder(out.point.x / unit - std::stod(lon2), 360.0);
      const double dy = out.point.y / unit - std::stod(lat2);
      const double float_step = 0x1p-24;
      const double shift = std::hypot(std::stod(lon2) - lon, std::stod(lat2) - lat);
      const double tolerance = 1e-10 + (is_strong ? 0.0 : shift * float_step);
      EXPECT_LE(std::fabs(dx), tolerance);
      EXPECT_LE(std::fabs(dy), tolerance);
      EXPECT_EQ(out.point.z, 7.0);
    }
  }
  EXPECT_GT(strong, 0u);
  EXPECT_GT(answered, 0u);
}

TEST(GridShiftOperation, GeoidHeightsBothWays)
{
  const std::string path = op_grid("egm96_15.gtx");
  if (path.empty())
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  g2::grid_height_operation op(0x0212, 0, -1, "gtx", {1, 1, 1}, 0.0, path);
  ASSERT_EQ(op.subgrid_count(), 1u);
  EXPECT_EQ(op.shift_kind, 0x02f0);
  struct
  {
    double lon, lat, n; // cct +proj=vgridshift (tests/testdata/grid_shift_reference.txt)
  } const cases[] = {{5.0, 52.0, 43.418041229}, {-70.0, -10.0, 27.400581360}, {12.3456, -45.6789, 26.863325555}};
  for (const auto& c : cases)
  {
    const g2::coordinate down = op.forward(op_degrees(c.lon, c.lat, 100.0));
    EXPECT_EQ(down.status, g2::grid_validity::valid);
    EXPECT_NEAR(down.point.z, 100.0 - c.n, 1e-6);
    EXPECT_NEAR(down.point.x, c.lon * op_rad, 1e-15);
    const g2::coordinate up = op.reverse(op_degrees(c.lon, c.lat, 100.0));
    EXPECT_EQ(up.status, g2::grid_validity::valid);
    EXPECT_NEAR(up.point.z, 100.0 + c.n, 1e-6);
  }
  const g2::coordinate outside = op.forward(op_degrees(5.0, 95.0, 100.0));
  EXPECT_EQ(outside.status, 0x20F);
  EXPECT_EQ(outside.point.z, 100.0);
}

TEST(GridShiftOperation, ReverseIteration)
{
  // A missing file (quiet by default) leaves the list empty, and every point is flagged.
  g2::grid_position_operation op(0x1014, 0, -1, "ntv2", {1, 1, 1}, 0.0, "no_such_grid.gsb", "");
  EXPECT_EQ(op.subgrid_count(), 0u);
  g2::coordinate in("", 0x1014, {1.0, 2.0, 3.0});
  EXPECT_EQ(op.forward(in).status, 0x10F);

  struct
  {
    const char* name;
    g2::vertex3d (*rule)(const g2::vertex3d&);
    uint16_t status;
    g2::vertex3d expected;
  } const cases[] = {
      {"constant",
       [](const g2::vertex3d& p) {
         return g2::vertex3d{p.x - 0.25, p.y + 0.5, p.z};
       },
       0x0F,
       {1.25, 1.5, 3.0}},
      {"contracting",
       [](const g2::vertex3d& p) {
         return g2::vertex3d{p.x + 0.01 * p.y, p.y, p.z};
       },
       0x0F,
       {1.0 - 0.02, 2.0, 3.0}},
      // e -= 3e - t doubles the error at every step: no answer after 20 corrections.
      {"diverging",
       [](const g2::vertex3d& p) {
         return g2::vertex3d{3.0 * p.x, 3.0 * p.y, p.z};
       },
       0x10F,
       {1.0, 2.0, 3.0}},
  };
  for (const auto& c : cases)
  {
    op.clear_subgrids();
    op.clear_values();
    op.add_subgrid(op_rule_shift(c.rule));
    const g2::coordinate out = op.reverse(in);
    EXPECT_EQ(out.status, c.status) << c.name;
    EXPECT_NEAR(out.point.x, c.expected.x, 1e-9) << c.name;
    EXPECT_NEAR(out.point.y, c.expected.y, 1e-9) << c.name;
    EXPECT_EQ(out.point.z, c.expected.z) << c.name;
  }
}

TEST(GridShiftOperation, SubgridLookup)
{
  g2::grid_position_operation op(0x1014, 0, -1, "ntv2", {1, 1, 1}, 0.0, "no_such_grid.gsb", "");
  op_rule_shift outer([](const g2::vertex3d& p) { return p; });
  outer.name = "OUTER";
  op_rule_shift inner = outer;
  inner.name = "INNER";
  inner.set_geometry(0, 2, 1, 0, 2, 1);
  op_rule_shift other = outer;
  other.name = "OTHER";
  other.set_geometry(5, 20, 1, 5, 20, 1);
  op.add_subgrid(outer);
  op.add_subgrid(other, "NONE");
  op.add_subgrid(inner, "OUTER");
  EXPECT_EQ(op.subgrid_count(), 2u);
  EXPECT_EQ(op.find_subgrid("INNER")->name, "INNER");
  EXPECT_EQ(op.find_subgrid(""), nullptr);
  EXPECT_EQ(op.subgrid(7)->name, "OUTER");
  EXPECT_EQ(op.subgrid_for({1, 1, 0})->name, "INNER");
  EXPECT_EQ(op.subgrid_for({-5, -5, 0})->name, "OUTER");
  // Strictly inside OTHER, on OUTER's edge.
  EXPECT_EQ(op.subgrid_for({10, 10, 0})->name, "OTHER");
  EXPECT_EQ(op.subgrid_for({30, 30, 0}), nullptr);
}

namespace
{

void op_patch_f64(grid_fixture::bytes& b, size_t at, double v)
{
  std::memcpy(b.data.data() + at, &v, 8);
}

} // namespace

// A point on the north edge of a grid whose header limit and last node (origin + step x (rows - 1))
// differ in the last bit, as in CHENYX06: the header accepts the point, so the interpolation must
// too, at the corners as well; the result joins the one just inside.
TEST(GridShiftOperation, PointsOnTheHeaderEdgeAreShifted)
{
  grid_fixture::grid_shape shape;
  shape.columns = 3;
  shape.rows = 313;
  grid_fixture::bytes file = grid_fixture::ntv2_file({{"EDGE", "NONE", shape}});
  // The sub-grid's limits in seconds: S_LAT, N_LAT, E_LONG, W_LONG, LAT_INC, LONG_INC.
  const double limits[] = {163680.0, 173040.0, -20040.0, -19980.0, 30.0, 30.0};
  for (size_t i = 0; i < 6; ++i)
    op_patch_f64(file, 248 + 16 * i, limits[i]);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("rux_edge_" + std::to_string(getpid()) + ".gsb")).string();
  file.save(path);
  g2::grid_position_operation op(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0.0, path, "");
  ASSERT_EQ(op.subgrid_count(), 1u);
  const double north = 173040.0 / 3600.0, south = 163680.0 / 3600.0, west = 19980.0 / 3600.0, east = 20040.0 / 3600.0;
  struct
  {
    double lon, lat, inward_lon, inward_lat;
  } const points[] = {{5.56, north, 0, -1}, {west, north, 1, -1}, {east, north, -1, -1},
                      {west, south, 1, 1},  {east, south, -1, 1}, {east, 46.0, -1, 0}};
  for (const auto& p : points)
  {
    SCOPED_TRACE(std::to_string(p.lon) + " " + std::to_string(p.lat));
    const g2::coordinate edge = op.forward(op_degrees(p.lon, p.lat, 0.0));
    ASSERT_EQ(edge.status, g2::grid_validity::valid);
    const g2::coordinate inside =
        op.forward(op_degrees(p.lon + 1e-10 * p.inward_lon, p.lat + 1e-10 * p.inward_lat, 0.0));
    ASSERT_EQ(inside.status, g2::grid_validity::valid);
    EXPECT_NEAR(edge.point.x / op_rad - p.lon, inside.point.x / op_rad - p.lon, 1e-9);
    EXPECT_NEAR(edge.point.y / op_rad - p.lat, inside.point.y / op_rad - p.lat, 1e-9);
    // And back again.
    const g2::coordinate back = op.reverse(edge);
    ASSERT_EQ(back.status, g2::grid_validity::valid);
    EXPECT_NEAR(back.point.x / op_rad, p.lon, 1e-11);
    EXPECT_NEAR(back.point.y / op_rad, p.lat, 1e-11);
  }
  std::remove(path.c_str());
}

namespace
{

// A correction over a box of the plane, answering points outside it as a grid does: unchanged,
// flagged.
class op_box_correction : public g2::operation
{
public:
  op_box_correction() : operation(g2::projected_kind, g2::projected_kind, "WGS 84", "WGS 84", 9) {}
  void reset() override {}
  std::unique_ptr<g2::operation> clone() const override { return std::make_unique<op_box_correction>(*this); }
  g2::coordinate forward(const g2::coordinate& c) override { return step(c, -0.25, 0.5); }
  g2::coordinate reverse(const g2::coordinate& c) override { return step(c, 0.25, -0.5); }

private:
  static g2::coordinate step(const g2::coordinate& c, double dx, double dy)
  {
    g2::coordinate r = c;
    if (std::fabs(c.point.x) > 10.0 || std::fabs(c.point.y) > 10.0)
    {
      r.status = g2::grid_validity::position_failed | g2::grid_validity::valid;
      return r;
    }
    r.point.x += dx;
    r.point.y += dy;
    r.status = g2::grid_validity::valid;
    return r;
  }
};

} // namespace

// A projection with a correction grid: a plane position outside the grid is answered flagged,
// both ways, never as an uncorrected position that looks valid; inside, the correction applies.
TEST(GridShiftOperation, ProjectionGridCorrectionKeepsTheFlags)
{
  const op_box_correction correction;
  const g2::transverse_mercator tm(g2::datum_ellipsoid::wgs84(), {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 1.0);
  g2::projection_operation op(&tm, &correction);
  op.set_tags("WGS 84");
  struct
  {
    g2::vertex3d geographic;
    bool covered;
  } const cases[] = {{{1e-7, 1e-7, 2.0}, true}, {{0.01, 0.0, 2.0}, false}, {{-1e-7, -0.01, 2.0}, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.geographic.x) + " " + std::to_string(c.geographic.y));
    op.clear_values();
    const g2::vertex3d plane = tm.apply(c.geographic);
    const g2::coordinate out = op.forward(g2::coordinate("WGS 84", g2::geographic_kind, c.geographic));
    EXPECT_EQ(out.holds_point(), c.covered);
    if (c.covered)
    {
      EXPECT_NEAR(out.point.x, plane.x - 0.25, 1e-9);
      EXPECT_NEAR(out.point.y, plane.y + 0.5, 1e-9);
    }
    op.clear_values();
    const g2::coordinate back =
        op.reverse(g2::coordinate("WGS 84", g2::projected_kind, {plane.x - 0.25, plane.y + 0.5, 2.0}));
    EXPECT_EQ(back.holds_point(), c.covered);
    if (c.covered)
    {
      EXPECT_NEAR(back.point.x, c.geographic.x, 1e-12);
      EXPECT_NEAR(back.point.y, c.geographic.y, 1e-12);
    }
  }
}
