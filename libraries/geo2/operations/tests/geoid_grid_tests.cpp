#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/operations/vertical_datum_operation.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/shift/grid_2d_loader.h"

using namespace Rux::geo2;

namespace
{

constexpr uint16_t grid_projected = 0x1014;
constexpr uint16_t geographic_degrees = 0x212;
const std::string proj_folder = "/usr/share/proj";

// A bilinear geoid over a GTX file, enough to carry the chain from the registry to the vertical
// datum operation against an outside reference.
class gtx_height_operation : public operation
{
public:
  explicit gtx_height_operation(const std::string& path)
      : operation(geographic_degrees, geographic_degrees, std::string(), std::string(), operation_kind::grid_height)
  {
    grid_2d_loader front;
    front.create("gtx", path);
    if (!front.initialize(0, {1, 1, 1}, 0.0) || !front.first()->read_all_values(values))
      values.clear();
    columns = front.column_count();
    rows = front.row_count();
    x0 = front.x_limits().minimum;
    y0 = front.y_limits().minimum;
    step_x = front.x_limits().step;
    step_y = front.y_limits().step;
  }
  void reset() override {}
  std::unique_ptr<operation> clone() const override { return std::make_unique<gtx_height_operation>(*this); }
  coordinate forward(const coordinate& c) override
  {
    coordinate r = c;
    const double fx = (c.point.x - x0) / step_x, fy = (c.point.y - y0) / step_y;
    if (values.empty() || !(fx >= 0 && fy >= 0 && fx <= columns - 1 && fy <= rows - 1))
    {
      r.status |= status_outside_domain;
      return r;
    }
    const size_t i = std::min(size_t(fx), size_t(columns - 2)), j = std::min(size_t(fy), size_t(rows - 2));
    const double u = fx - double(i), v = fy - double(j);
    auto at = [&](size_t a, size_t b) { return values[b * columns + a]; };
    const double n = (1 - u) * (1 - v) * at(i, j) + u * (1 - v) * at(i + 1, j) + (1 - u) * v * at(i, j + 1) +
                     u * v * at(i + 1, j + 1);
    r.point.z -= n;
    return r;
  }
  coordinate reverse(const coordinate& c) override { return c; }

  std::vector<double> values;
  uint32_t columns = 0, rows = 0;
  double x0 = 0, y0 = 0, step_x = 1, step_y = 1;
};

struct gtx_height_model : operation_builder
{
  explicit gtx_height_model(std::string path) : path(std::move(path)) {}
  std::unique_ptr<operation> create_operation() const override { return std::make_unique<gtx_height_operation>(path); }
  int32_t built_kind() const override { return operation_kind::grid_height; }
  std::string path;
};

class gtx_geoid : public geoid
{
public:
  std::unique_ptr<geoid> clone() const override { return std::make_unique<gtx_geoid>(*this); }
  std::unique_ptr<operation_builder> create_height_model() const override
  {
    return std::make_unique<gtx_height_model>(model_folder() + "/" + model_file());
  }
};

// A graph in which grid_projected coordinates are longitude and latitude in degrees, so the conversion
// the vertical datum asks for is a change of kind.
struct degrees_owner : operation_owner
{
  operation* find_operation(int32_t, uint16_t, int32_t) override { return nullptr; }
  operation* find_operation(int32_t, uint16_t, const std::string&) override { return nullptr; }
  operation* find_any_operation(uint16_t, int32_t) override { return nullptr; }
  operation* find_any_operation(uint16_t, const std::string&) override { return nullptr; }
  operation* find_operation_of(int32_t, int32_t) override { return nullptr; }
  operation* find_operation_of(int32_t, const std::string&) override { return nullptr; }
  void convert(coordinate& c, int32_t, uint16_t) override { c.kind = geographic_degrees; }
  void convert(coordinate& c, const std::string&, uint16_t) override { c.kind = geographic_degrees; }
  void set_result_error_policy(int32_t mode) override { result.set_mode(mode); }
  error_policy& result_error_policy() override { return result; }
  void set_input_error_policy(int32_t mode) override { input.set_mode(mode); }
  error_policy& input_error_policy() override { return input; }
  error_policy result{0};
  error_policy input{0};
};

} // namespace

// Reference heights from testdata/make_geoid_references.py (cct with proj-data's egm96_15.gtx).
TEST(GeoidGrid, HeightsAgreeWithTheReference)
{
  if (!std::filesystem::exists(proj_folder + "/egm96_15.gtx"))
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  geoid_evaluator_registry::destroy_registry();
  geoid_evaluator_registry::instance().register_evaluator("bilinear", new gtx_geoid());

  grid_model_parameters p;
  p.set_model_code(10, false);
  p.set_interpolation(0, false);
  p.set_coordinate_unit_code(grid_unit_degrees, false);
  p.set_model_file("egm96_15.gtx", false);
  p.set_model_folder(proj_folder, false);
  vertical_datum d("EGM96 height");
  ASSERT_NE(d.add_geoid_model(p, "", -1, grid_model_geoid_height), nullptr);
  degrees_owner owner;
  operation* op = d.get_operation();
  op->set_owner(&owner);

  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/egm96_heights.csv");
  std::string line;
  int compared = 0;
  while (std::getline(in, line))
  {
    std::stringstream s(line);
    double v[4];
    char comma;
    s >> v[0] >> comma >> v[1] >> comma >> v[2] >> comma >> v[3];
    const coordinate f = op->forward(coordinate("", grid_projected, {v[0], v[1], v[2]}));
    EXPECT_NEAR(f.point.z, v[3], 1e-3) << line;
    const coordinate r = op->reverse(coordinate("", 0x1024, {v[0], v[1], v[3]}));
    EXPECT_NEAR(r.point.z, v[2], 1e-3) << line;
    ++compared;
  }
  EXPECT_GT(compared, 0);
  geoid_evaluator_registry::destroy_registry();
}
