/*
 * Reads catalogue entries, as WKT or as separated fields, into plain info objects and turns the
 * shift and geoid ones into grid model parameters. Each read() picks names, codes, units and file
 * names out of the text and keeps a definition text, which transform_wkt() later returns.
 * to_grid_model_parameters() works from the fields alone, passes the shared part through
 * fill_common(), and gives untouched parameters for id 0. The file path is not taken from the
 * text, so it has to be set separately, and for a geoid entry after read(), which clears it.
 */
#include "libraries/geo2/epsg/model_entries.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <boost/algorithm/string/trim.hpp>

#include "libraries/geo2/wkt/wkt_reader.h"

namespace Rux::geo2::wkt
{

namespace
{

using node = const_wkt_object_node;

// A missing node and a missing EPSG authority both give 0, which the rest of the code treats as
// "no code". Value 0 of the authority is its name and value 1 the code, so
// AUTHORITY["EPSG","4326"] gives 4326.
int32_t epsg_code(const node* n)
{
  if (!n)
    return 0;
  const node* authority = n->child_with_value("AUTHORITY", "EPSG");
  return authority ? authority->value_as_int(1) : 0;
}

// The last path component without its last extension; "/" and "\" both separate.
std::string stem(std::string_view path)
{
  const size_t slash = path.find_last_of("/\\");
  // The folder goes first, so a dot in a folder name is not taken for the extension: "v1.2/grid"
  // gives "grid". A dot at the very start is kept too, so ".gsb" stays ".gsb".
  if (slash != std::string_view::npos)
    path.remove_prefix(slash + 1);
  const size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot != 0)
    path = path.substr(0, dot);
  return std::string(path);
}

bool ends_with(const std::string& s, std::string_view tail)
{
  // The size test must come first: with a longer tail the unsigned subtraction would wrap and
  // compare() would throw.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Strips the letter or three-character ending that tells the two files of a pair apart, so both
// lead to one base name: with "E", "X" and "X2C", "gridE", "gridX" and "gridX2C" all give "grid".
// The match is case-sensitive, `one` and `other` must be single characters, and `c2` must have
// three.
std::string grid_file_base(std::string file, std::string_view one, std::string_view other, std::string_view c2)
{
  if (ends_with(file, one) || ends_with(file, other))
    file.pop_back();
  else if (ends_with(file, c2))
    file.resize(file.size() - 3);
  return file;
}

datum_ellipsoid ellipsoid_of(const node& crs)
{
  datum_ellipsoid out = datum_ellipsoid::invalid();
  if (const node* spheroid = crs.find("SPHEROID"))
  {
    wkt_reader reader;
    // When the spheroid cannot be read, its name is still kept in the invalid figure.
    if (!reader.read_ellipsoid(spheroid->to_wkt_object(), out))
      out = datum_ellipsoid::invalid(spheroid->name());
  }
  return out;
}

// The text with the first AUTHORITY["RUX", ...] inside its first TRANSFORM removed.
std::string without_rux_authority(const std::string& text)
{
  if (text.empty())
    return text;
  wkt_object tree(text);
  wkt_object* transform = tree.find("TRANSFORM");
  if (!transform)
    return text;
  if (wkt_object* rux = transform->find_named("AUTHORITY", "RUX"))
    transform->remove(rux);
  // Once a TRANSFORM is found the tree is written out afresh, so the layout can differ from the
  // input even when there was no RUX authority to remove.
  return tree.to_string(false);
}

// Standard base-10 conversion: leading blanks and a sign, digits up to the first other
// character; false when there is no digit or the number does not fit 32 bits.
bool leading_int(std::string_view text, int64_t& out)
{
  // strtoll needs a terminating zero, which a string_view does not promise.
  const std::string s(text);
  const char* begin = s.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it, so an old ERANGE would make a good
  // number fail.
  errno = 0;
  const long long v = std::strtoll(begin, &end, 10);
  // "12abc" gives 12; "abc" and "3000000000" are refused, and `out` then keeps its value.
  if (end == begin || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    return false;
  out = v;
  return true;
}

// One UNIT node through the WKT reader's unit reader; the unit is left as it was when the
// node cannot be read.
void read_unit(const node& unit_node, unit_of_measure& unit)
{
  wkt_reader reader;
  unit_of_measure parsed(1.0, 0);
  if (reader.parse_unit(unit_node.to_wkt_object(), parsed))
    unit = parsed;
}

// The folder of a definition file: its parent path, empty when it has none.
std::string parent_folder(const std::string& path)
{
  return std::filesystem::path(path).parent_path().string();
}

bool valid_figure(const datum_ellipsoid& e)
{
  // A NaN axis fails these comparisons, so it counts as no figure and the callers fall back to a
  // name.
  return e.a > 0.0 && e.b >= 0.0;
}

// The height unit as the parameters' value unit: name, aliases, factor and the type when
// the unit states one; parameters 24 and 25 are marked as given.
void set_model_unit(grid_model_parameters& parameters, const unit_of_measure& model_unit, int32_t type)
{
  unit_of_measure unit = parameters.value_unit;
  unit_of_measure::assign(unit, model_unit);
  if (type != 0)
    unit.type = type;
  parameters.set_value_unit(unit);
  // Seventeen significant digits are enough for a double to read back as exactly the same value,
  // and the longest such text fits the buffer.
  char factor[32];
  std::snprintf(factor, sizeof factor, "%.17g", unit.factor);
  parameters.set_parameter(grid_model_parameter::value_unit_name, unit.name, false);
  parameters.set_parameter(grid_model_parameter::value_unit_factor, std::string(factor), false);
}

// The steps both entries share: code and name, authorities, file, format, interpolation,
// units, accuracy and the named world area.
void fill_common(grid_model_parameters& parameters, const model_id& id, const std::string& name, int32_t transform_code,
                 int32_t method_code, int32_t variant, const std::string& file_name, const std::string& file_path,
                 const std::string& file_format, const std::string& interpolation, const unit_of_measure& file_unit,
                 const unit_of_measure& model_unit, int32_t model_unit_type, bool has_accuracy, double accuracy,
                 const std::string& area_name)
{
  namespace p = grid_model_parameter;
  const int32_t code = model_number(id);
  parameters.set_model_code(code, false);
  parameters.set_authority("RUX", code);
  parameters.set_parameter(p::name, name, false);
  // Code 0 means that the entry stated none, so no EPSG authority is written for it.
  if (transform_code != 0)
    parameters.set_authority("EPSG", transform_code);
  if (method_code != 0)
    parameters.method.set_authority("EPSG", method_code);
  parameters.set_variant(variant, false);
  parameters.set_model_file(file_name, false);
  parameters.set_model_folder(parent_folder(file_path), false);
  parameters.set_grid_format(file_format, false);
  // The interpolation text is stored under both keys.
  parameters.set_parameter(p::shift_kind, interpolation, false);
  parameters.set_parameter(p::interpolation, interpolation, false);
  if (unit_is_set(file_unit))
    parameters.set_coordinate_unit_code(file_unit, false);
  if (unit_is_set(model_unit))
    set_model_unit(parameters, model_unit, model_unit_type);
  if (has_accuracy)
    parameters.set_transformation_accuracy(accuracy, false);
  if (!area_name.empty())
  {
    parameters.set_world_area();
    parameters.area.set_name(area_name);
  }
}

} // namespace

datum_ellipsoid ellipsoid_named(const std::string& name)
{
  return datum_ellipsoid::invalid(name);
}

model_id to_model_id(int64_t n)
{
  if (n >= 0)
    return model_id(static_cast<uint64_t>(n));
  // Maps a negative number to the wrapped unsigned value, so that model_number() gives it back.
  // For -5, -(n + 1) is 4, adding 1 makes 5, and 0 - 5 has the low 32 bits 0xFFFFFFFB, which read
  // as -5. Adding 1 before negating keeps the smallest int64_t from overflowing.
  return model_id(0) - model_id(static_cast<uint64_t>(-(n + 1)) + 1u);
}

int32_t model_number(const model_id& id)
{
  // Keeps the low 32 bits as a signed number: the whole value for an id made from a 32-bit number,
  // a shortened one for a longer id.
  return static_cast<int32_t>(static_cast<uint32_t>(id & model_id(0xFFFFFFFFu)));
}

bool parse_model_id(const std::string& text, model_id& id, bool& is_short)
{
  // Length alone separates the two forms. Up to eight characters go through leading_int(), so
  // "12ab" is the short id 12; from nine on, each character must be a digit. On failure `id` and
  // `is_short` are left unchanged.
  if (text.size() <= 8)
  {
    int64_t n = 0;
    if (!leading_int(text, n))
      return false;
    id = to_model_id(n);
    is_short = true;
    return true;
  }
  // A long id is a whole decimal number of at most 128 bits.
  if (text.size() > 39)
    return false;
  model_id value = 0;
  for (const char c : text)
  {
    if (c < '0' || c > '9')
      return false;
    const model_id next = value * 10u + static_cast<unsigned>(c - '0');
    // Dividing back shows whether the step wrapped. For 2^128, which has 39 digits and passes the
    // length test, the last step wraps to 0, and 0 / 10 is not the previous value, so the text is
    // refused.
    if (next / 10u != value)
      return false;
    value = next;
  }
  id = value;
  is_short = false;
  return true;
}

// Fields that the text does not mention keep their earlier values, because nothing is reset here,
// unlike in geoid_model_info::read(). A used object therefore needs clear() first. Returns false
// without a TRANSFORM or with a RUX id that cannot be parsed.
bool shift_model_info::read(std::string_view text)
{
  const const_wkt_object document(text);
  const node* transform = document.find("TRANSFORM");
  if (!transform)
    return false;
  name = transform->name();
  transform_name = name;
  transform_code = epsg_code(transform);
  if (const node* rux = transform->child_with_value("AUTHORITY", "RUX"))
  {
    if (!parse_model_id(rux->value(1), id, id_is_short))
      return false;
  }
  bool seen_geographic = false;
  for (const node& child : transform->children())
  {
    const std::string_view keyword = child.keyword_text();
    if (keyword == "GEOGCS")
    {
      const datum_ellipsoid e = ellipsoid_of(child);
      // The first GEOGCS is the source and a later one the target; with more than two, the last
      // one stays as target.
      if (!seen_geographic)
      {
        source_code = epsg_code(&child);
        source_name = child.name();
        source_ellipsoid = e;
        seen_geographic = true;
      }
      else
      {
        target_code = epsg_code(&child);
        target_name = child.name();
        target_ellipsoid = e;
      }
    }
    else if (keyword == "PARAM_MT" || keyword == "CONCAT_MT")
    {
      // In a concatenation only the step named "grid_shift" describes the grid; without it the
      // node is passed over.
      const node* parameters = keyword == "PARAM_MT" ? &child : child.child_with_value("PARAM_MT", "grid_shift");
      if (!parameters)
        continue;
      method_code = epsg_code(parameters);
      if (const node* a = parameters->child_with_value("PARAMETER", "transformation_accuracy"))
      {
        has_accuracy = true;
        accuracy = a->value_as_double(1);
      }
      else
      {
        has_accuracy = false;
      }
      for (const node& p : parameters->children())
      {
        if (p.keyword_text() != "PARAMETER")
          continue;
        const std::string n = p.value(0);
        if (n.find("_file") == std::string::npos)
          continue;
        const std::string v = p.value(1);
        // The two difference files share a base name, so the first one met is enough:
        // "grids/conus.las" gives "conus", and the loop ends.
        if (n == "latitude_difference_file" || n == "longitude_difference_file")
        {
          file_name = stem(v);
          break;
        }
        if (n == "easting_difference_file")
        {
          file_name = grid_file_base(stem(v), "E", "X", "X2C");
          break;
        }
        if (n == "northing_difference_file")
        {
          file_name = grid_file_base(stem(v), "N", "Y", "Y2C");
          break;
        }
        // Another "_file" parameter keeps its value whole, folder and extension included. The loop
        // goes on, so a later file parameter can still replace it.
        file_name = v;
      }
    }
  }
  definition_text = std::string(text);
  // No target system with an EPSG code was found, so a PROJCS in the document, if there is one,
  // takes over. With a PARAM_MT also present, the definition becomes a copy of that PROJCS
  // carrying the grid parameters.
  if (target_code == 0)
  {
    const node* projected = document.find("PROJCS");
    if (projected)
    {
      projected_name = projected->name();
      if (const int32_t code = epsg_code(projected))
        projected_code = code;
      if (const node* parameters = document.find("PARAM_MT"))
      {
        wkt_object copy = projected->to_wkt_object();
        // A system "Grid A" with the transform "Shift 1" becomes "Grid A - Shift 1". Its EPSG
        // authority is then taken out, so that the changed copy does not pass for the plain
        // system.
        copy.set_value(0, projected->name() + " - " + name);
        if (wkt_object* authority = copy.child_with_value("AUTHORITY", "EPSG"))
          copy.remove(authority);
        copy.add_child(parameters->to_wkt_object());
        // The RUX authority is a child of the TRANSFORM, which the copy lacks, so it is carried
        // over to keep the model's id in the text.
        if (const node* rux = transform->child_with_value("AUTHORITY", "RUX"))
          copy.add_child(rux->to_wkt_object());
        definition_text = copy.to_string(false);
      }
    }
  }
  return true;
}

void shift_model_info::clear()
{
  // Both ellipsoids and the accuracy value outlive a clear; they are copied first because the
  // assignment below overwrites the whole object.
  const datum_ellipsoid source = source_ellipsoid, target = target_ellipsoid;
  const double kept_accuracy = accuracy;
  *this = shift_model_info();
  source_ellipsoid = source;
  target_ellipsoid = target;
  accuracy = kept_accuracy;
}

grid_model_parameters shift_model_info::to_grid_model_parameters() const
{
  grid_model_parameters parameters;
  if (id == 0)
    return parameters;
  fill_common(parameters, id, name, transform_code, method_code, 3, file_name, file_path, file_format,
              interpolation_method, file_unit, model_unit, model_unit_type, has_accuracy, accuracy, area_name);
  // A usable figure is passed on as it is; otherwise the name of the geographic system stands in
  // for it. The target follows the same rule.
  if (valid_figure(source_ellipsoid))
    parameters.set_source_ellipsoid(source_ellipsoid, false);
  else
    parameters.set_ellipsoid(source_name, false);
  if (valid_figure(target_ellipsoid))
    parameters.set_target_ellipsoid(target_ellipsoid, false);
  else
    parameters.set_target_ellipsoid(target_name, false);
  if (!source_name.empty())
    parameters.set_source_datum_name(source_name, false);
  if (!target_name.empty())
    parameters.set_target_datum_name(target_name, false);
  if (!projected_name.empty())
    parameters.set_model_text(projected_name, false);
  return parameters;
}

std::string shift_model_info::transform_wkt() const
{
  // A definition that read() rebuilt from a PROJCS comes back unchanged when it holds no
  // TRANSFORM, its RUX authority included.
  return without_rux_authority(definition_text);
}

// Takes the last run of digits in the name as the year, completing short ones: "geoid09" gives
// 2009, "egm96" 1996 and "geoid2012b" 2012. The two-digit split lies at 20, so 19 means 2019 and
// 20 means 1920. A name without digits gives -1.
int32_t year_from_file_name(std::string_view file_name)
{
  const size_t last = file_name.find_last_of("0123456789");
  if (last == std::string_view::npos)
    return -1;
  size_t first = last;
  while (first > 0 && std::isdigit(static_cast<unsigned char>(file_name[first - 1])))
    --first;
  // Only the last nine digits: a longer run is not a year and would not fit.
  if (last + 1 - first > 9)
    first = last + 1 - 9;
  const int32_t n = std::atoi(std::string(file_name.substr(first, last + 1 - first)).c_str());
  if (n < 20)
    return 2000 + n;
  if (n < 100)
    return 1900 + n;
  return n;
}

bool geoid_model_info::read(std::string_view text)
{
  // Starts from an empty object, so nothing from an earlier read stays behind. `text` must
  // therefore not view one of this object's own strings. Each failure below clears again, so a
  // false return leaves no half-read entry.
  clear();
  definition_text = std::string(text);
  const const_wkt_object document(definition_text);
  const node* transform = document.find("TRANSFORM");
  if (!transform)
  {
    clear();
    return false;
  }
  transform_name = display_name = name = transform->name();
  const node *param_mt = nullptr, *horizontal = nullptr, *geographic = nullptr, *source = nullptr, *vertical = nullptr;
  for (const node& child : transform->children())
  {
    const std::string_view keyword = child.keyword_text();
    if (keyword == "CONCAT_MT")
    {
      // The concatenation stands for a geoid step plus a height offset; its PARAM_MT child
      // describes the grid.
      param_mt = child.child("PARAM_MT");
      has_vertical_offset = true;
    }
    else if (keyword == "PARAM_MT")
    {
      param_mt = &child;
    }
    else if (keyword == "PROJCS" || keyword == "FITTED_CS")
    {
      horizontal = &child;
      geographic = source = child.child("GEOGCS");
    }
    else if (keyword == "GEOGCS")
    {
      horizontal = geographic = source = &child;
    }
    else if (keyword == "VERT_CS")
    {
      // With two height systems the first becomes the source and the last the target. A
      // height-level model lists the local height level before the EPSG 5714 heights, so the
      // latter supply vertical_name and vertical_code.
      if (vertical)
        source = vertical;
      vertical = &child;
    }
  }
  if (!param_mt || !horizontal || !geographic || !source || !vertical)
  {
    clear();
    return false;
  }
  vertical_name = vertical->name();
  vertical_code = epsg_code(vertical);
  geographic_name = geographic->name();
  geographic_code = epsg_code(geographic);
  horizontal_code = epsg_code(horizontal);
  display_name = transform_name + " - " + vertical_name + " - " + vertical_name;
  transform_code = epsg_code(transform);
  if (const node* rux = transform->child_with_value("AUTHORITY", "RUX"))
  {
    if (!parse_model_id(rux->value(1), id, id_is_short))
    {
      clear();
      return false;
    }
  }
  else if (const node* rux_id = transform->find_named("PARAMETER", "rux_id"))
  {
    id = to_model_id(rux_id->value_as_int(1));
  }
  model_kind_name = param_mt->name();
  param_mt_code = epsg_code(param_mt);
  auto parameter = [&](std::string_view key) { return param_mt->child_with_value("PARAMETER", key); };
  if (const node* p = parameter("geoid_model_file"))
    file_name = p->value(1);
  if (const node* p = parameter("geoid_model_name"))
  {
    name = p->value(1);
    std::string transform_part = transform_name;
    const size_t t_open = transform_part.rfind('('), t_close = transform_part.rfind(')');
    // Both brackets must be there and in order, or the erase length would be wrong.
    if (t_open != std::string::npos && t_close != std::string::npos && t_open < t_close)
      transform_part.erase(t_open, t_close - t_open + 1);
    std::string model = name;
    const size_t open = model.rfind('('), close = model.rfind(')');
    if (open != std::string::npos && close != std::string::npos && open < close)
    {
      // The last bracketed part names the area and moves to the front. "EGM96 (World)" gives the
      // area "World" and the model "World - EGM96"; with the transform "EGM96 Heights (World)" the
      // display name is "World - EGM96 - EGM96 Heights". `name` itself keeps its brackets.
      area_name = model.substr(open + 1, close - open - 1);
      model.erase(open, close - open + 1);
      model = area_name + " - " + std::string(boost::algorithm::trim_copy(model));
    }
    transform_part = boost::algorithm::trim_copy(transform_part);
    display_name = model;
    if (!transform_part.empty())
      display_name += " - " + transform_part;
    if (has_vertical_offset)
      display_name += " + Vertical Offset";
  }
  else
  {
    // Without a model name the file name serves, and the display name stays as built from the
    // transform above.
    name = file_name;
  }
  if (const node* p = parameter("file_format"))
    file_format = p->value(1);
  if (const node* p = parameter("file_type"))
    file_type = p->value(1);
  if (const node* p = parameter("interpolation_method"))
    interpolation_method = p->value(1);
  // Two units are kept apart: the one inside the "file_unit" parameter belongs to the file, the
  // one directly under PARAM_MT to the model's heights.
  if (const node* p = parameter("file_unit"))
    if (const node* unit = p->child("UNIT"))
      read_unit(*unit, file_unit);
  if (const node* unit = param_mt->child("UNIT"))
    read_unit(*unit, model_unit);
  ellipsoid_ = ellipsoid_of(*geographic);
  if (const node* p = parameter("data_mask"))
  {
    has_data_mask = true;
    data_mask = p->value_as_double(1);
  }
  if (const node* p = parameter("transformation_accuracy"))
  {
    has_accuracy = true;
    accuracy = p->value_as_double(1);
  }
  if (const node* p = parameter("reference_year"))
    reference_year = p->value_as_int(1);
  else
    reference_year = year_from_file_name(file_name);
  return true;
}

// Resets field by field, and read() relies on it, so a field added to the type has to be reset
// here too.
void geoid_model_info::clear()
{
  id = 0;
  id_is_short = has_vertical_offset = has_data_mask = has_accuracy = false;
  param_mt_code = transform_code = vertical_code = geographic_code = horizontal_code = reference_year = 0;
  data_mask = accuracy = 0.0;
  for (std::string* s :
       {&name, &display_name, &file_name, &file_format, &file_type, &interpolation_method, &model_kind_name,
        &transform_name, &vertical_name, &geographic_name, &file_path, &definition_text, &area_name})
    s->clear();
  file_unit = model_unit = unit_of_measure(1.0, 0);
  ellipsoid_ = datum_ellipsoid::invalid();
}

grid_model_parameters geoid_model_info::to_grid_model_parameters() const
{
  grid_model_parameters parameters;
  if (id == 0)
    return parameters;
  // The same kinds as in the geoid model list: 11 for a geoid height model, 12 for a height
  // correction model; another name gives 1.
  const int32_t variant =
      model_kind_name == "Geoid_Height_Model" ? 11 : (model_kind_name == "Height_Correction_Model" ? 12 : 1);
  fill_common(parameters, id, name, transform_code, param_mt_code, variant, file_name, file_path, file_format,
              interpolation_method, file_unit, model_unit, 0, has_accuracy, accuracy, area_name);
  if (has_data_mask)
    parameters.set_data_mask(data_mask, false);
  // Without a usable figure the geographic name is set as the ellipsoid as well as the source
  // datum; without a name either, both are left alone.
  if (valid_figure(ellipsoid_))
  {
    parameters.set_source_ellipsoid(ellipsoid_, false);
    if (!geographic_name.empty())
      parameters.set_source_datum_name(geographic_name, false);
  }
  else if (!geographic_name.empty())
  {
    parameters.set_ellipsoid(geographic_name, false);
    parameters.set_source_datum_name(geographic_name, false);
  }
  if (!vertical_name.empty())
    parameters.set_target_datum_name(vertical_name, false);
  return parameters;
}

std::string geoid_model_info::transform_wkt() const
{
  // Without an EPSG code the text is returned exactly as read, so a RUX authority stays in it as
  // the identification.
  if (transform_code == 0)
    return definition_text;
  return without_rux_authority(definition_text);
}

bool predefined_info::read(std::string_view line)
{
  // Every "|" and tab ends a field, so adjacent separators give an empty field.
  std::vector<std::string_view> fields;
  size_t start = 0;
  // Runs one step past the last character so that the final field is closed too: "a|b" gives two
  // fields and an empty line gives one empty field.
  for (size_t i = 0; i <= line.size(); ++i)
  {
    if (i == line.size() || line[i] == '|' || line[i] == '\t')
    {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  // Eight fields are required and further ones ignored. A shorter line returns false before a
  // member is changed.
  if (fields.size() < 8)
    return false;
  auto number = [](std::string_view f) {
    int64_t n = 0;
    // A field without a readable number becomes 0 and does not make the line fail.
    return leading_int(f, n) ? static_cast<int32_t>(n) : 0;
  };
  code = number(fields[0]);
  crs_code = number(fields[1]);
  extra_code = number(fields[2]);
  transformation_code = number(fields[3]);
  name = boost::algorithm::trim_copy(std::string(fields[4]));
  // Unlike the name, the WKT is kept with its surrounding blanks. It cannot contain "|" or a tab,
  // since either would have split it.
  wkt = std::string(fields[5]);
  shift_model_id = number(fields[6]);
  geoid_model_id = number(fields[7]);
  return true;
}

} // namespace Rux::geo2::wkt
