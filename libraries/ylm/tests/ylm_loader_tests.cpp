#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "libraries/cad/file_writer.h"
#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/grid_model_item.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/shift/geoid_models.h"
#include "libraries/ylm/tests/ylm_fixtures.h"
#include "libraries/ylm/ylm_loader.h"

using namespace Rux::geo2;
using namespace Rux::geo2::ylm::test_support;

namespace
{

constexpr uint16_t metric_kind = 0x1014;

// The corner values of the fixture's network interpolated by barycentric weights, worked out here
// from the triangle's corners alone.
double barycentric(const std::array<Rux::cad::point3, 3>& t, double x, double y)
{
  const double d = (t[1].y - t[2].y) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].y - t[2].y);
  const double w0 = ((t[1].y - t[2].y) * (x - t[2].x) + (t[2].x - t[1].x) * (y - t[2].y)) / d;
  const double w1 = ((t[2].y - t[0].y) * (x - t[2].x) + (t[0].x - t[2].x) * (y - t[2].y)) / d;
  return w0 * t[0].z + w1 * t[1].z + (1 - w0 - w1) * t[2].z;
}

// The model value at (x, y) of the fixture: the triangle below or above the diagonal y = x.
double harbour_value(double x, double y)
{
  if (y <= x)
    return barycentric({{{0, 0, 40}, {100, 0, 42}, {100, 100, 45}}}, x, y);
  return barycentric({{{0, 0, 40}, {100, 100, 45}, {0, 100, 41}}}, x, y);
}

