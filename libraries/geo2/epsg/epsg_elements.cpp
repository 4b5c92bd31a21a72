/*
 * Builds the UNIT, AXIS and PARAMETER fragments of WKT text from cached unit records, coordinate
 * system names and parameter maps. The class keeps only references to the caches and the naming
 * part, so both must outlive it. Axis and parameter text ends in a comma, ready for the next
 * element, while a unit on its own does not. Failures are appended to the caller's error text,
 * never replacing what is already there.
 */
#include "libraries/geo2/epsg/epsg_elements.h"

#include <cctype>

namespace Rux::geo2
{

epsg_elements::epsg_elements(epsg_caches& caches, epsg_naming& naming) : caches_(caches), naming_(naming)
{}

namespace
{

// Items between separators, empty ones included.
std::vector<std::string> split_at(const std::string& text, char separator)
{
  std::vector<std::string> items(1);
  for (const char c : text)
  {
    if (c == separator)
      items.emplace_back();
    else
      items.back().push_back(c);
  }
  return items;
}

// Split at "," and blanks with runs merged; an edge separator still gives an empty item.
std::vector<std::string> split_words(const std::string& text)
{
  std::vector<std::string> items(1);
  bool in_run = false;
  for (const char c : text)
  {
    if (c == ',' || c == ' ')
    {
      if (!in_run)
        items.emplace_back();
      in_run = true;
    }
    else
    {
      items.back().push_back(c);
      in_run = false;
    }
  }
  return items;
}

std::string trim(const std::string& text)
{
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
    ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
    --end;
  return text.substr(begin, end - begin);
}

} // namespace

std::string epsg_elements::uom_wkt(code_t code, std::string& errors) const
{
  const auto found = caches_.units().find(code);
  if (found == caches_.units().end())
  {
    errors += "Could not find units code. ";
    return {};
  }
  return naming_.writer().unit_text(found->second);
}

// With axes "latitude, longitude" and orientations "north, east" this gives one AXIS for latitude
// with NORTH and one for longitude with EAST. The unit code is zeroed first, so 0 on return means
// that no unit was recognised.
std::string epsg_elements::axes_wkt(const std::string& cs_name, code_t& unit_code) const
{
  unit_code = 0;
  std::vector<std::string> names, directions;
  for (const std::string& part : split_at(cs_name, '.'))
  {
    const std::vector<std::string> items = split_at(part, ':');
    if (items.size() != 2)
      continue;
    const std::string key = trim(items[0]);
    std::string value = trim(items[1]);
    if (key == "Axes" || key == "Axis")
    {
      // A bracketed remark goes first and then the blank before it: "easting, northing (E,N)"
      // becomes "easting, northing". A blank left at the end would make split_words add an empty
      // name.
      value = value.substr(0, value.find('('));
      while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.pop_back();
      names = split_words(value);
    }
    else if (key == "Orientation" || key == "Orientations")
    {
      directions = split_words(value);
    }
    else if (key == "UoM")
    {
      for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      unit_code = epsg_lookups::uom_code_by_name(value);
      if (unit_code == 0 && !value.empty())
      {
        // A plural is retried as its singular, so "metres" is looked up as "metre".
        if (value.back() == 's')
          value.pop_back();
        unit_code = caches_.code_by_name(caches_.units_by_name(), value);
      }
    }
  }
  std::string text;
  // Names and directions pair by position up to the shorter list, so a name without a direction
  // gives no axis.
  for (std::size_t i = 0; i < names.size() && i < directions.size(); ++i)
  {
    std::string direction = directions[i];
    for (char& c : direction)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text += "AXIS[" + epsg_authority::quote_string(names[i]) + "," + direction + "],";
  }
  return text;
}

std::string epsg_elements::parameters_wkt(const parameter_map& parameters, std::string& errors, bool with_unit) const
{
  if (parameters.empty())
  {
    errors += "No parameters. ";
    return {};
  }
  std::string text;
  for (const auto& [name, value] : parameters)
  {
    if (name == "UNIT")
      continue;
    // The map holds only numbers, so a parameter that names a file is written with an empty text.
    if (name.find("file") != std::string::npos)
      text += "PARAMETER[" + epsg_authority::quote_string(name) + ",\"\"],";
    else
      text +=
          "PARAMETER[" + epsg_authority::quote_string(name) + "," + naming_.writer().format_number(value, -1) + "],";
  }
  const auto unit = parameters.find("UNIT");
  // A code outside the integer range (a damaged row) names no unit.
  if (with_unit && unit != parameters.end() && unit->second > -9.0e18 && unit->second < 9.0e18)
  {
    // The unit is checked here first because uom_wkt reports an unknown code as an error; in a
    // parameter list it is just left out.
    const code_t code = static_cast<code_t>(unit->second);
    if (caches_.units().count(code))
      text += uom_wkt(code, errors) + ",";
  }
  return text;
}

} // namespace Rux::geo2
