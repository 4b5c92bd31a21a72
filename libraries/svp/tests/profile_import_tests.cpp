// Analysis of imported casts, the derivations and the import result codes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/time.h>
#include <unistd.h>

#include "libraries/geometry/SeaWater.h"
#include "libraries/svp/GpaCorrection.h"
#include "libraries/svp/ProfileImport.h"

using namespace Rux::Svp;
namespace fs = std::filesystem;

namespace
{
// Owns a uniquely named temporary directory for as long as the object lives. The destructor
// deletes it with everything inside, so a path returned by Write is of no use after the scratch
// object has gone.
class ImportScratch
{
public:
    ImportScratch()
    {
        std::string pattern = (fs::temp_directory_path() / "svp-import-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the directory, which is why
        // it gets the string's own writable buffer.
        m_path = ::mkdtemp(pattern.data());
    }
    ~ImportScratch() { fs::remove_all(m_path); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        const fs::path path = m_path / name;
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before its path is handed out. Writing to the same name again replaces the
        // content.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

private:
    fs::path m_path;
};

// A CSV cast (format 10: depth, speed, temperature, salinity, conductivity, density, pressure)
// of real sea water: velocities from the Chen-Millero equation of the same water.
std::string CsvCast(int samples, bool withDepth, bool withSalinity, bool withTemperature, int duplicateAt = -1)
{
    std::string text;
    for (int k = 0; k < samples; ++k)
    {
        // With the default duplicateAt of -1 this is 0.5 + k, so twelve samples run from 0.5 to
        // 11.5, strictly rising and clear of 0, which would read as an absent column.
        const double pressure = 0.5 + k * (k == duplicateAt ? 0 : 1.0) + (k > duplicateAt && duplicateAt >= 0 ? -1 : 0);
        const double t = 15.0 - 0.3 * k;
        const double s = 35.0;
        // The velocity comes from the real temperature and salinity even when those columns are
        // written as 0, so the import can recover the salinity of 35 from a cast that does not
        // state it.
        const double v = SoundSpeedChenMillero(pressure, s, t);
        char line[200];
        // A column that is switched off is written as 0 rather than dropped, because the format
        // finds its values by position. Pressures are in bar: 0.5 is 5 decibars and gives a depth
        // of 4.965.
        std::snprintf(line, sizeof line, "%.3f,%.4f,%.3f,%.3f,0,0,%.3f\n", withDepth ? pressure * 10 * 0.993 : 0.0, v,
                      withTemperature ? t : 0.0, withSalinity ? s : 0.0, pressure);
        text += line;
    }
    return text;
}

sSvpImportSettings CsvSettings(bool convert)
{
    sSvpImportSettings settings;
    settings.format = 10;
    settings.convertPressureToDepth = convert;
    return settings;
}
} // namespace

TEST(ProfileImport, AnalysisNeedsMoreThanEightInTen)
{
    // With ten samples, eight velocities of 1500 are exactly 80 % and fail, while nine pass. The
    // outliers of 2500 do not make the analysis itself invalid.
    for (int plausible : {8, 9, 10})
    {
        CVelocityProfile p;
        for (int k = 0; k < 10; ++k)
            p.AppendSample(CVelocityProfileItem(k + 1, k < plausible ? 1500 : 2500));
        const ProfileAnalysis a = CVelocityProfileAnalyzer(p, 1.0).Analyse();
        EXPECT_TRUE(a.valid);
        EXPECT_EQ(a.velocityOk, plausible > 8) << plausible;
        EXPECT_TRUE(a.depthOk);
        EXPECT_FALSE(a.temperatureOk); // absent
    }
    const ProfileAnalysis none = CVelocityProfileAnalyzer(CVelocityProfile(), 1.0).Analyse();
    EXPECT_FALSE(none.valid || none.velocityOk || none.depthOk || none.pressureOk);
}

TEST(ProfileImport, ResultCodes)
{
    ImportScratch scratch;
    const Rux::Format::ASCII::CLayout layout;
    const struct
    {
        const char* what;
        std::string text;
        bool convert;
        int result;
    } cases[] = {
        {"complete cast", CsvCast(12, true, true, true), false, kImportAccepted},
        {"depth from pressure", CsvCast(12, false, true, true), true, kImportAccepted},
        {"no depth, no conversion", CsvCast(12, false, true, true), false, kImportNoDepth},
        {"salinity derived", CsvCast(12, false, false, true), true, kImportSalinityDerived},
        {"no temperature", CsvCast(12, false, true, false), true, kImportNoTemperature},
        {"neither", CsvCast(12, false, false, false), true, kImportNoTemperatureOrSalinity},
        {"velocity out of range", "1,900,10,35,0,0,0.1\n2,900,10,35,0,0,0.2\n", false, kImportNoVelocity},
        {"no pressure", "1,1500,10,35\n2,1501,10,35\n", true, kImportNoPressure},
        {"empty", "", false, kImportUnreadable},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CVelocityProfile p;
        ProfileAnalysis a;
        EXPECT_EQ(
            ImportProfileFile(scratch.Write("cast.csv", c.text), p, a, CsvSettings(c.convert), layout, 45.0, 1.0, 1.0),
            c.result);
        // For the refused casts the code alone is checked, not what the import leaves in the
        // profile.
        if (c.result == kImportAccepted || c.result == kImportSalinityDerived)
        {
            ASSERT_EQ(p.samples.size(), 12u);
            // Converted depths carry the dynamic height of this warm water column.
            const CUnescoGPAFromSvp correction(p);
            for (const auto& s : p.samples)
            {
                EXPECT_EQ(s.flags, 3);
                if (c.convert)
                {
                    // The correction is rebuilt from the finished profile, so this holds to 1e-9
                    // because the import converted with the same salinities and temperatures.
                    EXPECT_NEAR(s.depth, PressureToDepth(s.pressure, 45.0, false, &correction), 1e-9);
                    // Warm water is lighter than the standard ocean of the plain formula, so the
                    // same pressure lies deeper.
                    EXPECT_GT(s.depth, PressureToDepth(s.pressure, 45.0));
                }
            }
            for (size_t k = 1; k < p.samples.size(); ++k)
                EXPECT_LT(p.samples[k - 1].depth, p.samples[k].depth);
        }
        if (c.result == kImportSalinityDerived)
        {
            for (const auto& s : p.samples)
                EXPECT_NEAR(s.salinity, 35.0, 0.1); // back from the sound speed
        }
    }
    CVelocityProfile p;
    ProfileAnalysis a;
    EXPECT_EQ(ImportProfileFile("/no/such/cast.csv", p, a, CsvSettings(false), layout, 45, 1, 1), kImportUnreadable);
}

TEST(ProfileImport, DerivationsAndOptions)
{
    // Salinity from sound speed: sorted by pressure, the first of equal pressures kept.
    CVelocityProfile p;
    for (double pressure : {30.0, 10.0, 20.0, 10.0})
    {
        CVelocityProfileItem s;
        s.pressure = pressure;
        s.temperature = 10;
        s.velocity = SoundSpeedChenMillero(pressure, pressure == 10 && p.samples.empty() ? 30 : 34, 10);
        p.AppendSample(s);
    }
    DeriveSalinityAndDensity(p, true, true);
    // The pressures 30, 10, 20, 10 become 10, 20, 30 in the profile itself, so the indexes below
    // refer to the new order.
    ASSERT_EQ(p.samples.size(), 3u);
    EXPECT_EQ(p.samples[0].pressure, 10);
    EXPECT_NEAR(p.samples[0].salinity, 34, 0.1);
    EXPECT_NEAR(p.samples[2].salinity, 34, 0.1);
    // Sample 1 is the one at pressure 20. The density uses 1.00024 times the stored temperature;
    // an expected value from the plain 10 would miss the tolerance.
    EXPECT_NEAR(p.samples[1].density, SeaWaterDensity(p.samples[1].salinity, 10 * 1.00024, 20), 1e-9);

    // The offset is subtracted only when asked for.
    CVelocityProfile offset;
    CVelocityProfileItem s(0, 1500);
    s.pressure = 11;
    // Salinity 35 at temperature 0 is the standard ocean, where the dynamic height correction
    // vanishes, so the expected depths can use the plain PressureToDepth.
    s.salinity = 35;
    s.temperature = 0;
    offset.AppendSample(s);
    sSvpImportSettings settings = CsvSettings(true);
    settings.pressureOffset = 1;
    // The copy is taken first because ApplyImportOptions changes its profile in place.
    CVelocityProfile withoutOffset = offset;
    // An offset of 1 is set but not switched on, so the depth belongs to pressure 11. Once
    // switched on it belongs to 11 - 1 = 10.
    ApplyImportOptions(withoutOffset, settings, 0, 1);
    settings.applyPressureOffset = true;
    ApplyImportOptions(offset, settings, 0, 1);
    EXPECT_NEAR(withoutOffset.samples[0].depth, PressureToDepth(11, 0), 1e-9);
    EXPECT_NEAR(offset.samples[0].depth, PressureToDepth(10, 0), 1e-9);

    // Resampling to the depth interval from 0 to the largest depth.
    CVelocityProfile deep;
    deep.AppendSample(CVelocityProfileItem(0.3, 1500));
    deep.AppendSample(CVelocityProfileItem(10.4, 1490));
    sSvpImportSettings resample;
    resample.useDepthInterval = true;
    resample.depthInterval = 1.0;
    ApplyImportOptions(deep, resample, 0, 1);
    // The grid is 0, 1, ... 10, eleven depths. It starts at 0 although the first sample lies at
    // 0.3, and ends at 10 because 11 would pass the largest depth of 10.4.
    ASSERT_EQ(deep.samples.size(), 11u);
    EXPECT_EQ(deep.samples.back().depth, 10);

    // Density from depths in feet uses the pressure of the depth in metres.
    CVelocityProfile feet;
    CVelocityProfileItem f(1000 / 0.3048, 1500);
    f.salinity = 35;
    f.temperature = 5;
    feet.AppendSample(f);
    // The last argument is the number of depth units in a metre: 3280.84 feet divided by 3.28084
    // gives the 1000 m used below.
    EXPECT_EQ(RecalculateDensity(feet, 45, 1 / 0.3048), 1);
    EXPECT_NEAR(feet.samples[0].density, SeaWaterDensity(35, 5 * 1.00024, DepthToPressure(1000, 45)), 1e-9);
}

TEST(ProfileImport, TimeFromTheFileWhenTheCastHasNone)
{
    ImportScratch scratch;
    const Rux::Format::ASCII::CLayout layout;
    const struct
    {
        const char* what;
        std::string header;
        double expected; // 0: the file's time
    } cases[] = {{"no time", "", 0},
                 {"beyond 2037", "Date Time\t2040-01-01 00:00:00\n", 0},
                 {"own time", "Date Time\t2023-05-04 12:30:00\n", 1683203400}};
    for (const auto& c : cases)
    {
        const std::string path = scratch.Write("t.csv", c.header + CsvCast(3, true, true, true));
        const struct timeval times[2] = {{1600000000, 0}, {1600000000, 0}};
        // The time stamp must be set after the write, which would otherwise leave the present time
        // on the file.
        ASSERT_EQ(::utimes(path.c_str(), times), 0);
        CVelocityProfile p;
        ProfileAnalysis a;
        ASSERT_TRUE(ReadAndAnalyseProfile(path, p, a, 10, layout, 1.0)) << c.what;
        // The header time is taken as UTC: 1683203400 is the start of 2023-05-04 plus 45000
        // seconds, or 12:30.
        EXPECT_EQ(p.time, c.expected == 0 ? 1600000000 : c.expected) << c.what;
    }
}

// A record nobody set imports as the monitor dialog offers it: resampling
// steps of a decimetre and one bar of atmospheric pressure to take off.
TEST(ProfileImport, FreshSettingsCarryTheDialogDefaults)
{
    const sSvpImportSettings fresh;
    EXPECT_EQ(fresh.depthInterval, 0.1);
    EXPECT_EQ(fresh.pressureOffset, 1.0);
    EXPECT_FALSE(fresh.useDepthInterval);
    EXPECT_FALSE(fresh.applyPressureOffset);
    EXPECT_EQ(fresh.format, 1);

    // The default offset is what a pressure-to-depth import subtracts when
    // the operator only switches the offset on.
    CVelocityProfile cast;
    CVelocityProfileItem sample(0, 1500);
    sample.pressure = 11;
    sample.salinity = 35;
    sample.temperature = 0;
    cast.AppendSample(sample);
    // Built without CsvSettings and without naming an offset, so the 1.0 that turns 11 into 10 can
    // come from the defaults alone.
    sSvpImportSettings settings;
    settings.convertPressureToDepth = true;
    settings.applyPressureOffset = true;
    ApplyImportOptions(cast, settings, 0, 1);
    EXPECT_NEAR(cast.samples[0].depth, PressureToDepth(10, 0), 1e-9);
}
