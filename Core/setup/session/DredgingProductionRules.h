#pragma once
// The rules of the dredging production page without its grids: the rows of
// the trip-volume grid for a volume mode and a bay count, and the bounds of
// the values the production grid takes.
#include <vector>

namespace Rux::SessionSetup
{
enum class eTripVolumeRow
{
    Mode,
    Separator,
    Total,
    Bay, // the bay's number is its place among the bay rows, from 1
};

// The stored record holds ten volumes: more bays than that are shown up to
// ten (and logged by the page).
inline constexpr int kTripVolumeSlots = 10;
std::vector<eTripVolumeRow> TripVolumeRows(int volumeMode, int bays);

// Water density at least 0.5 t/m3; production and volumes 0 unless above 0;
// the PMO tolerance as its absolute value.
double BoundWaterDensity(double value);
double BoundNonNegative(double value);
double BoundTolerance(double value);
} // namespace Rux::SessionSetup
