/*
 * Stores the definition of a site grid and computes from it the scale, rotation and height offset.
 * Values arrive through typed setters or through set_parameter, which converts text to a number
 * and then calls the same setters, and each setter also flags the ids it covers. Storing does not
 * derive: the inputs have to be in place before derive_parameters is called, which replaces the
 * earlier results for the one-point and two-point definitions. Scales are local over global, and
 * rotations are global minus local angles in radians.
 */
#include "libraries/geo2/model/local_grid_item.h"

#include <algorithm>
#include <cmath>

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/model/parameter_text.h"

namespace Rux::geo2
{

namespace
{

namespace lp = local_grid_parameter;

// Where a local grid keeps its identity and units among its parameters.
constexpr method_parameter_ids local_grid_item_parameters = {{lp::lg_name, lp::lg_status, lp::lg_authority_name,
                                                              lp::lg_authority_code, lp::lg_method_authority_name,
                                                              lp::lg_method_authority_code},
                                                             lp::lg_linear_unit_name,
                                                             lp::lg_linear_unit_factor,
                                                             lp::lg_angular_unit_name,
                                                             lp::lg_angular_unit_factor,
                                                             lp::lg_scale_unit_name,
                                                             lp::lg_scale_unit_factor};

// The double machine epsilon, used as an absolute limit: a scale of 1e-15 is still a real scale,
// while 1e-16 counts as zero.
constexpr double near_zero = 2.220446049250313e-16;
// A quarter turn in radians, the angle between the y axis azimuth and the x axis azimuth of a
// square grid.
constexpr double half_pi = 1.5707963267948966;
// Compared with separations in the unit of the coordinates themselves. Below it two points give no
// usable direction or ratio.
constexpr double short_distance = 1e-4;

bool is_near_zero(double v)
{
  // Small negative values count as zero too. A NaN fails the comparison, so it passes through the
  // zero rules unchanged.
  return std::fabs(v) <= near_zero;
}

double mean_scale(const vertex3d& s)
{
  // Root mean square of the horizontal factors; z takes no part. Equal factors of 0.9996 give
  // 0.9996, and (0, 0) gives 1 because the zero rules come first. Squaring drops the sign, so a
  // pair of -2 reads as 2.
  const vertex3d r = scale_with_zero_rules(s);
  return std::sqrt((r.x * r.x + r.y * r.y) / 2.0);
}

// The component of a triple that an id of the group (x, y, z) addresses.
vertex3d with_component(vertex3d p, int32_t index, double value)
{
  (index == 0 ? p.x : index == 1 ? p.y : p.z) = value;
  // The parameter was taken by value, so the caller's point is untouched until a setter stores
  // this copy. An index other than 0 or 1 addresses z.
  return p;
}

angle_pair with_component(angle_pair p, int32_t index, double value)
{
  // Unlike the point form there is no fallback here: the index must be 0 or 1, or the access
  // leaves the array.
  p[size_t(index)] = value;
  return p;
}

} // namespace

vertex3d scale_with_zero_rules(const vertex3d& s)
{
  vertex3d r;
  r.x = is_near_zero(s.x) ? 1.0 : s.x;
  // Takes the corrected x, so x has to be settled first: (2, 0, 0) becomes (2, 2, 1), and (0, 0,
  // 0) becomes (1, 1, 1).
  r.y = is_near_zero(s.y) ? r.x : s.y;
  r.z = is_near_zero(s.z) ? 1.0 : s.z;
  return r;
}

vertex3d reciprocal_scale_with_zero_rules(const vertex3d& s)
{
  vertex3d r;
  r.x = is_near_zero(s.x) ? 1.0 : 1.0 / s.x;
  // The fallback is r.x, which is already a reciprocal, so (2, 0, 0) gives (0.5, 0.5, 1). Using
  // s.x here would mix a factor with its inverse.
  r.y = is_near_zero(s.y) ? r.x : 1.0 / s.y;
  r.z = is_near_zero(s.z) ? 1.0 : 1.0 / s.z;
  return r;
}

double scale_with_zero_rule(double s)
{
  return is_near_zero(s) ? 1.0 : s;
}

double reciprocal_scale_with_zero_rule(double s)
{
  // A zero factor means no scaling, and the test also keeps the division away from zero.
  return is_near_zero(s) ? 1.0 : 1.0 / s;
}

local_grid_item::local_grid_item() : parameter_item(lp::count)
{
  // These are virtual, but inside a constructor the call reaches this class's version even when a
  // derived class overrides it.
  set_default_units();
  set_default_area();
}

// Copies member by member without calling parameters_changed, which the assignment below does. A
// derived class that keeps computed state has to set it up in its own copy constructor.
local_grid_item::local_grid_item(const local_grid_item& other) = default;

local_grid_item& local_grid_item::operator=(const local_grid_item& other)
{
  // Self-assignment ends here, so the change hook does not run for it.
  if (&other == this)
    return *this;
  // Both bases are assigned first, then each field by hand. A field added to the class must be
  // added here as well, or assignment leaves the old value in place.
  geodetic_method_item::operator=(other);
  parameter_item::operator=(other);
  local_point_ = other.local_point_;
  local_point_to_ = other.local_point_to_;
  global_point_ = other.global_point_;
  global_point_to_ = other.global_point_to_;
  local_scale_ = other.local_scale_;
  global_scale_ = other.global_scale_;
  scale_ = other.scale_;
  local_azimuths_ = other.local_azimuths_;
  global_azimuths_ = other.global_azimuths_;
  rotation_ = other.rotation_;
  extra_scale_ = other.extra_scale_;
  height_offset_ = other.height_offset_;
  extra_length_ = other.extra_length_;
  definition_ = other.definition_;
  // Comes last, so an override of the hook sees the complete new state.
  parameters_changed();
  return *this;
}

bool local_grid_item::operator==(const local_grid_item& o) const
{
  // The numbers are compared without a tolerance, so two items derived along different routes can
  // differ by rounding alone. The flags telling which parameters were given are left out: an item
  // with explicit default values can equal a fresh one.
  return status == o.status && name == o.name && authority.code == o.authority.code &&
         authority.name == o.authority.name && method.name == o.method.name && method.alias == o.method.alias &&
         method.authority == o.method.authority && same_units(*this, o) && same_area(area, o.area) &&
         local_point_ == o.local_point_ && local_point_to_ == o.local_point_to_ && global_point_ == o.global_point_ &&
         global_point_to_ == o.global_point_to_ && local_scale_ == o.local_scale_ && global_scale_ == o.global_scale_ &&
         scale_ == o.scale_ && local_azimuths_ == o.local_azimuths_ && global_azimuths_ == o.global_azimuths_ &&
         rotation_ == o.rotation_ && extra_scale_ == o.extra_scale_ && height_offset_ == o.height_offset_ &&
         extra_length_ == o.extra_length_ && definition_ == o.definition_;
}

void local_grid_item::set_default_units()
{
  // Only the units change. Points, angles and scales already stored are not converted.
  linear_unit = unit_of_measure::metre();
  angular_unit = unit_of_measure::degree();
  scale_unit = unit_of_measure::unity();
}

void local_grid_item::mark_group(std::initializer_list<int32_t> ids, bool notify)
{
  bool notifying = false;
  int32_t largest = -1;
  for (int32_t id : ids)
  {
    // Guards the flag container against an id outside its range; such an id still takes part in
    // the notification below.
    if (id >= 0 && id < parameter_count)
      set_parameters[size_t(id)] = true;
    notifying = notifying || is_notifying_parameter(id);
    largest = std::max(largest, id);
  }
  // One call covers the group, so a listener does not see it half announced. The group 14 and 15
  // notifies with 15; the point group 8 to 10 has no notifying id and stays silent whatever notify
  // says.
  if (notify && notifying)
    notify_parameter(largest);
}

void local_grid_item::set_local_point(const vertex3d& p, bool notify)
{
  local_point_ = p;
  // All three ids are flagged, even when set_parameter changed only one coordinate.
  mark_group({lp::lg_x_local, lp::lg_y_local, lp::lg_z_local}, notify);
}

void local_grid_item::set_local_point_to(const vertex3d& p, bool notify)
{
  local_point_to_ = p;
  mark_group({lp::lg_x_local_to, lp::lg_y_local_to, lp::lg_z_local_to}, notify);
}

void local_grid_item::set_global_point(const vertex3d& p, bool notify)
{
  global_point_ = p;
  mark_group({lp::lg_x_global, lp::lg_y_global, lp::lg_z_global}, notify);
}

void local_grid_item::set_global_point_to(const vertex3d& p, bool notify)
{
  global_point_to_ = p;
  mark_group({lp::lg_x_global_to, lp::lg_y_global_to, lp::lg_z_global_to}, notify);
}

void local_grid_item::set_local_scale(const vertex3d& s, bool notify)
{
  // Zeros are replaced when stored, so the getter returns the corrected triple and not the one
  // passed in.
  local_scale_ = scale_with_zero_rules(s);
  mark_group({lp::lg_local_scale_x, lp::lg_local_scale_y}, notify);
}

void local_grid_item::set_local_scale(double s, bool notify)
{
  local_scale_ = vertex3d{s, s, 1.0};
  // Flags the id of the single factor only, not those of x and y, which keeps a record of the form
  // in which the scale was given.
  mark_parameter(lp::lg_local_scale, notify);
}

void local_grid_item::set_global_scale(const vertex3d& s, bool notify)
{
  // The zero rules matter most here, since the one-point derivation divides by this triple.
  global_scale_ = scale_with_zero_rules(s);
  mark_group({lp::lg_global_scale_x, lp::lg_global_scale_y}, notify);
}

void local_grid_item::set_global_scale(double s, bool notify)
{
  global_scale_ = vertex3d{s, s, 1.0};
  mark_parameter(lp::lg_global_scale, notify);
}

void local_grid_item::set_scale(const vertex3d& s, bool notify)
{
  scale_ = s;
  // The whole factor goes to the local side and the global side becomes 1, so a later one-point
  // derivation computes s / 1 and gets the same scale back.
  local_scale_ = s;
  global_scale_ = vertex3d{1.0, 1.0, 1.0};
  mark_group({lp::lg_scale_x, lp::lg_scale_y}, notify);
}

void local_grid_item::set_scale(double s, bool notify)
{
  scale_ = vertex3d{s, s, 1.0};
  local_scale_ = scale_;
  global_scale_ = vertex3d{1.0, 1.0, 1.0};
  mark_parameter(lp::lg_scale, notify);
}

void local_grid_item::set_local_azimuths(const angle_pair& a, bool notify)
{
  local_azimuths_ = a;
  mark_group({lp::lg_local_azimuth_x, lp::lg_local_azimuth_y}, notify);
}

void local_grid_item::set_local_azimuth(double a, bool notify)
{
  // The y axis has the azimuth itself and the x axis lies a quarter turn further. For 0.1 the pair
  // is about (1.6708, 0.1), and reading the single azimuth as the smaller of the two returns 0.1
  // again.
  local_azimuths_ = angle_pair{a + half_pi, a};
  mark_parameter(lp::lg_local_azimuth, notify);
}

void local_grid_item::set_global_azimuths(const angle_pair& a, bool notify)
{
  global_azimuths_ = a;
  mark_group({lp::lg_global_azimuth_x, lp::lg_global_azimuth_y}, notify);
}

void local_grid_item::set_global_azimuth(double a, bool notify)
{
  global_azimuths_ = angle_pair{a + half_pi, a};
  mark_parameter(lp::lg_global_azimuth, notify);
}

void local_grid_item::set_rotation(const angle_pair& r, bool notify)
{
  // The azimuths stay as they are, so a later one-point derivation replaces this pair with their
  // differences.
  rotation_ = r;
  mark_group({lp::lg_rotation_x, lp::lg_rotation_y}, notify);
}

void local_grid_item::set_rotation(double r, bool notify)
{
  // Gives the local grid unrotated axes and turns the global ones by r, so that the one-point
  // derivation finds r again. With r = 0.2 the differences are 1.7708 - 1.5708 and 0.2 - 0, both
  // 0.2 apart from rounding.
  local_azimuths_ = angle_pair{half_pi, 0.0};
  global_azimuths_ = angle_pair{r + half_pi, r};
  rotation_ = angle_pair{r, r};
  mark_parameter(lp::lg_rotation, notify);
}

void local_grid_item::set_extra_scale(const angle_pair& s, bool notify)
{
  // The extra scale stands apart from the similarity: derive_parameters neither reads nor changes
  // it.
  extra_scale_ = s;
  mark_group({lp::lg_extra_scale_x, lp::lg_extra_scale_y}, notify);
}

void local_grid_item::set_extra_scale(double s, bool notify)
{
  extra_scale_ = angle_pair{s, s};
  mark_parameter(lp::lg_extra_scale, notify);
}

void local_grid_item::set_height_offset(double h, bool notify)
{
  local_point_.z = h;
  height_offset_ = h;
  global_point_.z = 0.0;
  mark_group({lp::lg_z_local, lp::lg_z_global}, notify);
}

void local_grid_item::set_extra_length(double l, bool notify)
{
  extra_length_ = l;
  mark_parameter(lp::lg_extra_length, notify);
}

void local_grid_item::set_definition(int32_t d, bool notify)
{
  // An unchanged value returns before marking, so setting 0 on a fresh item does not flag the
  // definition as given.
  if (d == definition_)
    return;
  definition_ = d;
  mark_parameter(lp::lg_definition, notify);
}

std::string local_grid_item::definition_text() const
{
  switch (definition_)
  {
  case local_grid_definition::one_point: return "ONE POINT";
  case local_grid_definition::two_points: return "TWO POINTS";
  case local_grid_definition::p6_right: return "P6 RIGHT";
  case local_grid_definition::p6_left: return "P6 LEFT";
  // Covers 0 and any other code without a text of its own.
  default: return "default";
  }
}

double local_grid_item::rotation_angle() const
{
  // Smaller by value, not by size: for (0.2, -0.3) the result is -0.3.
  return std::min(rotation_[0], rotation_[1]);
}

void local_grid_item::derive_parameters(int32_t definition)
{
  // Zero means keep the stored definition, so a caller can derive again after changing points
  // without knowing which kind is in use.
  if (definition != 0 && definition != definition_)
  {
    definition_ = definition;
    // Marked without notifying, because the results are not computed yet; the hook at the end
    // announces the finished state.
    mark_parameter(lp::lg_definition, false);
  }
  if (definition_ == local_grid_definition::one_point)
  {
    // Each axis is divided separately. A local factor of 1 with a global factor of 0.9996 gives
    // about 1.0004.
    scale_ =
        vertex3d{local_scale_.x / global_scale_.x, local_scale_.y / global_scale_.y, local_scale_.z / global_scale_.z};
    rotation_ = angle_pair{global_azimuths_[0] - local_azimuths_[0], global_azimuths_[1] - local_azimuths_[1]};
    // Needs the new scale_.z from above. With a global height of 105, a local height of 5 and a
    // scale of 1 the offset is 100.
    height_offset_ = global_point_.z - scale_.z * local_point_.z;
  }
  else if (definition_ == local_grid_definition::two_points)
  {
    const double le = local_point_to_.x - local_point_.x, ln = local_point_to_.y - local_point_.y;
    const double ge = global_point_to_.x - global_point_.x, gn = global_point_to_.y - global_point_.y;
    // Horizontal lengths only; the height differences are treated on their own further down.
    const double local_distance = std::hypot(le, ln), global_distance = std::hypot(ge, gn);
    // Points this close would give a division by zero or a direction made of noise, so the scale
    // becomes 1 and the rotation 0. One short side, local or global, is enough.
    if (local_distance < short_distance || global_distance < short_distance)
    {
      scale_.x = scale_.y = 1.0;
      rotation_ = angle_pair{0.0, 0.0};
    }
    else
    {
      scale_.x = scale_.y = local_distance / global_distance;
      // With the x difference as first argument the angle counts from the y axis towards x. A
      // local line along y, (0, 100), that is (100, 0) globally gives pi / 2 - 0. The difference
      // is not wrapped and can lie beyond pi in either direction.
      const double r = std::atan2(ge, gn) - std::atan2(le, ln);
      rotation_ = angle_pair{r, r};
    }
    const double lh = local_point_to_.z - local_point_.z, gh = global_point_to_.z - global_point_.z;
    // Level points are common, and their height ratio would be meaningless, so either difference
    // below the limit gives 1. Otherwise 10 local over 10.002 global gives about 0.9998.
    scale_.z = std::fabs(lh) < short_distance || std::fabs(gh) < short_distance ? 1.0 : lh / gh;
    // Uses the first point of each pair, so that point is met exactly in height; the scale must be
    // final by now.
    height_offset_ = global_point_.z - scale_.z * local_point_.z;
  }
  // Runs for every definition. For kinds other than one point and two points the scale, rotation
  // and offset stored earlier stay as they are.
  parameters_changed();
}

double local_grid_item::parameter_value(int32_t id) const
{
  switch (id)
  {
  case lp::lg_status: return static_cast<double>(status);
  case lp::lg_authority_code: return authority.code;
  case lp::lg_method_authority_code: return method.authority.code;
  case lp::lg_x_local: return local_point_.x;
  case lp::lg_y_local: return local_point_.y;
  case lp::lg_z_local: return local_point_.z;
  case lp::lg_x_local_to: return local_point_to_.x;
  case lp::lg_y_local_to: return local_point_to_.y;
  case lp::lg_z_local_to: return local_point_to_.z;
  case lp::lg_local_scale_x: return local_scale_.x;
  case lp::lg_local_scale_y: return local_scale_.y;
  // A single-value id reads the combined form of its group, here the root mean square, while the
  // azimuth, rotation and extra scale groups give the smaller member.
  case lp::lg_local_scale: return mean_scale(local_scale_);
  case lp::lg_local_azimuth_x: return local_azimuths_[0];
  case lp::lg_local_azimuth_y: return local_azimuths_[1];
  case lp::lg_local_azimuth: return std::min(local_azimuths_[0], local_azimuths_[1]);
  case lp::lg_x_global: return global_point_.x;
  case lp::lg_y_global: return global_point_.y;
  case lp::lg_z_global: return global_point_.z;
  case lp::lg_x_global_to: return global_point_to_.x;
  case lp::lg_y_global_to: return global_point_to_.y;
  case lp::lg_z_global_to: return global_point_to_.z;
  case lp::lg_global_scale_x: return global_scale_.x;
  case lp::lg_global_scale_y: return global_scale_.y;
  case lp::lg_global_scale: return mean_scale(global_scale_);
  case lp::lg_global_azimuth_x: return global_azimuths_[0];
  case lp::lg_global_azimuth_y: return global_azimuths_[1];
  case lp::lg_global_azimuth: return std::min(global_azimuths_[0], global_azimuths_[1]);
  // The zero rules are applied on reading because set_scale stores its triple unmodified. The
  // scale() getter therefore can show a zero that reads as 1 here.
  case lp::lg_scale_x: return scale_with_zero_rules(scale_).x;
  case lp::lg_scale_y: return scale_with_zero_rules(scale_).y;
  case lp::lg_scale: return mean_scale(scale_);
  case lp::lg_rotation_x: return rotation_[0];
  case lp::lg_rotation_y: return rotation_[1];
  case lp::lg_rotation: return rotation_angle();
  case lp::lg_extra_scale_x: return extra_scale_[0];
  case lp::lg_extra_scale_y: return extra_scale_[1];
  case lp::lg_extra_scale: return std::min(extra_scale_[0], extra_scale_[1]);
  case lp::lg_height_offset: return height_offset_;
  case lp::lg_linear_unit_factor: return linear_unit.factor;
  case lp::lg_angular_unit_factor: return angular_unit.factor;
  case lp::lg_scale_unit_factor: return scale_unit.factor;
  case lp::lg_extra_length: return extra_length_;
  case lp::lg_definition: return definition_;
  // Ids that hold text, such as the names, also end here, so 0 can mean that the id has no numeric
  // value.
  default: return 0.0;
  }
}

void local_grid_item::set_parameter(int32_t id, double v, bool notify)
{
  switch (id)
  {
  case lp::lg_x_local:
  case lp::lg_y_local:
  // The offset from the first id of the group picks the component: id 9 gives index 1, which is y.
  // The full point is then stored through its setter, so the marking matches a direct call.
  case lp::lg_z_local: set_local_point(with_component(local_point_, id - lp::lg_x_local, v), notify); break;
  case lp::lg_x_local_to:
  case lp::lg_y_local_to:
  case lp::lg_z_local_to: set_local_point_to(with_component(local_point_to_, id - lp::lg_x_local_to, v), notify); break;
  case lp::lg_local_scale_x:
  case lp::lg_local_scale_y: set_local_scale(with_component(local_scale_, id - lp::lg_local_scale_x, v), notify); break;
  case lp::lg_local_scale: set_local_scale(v, notify); break;
  case lp::lg_local_azimuth_x:
  case lp::lg_local_azimuth_y:
    set_local_azimuths(with_component(local_azimuths_, id - lp::lg_local_azimuth_x, v), notify);
    break;
  case lp::lg_local_azimuth: set_local_azimuth(v, notify); break;
  case lp::lg_x_global:
  case lp::lg_y_global:
  case lp::lg_z_global: set_global_point(with_component(global_point_, id - lp::lg_x_global, v), notify); break;
  case lp::lg_x_global_to:
  case lp::lg_y_global_to:
  case lp::lg_z_global_to:
    set_global_point_to(with_component(global_point_to_, id - lp::lg_x_global_to, v), notify);
    break;
  case lp::lg_global_scale_x:
  case lp::lg_global_scale_y:
    set_global_scale(with_component(global_scale_, id - lp::lg_global_scale_x, v), notify);
    break;
  case lp::lg_global_scale: set_global_scale(v, notify); break;
  case lp::lg_global_azimuth_x:
  case lp::lg_global_azimuth_y:
    set_global_azimuths(with_component(global_azimuths_, id - lp::lg_global_azimuth_x, v), notify);
    break;
  case lp::lg_global_azimuth: set_global_azimuth(v, notify); break;
  case lp::lg_scale_x:
  // Passes through set_scale, so changing one component also overwrites the local scale and resets
  // the global scale to 1.
  case lp::lg_scale_y: set_scale(with_component(scale_, id - lp::lg_scale_x, v), notify); break;
  case lp::lg_scale: set_scale(v, notify); break;
  case lp::lg_rotation_x:
  case lp::lg_rotation_y: set_rotation(with_component(rotation_, id - lp::lg_rotation_x, v), notify); break;
  case lp::lg_rotation: set_rotation(v, notify); break;
  case lp::lg_extra_scale_x:
  case lp::lg_extra_scale_y: set_extra_scale(with_component(extra_scale_, id - lp::lg_extra_scale_x, v), notify); break;
  case lp::lg_extra_scale: set_extra_scale(v, notify); break;
  case lp::lg_height_offset: set_height_offset(v, notify); break;
  case lp::lg_extra_length: set_extra_length(v, notify); break;
  case lp::lg_definition:
    // Converting NaN, an infinity or a value beyond the 32-bit range to an integer is undefined,
    // so those are ignored. Fractions are cut off: 2.9 selects 2.
    if (std::isfinite(v) && std::fabs(v) < 2147483648.0)
      set_definition(static_cast<int32_t>(v), notify);
    break;
  // Status, authority codes and unit factors can be read as numbers but not set as numbers; they
  // are ignored here.
  default: break;
  }
}

void local_grid_item::set_parameter(int32_t id, const std::string& text, bool notify)
{
  switch (parameter_unit_type(id))
  {
  case 1:
  case 2: set_parameter(id, number_or(text, 0.0), notify); return;
  // Factors pass 1 as the default where lengths and angles above pass 0, since 1 is the neutral
  // factor.
  case 3: set_parameter(id, number_or(text, 1.0), notify); return;
  default: break;
  }
  // Identity and unit ids have unit type 0, so they get past the switch and are handled by the
  // shared helper, guided by the id table at the top.
  if (set_method_parameter(*this, local_grid_item_parameters, id, text))
    return;
  switch (id)
  {
  default: break;
  }
}

bool local_grid_item::has_parameter(int32_t id) const
{
  bool present = false;
  if (method_parameter_present(*this, local_grid_item_parameters, id, present))
    return present;
  switch (id)
  {
  case lp::lg_x_local:
  case lp::lg_y_local:
  case lp::lg_x_global:
  // The horizontal coordinates of the first common point count as present even when never set, so
  // a fresh item reports them with their stored values. Heights and second points depend on the
  // flags.
  case lp::lg_y_global: return true;
  default: return parameter_item::has_parameter(id);
  }
}

unsigned local_grid_item::parameter_unit_type(int32_t id) const
{
  // The result classes the id: 1 for lengths, 2 for angles, 3 for factors and 0 for everything
  // else. The ranges repeat the numbering in the header and have to follow any change there,
  // because text input and output are both chosen by this result.
  if ((id >= 8 && id <= 13) || (id >= 20 && id <= 25) || id == lp::lg_height_offset || id == lp::lg_extra_length)
    return 1;
  if ((id >= 17 && id <= 19) || (id >= 29 && id <= 31) || (id >= 35 && id <= 37))
    return 2;
  if ((id >= 14 && id <= 16) || (id >= 26 && id <= 28) || (id >= 32 && id <= 34) || (id >= 38 && id <= 40))
    return 3;
  return 0;
}

std::string local_grid_item::parameter_text(int32_t id) const
{
  std::string text;
  if (method_parameter_text(*this, local_grid_item_parameters, id, text))
    return text;
  switch (id)
  {
  case lp::lg_definition: return definition_text();
  default: break;
  }
  // The numbering skips 6 and 7, so these two are rejected along with ids outside the range.
  if (id < 0 || id >= lp::count || id == 6 || id == 7)
    return "unknown parameter";
  // The extra scales are of type 3 but are written with 4 decimals like lengths, so they must be
  // caught before the last line gives them 15.
  if ((id >= 38 && id <= 40) || parameter_unit_type(id) == 1)
    return Rux::to_string_fixed(parameter_value(id), 4);
  if (parameter_unit_type(id) == 2)
    return Rux::to_string_fixed(parameter_value(id), 10);
  return Rux::to_string_fixed(parameter_value(id), 15);
}

} // namespace Rux::geo2
