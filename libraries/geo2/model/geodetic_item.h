#pragma once
// The composite of name, status, authority, unit and area of use from which ellipsoids,
// prime meridians, datums and transformation definitions derive.

#include <string>

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/unit_of_measure.h"

namespace Rux::geo2
{

class geodetic_item : public authorized_status_item, public unit_item, public area_item
{
public:
  explicit geodetic_item(std::string n = {}) : authorized_status_item(std::move(n)) { unit_ = unit_of_measure(1.0, 0); }
  geodetic_item(const geodetic_item&) = default;
  geodetic_item(geodetic_item&&) = default;
  geodetic_item& operator=(const geodetic_item&) = default;
  geodetic_item& operator=(geodetic_item&&) = default;
  ~geodetic_item() override = default;
};

} // namespace Rux::geo2
