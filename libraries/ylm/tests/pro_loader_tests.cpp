// TIN models in line-database projects: projects written through the project
// file class are read back as networks, and as TIN shifts whose heights are
// checked against the plane the points were taken from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "libraries/cad/TMProjectFile.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/ylm/pro_loader.h"
#include "libraries/ylm/tests/ylm_fixtures.h"
#include "libraries/ylm/ylm_loader.h"

using namespace Rux::geo2;
using namespace Rux::geo2::ylm::test_support;

namespace
{

constexpr uint16_t metres_kind = 0x1014;

// The model value the fixture's points carry: a tilted plane, which every
// triangulation of them reproduces exactly.
double plane(double x, double y)
{
  return 10.0 + 0.01 * x - 0.02 * y;
}

using layer_points = std::pair<std::string, std::vector<Rux::cad::point3>>;

// A 5 x 5 grid of points 100 m apart on the plane, and a point 4.6 km away
// that the default link distance (1010 m) leaves out of the network.
std::vector<Rux::cad::point3> survey_points()
{
  std::vector<Rux::cad::point3> points;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      points.push_back({100.0 * i, 100.0 * j, plane(100.0 * i, 100.0 * j)});
  points.push_back({5000, 200, plane(5000, 200)});
  return points;
}

class ProLoader : public testing::Test
{
protected:
  void SetUp() override
  {
    folder = std::filesystem::temp_directory_path() / ("pro_loader_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    loader_registry::destroy();
    ylm::register_geometry_tin_loaders();
  }
  void TearDown() override
  {
    loader_registry::destroy();
    std::filesystem::remove_all(folder);
  }
  std::string write(const std::string& name, const std::vector<layer_points>& layers)
  {
    const std::string path = (folder / name).string();
    CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
    EXPECT_EQ(project.m_nStatus, 0);
    for (const auto& [layer, points] : layers)
    {
      const int index = project.FindOrCreateLayer(layer.c_str());
      for (const auto& p : points)
        EXPECT_TRUE(project.NewPoint(p.x, p.y, p.z, nullptr, 0.0, FALSE, index));
    }
    EXPECT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    return path;
  }
  std::filesystem::path folder;
};

bool counter_clockwise(const tin_mesh& mesh)
{
  for (const auto& t : mesh.triangles)
  {
    const auto &a = mesh.vertices[t[0]], &b = mesh.vertices[t[1]], &c = mesh.vertices[t[2]];
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0)
      return false;
  }
  return true;
}

} // namespace

