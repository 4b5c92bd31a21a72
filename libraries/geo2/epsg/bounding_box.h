#pragma once
// The plain box of an area of use, and the three measures the transformation search and
// the model lists take of boxes: area, intersection and overlap. Boxes are in degrees;
// one that crosses the 180th meridian is held with east + 360, so west <= east for
// every box made from the dataset. Nothing here normalises or validates: an inverted
// box is measured as it stands (negative area), which callers rely on to see that two
// boxes are apart.

#include "libraries/geo2/model/named_item.h"

namespace Rux::geo2
{

struct bounding_box
{
  double min_x = 0.0; // west
  double min_y = 0.0; // south
  double max_x = 0.0; // east
  double max_y = 0.0; // north

  bounding_box() = default;
  bounding_box(double west, double south, double east, double north)
      : min_x(west), min_y(south), max_x(east), max_y(north)
  {}
  template <typename T>
  explicit bounding_box(const area_of_use<T>& area)
      : min_x(area.west), min_y(area.south), max_x(area.east), max_y(area.north)
  {}
};

// Signed: a box inverted along one axis gives a negative area.
inline double box_area(const bounding_box& box)
{
  return (box.max_x - box.min_x) * (box.max_y - box.min_y);
}

// The overlap of two boxes; inverted when they are apart (no test is made).
inline bounding_box box_intersection(const bounding_box& a, const bounding_box& b)
{
  return {a.min_x > b.min_x ? a.min_x : b.min_x, a.min_y > b.min_y ? a.min_y : b.min_y,
          a.max_x < b.max_x ? a.max_x : b.max_x, a.max_y < b.max_y ? a.max_y : b.max_y};
}

// Boxes that only touch do not overlap. A NaN bound makes no comparison hold, so it
// never rules an overlap out.
inline bool boxes_overlap(const bounding_box& a, const bounding_box& b)
{
  if (a.min_x >= b.max_x)
    return false;
  if (b.min_x >= a.max_x)
    return false;
  if (a.min_y >= b.max_y)
    return false;
  if (b.min_y >= a.max_y)
    return false;
  return true;
}

} // namespace Rux::geo2
