/*
 * Builds the small WKT elements, such as units, authorities, areas, metadata and parameters, from
 * which larger ones are put together. A number passes through a precision policy into a bare value
 * of a PARAMETER node; the add functions give that node a UNIT where one applies and append it to
 * the parent. The text functions fill a local node and hand it to text_of, which returns nothing
 * if the element was not written or holds a non-finite number. The writer's settings are only read
 * here, so these calls can come in any order. The clock is asked only for metadata without a
 * timestamp.
 */
#include "libraries/geo2/wkt/wkt_writer.h"

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transform_manager.h"
#include "platform/win32/Clock.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace Rux::geo2::wkt
{

wkt_object parameter_node(std::string_view name, double value, const precision& policy)
{
  wkt_object node;
  node.keyword = "PARAMETER";
  node.add_value(escape_quotes(name));
  // The value must stay bare: holds_non_finite looks at bare values only and would miss a quoted
  // number.
  node.add_bare_value(number_to_text(value, policy));
  return node;
}

bool copy_parameter(const parameter_list_t& list, std::string_view name, parameter_record& out)
{
  const parameter_record* found = wkt_reader::find_parameter(list, name);
  if (found == nullptr)
    return false;
  out.name = found->name;
  out.value = found->value;
  out.unit.name = found->unit.name;
  out.unit.alias = found->unit.alias;
  out.unit.authority = found->unit.authority;
  out.unit.factor = found->unit.factor;
  // Type 0 counts as not stated, so a type the caller put into `out` beforehand survives.
  if (found->unit.type != 0)
    out.unit.type = found->unit.type;
  return true;
}

std::string wkt_writer::format_number(double x, int32_t decimals) const
{
  return number_to_text(x, decimals, extra_decimals_);
}

std::string wkt_writer::format_number_text(std::string_view text) const
{
  return number_to_text(Rux::to_double(std::string(text), 0.0), balanced_precision(extra_decimals_));
}

unit_of_measure wkt_writer::resolve_unit(const unit_of_measure& unit, int32_t type)
{
  return unit_of_measure::resolve(unit, type);
}

std::string wkt_writer::unit_number(double x, const unit_of_measure& unit, int32_t more) const
{
  return number_to_text(x, unit_based_precision(unit, extra_decimals_ + more));
}

bool wkt_writer::write_unit(const unit_of_measure& unit, wkt_object& node) const
{
  node.clear();
  // An unnamed unit with another factor is still written, under a placeholder name, because
  // leaving it out would lose the factor. A named unit of factor 1, such as the metre, is written
  // too.
  if (unit.name.empty() && unit.factor == 1.0)
    return false;
  node.keyword = "UNIT";
  if (unit.name == "metre")
    node.add_value("meter");
  else if (unit.name.empty())
    node.add_value("***UNKNOWN NAME***");
  else
    node.add_value(escape_quotes(unit.name));
  // The fixed count of 16 decimals does not follow `extra_decimals_`: a coarser factor would
  // change the scale of the values stated in this unit.
  node.add_bare_value(number_to_text(unit.factor, 16, 0));
  add_authority(unit.authority, node);
  return true;
}

bool wkt_writer::write_authority(const authority& source, wkt_object& node) const
{
  node.clear();
  if (source.code <= 0 || source.name.empty())
    return false;
  node.keyword = "AUTHORITY";
  node.add_value(escape_quotes(source.name));
  node.add_value(std::to_string(source.code));
  return true;
}

bool wkt_writer::write_area_of_use(const area_of_use_degrees& area, wkt_object& node) const
{
  node.clear();
  // Written as a negation so that a NaN bound is refused as well, since comparisons with NaN are
  // false. Equal bounds pass. A box from west 170 to east -170 counts as inverted and is not
  // written.
  if (!(area.east >= area.west && area.north >= area.south))
    return false;
  node.keyword = "AREA";
  node.add_value(area.name.empty() ? std::string("Area") : escape_quotes(area.name));
  wkt_object box;
  box.keyword = "BBOX";
  // The four numbers carry no labels, so their position alone tells the reader which bound each
  // one is.
  for (const double bound : {area.west, area.east, area.south, area.north})
    box.add_bare_value(format_number(bound, -1));
  node.add_child(box);
  add_authority(area.authority, node);
  return true;
}

namespace
{

// The local time of `now` in the ISO 8601 basic form, 20261215T152059.
std::string local_timestamp(std::chrono::system_clock::time_point now)
{
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // localtime_r fills this local buffer instead of storage shared between threads.
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr)
    throw std::runtime_error("could not convert calendar time to local time");
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 become 2026 and 12.
  const int year = local.tm_year + 1900;
  const int month = local.tm_mon + 1;
  if (local.tm_mday < 1 || local.tm_mday > 31)
    throw std::out_of_range("day not in 1 through 31");
  if (month < 1 || month > 12)
    throw std::out_of_range("month not in 1 through 12");
  // The range keeps the year at four digits, so that the date part is eight characters wide.
  if (year < 1400 || year > 9999)
    throw std::out_of_range("year not in 1400 through 9999");
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", year, month, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec);
  return text;
}

} // namespace

