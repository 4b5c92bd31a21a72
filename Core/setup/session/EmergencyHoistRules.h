#pragma once
// The rules of the emergency hoist page without its grid: the corridors'
// bounds and their order (the warning corridor never inside the error
// corridor), the zone layers a line data file offers, and the rule that the
// two object sources never share one file.
#include "libraries/marine/DredgingSetup.h"

#include <string>
#include <vector>

namespace Rux::SessionSetup
{
// A typed corridor, 1 to 9999 survey units.
double ClampClearance(double value);
// The warning or the error corridor set; the other follows so that the
// warning corridor is at least the error corridor.
void SetWarningClearance(Rux::Dredging::CDredgingEMHoistProviderSettings& source, double typed);
void SetErrorClearance(Rux::Dredging::CDredgingEMHoistProviderSettings& source, double typed);

struct sZoneLayer
{
    std::string name;
    int id;
};
// The triangle-mesh layers of a line data file, without the unnamed ones and
// those the emergency hoist reserves; none for a missing or unreadable file
// or a grid file.
std::vector<sZoneLayer> ListZoneLayers(const std::string& path);

// The line data file extension on a path that has a name.
std::string WithLineDataExtension(const std::string& path);

// Both sources enabled on one non-empty file.
bool SourcesShareAFile(const Rux::Dredging::CDredgingEMHoistProviderSettings& lineData,
                       const Rux::Dredging::CDredgingEMHoistProviderSettings& dynamicObject);
} // namespace Rux::SessionSetup
