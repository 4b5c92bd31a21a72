// Any text as the values of a TOWGS84 clause turned into a TRANSFORM to WGS 84: either the two
// standard conversion errors, with the tree as it was, or a tree whose transformation reads back.
#include "libraries/geo2/crsdb/crs_definition.h"
#include "libraries/geo2/crsdb/fuzz/fuzz_dataset.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 1024)
    return 0;
  const std::string values(reinterpret_cast<const char*>(data), size);
  crs_definition d(crsdb_fuzz::dataset());
  d.init_from_wkt(R"(GEOGCS["Mine",DATUM["Mine_datum",SPHEROID["International 1924",6378388,297],TOWGS84[)" + values +
                  R"(]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])");
  const std::string before = d.wkt_text();
  try
  {
    d.towgs84_to_transform();
  }
  catch (const std::invalid_argument&)
  {
    if (d.wkt_text() != before)
      std::abort();
    return 0;
  }
  catch (const std::out_of_range&)
  {
    if (d.wkt_text() != before)
      std::abort();
    return 0;
  }
  d.build_manager(false);
  return 0;
}
