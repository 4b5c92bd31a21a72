/*
 * Integrates specific volume anomaly over pressure from the surface down, divides by 9.8 and
 * answers lookups by linear interpolation. Update rebuilds the whole table when the profile
 * changes, and GetCorrection only reads it. The table's search needs ascending pressures, so
 * Rebuild sorts and removes duplicates before filling it.
 */
#include "libraries/svp/GpaCorrection.h"

#include <algorithm>

namespace Rux::Svp
{
namespace
{
// Specific volume anomaly in m^3/kg against the standard ocean (35 psu, 0 degrees) at the same pressure.
double ProfileVolumeAnomaly(double salinity, double temperature68, double pressure)
{
    return 1.0 / SeaWaterDensity(salinity, temperature68, pressure) - 1.0 / SeaWaterDensity(35.0, 0.0, pressure);
}
} // namespace

void CUnescoGPAFromSvp::Update(const CVelocityProfile& profile)
{
    if (profile == m_profile)
        return;
    m_profile = profile;
    Rebuild();
}

void CUnescoGPAFromSvp::Rebuild()
{
    CVelocityProfile work = m_profile;
    work.SortByColumn(kColumnPressure);
    work.RemoveDuplicates(kColumnPressure);
    m_ring.Resize(work.samples.size());
    double previousPressure = 0;
    double anomalySum = 0; // J/kg
    double previousDelta = 0;
    bool first = true;
    for (const CVelocityProfileItem& s : work.samples)
    {
        const double t68 = ConvertT90ToT68(s.temperature);
        const double delta = ProfileVolumeAnomaly(s.salinity, t68, s.pressure);
        // The layer above the first sample has no measured top, so that sample's temperature and
        // salinity are used at pressure 0. A constant anomaly of 2e-6 down to 10 bar gives 1e6 Pa
        // * 2e-6 = 2 J/kg, stored as 0.204.
        const double delta0 = first ? ProfileVolumeAnomaly(s.salinity, t68, 0.0) : previousDelta;
        anomalySum += (s.pressure - previousPressure) * 100000.0 * (delta + delta0) / 2;
        m_ring.Push(s.pressure, anomalySum / 9.8);
        previousPressure = s.pressure;
        previousDelta = delta;
        first = false;
    }
}

double CUnescoGPAFromSvp::GetCorrection(double pressure) const
{
    int lower = 0;
    int upper = 0;
    if (m_ring.Find(pressure, lower, upper) == 4)
        return 0;
    const double k0 = m_ring.keys[lower];
    const double k1 = m_ring.keys[upper];
    const double v0 = m_ring.values[lower];
    const double v1 = m_ring.values[upper];
    // Outside the profile, or with one sample, both slots are the same and the division below
    // would be by zero.
    if (lower == upper || k1 == k0)
        return v0;
    const double v = v0 + (v1 - v0) * (pressure - k0) / (k1 - k0);
    return std::clamp(v, std::min(v0, v1), std::max(v0, v1));
}
} // namespace Rux::Svp
