#include "libraries/geo2/wkt/wkt_writer.h"

#include "libraries/geo2/wkt/precision.h"

namespace Rux::geo2::wkt
{

std::string wkt_writer::format_number(double x, int32_t decimals) const
{
  return number_to_text(x, decimals, extra_decimals_);
}

bool wkt_writer::write_unit(const unit_of_measure& unit, wkt_object& node) const
{
  node.clear();
  if (unit.name.empty() && unit.factor == 1.0)
    return false;
  node.keyword = "UNIT";
  if (unit.name == "metre")
    node.add_value("meter");
  else if (unit.name.empty())
    node.add_value("***UNKNOWN NAME***");
  else
    node.add_value(unit.name);
  node.add_bare_value(number_to_text(unit.factor, 16, 0));
  wkt_object child;
  if (write_authority(unit.authority, child))
    node.add_child(child);
  return true;
}

bool wkt_writer::write_authority(const authority& source, wkt_object& node) const
{
  node.clear();
  if (source.code <= 0 || source.name.empty())
    return false;
  node.keyword = "AUTHORITY";
  node.add_value(source.name);
  node.add_value(std::to_string(source.code));
  return true;
}

std::string wkt_writer::unit_text(const unit_of_measure& unit) const
{
  wkt_object node;
  return write_unit(unit, node) ? node.to_string(indented_) : std::string();
}

std::string wkt_writer::authority_text(const authority& source) const
{
  wkt_object node;
  return write_authority(source, node) ? node.to_string(indented_) : std::string();
}

} // namespace Rux::geo2::wkt
