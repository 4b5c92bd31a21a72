// The vertical transformation readers of wkt_reader: a TRANSFORM holding a VERT_CS and its height
// models (fixed offsets, geoid and height-correction models in grid or TIN files), tied to the
// horizontal system the heights belong to.

#include <cmath>
#include <memory>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/grid_model_item.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/wkt/precision.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"

namespace Rux::geo2::wkt
{

namespace
{

// A non-empty list yields its first child and the rest of the list is ignored; an empty list or
// any other node comes back as itself, so callers still have to test the keyword. The result
// refers into the argument, which must outlive it.
const wkt_object& unwrap_vertical_node(const wkt_object& node)
{
  return node.is_list() && !node.children.empty() ? node.children.front() : node;
}

// The first object with the keyword anywhere below `node`, depth first.
const wkt_object* find_below_node(const wkt_object& node, std::string_view keyword)
{
  // `node` itself is not tested. A child is tested before its own subtree, and that subtree before
  // the next sibling, so a match nested in the first child wins over one that is itself the second
  // child.
  for (const wkt_object& child : node.children)
  {
    if (child.keyword_is(keyword))
      return &child;
    if (const wkt_object* found = find_below_node(child, keyword))
      return found;
  }
  return nullptr;
}

// True when the PROJCS reads as the projection and survey datum the manager already holds.
bool is_held_projected_system(const wkt_object& projcs, coordinate_manager& manager)
{
  // The PROJCS is read by a reader of its own into a scratch manager, so the comparison adds
  // nothing to `manager`.
  wkt_reader reader;
  coordinate_manager scratch;
  std::string name;
  if (!reader.read_projected_crs(projcs, name, scratch) || scratch.datum_count() == 0 ||
      scratch.get_map_projection() == nullptr)
    return false;
  // Entry 0 and the projection of `manager` are used without a test here: the caller must have
  // made sure that it holds a datum and a projection.
  const geodetic_datum& own = *manager.get_datum(0);
  const geodetic_datum& read = *scratch.get_datum(0);
  // The projections are compared as written text, so parameters that differ by less than the
  // written decimals count as equal. The meridian has a tolerance of its own, while the datum name
  // and the ellipsoid must compare equal.
  return read.name == own.name && read.ellipsoid == own.ellipsoid &&
         std::fabs(read.meridian.longitude - own.meridian.longitude) <= 1e-9 &&
         wkt_writer(0).projection_text(scratch.get_map_projection(), true) ==
             wkt_writer(0).projection_text(manager.get_map_projection(), true);
}

} // namespace

// This test picks the branch in read_vertical_model: a name that passes becomes a fixed offset,
// and any other name is tried as a geoid model.
bool wkt_reader::is_vertical_offset_name(std::string_view name)
{
  return matches_loosely(name, "Fixed_Height_Offset") || matches_loosely(name, "Vertical_Offset");
}

// The loose match does not set the model type: read_geoid_model compares the two names in their
// exact spelling.
bool wkt_reader::is_geoid_model_name(std::string_view name)
{
  return matches_loosely(name, "Geoid_Height_Model") || matches_loosely(name, "Height_Correction_Model");
}

bool wkt_reader::is_horizontal_offset_name(std::string_view name)
{
  return matches_loosely(name, "Horizontal_Offset_Model") || starts_with_trimmed(name, "grid_shift");
}

// The comparison is exact and the table is in lower case, so "File_Type" gives -1 where
// "file_type" gives 17. Since 0 is the id of a known name, "not found" has to be negative. Names
// that share an id are handled alike by read_geoid_model: "ellipsoid" and "model_datum_name" both
// set the datum name of the model.
int32_t wkt_reader::grid_parameter_id(std::string_view name)
{
  static constexpr struct
  {
    std::string_view name;
    int32_t id;
  } table[] = {{"geoid_model_name", 1},
               {"shift_model_name", 1},
               {"geoid_model_file", 14},
               {"shift_model_file", 14},
               {"file_format", 15},
               {"file_type", 17},
               {"interpolation_method", 18},
               {"data_mask", 20},
               {"file_unit", 22},
               {"transformation_accuracy", 26},
               {"rux_id", 0},
               {"model_datum_name", 7},
               {"ellipsoid", 7}};
  for (const auto& row : table)
    if (row.name == name)
      return row.id;
  return -1;
}

// Reads one model and stores it as a new vertical datum tied to entry 0 of the manager, which must
// already exist. The vertical datum is added only after the model was read, so a refused text adds
// none.
bool wkt_reader::read_vertical_model(std::string_view text, coordinate_manager& manager)
{
  const wkt_object root(text);
  // A root without keyword and values is only a wrapper, and its first child is the model. An
  // empty text has no child to step into: the root is kept and then refused for not being a
  // PARAM_MT.
  const wkt_object& node =
      !root.keyword.empty() || !root.values.empty() || root.children.empty() ? root : root.children.front();
  if (manager.datum_count() == 0)
    return add_error("No geographic CRS found - Vertical to vertical transformations are not currently supported. ");
  const std::string horizontal = manager.get_datum(0)->name;
  vertical_datum datum;
  if (!read_vertical_model(node, horizontal, 0, datum, manager))
    return false;
  datum.set_geodetic_datum_name(horizontal);
  datum.set_geodetic_datum_index(0);
  manager.add_vertical_datum(datum);
  return true;
}

// The horizontal system is settled first, because each model read afterwards is given its name and
// index. Then the children are applied in the order they are written, and other keywords are
// skipped. On failure nothing is rolled back: `datum` may keep models read before the refused one,
// and the manager a geodetic datum added for this text.
bool wkt_reader::read_vertical_transformation(const wkt_object& input, vertical_datum& datum,
                                              coordinate_manager& manager)
{
  const wkt_object& node = unwrap_vertical_node(input);
  if (!node.keyword_is("TRANSFORM"))
    return add_error("Vertical transformation not of type transform. ");
  if (node.children.empty())
    return add_error("No elements in vertical transformation. ");

  static constexpr std::string_view no_horizontal =
      "No geographic CRS found - Vertical to vertical transformations are not currently supported. ";
  std::string horizontal_name;
  int datum_index = -1;
  // A PROJCS contains a GEOGCS of its own, so it must be looked for first; the search for GEOGCS
  // would find the inner one and the projection would go unnoticed.
  if (const wkt_object* projcs = find_below_node(node, "PROJCS"))
  {
    if (manager.get_map_projection() != nullptr && manager.datum_count() > 0)
    {
      // The writer repeats the system's own PROJCS here; any other (another datum, a second
      // projection) would be dropped, the heights tied to a system the text does not give.
      if (!is_held_projected_system(*projcs, manager))
        return add_error("The PROJCS of a height transformation is not the system's own: a second projected CRS "
                         "cannot be held. ");
      horizontal_name = manager.get_datum(0)->name;
      datum_index = 0;
    }
    else
    {
      if (!read_projected_crs(*projcs, horizontal_name, manager))
        return false;
      // Reading gives back only the name of the datum, but the models also need its index.
      datum_index = manager.find_geodetic_datum_index(horizontal_name);
      if (datum_index < 0)
        return add_error(no_horizontal);
    }
  }
  else if (const wkt_object* geogcs = find_below_node(node, "GEOGCS"))
  {
    horizontal_name = unescape_quotes(geogcs->value(0));
    // A GEOGCS whose name the manager already holds serves as a reference: the held datum is used
    // and the contents of the node are not compared with it. Only an unknown name makes the node a
    // definition to be read, and then it needs children.
    datum_index = manager.find_geodetic_datum_index(horizontal_name);
    if (datum_index < 0)
    {
      geodetic_datum read;
      unit_of_measure angular(1.0, 0);
      std::unique_ptr<transformation> own;
      if (geogcs->children.empty() || !read_geographic_datum(*geogcs, read, angular, own))
        return add_error("Vertical transformation referred to a non-existent horizontal CRS. ");
      manager.add_geodetic_datum(read);
      // The lookup must use the name the entry was added under, so it is taken from the datum just
      // read.
      horizontal_name = read.name;
      datum_index = manager.find_geodetic_datum_index(horizontal_name);
    }
  }
  else
  {
    // With no horizontal system in the text, the first datum of the manager stands in, but only
    // beside exactly one VERT_CS. Two of them would describe a step from one height system to
    // another, which is refused. Only direct children count here, unlike the searches above.
    int vertical_systems = 0;
    for (const wkt_object& child : node.children)
      if (child.keyword_is("VERT_CS"))
        ++vertical_systems;
    if (vertical_systems != 1 || manager.datum_count() == 0)
      return add_error(no_horizontal);
    horizontal_name = manager.get_datum(0)->name;
    datum_index = 0;
  }

  authority transform_authority;
  bool has_authority = false;
  for (const wkt_object& child : node.children)
  {
    if (child.keyword_is("PARAM_MT"))
    {
      if (!read_vertical_model(child, horizontal_name, datum_index, datum, manager))
        return false;
    }
    else if (child.keyword_is("CONCAT_MT"))
    {
      if (child.children.empty())
        return add_error("No models in concat_mt list of vertical transformation. ");
      for (const wkt_object& model : child.children)
        if (!read_vertical_model(model, horizontal_name, datum_index, datum, manager))
          return false;
    }
    else if (child.keyword_is("VERT_CS"))
    {
      if (!read_vertical_datum(child, datum))
        return false;
    }
    else if (child.keyword_is("AUTHORITY"))
    {
      authority a;
      // An unusable AUTHORITY is passed over without an error and leaves an earlier usable one in
      // force; of several usable ones the last counts.
      if (read_authority_node(child, a) && a.code >= 0 && !a.name.empty())
      {
        transform_authority = a;
        has_authority = true;
      }
    }
  }
  if (has_authority)
    datum.relation.set_authority(transform_authority);
  const std::string name = unescape_quotes(node.value(0));
  if (!name.empty())
    datum.relation.set_name(name);
  return true;
}

// Either branch creates the model inside `datum` and leaves `added` pointing at it; accuracy and
// authority are then set through that pointer, the same way for both kinds.
bool wkt_reader::read_vertical_model(const wkt_object& input, const std::string& horizontal_name, int datum_index,
                                     vertical_datum& datum, coordinate_manager& manager)
{
  const wkt_object& node = unwrap_vertical_node(input);
  if (!node.keyword_is("PARAM_MT"))
    return add_error("Vertical model not of type param_mt.");
  if (node.value_count() < 1)
    return add_error("Vertical model does not have enough parameters.");
  const parameter_list_t list = parameter_list(node.children);
  vertical_model* added = nullptr;
  if (is_vertical_offset_name(unescape_quotes(node.value(0))))
  {
    // Without its offset the model cannot be made; the refusal says so, like every other one.
    const parameter_record* offset = find_parameter(list, "vertical_offset");
    if (offset == nullptr)
      return add_error("Vertical model does not have enough parameters.");
    unit_of_measure unit = unit_of_measure::metre();
    // Only a UNIT directly below the model counts, and the last one that parses wins. The offset
    // is passed on together with its unit and not converted here: 1.5 with a foot unit stays 1.5
    // and foot.
    for (const wkt_object& child : node.children)
      if (child.keyword_is("UNIT"))
      {
        unit_of_measure parsed(1.0, 0);
        if (parse_unit(child, parsed))
          unit = parsed;
      }
    added = datum.add_offset(number(offset->value), unit, horizontal_name, datum_index);
  }
  else
  {
    std::unique_ptr<geoid> model;
    int32_t model_type = 0;
    std::string model_datum;
    if (!read_geoid_model(node, model, model_type, model_datum))
      return false;
    if (model_datum.empty())
      model_datum = horizontal_name;
    // The datum named by the model has precedence for the ellipsoid. A name the manager does not
    // hold, as "Local Geoid Height Model" from read_geoid_model may be, falls back to the datum at
    // `datum_index`. When that fails too, no ellipsoid is set.
    const geodetic_datum* horizontal = manager.find_geodetic_datum(model_datum);
    if (horizontal == nullptr && datum_index >= 0 && datum_index < manager.datum_count())
      horizontal = manager.get_datum(datum_index);
    if (horizontal != nullptr)
      model->set_ellipsoid(horizontal->ellipsoid, false);
    // The geoid is only lent to this call: `model` keeps the ownership and destroys it at the end
    // of the block.
    added = datum.add_geoid_model(model.get(), model_datum, datum_index, model_type);
    if (added != nullptr && horizontal != nullptr)
      added->set_ellipsoid(horizontal->ellipsoid, false);
  }
  if (added == nullptr)
    return add_error("Vertical model does not have enough parameters.");
  if (const parameter_record* accuracy = find_parameter(list, "transformation_accuracy"))
    added->set_transformation_accuracy(number(accuracy->value), false);
  authority a;
  if (read_authority(node.children, a))
    added->set_authority(a);
  return true;
}

// Collects the PARAMETER records into one parameter set and lets the registry build the evaluator
// from it. After a failure `geoid_out` is null, but the type and the datum name may already be
// filled.
bool wkt_reader::read_geoid_model(const wkt_object& input, std::unique_ptr<geoid>& geoid_out, int32_t& model_type_out,
                                  std::string& model_datum_name_out)
{
  geoid_out.reset();
  model_type_out = 0;
  model_datum_name_out.clear();
  const wkt_object& node = unwrap_vertical_node(input);
  if (!node.keyword_is("PARAM_MT") || node.value_count() < 1)
    return add_error("Geoid not of PARAM_MT type. ");
  const std::string name = unescape_quotes(node.value(0));
  bool named = true;
  if (name == "Geoid_Height_Model")
    model_type_out = grid_model_geoid_height;
  else if (name == "Height_Correction_Model")
    model_type_out = grid_model_height_correction;
  else
  {
    // Any other name is accepted as a geoid height model. Unless a name parameter follows, `named`
    // stays false and the defaults further down replace the datum name and the coordinate unit.
    model_type_out = grid_model_geoid_height;
    named = false;
  }

  grid_model_parameters parameters;
  parameters.set_name(name);
  parameters.set_coordinate_unit_code(std::string("meters"), false);
  std::string interpolation;
  std::string file;
  // Records are applied in order, so a repeated parameter overrides the earlier one. Ids without a
  // case of their own are stored as text.
  for (const parameter_record& r : parameter_list(node.children))
  {
    const int32_t id = grid_parameter_id(r.name);
    switch (id)
    {
    case -1: break;
    case grid_model_parameter::name:
      parameters.set_name(r.value);
      named = true;
      break;
    // The unit is taken from the UNIT inside the record, not from its value; without a usable one
    // "meters" stays.
    case 22:
      if (unit_is_set(r.unit))
        parameters.set_coordinate_unit_code(r.unit, false);
      break;
    case 7: model_datum_name_out = r.value; break;
    case 18:
      // Kept beside the parameter set because the defaults for unnamed models depend on it.
      interpolation = r.value;
      parameters.set_parameter(id, r.value, false);
      break;
    default:
      parameters.set_parameter(id, r.value, false);
      if (id == grid_model_parameter::model_file)
        file = r.value;
      break;
    }
  }
  // These defaults override a model datum name and file unit read above. With the file "a.bin" and
  // no interpolation, the datum name becomes "a.bin" and the unit degrees; with "tin" they become
  // "Local Geoid Height Model" and meters. With neither file nor interpolation the datum name ends
  // up empty, and read_vertical_model puts the horizontal name in its place.
  if (!named)
  {
    parameters.set_name(name);
    if (interpolation != "tin" && interpolation != "pro")
    {
      model_datum_name_out = file;
      parameters.set_coordinate_unit_code(std::string("degrees"), false);
    }
    else
    {
      model_datum_name_out = "Local Geoid Height Model";
      parameters.set_model_code(900, false);
      parameters.set_coordinate_unit_code(std::string("meters"), false);
    }
  }
  unit_of_measure height = unit_of_measure::metre();
  // This is the unit of the heights, separate from the coordinate unit of the file set above.
  for (const wkt_object& child : node.children)
    if (child.keyword_is("UNIT"))
    {
      unit_of_measure parsed(1.0, 0);
      if (parse_unit(child, parsed))
        height = parsed;
    }
  parameters.set_value_unit(height);
  // The factory looks the file up in the geoid folder of the geodetic settings itself.
  geoid_out = geoid_evaluator_registry::instance().create_geoid_evaluator(parameters);
  if (!geoid_out)
    return add_error("Could not construct geoid object - file type or interpolation method not supported. ");
  return true;
}

} // namespace Rux::geo2::wkt
