#include "libraries/geo2/wkt/wkt_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "libraries/geo2/model/transform_manager.h"
#include "libraries/geo2/transformations/local_grid.h"
#include "libraries/geo2/wkt/precision.h"

namespace Rux::geo2::wkt
{

namespace
{

std::string lower_ascii(std::string_view text)
{
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The alphanumeric (and non-ASCII) characters of a text, lower-cased: the form in which two names
// are compared loosely.
std::string loose_form(std::string_view text)
{
  std::string out;
  for (char c : text)
  {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || std::isalnum(u))
      out.push_back(static_cast<char>(std::tolower(u)));
  }
  return out;
}

} // namespace

bool unit_is_set(const unit_of_measure& unit)
{
  return unit.factor > unit_epsilon && !unit.name.empty();
}

double value_in_unit_or_default(const parameter_record& record, const unit_of_measure& target,
                                const unit_of_measure& fallback)
{
  const double value = c_atof(record.value);
  const double target_factor = target.factor > unit_epsilon ? target.factor : 1.0;
  if (unit_is_set(record.unit))
    return value * record.unit.factor / target_factor;
  if (unit_is_set(fallback))
    return value * fallback.factor / target_factor;
  return value;
}

bool starts_with_trimmed(std::string_view text, std::string_view prefix)
{
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  return text.substr(0, prefix.size()) == prefix;
}

bool matches_loosely(std::string_view text, std::string_view name)
{
  return loose_form(text) == loose_form(name);
}

bool iequals(std::string_view a, std::string_view b)
{
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool wkt_reader::add_error(std::string_view message)
{
  error_ += message;
  return false;
}

int wkt_reader::find_child_index(std::string_view keyword, const std::vector<wkt_object>& children, int from)
{
  for (int i = std::max(from, 0); i < static_cast<int>(children.size()); ++i)
    if (children[static_cast<std::size_t>(i)].keyword_is(keyword))
      return i;
  return -1;
}

namespace
{

// The node a text variant reads: the root when it has a keyword or values, else its first child.
const wkt_object& pick_node(const wkt_object& root)
{
  if (!root.keyword.empty() || !root.values.empty() || root.children.empty())
    return root;
  return root.children.front();
}

// A keyword-less list node stands for its first child.
const wkt_object& unwrap(const wkt_object& node)
{
  return node.is_list() && !node.children.empty() ? node.children.front() : node;
}

} // namespace

bool wkt_reader::read(std::string_view text, coordinate_manager& manager, bool finalize)
{
  return build(wkt_object(text), manager, finalize);
}

bool wkt_reader::read_into(std::string_view text, transform_manager& managers, bool finalize)
{
  return read_into(wkt_object(text), managers, finalize);
}

bool wkt_reader::read_into(const wkt_object& tree, transform_manager& managers, bool finalize)
{
  if (!tree.keyword.empty())
    return false;
  coordinate_manager manager;
  if (!build(tree, manager, finalize))
    return false;
  managers.add(manager);
  return true;
}

namespace
{

// The start of outside text, quoted back in a message.
std::string quoted_start(std::string_view text)
{
  constexpr std::size_t shown = 40;
  return std::string(text.substr(0, shown)) + (text.size() > shown ? "..." : "");
}

bool is_decimal_digit(char c)
{
  return c >= '0' && c <= '9';
}

// A decimal number and nothing else, blanks around it aside: a sign, digits with at most one
// point, an exponent. What atof would read a prefix of ("6378137x", "6378137 x", "6378137.0.0",
// "637_8137") is no number.
bool is_number_text(std::string_view text)
{
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  if (at(i) == '+' || at(i) == '-')
    ++i;
  std::size_t digits = 0;
  while (is_decimal_digit(at(i)))
    ++i, ++digits;
  if (at(i) == '.')
  {
    ++i;
    while (is_decimal_digit(at(i)))
      ++i, ++digits;
  }
  if (digits == 0)
    return false;
  if (at(i) == 'e' || at(i) == 'E')
  {
    ++i;
    if (at(i) == '+' || at(i) == '-')
      ++i;
    if (!is_decimal_digit(at(i)))
      return false;
    while (is_decimal_digit(at(i)))
      ++i;
  }
  return i == text.size();
}

} // namespace

double wkt_reader::number(std::string_view text)
{
  // An absent value (no text) reads as 0, the default of every number field; a text that is not
  // wholly a number is refused, where atof would read another figure from its start.
  if (!text.empty() && !is_number_text(text))
  {
    bad_number_ = true;
    add_error("Not a number: " + quoted_start(text) + ". ");
    return 0.0;
  }
  return checked(c_atof(text), text);
}

double wkt_reader::checked(double value, std::string_view text)
{
  if (std::isfinite(value))
    return value;
  bad_number_ = true;
  // The text is outside input: only its start is quoted back.
  add_error("Number out of range: " + quoted_start(text) + (text.size() > 40 ? " " : ". "));
  return 0.0;
}

namespace
{

bool is_horizontal_system(const wkt_object& node)
{
  return node.keyword_is("PROJCS") || node.keyword_is("GEOGCS") || node.keyword_is("COMPD_CS") ||
         node.keyword_is("FITTED_CS");
}

bool holds_horizontal_system(const wkt_object& root)
{
  return std::any_of(root.children.begin(), root.children.end(), is_horizontal_system);
}

bool holds_system(const wkt_object& root)
{
  return std::any_of(root.children.begin(), root.children.end(), [](const wkt_object& child) {
    return is_horizontal_system(child) || child.keyword_is("TRANSFORM") || child.keyword_is("VERT_CS") ||
           child.keyword_is("VDATUM");
  });
}

} // namespace

bool wkt_reader::unread_element(const wkt_object& node, std::initializer_list<std::string_view> taken)
{
  for (const wkt_object& child : node.children)
    if (std::none_of(taken.begin(), taken.end(), [&](std::string_view k) { return child.keyword_is(k); }))
    {
      const std::string what = child.keyword.empty() ? std::string("without a keyword") : quoted_start(child.keyword);
      add_error("WKT element " + what + " in " + node.keyword + " cannot be read. ");
      return true;
    }
  return false;
}

bool wkt_reader::read_vertical_unit_datum(const wkt_object& node)
{
  if (node.value_count() < 1)
    return add_error("Not enough parameters in VDATUM. ");
  if (unread_element(node, {"UNIT", "AUTHORITY", "AXIS"}))
    return false;
  for (const wkt_object& child : node.children)
    if (unit_of_measure unit(1.0, 0); child.keyword_is("UNIT") && !parse_unit(child, unit))
      return add_error("The unit of VDATUM cannot be read. ");
  return true;
}

bool wkt_reader::build(const wkt_object& root, coordinate_manager& manager, bool finalize)
{
  error_.clear();
  options_ = (options_ & ~0xFF00u) | 0x0100u;
  if (root.children.empty())
    return add_error("WKT object is empty.");
  if (!root.keyword.empty())
    return add_error("Incorrect root WKT object submitted");
  bad_number_ = false;
  if (!skip_metadata())
    read_metadata(root, context_);
  const bool metadata_refused = bad_number_;

  std::string horizontal_name;
  vertical_datum vertical;
  bool vertical_present = false;
  bool ok = !metadata_refused;
  for (const wkt_object& child : root.children)
  {
    bad_number_ = false;
    if (child.keyword_is("FITTED_CS"))
    {
      if (!finite(read_local_crs(child, horizontal_name, manager)))
        ok = add_error("Creation of Local Survey CRS failed. ");
    }
    else if (child.keyword_is("COMPD_CS"))
    {
      if (!finite(read_compound_crs(child, horizontal_name, manager)))
        ok = add_error("Creation of Compound Survey CRS failed. ");
    }
    else if (child.keyword_is("PROJCS"))
    {
      if (!finite(read_projected_crs(child, horizontal_name, manager)))
        ok = add_error("Creation of Projected Survey CRS failed. ");
    }
    else if (child.keyword_is("GEOGCS"))
    {
      unit_of_measure angular(1.0, 0);
      if (!finite(read_geographic_crs(child, horizontal_name, angular, manager)))
        ok = add_error("Creation of Geographic Survey CRS failed. ");
    }
    else if (child.keyword_is("TRANSFORM"))
    {
      const bool has_vertical = find_child_index("VERT_CS", child.children) >= 0;
      if (has_vertical)
      {
        if (finite(read_vertical_transformation(child, vertical, manager)))
          vertical_present = true;
        else
          ok = false;
      }
      else if (!child.children.empty() && unescape_quotes(child.children.front().value(0)) == "engineering")
      {
        engineering_grid grid;
        if (finite(read_engineering_grid(child.children.front(), grid)))
          manager.set_local_grid(&grid, true);
        else
          ok = false;
      }
      else
      {
        transformation_definition definition;
        if (finite(read_transformation_definition(child, definition, manager)))
          manager.add_transformation_definition(definition);
        else
          ok = false;
      }
    }
    else if (child.keyword_is("VERT_CS"))
    {
      // A height system alone is the system's own text, which its tidal datum and EPSG
      // catalogues write and read back, and which stands on no datum. Beside a horizontal system
      // it would be lost at the first save: a compound system holds the two.
      if (holds_horizontal_system(root))
        ok = add_error("A VERT_CS beside another CRS cannot be held: a COMPD_CS holds both. ");
      else if (vertical_datum scratch; !read_vertical_datum(child, scratch) || bad_number_)
        ok = false;
    }
    else if (child.keyword_is("VDATUM"))
    {
      // The vertical unit of a definition (the coordinate-system database reads its code); the
      // manager holds no such thing, but its unit must be one.
      if (!finite(read_vertical_unit_datum(child)))
        ok = false;
    }
    else if (child.keyword_is("PARAM_MT") && unescape_quotes(child.value(0)) == "engineering")
    {
      // The engineering mark of a definition, read by the coordinate-system database, not a
      // grid of the manager: a local grid is a FITTED_CS or a TRANSFORM of its own.
    }
    else if (!child.keyword_is("METADATA"))
    {
      // An element the reader does not hold (a WKT2 system, a geocentric or local system, a
      // misspelt keyword) is refused by name: skipped, the text would read as success holding
      // nothing of it. The keyword is outside input: only its start is quoted back. (METADATA is
      // read above.)
      ok = add_error("WKT element " + quoted_start(child.keyword) + " cannot be read. ");
    }
  }
  // A text of a METADATA object and nothing else (or an engineering mark alone) holds no system.
  if (ok && !holds_system(root))
    ok = add_error("The WKT text holds no coordinate reference system. ");

  if (ok && manager.datum_count() > 0)
  {
    const std::string name = manager.get_datum(0)->name;
    manager.set_survey_datum_name(name);
    if (vertical_present)
    {
      vertical.set_geodetic_datum_name(name);
      vertical.set_geodetic_datum_index(0);
      manager.add_vertical_datum(vertical);
    }
    if (manager.name.empty())
      manager.set_name(name);
    manager.set_item_name(item_kind::survey_datum, name);
  }
  if (finalize)
    manager.build_operations();
  manager.validate();
  return ok;
}

bool wkt_reader::read_metadata(std::string_view text)
{
  const wkt_object root(text);
  return read_metadata(pick_node(root), context_);
}

bool wkt_reader::read_metadata(const wkt_object& node, wkt_context& context)
{
  const wkt_object* meta = node.keyword_is("METADATA") ? &node : node.find("METADATA");
  if (meta == nullptr)
    return false;
  context.name = unescape_quotes(meta->value(0));
  const int area = find_child_index("AREA", meta->children);
  if (area >= 0)
    read_area_of_use(meta->children[static_cast<std::size_t>(area)], context.area_of_use);
  else
    add_error("Failed to create area of use. ");
  const parameter_list_t list = parameter_list(meta->children);
  const auto text = [&](std::string_view key) { return unescape_quotes(parameter_value(list, key).value); };
  context.comment = text("comment");
  context.timestamp = text("timestamp");
  context.version = number(parameter_value(list, "version").value);
  context.epoch = number(parameter_value(list, "t").value);
  context.source = text("source");
  context.code = c_atoi(parameter_value(list, "code").value);
  return true;
}

bool wkt_reader::read_authority_node(const wkt_object& node, authority& out)
{
  if (!node.keyword_is("AUTHORITY") || node.value_count() != 2)
    return false;
  out = authority(unescape_quotes(node.value(0)), c_atoi(node.value(1)));
  return true;
}

bool wkt_reader::read_authority(const std::vector<wkt_object>& children, authority& out)
{
  const int i = find_child_index("AUTHORITY", children);
  return i >= 0 && read_authority_node(children[static_cast<std::size_t>(i)], out);
}

void wkt_reader::read_authority_into(const wkt_object& node, authorized_item& item)
{
  authority a;
  if (read_authority(node.children, a))
    item.set_authority(a);
}

namespace
{

struct known_unit
{
  int32_t code;
  unit_of_measure (*make)();
};

unit_of_measure make_ppb()
{
  return unit_of_measure("part per billion", "ppb", 3, 1e-9, 1028);
}
unit_of_measure make_mas()
{
  return unit_of_measure("milliarcsecond", "mas", 2, 4.8481368110953594e-9, 1031);
}
unit_of_measure make_unknown()
{
  return unit_of_measure("unknown", "??", 1, 0.01, 1033);
}
unit_of_measure make_fathom()
{
  return unit_of_measure("fathom", "fm", 1, 1.8288, 9014);
}
unit_of_measure make_nm()
{
  return unit_of_measure("nautical mile", "NM", 1, 1852.0, 9030);
}
unit_of_measure make_yard()
{
  return unit_of_measure("yard", "yd", 1, 0.9144, 9096);
}
unit_of_measure make_link()
{
  return unit_of_measure("link", "lk", 1, 0.201168, 9098);
}
unit_of_measure make_arcminute()
{
  return unit_of_measure("arcminute", "'", 2, 0.0002908882086657216, 9103);
}
unit_of_measure make_grad()
{
  return unit_of_measure("grad", "gon", 2, 0.015707963267948967, 9105);
}
unit_of_measure make_microradian()
{
  return unit_of_measure("microradian", "\xC2\xB5rad", 2, 1e-6, 9109);
}

// Units known by their EPSG code; the factor written beside the code is not trusted.
constexpr known_unit known_units[] = {
    {1028, make_ppb},
    {1031, make_mas},
    {1033, make_unknown},
    {9001, unit_of_measure::metre},
    {9002, unit_of_measure::foot},
    {9003, unit_of_measure::us_survey_foot},
    {9014, make_fathom},
    {9030, make_nm},
    {9096, make_yard},
    {9098, make_link},
    {9101, unit_of_measure::radian},
    {9102, unit_of_measure::degree},
    {9122, unit_of_measure::degree},
    {9103, make_arcminute},
    {9104, unit_of_measure::arcsecond},
    {9105, make_grad},
    {9109, make_microradian},
    {9201, unit_of_measure::unity},
    {9202, unit_of_measure::part_per_million},
};

void take_unit(unit_of_measure& target, const unit_of_measure& source)
{
  target = source;
}

} // namespace

bool wkt_reader::parse_unit(const wkt_object& input, unit_of_measure& unit)
{
  const wkt_object& node = unwrap(input);
  if (!node.keyword_is("UNIT"))
    return false;
  authority a;
  const wkt_object* auth = node.find("AUTHORITY");
  const bool has_authority = auth != nullptr && read_authority_node(*auth, a);
  if (has_authority)
    for (const known_unit& k : known_units)
      if (k.code == a.code)
      {
        take_unit(unit, k.make());
        return true;
      }
  const std::string name = unescape_quotes(node.value(0));
  const std::pair<const char*, unit_of_measure (*)()> names[] = {{"Meters", unit_of_measure::metre},
                                                                 {"metres", unit_of_measure::metre},
                                                                 {"US Survey Feet", unit_of_measure::us_survey_foot},
                                                                 {"feet", unit_of_measure::foot},
                                                                 {"degrees", unit_of_measure::degree},
                                                                 {"seconds", unit_of_measure::arcsecond},
                                                                 {"radians", unit_of_measure::radian}};
  for (const auto& [text, make] : names)
    if (iequals(name, text))
    {
      take_unit(unit, make());
      return true;
    }
  // A name and a factor: a value more is what the lexer split off a factor that is no number.
  if (node.value_count() != 2)
    return false;
  unit.set_name(name);
  const number_scope scope(bad_number_);
  const double factor = number(node.value(1));
  if (scope.refused())
    return false;
  if (std::fabs(factor) > unit_epsilon)
    unit.factor = factor;
  if (has_authority)
    unit.set_authority(a);
  return true;
}

bool wkt_reader::read_unit_child(const std::vector<wkt_object>& children, unit_item& item)
{
  const int i = find_child_index("UNIT", children);
  if (i < 0)
    return true;
  unit_of_measure unit(1.0, 0);
  if (!parse_unit(children[static_cast<std::size_t>(i)], unit))
    return false;
  item.set_unit(unit);
  item.update_unit();
  return true;
}

parameter_list_t wkt_reader::parameter_list(const std::vector<wkt_object>& children)
{
  parameter_list_t list;
  for (const wkt_object& child : children)
  {
    if (!child.keyword_is("PARAMETER"))
      continue;
    parameter_record r;
    r.name = lower_ascii(unescape_quotes(child.value(0)));
    std::replace(r.name.begin(), r.name.end(), ' ', '_');
    // A name and a value: a value more is what the lexer split off a number that is none
    // ("500000x"), and a bare value is a number (texts are quoted). The object being read fails,
    // as for a number out of range.
    if (child.values.size() > 2 ||
        (child.values.size() == 2 && child.values[1].kind == static_cast<int32_t>(wkt_value_kind::bare) &&
         !is_number_text(child.values[1].text)))
    {
      bad_number_ = true;
      add_error("Not a number: the value of PARAMETER " + quoted_start(r.name) + ". ");
      continue;
    }
    r.value = unescape_quotes(child.value(1));
    const wkt_object* unit = child.child("UNIT");
    if (unit != nullptr)
      parse_unit(*unit, r.unit);
    if (!r.name.empty() && (!r.value.empty() || unit_is_set(r.unit)))
      list.push_back(std::move(r));
  }
  return list;
}

const parameter_record* wkt_reader::find_parameter(const parameter_list_t& list, std::string_view name)
{
  const std::string wanted = lower_ascii(name);
  for (const parameter_record& r : list)
    if (r.name == wanted)
      return &r;
  return nullptr;
}

parameter_record wkt_reader::parameter_value(const parameter_list_t& list, std::string_view name)
{
  const parameter_record* r = find_parameter(list, name);
  return r != nullptr ? *r : parameter_record{};
}

bool wkt_reader::read_authorized_definition(std::string_view keyword, const std::string& authority_name, int32_t code,
                                            const std::vector<std::string>& texts, wkt_object& out)
{
  for (const std::string& text : texts)
  {
    const wkt_object root(text);
    // The object is the root when it has a keyword or values, else its first child.
    const wkt_object& node =
        !root.keyword.empty() || root.value_count() > 0 || root.children.empty() ? root : root.children.front();
    if (!node.keyword_is(keyword))
      continue;
    authority a;
    if (read_authority(node.children, a) && a.name == authority_name && a.code == code)
    {
      out = node;
      return true;
    }
  }
  return add_error("Not enough parameters in authorized definition. ");
}

bool wkt_reader::read_ellipsoid_by_authority(const std::string& authority_name, int32_t code,
                                             const std::vector<std::string>& texts, datum_ellipsoid& ellipsoid)
{
  wkt_object node;
  return read_authorized_definition("SPHEROID", authority_name, code, texts, node) && read_ellipsoid(node, ellipsoid);
}

bool wkt_reader::read_prime_meridian_by_authority(const std::string& authority_name, int32_t code,
                                                  const std::vector<std::string>& texts, datum_meridian& meridian)
{
  wkt_object node;
  return read_authorized_definition("PRIMEM", authority_name, code, texts, node) &&
         read_prime_meridian(node, meridian, unit_of_measure::degree());
}

bool wkt_reader::read_area_of_use(const wkt_object& node, area_of_use_degrees& area)
{
  const wkt_object* a = node.keyword == "AREA" ? &node : node.child("AREA");
  const wkt_object* box = a != nullptr ? a->child("BBOX") : nullptr;
  if (box == nullptr)
    return add_error("Failed to create area of use. ");
  // BBOX gives west, east, south, north: the order the area takes.
  const number_scope scope(bad_number_);
  area_of_use_degrees result(number(box->value(0)), number(box->value(1)), number(box->value(2)),
                             number(box->value(3)));
  if (scope.refused())
    return add_error("Failed to create area of use. ");
  result.set_name(unescape_quotes(a->value(0)));
  authority auth;
  if (read_authority(a->children, auth))
    result.set_authority(auth);
  area = result;
  return true;
}

} // namespace Rux::geo2::wkt
