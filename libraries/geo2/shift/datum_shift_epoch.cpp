/*
 * Moves seven shift values along their yearly rates from a reference epoch to a target epoch, then
 * hands the result to an injected factory. The arithmetic sits in propagate_to_epoch; the table
 * variants check their indices and pass an entry's records on to the variants that take records.
 * Once the arithmetic runs, its outputs are filled whatever status it returns.
 */
#include "libraries/geo2/shift/datum_shift_epoch.h"

#include <cmath>

namespace Rux::geo2
{

namespace
{
constexpr double epoch_floor = 1900.0;
}

int32_t propagate_to_epoch(datum_shift_record& out, datum_shift_block& out_block, const datum_shift_record& parameters,
                           const datum_shift_block& block, const datum_shift_record& rates,
                           const datum_shift_epoch_record& epoch)
{
  // Copied before any check, so each early return below leaves the unshifted parameters and block
  // in the outputs.
  out = parameters;
  out_block = block;
  if (epoch.mode != 1 && epoch.mode != 2)
    return epoch.mode;
  // The negated comparison also turns away a NaN epoch. A reference of exactly 1900 passes,
  // whereas a target epoch must lie after it.
  if (!(epoch.reference_epoch >= epoch_floor))
    return epoch_not_propagated;
  double t = 0.0;
  // Mode 2 also lands here when its second epoch is unusable. With reference 2000, second 0 and
  // first 2010, dt is 10, so a rate of 0.001 adds 0.01, and the status is still 2.
  if (epoch.mode == 1 || !(epoch.second_epoch > epoch_floor))
  {
    if (!(epoch.first_epoch > epoch_floor))
      return epoch_not_propagated;
    t = epoch.first_epoch;
  }
  else
    t = epoch.second_epoch;
  const double dt = t - epoch.reference_epoch;
  if (dt == 0.0)
    return epoch_not_propagated;
  for (int i = 0; i < 7; ++i)
    out.values[i] += rates.values[i] * dt;
  return epoch.mode;
}

int32_t propagate_datum_entry(datum_shift_record& out, datum_shift_block& out_block,
                              const std::vector<datum_shift_entry>& table, size_t index)
{
  if (index >= table.size())
    return -1;
  const datum_shift_entry& e = table[index];
  return propagate_to_epoch(out, out_block, e.parameters, e.extra, e.rates, e.epoch);
}

std::unique_ptr<datum_shift> make_datum_shift_at_epoch(const datum_shift_factory& factory, int32_t selector_a,
                                                       int32_t selector_b, const datum_shift_record& parameters,
                                                       const datum_shift_block& block, const datum_shift_record& rates,
                                                       const datum_shift_epoch_record& epoch, const void* source_datum,
                                                       const void* target_datum, void* slot_a, void* slot_b,
                                                       void* context)
{
  datum_shift_record p;
  datum_shift_block b;
  // The status can be dropped because p and b are filled either way.
  propagate_to_epoch(p, b, parameters, block, rates, epoch);
  if (!factory)
    return nullptr;
  return factory(selector_a, selector_b, p, b, source_datum, target_datum, slot_a, slot_b, context);
}

std::unique_ptr<datum_shift> make_datum_shift_at_epoch(const datum_shift_factory& factory, int32_t selector_a,
                                                       int32_t selector_b, const std::vector<datum_shift_entry>& table,
                                                       size_t source, size_t target, void* slot_a, void* slot_b,
                                                       void* context)
{
  if (source >= table.size() || target >= table.size())
    return nullptr;
  // The target entry gives just its datum pointer; values, rates and epochs come from the source
  // entry.
  const datum_shift_entry& e = table[source];
  return make_datum_shift_at_epoch(factory, selector_a, selector_b, e.parameters, e.extra, e.rates, e.epoch, e.datum,
                                   table[target].datum, slot_a, slot_b, context);
}

int64_t round_half_away(double x)
{
  // Split by sign because floor alone would take -2.5 to -2; here 2.5 gives 3 and -2.5 gives -3.
  return x >= 0.0 ? int64_t(std::floor(x + 0.5)) : int64_t(std::ceil(x - 0.5));
}

} // namespace Rux::geo2
