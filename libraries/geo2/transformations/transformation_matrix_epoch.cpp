/*
 * Adds time to the Helmert transformation by keeping base values for a reference epoch together
 * with their yearly rates. The constructors fix the epochs and then evaluate, which writes base
 * plus rate times elapsed years into the inherited translation, rotation and scale difference. The
 * parent class builds its transform from those inherited fields, so it needs no knowledge of
 * epochs. Changes of unit, reversal and clearing must therefore treat both sets of values alike,
 * or the next evaluation would bring back numbers that no longer fit.
 */
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"

#include "libraries/core/RUXTime.h"

namespace Rux::geo2
{

namespace
{

vertex3d plus(const vertex3d& a, const vertex3d& b, double k)
{
  return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k};
}

vertex3d negated(const vertex3d& v)
{
  return {-v.x, -v.y, -v.z};
}

} // namespace

// With no stated epoch and zero rates, evaluation adds nothing, so the values stay as given
// however many years have passed.
transformation_matrix_epoch::transformation_matrix_epoch(uint32_t t, double reference, const vertex3d& translation_,
                                                         const vertex3d& rotation_, double ds, const units& u,
                                                         uint32_t convention, int32_t mv)
    : transformation_matrix_epoch(t, reference, 0.0, translation_, rotation_, ds, {}, {}, 0.0, u, convention, mv)
{}

transformation_matrix_epoch::transformation_matrix_epoch(uint32_t t, double reference, const vertex3d& translation_,
                                                         const vertex3d& rotation_, const vertex3d& pivot_, double ds,
                                                         const units& u, uint32_t convention, int32_t mv)
    : transformation_matrix_epoch(t, reference, 0.0, translation_, rotation_, pivot_, ds, {}, {}, 0.0, u, convention,
                                  mv)
{}

transformation_matrix_epoch::transformation_matrix_epoch(uint32_t t, double reference, double stated,
                                                         const vertex3d& translation_, const vertex3d& rotation_,
                                                         double ds, const vertex3d& dt, const vertex3d& dr, double dds,
                                                         const units& u, uint32_t convention, int32_t mv)
    : transformation_matrix(translation_, rotation_, ds, u.linear, u.angle, u.scale, convention, mv),
      base_translation(translation_), translation_rates(dt), base_rotation(rotation_), rotation_rates(dr),
      base_scale_difference(ds), scale_rate(dds)
{
  // Has to come before evaluate, which reads the effective epoch set here. Both calls belong in
  // this constructor, since virtual calls made while the parent is being constructed do not reach
  // this class's overrides.
  set_epochs(t, reference, stated);
  evaluate();
}

transformation_matrix_epoch::transformation_matrix_epoch(uint32_t t, double reference, double stated,
                                                         const vertex3d& translation_, const vertex3d& rotation_,
                                                         const vertex3d& pivot_, double ds, const vertex3d& dt,
                                                         const vertex3d& dr, double dds, const units& u,
                                                         uint32_t convention, int32_t mv)
    : transformation_matrix(translation_, rotation_, pivot_, ds, u.linear, u.angle, u.scale, convention, mv),
      base_translation(translation_), translation_rates(dt), base_rotation(rotation_), rotation_rates(dr),
      base_scale_difference(ds), scale_rate(dds)
{
  set_epochs(t, reference, stated);
  evaluate();
}

void transformation_matrix_epoch::set_epochs(uint32_t t, double reference, double stated)
{
  type = t;
  reference_epoch = reference;
  transformation_epoch = stated;
  // Zero stands for no epoch, here and in the tests on the reference and stated epochs.
  effective_epoch = 0.0;
  if (type == epoch_type::none || reference_epoch == 0.0)
    return;
  if (type == epoch_type::specific)
  {
    // A stated epoch is overwritten. With the effective epoch equal to the reference the elapsed
    // time is 0, so the rates have no effect on the values.
    transformation_epoch = reference_epoch;
    effective_epoch = reference_epoch;
    return;
  }
  // Without a stated epoch the item holds for the day it is built.
  effective_epoch = transformation_epoch != 0.0 ? transformation_epoch : GetCurrentDecimalYear();
}

