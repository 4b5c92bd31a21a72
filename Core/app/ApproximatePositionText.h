#pragma once
// The operator's words for an approximate position the survey's datum and
// projection cannot convert. A computation's approximate position is kept as
// a geocentric point; one that could not be made stays at 0, 0, 0, which the
// computations take as none (a point at the earth's centre, were it read as
// a position), so the operator is told and enters one.
#include <cstdio>
#include <string>

#include "Core/app/DocumentSubsystems.h"

namespace Rux::App
{
// "latitude 52.00000000, longitude 3.00000000, height 0.0", or the easting
// and northing of a position given in grid coordinates (format 1).
inline std::string ApproximatePositionText(const sApproximatePosition& p)
{
    char text[160];
    if (p.format == 1)
        std::snprintf(text, sizeof text, "easting %.1f, northing %.1f, height %.1f", p.latitude, p.longitude, p.height);
    else
        std::snprintf(text, sizeof text, "latitude %.8f, longitude %.8f, height %.1f", p.latitude, p.longitude,
                      p.height);
    return text;
}

inline std::string UnconvertedApproximatePositionText(const std::string& position, const std::string& computation)
{
    return "The approximate position (" + position +
           ") cannot be converted with the survey's datum and projection: computation '" + computation +
           "' has no approximate position. Enter one on its properties page in the computation setup.";
}
} // namespace Rux::App
