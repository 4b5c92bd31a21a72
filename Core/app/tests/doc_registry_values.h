#pragma once
// The values the document's settings keep in the program's registry key, as
// the tests clear them: a test starts from a key without them.
#include "Core/app/DocumentSettings.h"
#include "libraries/core/RUXRegistry.h"

namespace doctest_registry
{
inline void ClearDocRegistry()
{
    CRUXRegistry reg(Rux::App::kDocRegistryProduct, Rux::App::kDocRegistryComponent);
    for (const char* name :
         {"Storage Database", "Common Offset SDs", "Sync Tide Settings", "Sync Pressure To Depth Settings",
          "Sync Approximate Position", "Maximum Draft Sensor Count", "Lat Approximate Position",
          "Lon Approximate Position", "Format Approximate Position", "Computation Status Online Slow Replay",
          "Computation Status Full Speed Replay", "Maximum Filter Prediction Time", "AreaBlockingMaxPolygonSection"})
        reg.DeleteValue(name);
}
} // namespace doctest_registry
