// Any (id, text) pairs as the parameters of a site grid (from WKT and databases): setting never
// raises, ids outside the table are ignored, the scales read back are never zero, and a copy
// compares equal to its source whenever every value is a number.
//
// Input: records of one byte parameter id (taken as signed, so ids outside 0..49 occur), one
// length byte and that many text bytes; the last byte picks the definition to derive.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libraries/geo2/model/local_grid_item.h"

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  local_grid_item item;
  size_t at = 0;
  while (at + 2 <= size)
  {
    const int32_t id = static_cast<int8_t>(data[at]);
    const size_t length = data[at + 1];
    at += 2;
    const size_t take = length < size - at ? length : size - at;
    item.set_parameter(id, std::string(reinterpret_cast<const char*>(data + at), take), true);
    at += take;
  }
  if (size > 0)
    item.derive_parameters(data[size - 1] % 4);

  bool all_numbers = true;
  for (int32_t id = -2; id < 52; ++id)
  {
    const std::string text = item.parameter_text(id);
    const bool unknown = id < 0 || id >= local_grid_parameter::count || id == 6 || id == 7;
    if (unknown && (text != "unknown parameter" || item.has_parameter(id)))
      std::abort();
    all_numbers = all_numbers && !std::isnan(item.parameter_value(id));
  }
  for (int32_t id : {local_grid_parameter::lg_scale_x, local_grid_parameter::lg_scale_y})
    if (item.parameter_value(id) == 0.0)
      std::abort();
  const local_grid_item copy(item);
  if (all_numbers && copy != item)
    std::abort();
  return 0;
}
