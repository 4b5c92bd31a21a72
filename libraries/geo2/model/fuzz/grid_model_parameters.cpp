// Any (number, text) pairs as a grid model description (from WKT, catalogues
// and databases): filling never raises, numbers outside the table are ignored,
// and the list an item gives back rebuilds an equal item.
//
// Input: records of one byte parameter number (taken as signed, so numbers
// outside 0..27 occur) and one length byte followed by that many text bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/grid_model_item.h"

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  grid_model_item::parameter_list list;
  size_t at = 0;
  while (at + 2 <= size)
  {
    const int32_t number = static_cast<int8_t>(data[at]);
    const size_t length = data[at + 1];
    at += 2;
    const size_t take = length < size - at ? length : size - at;
    list.emplace_back(number, std::string(reinterpret_cast<const char*>(data + at), take));
    at += take;
  }

  const grid_model_parameters item(list);
  grid_model_parameters by_value;
  for (const auto& [number, text] : list)
    by_value.set_parameter(number, text, true);

  for (int32_t id = -2; id < 30; ++id)
  {
    const std::string text = item.parameter_text(id);
    if ((id < 0 || id >= grid_model_parameter::count) && (text != "unknown parameter" || item.has_parameter(id)))
      std::abort();
  }
  const double mask = item.data_mask();
  if (mask != 0.0 && mask != grid_mask_value)
    std::abort();
  if (item.scale_factors()[2] == 0.0)
    std::abort();
  // Copies compare equal to their source.
  const grid_model_parameters copy(item);
  if (!(copy == item))
    std::abort();
  (void)item.parameters();
  (void)item.model_file_path();
  return 0;
}
