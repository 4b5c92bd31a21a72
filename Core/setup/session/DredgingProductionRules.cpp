/*
 * Chooses the trip-volume rows for a volume mode and brings typed numbers into range, NaN
 * included.
 */
#include "Core/setup/session/DredgingProductionRules.h"

#include <algorithm>
#include <cmath>

namespace Rux::SessionSetup
{
std::vector<eTripVolumeRow> TripVolumeRows(int volumeMode, int bays)
{
    std::vector<eTripVolumeRow> rows{eTripVolumeRow::Mode};
    if (volumeMode == 0)
    {
        rows.push_back(eTripVolumeRow::Separator);
        rows.push_back(eTripVolumeRow::Total);
    }
    else if (volumeMode == 1)
    {
        rows.push_back(eTripVolumeRow::Separator);
        // Clamping comes before the cast: 12 bays give 10 rows and -1 gives none.
        rows.insert(rows.end(), static_cast<size_t>(std::clamp(bays, 0, kTripVolumeSlots)), eTripVolumeRow::Bay);
    }
    return rows;
}

double BoundWaterDensity(double value)
{
    // NaN needs its own test because it would pass the comparison with 0.5.
    return std::isnan(value) || value < 0.5 ? 0.5 : value;
}

double BoundNonNegative(double value)
{
    return value > 0.0 ? value : 0.0;
}

double BoundTolerance(double value)
{
    return std::isnan(value) ? 0.0 : std::fabs(value);
}
} // namespace Rux::SessionSetup
