// Whole reference systems: the list of top-level objects that stands for a coordinate manager (one
// CRS per geodetic datum, survey datum first, then the TRANSFORMs and the vertical transformation),
// the single CRS whose DATUM carries the matrix to WGS 84, COMPD_CS, and FITTED_CS with the
// engineering grid. The crs fingerprint is the fingerprint of that tree.

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transform_manager.h"
#include "libraries/geo2/transformations/local_grid.h"
#include "libraries/geo2/transformations/transformation_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/wkt/wkt_writer.h"

#include <cstdio>

namespace Rux::geo2::wkt
{

// The tree is built without the WGS 84 matrix, so it takes the list form of write_crs. A failed
// write gives an empty string instead of a hash. The call isn't read-only for the manager: it may
// validate it and store generated names in it.
std::string crs_fingerprint(coordinate_manager& manager)
{
  wkt_writer writer(0);
  wkt_object tree;
  if (!writer.write_crs(manager, tree, false))
    return {};
  return wkt_fingerprint(tree);
}

// With the flag set and a matrix available, the result is the survey datum's CRS alone, and the
// other datums and the transformations aren't written. Otherwise node stays without a keyword and
// collects the whole list. A false return can leave its reason in error_, which is cleared on
// entry so that it speaks of this call only.
bool wkt_writer::write_crs(coordinate_manager& manager, wkt_object& node, bool with_wgs84_matrix)
{
  error_.clear();
  if (!manager.is_valid())
    manager.validate();
  if (!manager.is_valid())
    return false;
  geodetic_datum* survey = manager.get_survey_datum();
  if (survey == nullptr)
    return false;
  // Owned here until the function ends, because the DATUM is written through a raw pointer to it.
  const std::unique_ptr<transformation_matrix> matrix = manager.survey_datum_to_wgs84_matrix();
  bool result = false;
  if (matrix && with_wgs84_matrix)
  {
    result = write_datum_crs(manager, *survey, matrix.get(), node, false);
  }
  else
  {
    node.clear();
    const int survey_index = manager.survey_datum_index();
    wkt_object child;
    if (survey_index >= 0 && write_datum_crs(manager, *survey, nullptr, child, false))
      node.add_child(child);
    // The survey datum was written before the loop and is skipped here. With three datums and
    // survey index 1 the order is 1, 0, 2. Passing secondary as true keeps the engineering grid on
    // the survey system only.
    for (int i = 0; i < manager.datum_count(); ++i)
    {
      if (i == survey_index)
        continue;
      if (write_datum_crs(manager, *manager.get_datum(i), nullptr, child, true))
        node.add_child(child);
    }
    for (int i = 0; i < manager.transformation_count(); ++i)
    {
      const transformation_definition* definition = manager.transformation_at(i);
      if (definition == nullptr)
        continue;
      // Another kind of transformation that fails to write is dropped and the list goes on. A
      // definition with no transformation at all also ends up there, since dynamic_cast of a null
      // pointer gives null.
      if (write_transformation_definition(manager, *definition, child))
        node.add_child(child);
      else if (dynamic_cast<const transformation_grid*>(definition->get_transformation()) != nullptr)
      {
        // Saved without its grid the system could not be read again, and saved without the
        // transformation it would quietly lose it: the save is refused instead.
        error_ = "The grid transformation \"" + definition->name + "\" cannot be written: its grid is not described.";
        // Empties the partly built list, so the caller is left with an empty node beside the error
        // text.
        node.clear();
        return false;
      }
    }
    if (survey_index >= 0)
      if (const vertical_datum* vertical = manager.vertical_datum_for(survey_index))
        if (write_vertical_transformation(*vertical, manager, child))
          node.add_child(child);
    result = true;
  }
  // A non-empty context.name only switches the metadata on. Its text is replaced by the manager's
  // name, or by the survey datum's name when the manager has none, and the new value stays in the
  // writer after the call.
  if (!context.name.empty())
  {
    context.name = !manager.name.empty() ? manager.name : survey->name;
    wkt_object meta;
    if (write_metadata(context, meta))
      node.add_child(meta);
  }
  return result;
}

// Takes the manager at index 0 and ignores the others. The result is appended to node, which isn't
// cleared here, so existing children are kept.
bool wkt_writer::write_first_crs(transform_manager& managers, wkt_object& node)
{
  if (managers.empty())
    return false;
  wkt_object crs;
  if (!write_crs(*managers.coordinate_manager_at(0), crs, false))
    return false;
  node.add_child(crs);
  return true;
}

// Two questions choose the shape: is there a usable projection, and is there a vertical datum.
// Both give COMPD_CS around PROJCS, a projection alone PROJCS, a vertical datum alone COMPD_CS
// around GEOGCS, neither plain GEOGCS. A projection without a map projection counts as none. An
// engineering grid then wraps the result in FITTED_CS unless secondary is true.
bool wkt_writer::write_datum_crs(coordinate_manager& manager, const geodetic_datum& datum, const transformation* t,
                                 wkt_object& node, bool secondary)
{
  node.clear();
  const projection* projected = manager.projection_for(datum.name);
  const vertical_datum* vertical = manager.vertical_datum_for(datum.name);
  const geodetic_datum entry = with_angular_unit(manager, datum);
  wkt_object crs;
  bool written = false;
  if (projected != nullptr && projected->get_map_projection() != nullptr)
    written = vertical != nullptr ? write_compound_projected_crs(&manager, *vertical, *projected, entry, t, crs)
                                  : write_projected_crs(&manager, *projected, entry, t, crs, true);
  else
    written = vertical != nullptr ? write_compound_geographic_crs(manager, *vertical, entry, t, crs)
                                  : write_geographic_crs(entry, t, crs, true);
  if (!written)
    return false;
  const engineering_datum& engineering = manager.get_engineering_datum();
  if (engineering.grid() != nullptr && !secondary)
    return write_fitted_crs(manager, engineering, crs, node);
  node = crs;
  return true;
}

// Writes one datum's system in the form asked for by kinds, where 0x04 selects PROJCS and 0x02
// GEOGCS. For the survey datum 0x04 is tested first: a value of 6 that isn't the native kind gives
// PROJCS, and fails without a projection instead of falling back to GEOGCS.
bool wkt_writer::write_crs_component(coordinate_manager& manager, const std::string& datum_name, uint16_t kinds,
                                     wkt_object& node)
{
  node.clear();
  if (datum_name == manager.survey_datum_name())
  {
    geodetic_datum* entry = manager.find_geodetic_datum(datum_name);
    if (entry == nullptr)
      return false;
    // An exact match, not a bit test: only the native kind gets the full form, with its vertical
    // part and FITTED_CS where the manager has them.
    if (kinds == manager.native_kind(true))
      return write_datum_crs(manager, *entry, nullptr, node, false);
    const geodetic_datum copy = with_angular_unit(manager, *entry);
    if (kinds & 0x04)
    {
      const projection* projected = manager.projection_for(entry->name);
      if (projected == nullptr || projected->get_map_projection() == nullptr)
        return false;
      return write_projected_crs(&manager, *projected, copy, nullptr, node, true);
    }
    if (kinds & 0x02)
      return write_geographic_crs(copy, nullptr, node, true);
    return false;
  }
  // Other datums answer only to 0x02, yet go through the full choice of shapes, so one that has
  // its own projection still comes out as PROJCS.
  if (kinds & 0x02)
    if (geodetic_datum* entry = manager.find_geodetic_datum(datum_name))
      return write_datum_crs(manager, *entry, nullptr, node, true);
  return false;
}

bool wkt_writer::write_compound_projected_crs(coordinate_manager* manager, const vertical_datum& vertical,
                                              const projection& projected, const geodetic_datum& datum,
                                              const transformation* t, wkt_object& node)
{
  node.clear();
  if (manager == nullptr)
    return false;
  std::string name = manager->item_name(item_kind::crs, true);
  // Without a stored name one is built from the parts: datum "A", projection "B" and vertical
  // datum "C" give "A / B + C". It is then stored in the manager under the same item kind that was
  // looked up.
  if (name.empty())
  {
    name = datum.name;
    if (projected.get_map_projection() != nullptr)
      name += " / " + projected.name;
    if (!vertical.name.empty())
      name += " + " + vertical.name;
    manager->set_item_name(item_kind::crs, name);
  }
  node.keyword = "COMPD_CS";
  node.add_value(escape_quotes(name));
  wkt_object child;
  if (write_projected_crs(manager, projected, datum, t, child, true))
    node.add_child(child);
  if (write_vertical_crs(vertical, child, true))
    node.add_child(child);
  add_authority(manager->authority, node);
  return true;
}

bool wkt_writer::write_compound_geographic_crs(coordinate_manager& manager, const vertical_datum& vertical,
                                               const geodetic_datum& datum, const transformation* t, wkt_object& node)
{
  node.clear();
  std::string name = manager.item_name(item_kind::crs, true);
  if (name.empty())
  {
    name = datum.name + " + " + vertical.name;
    manager.set_item_name(item_kind::crs, name);
  }
  node.keyword = "COMPD_CS";
  node.add_value(escape_quotes(name));
  wkt_object child;
  // Either part failing fails the whole COMPD_CS. The horizontal system has to be added before the
  // vertical one, as the two are told apart by position.
  if (!write_geographic_crs(datum, t, child, true))
    return false;
  node.add_child(child);
  if (!write_vertical_crs(vertical, child, true))
    return false;
  node.add_child(child);
  add_authority(manager.authority, node);
  return true;
}

// The name comes from the manager's stored item, then from the engineering datum, and last from a
// hash of the grid. Only the hashed name is stored back.
bool wkt_writer::write_fitted_crs(coordinate_manager& manager, const engineering_datum& engineering,
                                  const wkt_object& crs_node, wkt_object& node)
{
  std::string name = manager.item_name(item_kind::engineering_datum, true);
  if (name.empty())
    name = engineering.name;
  if (name.empty())
  {
    name = local_grid_name(engineering);
    manager.set_item_name(item_kind::engineering_datum, name);
  }
  wkt_object grid;
  // Written before node is touched, so a grid that can't be described leaves node as it was.
  if (!write_engineering_grid(engineering.grid(), grid))
    return false;
  // The CRS node may be this very node's child: keep a copy before clearing.
  const wkt_object crs = crs_node;
  node.clear();
  node.keyword = "FITTED_CS";
  node.add_value(escape_quotes(name));
  if (extended == 1)
  {
    wkt_object datum;
    datum.keyword = "DATUM";
    datum.add_value(escape_quotes(engineering.datum_item.name));
    add_authority(engineering.datum_item.authority, datum);
    node.add_child(datum);
  }
  node.add_child(grid);
  node.add_child(crs);
  return true;
}

// Only the one-point and two-point definitions can be written; a null grid or another definition
// returns false with node empty.
bool wkt_writer::write_engineering_grid(const local_grid_item* grid, wkt_object& node) const
{
  node.clear();
  if (grid == nullptr)
    return false;
  const int32_t variant = grid->definition();
  if (variant != local_grid_definition::one_point && variant != local_grid_definition::two_points)
    return false;
  node.keyword = "PARAM_MT";
  node.add_value("engineering");
  const vertex3d& local = grid->local_point();
  const vertex3d& global = grid->global_point();
  add_number_parameter("x_local", local.x, node);
  add_number_parameter("y_local", local.y, node);
  add_number_parameter("z_local", local.z, node);
  add_number_parameter("x_global", global.x, node);
  add_number_parameter("y_global", global.y, node);
  add_number_parameter("z_global", global.z, node);
  if (variant == local_grid_definition::one_point)
  {
    // The stored azimuths are in radians and the factor is 180/π, so a stored π/2 is written as
    // 90.
    const unit_of_measure degree = unit_of_measure::degree();
    // The item keeps each azimuth as the pair of its axes' azimuths; its parameter is the grid's.
    add_parameter("azimuth_local", grid->parameter_value(local_grid_parameter::lg_local_azimuth) * 57.29577951308232,
                  degree, node);
    add_parameter("azimuth_global", grid->parameter_value(local_grid_parameter::lg_global_azimuth) * 57.29577951308232,
                  degree, node);
    add_number_parameter("x_scale", grid->scale().x, node);
    add_number_parameter("y_scale", grid->scale().y, node);
  }
  else
  {
    // The second pair of points takes the place of the azimuths and scales, and is written in x
    // and y only.
    const vertex3d& local_to = grid->local_point_to();
    const vertex3d& global_to = grid->global_point_to();
    add_number_parameter("x_local_to", local_to.x, node);
    add_number_parameter("y_local_to", local_to.y, node);
    add_number_parameter("x_global_to", global_to.x, node);
    add_number_parameter("y_global_to", global_to.y, node);
  }
  return true;
}

// The name depends on the grid's text alone, so equal grids get equal names. Changing the word
// list, the parameter names or the number format would give the same grid a different name.
std::string wkt_writer::local_grid_name(const engineering_datum& engineering) const
{
  std::string text = engineering_grid_text(engineering.grid());
  // Word order matters: "PARAM_MT" must go before "_", or it would no longer match. A parameter
  // "x_local" with value 5 shrinks to "x5". The search resumes at the erased position, because the
  // text after it has moved there.
  for (const std::string_view word :
       {"PARAMETER", "PARAM_MT", "[", "]", "local", "global", "scale", "rotation", "_", "engineering", "\"", ","})
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
      text.erase(at, word.size());
  // This is 32-bit FNV-1a, which relies on unsigned wrap-around. The cast to unsigned char gives
  // bytes above 127 the same hash whether char is signed or not.
  uint32_t hash = 2166136261u;
  for (const char c : text)
  {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08x", hash);
  return std::string("Local Grid ") + digits;
}

std::string wkt_writer::crs_text(coordinate_manager& manager, bool with_wgs84_matrix)
{
  wkt_object node;
  return text_of(node, write_crs(manager, node, with_wgs84_matrix));
}

std::string wkt_writer::first_crs_text(transform_manager& managers)
{
  wkt_object node;
  return text_of(node, write_first_crs(managers, node));
}

std::string wkt_writer::datum_crs_text(coordinate_manager& manager, const geodetic_datum& datum,
                                       const transformation* t)
{
  wkt_object node;
  // Written as a primary system, so the manager's engineering grid is included as FITTED_CS.
  return text_of(node, write_datum_crs(manager, datum, t, node, false));
}

// Calls its writer directly, as does the geographic variant below: no FITTED_CS is added, and the
// datum keeps its own angular unit instead of taking the manager's.
std::string wkt_writer::compound_projected_crs_text(coordinate_manager* manager, const vertical_datum& vertical,
                                                    const projection& projected, const geodetic_datum& datum,
                                                    const transformation* t)
{
  wkt_object node;
  return text_of(node, write_compound_projected_crs(manager, vertical, projected, datum, t, node));
}

std::string wkt_writer::compound_geographic_crs_text(coordinate_manager& manager, const vertical_datum& vertical,
                                                     const geodetic_datum& datum, const transformation* t)
{
  wkt_object node;
  return text_of(node, write_compound_geographic_crs(manager, vertical, datum, t, node));
}

// local_grid_name hashes this text, so a change to its form also changes generated grid names.
std::string wkt_writer::engineering_grid_text(const local_grid_item* grid) const
{
  wkt_object node;
  return text_of(node, write_engineering_grid(grid, node));
}

// Works on a copy, so the manager's own datum keeps its unit. The GEOGCS states the unit set here,
// and write_projected_crs passes that same unit on for the projection's angles, which keeps the
// two in agreement.
geodetic_datum wkt_writer::with_angular_unit(const coordinate_manager& manager, const geodetic_datum& entry)
{
  geodetic_datum copy = entry;
  const unit_of_measure resolved = unit_of_measure::resolve(manager.angular_unit(), unit_type::angular);
  // The whole identity goes with the name and factor: the entry's own authority beside another
  // unit's factor would be read back as the unit that authority names.
  unit_of_measure unit = copy.unit();
  unit_of_measure::assign(unit, resolved);
  copy.set_unit(unit);
  copy.update_unit();
  return copy;
}

} // namespace Rux::geo2::wkt
