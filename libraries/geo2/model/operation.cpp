/*
 * Implements the shared behaviour of a conversion step: caching a value at its two ends, matching
 * coordinates to those ends, passing a coordinate through the step, and answering bad input by
 * policy. A coordinate enters through propagate(), which picks the derived class's forward() or
 * reverse() by the end it matches. value() works from the cache instead and computes an end only
 * when just the other one holds a point, so it relies on forward() and reverse() storing their
 * result at the opposite end. Converting between geographic and geocentric kinds goes through the
 * owner's geodetic datum operation, so an owner must be set for that.
 */
#include "libraries/geo2/model/operation.h"

#include <limits>

namespace Rux::geo2
{

namespace
{

constexpr uint16_t geographic_bit = 0x02;
constexpr uint16_t geocentric_bit = 0x01;

bool end_matches_index(const coordinate& end, int32_t datum, uint16_t kind)
{
  return end.same_reference(datum, kind);
}

bool end_matches_tag(const coordinate& end, const std::string& tag, uint16_t kind)
{
  return end.same_reference(tag, kind);
}

} // namespace

vertex3d error_policy::apply(const vertex3d& p, bool height_only) const
{
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // The inherit mode has no case of its own and returns the point unchanged, as pass_through does.
  // With set_undefined and height_only, (10, 20, 5) becomes (10, 20, NaN). The throwing mode
  // ignores height_only.
  switch (mode)
  {
  case error_policy_mode::set_undefined: return height_only ? vertex3d{p.x, p.y, nan} : vertex3d{nan, nan, nan};
  case error_policy_mode::throw_error: throw geo_error(message.empty() ? "Unknown error" : message);
  default: return p;
  }
}

operation::operation(uint16_t source_kind, uint16_t target_kind, const std::string& source_tag,
                     const std::string& target_tag, int32_t op_kind)
    : kind(op_kind)
{
  source.set(source_tag, source_kind);
  target.set(target_tag, target_kind);
}

// The work coordinates and the recorder are left out, so they take their defaults. The owner is
// copied as a plain pointer: the copy refers to the same graph and does not own it.
operation::operation(const operation& other)
    : kind(other.kind), owner(other.owner), source_node(other.source_node), target_node(other.target_node),
      source(other.source), target(other.target), area_policy(other.area_policy), input_policy(other.input_policy)
{}

// Assigns the members that the copy constructor copies. The work coordinates and recorder of this
// object keep what they had, so a new member has to be considered in both places.
operation& operation::operator=(const operation& other)
{
  if (&other == this)
    return *this;
  kind = other.kind;
  owner = other.owner;
  source_node = other.source_node;
  target_node = other.target_node;
  source = other.source;
  target = other.target;
  area_policy = other.area_policy;
  input_policy = other.input_policy;
  return *this;
}

bool operation::set_value(const coordinate& c)
{
  // There is no return in this branch, because both ends must take the value when they have the
  // same reference. A match at the source alone still gives false.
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

bool operation::set_value(const vertex3d& p, int32_t datum, uint16_t k)
{
  return set_value(coordinate(std::string(), datum, k, p));
}

bool operation::set_value(const vertex3d& p, const std::string& tag, uint16_t k)
{
  return set_value(coordinate(tag, k, p));
}

namespace
{

// Serves both value() overloads, which differ only in how an end is matched. The source is tested
// first, so it answers when both ends match.
template <typename Match> vertex3d value_at(operation& op, Match match)
{
  if (match(op.source))
  {
    if (!op.source.holds_point())
    {
      if (!op.target.holds_point())
        throw undefined_result();
      // Called for its effect of filling the source; the returned coordinate is dropped and the
      // point is read from the cache below.
      op.reverse(op.target);
    }
    return op.source.point;
  }
  if (match(op.target))
  {
    if (!op.target.holds_point())
    {
      if (!op.source.holds_point())
        throw undefined_result();
      op.forward(op.source);
    }
    return op.target.point;
  }
  throw undefined_result();
}

} // namespace

vertex3d operation::value(int32_t datum, uint16_t k)
{
  return value_at(*this, [&](const coordinate& end) { return end_matches_index(end, datum, k); });
}

vertex3d operation::value(const std::string& tag, uint16_t k)
{
  return value_at(*this, [&](const coordinate& end) { return end_matches_tag(end, tag, k); });
}

operation* operation::find(int32_t op_kind, uint16_t k, int32_t datum)
{
  return kind == op_kind && matches(datum, k) ? this : nullptr;
}

operation* operation::find(int32_t op_kind, uint16_t k, const std::string& tag)
{
  return kind == op_kind && matches(tag, k) ? this : nullptr;
}

operation* operation::find(uint16_t k, int32_t datum)
{
  return matches(datum, k) ? this : nullptr;
}

operation* operation::find(uint16_t k, const std::string& tag)
{
  return matches(tag, k) ? this : nullptr;
}

operation* operation::find_node(int32_t node)
{
  return node == source_node || node == target_node ? this : nullptr;
}

operation* operation::find_datum(int32_t op_kind, int32_t datum)
{
  // When the source has an index, the target's is not compared. A datum of -1 matches an operation
  // with no index at either end.
  return kind == op_kind && datum_index() == datum ? this : nullptr;
}

bool operation::is_linked(const operation* other) const
{
  if (!other)
    return false;
  // Direction does not matter: one shared reference among the four pairings of ends is enough.
  return target.same_reference(other->source) || target.same_reference(other->target) ||
         source.same_reference(other->source) || source.same_reference(other->target);
}

// Gives the two ends consecutive numbers and returns the next free one: first = 4 makes the source
// 4 and the target 5, and returns 6 for the next operation.
int32_t operation::number_nodes(int32_t first)
{
  source_node = first;
  target_node = first + 1;
  return first + 2;
}

size_t operation::nodes(int32_t datum, uint16_t k, std::vector<int32_t>& list) const
{
  if (end_matches_index(source, datum, k))
    list.push_back(source_node);
  if (end_matches_index(target, datum, k))
    list.push_back(target_node);
  // This is the length of the whole list, including entries the caller already had in it.
  return list.size();
}

size_t operation::nodes(const std::string& tag, uint16_t k, std::vector<int32_t>& list) const
{
  if (end_matches_tag(source, tag, k))
    list.push_back(source_node);
  if (end_matches_tag(target, tag, k))
    list.push_back(target_node);
  return list.size();
}

coordinate operation::propagate(const coordinate& c)
{
  // The source is tested first, so a coordinate that matches both ends goes forward.
  if (source_matches(c))
    return forward(c);
  if (target_matches(c))
    return reverse(c);
  return c;
}

bool operation::propagate_into(coordinate& c, bool keep_tag)
{
  // c is both input and output, so the result is held apart and the old tag saved before c is
  // overwritten.
  const coordinate result = propagate(c);
  const std::string tag = c.datum_name;
  c = result;
  if (keep_tag)
    c.datum_name = tag;
  return true;
}

bool operation::propagate_up(coordinate& c, int32_t node_limit, int32_t datum, uint16_t k)
{
  // Skips the step only when both nodes lie below the limit. With a limit of 5, nodes 3 and 4 are
  // skipped, while nodes 4 and 5 are processed. On a skip c is unchanged.
  if (source_node < node_limit && target_node < node_limit)
    return false;
  propagate_into(c, true);
  return c.same_reference(datum, k);
}

bool operation::propagate_up(coordinate& c, int32_t node_limit, const std::string& tag, uint16_t k)
{
  if (source_node < node_limit && target_node < node_limit)
    return false;
  // The step's new tag has to stay in c here, because the comparison that follows is made by tag;
  // the overload by index can keep the caller's tag.
  propagate_into(c, false);
  return c.same_reference(tag, k);
}

bool operation::propagate_down(coordinate& c, int32_t node_limit, int32_t datum, uint16_t k)
{
  // Mirrors propagate_up(): with a limit of 4, nodes 5 and 6 are skipped, while nodes 4 and 5 are
  // processed.
  if (node_limit < source_node && node_limit < target_node)
    return false;
  propagate_into(c, true);
  return c.same_reference(datum, k);
}

bool operation::propagate_down(coordinate& c, int32_t node_limit, const std::string& tag, uint16_t k)
{
  if (node_limit < source_node && node_limit < target_node)
    return false;
  propagate_into(c, false);
  return c.same_reference(tag, k);
}

bool operation::has_value(int32_t datum, uint16_t k) const
{
  return (source.holds_point() && end_matches_index(source, datum, k)) ||
         (target.holds_point() && end_matches_index(target, datum, k));
}

bool operation::has_value(const std::string& tag, uint16_t k) const
{
  return (source.holds_point() && end_matches_tag(source, tag, k)) ||
         (target.holds_point() && end_matches_tag(target, tag, k));
}

bool operation::has_value() const
{
  return source.holds_point() || target.holds_point();
}

bool operation::matches(int32_t datum, uint16_t k) const
{
  return end_matches_index(source, datum, k) || end_matches_index(target, datum, k);
}

bool operation::matches(const std::string& tag, uint16_t k) const
{
  return end_matches_tag(source, tag, k) || end_matches_tag(target, tag, k);
}

void operation::clear_values()
{
  source.clear_status();
  target.clear_status();
}

size_t operation::valued_nodes(std::vector<int32_t>& list) const
{
  // Counts only the entries this call appends, not those already in the list.
  size_t added = 0;
  for (const coordinate* end : {&source, &target})
    if (end->holds_point())
    {
      list.push_back(end == &source ? source_node : target_node);
      ++added;
    }
  return added;
}

// Returns a cached end as it stands and never computes, unlike value(). An end that matches but
// holds no point is passed over.
coordinate operation::valued_coordinate(int32_t datum, uint16_t k) const
{
  if (source.holds_point() && end_matches_index(source, datum, k))
    return source;
  if (target.holds_point() && end_matches_index(target, datum, k))
    return target;
  throw undefined_result();
}

bool operation::needs_forward(const vertex3d& p) const
{
  // A filled target is not enough, since it may come from another input. The step can be skipped
  // only when both ends hold a point and the source's matches p.
  return !(target.holds_point() && source.holds_point() && source.matches(p));
}

bool operation::needs_reverse(const vertex3d& p) const
{
  return !(source.holds_point() && target.holds_point() && target.matches(p));
}

// The base answers without looking at the datums; a derived class has to override this to make the
// answer depend on them.
bool operation::needs_datum_conversion(const geodetic_datum&, const geodetic_datum&) const
{
  return true;
}

bool operation::matches_datums(const geodetic_datum&, const geodetic_datum&) const
{
  return false;
}

void operation::set_tags(const std::string& tag)
{
  set_source_tag(tag);
  set_target_tag(tag);
}

void operation::set_datum_indices(int32_t datum)
{
  set_source_datum_index(datum);
  set_target_datum_index(datum);
}

namespace
{

// The geodetic-datum operation of `end`'s datum from the owner.
operation* datum_operation_of(operation_owner* owner, const coordinate& end)
{
  if (!owner)
    return nullptr;
  // Index 0 is a valid datum, so the name is used only when the index is negative.
  return end.datum_index >= 0 ? owner->find_operation_of(operation_kind::geodetic_datum, end.datum_index)
                              : owner->find_operation_of(operation_kind::geodetic_datum, end.datum_name);
}

// Tries the cases that need no computing first and asks the owner last. c changes only when the
// datum operation is applied, so after a false result the caller still has its original
// coordinate.
bool adapt(operation* self, coordinate& c, const coordinate& end, uint16_t towards)
{
  if (self->end_matches(c, end))
    return true;
  if (!(end.kind & towards))
    return false;
  if (end.same_reference(c))
    return true;
  operation* datum = datum_operation_of(self->owner, end);
  if (!datum)
    return false;
  // The datum operation runs forward from geographic to geocentric, so reaching a geographic end
  // takes reverse().
  c = towards == geographic_bit ? datum->reverse(c) : datum->forward(c);
  return true;
}

} // namespace

bool operation::adapt_to_end(coordinate& c, const coordinate& end)
{
  // The geographic bit is tested first, so an end with both bits is treated as geographic. An end
  // with neither bit gives false without a comparison.
  if (end.kind & geographic_bit)
    return adapt(this, c, end, geographic_bit);
  if (end.kind & geocentric_bit)
    return adapt(this, c, end, geocentric_bit);
  return false;
}

bool transformation_operation::adapt_to_end(coordinate& c, const coordinate& end)
{
  if (!(end.kind & geocentric_bit))
    return true;
  return adapt(this, c, end, geocentric_bit);
}

coordinate transformation_operation::propagate(const coordinate& c)
{
  // Only the datum index of c is used on this path, not its point. The datum operation must
  // already hold the geocentric value, or undefined_result is thrown.
  if (c.kind & geographic_bit)
    return convert_from_geocentric(c.datum_index);
  return operation::propagate(c);
}

coordinate transformation_operation::convert_through_datum(int32_t datum, uint16_t k)
{
  operation* op = owner ? owner->find_operation_of(operation_kind::geodetic_datum, datum) : nullptr;
  if (!op)
    throw undefined_result();
  // Calls the base version by name. A virtual call would return to the override above, which
  // replaces geographic input with the geocentric value and so would defeat
  // convert_from_geographic().
  return operation::propagate(op->valued_coordinate(datum, k));
}

coordinate transformation_operation::convert_from_geocentric(int32_t datum)
{
  // This kind contains the geocentric bit 0x01 and not the geographic bit 0x02.
  return convert_through_datum(datum, 0x1011);
}

coordinate transformation_operation::convert_from_geographic(int32_t datum)
{
  // This kind contains the geographic bit 0x02 and not the geocentric bit 0x01.
  return convert_through_datum(datum, 0x0112);
}

// The base offers no flat form and leaves the steps untouched; a derived class has to opt in by
// overriding this.
bool operation::append_flat_form(bool, flat_steps*) const
{
  return false;
}

std::string operation::reference_tag() const
{
  if (!source.datum_name.empty())
    return source.datum_name;
  return target.datum_name;
}

int32_t operation::datum_index() const
{
  // The source's index takes precedence, and 0 counts as set; -1 comes back only when neither end
  // has an index.
  if (source.datum_index >= 0)
    return source.datum_index;
  if (target.datum_index >= 0)
    return target.datum_index;
  return -1;
}

vertex3d operation::source_point() const
{
  // The status is checked first because the point alone does not show whether a value is held.
  if (!source.holds_point())
    throw undefined_result();
  return source.point;
}

vertex3d operation::target_point() const
{
  if (!target.holds_point())
    throw undefined_result();
  return target.point;
}

std::string operation::kind_name(int32_t k)
{
  static const char* const names[] = {"operation_null",
                                      "operation_geodetic_datum",
                                      "operation_vertical_datum",
                                      "operation_engineering_datum",
                                      "operation_transformation_matrix",
                                      "operation_transformation_poly",
                                      "operation_transformation_grid",
                                      "operation_transformation_geo",
                                      "operation_map_projection",
                                      "operation_grid_position",
                                      "operation_grid_height",
                                      "operation_tin_position",
                                      "operation_tin_height",
                                      "operation_fixed_shift",
                                      "operation_norway_offshore"};
  // The position in the table is the operation_kind value, so 8 gives "operation_map_projection".
  // A new kind needs its name at the matching position and the bound of 15 raised with it.
  return k >= 0 && k < 15 ? names[k] : "??";
}

void operation::report_invalid_input(const coordinate& input, const coordinate& expected)
{
  input_policy.message = "Invalid Input in operation: " + kind_name(kind) + ", input: " + input.to_string() +
                         ", expected: " + expected.to_string();
}

const coordinate& operation::answer_invalid_input(const coordinate& input, coordinate& end)
{
  // Tells the recorder before the policy is applied, since a throwing policy would leave this
  // method first.
  if (recorder)
    recorder->refuse();
  report_invalid_input(input, target);
  (&end == &target ? source : target).clear_status();
  // The policy is evaluated before store() runs. If it throws, this end keeps its former value,
  // while the other end has already been cleared.
  return store(end, apply_input_policy(input.point, false));
}

vertex3d operation::apply_input_policy(const vertex3d& p, bool height_only)
{
  // The owner is asked on each call, so a change of its mode takes effect at the next one. Its
  // inherit mode hands the decision to the operation.
  if (owner && owner->input_error_policy().mode != error_policy_mode::inherit)
    return owner->input_error_policy().apply(p, height_only);
  return input_policy.apply(p, height_only);
}

// Uses the same precedence as apply_input_policy() but a separate pair of policies, so the two
// kinds of error can be answered differently.
vertex3d operation::apply_area_policy(const vertex3d& p, bool height_only)
{
  if (owner && owner->result_error_policy().mode != error_policy_mode::inherit)
    return owner->result_error_policy().apply(p, height_only);
  return area_policy.apply(p, height_only);
}

} // namespace Rux::geo2
