#pragma once
// Shared rules of the numbered-parameter interfaces of the catalogue items (projections,
// transformations, local grids, grid models): reading numbers from text with a fallback, when a
// unit counts as stated, the parameters that name an item and give its units, and the
// comparisons of units and areas that their equality uses.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libraries/geo2/model/parameter_item.h"

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/unit_of_measure.h"

namespace Rux::geo2
{

// The number at the start of `text`, or `fallback` when there is none.
inline double number_or(const std::string& text, double fallback)
{
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  return end == begin ? fallback : v;
}

inline int32_t integer_or(const std::string& text, int32_t fallback)
{
  const double v = number_or(text, fallback);
  return std::isfinite(v) && std::fabs(v) < 2147483648.0 ? static_cast<int32_t>(v) : fallback;
}

// A unit with a name and a usable factor is reported as a present parameter.
inline bool usable_unit(const unit_of_measure& u)
{
  return u.factor > unit_epsilon && !u.name.empty();
}

// Stores a factor read from text when it is usable.
inline void set_factor_from_text(unit_of_measure& u, const std::string& text)
{
  const double f = number_or(text, 1.0);
  if (std::fabs(f) > unit_epsilon)
    u.factor = f;
}

// The ids under which an item keeps its name, status and the authorities of the item and of its
// method among its numbered parameters.
struct identity_parameter_ids
{
  int32_t name, status, authority_name, authority_code, method_authority_name, method_authority_code;
};

// The ids under which a method item keeps its identity and its three units.
struct method_parameter_ids
{
  identity_parameter_ids identity;
  int32_t linear_unit_name, linear_unit_factor, angular_unit_name, angular_unit_factor, scale_unit_name,
      scale_unit_factor;
};

// The text of an identity parameter; false for any other id.
bool identity_parameter_text(const authorized_status_item& item, const method_item& method,
                             const identity_parameter_ids& ids, int32_t id, std::string& text);
// Whether an authority is stated (a name and a code of at least zero); false for any other id.
bool identity_parameter_present(const authorized_status_item& item, const method_item& method,
                                const identity_parameter_ids& ids, int32_t id, bool& present);

// The same for a method item's identity and units; a unit is stated with a name and a usable
// factor.
bool method_parameter_text(const geodetic_method_item& item, const method_parameter_ids& ids, int32_t id,
                           std::string& text);
bool method_parameter_present(const geodetic_method_item& item, const method_parameter_ids& ids, int32_t id,
                              bool& present);
// Sets an identity or unit parameter of a method item from its text (numbers read with
// `number_or`, an unusable factor ignored); false for any other id.
bool set_method_parameter(geodetic_method_item& item, const method_parameter_ids& ids, int32_t id,
                          const std::string& text);

inline bool same_area(const area_of_use_radians& a, const area_of_use_radians& b)
{
  return a.name == b.name && a.authority == b.authority && a.west == b.west && a.south == b.south && a.east == b.east &&
         a.north == b.north;
}

inline bool same_units(const method_units_item& a, const method_units_item& b)
{
  return a.linear_unit.is_equivalent(b.linear_unit) && a.angular_unit.is_equivalent(b.angular_unit) &&
         a.scale_unit.is_equivalent(b.scale_unit);
}

} // namespace Rux::geo2
