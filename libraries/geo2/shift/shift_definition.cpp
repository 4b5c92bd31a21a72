/*
 * Turns the settings held by a grid shift definition into the operation that applies them, and
 * compares and names definitions. The dimension decides both the kind reported by operation_type
 * and the class built by create_operation, so the two functions must change together. Method name
 * and authority come from the stored values when set and from the subclass's virtual functions
 * otherwise.
 */
#include "libraries/geo2/shift/shift_definition.h"

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/shift/grid_shift_operation.h"

namespace Rux::geo2
{

shift::shift(const std::string& name, int32_t type) : authorized_status_item(name), shift_type(type)
{
  // The code -1 marks the authority as unset, which sends method_authority to its fallback.
  method.authority = geo2::authority("", -1);
}

bool shift::equals(const shift& o) const
{
  return shift_type == o.shift_type && dimension == o.dimension && kind == o.kind && format == o.format &&
         interpolation_method == o.interpolation_method && scale == o.scale && mask_value == o.mask_value;
}

std::string shift::method_name() const
{
  return method.name.empty() ? shift_method_name() : method.name;
}

geo2::authority shift::method_authority() const
{
  // Both parts are needed: a name with code -1 still gives "EPSG" with method_code(), which is 0
  // unless a subclass overrides it.
  if (method.authority.code >= 0 && !method.authority.name.empty())
    return geo2::authority(method.authority.name, method.authority.code);
  return geo2::authority("EPSG", method_code());
}

int32_t shift_grid::operation_type() const
{
  if (dimension == shift_dimension::position)
    return operation_kind::grid_position;
  if (dimension == shift_dimension::height)
    return operation_kind::grid_height;
  return operation_kind::null;
}

std::unique_ptr<operation> shift_grid::create_operation() const
{
  const std::string format_name = grid_format_name(format);
  // A spline falls back on bilinear interpolation where its stencil does not fit.
  const int32_t fallback = interpolation_method == 1 ? 0 : -1;
  if (dimension == shift_dimension::position)
    return std::make_unique<grid_position_operation>(kind, interpolation_method, fallback, format_name, scale,
                                                     mask_value, file_name, second_file);
  // Heights come from height_file alone; file_name and second_file play no part here.
  if (dimension == shift_dimension::height)
    return std::make_unique<grid_height_operation>(kind, interpolation_method, fallback, format_name, scale, mask_value,
                                                   height_file);
  return nullptr;
}

bool shift_grid::equals_with_files(const shift& other) const
{
  // The cast also accepts subclasses, so a shift_ntv2 equals a plain shift_grid with the same
  // settings and files.
  const auto* o = dynamic_cast<const shift_grid*>(&other);
  return o && equals(other) && file_name == o->file_name && second_file == o->second_file &&
         height_file == o->height_file;
}

bool shift_grid::is_rdnaptrans() const
{
  // Decided by the file names alone, whatever the class or format of the definition.
  return Rux::contains(file_name, "RDNAPTRANS", true) && Rux::contains(second_file, "RDNAPTRANS", true);
}

} // namespace Rux::geo2
