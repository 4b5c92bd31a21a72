#pragma once
// The frozen man-overboard position as the dialog, the printed report and
// "MOB.txt" show it. The position record keeps a coordinate pair it does not
// have at zero (the chain gave one kind and the survey datum could not
// convert it to the other, no WGS 84 datum is defined, or the steered node
// had no position at all); shown as a figure that pair would read as a place
// on the equator, so each pair the record lacks is named as missing instead.
#include <string>

#include "libraries/ipc/ModuleResultRecords.h"

namespace Rux::App
{
enum class eMobPair
{
    Survey, // latitude and longitude on the survey datum
    Wgs84,  // latitude and longitude on WGS 84
    Grid    // easting and northing
};

inline bool MobPairKnown(const Results::sPositionResult& p, eMobPair pair)
{
    switch (pair)
    {
    case eMobPair::Survey: return p.latitude != 0.0 || p.longitude != 0.0;
    case eMobPair::Wgs84: return p.wgs84Latitude != 0.0 || p.wgs84Longitude != 0.0;
    case eMobPair::Grid: return p.easting != 0.0 || p.northing != 0.0;
    }
    return false;
}

inline constexpr const char* kMobNoPosition = "no position (the steered node had none)";
inline constexpr const char* kMobNotConverted = "could not be converted";

// What stands in place of the figures of a pair the record lacks.
inline std::string MobMissingText(const Results::sPositionResult& p)
{
    const bool any = MobPairKnown(p, eMobPair::Survey) || MobPairKnown(p, eMobPair::Grid);
    return any ? kMobNotConverted : kMobNoPosition;
}
} // namespace Rux::App
