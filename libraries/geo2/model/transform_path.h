#pragma once
// A prepared conversion between two ends of a reference system: which datum and coordinate kind
// each end is (kinds in base units: radians and metres) and in which units the caller gives the
// source points and wants the target points (the unit groups 0x0F00 and 0xF000 of a coordinate
// kind; 0 means base units). A coordinate manager fills it and carries points along it.

#include <cstdint>

#include "libraries/geo2/model/coordinate.h"

namespace Rux::geo2
{

struct transform_path
{
  coordinate source;
  coordinate target;
  uint16_t source_units = 0;
  uint16_t target_units = 0;
};

} // namespace Rux::geo2
