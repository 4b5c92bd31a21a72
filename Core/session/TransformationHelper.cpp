/*
 * Measures distance and azimuth in the plane of the grid.
 */
#include "Core/session/TransformationHelper.h"

#include <cmath>

#include "libraries/core/Numeric.h"

void GridTransformationHelper::DistanceAndAzimuth(const sGridPoint& from, const sGridPoint& to, double& distance,
                                                  double& azimuth) const
{
    const double dE = to.easting - from.easting;
    const double dN = to.northing - from.northing;
    distance = std::hypot(dE, dN);
    // Easting comes first in atan2, so 0 is north and angles grow clockwise: due east gives 90,
    // due west -90, normalised to 270.
    azimuth = distance > 0.0 ? NormalizeAngle360(std::atan2(dE, dN) * 180.0 / M_PI) : 0.0;
}