bool wkt_writer::write_metadata(const wkt_context& source, wkt_object& node) const
{
  node.clear();
  node.keyword = "METADATA";
  node.add_value(escape_quotes(source.name));
  // The keyword and the name are already in the node at this point, so after false the caller has
  // to discard it.
  if (source.version == 0.0)
    return false;
  add_number_parameter("version", source.version, node);
  // The code is written only together with a source; without one it is left out, whatever its
  // value.
  if (!source.source.empty())
  {
    add_text_parameter("source", source.source, node);
    // The code as the signed number it is: the reader takes it back with atoi.
    add_number_parameter("code", static_cast<double>(source.code), node);
  }
  // A stored timestamp is repeated unchanged, so a system that carries one gives the same metadata
  // on each write. Without one the text changes with the clock.
  add_text_parameter(
      "timestamp",
      source.timestamp.empty() ? local_timestamp(Rux::platform::GetClockService().Now()) : source.timestamp, node);
  if (source.epoch != 0.0)
    add_parameter("t", source.epoch, unit_of_measure::year(), node);
  const area_of_use_degrees& area = source.area_of_use;
  // An unnamed area is left out here, although write_area_of_use would write it under the name
  // "Area".
  if (area.east >= area.west && area.north >= area.south && !area.name.empty())
  {
    wkt_object child;
    if (write_area_of_use(area, child))
      node.add_child(child);
  }
  if (!source.comment.empty())
    add_text_parameter("comment", source.comment, node);
  return true;
}

void wkt_writer::add_text_parameter(std::string_view name, std::string_view text, wkt_object& node) const
{
  wkt_object child;
  child.keyword = "PARAMETER";
  child.add_value(escape_quotes(name));
  child.add_value(escape_quotes(text));
  node.add_child(child);
}

void wkt_writer::add_parameter(std::string_view name, double value, const unit_of_measure& unit, wkt_object& node) const
{
  wkt_object child = parameter_node(name, value, unit_based_precision(unit, extra_decimals_));
  add_unit(unit, child);
  node.add_child(child);
}

void wkt_writer::add_rate_parameter(std::string_view name, double value, const unit_of_measure& unit,
                                    wkt_object& node) const
{
  // Rates get three decimals more than add_parameter would give: they are small numbers, and their
  // rounding error grows with the years they are multiplied by. With `extra_decimals_` at 2 the
  // policy receives 5.
  wkt_object child = parameter_node(name, value, unit_based_precision(unit, extra_decimals_ + 3));
  add_unit(unit, child);
  node.add_child(child);
}

void wkt_writer::add_parameter_extended(std::string_view name, double value, const unit_of_measure& unit,
                                        wkt_object& node) const
{
  // The precision follows the unit even where the plain form leaves the unit out. Only the value 1
  // of `extended` adds it.
  wkt_object child = parameter_node(name, value, unit_based_precision(unit, extra_decimals_));
  if (extended == 1)
    add_unit(unit, child);
  node.add_child(child);
}