class YlmLoader : public testing::Test
{
protected:
  void SetUp() override
  {
    folder = std::filesystem::temp_directory_path() / ("ylm_loader_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    loader_registry::destroy();
    ylm::register_geometry_tin_loaders();
  }
  void TearDown() override
  {
    loader_registry::destroy();
    std::filesystem::remove_all(folder);
  }
  std::string write(const std::string& name, const Rux::cad::group& model)
  {
    const std::string path = (folder / name).string();
    Rux::ylm::write_file(path, model);
    return path;
  }
  std::string write_bytes(const std::string& name, const std::string& bytes)
  {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path folder;
};

} // namespace

// What the loader takes from a file: the first mesh of the geoid layer, every area of the area
// layer (an area bounded by an arc empty), and false whenever no network could be read.
TEST_F(YlmLoader, ReadsTheNetworkAndItsAreas)
{
  Rux::cad::group loose = harbour_model();
  loose.children.erase(loose.children.begin());
  auto points_only = layer("GEOIDPOINTS");
  points_only->add_point({1, 2, 3});
  loose.push_back(std::move(points_only));
  Rux::cad::group no_areas = harbour_model("GEOIDPOINTS", "OTHER");
  const std::string whole = Rux::ylm::write_to_string(harbour_model());

  struct
  {
    const char* name;
    std::string path;
    bool loaded;
    size_t triangles, areas;
  } cases[] = {
      {"whole model", write("harbour.ylmvom", harbour_model()), true, 2, 3},
      {"no area layer: the areas stay as given", write("no_areas.ylmvom", no_areas), true, 2, 1},
      {"layer names are case-sensitive", write("lower.ylmvom", harbour_model("geoidpoints")), false, 0, 1},
      {"points but no mesh", write("loose.ylmvom", loose), false, 0, 3},
      {"missing file", (folder / "absent.ylmvom").string(), false, 0, 1},
      {"not a geometry block file", write_bytes("text.ylmvom", "v 0 0 1\n"), false, 0, 1},
      {"truncated file", write_bytes("cut.ylmvom", whole.substr(0, whole.size() / 2)), false, 0, 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    auto loader = loader_registry::instance().find_tin_loader("ylm");
    ASSERT_NE(dynamic_cast<const ylm::ylm_loader*>(loader), nullptr);
    std::unique_ptr<tin_loader> clone = dynamic_cast<const tin_loader&>(*loader).clone();
    clone->open(c.path);
    tin_mesh mesh;
    std::vector<Rux::cg::area> areas(1); // what the caller had
    EXPECT_EQ(clone->read_tin(mesh, areas), c.loaded);
    EXPECT_EQ(clone->loaded, c.loaded);
    EXPECT_EQ(mesh.triangles.size(), c.triangles);
    ASSERT_EQ(areas.size(), c.areas);
    if (c.loaded && c.areas == 3)
    {
      EXPECT_EQ(mesh.vertices[2], (vertex3d{100, 100, 45})); // the first mesh, not the second
      ASSERT_EQ(areas[0].edges.size(), 2u);
      EXPECT_FALSE(areas[0].edges[0].hole);
      EXPECT_TRUE(areas[0].edges[1].hole);
      EXPECT_EQ(areas[0].edges[1].points[2], (Rux::cg::point{60, 60}));
      EXPECT_EQ(areas[1].edges.size(), 1u);
      EXPECT_TRUE(areas[2].empty());
    }
  }
}

// The layer names come from the geodetic settings.
TEST_F(YlmLoader, LayerNamesFromTheSettings)
{
  const std::string path = write("pts.ylmvom", harbour_model("PTS", "CLIP"));
  ylm::ylm_loader loader;
  loader.open(path);
  tin_mesh mesh;
  std::vector<Rux::cg::area> areas;
  EXPECT_FALSE(loader.read_tin(mesh, areas));
  settings::set_value("geoid_layer_name", "PTS");
  settings::set_value("area_layer_name", "CLIP");
  EXPECT_TRUE(loader.read_tin(mesh, areas));
  EXPECT_EQ(areas.size(), 3u);
  settings::set_value("geoid_layer_name", "");
  settings::set_value("area_layer_name", "");
}

// A file written by the geometry block writer is a TIN shift: heights lose the model value inside
// the clip area and its hole is outside, and the reverse gives the height back.
TEST_F(YlmLoader, FileAsTinShift)
{
  const shift_ylm definition(write("harbour.ylmvom", harbour_model()));
  auto op = definition.create_operation();
  auto* tin = dynamic_cast<tin_height_operation*>(op.get());
  ASSERT_NE(tin, nullptr);
  EXPECT_EQ(tin->shift.areas().size(), 2u); // the arc-bounded area is dropped

  struct
  {
    double x, y;
    bool inside;
  } cases[] = {{20, 15, true},  {15, 70, true}, {33.3, 33.3, true}, {90, 90, true},  {75.5, 12.25, true},
               {50, 50, false}, {5, 50, false}, {205, 202, false},  {150, 50, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const coordinate f = op->forward(coordinate("", metric_kind, {c.x, c.y, 100}));
    EXPECT_EQ((f.status & 0x200) == 0, c.inside);
    if (!c.inside)
      continue;
    EXPECT_NEAR(f.point.z, 100 - harbour_value(c.x, c.y), 1e-9);
    EXPECT_NEAR(op->reverse(f).point.z, 100, 1e-9);
  }
}

// A geoid model entry naming a project file is read from its geometry block file through the
// geoid registry's TIN evaluator.
TEST_F(YlmLoader, FileAsGeoidTin)
{
  write("harbour.ylmvom", harbour_model());
  geoid_evaluator_registry::destroy_registry();
  geoid_evaluator_registry::set_filler(register_geoid_prototypes);
  grid_model_parameters p;
  p.set_model_code(900, false);
  p.set_coordinate_unit_code(grid_unit_metres, false);
  p.set_model_file("harbour.pro", false);
  p.set_model_folder(folder.string(), false);
  std::unique_ptr<geoid> g = geoid_evaluator_registry::instance().create_geoid_evaluator(p);
  ASSERT_NE(dynamic_cast<geoid_tin*>(g.get()), nullptr);
  operation* op = g->height_model()->get_operation();
  ASSERT_NE(op, nullptr);
  for (const auto& [x, y] : {std::pair{12.5, 80.0}, {88.0, 11.0}, {61.0, 61.0}, {10.0, 10.0}})
  {
    const coordinate f = op->forward(coordinate("", metric_kind, {x, y, 0}));
    EXPECT_EQ(f.status & 0x200, 0) << x << ", " << y;
    EXPECT_NEAR(f.point.z, -harbour_value(x, y), 1e-9) << x << ", " << y;
  }
  EXPECT_TRUE(op->forward(coordinate("", metric_kind, {50, 50, 0})).status & 0x200); // the hole
  geoid_evaluator_registry::set_filler(nullptr);
  geoid_evaluator_registry::destroy_registry();
}
