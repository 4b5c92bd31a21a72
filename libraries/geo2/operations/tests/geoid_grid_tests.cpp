/*
 * Checks the heights a vertical datum's operation gives against tables of reference values,
 * forward and in reverse. For each interpolation method, grid parameters go into a geoid model on
 * a new datum, whose operation then converts the rows of the matching table. The evaluator
 * registry is reached through static calls, so the test sets its filler before building a model
 * and clears it at the end.
 */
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
#include "libraries/geo2/shift/geoid_models.h"
#include "libraries/geo2/model/tests/degrees_owner.h"

using namespace Rux::geo2;

namespace
{

constexpr uint16_t grid_projected = 0x1014;
const std::string proj_folder = "/usr/share/proj";

} // namespace

// Heights through the library's own evaluators as the registry makes them, against references
// made outside the library: testdata/make_geoid_references.py (cct with proj-data's egm96_15.gtx,
// bilinear) and testdata/make_spline_geoid_references.py (the same file read and splined in
// python; cct has no spline).
TEST(GeoidGrid, HeightsAgreeWithTheReference)
{
  // The skip comes before the registry is touched, so it leaves nothing to undo.
  if (!std::filesystem::exists(proj_folder + "/egm96_15.gtx"))
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  geoid_evaluator_registry::destroy_registry();
  geoid_evaluator_registry::set_filler(register_geoid_prototypes);

  // Each method has its own table: bilinear results differ from splined ones, so one table could
  // not serve both at these tolerances.
  const struct
  {
    int32_t interpolation;
    const char* reference;
    double tolerance;
  } methods[] = {{0, "egm96_heights.csv", 1e-3}, {1, "egm96_spline_heights.csv", 1e-6}};
  for (const auto& m : methods)
  {
    SCOPED_TRACE(m.interpolation);
    grid_model_parameters p;
    p.set_model_code(10, false);
    p.set_interpolation(m.interpolation, false);
    p.set_grid_format(grid_format_from_name("gtx"), false);
    p.set_coordinate_unit_code(grid_unit_degrees, false);
    p.set_model_file("egm96_15.gtx", false);
    p.set_model_folder(proj_folder, false);
    vertical_datum d("EGM96 height");
    const auto* model = d.add_geoid_model(p, "", -1, grid_model_geoid_height);
    ASSERT_NE(model, nullptr);
    test_support::degrees_owner owner;
    operation* op = d.get_operation();
    op->set_owner(&owner);

    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/" + m.reference);
    std::string line;
    int compared = 0;
    while (std::getline(in, line))
    {
      std::stringstream s(line);
      double v[4];
      char comma;
      s >> v[0] >> comma >> v[1] >> comma >> v[2] >> comma >> v[3];
      // The third column is the height going in and the fourth the height expected; the reverse
      // call swaps them, so one row tests both directions.
      const coordinate f = op->forward(coordinate("", grid_projected, {v[0], v[1], v[2]}));
      EXPECT_NEAR(f.point.z, v[3], m.tolerance) << line;
      const coordinate r = op->reverse(coordinate("", 0x1024, {v[0], v[1], v[3]}));
      EXPECT_NEAR(r.point.z, v[2], m.tolerance) << line;
      ++compared;
    }
    // A missing or empty table would skip the loop without failing any comparison; this count
    // makes that an error.
    EXPECT_GT(compared, 40);
  }
  geoid_evaluator_registry::set_filler(nullptr);
  geoid_evaluator_registry::destroy_registry();
}
