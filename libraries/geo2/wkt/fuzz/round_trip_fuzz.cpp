// Reads arbitrary bytes as a reference system and, when the reader accepts them, writes the system,
// reads what was written and writes it again: the two texts must be equal, or every save of a
// stored system would change it a little more.
#include <cstdint>
#include <string>
#include <string_view>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/projections/equidistant_cylindrical.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"
#include "platform/win32/Clock.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

// A spherical equidistant cylindrical projection on the sphere of its own auxiliary radius.
bool on_auxiliary_sphere(const map_projection& p)
{
  const auto* spherical = dynamic_cast<const equidistant_cylindrical_spherical*>(&p);
  return spherical != nullptr && p.ellipsoid().b == p.ellipsoid().a && p.ellipsoid().a == spherical->radius();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The METADATA time stamp is the time of the save, so two saves a second apart differ there by
  // design: the clock stands still, and only the system is compared.
  static Rux::platform::ManualClockService clock(
      std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
  static const Rux::platform::ScopedClockService fixed(clock);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  wkt_reader reader;
  coordinate_manager first;
  if (!reader.read(text, first, false))
    return 0;
  // The one projection the manager holds stands on its survey datum's figure: the text's own
  // projected system, not one moved onto another datum of the text. The spherical equidistant
  // cylindrical projection alone may stand on a figure of its own: the sphere of its
  // radius_of_auxiliary_sphere, when the text gives one.
  if (const map_projection* p = first.get_map_projection())
    if (const geodetic_datum* survey = first.get_survey_datum();
        survey && p->ellipsoid() != survey->ellipsoid && !on_auxiliary_sphere(*p))
      __builtin_trap();
  const std::string written = wkt_writer(0).crs_text(first, false);
  if (written.empty())
    return 0;
  // What the writer writes must read back: a system it cannot write whole is refused (an empty
  // text), never saved in a form that is lost at the next read.
  coordinate_manager second;
  if (!reader.read(written, second, false))
    __builtin_trap();
  if (wkt_writer(0).crs_text(second, false) != written)
    __builtin_trap();
  return 0;
}
