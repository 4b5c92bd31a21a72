// The survey line transformation over a reference system given as WKT: true KPs and the grid
// convergence come from the ellipsoid, and compare with GeographicLib's GeodSolve and
// TransverseMercatorProj (values below; grid points converted to geographic with cs2cs).
#include <gtest/gtest.h>

#include <vector>

#include "Core/session/Geo2TransformationHelper.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/SurveyLineTransformation.h"

namespace
{
// Adjacent raw literals join into one string without separators, so the commas between the
// elements must stand inside the pieces.
const char* const kUtm31 =
    R"(PROJCS["WGS 84 / UTM zone 31N",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
    R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
    R"(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)"
    R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["metre",1]])";

// (500000, 5000000) -> (510000, 5000000) -> (510000, 5020000) in UTM 31N.
CSurveyLine Utm31Line()
{
    sLineInfo info;
    info.fileName = "u.ylm";
    info.lineName = "U";
    info.recordNumber = 1;
    info.lineType = 2;
    CSurveyLine line(info);
    // The stored KPs are grid lengths: 0 to 10000 and 10000 to 30000. Each section has a grid
    // scale of its own, so the recomputed values cannot come from one common factor.
    std::vector<sSectionRecord> records(2);
    records[0] = {500000, 5000000, 0, 510000, 5000000, 0, 0, 0, 10000, 0, 0};
    records[1] = {510000, 5000000, 0, 510000, 5020000, 0, 0, 10000, 30000, 0, 0};
    line.SetSections(&records);
    return line;
}

// Start and end of each section are listed in turn, so the joint between the two sections appears
// twice and a jump there would show.
std::vector<double> SectionKPs(const CSurveyLine& line)
{
    std::vector<double> kps;
    for (const CSection& s : line.GetSections())
    {
        kps.push_back(s.GetStartKP());
        kps.push_back(s.GetEndKP());
    }
    return kps;
}

CProjectSettings TrueDistanceSettings()
{
    CProjectSettings settings(false);
    CProjectSettings::sStored stored = settings.GetStored();
    // Zero selects true distances and bearings; with grid measures the KPs expected below would
    // not come out.
    stored.distanceReference = 0;
    stored.bearingReference = 0;
    settings.SetStored(stored);
    return settings;
}
} // namespace

TEST(Geo2Helper, TrueKPsAndConvergenceFromAUtmSystem)
{
    CProjectSettings settings = TrueDistanceSettings();
    CSurveyLineTransformation transformation;
    ASSERT_TRUE(transformation.SetGeo2Transformation(kUtm31, &settings));
    CSurveyLine line = Utm31Line();
    ASSERT_TRUE(transformation.RecomputeKP(&line, true));
    // GeodSolve -i: 10003.997498905 m and 20007.978591150 m.
    const std::vector<double> expected = {0.0, 10003.997498905, 10003.997498905, 10003.997498905 + 20007.978591150};
    // The first section's 10000 m on the grid become 10003.997 m, close to 10000 / 0.9996 =
    // 10004.0 for the scale on the central meridian. The second starts where the first ends and
    // closes at 30011.976 m.
    const std::vector<double> kps = SectionKPs(line);
    // The sizes must match before the loop indexes both lists, so this check ends the test instead
    // of only reporting.
    ASSERT_EQ(kps.size(), expected.size());
    for (std::size_t i = 0; i < kps.size(); ++i)
        EXPECT_NEAR(kps[i], expected[i], 1e-3) << i;
    EXPECT_TRUE(line.HasFlag(CSurveyLine::FlagTrueKP));

    // The helper is also asked directly, without a line or settings, so that an error in the
    // geodesy can be told from one in the KP handling.
    Geo2TransformationHelper helper(kUtm31);
    ASSERT_TRUE(helper.IsValid());
    // TransverseMercatorProj -l 3 at 45.153406328813N 3.127218860688E: gamma 0.0901979266430210 degrees.
    EXPECT_NEAR(helper.GridConvergence({510000, 5000000, 0}), 0.0901979266430210, 1e-9);
    double distance = 0.0;
    double azimuth = 0.0;
    helper.DistanceAndAzimuth({500000, 5000000, 0}, {510000, 5000000, 0}, distance, azimuth);
    EXPECT_NEAR(distance, 10003.997498905, 1e-3);
    EXPECT_NEAR(azimuth, 90.00000000027360, 1e-8); // GeodSolve's forward azimuth
    sGridPoint grid;
    ASSERT_TRUE(helper.GeographicToGrid(3.127218860688, 45.153406328813, 0.0, grid));
    EXPECT_NEAR(grid.easting, 510000.0, 1e-3);
    EXPECT_NEAR(grid.northing, 5000000.0, 1e-3);
}

TEST(Geo2Helper, TextThatIsNotWktLeavesTheKPsAlone)
{
    // Empty text, plain words, and text with the bracket form of WKT but no geographic system
    // inside. The three must be refused in the same way.
    for (const char* text : {"", "not WKT at all", R"(PROJCS["p",PROJECTION["Krovak"]])"})
    {
        SCOPED_TRACE(text);
        CProjectSettings settings = TrueDistanceSettings();
        CSurveyLineTransformation transformation;
        EXPECT_FALSE(transformation.SetGeo2Transformation(text, &settings));
        CSurveyLine line = Utm31Line();
        const std::vector<double> before = SectionKPs(line);
        EXPECT_FALSE(transformation.RecomputeKP(&line, true));
        // The KPs are compared exactly, without a tolerance, because a refused system must leave
        // the line unchanged, not recompute it to nearly the same values.
        EXPECT_EQ(SectionKPs(line), before);

        Geo2TransformationHelper helper(text);
        EXPECT_FALSE(helper.IsValid());
        EXPECT_EQ(helper.GridConvergence({510000, 5000000, 0}), 0.0);
        // The point starts with other values, so the zero easting shows that it is reset on
        // failure.
        sGridPoint grid{1, 2, 3};
        EXPECT_FALSE(helper.GeographicToGrid(3.1, 45.1, 0.0, grid));
        EXPECT_EQ(grid.easting, 0.0);
    }
}
