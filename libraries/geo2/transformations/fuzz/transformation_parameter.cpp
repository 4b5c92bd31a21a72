// Any parameter number and text (from WKT, database files or users) into a transformation item:
// the setters never raise, a Helmert item stays usable, and its transform stays buildable.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "libraries/geo2/transformations/transformation_matrix.h"

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  // First byte: the parameter number (some out of range on purpose); second: notify.
  const int32_t id = int32_t(int8_t(data[0])) % 40;
  const bool notify = data[1] & 1;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  transformation_matrix m({1.0, 2.0, 3.0}, {0.1, 0.2, 0.3}, 1.5, unit_of_measure::metre(), unit_of_measure::arcsecond(),
                          unit_of_measure::part_per_million(), 0, 0);
  m.set_parameter(id, text, notify);
  m.parameters_changed();
  for (int32_t i = -2; i < 27; ++i)
    (void)m.parameter_text(i);
  // Whatever the text did to the units, they stay usable factors.
  if (!(m.linear_unit.factor > 0.0) || !(m.angle_unit().factor > 0.0) || !(m.scale_unit().factor > 0.0))
    std::abort();
  if (m.rotation_conv() > 1)
    std::abort();
  try
  {
    std::unique_ptr<transform> t(m.create_transform());
    (void)t->apply({4e6, 3e5, 5e6});
  }
  catch (const geo_error&)
  {
    // a degenerate matrix may refuse its inverse later; building it must not fail otherwise
  }
  return 0;
}
