#pragma once
// Import processing of a profile file: which columns are present and
// plausible, what must be derived (depth from pressure, salinity from sound
// speed, density), the user's import options in their fixed order, and the
// result code of an automatic import.
#include <cstdint>
#include <string>

#include "libraries/ascii/format/Layout.h"
#include "libraries/svp/VelocityProfile.h"

namespace Rux::Svp
{
struct ProfileAnalysis
{
    bool valid = false;
    bool velocityOk = false;
    bool depthOk = false;
    bool temperatureOk = false;
    bool salinityOk = false;
    bool conductivityOk = false;
    bool densityOk = false;
    bool pressureOk = false;
};
static_assert(sizeof(ProfileAnalysis) == 8, "eight one-byte flags");

// The import options of a profile file (part of the document's import and monitor settings).
struct sSvpImportSettings
{
    bool applyPressureOffset = false;
    double depthInterval = 0.1;
    bool useDepthInterval = false;
    bool convertPressureToDepth = false;
    bool recalculateDensity = false;
    bool rejectDuplicateDepths = false;
    bool filterCast = false;
    int32_t cast = 0;            // 0 the down-cast, 1 the up-cast
    double pressureOffset = 1.0; // bar
    int32_t format = 1;          // 1 to 20 built-in, anything else the user layout
};

class CVelocityProfileAnalyzer
{
public:
    CVelocityProfileAnalyzer(const CVelocityProfile& profile, double unitFactor)
        : m_profile(profile), m_unitFactor(unitFactor)
    {}
    virtual ~CVelocityProfileAnalyzer() = default;
    ProfileAnalysis Analyse() const;

private:
    const CVelocityProfile& m_profile;
    double m_unitFactor;
};

// Results of ImportProfileFile.
enum ProfileImportResult : int
{
    kImportUnreadable = 0,
    kImportAccepted = 1,
    kImportNoVelocity = -1,
    kImportNoDepth = -2,
    kImportNoPressure = -3,
    kImportNoTemperatureOrSalinity = -4,
    kImportNoTemperature = -5,
    kImportSalinityDerived = -6,
};

void DeriveSalinityAndDensity(CVelocityProfile& profile, bool salinity, bool density);
// depthFactor converts metres into the profile's linear unit.
void ConvertPressureToDepth(CVelocityProfile& profile, double pressureOffset, double latitude, double depthFactor);
// depthFactor as above: stored depths are turned back into metres for the pressure formula.
int RecalculateDensity(CVelocityProfile& profile, double latitude, double depthFactor = 1.0);
void ApplyImportOptions(CVelocityProfile& profile, const sSvpImportSettings& settings, double latitude,
                        double depthFactor);
bool ReadAndAnalyseProfile(const std::string& path, CVelocityProfile& profile, ProfileAnalysis& analysis, int format,
                           const Format::ASCII::CLayout& layout, double unitFactor);
int ImportProfileFile(const std::string& path, CVelocityProfile& profile, ProfileAnalysis& analysis,
                      const sSvpImportSettings& settings, const Format::ASCII::CLayout& layout, double latitude,
                      double unitFactor, double depthFactor);
} // namespace Rux::Svp
