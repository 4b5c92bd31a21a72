/*
 * Reads a profile file, judges which columns hold believable values, then derives and filters data
 * as the settings ask. ImportProfileFile drives the whole path: ReadAndAnalyseProfile fills the
 * profile and its flags, the flags decide whether the import may go on, and ApplyImportOptions
 * changes the profile in place. Pressures are in bar throughout, and are multiplied by 10 where a
 * formula takes decibar. The depth factor turns metres into the profile's unit, while the unit
 * factor scales the plausibility ranges.
 */
#include "libraries/svp/ProfileImport.h"

#include <algorithm>
#include <sys/stat.h>

#include "libraries/geometry/SeaWater.h"
#include "libraries/svp/GpaCorrection.h"
#include "libraries/svp/ProfileReaders.h"

namespace Rux::Svp
{
namespace
{
bool ColumnPresent(const CVelocityProfile& profile, int column)
{
    // A column counts as missing when its mean is exactly 0, as it is when every value is 0.
    return profile.GetColumnStatistic(column, kStatisticMean) != 0;
}

// Present, and more than 80 % of the samples within [low, high].
bool ColumnPlausible(const CVelocityProfile& profile, int column, double low, double high)
{
    if (!ColumnPresent(profile, column))
        return false;
    size_t inside = 0;
    for (const CVelocityProfileItem& s : profile.samples)
    {
        const double v = s.Column(column);
        if (v >= low && v <= high)
            ++inside;
    }
    // 8 of 10 is not enough, 9 of 10 is: compared in integers.
    return inside * 10 > profile.samples.size() * 8;
}

// UNESCO 1981 density from an ITS-90 temperature and a pressure in decibar.
double DensityFromTPS(double temperature, double pressureDbar, double salinity)
{
    return SeaWaterDensity(salinity, ConvertT90ToT68(temperature), pressureDbar / 10);
}
} // namespace

// An empty profile returns with every flag false. Otherwise valid is true even if no column
// passes, so callers must still test the flags they depend on.
ProfileAnalysis CVelocityProfileAnalyzer::Analyse() const
{
    ProfileAnalysis a;
    if (m_profile.samples.empty())
        return a;
    const PlausibleRanges r(m_unitFactor);
    a.valid = true;
    a.depthOk = ColumnPlausible(m_profile, kColumnDepth, r.depthMin, r.depthMax);
    a.velocityOk = ColumnPlausible(m_profile, kColumnVelocity, r.velocityMin, r.velocityMax);
    a.temperatureOk = ColumnPlausible(m_profile, kColumnTemperature, r.temperatureMin, r.temperatureMax);
    a.salinityOk = ColumnPlausible(m_profile, kColumnSalinity, r.salinityMin, r.salinityMax);
    a.conductivityOk = ColumnPlausible(m_profile, kColumnConductivity, r.conductivityMin, r.conductivityMax);
    a.densityOk = ColumnPlausible(m_profile, kColumnDensity, r.densityMin, r.densityMax);
    a.pressureOk = ColumnPlausible(m_profile, kColumnPressure, r.pressureMin, r.pressureMax);
    return a;
}

// Works from temperature, pressure and velocity, and changes more than the two columns: samples
// end up in ascending pressure with equal pressures removed, even when both switches are false.
void DeriveSalinityAndDensity(CVelocityProfile& profile, bool salinity, bool density)
{
    if (profile.samples.empty())
        return;
    // A stable sort, so that of equal pressures the one first in the file is kept.
    std::stable_sort(
        profile.samples.begin(), profile.samples.end(),
        [](const CVelocityProfileItem& a, const CVelocityProfileItem& b) { return a.pressure < b.pressure; });
    profile.RemoveDuplicates(kColumnPressure);
    for (CVelocityProfileItem& s : profile.samples)
    {
        const double pressureDbar = s.pressure * 10;
        // Density needs a salinity, so a sample with 0 gets one even if only density was asked
        // for. Negative results of the sound speed formula are raised to 0.
        if (salinity || (density && s.salinity == 0))
            s.salinity = std::max(0.0, SalinityFromSoundSpeed(s.temperature, pressureDbar, s.velocity));
        if (density)
            s.density = DensityFromTPS(s.temperature, pressureDbar, s.salinity);
    }
}

void ConvertPressureToDepth(CVelocityProfile& profile, double pressureOffset, double latitude, double depthFactor)
{
    if (!ColumnPresent(profile, kColumnSalinity))
        DeriveSalinityAndDensity(profile, true, false);
    // Built after any salinity has been derived, because it integrates over temperature and
    // salinity. It keeps its own copy of the profile, so writing depths in the loop does not
    // disturb it.
    const CUnescoGPAFromSvp correction(profile);
    for (CVelocityProfileItem& s : profile.samples)
    {
        // The offset is taken off for the formula only; the stored pressure stays as measured.
        s.depth = depthFactor * PressureToDepth(s.pressure - pressureOffset, latitude, false, &correction);
        s.flags |= CVelocityProfileItem::kDepthValid;
    }
}

int RecalculateDensity(CVelocityProfile& profile, double latitude, double depthFactor)
{
    for (CVelocityProfileItem& s : profile.samples)
    {
        // With a factor of 3.28, a stored depth of 32.8 becomes 10 m. A measured pressure takes
        // precedence, and the one computed from depth is used for this density only, not stored.
        const double metres = depthFactor != 0 ? s.depth / depthFactor : s.depth;
        const double pressure = s.pressure != 0 ? s.pressure : DepthToPressure(metres, latitude);
        s.density = SeaWaterDensity(s.salinity, s.temperature * 1.00024, pressure);
    }
    return static_cast<int>(profile.samples.size());
}

// The order matters. Depths must exist before duplicates are rejected, the cast is filtered or
// samples are spaced by depth. Density is recalculated on the remaining measured samples, before
// resampling replaces the profile with one running from 0 to its greatest depth.
void ApplyImportOptions(CVelocityProfile& profile, const sSvpImportSettings& settings, double latitude,
                        double depthFactor)
{
    if (settings.convertPressureToDepth)
        ConvertPressureToDepth(profile, settings.applyPressureOffset ? settings.pressureOffset : 0.0, latitude,
                               depthFactor);
    if (settings.rejectDuplicateDepths)
        profile.RemoveDuplicates(kColumnDepth);
    if (settings.filterCast)
        profile.FilterCast(settings.cast == 0);
    if (settings.recalculateDensity)
        RecalculateDensity(profile, latitude, depthFactor);
    if (settings.useDepthInterval)
        profile = profile.ResampleToDepthInterval(0, profile.GetColumnStatistic(kColumnDepth, kStatisticMaximum),
                                                  settings.depthInterval);
}

bool ReadAndAnalyseProfile(const std::string& path, CVelocityProfile& profile, ProfileAnalysis& analysis, int format,
                           const Format::ASCII::CLayout& layout, double unitFactor)
{
    profile.Reset();
    analysis = ProfileAnalysis();
    struct stat status
    {};
    // Checked before reading, since the modification time is needed below as a substitute for a
    // missing or impossible profile time. On a false return the analysis flags are all false.
    if (::stat(path.c_str(), &status) != 0)
        return false;
    const bool read = format >= 1 && format <= 20 ? ReadProfileFile(profile, path, format)
                                                  : ReadUserFormatFile(profile, path, layout);
    if (!read)
        return false;
    if (profile.time <= 0 || profile.time > kLatestProfileTime)
        profile.SetTime(static_cast<double>(status.st_mtime));
    analysis = CVelocityProfileAnalyzer(profile, unitFactor).Analyse();
    return analysis.valid;
}

// Velocity is required in every case; depth is required only when it will not be computed from
// pressure. An early return leaves the profile as read, with no options applied. A negative result
// does not always mean rejection: kImportSalinityDerived is negative, yet processing runs to the
// end.
int ImportProfileFile(const std::string& path, CVelocityProfile& profile, ProfileAnalysis& analysis,
                      const sSvpImportSettings& settings, const Format::ASCII::CLayout& layout, double latitude,
                      double unitFactor, double depthFactor)
{
    if (!ReadAndAnalyseProfile(path, profile, analysis, settings.format, layout, unitFactor))
        return kImportUnreadable;
    int result = kImportAccepted;
    if (!analysis.velocityOk)
        return kImportNoVelocity;
    if (!settings.convertPressureToDepth)
    {
        if (!analysis.depthOk)
            return kImportNoDepth;
    }
    else if (!analysis.pressureOk)
        return kImportNoPressure;
    else if (analysis.salinityOk && !analysis.temperatureOk)
        return kImportNoTemperature;
    else if (!analysis.salinityOk && !analysis.temperatureOk)
        return kImportNoTemperatureOrSalinity;
    else if (!analysis.salinityOk)
        result = kImportSalinityDerived;

    ApplyImportOptions(profile, settings, latitude, depthFactor);
    // Range checks come last so that they see converted depths and recalculated densities; the
    // flags are then set on the samples that are left.
    profile.RemoveOutOfRange(unitFactor, true);
    profile.SetRangeFlags(unitFactor);
    return result;
}
} // namespace Rux::Svp
