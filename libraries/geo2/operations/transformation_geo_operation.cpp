/*
 * Carries points through a datum shift on geographic coordinates, using one transform forward and
 * its stored inverse in reverse. Both directions keep the same order: check that a transform
 * exists, check the input's reference, answer from the stored pair if nothing new has to be
 * computed, and otherwise transform, adapt and store both ends. Geocentric points reach that path
 * through propagate, which first borrows the owner's datum operation to make them geographic.
 */
#include "libraries/geo2/operations/transformation_geo_operation.h"

#include "libraries/geo2/model/transformation.h"

namespace Rux::geo2
{

transformation_geo_operation::transformation_geo_operation(std::unique_ptr<transform> t)
    : transformation_operation(operation_kind::transformation_geo, geographic_radians, std::string(), std::string())
{
  set_transform(std::move(t));
}

transformation_geo_operation::transformation_geo_operation(int32_t op_kind, const std::string& source_tag,
                                                           const std::string& target_tag)
    : transformation_operation(op_kind, geographic_radians, source_tag, target_tag)
{}

transformation_geo_operation::transformation_geo_operation(const transformation& definition)
    : transformation_geo_operation(definition.create_transform())
{}

// A transform has a single owner, so the copy clones both; a missing one stays null in the copy.
transformation_geo_operation::transformation_geo_operation(const transformation_geo_operation& other)
    : transformation_operation(other),
      forward_transform(other.forward_transform ? other.forward_transform->clone() : nullptr),
      reverse_transform(other.reverse_transform ? other.reverse_transform->clone() : nullptr)
{}

void transformation_geo_operation::set_transform(std::unique_ptr<transform> t)
{
  // The old inverse goes first, so a null `t` leaves both directions empty instead of pairing no
  // forward transform with a stale inverse.
  reverse_transform.reset();
  forward_transform = std::move(t);
  if (forward_transform)
    reverse_transform = forward_transform->inverse();
}

void transformation_geo_operation::reset()
{
  forward_transform.reset();
  reverse_transform.reset();
}

coordinate transformation_geo_operation::propagate(const coordinate& c)
{
  constexpr uint16_t geocentric_bit = 0x01;
  // Geographic kind 274 is even, so its geocentric bit is clear and it takes this direct way.
  if (!(c.kind & geocentric_bit))
    return operation::propagate(c);
  operation* datum = owner ? owner->find_operation_of(operation_kind::geodetic_datum, c.datum_index) : nullptr;
  if (!datum)
    throw undefined_result(c.point);
  // The datum's operation runs from geographic to geocentric: its reverse gives kind 274.
  const coordinate geographic = datum->reverse(c);
  // A result without a point is handed back with its status; there is nothing to carry further.
  if (!geographic.holds_point())
    return geographic;
  return operation::propagate(geographic);
}

coordinate transformation_geo_operation::forward(const coordinate& input)
{
  if (!forward_transform)
    throw invalid_transformation(input.point);
  if (!source_matches(input))
    return answer_invalid_input(input, target);
  if (!needs_forward(input.point))
    return target;
  // The shift changes the values but not the kind, so the result is first labelled like the source
  // end and adapt_to_end then brings it to the target's kind. Working on a local copy keeps both
  // ends untouched if that fails.
  coordinate step(source.datum_name, source.datum_index, source.kind, forward_transform->apply(input.point));
  if (!adapt_to_end(step, target))
    throw invalid_transformation(input.point);
  // The input is recorded only once the result exists, so a failure leaves no stale pair.
  store(source, input.point);
  return store(target, step.point);
}

coordinate transformation_geo_operation::reverse(const coordinate& input)
{
  if (!reverse_transform)
    throw invalid_transformation(input.point);
  if (!target_matches(input))
    return answer_invalid_input(input, source);
  if (!needs_reverse(input.point))
    return source;
  // Mirror of forward: the inverse's result still carries the target's labels until it is adapted
  // to the source end.
  coordinate step(target.datum_name, target.datum_index, target.kind, reverse_transform->apply(input.point));
  if (!adapt_to_end(step, source))
    throw invalid_transformation(input.point);
  store(target, input.point);
  return store(source, step.point);
}

} // namespace Rux::geo2
