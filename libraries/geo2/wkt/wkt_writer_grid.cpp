// Grid transformations with their grid files (the generic grid_shift form, NADCON, NTv2, and grids
// on projected coordinates between two projection steps), and the vertical TRANSFORM of a
// vertical datum with its geoid models and fixed offsets.

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/transformation_grid.h"
#include "libraries/geo2/wkt/wkt_writer.h"

#include <cmath>

namespace Rux::geo2::wkt
{

namespace
{

// Turns grid shifts and vertical height models into WKT nodes, filling a wkt_object that the
// caller passes in and returning false when the data cannot be expressed. For grids, a dispatcher
// reads the format name and picks the NADCON, NTv2 or generic writer; the generic one builds the
// grid node first and sets projection steps around it when the shift applies to projected
// coordinates. For a vertical datum, its models are walked in order into a method list, then the
// horizontal and vertical systems follow. After a false result a node may be half filled, so its
// content must not be used.
constexpr double factor_tolerance = 2.220446049250313e-16;

std::string upper_format_name(std::string text)
{
  // Only ASCII letters change, whatever the locale: "ntv2" becomes "NTV2", with the digit left
  // alone. The text is taken by value, so the caller's string is not touched.
  for (char& c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Height model kinds of the vertical list.
bool is_geoid_kind(int32_t kind)
{
  // This test routes a model to write_geoid_model. Kind 2 goes to write_vertical_offset, and any
  // other kind makes write_vertical_transformation give up on the whole datum.
  return kind == 1 || kind == 11 || kind == 12;
}

} // namespace

// Describes the grid alone; accuracy, authority and projection steps are added by
// write_grid_transformation. It fails on an unknown coordinate kind, an unknown interpolation
// method or a grid with no file name, and by then node already holds some parameters. That is why
// the caller builds it in a local node and attaches it only on success.
bool wkt_writer::write_grid_file(const shift_grid& grid, wkt_object& node) const
{
  node.clear();
  node.keyword = "PARAM_MT";
  node.add_value("grid_shift");
  // The coordinate kind sits in the low four bits and the higher bits are ignored here: 0x12 gives
  // 2 (geographic), 0x14 gives 4 (topocentric). The same value later chooses between the
  // easting/northing and longitude/latitude parameter names.
  const int coordinates = grid.kind & 0x0F;
  if (coordinates == 2)
    add_text_parameter("coordinates", "geographic", node);
  else if (coordinates == 4)
    add_text_parameter("coordinates", "topocentric", node);
  else
    return false;
  if (grid.interpolation_method == 0)
    add_text_parameter("interpolation_method", "bilinear", node);
  else if (grid.interpolation_method == 1)
    add_text_parameter("interpolation_method", "spline", node);
  else
    return false;
  add_text_parameter("file_format", grid_format_name(grid.format), node);
  const char* factors[] = {"x_factor", "y_factor", "z_factor"};
  // A factor equal to 1 is left out. The tolerance is the gap between 1.0 and the next larger
  // double, so that neighbour still counts as 1, while a factor such as 1.000001 is written.
  for (std::size_t i = 0; i < 3; ++i)
    if (std::fabs(grid.scale[i] - 1.0) > factor_tolerance)
      add_number_parameter(factors[i], grid.scale[i], node);
  // The first file holds the longitude or easting differences and the second the latitude or
  // northing ones. A horizontal pair wins over a height file: when the first name is set,
  // height_file is not looked at.
  if (!grid.first_file().empty())
  {
    add_text_parameter(coordinates == 4 ? "easting_difference_file" : "longitude_difference_file", grid.first_file(),
                       node);
    add_text_parameter(coordinates == 4 ? "northing_difference_file" : "latitude_difference_file", grid.second_file,
                       node);
    return true;
  }
  if (!grid.height_file.empty())
  {
    add_text_parameter("geoid_model_file", grid.height_file, node);
    return true;
  }
  return false;
}

// Entry point for grid transformations, called from write_transformation. The choice rests on the
// format name, and the NADCON and NTv2 writers test that name again, so calling them directly with
// another format returns false.
bool wkt_writer::write_grid_transformation_dispatch(const transformation_grid& t, wkt_object& node) const
{
  node.clear();
  const shift_grid* grid = t.shift();
  if (grid == nullptr)
    return false;
  const std::string format = grid_format_name(grid->format);
  if (format == "nadcon")
    return write_nadcon(t, node);
  if (format == "ntv2")
    return write_ntv2(t, node);
  return write_grid_transformation(t, node);
}

namespace
{

// PARAM_MT or INVERSE_MT of a projection step: its parameters and the semi-axes as stored.
void projection_step(const wkt_writer& writer, const char* keyword, const std::string& name, const map_projection& p,
                     wkt_object& node)
{
  node.clear();
  node.keyword = keyword;
  // The name ends up inside a quoted WKT string, where a bare quote would close it too early.
  node.add_value(escape_quotes(name));
  wkt_object parameters;
  if (writer.write_projection(&p, parameters, false))
    node.add_child(parameters);
  const datum_ellipsoid& e = p.ellipsoid();
  writer.add_parameter("semi_major", e.a, e.unit_, node);
  writer.add_parameter("semi_minor", e.b, e.unit_, node);
}

} // namespace

// Writes the generic form. Without projections, node gets no keyword of its own and just carries
// the grid's PARAM_MT as its child. With them it becomes a CONCAT_MT of three steps: source
// projection, grid shift, inverse of the target projection. The node is expected to arrive empty;
// the dispatcher clears it before the call.
bool wkt_writer::write_grid_transformation(const transformation_grid& t, wkt_object& node) const
{
  const shift_grid* grid = t.shift();
  if (grid == nullptr)
    return false;
  const map_projection* source = t.source_projection();
  const map_projection* target = t.target_projection();
  // Both projections or neither: with only one, the steps would start in geographic coordinates
  // and end in projected ones, or the other way round.
  if ((source == nullptr) != (target == nullptr))
    return false;
  // A grid without files or of an unknown kind is not written at all: the projection steps
  // alone, or nothing, would read back as another transformation or not at all.
  wkt_object grid_node;
  if (!write_grid_file(*grid, grid_node))
  {
    node.clear();
    return false;
  }
  // Accuracy and authority belong to the shift, so they go inside the grid node and not on the
  // surrounding CONCAT_MT.
  if (t.has_parameter(transformation_parameter::accuracy))
    add_accuracy(t.accuracy, t.linear_unit, grid_node);
  add_authority(t.method.authority, grid_node);
  // The order of the children is the order of calculation: geographic coordinates are projected
  // first, because the grid is applied to projected ones.
  if (source != nullptr)
  {
    node.keyword = "CONCAT_MT";
    wkt_object step;
    projection_step(*this, "PARAM_MT", !source->method.name.empty() ? source->method.name : source->method_name(),
                    *source, step);
    node.add_child(step);
  }
  node.add_child(grid_node);
  // The inverse projection comes last and brings the shifted coordinates back to geographic ones
  // on the target side.
  if (target != nullptr)
  {
    wkt_object step;
    projection_step(*this, "INVERSE_MT", target->name, *target, step);
    node.add_child(step);
  }
  return true;
}

bool wkt_writer::write_nadcon(const transformation_grid& t, wkt_object& node) const
{
  node.clear();
  const shift_grid* grid = t.shift();
  if (grid == nullptr || grid_format_name(grid->format) != "nadcon")
    return false;
  node.keyword = "PARAM_MT";
  node.add_value(upper_format_name(grid_format_name(grid->format)));
  // The latitude differences are in the second file and the longitude differences in the first,
  // the same assignment as in write_grid_file. Swapping the two would apply each shift to the
  // wrong axis.
  add_text_parameter("latitude_difference_file", grid->second_file, node);
  add_text_parameter("longitude_difference_file", grid->first_file(), node);
  if (t.has_parameter(transformation_parameter::accuracy))
    add_accuracy(t.accuracy, t.linear_unit, node);
  // The method's own authority is preferred; EPSG 9613, the NADCON method, is used only when that
  // one cannot be written.
  wkt_object a;
  if (!write_authority(t.method.authority, a))
    write_authority(authority("EPSG", 9613), a);
  node.add_child(a);
  return true;
}

bool wkt_writer::write_ntv2(const transformation_grid& t, wkt_object& node) const
{
  node.clear();
  const shift_grid* grid = t.shift();
  if (grid == nullptr || grid_format_name(grid->format) != "ntv2")
    return false;
  node.keyword = "PARAM_MT";
  node.add_value(upper_format_name(grid_format_name(grid->format)));
  // An NTv2 file carries both shifts, so one file name is enough and second_file is not consulted.
  add_text_parameter("latitude_and_longitude_difference_file", grid->first_file(), node);
  if (t.has_parameter(transformation_parameter::accuracy))
    add_accuracy(t.accuracy, t.linear_unit, node);
  wkt_object a;
  if (!write_authority(t.method.authority, a))
    write_authority(authority("EPSG", 9615), a);
  node.add_child(a);
  return true;
}

// Builds the TRANSFORM in a fixed order: method, horizontal system, vertical system, authority. A
// null model or an unknown kind abandons the datum, while a geoid model or offset that its own
// writer refuses is merely left out of the list.
bool wkt_writer::write_vertical_transformation(const vertical_datum& vertical, coordinate_manager& manager,
                                               wkt_object& node)
{
  node.clear();
  const std::vector<vertical_model*>& models = vertical.models();
  if (models.empty())
    return false;
  node.keyword = "TRANSFORM";
  node.add_value(escape_quotes(vertical.relation.name));
  wkt_object list;
  std::string horizontal;
  const geoid_model* last_geoid = nullptr;
  for (const vertical_model* model : models)
  {
    if (model == nullptr)
      return false;
    wkt_object child;
    const int32_t kind = model->variant();
    if (is_geoid_kind(kind))
    {
      if (write_geoid_model(*model, child))
        list.children.push_back(child);
      // The last geoid model in the list decides further down whether the horizontal system is
      // projected, and it counts even when its node could not be written.
      if (const auto* g = dynamic_cast<const geoid_model*>(model))
        last_geoid = g;
    }
    else if (kind == 2)
    {
      if (write_vertical_offset(*model, child))
        list.children.push_back(child);
    }
    else
      return false;
    // The first model that names a datum sets the horizontal system; names on later models are
    // ignored.
    if (horizontal.empty())
      horizontal = model->datum_name();
  }
  // A single model stands directly under TRANSFORM. Two or more are wrapped in a CONCAT_MT that
  // keeps the order of the datum's model list.
  if (list.children.size() == 1)
    node.add_child(list.children.front());
  else if (list.children.size() > 1)
  {
    list.keyword = "CONCAT_MT";
    node.add_child(list);
  }
  if (!horizontal.empty())
  {
    const geodetic_datum* entry = manager.find_geodetic_datum(horizontal);
    const projection* projected = nullptr;
    if (last_geoid != nullptr && last_geoid->get_geoid() != nullptr)
    {
      // Coordinate unit codes 3 and 4 make the horizontal system a projected one, looked up under
      // the same datum name; with other codes projected stays null and a geographic system is
      // written.
      const int32_t unit_code = last_geoid->get_geoid()->coordinate_unit_code();
      if (unit_code == 3 || unit_code == 4)
        projected = manager.projection_for(horizontal);
    }
    // The horizontal system states the manager's angular unit, as the system's own GEOGCS does:
    // read back, the datum takes the unit of the GEOGCS that names it first, so its own unit
    // here changed the text at the second save.
    wkt_object crs;
    // A datum name unknown to the manager falls back to its first datum, and an empty manager
    // leaves the horizontal system out. The fallback is written as a geographic system only, since
    // the projected branch also requires entry.
    const geodetic_datum* horizontal_entry =
        entry != nullptr ? entry : (manager.datum_count() > 0 ? manager.get_datum(0) : nullptr);
    if (horizontal_entry != nullptr)
    {
      const geodetic_datum stated = with_angular_unit(manager, *horizontal_entry);
      if (entry != nullptr && projected != nullptr && projected->get_map_projection() != nullptr)
      {
        if (write_projected_crs(&manager, *projected, stated, nullptr, crs, true))
          node.add_child(crs);
      }
      else if (write_geographic_crs(stated, nullptr, crs, true))
        node.add_child(crs);
    }
  }
  wkt_object vert;
  if (write_vertical_crs(vertical, vert, true))
    node.add_child(vert);
  add_authority(vertical.relation.authority, node);
  return true;
}

bool wkt_writer::write_geoid_model(const vertical_model& model, wkt_object& node) const
{
  node.clear();
  const auto* g = dynamic_cast<const geoid_model*>(&model);
  if (g == nullptr || !g->is_valid())
    return false;
  // The reference is taken only after is_valid() has passed, so that check must stay ahead of it.
  const geoid& grid = *g->get_geoid();
  node.keyword = "PARAM_MT";
  node.add_value(model.variant() == 12 ? "Height_Correction_Model" : "Geoid_Height_Model");
  add_text_parameter("geoid_model_name", grid.name, node);
  add_text_parameter("geoid_model_file", grid.model_file(), node);
  add_text_parameter("model_datum_name", model.datum_name(), node);
  add_text_parameter("file_format", upper_format_name(grid.grid_format_text()), node);
  add_text_parameter("file_type", "binary", node);
  // Two units are in play: position_unit describes the coordinates in the file, while value_unit
  // applies to the accuracy and is stated for the node as a whole.
  add_unit_parameter("file_unit", model.position_unit, node);
  add_text_parameter("interpolation_method", grid.interpolation_text(), node);
  if (model.has_parameter(grid_model_parameter::data_mask))
    add_number_parameter("data_mask", model.data_mask(), node);
  if (model.has_parameter(grid_model_parameter::transformation_accuracy))
    add_accuracy(grid.transformation_accuracy(), model.value_unit, node);
  add_text_parameter("rux_id", std::to_string(grid.model_code()), node);
  add_unit(model.value_unit, node);
  add_authority(model.method.authority, node);
  return true;
}

bool wkt_writer::write_vertical_offset(const vertical_model& model, wkt_object& node) const
{
  node.clear();
  const auto* offset = dynamic_cast<const fixed_vertical_offset*>(&model);
  if (offset == nullptr || !offset->is_valid())
    return false;
  const unit_of_measure& unit = model.value_unit;
  node.keyword = "PARAM_MT";
  node.add_value("Vertical_Offset");
  // The offset is held in metres and written in the height unit that follows it.
  const double factor = unit.factor != 0.0 ? unit.factor : 1.0;
  add_parameter("vertical_offset", offset->offset / factor, unit, node);
  if (model.has_parameter(grid_model_parameter::transformation_accuracy))
    add_accuracy(model.transformation_accuracy(), unit, node);
  add_unit(unit, node);
  wkt_object a;
  if (!write_authority(model.method.authority, a))
    write_authority(authority("EPSG", 9616), a);
  node.add_child(a);
  return true;
}

std::string wkt_writer::grid_file_text(const shift_grid& grid) const
{
  wkt_object node;
  // The writer runs as an argument, so it has finished with node before the body of text_of
  // starts. This works as long as text_of takes node by reference; the other text functions rely
  // on the same thing.
  return text_of(node, write_grid_file(grid, node));
}

std::string wkt_writer::geoid_model_text(const vertical_model& model) const
{
  wkt_object node;
  return text_of(node, write_geoid_model(model, node));
}

std::string wkt_writer::vertical_offset_text(const vertical_model& model) const
{
  wkt_object node;
  return text_of(node, write_vertical_offset(model, node));
}

std::string wkt_writer::vertical_transformation_text(const vertical_datum& vertical, coordinate_manager& manager)
{
  wkt_object node;
  return text_of(node, write_vertical_transformation(vertical, manager, node));
}

} // namespace Rux::geo2::wkt
