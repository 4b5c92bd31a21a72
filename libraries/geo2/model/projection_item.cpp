/*
 * Holds the parameter values of a map projection and routes reads and writes by parameter number
 * to them. Text for a length, angle or scale is turned into a number and goes through the numeric
 * set_parameter to the same named setters that direct callers use; identity and unit texts go
 * through a shared table instead. The setters store first and mark or notify afterwards, so code
 * run by a notice sees the new value. The scale factor also drives the plane multipliers and their
 * reciprocals, which are kept in step.
 */
#include "libraries/geo2/model/projection_item.h"

#include <cmath>

#include "libraries/geo2/model/parameter_text.h"
#include "libraries/geo2/transformations/sphere.h"
#include "libraries/core/StringFunctions.h"

namespace Rux::geo2
{

namespace
{

namespace pp = projection_parameter;

// Where a projection keeps its identity and units among its parameters.
constexpr method_parameter_ids projection_item_parameters = {{pp::name, pp::status, pp::authority_name,
                                                              pp::authority_code, pp::method_authority_name,
                                                              pp::method_authority_code},
                                                             pp::linear_unit_name,
                                                             pp::linear_unit_factor,
                                                             pp::angular_unit_name,
                                                             pp::angular_unit_factor,
                                                             pp::scale_unit_name,
                                                             pp::scale_unit_factor};

// This is 2^-52; a magnitude at or below it counts as zero wherever a scale is checked.
constexpr double zero_limit = 2.220446049250313e-16;

} // namespace

// The ids run from 0 to 27 and the base is handed their count, 28.
projection_item::projection_item() : parameter_item(parameter_ids)
{}

projection_item::projection_item(const datum_ellipsoid& ell, const vertex3d& natural, const vertex3d& false_, double k0)
    : projection_item()
{
  // No projection is built on a figure that is none.
  require_usable_figure(ell);
  // The figure is checked before this point, so a refused ellipsoid is not stored. From the two
  // points x and y are taken, longitude and easting first; z is not used.
  ellipsoid_ = ell;
  longitude_of_origin_ = natural.x;
  latitude_of_origin_ = natural.y;
  false_easting_ = false_.x;
  false_northing_ = false_.y;
  scale_factor_ = k0;
  // A virtual call inside a constructor reaches this class's version, so an override in a derived
  // class does not run here.
  set_scale_multipliers(k0, k0, 1.0);
}

// Delegating to the ellipsoid constructor puts the sphere through the same figure check and
// multiplier setup.
projection_item::projection_item(const datum_sphere& sphere, const vertex3d& natural, const vertex3d& false_, double k0)
    : projection_item(datum_ellipsoid(sphere.name, sphere.radius, 0.0), natural, false_, k0)
{}

// The fields are listed by hand, so a new member has to be added here and in operator==; the
// defaulted copy constructor picks it up by itself.
projection_item& projection_item::operator=(const projection_item& other)
{
  if (&other == this)
    return *this;
  geodetic_method_item::operator=(other);
  parameter_item::operator=(other);
  ellipsoid_ = other.ellipsoid_;
  longitude_of_origin_ = other.longitude_of_origin_;
  latitude_of_origin_ = other.latitude_of_origin_;
  false_easting_ = other.false_easting_;
  false_northing_ = other.false_northing_;
  scale_factor_ = other.scale_factor_;
  standard_parallel_1_ = other.standard_parallel_1_;
  standard_parallel_2_ = other.standard_parallel_2_;
  azimuth_ = other.azimuth_;
  rectified_grid_angle_ = other.rectified_grid_angle_;
  zone_width_ = other.zone_width_;
  auxiliary_sphere_radius_ = other.auxiliary_sphere_radius_;
  vertical_offset_ = other.vertical_offset_;
  accuracy_ = other.accuracy_;
  variant_ = other.variant_;
  orientation_ = other.orientation_;
  multipliers_ = other.multipliers_;
  reciprocals_ = other.reciprocals_;
  // Runs after the last field is copied, so the hook sees the complete new state. Self-assignment
  // returns earlier and does not run it.
  parameters_changed();
  return *this;
}

void projection_item::set_scale_multipliers(const vertex3d& k)
{
  // Goes through the virtual three-value overload, so a derived class that overrides that one
  // covers this call as well.
  set_scale_multipliers(k.x, k.y, k.z);
}

void projection_item::set_scale_multipliers(double kx, double ky, double kz)
{
  // Zero and non-finite multipliers fall back alike, so that multipliers and reciprocals stay
  // finite and non-zero whatever a reader passes on.
  auto unusable = [](double k) { return !(std::fabs(k) > zero_limit) || !std::isfinite(k); };
  // The test is written as "not greater than", which is also true for NaN, since comparisons with
  // NaN are false.
  if (unusable(kx))
    kx = 1.0;
  // Uses kx after its own fallback, so the order matters: (0, 0, 5) becomes (1, 1, 5), and (2, 0,
  // 0) becomes (2, 2, 1) with reciprocals (0.5, 0.5, 1).
  if (unusable(ky))
    ky = kx;
  if (unusable(kz))
    kz = 1.0;
  multipliers_ = {kx, ky, kz};
  reciprocals_ = {1.0 / kx, 1.0 / ky, 1.0 / kz};
}

void projection_item::set_ellipsoid(const datum_ellipsoid& e, bool notify)
{
  // Checked first, so that a refused figure leaves the held ellipsoid and its mark as they were.
  require_usable_figure(e);
  ellipsoid_ = e;
  mark_parameter(pp::ellipsoid, notify);
}

void projection_item::mark_pair(int32_t first, int32_t second, int32_t notice, bool notify)
{
  // Both ids are marked silently so that a change of two values causes at most one notice. Whether
  // it is sent depends on the virtual is_significant; this class's own version names just the
  // ellipsoid, so a pair notifies only where a derived class widens it.
  mark_parameter(first, false);
  mark_parameter(second, false);
  if (notify && (is_significant(first) || is_significant(second)))
    notify_parameter(notice);
}

void projection_item::set_natural_origin(double longitude, double latitude, bool notify)
{
  longitude_of_origin_ = longitude;
  latitude_of_origin_ = latitude;
  mark_pair(pp::latitude_of_origin, pp::longitude_of_origin, pp::longitude_of_origin, notify);
}

void projection_item::set_false_origin(double easting, double northing, bool notify)
{
  false_easting_ = easting;
  false_northing_ = northing;
  mark_pair(pp::false_easting, pp::false_northing, pp::false_northing, notify);
}

void projection_item::set_scale_factor(double k0, bool notify)
{
  // An unusable factor leaves the old value, the multipliers and the mark untouched.
  if (!(std::fabs(k0) > zero_limit) || !std::isfinite(k0))
    return;
  // Overwrites multipliers set separately before: 0.9996 gives (0.9996, 0.9996, 1), heights
  // staying unscaled. The call is virtual, so a derived class can spread the factor differently.
  set_scale_multiplier(k0);
  scale_factor_ = k0;
  mark_parameter(pp::scale_factor, notify);
}

void projection_item::set_standard_parallels(double first, double second, bool notify)
{
  standard_parallel_1_ = first;
  standard_parallel_2_ = second;
  mark_pair(pp::standard_parallel_1, pp::standard_parallel_2, pp::standard_parallel_2, notify);
}

void projection_item::set_variant(int32_t v, bool notify)
{
  // Setting the value already held neither marks nor notifies, unlike the floating-point setters,
  // which mark even an unchanged value. Setting 0 on a new item therefore leaves no mark.
  if (v == variant_)
    return;
  variant_ = v;
  mark_parameter(pp::variant, notify);
}

void projection_item::set_orientation(int32_t v, bool notify)
{
  if (v == orientation_)
    return;
  orientation_ = v;
  mark_parameter(pp::orientation, notify);
}

double projection_item::parameter_value(int32_t id) const
{
  // Ids without a numeric value here, such as names, units, the ellipsoid, variant and
  // orientation, give 0, so a 0 does not tell whether the parameter exists.
  switch (id)
  {
  case pp::latitude_of_origin: return latitude_of_origin_;
  case pp::longitude_of_origin: return longitude_of_origin_;
  case pp::false_easting: return false_easting_;
  case pp::false_northing: return false_northing_;
  case pp::scale_factor: return scale_factor_;
  case pp::standard_parallel_1: return standard_parallel_1_;
  case pp::standard_parallel_2: return standard_parallel_2_;
  case pp::azimuth: return azimuth_;
  case pp::rectified_grid_angle: return rectified_grid_angle_;
  case pp::zone_width: return zone_width_;
  case pp::radius_of_auxiliary_sphere: return auxiliary_sphere_radius_;
  case pp::vertical_offset: return vertical_offset_;
  case pp::accuracy: return accuracy_;
  default: return 0.0;
  }
}

void projection_item::set_parameter(int32_t id, double value, bool notify)
{
  switch (id)
  {
  // An origin is set as a pair, so the other coordinate is written back with its current value.
  // Writing one of the two thus marks both: latitude 0.5 with longitude 0.1 held calls
  // set_natural_origin(0.1, 0.5).
  case pp::latitude_of_origin: set_natural_origin(longitude_of_origin_, value, notify); break;
  case pp::longitude_of_origin: set_natural_origin(value, latitude_of_origin_, notify); break;
  case pp::false_easting: set_false_origin(value, false_northing_, notify); break;
  case pp::false_northing: set_false_origin(false_easting_, value, notify); break;
  case pp::scale_factor: set_scale_factor(value, notify); break;
  case pp::standard_parallel_1: set_standard_parallel_1(value, notify); break;
  case pp::standard_parallel_2: set_standard_parallel_2(value, notify); break;
  case pp::azimuth: set_azimuth(value, notify); break;
  case pp::rectified_grid_angle: set_rectified_grid_angle(value, notify); break;
  case pp::zone_width: set_zone_width(value, notify); break;
  case pp::radius_of_auxiliary_sphere: set_auxiliary_sphere_radius(value, notify); break;
  case pp::vertical_offset: set_vertical_offset(value, notify); break;
  case pp::accuracy: set_accuracy(value, notify); break;
  default: break;
  }
}

void projection_item::set_parameter(int32_t id, const std::string& text, bool notify)
{
  // The unit type decides how the text is read. Lengths and angles pass 0 as the fallback number,
  // the scale passes 1, because set_scale_factor would ignore a 0 and keep the previous factor.
  switch (parameter_unit_type(id))
  {
  case unit_type::linear:
  case unit_type::angular: set_parameter(id, number_or(text, 0.0), notify); return;
  case unit_type::scale: set_parameter(id, number_or(text, 1.0), notify); return;
  default: break;
  }
  // Reached for ids of unit type 0, which include the unit factors.
  if (set_method_parameter(*this, projection_item_parameters, id, text))
    return;
  switch (id)
  {
  default: break; // the ellipsoid, variant and orientation are not read from text
  }
}

bool projection_item::has_parameter(int32_t id) const
{
  bool present = false;
  // The return value says whether the table knows the id and present carries the answer; other ids
  // are left to the base class.
  if (method_parameter_present(*this, projection_item_parameters, id, present))
    return present;
  switch (id)
  {
  default: return parameter_item::has_parameter(id);
  }
}

std::string projection_item::parameter_text(int32_t id) const
{
  std::string text;
  if (method_parameter_text(*this, projection_item_parameters, id, text))
    return text;
  switch (id)
  {
  case pp::ellipsoid: return ellipsoid_.name;
  case pp::latitude_of_origin:
  case pp::longitude_of_origin:
  case pp::standard_parallel_1:
  case pp::standard_parallel_2:
  case pp::azimuth:
  case pp::rectified_grid_angle:
  // The values are radians, hence 16 places; lengths in metres get 4 and the scale factor 15. Text
  // is therefore coarser than the stored value for lengths.
  case pp::zone_width: return Rux::to_string_fixed(parameter_value(id), 16);
  case pp::false_easting:
  case pp::false_northing:
  case pp::radius_of_auxiliary_sphere:
  case pp::vertical_offset:
  case pp::accuracy: return Rux::to_string_fixed(parameter_value(id), 4);
  case pp::scale_factor: return Rux::to_string_fixed(scale_factor_, 15);
  case pp::variant:
    // Numbers outside 1 to 3, including the initial 0, read as "default".
    switch (variant_)
    {
    case 1: return "A";
    case 2: return "B";
    case 3: return "C";
    default: return "default";
    }
  case pp::orientation:
    switch (orientation_)
    {
    case projection_orientation::east_north: return "E N";
    case projection_orientation::west_south: return "W S";
    case projection_orientation::west_north: return "W N";
    default: return "default";
    }
  default: return "unknown parameter";
  }
}

// The numbers 1 for lengths, 2 for angles and 3 for scale have to agree with the unit_type
// constants that the text setter switches on. An id left at 0 is not parsed as a number there.
unsigned projection_item::parameter_unit_type(int32_t id) const
{
  switch (id)
  {
  case pp::false_easting:
  case pp::false_northing:
  case pp::radius_of_auxiliary_sphere:
  case pp::vertical_offset:
  case pp::accuracy: return 1;
  case pp::latitude_of_origin:
  case pp::longitude_of_origin:
  case pp::standard_parallel_1:
  case pp::standard_parallel_2:
  case pp::azimuth:
  case pp::rectified_grid_angle:
  case pp::zone_width: return 2;
  case pp::scale_factor: return 3;
  default: return 0;
  }
}

// Replaces the units alone; the stored parameters stay in radians and metres and need no
// conversion.
void projection_item::set_default_units()
{
  linear_unit = unit_of_measure::metre();
  angular_unit = unit_of_measure::degree();
  scale_unit = unit_of_measure::unity();
}

// Numbers are compared exactly, without tolerance, so a NaN in a field makes an item unequal even
// to itself. The ellipsoids are compared through their ellipsoid base class, whose name needs the
// geo2 qualifier because the ellipsoid() method hides it here.
bool projection_item::operator==(const projection_item& o) const
{
  return status == o.status && name == o.name && authority.code == o.authority.code &&
         authority.name == o.authority.name && method.name == o.method.name && method.authority == o.method.authority &&
         same_units(*this, o) && same_area(area, o.area) &&
         static_cast<const geo2::ellipsoid&>(ellipsoid_) == o.ellipsoid_ &&
         longitude_of_origin_ == o.longitude_of_origin_ && latitude_of_origin_ == o.latitude_of_origin_ &&
         false_easting_ == o.false_easting_ && false_northing_ == o.false_northing_ &&
         scale_factor_ == o.scale_factor_ && standard_parallel_1_ == o.standard_parallel_1_ &&
         standard_parallel_2_ == o.standard_parallel_2_ && azimuth_ == o.azimuth_ &&
         rectified_grid_angle_ == o.rectified_grid_angle_ && zone_width_ == o.zone_width_ &&
         auxiliary_sphere_radius_ == o.auxiliary_sphere_radius_ && vertical_offset_ == o.vertical_offset_ &&
         accuracy_ == o.accuracy_ && variant_ == o.variant_ && orientation_ == o.orientation_ &&
         multipliers_ == o.multipliers_ && reciprocals_ == o.reciprocals_;
}

} // namespace Rux::geo2
