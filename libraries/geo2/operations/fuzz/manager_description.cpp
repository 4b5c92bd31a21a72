// Any text as a reference-system description: the reader never crashes or hangs, answers either a
// usable system or a message, and a system it accepts converts a point without raising.
#include <cstddef>
#include <cstdint>
#include <string>

#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/operations/manager_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  Rux::geo2::manager_description description;
  std::string error;
  if (!Rux::geo2::read_manager_description(text, description, error))
  {
    if (error.empty())
      __builtin_trap();
    return 0;
  }
  Rux::geo2::coordinate_transform transform;
  transform.use_manager(description.manager);
  if (transform.set_up(description.source_datum, description.source_kind, description.target_datum,
                       description.target_kind))
  {
    (void)transform.apply({500000.0, 5000000.0, 10.0});
    (void)transform.apply_reverse({3.0, 45.0, 10.0});
  }
  return 0;
}
