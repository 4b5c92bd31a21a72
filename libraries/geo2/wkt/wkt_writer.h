#pragma once
// The WKT writer: writes the library's definitions as WKT trees and text. Its
// settings decide the number formats: extra decimals added to every number that is
// not written with a fixed count, indented or compact text, and the "extended"
// form that adds units where the plain form leaves them out.
//
// This holds the writer's core (settings, number formatting, the UNIT and AUTHORITY
// elements) that the EPSG dataset uses; the elements of whole reference systems are
// written by members added beside these.

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <string>

namespace Rux::geo2::wkt
{

class wkt_writer
{
public:
  explicit wkt_writer(int32_t extended_ = 0) : extended(extended_) {}

  // A negative count leaves the setting as it is.
  void set_extra_decimals(int32_t n)
  {
    if (n >= 0)
      extra_decimals_ = n;
  }
  int32_t extra_decimals() const { return extra_decimals_; }
  void set_indented(bool b) { indented_ = b; }
  bool indented() const { return indented_; }
  void reset_format()
  {
    extra_decimals_ = 0;
    indented_ = false;
  }

  // Negative `decimals`: the balanced precision plus the extra decimals; else fixed.
  std::string format_number(double x, int32_t decimals) const;

  // UNIT["name",factor,AUTHORITY[...]]; nothing (false) for an unnamed unit of factor 1.
  bool write_unit(const unit_of_measure& unit, wkt_object& node) const;
  // AUTHORITY["name","code"]; nothing (false) for a code not above 0 or an empty name.
  bool write_authority(const authority& source, wkt_object& node) const;

  std::string unit_text(const unit_of_measure& unit) const;
  std::string authority_text(const authority& source) const;

  int32_t extended = 0;

private:
  int32_t extra_decimals_ = 0;
  bool indented_ = false;
};

} // namespace Rux::geo2::wkt
