#include "libraries/geo2/operations/operation_sequence.h"

#include <algorithm>

namespace Rux::geo2
{

namespace
{

constexpr uint16_t geocentric_bit = 0x01;
constexpr uint16_t projected_bit = 0x04;
constexpr uint16_t radians_bit = 0x100;
constexpr uint16_t metres_bit = 0x1000;
constexpr uint16_t geographic_radians = 0x0112;

// A coordinate takes an operation's result whole but keeps its own tag: every member but the
// tag, with no copy of the text at each step.
void take_result(coordinate& c, const coordinate& result)
{
  c.assign_values(result);
}

uint16_t added_bits(const operation& op)
{
  return uint16_t(~op.source.kind & op.target.kind & 0x3c);
}

} // namespace

operation_sequence_container::operation_sequence_container(const operation_sequence_container& other)
{
  for (operation* op : other.operations)
    if (op)
      operations.push_back(op);
}

operation_sequence_container& operation_sequence_container::operator=(const operation_sequence_container& other)
{
  if (&other == this)
    return *this;
  operations.clear();
  for (operation* op : other.operations)
    if (op)
      operations.push_back(op);
  return *this;
}

operation* datum_conversion::find_operation(int32_t op_kind, int32_t datum) const
{
  for (operation* op : operations)
    if (op && op->find_datum(op_kind, datum))
      return op;
  return nullptr;
}

operation* datum_conversion::find(int32_t op_kind, uint16_t kind, int32_t datum) const
{
  for (operation* op : operations)
    if (operation* found = op ? op->find(op_kind, kind, datum) : nullptr)
      return found;
  return nullptr;
}

operation* datum_conversion::find(uint16_t kind, int32_t datum) const
{
  for (operation* op : operations)
    if (operation* found = op ? op->find(kind, datum) : nullptr)
      return found;
  return nullptr;
}

operation* datum_conversion::operation_at(int64_t index) const
{
  if (index < 0 || index >= int64_t(operations.size()))
    return nullptr;
  return operations[size_t(index)];
}

bool datum_conversion::bridge(const operation* prev, size_t at)
{
  const operation* op = operations[at];
  const uint16_t wanted = op->source.kind;
  const uint16_t have = prev->target.kind;
  int32_t kind = -1;
  if (wanted & radians_bit)
  {
    // A radian input after a metric output: the datum's geographic step or the projection.
    if (have & metres_bit)
      kind = (have & geocentric_bit)  ? operation_kind::geodetic_datum
             : (have & projected_bit) ? operation_kind::map_projection
                                      : -1;
  }
  else if (wanted & metres_bit)
  {
    kind = (wanted & projected_bit)    ? operation_kind::map_projection
           : (wanted & geocentric_bit) ? operation_kind::geodetic_datum
                                       : -1;
  }
  if (kind < 0)
    return false;
  const operation* found = find_operation(kind, op->datum_index());
  if (!found)
    return false;
  std::shared_ptr<operation> copy(found->clone());
  inserted_.push_back(copy);
  operations.insert(operations.begin() + std::ptrdiff_t(at), copy.get());
  return true;
}

void datum_conversion::link_operations()
{
  // The steps bridged in front of one operation so far: a bridge of a kind already tried there
  // cannot help, and trying it again would grow the chain without end.
  const operation* bridged_for = nullptr;
  std::vector<int32_t> bridged_kinds;
  for (size_t i = 1; i < operations.size(); ++i)
  {
    operation* prev = operations[i - 1];
    operation* op = operations[i];
    if (!prev || !op)
      throw invalid_sequence();
    if (prev->is_linked(op) || prev->target.kind == op->source.kind)
      continue;
    if (op != bridged_for)
    {
      bridged_for = op;
      bridged_kinds.clear();
    }
    // The bridge goes in at i; the next pass checks it against `op`.
    if (!bridge(prev, i))
      throw invalid_sequence();
    const int32_t added = operations[i]->kind;
    if (std::find(bridged_kinds.begin(), bridged_kinds.end(), added) != bridged_kinds.end())
      throw invalid_sequence();
    bridged_kinds.push_back(added);
  }
}

bool datum_conversion::link_pair(operation* first, operation* second)
{
  if (!first || !second)
    return false;
  if (first->target.kind == second->source.kind)
    return true;
  const auto at = std::find(operations.begin(), operations.end(), second);
  if (at == operations.end())
    return false;
  return bridge(first, size_t(at - operations.begin()));
}

bool datum_conversion::link_and_number()
{
  link_operations();
  int32_t n = 0;
  for (operation* op : operations)
    n = op->number_nodes(n);
  return n > 0;
}

void datum_conversion::set_value(const vertex3d& p, int32_t datum, uint16_t kind)
{
  if (datum == datum_index)
    set_value(coordinate(std::string(), datum, kind, p));
}

void datum_conversion::set_value(const coordinate& c)
{
  if (c.datum_index != datum_index)
    return;
  for (operation* op : operations)
    if (op)
    {
      op->clear_values();
      op->set_value(c);
    }
}

void datum_conversion::clear_values()
{
  for (operation* op : operations)
    if (op)
      op->clear_values();
}

int datum_conversion::step_direction(uint16_t current, uint16_t wanted)
{
  const int m = (current & 0x0f) != (wanted & 0x0f) ? 0x0f : 0xf0;
  return (wanted & m) - (current & 0xff & m);
}

bool datum_conversion::can_step_forward(uint16_t current, uint16_t wanted, const operation& op)
{
  const uint16_t bits = added_bits(op);
  return bits != 0 && (bits & current) == 0 && (bits & wanted) != 0;
}

bool datum_conversion::can_step_backward(uint16_t current, uint16_t wanted, const operation& op)
{
  const uint16_t bits = added_bits(op);
  return bits != 0 && (bits & current) != 0 && (bits & wanted) == 0;
}

coordinate datum_conversion::walk_forward(coordinate c, uint16_t wanted)
{
  walk_forward_into(c, wanted);
  return c;
}

coordinate datum_conversion::walk_backward(coordinate c, uint16_t wanted)
{
  walk_backward_into(c, wanted);
  return c;
}

void datum_conversion::walk_forward_into(coordinate& c, uint16_t wanted)
{
  for (operation* op : operations)
  {
    if (!op)
      continue;
    if (c.kind == wanted)
      break;
    if (can_step_forward(c.kind, wanted, *op))
    {
      // The step is needed but cannot take the point as it stands (a vertical datum's step on
      // projected coordinates, say, given geographic ones): its input policy would hand the point
      // on unconverted under the step's kind, so the walk ends unvalued instead.
      if (!op->source_matches(c))
      {
        c.clear_status();
        break;
      }
      take_result(c, op->forward(c));
      // A flagged step (a grid that does not cover the point) ends the walk: a later step would
      // compute on from the unchanged point and drop the flags.
      if (!c.holds_point() || c.same_reference(datum_index, wanted))
        break;
    }
  }
}

void datum_conversion::walk_backward_into(coordinate& c, uint16_t wanted)
{
  for (auto it = operations.rbegin(); it != operations.rend(); ++it)
  {
    operation* op = *it;
    if (!op)
      continue;
    if (c.kind == wanted)
      break;
    if (can_step_backward(c.kind, wanted, *op))
    {
      // The step is needed but cannot take the point as it stands (a vertical datum's step on
      // projected coordinates, say, given geographic ones): its input policy would hand the point
      // on unconverted under the step's kind, so the walk ends unvalued instead.
      if (!op->target_matches(c))
      {
        c.clear_status();
        break;
      }
      take_result(c, op->reverse(c));
      // A flagged step (a grid that does not cover the point) ends the walk: a later step would
      // compute on from the unchanged point and drop the flags.
      if (!c.holds_point() || c.same_reference(datum_index, wanted))
        break;
    }
  }
}

coordinate datum_conversion::convert(const coordinate& c, uint16_t wanted)
{
  coordinate result = c;
  convert_into(result, wanted);
  return result;
}

void datum_conversion::convert_into(coordinate& c, uint16_t wanted)
{
  const uint16_t cur = c.kind;
  if ((cur & geocentric_bit) || operations.empty())
    return;
  const int m = (cur & 0x0c) != (wanted & 0x0c) ? 0x0c : 0x30;
  const int d = (wanted & m) - (cur & m);
  if (d > 0)
    walk_forward_into(c, wanted);
  else if (d < 0)
    walk_backward_into(c, wanted);
}

coordinate datum_conversion::make_coordinate(const vertex3d& p, int32_t datum, uint16_t kind, uint16_t wanted)
{
  coordinate c(std::string(), datum, kind, p);
  c.status = status_holds_point;
  return convert(c, wanted);
}

coordinate datum_transformation::carry(const vertex3d& p, uint16_t kind, int32_t target_datum, uint16_t target_kind)
{
  coordinate c;
  if (!operations.empty() && operations.front())
  {
    c.set(std::string(), operations.front()->source.datum_index, kind, p);
    c.status = status_holds_point;
  }
  carry(c, target_datum, target_kind);
  return c;
}

void datum_transformation::carry(coordinate& c, int32_t a, uint16_t b)
{
  // Nothing to carry through: the result holds no value rather than the untouched input.
  if (operations.empty() || std::find(operations.begin(), operations.end(), nullptr) != operations.end())
  {
    c.clear_status();
    return;
  }
  for (operation* op : operations)
  {
    take_result(c, op->propagate(c));
    // A step that could not compute (a grid that does not cover the point, say) flags its result;
    // later steps would compute on from it and lose the flags, so the chain stops there.
    if (!c.holds_point())
      return;
    if (op->has_value(a, b))
    {
      take_result(c, op->valued_coordinate(a, b));
      return;
    }
    if (!(b & geocentric_bit) && op->has_value(a, geographic_radians))
    {
      take_result(c, op->valued_coordinate(a, geographic_radians));
      return;
    }
  }
}

void conversion_map::add_operation(int32_t datum, operation* op)
{
  if (datum < 0 || !op)
    return;
  datum_conversion& entry = entries[datum];
  entry.datum_index = datum;
  entry.operations.push_back(op);
}

operation* conversion_map::operation_for(int32_t op_kind, int32_t datum) const
{
  const auto it = entries.find(datum);
  return it == entries.end() ? nullptr : it->second.find_operation(op_kind, datum);
}

operation* conversion_map::find(int32_t op_kind, uint16_t kind, int32_t datum) const
{
  const auto it = entries.find(datum);
  return it == entries.end() ? nullptr : it->second.find(op_kind, kind, datum);
}

operation* conversion_map::find(uint16_t kind, int32_t datum) const
{
  const auto it = entries.find(datum);
  return it == entries.end() ? nullptr : it->second.find(kind, datum);
}

void conversion_map::set_value(const vertex3d& p, int32_t datum, uint16_t kind)
{
  const auto it = entries.find(datum);
  if (it != entries.end())
    it->second.set_value(p, datum, kind);
}

void conversion_map::set_value(const coordinate& c)
{
  const auto it = entries.find(c.datum_index);
  if (it != entries.end())
    it->second.set_value(c);
}

coordinate conversion_map::convert(const coordinate& c, uint16_t wanted)
{
  coordinate result = c;
  convert_into(result, wanted);
  return result;
}

void conversion_map::convert_into(coordinate& c, uint16_t wanted)
{
  const auto it = entries.find(c.datum_index);
  if (it != entries.end())
    it->second.convert_into(c, wanted);
}

bool conversion_map::link_all()
{
  bool all = true;
  for (auto& [datum, entry] : entries)
    if (entry.operations.empty() || !entry.link_and_number())
      all = false;
  return all;
}

void conversion_map::clear_values()
{
  for (auto& [datum, entry] : entries)
    entry.clear_values();
}

transformation_map::transformation_map(const transformation_map& other)
{
  *this = other;
}

transformation_map& transformation_map::operator=(const transformation_map& other)
{
  if (&other == this)
    return *this;
  entries.clear();
  for (const auto& [key, list] : other.entries)
    if (key >= 0)
      entries[key] = list;
  return *this;
}

void transformation_map::add(int32_t source_datum, const datum_transformation& t)
{
  if (source_datum >= 0)
    entries[source_datum].push_back(t);
}

datum_transformation* transformation_map::find(int32_t source_datum, int32_t target_datum)
{
  if (source_datum < 0 || target_datum < 0)
    return nullptr;
  const auto it = entries.find(source_datum);
  if (it == entries.end())
    return nullptr;
  for (datum_transformation& t : it->second)
    if (t.target_datum_index == target_datum)
      return &t;
  return nullptr;
}

} // namespace Rux::geo2
