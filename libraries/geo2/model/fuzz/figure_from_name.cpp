// Any text as an ellipsoid or meridian name (from WKT, databases or users): the lookups never
// raise, and what they give is a catalogue entry or the invalid figure carrying the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/prime_meridian.h"

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);

  const datum_ellipsoid e = datum_ellipsoid::from_name(text);
  if (e.a > 0.0)
  {
    if (datum_ellipsoid::from_code(e.authority.code).name != e.name)
      std::abort();
  }
  else if (e.a != -1.0 || e.b != -1.0 || e.name != text)
  {
    std::abort();
  }

  const datum_meridian m = datum_meridian::from_name(text);
  if (m.longitude == 2.0 * pi)
  {
    if (m.name != text)
      std::abort();
  }
  else if (datum_meridian::from_code(m.authority.code).name != m.name || !(std::fabs(m.longitude) < pi))
  {
    std::abort();
  }
  return 0;
}
