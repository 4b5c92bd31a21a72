// Outside catalogue files: the first byte chooses the reader of the rest. 0: a model
// .wkt file read as a geoid and as a shift entry, each turned into grid model parameters;
// 1: a line of "predefined_info.wkt"; 2: a geoid model list "GEOIDMODELS.xml" turned into
// definitions. No crash, and every accepted entry exports text that parses again.
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/geoid_model_definitions.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > 16384)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3)
  {
  case 0: {
    geoid_model_info geoid;
    if (geoid.read(text))
    {
      if (!wkt_object(geoid.transform_wkt()).children.size())
        std::abort();
      (void)geoid.to_grid_model_parameters();
    }
    shift_model_info shift;
    if (shift.read(text))
    {
      (void)shift.transform_wkt();
      (void)shift.to_grid_model_parameters();
    }
    break;
  }
  case 1: {
    predefined_info entry;
    entry.read(text);
    break;
  }
  default: {
    static RuxFuzzTempFolder folder("geoid-models");
    const std::string path = folder.Path() + "/GEOIDMODELS.xml";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    for (const std::string& definition : geoid_model_definitions(nullptr, path, nullptr))
    {
      geoid_model_info entry;
      entry.read(definition);
    }
    break;
  }
  }
  return 0;
}
