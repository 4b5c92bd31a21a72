/*
 * Holds Helmert parameters in the item's own units and converts them to metres, radians and a
 * plain ratio only when a transform is built. The constructors all pass through the default one,
 * which sets the units, and then mark their form in the variant that method_code and variant_name
 * read. Unit setters go through one template that rescales the stored numbers, so a change of unit
 * does not change the transformation. Code that alters parameters here ends by calling
 * drop_operation, so that an operation built from the old values is not kept.
 */
#include "libraries/geo2/transformations/transformation_matrix.h"

#include <cmath>

#include "libraries/geo2/operations/matrix_operation.h"
#include "libraries/geo2/transformations/affine.h"
#include "libraries/geo2/transformations/helmert_chain.h"

namespace Rux::geo2
{

namespace
{

constexpr int32_t matrix_kind = 1;
constexpr uint16_t geocentric_metres = 0x1011;
// Compared with the stored numbers in their own units, before any conversion to metres or radians.
constexpr double zero_limit = 2.220446049250313e-16;

vertex3d matrix_scaled(const vertex3d& v, double k)
{
  return {v.x * k, v.y * k, v.z * k};
}

void check_convention(uint32_t convention)
{
  if (convention > rotation_convention::position_vector)
    throw geo_error("geo2::error: rotation convention " + std::to_string(convention) + " is neither 0 nor 1");
}

} // namespace

transformation_matrix::transformation_matrix() : transformation(matrix_kind, geocentric_metres, 0.0, 0.0, 0.0, 1.0)
{
  linear_unit = unit_of_measure::metre();
  angular_unit = unit_of_measure::arcsecond();
  // The qualification is needed because this class has a method scale_unit, which hides the
  // inherited field of that name.
  method_units_item::scale_unit = unit_of_measure::part_per_million();
}

transformation_matrix::transformation_matrix(const vertex3d& t, const unit_of_measure& linear) : transformation_matrix()
{
  translation = t;
  unit_of_measure::assign(linear_unit, linear);
  variant = 1;
  update_units();
}

transformation_matrix::transformation_matrix(const vertex3d& t, const vertex3d& r, double ds,
                                             const unit_of_measure& linear, const unit_of_measure& angle,
                                             const unit_of_measure& scale, uint32_t convention, int32_t mv)
    : transformation_matrix(t, r, vertex3d{}, ds, linear, angle, scale, convention, mv)
{
  // The constructor delegated to has set 3, the pivot form; with a zero pivot this is the plain
  // seven-parameter case. The check of the convention happens there as well.
  variant = 2;
}

transformation_matrix::transformation_matrix(const vertex3d& t, const vertex3d& r, const vertex3d& p, double ds,
                                             const unit_of_measure& linear, const unit_of_measure& angle,
                                             const unit_of_measure& scale, uint32_t convention, int32_t mv)
    : transformation_matrix()
{
  // Comes first, so a bad convention throws before any parameter is taken over.
  check_convention(convention);
  translation = t;
  rotation = r;
  pivot = p;
  scale_difference = ds;
  rotation_conv_ = convention;
  matrix_variant_ = mv;
  unit_of_measure::assign(linear_unit, linear);
  unit_of_measure::assign(angular_unit, angle);
  unit_of_measure::assign(method_units_item::scale_unit, scale);
  variant = 3;
  update_units();
}

// The members are listed by hand, so a field added to the class must be added here too, or copies
// and clones will lose it.
transformation_matrix::transformation_matrix(const transformation_matrix& other)
    : transformation(other), translation(other.translation), rotation(other.rotation), pivot(other.pivot),
      scale_difference(other.scale_difference), rotation_conv_(other.rotation_conv_),
      matrix_variant_(other.matrix_variant_)
{}

bool transformation_matrix::set_rotation_conv(uint32_t convention)
{
  if (convention > rotation_convention::position_vector)
    return false;
  // The rotation numbers are not negated, so the same values now turn the opposite way.
  rotation_conv_ = convention;
  drop_operation();
  return true;
}

std::unique_ptr<operation> transformation_matrix::create_operation() const
{
  return std::make_unique<transformation_matrix_operation>(create_transform());
}

bool transformation_matrix::is_identity() const
{
  // The pivot is left out: with no rotation and no scale difference it cancels out of the formula
  // and moves nothing.
  for (double v : {translation.x, translation.y, translation.z, rotation.x, rotation.y, rotation.z, scale_difference})
    if (std::fabs(v) > zero_limit)
      return false;
  return true;
}

std::unique_ptr<transform> transformation_matrix::create_transform() const
{
  if (is_identity())
    return std::make_unique<identity>();
  const vertex3d t = matrix_scaled(translation, linear_unit.factor);
  const vertex3d p = matrix_scaled(pivot, linear_unit.factor);
  vertex3d r = matrix_scaled(rotation, angular_unit.factor);
  // The transform is always built in the coordinate-frame sense.
  if (rotation_conv_ == rotation_convention::position_vector)
    r = matrix_scaled(r, -1.0);
  // 20 parts per million gives 20 * 1e-6 = 0.00002, so lengths are multiplied by 1.00002.
  const double ds = scale_difference * method_units_item::scale_unit.factor;
  return std::make_unique<affine>(p, t, r.x, r.y, r.z, ds, matrix_variant_);
}

void transformation_matrix::reverse()
{
  transformation::reverse();
  // A virtual call, so a derived class reverses its additional parameters here as well.
  reverse_parameters();
}

void transformation_matrix::reverse_parameters()
{
  // The values are in the item's units, so the three factors go with them, as do the convention
  // and matrix variant that give the rotation its meaning.
  reverse_helmert_parameters(pivot, translation, rotation, scale_difference, linear_unit.factor, angular_unit.factor,
                             method_units_item::scale_unit.factor, rotation_conv_, matrix_variant_);
  drop_operation();
}

void transformation_matrix::clear()
{
  // Units, rotation convention and matrix variant keep their settings; only the form and the
  // values go back to the identity.
  variant = 0;
  translation = {};
  rotation = {};
  scale_difference = 0.0;
  drop_operation();
}

int32_t transformation_matrix::method_code() const
{
  const bool frame = rotation_conv_ == rotation_convention::coordinate_frame;
  switch (variant)
  {
  case 0: return 0;
  case 1: return 1031;
  case 2: return frame ? 1032 : 1033;
  case 3: return frame ? 1034 : 1061;
  // Variant 11 is coordinate frame whatever the stored convention says, and variant_name treats it
  // the same way.
  case 11: return 1032;
  default: return -1;
  }
}

std::string transformation_matrix::variant_name() const
{
  const bool frame = rotation_conv_ == rotation_convention::coordinate_frame;
  switch (variant)
  {
  case 0: return "Identity";
  case 1: return "Geocentric Translations";
  case 2: return frame ? "Coordinate Frame" : "Position Vector";
  case 3: return frame ? "Molodensky-Badekas Coordinate Frame" : "Molodensky-Badekas Position Vector";
  case 11: return "Coordinate Frame";
  default: return "unknown transformation";
  }
}

void transformation_matrix::rescale(unit_role role, double ratio)
{
  switch (role)
  {
  case unit_role::linear:
    translation = matrix_scaled(translation, ratio);
    // The pivot shares the linear unit with the translation, so leaving it out would move the
    // pivot at each change of unit.
    pivot = matrix_scaled(pivot, ratio);
    break;
  case unit_role::angle: rotation = matrix_scaled(rotation, ratio); break;
  case unit_role::scale: scale_difference *= ratio; break;
  }
}

template <typename Set> void transformation_matrix::change_unit(unit_role role, const unit_of_measure& before, Set set)
{
  // A copy is needed because `before` refers to the very field that set() overwrites; without it
  // old and new would compare equal and nothing would be rescaled.
  const unit_of_measure old = before;
  set();
  const unit_of_measure& now = role == unit_role::linear  ? linear_unit
                               : role == unit_role::angle ? angular_unit
                                                          : method_units_item::scale_unit;
  if (!old.is_equivalent(now))
    rescale(role, old.factor / now.factor);
  drop_operation();
}

void transformation_matrix::set_linear_unit(const std::string& n, double f)
{
  // The qualified call runs the base setter directly; an unqualified one would come back to this
  // override and recurse.
  change_unit(unit_role::linear, linear_unit, [&] { transformation::set_linear_unit(n, f); });
}

void transformation_matrix::set_linear_unit(const unit_of_measure& unit)
{
  change_unit(unit_role::linear, linear_unit, [&] { transformation::set_linear_unit(unit); });
}

void transformation_matrix::set_angular_unit(const std::string& n, double f)
{
  change_unit(unit_role::angle, angular_unit, [&] { transformation::set_angular_unit(n, f); });
}

void transformation_matrix::set_angular_unit(const unit_of_measure& unit)
{
  change_unit(unit_role::angle, angular_unit, [&] { transformation::set_angular_unit(unit); });
}

void transformation_matrix::set_scale_unit(const std::string& n, double f)
{
  change_unit(unit_role::scale, method_units_item::scale_unit, [&] { transformation::set_scale_unit(n, f); });
}

void transformation_matrix::set_scale_unit(const unit_of_measure& unit)
{
  change_unit(unit_role::scale, method_units_item::scale_unit, [&] { transformation::set_scale_unit(unit); });
}

void transformation_matrix::update_angular_unit()
{
  // The sign moves from the factor to the convention without changing the result. 0.5 with factor
  // -4.848e-6 is -2.424e-6 radians; afterwards 0.5 * 4.848e-6 is negated by create_transform to
  // the same value. A second run finds a positive factor and changes nothing.
  if (angular_unit.factor < 0.0 && std::fabs(angular_unit.factor) > unit_epsilon)
  {
    angular_unit.factor = -angular_unit.factor;
    rotation_conv_ = rotation_convention::position_vector;
  }
  transformation::update_angular_unit();
}

} // namespace Rux::geo2
