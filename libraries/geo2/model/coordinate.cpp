/*
 * Fills, compares and converts the point that passes between conversion steps. Every way of
 * setting a kind also sets the tolerance that goes with it, and matches() relies on that pairing.
 * The status tells whether the point counts, since setting a coordinate without a point leaves the
 * old numbers in place. Datums are compared by index when both sides have one and by name
 * otherwise.
 */
#include "libraries/geo2/model/coordinate.h"

#include <cmath>

#include "libraries/geo2/model/named_item.h"
#include "libraries/core/StringFunctions.h"

namespace Rux::geo2
{

// Metre is tested first, so kind_bits::any, which has every bit set, gets 1e-4, as does a kind
// without unit bits.
double coordinate::tolerance_for(uint16_t k)
{
  if (k & kind_bits::metre)
    return 1e-4;
  if (k & kind_bits::radian)
    return unit_epsilon;
  if (k & kind_bits::degree)
    return unit_epsilon * degrees_per_radian;
  return 1e-4;
}

coordinate::coordinate(const std::string& name, uint16_t k) : datum_name(name)
{
  assign_kind(k);
}

coordinate::coordinate(const std::string& name, uint16_t k, const vertex3d& p) : datum_name(name), point(p)
{
  assign_kind(k);
  status = status_holds_point;
}

coordinate::coordinate(const std::string& name, int32_t index, uint16_t k) : datum_name(name), datum_index(index)
{
  assign_kind(k);
}

coordinate::coordinate(const std::string& name, int32_t index, uint16_t k, const vertex3d& p)
    : datum_name(name), datum_index(index), point(p)
{
  assign_kind(k);
  status = status_holds_point;
}

coordinate::coordinate(const std::string& name, int32_t index, uint16_t k, const vertex3d& p, const vertex3d& second)
    : datum_name(name), datum_index(index), point(p), second_point(second)
{
  assign_kind(k);
  status = status_holds_point;
}

// Clears only the status: index and points keep their earlier values, and holds_point() turns
// false.
void coordinate::set(const std::string& name, uint16_t k)
{
  status = 0;
  assign_name(name);
  assign_kind(k);
}

// The status is zero while the members change and marks the point as held only once it is stored.
void coordinate::set(const std::string& name, uint16_t k, const vertex3d& p)
{
  status = 0;
  assign_name(name);
  assign_kind(k);
  point = p;
  status = status_holds_point;
}

void coordinate::set(const std::string& name, int32_t index, uint16_t k)
{
  status = 0;
  assign_name(name);
  datum_index = index;
  assign_kind(k);
}

void coordinate::set(const std::string& name, int32_t index, uint16_t k, const vertex3d& p)
{
  status = 0;
  assign_name(name);
  datum_index = index;
  assign_kind(k);
  point = p;
  status = status_holds_point;
}

void coordinate::set(const std::string& name, int32_t index, uint16_t k, const vertex3d& p, const vertex3d& second)
{
  status = 0;
  assign_name(name);
  datum_index = index;
  assign_kind(k);
  point = p;
  second_point = second;
  status = status_holds_point;
}

// Name and points are left as they are. With a tolerance of 0 and strict comparison, matches() is
// false for every point until a kind is set again.
void coordinate::reset()
{
  datum_index = -1;
  status = 0;
  kind = 0;
  tolerance = 0.0;
}

bool coordinate::matches(const vertex3d& p) const
{
  return std::fabs(point.x - p.x) < tolerance && std::fabs(point.y - p.y) < tolerance &&
         std::fabs(point.z - p.z) < tolerance;
}

// The factor can widen the tolerance but not narrow it: for metres, 2 gives 2e-4, while 0.5 still
// gives 1e-4.
bool coordinate::matches(const vertex3d& p, double factor) const
{
  // NaN compares false and so counts as 1.0.
  const double t = tolerance * (factor > 1.0 ? factor : 1.0);
  return std::fabs(point.x - p.x) < t && std::fabs(point.y - p.y) < t && std::fabs(point.z - p.z) < t;
}

bool coordinate::same_reference(const std::string& name, uint16_t k) const
{
  return compatible_kinds(kind, k) && datum_name == name;
}

// An index on one side only is not enough; the names decide then.
bool coordinate::same_datum(const coordinate& other) const
{
  if (datum_index >= 0 && other.datum_index >= 0)
    return datum_index == other.datum_index;
  return datum_name == other.datum_name;
}

// Converts x and y of both points and leaves z, which is no angle. Kind 0x0203 with 0x0100 wanted
// becomes 0x0103, and x = 180 becomes about 3.14159. Other unit pairs change nothing, and the
// result says whether the unit bits now agree.
bool coordinate::convert_angle_unit(uint16_t wanted)
{
  if ((wanted & kind_bits::radian) && (kind & kind_bits::degree))
  {
    point.x /= degrees_per_radian;
    point.y /= degrees_per_radian;
    second_point.x /= degrees_per_radian;
    second_point.y /= degrees_per_radian;
    // The tolerance is scaled with the point, so matches() accepts the same real distance before
    // and after.
    tolerance /= degrees_per_radian;
    kind = static_cast<uint16_t>((kind & ~kind_bits::degree) | kind_bits::radian);
  }
  else if ((wanted & kind_bits::degree) && (kind & kind_bits::radian))
  {
    point.x *= degrees_per_radian;
    point.y *= degrees_per_radian;
    second_point.x *= degrees_per_radian;
    second_point.y *= degrees_per_radian;
    tolerance *= degrees_per_radian;
    kind = static_cast<uint16_t>((kind & ~kind_bits::radian) | kind_bits::degree);
  }
  return (kind & kind_bits::unit_mask) == (wanted & kind_bits::unit_mask);
}

std::string coordinate::to_string() const
{
  return "(" + Rux::to_string_fixed(point.x, 15) + "," + Rux::to_string_fixed(point.y, 15) + "," +
         Rux::to_string_fixed(point.z, 15) + ")";
}

} // namespace Rux::geo2