void transformation_matrix_epoch::evaluate()
{
  if (type == epoch_type::none || reference_epoch == 0.0)
    return;
  const double dt = effective_epoch - reference_epoch;
  if (dt == 0.0)
    return;
  // Starts from the base values, not from the current ones, so repeated calls do not add up. A
  // base of 0.05 with a rate of 0.001 over 10 years gives 0.06 each time. The pivot has no rate
  // and stays put.
  translation = plus(base_translation, translation_rates, dt);
  rotation = plus(base_rotation, rotation_rates, dt);
  scale_difference = base_scale_difference + scale_rate * dt;
  drop_operation();
}

bool transformation_matrix_epoch::counts_as_time_dependent() const
{
  switch (type)
  {
  // With a reference but no stated epoch this type does not count as time dependent, while the
  // plain dependent type does.
  case epoch_type::dependent_stated: return reference_epoch != 0.0 && transformation_epoch != 0.0;
  case epoch_type::dependent: return reference_epoch != 0.0;
  default: return false;
  }
}

bool transformation_matrix_epoch::counts_as_time_specific() const
{
  return type == epoch_type::specific && reference_epoch != 0.0;
}

void transformation_matrix_epoch::reverse()
{
  transformation::reverse();
  reverse_parameters();
}

int32_t transformation_matrix_epoch::method_code() const
{
  const bool position_vector = rotation_conv() != rotation_convention::coordinate_frame;
  // An item without usable epochs falls through to the parent's codes. Time-related ones have
  // their own codes for variant 2 only: a specific epoch in the coordinate frame convention gives
  // 1066, a dependent one 1056. Variants 0, 1 and 3 give 0.
  if (counts_as_time_dependent() || counts_as_time_specific())
  {
    if (variant == 2)
    {
      if (counts_as_time_dependent())
        return position_vector ? 1053 : 1056;
      return position_vector ? 1065 : 1066;
    }
    return variant == 0 || variant == 1 || variant == 3 ? 0 : -1;
  }
  return transformation_matrix::method_code();
}

std::string transformation_matrix_epoch::variant_name() const
{
  if (!counts_as_time_dependent() && !counts_as_time_specific())
    return transformation_matrix::variant_name();
  switch (variant)
  {
  case 0: return "Identity";
  case 1: return "Geocentric Translations";
  case 2:
  // Variant 3 shares the plain names here, whereas the parent names it after Molodensky-Badekas.
  case 3: return rotation_conv() != rotation_convention::coordinate_frame ? "Position Vector" : "Coordinate Frame";
  default: return "unknown transformation";
  }
}

void transformation_matrix_epoch::reverse_parameters()
{
  // Reverses the values in effect, pivot included. The base values and rates are then simply
  // negated: -0.05 with a rate of -0.001 over 10 years gives -0.06, the opposite of the forward
  // 0.06.
  transformation_matrix::reverse_parameters();
  base_translation = negated(base_translation);
  translation_rates = negated(translation_rates);
  base_rotation = negated(base_rotation);
  rotation_rates = negated(rotation_rates);
  base_scale_difference = -base_scale_difference;
  scale_rate = -scale_rate;
}

void transformation_matrix_epoch::clear()
{
  transformation_matrix::clear();
  // If these kept their values, the next parameters_changed could evaluate them and undo the
  // clearing. The epochs and their type stay.
  base_translation = translation_rates = base_rotation = rotation_rates = {};
  base_scale_difference = scale_rate = 0.0;
}

void transformation_matrix_epoch::parameters_changed()
{
  transformation_matrix::parameters_changed();
  // Over a non-zero interval this replaces whatever was written directly to the inherited fields.
  // A lasting change has to go into the base values and rates.
  evaluate();
}

void transformation_matrix_epoch::rescale(unit_role role, double ratio)
{
  // The parent scales the values in effect and the pivot; the rest scales what evaluate starts
  // from.
  transformation_matrix::rescale(role, ratio);
  auto scale = [ratio](vertex3d& v) { v = {v.x * ratio, v.y * ratio, v.z * ratio}; };
  switch (role)
  {
  case unit_role::linear:
    scale(base_translation);
    // A rate is in the value's unit per year, so it takes the same ratio. From millimetre to
    // metre, 50 and 1 become 0.05 and 0.001, and ten years give 0.06 metres in place of 60
    // millimetres.
    scale(translation_rates);
    break;
  case unit_role::angle:
    scale(base_rotation);
    scale(rotation_rates);
    break;
  case unit_role::scale:
    base_scale_difference *= ratio;
    scale_rate *= ratio;
    break;
  }
}

} // namespace Rux::geo2
