// Any parameter number and text (from WKT, database files or users) into a projection: the
// setters never raise, the multipliers stay finite and non-zero, and the projection stays usable.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "libraries/geo2/projections/transverse_mercator.h"

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  const int32_t id = int32_t(int8_t(data[0])) % 40;
  const bool notify = data[1] & 1;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  transverse_mercator tm(datum_ellipsoid::wgs84(), {0.05, 0.0, 0.0}, {500000.0, 0.0, 0.0}, 0.9996);
  tm.set_parameter(id, text, notify);
  for (int32_t i = -2; i < 30; ++i)
    (void)tm.parameter_text(i);
  const vertex3d k = tm.scale_multipliers();
  const vertex3d r = tm.reciprocal_multipliers();
  for (double v : {k.x, k.y, k.z, r.x, r.y, r.z})
    if (v == 0.0 || std::isnan(v))
      std::abort();
  try
  {
    const vertex3d p = tm.apply({0.06, 0.7, 0.0});
    const std::unique_ptr<transform> back(tm.inverse());
    (void)back->apply(p);
  }
  catch (const undefined_result&)
  {
    // a point 90° from a central meridian the text moved is outside the projection's domain
  }
  return 0;
}