// What the loader takes from a project: the points of the geoid layer linked
// into a network, and false whenever no network could be made.
TEST_F(ProLoader, ReadsTheNetworkOfTheGeoidLayer)
{
  const std::string absent = (folder / "absent.pro").string();
  const std::string text = (folder / "text.pro").string();
  std::ofstream(text) << "v 0 0 1\n";
  std::vector<Rux::cad::point3> twice = survey_points();
  twice.push_back(twice[6]);

  struct
  {
    const char* name;
    std::string path;
    const char* link_distance;
    bool loaded;
    size_t vertices, triangles;
  } cases[] = {
      {"the far point is not linked",
       write("survey.pro", {{"OTHER", {{0, 0, 0}, {9, 0, 0}, {0, 9, 0}}}, {"GEOIDPOINTS", survey_points()}}), "1010",
       true, 25, 32},
      {"a longer link distance takes it in", (folder / "survey.pro").string(), "10000", true, 26, 36},
      {"a point given twice", write("twice.pro", {{"GEOIDPOINTS", twice}}), "1010", true, 25, 32},
      {"link distance 0: nothing is linked", (folder / "survey.pro").string(), "0", false, 0, 0},
      {"layer names are case-sensitive", write("lower.pro", {{"geoidpoints", survey_points()}}), "1010", false, 0, 0},
      {"two points", write("two.pro", {{"GEOIDPOINTS", {{0, 0, 1}, {10, 0, 1}}}}), "1010", false, 0, 0},
      {"points on one line", write("line.pro", {{"GEOIDPOINTS", {{0, 0, 1}, {10, 10, 1}, {20, 20, 1}}}}), "1010", false,
       0, 0},
      {"missing file", absent, "1010", false, 0, 0},
      {"not a project", text, "1010", false, 0, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    settings::set_value("tin_link_distance_m", c.link_distance);
    auto prototype = dynamic_cast<const pro::pro_loader*>(loader_registry::instance().find_tin_loader("pro"));
    ASSERT_NE(prototype, nullptr);
    std::unique_ptr<tin_loader> loader = prototype->clone();
    loader->open(c.path);
    tin_mesh mesh;
    std::vector<Rux::cg::area> areas(1); // what the caller had; a project holds no areas
    EXPECT_EQ(loader->read_tin(mesh, areas), c.loaded);
    EXPECT_EQ(loader->loaded, c.loaded);
    EXPECT_EQ(mesh.vertices.size(), c.vertices);
    EXPECT_EQ(mesh.triangles.size(), c.triangles);
    EXPECT_TRUE(counter_clockwise(mesh));
    EXPECT_EQ(areas.size(), 1u);
    for (const auto& v : mesh.vertices)
      EXPECT_EQ(v.z, plane(v.x, v.y));
  }
  EXPECT_FALSE(std::filesystem::exists(absent)); // reading never makes a project
  settings::set_value("tin_link_distance_m", "1010");
}

// A project is a TIN shift: heights lose the plane's value inside the network,
// the reverse gives them back, and beyond the linked points nothing is shifted.
TEST_F(ProLoader, ProjectAsTinShift)
{
  const shift_pro definition(write("survey.pro", {{"GEOIDPOINTS", survey_points()}}));
  auto op = definition.create_operation();
  ASSERT_NE(dynamic_cast<tin_height_operation*>(op.get()), nullptr);
  struct
  {
    double x, y;
    bool inside;
  } cases[] = {{0, 0, true},      {400, 400, true},   {150, 150, true}, {250, 0, true},   {333.3, 12.5, true},
               {399.9, 77, true}, {1000, 200, false}, {-1, 200, false}, {200, 401, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const coordinate f = op->forward(coordinate("", metres_kind, {c.x, c.y, 100}));
    EXPECT_EQ((f.status & 0x200) == 0, c.inside);
    if (!c.inside)
      continue;
    EXPECT_NEAR(f.point.z, 100 - plane(c.x, c.y), 1e-9);
    EXPECT_NEAR(op->reverse(f).point.z, 100, 1e-9);
  }
}

// Over a CAD model the last group of the wanted name, its last mesh and its
// last area are taken; an area bounded by an arc converts to an empty area.
TEST_F(ProLoader, VisitorsTakeTheLastMatch)
{
  Rux::cad::group root = harbour_model();
  pro::group_visitor points("GEOIDPOINTS");
  root.accept(points);
  pro::mesh_visitor second;
  points.match->accept(second);
  EXPECT_EQ(second.mesh->mesh.vertices.size(), 3u); // the second mesh of the layer
  EXPECT_EQ(second.mesh->mesh.vertices[1], (Rux::cad::point3{1, 0, 0}));

  auto nested = layer("GEOIDPOINTS");
  nested->push_back(mesh({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}, {6, 6, 5}}, {{0, 1, 2}}));
  auto& area_layer = dynamic_cast<Rux::cad::group&>(root.children.back());
  area_layer.push_back(std::move(nested));
  pro::group_visitor again("GEOIDPOINTS");
  root.accept(again);
  pro::mesh_visitor last;
  again.match->accept(last);
  EXPECT_EQ(last.mesh->mesh.vertices.size(), 4u); // the group met last, inside another layer

  pro::group_visitor areas("GEOIDAREA");
  root.accept(areas);
  pro::area_visitor area;
  areas.match->accept(area);
  ASSERT_TRUE(area.found);
  EXPECT_TRUE(ylm::area_from_cad(*area.area).empty());

  pro::group_visitor none("NOSUCHLAYER");
  root.accept(none);
  pro::mesh_visitor empty;
  none.match->accept(empty);
  EXPECT_TRUE(empty.mesh->mesh.vertices.empty());
  pro::area_visitor no_area;
  none.match->accept(no_area);
  EXPECT_FALSE(no_area.found);
}

// The programs' start-up hook registers the project loader beside the
// geometry-block one; registering again keeps the first prototype.
TEST_F(ProLoader, RegisteredByTheStartUpHook)
{
  const loader* first = loader_registry::instance().find_tin_loader("pro");
  ASSERT_NE(dynamic_cast<const pro::pro_loader*>(first), nullptr);
  EXPECT_NE(dynamic_cast<const ylm::ylm_loader*>(loader_registry::instance().find_tin_loader("ylm")), nullptr);
  ylm::register_geometry_tin_loaders();
  EXPECT_EQ(loader_registry::instance().find_tin_loader("pro"), first);
}
