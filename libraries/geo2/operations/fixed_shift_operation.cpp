/*
 * Adds a constant vector going forward and subtracts it in reverse, once the point is found to
 * belong to the end it enters by. Both directions share reference_matches for that check, and a
 * refused point leaves through answer_invalid_input before either end is stored here. The find
 * methods answer for either end, so a hit does not tell the caller which direction to run.
 */
#include "libraries/geo2/operations/fixed_shift_operation.h"

namespace Rux::geo2
{

fixed_shift_operation::fixed_shift_operation(const vertex3d& d, const std::string& tag, int32_t datum)
    : fixed_shift_operation(d, tag, tag, datum, datum)
{}

fixed_shift_operation::fixed_shift_operation(const vertex3d& d, const std::string& source_tag,
                                             const std::string& target_tag, int32_t source_datum, int32_t target_datum)
    : operation(kind_bits::any, kind_bits::any, source_tag, target_tag, operation_kind::fixed_shift), shift(d)
{
  source.datum_index = source_datum;
  target.datum_index = target_datum;
}

bool fixed_shift_operation::reference_matches(const coordinate& c, const coordinate& end)
{
  // Names decide only when an index is negative: 5 and 5 match even under different names, while 5
  // against -1 falls back to datum_name.
  if (end.datum_index >= 0 && c.datum_index >= 0)
    return end.datum_index == c.datum_index;
  return end.datum_name == c.datum_name;
}

operation* fixed_shift_operation::find(int32_t op_kind, uint16_t, int32_t datum)
{
  return find_datum(op_kind, datum);
}

operation* fixed_shift_operation::find(int32_t op_kind, uint16_t, const std::string& tag)
{
  // The uint16_t parameter stays unnamed so that kind here is the operation's own member.
  if (op_kind == kind && (tag == source.datum_name || tag == target.datum_name))
    return this;
  return nullptr;
}

operation* fixed_shift_operation::find_datum(int32_t op_kind, int32_t datum)
{
  if (op_kind == kind && (datum == source.datum_index || datum == target.datum_index))
    return this;
  return nullptr;
}

coordinate fixed_shift_operation::forward(const coordinate& input)
{
  if (!source_matches(input))
    return answer_invalid_input(input, target);
  // A sum is cheaper than the cache test, so none is made.
  store(source, input.point);
  const vertex3d& p = input.point;
  return store(target, vertex3d{p.x + shift.x, p.y + shift.y, p.z + shift.z});
}

coordinate fixed_shift_operation::reverse(const coordinate& input)
{
  if (!target_matches(input))
    return answer_invalid_input(input, source);
  store(target, input.point);
  const vertex3d& p = input.point;
  // With shift.z = 45.5, a z of 10 goes forward to 55.5 and comes back here as 10.
  return store(source, vertex3d{p.x - shift.x, p.y - shift.y, p.z - shift.z});
}

} // namespace Rux::geo2
