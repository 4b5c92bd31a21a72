// Any text as a reference-system description: the reader never crashes or hangs, answers either a
// usable system or a message, and a system it accepts converts a point without raising; a batch
// gives every point the bits and the success of the point-by-point call, both ways.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
    using Rux::geo2::vertex3d;
    // Far apart, so that the manager's one-entry cache answers none of them from another.
    const std::vector<vertex3d> points = {
        {500000.0, 5000000.0, 10.0}, {3.0, 45.0, 10.0}, {0.0, 0.0, 0.0}, {-170.0, -89.0, -100.0}, {1e300, 0.0, 0.0}};
    for (const bool reverse : {false, true})
    {
      std::vector<vertex3d> one_by_one(points.size()), batch = points;
      std::vector<uint8_t> converted(points.size()), flags(points.size());
      for (size_t i = 0; i < points.size(); ++i)
      {
        one_by_one[i] = reverse ? transform.apply_reverse(points[i]) : transform.apply(points[i]);
        converted[i] = transform.succeeded() ? 1 : 0;
      }
      if (reverse)
        transform.apply_reverse_batch(batch, flags);
      else
        transform.apply_batch(batch, flags);
      if (flags != converted || std::memcmp(batch.data(), one_by_one.data(), points.size() * sizeof(vertex3d)) != 0)
        __builtin_trap();
    }
  }
  return 0;
}
