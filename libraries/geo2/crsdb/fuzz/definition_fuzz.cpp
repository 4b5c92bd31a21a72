// Any text as a CRS definition: parsed, normalised, identified and built into a coordinate
// manager, queried, copied, edited, and converted to and from WGS 84. No crash; a definition
// that says it is valid has a manager unless it is the empty (local) one.
#include "libraries/geo2/crsdb/crs_conversion.h"
#include "libraries/geo2/crsdb/fuzz/fuzz_dataset.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 8192)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  epsg_dataset* dataset = crsdb_fuzz::dataset();
  crs_definition d(dataset, text);
  if (d.valid && d.combined_code != 1 && !d.manager)
    std::abort();
  d.is_polar();
  d.is_southern();
  d.geographic_text();
  d.zepsg_code();
  d.vertical_unit();
  bool unambiguous = false;
  d.own_transformation(unambiguous);
  crs_definition copy(dataset, d);
  if (copy.wkt_text() != d.wkt_text())
    std::abort();

  static crs_definition* wgs84 = [] {
    auto* made = new crs_definition(crsdb_fuzz::dataset());
    made->init_from_epsg(4326);
    return made;
  }();
  for (const bool forward : {true, false})
  {
    crs_conversion c(dataset, nullptr, forward ? &d : wgs84, forward ? wgs84 : &d);
    double x = 2.5, y = 48.5, z = 10.0;
    c.convert_point_3d(x, y, z);
    const int32_t e = c.error_code();
    if (e != 0 && e != 3)
      std::abort();
    c.same_crs(true);
  }

  try
  {
    copy.towgs84_to_transform();
  }
  catch (const std::invalid_argument&)
  {}
  catch (const std::out_of_range&)
  {}
  copy.rename("renamed");
  copy.set_transformations(text);
  return 0;
}
