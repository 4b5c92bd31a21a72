#include "libraries/geo2/shift/bounded_shift.h"

#include <cmath>
#include <utility>

namespace Rux::geo2
{

namespace
{
constexpr double two_pi = 6.283185307179586;
constexpr uint16_t angle_bits = 0x0f00;
} // namespace

bounded_shift::bounded_shift(const bounded_shift& other) : transform(other)
{
  assign(other);
}

void bounded_shift::assign(const bounded_shift& other)
{
  if (this == &other)
    return;
  source_kind_ = other.source_kind_;
  target_kind_ = other.target_kind_;
  reserved_value = other.reserved_value;
  offset_value = other.offset_value;
  x_min = other.x_min;
  y_min = other.y_min;
  x_max = other.x_max;
  y_max = other.y_max;
  x_step = other.x_step;
  y_step = other.y_step;
  name = other.name;
  for (const auto& child : other.children)
  {
    if (!child || child->name == name || find_by_name(child->name))
      continue;
    children.push_back(owned_copy(*child));
  }
}

bool bounded_shift::prepare_point(vertex3d&, uint16_t)
{
  return false;
}

double bounded_shift::wrapped_x(const vertex3d& point) const
{
  vertex3d p = point;
  if (source_kind_ != 0)
    wrap_longitude(p, x_min, x_max, source_kind_);
  return p.x;
}

bool bounded_shift::contains(const vertex3d& point) const
{
  const double x = wrapped_x(point);
  return x_min <= x && x <= x_max && y_min <= point.y && point.y <= y_max;
}

bool bounded_shift::contains_within(const vertex3d& point, double margin) const
{
  const double x = wrapped_x(point);
  return x_min - margin <= x && x <= x_max + margin && y_min - margin <= point.y && point.y <= y_max + margin;
}

bool bounded_shift::contains_strictly(const vertex3d& point) const
{
  const double x = wrapped_x(point);
  return x_min < x && x < x_max && y_min < point.y && point.y < y_max;
}

void bounded_shift::set_geometry(double x0, double x1, double dx, double y0, double y1, double dy)
{
  x_step = std::fabs(dx);
  y_step = std::fabs(dy);
  if (x0 > x1)
    std::swap(x0, x1);
  if (y0 > y1)
    std::swap(y0, y1);
  x_min = x0;
  x_max = x1;
  y_min = y0;
  y_max = y1;
}

bounded_shift* bounded_shift::find_by_name(const std::string& n)
{
  if (name == n)
    return this;
  for (auto& child : children)
    if (child)
      if (bounded_shift* found = child->find_by_name(n))
        return found;
  return nullptr;
}

void bounded_shift::add_child(const bounded_shift& shift)
{
  if (!find_by_name(shift.name))
    children.push_back(owned_copy(shift));
}

const bounded_shift* bounded_shift::innermost_at(const vertex3d& point) const
{
  if (!contains(point))
    return nullptr;
  for (const auto& child : children)
    if (child && child->contains_strictly(point))
      return child->innermost_at(point);
  return this;
}

void wrap_longitude(vertex3d& point, double x_min, double x_max, uint16_t kind)
{
  if (!(kind & angle_bits) || (x_min <= point.x && point.x <= x_max) || !std::isfinite(point.x))
    return;
  // Outside the limits as written, the longitude is taken in the turn nearest the grid's middle,
  // whatever its size: -179.9999 degrees is 180.0001 for a grid that ends on 180, so every form of
  // one place meets the grid's extent the same way (and a point just beyond an edge is snapped onto
  // it). Grids of angles are worked in radians, whatever unit the kind names.
  const double middle = 0.5 * (x_min + x_max);
  point.x -= two_pi * std::round((point.x - middle) / two_pi);
}

void snap_to_limit(double& value, double lower, double upper, double step)
{
  double target = value;
  if (value < lower)
    target = lower;
  else if (value > upper)
    target = upper;
  else
    return;
  if (std::fabs(value - target) <= 0.01 * step)
    value = target;
}

} // namespace Rux::geo2
