#pragma once
// Seven-parameter datum shifts carried from their reference epoch to the epoch in use, before the datum
// front end builds its shift object from them. The front end's factory is injected (it lives above this
// library); the records below are the front end's stored entry layouts.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Rux::geo2
{

// A shift entry: a head copied unchanged, then tx, ty, tz, rx, ry, rz, scale. The rate entry has the
// same layout with yearly rates.
struct datum_shift_record
{
  uint8_t head[32];
  double values[7];
};
static_assert(sizeof(datum_shift_record) == 88 && offsetof(datum_shift_record, values) == 32);

// The extension block of an entry, passed through unchanged.
struct datum_shift_block
{
  uint8_t bytes[40];
};
static_assert(sizeof(datum_shift_block) == 40);

// Mode 1: carry to the first epoch; mode 2: to the second epoch, else the first; other modes: none.
struct datum_shift_epoch_record
{
  uint32_t unused[2];
  int32_t mode;
  uint32_t padding;
  double reference_epoch;
  double first_epoch;
  double second_epoch;
};
static_assert(sizeof(datum_shift_epoch_record) == 40 && offsetof(datum_shift_epoch_record, mode) == 8 &&
              offsetof(datum_shift_epoch_record, reference_epoch) == 16 &&
              offsetof(datum_shift_epoch_record, first_epoch) == 24 &&
              offsetof(datum_shift_epoch_record, second_epoch) == 32);

// One entry of the front end's datum table.
struct datum_shift_entry
{
  datum_shift_record parameters;
  datum_shift_block extra;
  datum_shift_record rates;
  datum_shift_epoch_record epoch;
  const void* datum = nullptr; // the front end's datum description
};

inline constexpr int32_t epoch_not_propagated = 4;

// Returns the mode, or 4 when a mode 1 or 2 shift has no usable epochs (parameters copied unchanged).
int32_t propagate_to_epoch(datum_shift_record& out, datum_shift_block& out_block, const datum_shift_record& parameters,
                           const datum_shift_block& block, const datum_shift_record& rates,
                           const datum_shift_epoch_record& epoch);
// Entry `index` of the table; an index outside it copies nothing and returns -1.
int32_t propagate_datum_entry(datum_shift_record& out, datum_shift_block& out_block,
                              const std::vector<datum_shift_entry>& table, size_t index);

// The front end's datum-shift object: the factory's results derive from it, so the caller may delete
// them through this base.
class datum_shift
{
public:
  virtual ~datum_shift() = default;
};

// The front end's factory: (two selectors, parameters, block, source and target datum, two output
// slots, context) -> a new datum shift owned by the caller, or null.
using datum_shift_factory =
    std::function<std::unique_ptr<datum_shift>(int32_t, int32_t, const datum_shift_record&, const datum_shift_block&,
                                               const void*, const void*, void*, void*, void*)>;

std::unique_ptr<datum_shift> make_datum_shift_at_epoch(const datum_shift_factory& factory, int32_t selector_a,
                                                       int32_t selector_b, const datum_shift_record& parameters,
                                                       const datum_shift_block& block, const datum_shift_record& rates,
                                                       const datum_shift_epoch_record& epoch, const void* source_datum,
                                                       const void* target_datum, void* slot_a, void* slot_b,
                                                       void* context);
// The records of entry `source`, the datum descriptions of entries `source` and `target`; null when an
// index lies outside the table.
std::unique_ptr<datum_shift> make_datum_shift_at_epoch(const datum_shift_factory& factory, int32_t selector_a,
                                                       int32_t selector_b, const std::vector<datum_shift_entry>& table,
                                                       size_t source, size_t target, void* slot_a, void* slot_b,
                                                       void* context);

// Nearest integer, halves away from zero.
int64_t round_half_away(double x);

} // namespace Rux::geo2
