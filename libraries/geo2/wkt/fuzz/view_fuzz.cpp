// Builds a read-only view over arbitrary bytes, searches it, copies and moves it, and
// converts it to the mutable tree.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "libraries/geo2/wkt/const_wkt_object.h"

using namespace Rux::geo2::wkt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const_wkt_object view(text);
  (void)view.find("SPHEROID");
  (void)view.find_named("PARAMETER", "false_easting");
  if (const auto* first = view.first_child())
  {
    (void)first->child_with_value("AUTHORITY", "EPSG");
    (void)first->value_as_double(1);
    (void)first->value_as_int(1);
  }
  const_wkt_object copy(view);
  if (copy != view || copy.to_string(false) != view.to_string(false))
    std::abort();
  const_wkt_object moved(std::move(copy));
  if (moved.to_string(true) != view.to_string(true))
    std::abort();
  (void)view.to_wkt_object().to_string(false);
  return 0;
}
