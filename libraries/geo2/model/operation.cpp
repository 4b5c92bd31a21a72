#include "libraries/geo2/model/operation.h"

#include <limits>

namespace Rux::geo2
{

operation::operation(uint16_t source_kind, uint16_t target_kind, const std::string& source_name,
                     const std::string& target_name, int32_t op_kind)
  : operation_kind(op_kind)
{
  source.set(source_name, source_kind);
  target.set(target_name, target_kind);
}

void operation::set_datum_name(const std::string& name)
{
  set_source_name(name);
  set_target_name(name);
}

void operation::set_datum_index(int32_t index)
{
  set_source_index(index);
  set_target_index(index);
}

void operation::clear_cache()
{
  source.clear_status();
  target.clear_status();
}

bool operation::take_input(const coordinate& c)
{
  if (source.same_reference(c))
  {
    source.point = c.point;
    source.second_point = c.second_point;
    source.status = status_holds_point;
  }
  if (target.same_reference(c))
  {
    target.point = c.point;
    target.second_point = c.second_point;
    target.status = status_holds_point;
    return true;
  }
  return false;
}

coordinate operation::apply(const coordinate& c)
{
  if (source.same_reference(c))
    return forward(c);
  if (target.same_reference(c))
    return reverse(c);
  return c;
}

bool operation::touches(int32_t datum, uint16_t kind) const
{
  return side_matches(source, datum, kind) || side_matches(target, datum, kind);
}

bool operation::has_result(int32_t datum, uint16_t kind) const
{
  return (source.holds_point() && side_matches(source, datum, kind)) ||
         (target.holds_point() && side_matches(target, datum, kind));
}

coordinate operation::result(int32_t datum, uint16_t kind) const
{
  if (target.holds_point() && side_matches(target, datum, kind))
    return target;
  if (source.holds_point() && side_matches(source, datum, kind))
    return source;
  throw undefined_result();
}

operation* operation::find(int32_t op_kind, uint16_t kind, int32_t datum)
{
  return operation_kind == op_kind && touches(datum, kind) ? this : nullptr;
}

operation* operation::find(uint16_t kind, int32_t datum)
{
  return touches(datum, kind) ? this : nullptr;
}

operation* operation::find_of(int32_t op_kind, int32_t datum)
{
  const int32_t own = source.datum_index >= 0 ? source.datum_index : target.datum_index;
  return operation_kind == op_kind && own == datum ? this : nullptr;
}

bool operation::is_reversed(int32_t, int32_t) const
{
  return false;
}

bool operation::needs_forward(const vertex3d& p) const
{
  return !(target.holds_point() && source.matches(p));
}

vertex3d error_policy::apply(const vertex3d& p, bool height_only) const
{
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  switch (mode)
  {
  case error_policy_mode::set_undefined: return height_only ? vertex3d{p.x, p.y, nan} : vertex3d{nan, nan, nan};
  case error_policy_mode::throw_error: throw geo_error(message.empty() ? "Unknown error" : message);
  default: return p;
  }
}

std::string operation::kind_name(int32_t kind)
{
  static const char* const names[] = {
    "operation_null",          "operation_geodetic_datum",      "operation_vertical_datum",
    "operation_engineering_datum", "operation_transformation_matrix", "operation_transformation_poly",
    "operation_transformation_grid", "operation_transformation_geo", "operation_map_projection",
    "operation_grid_position", "operation_grid_height",         "operation_tin_position",
    "operation_tin_height",    "operation_fixed_shift",         "operation_norway_offshore"};
  return kind >= 0 && kind < 15 ? names[kind] : "??";
}

void operation::report_invalid_input(const coordinate& input, const coordinate& expected)
{
  input_policy.message = "Invalid Input in operation: " + kind_name(operation_kind) + ", input: " +
                         input.to_string() + ", expected: " + expected.to_string();
}

bool operation::needs_reverse(const vertex3d& p) const
{
  return !(source.holds_point() && target.matches(p));
}

} // namespace Rux::geo2
