/*
 * Each predicate looks its argument up in a small fixed list of EPSG codes, and one further
 * function widens an option byte into kind flags. Nothing here keeps state, so the functions can
 * be called in any order.
 */
#include "libraries/geo2/crsdb/code_predicates.h"

#include <algorithm>
#include <array>

namespace Rux::geo2
{

namespace
{

// The WGS 84 realisations and the datums whose difference from WGS 84 stays below what the
// suite's positioning resolves (NAD83, ETRS89, GDA94, ... at the metre level).
constexpr std::array<int32_t, 82> wgs84_compatible = {
    4326, 4269, 4258, 6318, 4759, 6783, 6322, 6325, 4140, 4617, 4130, 4176, 4764, 4172, 4190, 4694, 5340,
    4667, 4283, 4762, 5264, 5354, 5246, 4617, 4558, 4640, 5489, 6135, 5360, 4686, 4046, 5365, 4761, 5393,
    4180, 4258, 5593, 4173, 4151, 4171, 4624, 4747, 4659, 5324, 4755, 3889, 4670, 6706, 4758, 4612, 4737,
    4166, 4674, 4661, 4669, 4702, 4470, 4483, 6365, 4023, 4749, 4167, 4269, 5371, 5546, 5373, 4763, 5013,
    4627, 4075, 4765, 4148, 4170, 4081, 4463, 4619, 3824, 5252, 5381, 4189, 4055, 4163};

template <std::size_t N> bool holds(const std::array<int32_t, N>& set, int64_t code)
{
  // The cast below keeps only the low 32 bits, so without this test 0x1000010E6, whose low half is
  // 4326, would match. Negative codes have high bits set and stop here too.
  if ((code >> 32) != 0)
    return false;
  return std::find(set.begin(), set.end(), static_cast<int32_t>(code)) != set.end();
}

} // namespace

bool is_wgs84_compatible_code(int64_t code)
{
  return holds(wgs84_compatible, code);
}

bool is_harn(int64_t code)
{
  return holds(std::array<int32_t, 1>{4152}, code);
}

bool is_nad83_us_realisation(int64_t code)
{
  return holds(std::array<int32_t, 5>{6318, 4759, 6783, 6322, 6325}, code);
}

bool is_nad83_csrs(int64_t code)
{
  return holds(std::array<int32_t, 2>{4140, 4617}, code);
}

bool is_british_national_grid(int64_t code)
{
  return holds(std::array<int32_t, 2>{27700, 7405}, code);
}

uint16_t complete_kind_flags(uint8_t options)
{
  uint16_t kind = options;
  if (options & 0x2)
    kind |= 0x100;
  // Either bit is enough: 0x22 ends as 0x1122, the byte itself plus 0x100 and 0x1000.
  if (options & (0x4 | 0x20))
    kind |= 0x1000;
  return kind;
}

} // namespace Rux::geo2
