/*
 * Carries points between projected and engineering coordinates, running a cloned grid forward and
 * that grid's inverse in reverse. set_grid replaces the two together, and with no grid both
 * directions pass the point through without a kind or datum check. The inherited source and target
 * ends keep the last pair, so that a repeated point can be answered without the grid.
 */
#include "libraries/geo2/operations/engineering_datum_operation.h"

namespace Rux::geo2
{

namespace
{

constexpr uint16_t projected_metres = 0x1014;
constexpr uint16_t engineering_metres = 0x1018;

void take_kind(coordinate& end, uint16_t kind)
{
  end.kind = kind;
  end.tolerance = coordinate::tolerance_for(kind);
}

} // namespace

engineering_datum_operation::engineering_datum_operation(const transform* g)
    : operation(projected_metres, engineering_metres, std::string(), std::string(), operation_kind::engineering_datum)
{
  set_grid(g);
}

engineering_datum_operation::engineering_datum_operation(const engineering_datum_operation& other) : operation(other)
{
  set_grid(other.grid_.get());
}

void engineering_datum_operation::set_grid(const transform* g)
{
  // Passing the held grid back in must change nothing: the assignment below would destroy it while
  // g still points to it, before inverse() is called.
  if (g && g == grid_.get())
    return;
  grid_ = g ? g->clone() : nullptr;
  inverse_grid_ = g ? g->inverse() : nullptr;
}

void engineering_datum_operation::reset()
{
  grid_.reset();
  inverse_grid_.reset();
}

// The kind bits are tested here; the ends take each input's kind, so a kind comparison with them
// would refuse the next point of another unit, and only the datum is compared.
bool engineering_datum_operation::source_matches(const coordinate& c) const
{
  using namespace engineering_kind_bits;
  return (c.kind & (projected | engineering)) == projected && source.same_datum(c);
}

// Only the engineering bit is required, since forward leaves the projected bit set beside it.
bool engineering_datum_operation::target_matches(const coordinate& c) const
{
  return (c.kind & engineering_kind_bits::engineering) != 0 && target.same_datum(c);
}

coordinate engineering_datum_operation::forward(const coordinate& input)
{
  vertex3d p = input.point;
  if (grid_)
  {
    if (source_matches(input))
    {
      if (!needs_forward(input.point))
        return target;
      store(source, input.point);
      p = grid_->apply(input.point);
    }
    else
    {
      // The refused point is not stored in source, so that end's status is cleared while target
      // takes the policy's answer.
      report_invalid_input(input, target);
      source.clear_status();
      p = apply_input_policy(input.point, false);
    }
  }
  store(target, p);
  take_kind(source, input.kind);
  // A projected input of kind 0x1014 gives target 0x101C; reverse clears 0x08 and gets 0x1014
  // back.
  take_kind(target, static_cast<uint16_t>(input.kind | engineering_kind_bits::engineering));
  return target;
}

coordinate engineering_datum_operation::reverse(const coordinate& input)
{
  vertex3d p = input.point;
  if (inverse_grid_)
  {
    if (target_matches(input))
    {
      if (!needs_reverse(input.point))
        return source;
      store(target, input.point);
      p = inverse_grid_->apply(input.point);
    }
    else
    {
      report_invalid_input(input, source);
      target.clear_status();
      p = apply_input_policy(input.point, false);
    }
  }
  store(source, p);
  take_kind(target, input.kind);
  take_kind(source, static_cast<uint16_t>(input.kind & ~engineering_kind_bits::engineering));
  return source;
}

} // namespace Rux::geo2
