/*
 * Turns a geoid model into a shift definition that reads its file and yields heights. Each
 * create_height_model gets an empty definition from the virtual create_shift and fills it through
 * the virtual configure_shift, so a subclass can change either step alone. The grid variants run
 * the base configuration first and then set their interpolation method.
 */
#include "libraries/geo2/shift/geoid_models.h"

#include <cmath>

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/operations/geoid_registry.h"

namespace Rux::geo2
{

namespace
{

// |mask| at or below 2^-52 counts as "no mask".
constexpr double mask_epsilon = 2.220446049250313e-16;

} // namespace

void configure_geoid_shift(const geoid& model, shift& definition)
{
  definition.kind = geoid::input_kind(model.coordinate_unit_code());
}

std::unique_ptr<operation_builder> geoid_grid::create_height_model() const
{
  std::unique_ptr<shift> definition = create_shift();
  // A create_shift override may return null, which is then passed to the caller unconfigured.
  if (definition)
    configure_shift(*definition);
  return definition;
}

void geoid_grid::configure_shift(shift& definition) const
{
  configure_geoid_shift(*this, definition);
  definition.dimension = shift_dimension::height;
  definition.format = grid_format();
  // The height file is a member of shift_grid, so a definition of another type goes on without it.
  if (auto* grid = dynamic_cast<shift_grid*>(&definition))
    grid->height_file = model_file_path();
  // A mask in use is replaced by grid_mask_value, not copied from the model; one within 2^-52 of
  // zero becomes exactly 0.0.
  definition.mask_value = std::fabs(data_mask()) <= mask_epsilon ? 0.0 : grid_mask_value;
}

void geoid_grid_bilinear::configure_shift(shift& definition) const
{
  geoid_grid::configure_shift(definition);
  definition.interpolation_method = 0;
}

void geoid_grid_spline::configure_shift(shift& definition) const
{
  geoid_grid::configure_shift(definition);
  definition.interpolation_method = 1;
}

std::unique_ptr<operation_builder> geoid_tin::create_height_model() const
{
  std::unique_ptr<shift> definition = create_shift();
  if (definition)
    configure_shift(*definition);
  return definition;
}

void geoid_tin::configure_shift(shift& definition) const
{
  configure_geoid_shift(*this, definition);
  definition.dimension = shift_dimension::height;
  definition.format = grid_format();
  // The file's kind decides the loader where the model list names no TIN format (or named the
  // project format before the model was redirected to its geometry block file).
  const std::string file = model_file();
  // Runs after the format from the model list is set, so a recognised ending overrides it and
  // other names keep it.
  if (Rux::ends_with(file, ".ylmvom", true) || Rux::ends_with(file, ".ylm", true))
    definition.format = grid_format_from_name("ylm");
  else if (Rux::ends_with(file, ".pro", true))
    definition.format = grid_format_from_name("pro");
  definition.set_file_name(model_file_path());
}

bool redirect_pro_model(geoid& model)
{
  const std::string file = model.model_file();
  if (file.empty() || !Rux::ends_with(file, ".pro", true))
    return false;
  // Dropping four characters removes the ending: "area.pro" becomes "area.ylmvom". A second call
  // then finds no ".pro" and returns false.
  model.set_model_file(file.substr(0, file.size() - 4) + ".ylmvom", false);
  model.set_layer_name(std::string());
  return true;
}

void register_geoid_prototypes(geoid_evaluator_registry& registry)
{
  registry.register_evaluator("bilinear", new geoid_grid_bilinear());
  registry.register_evaluator("spline", new geoid_grid_spline());
  registry.register_evaluator("tin", new geoid_tin());
}

} // namespace Rux::geo2