void wkt_writer::add_number_parameter(std::string_view name, double value, wkt_object& node) const
{
  node.add_child(parameter_node(name, value, balanced_precision(extra_decimals_)));
}

// The unit takes the place of the value, the form in which read_geoid_model expects "file_unit".
// For a unit that write_unit skips, the parameter holds its name alone.
void wkt_writer::add_unit_parameter(std::string_view name, const unit_of_measure& unit, wkt_object& node) const
{
  wkt_object child;
  child.keyword = "PARAMETER";
  child.add_value(escape_quotes(name));
  add_unit(unit, child);
  node.add_child(child);
}

void wkt_writer::add_accuracy(double value, const unit_of_measure& unit, wkt_object& node) const
{
  // A negative accuracy means that none is stated, while 0 is written. NaN passes this test and is
  // only stopped by holds_non_finite when the text is made.
  if (value < 0.0)
    return;
  wkt_object child = parameter_node("transformation_accuracy", value, balanced_precision(extra_decimals_));
  add_unit(unit, child);
  node.add_child(child);
}

// The element is built in a node of its own, so one that is not written, for example for code 0,
// leaves `node` untouched and the caller needs no test.
void wkt_writer::add_authority(const authority& source, wkt_object& node) const
{
  wkt_object child;
  if (write_authority(source, child))
    node.add_child(child);
}

void wkt_writer::add_unit(const unit_of_measure& unit, wkt_object& node) const
{
  wkt_object child;
  if (write_unit(unit, child))
    node.add_child(child);
}

void wkt_writer::add_axis(std::string_view name, std::string_view direction, wkt_object& node) const
{
  wkt_object child;
  child.keyword = "AXIS";
  child.add_value(escape_quotes(name));
  // The direction is a bare word such as EAST and is not escaped, so callers must pass a plain
  // keyword.
  child.add_bare_value(std::string(direction));
  node.add_child(child);
}

std::string wkt_writer::unit_text(const unit_of_measure& unit) const
{
  wkt_object node;
  // `node` is passed by reference and both arguments are evaluated before text_of starts, so it
  // sees the filled node whichever comes first. The other text functions below rely on the same.
  return text_of(node, write_unit(unit, node));
}

std::string wkt_writer::authority_text(const authority& source) const
{
  wkt_object node;
  return text_of(node, write_authority(source, node));
}

std::string wkt_writer::area_of_use_text(const area_of_use_degrees& area) const
{
  wkt_object node;
  return text_of(node, write_area_of_use(area, node));
}

std::string wkt_writer::metadata_text(const wkt_context& source) const
{
  wkt_object node;
  return text_of(node, write_metadata(source, node));
}

// A single non-finite number at any depth is enough, so text_of gives up the whole element and not
// just the part that holds it.
bool wkt_writer::holds_non_finite(const wkt_object& node)
{
  for (int i = 0; i < node.value_count(); ++i)
  {
    // Quoted values are names, and a name may well read "nan" or "Inf".
    if (node.value_kind(std::size_t(i)) != static_cast<int32_t>(wkt_value_kind::bare))
      continue;
    // As the number formatting writes them: nan, inf, with a sign or not.
    const std::string text = node.value(std::size_t(i));
    std::string_view t(text);
    if (!t.empty() && (t.front() == '-' || t.front() == '+'))
      t.remove_prefix(1);
    std::string lower(t);
    // tolower is undefined for negative values, which a plain char outside ASCII can have.
    for (char& c : lower)
      c = char(std::tolower(static_cast<unsigned char>(c)));
    // Whole words are compared, so a bare word that merely begins with "inf" passes. The prefix
    // test covers spellings with a suffix: "-nan(ind)" loses its sign above and matches "nan(".
    if (lower == "nan" || lower == "inf" || lower == "infinity" || lower.rfind("nan(", 0) == 0)
      return true;
  }
  for (int i = 0; i < node.child_count(); ++i)
    if (const wkt_object* child = node.child_at(std::size_t(i)); child && holds_non_finite(*child))
      return true;
  return false;
}

} // namespace Rux::geo2::wkt
