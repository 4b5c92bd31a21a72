/*
 * Checks how geoid models pass their settings to shift definitions, how project file names are
 * redirected, and how a TIN model made by the registry computes heights. The first two tests work
 * on model objects alone. The last one writes a small network to a temporary folder and sets up
 * the process-wide loader and geoid registries, which it destroys again at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/grid_model_item.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/shift/geoid_models.h"
#include "libraries/geo2/shift/tests/tin_fixtures.h"

using namespace Rux::geo2;

namespace
{

std::unique_ptr<shift> configured(const geoid& g)
{
  // A builder that is not a shift gives null here, which the caller's ASSERT_NE reports.
  std::unique_ptr<operation_builder> built = g.create_height_model();
  return std::unique_ptr<shift>(dynamic_cast<shift*>(built.release()));
}

} // namespace

TEST(GeoidModels, ShiftDefinitionsFollowTheModel)
{
  // The coordinate unit selects the kind: degrees 0x212, metres 0x1014, radians 0x112. For the
  // spline, masks of 9999 and 1 both end up as grid_mask_value, so the number given is not passed
  // on; the TIN definition keeps 0 even with 9999. The third model is a clone, which must take
  // settings like a fresh one.
  struct
  {
    std::unique_ptr<geoid> model;
    double mask;
    int32_t unit;
    uint16_t kind;
    double definition_mask;
    int32_t method;
  } cases[] = {
      {std::make_unique<geoid_grid_bilinear>(), 0.0, grid_unit_degrees, 0x212, 0.0, 0},
      {std::make_unique<geoid_grid_spline>(), 9999.0, grid_unit_metres, 0x1014, grid_mask_value, 1},
      {geoid_grid_spline().clone(), 1.0, grid_unit_radians, 0x112, grid_mask_value, 1},
      {std::make_unique<geoid_tin>(), 9999.0, grid_unit_metres, 0x1014, 0.0, -1},
  };
  for (auto& c : cases)
  {
    SCOPED_TRACE(c.method);
    c.model->set_grid_format(grid_format_from_name("gtx"), false);
    c.model->set_coordinate_unit_code(c.unit, false);
    c.model->set_model_folder("/data/geoid", false);
    c.model->set_model_file("model.gtx", false);
    c.model->set_data_mask(c.mask, false);
    const auto d = configured(*c.model);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dimension, 0xF0);
    EXPECT_EQ(d->kind, c.kind);
    EXPECT_EQ(d->format, grid_format_from_name("gtx"));
    EXPECT_EQ(d->mask_value, c.definition_mask);
    EXPECT_EQ(d->interpolation_method, c.method);
    if (auto* grid = dynamic_cast<shift_grid*>(d.get()))
      EXPECT_EQ(grid->height_file, "/data/geoid/model.gtx");
    else
      EXPECT_EQ(dynamic_cast<shift_tin&>(*d).file_path(), "/data/geoid/model.gtx");
  }
}

TEST(GeoidModels, ProModelsAreRedirected)
{
  // The ending matches in either case and only at the very end of the name, and the folder part is
  // kept.
  struct
  {
    const char* file;
    bool redirected;
    const char* after;
  } cases[] = {{"harbour.PRO", true, "harbour.ylmvom"},
               {"a/b/river.pro", true, "a/b/river.ylmvom"},
               {"site.pro.bak", false, "site.pro.bak"},
               {"egm.gtx", false, "egm.gtx"},
               {"", false, ""}};
  for (const auto& c : cases)
  {
    geoid_tin g;
    g.set_model_file(c.file, false);
    g.set_layer_name("PTS");
    EXPECT_EQ(redirect_pro_model(g), c.redirected) << c.file;
    EXPECT_EQ(g.model_file(), c.after);
    // Redirection also clears the layer name; a model left alone keeps "PTS".
    EXPECT_EQ(g.layer_name(), c.redirected ? "" : "PTS");
  }
}

// A geoid TIN made by the registry from a model list entry reads its file through the TIN loader
// of the file's kind; its heights are the barycentric values of the network's triangles.
TEST(GeoidModels, TinGeoidThroughTheRegistry)
{
  // The process id keeps test runs at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("geoid_tin_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // Four corners as x, y and value, then two triangles that share the diagonal from (0,0) to
  // (100,100).
  std::ofstream(folder / "harbour.ylmvom") << "v 0 0 40\nv 100 0 42\nv 0 100 41\nv 100 100 45\nt 0 1 3\nt 0 3 2\n";
  loader_registry::destroy();
  loader_registry::instance().add_tin_loader("ylm", std::make_unique<test_support::text_tin_loader>());
  geoid_evaluator_registry::destroy_registry();
  geoid_evaluator_registry::set_filler(register_geoid_prototypes);
  auto& registry = geoid_evaluator_registry::instance();
  EXPECT_NE(dynamic_cast<const geoid_grid_bilinear*>(registry.find_prototype("bilinear")), nullptr);
  EXPECT_NE(dynamic_cast<const geoid_grid_spline*>(registry.find_prototype("spline")), nullptr);
  EXPECT_NE(dynamic_cast<const geoid_tin*>(registry.find_prototype("tin")), nullptr);

  grid_model_parameters p;
  p.set_model_code(900, false);
  p.set_coordinate_unit_code(grid_unit_metres, false);
  p.set_model_file("harbour.pro", false); // the project file: its geometry block file is read
  p.set_model_folder(folder.string(), false);
  std::unique_ptr<geoid> g = registry.create_geoid_evaluator(p);
  ASSERT_NE(dynamic_cast<geoid_tin*>(g.get()), nullptr);
  // The name was set as harbour.pro, so creation through the registry includes the redirection.
  EXPECT_EQ(g->model_file(), "harbour.ylmvom");
  operation* op = g->height_model()->get_operation();
  ASSERT_NE(op, nullptr);
  // In the first triangle the plane is 40 + 0.02x + 0.03y, which gives 41.75 at (50, 25); in the
  // second it is 40 + 0.04x + 0.01y, which gives 41.5 at (25, 50). The last point is a corner of
  // both.
  struct
  {
    double x, y, n; // barycentric: triangle (0,0) (100,0) (100,100), then (0,0) (100,100) (0,100)
  } cases[] = {{50, 25, 40 + 0.02 * 50 + 0.03 * 25}, {25, 50, 40 + 0.04 * 25 + 0.01 * 50}, {100, 100, 45}};
  for (const auto& c : cases)
  {
    const coordinate f = op->forward(coordinate("", 0x1014, {c.x, c.y, 100}));
    // Forward subtracts the geoid height from z: 100 - 41.75 = 58.25 for the first point.
    EXPECT_NEAR(f.point.z, 100 - c.n, 1e-9) << c.x << ", " << c.y;
  }
  // x = 150 lies outside the network, which is reported through status bit 0x200.
  EXPECT_TRUE(op->forward(coordinate("", 0x1014, {150, 50, 100})).status & 0x200);

  geoid_evaluator_registry::set_filler(nullptr);
  geoid_evaluator_registry::destroy_registry();
  loader_registry::destroy();
  std::filesystem::remove_all(folder);
}
