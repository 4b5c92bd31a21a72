// Measuring survey lines in the project's terms: KPs rebuilt along grid or
// true distances, through a helper that stands for the geodetic engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/session/SurveyLineTransformation.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/TMSurveyLines.h"

namespace
{
// True distances 1.5 times the grid ones, azimuths 1 degree more.
class ScaledHelper : public ITransformationHelper
{
public:
    // Passing false builds a helper that reports itself invalid; the session test uses it to show
    // that a session does not take a transformation with such a helper.
    explicit ScaledHelper(bool valid = true) : m_valid(valid) {}
    bool IsValid() const override { return m_valid; }
    // Builds on the plane result, so expected values can be worked out by hand: 100 along the grid
    // becomes 150, and azimuth 90 becomes 91. A KP or direction that went through this helper can
    // therefore be told from a plain grid value.
    void DistanceAndAzimuth(const sGridPoint& a, const sGridPoint& b, double& d, double& az) const override
    {
        GridTransformationHelper().DistanceAndAzimuth(a, b, d, az);
        d *= 1.5;
        az += 1.0;
    }
    double GridConvergence(const sGridPoint&) const override { return 0.5; }
    bool GeographicToGrid(double lon, double lat, double h, sGridPoint& grid) const override
    {
        grid = {lon * 1000.0, lat * 1000.0, h};
        return true;
    }

private:
    bool m_valid;
};

// An L-shaped line with easy numbers: 100 east from (0, 0), then 50 north to (100, 50). Entries 0
// to 5 of a section record are its start and end points, 7 and 8 its start and end KP in metres.
// The KPs given here, 0-100 and 100-150, equal the grid lengths, so a rebuild on grid distances
// changes nothing while one on true distances shows.
CSurveyLine Route()
{
    sLineInfo info;
    info.fileName = "r.ylm";
    info.lineName = "R";
    info.recordNumber = 1;
    info.lineType = 2;
    CSurveyLine line(info);
    std::vector<sSectionRecord> records(2);
    records[0] = {0, 0, 0, 100, 0, 0, 0, 0, 100, 0, 0};
    records[1] = {100, 0, 0, 100, 50, 0, 0, 100, 150, 0, 0};
    line.SetSections(&records);
    return line;
}

// Ties a transformation to settings of its own. The helper is set with a pointer to the settings,
// so they are declared first: members are destroyed in reverse order, and the settings outlive the
// transformation.
struct Transformation
{
    // For both references 1 means grid and 0 means true. The references are stored before the
    // helper is set, so the transformation never sees the default settings.
    explicit Transformation(int distanceReference, int bearingReference = 1)
    {
        CProjectSettings::sStored stored = settings.GetStored();
        stored.distanceReference = distanceReference;
        stored.bearingReference = bearingReference;
        settings.SetStored(stored);
        transformation.SetHelper(std::make_unique<ScaledHelper>(), &settings);
    }
    CProjectSettings settings{false};
    CSurveyLineTransformation transformation;
};

// Flattens the line to start, end, start, end, so index 2 is the start KP of the second section.
std::vector<double> KPs(const CSurveyLine& line)
{
    std::vector<double> kps;
    for (const CSection& s : line.GetSections())
    {
        kps.push_back(s.GetStartKP());
        kps.push_back(s.GetEndKP());
    }
    return kps;
}
} // namespace

TEST(LineTransformation, RecomputeKP)
{
    struct Case
    {
        const char* name;
        int reference;
        // Expected result of the first call without force. On grid distances it is false because
        // the line already carries grid KPs; on true distances the sections become 100 * 1.5 = 150
        // and 50 * 1.5 = 75, giving 0-150 and 150-225.
        bool rebuilt; // without force
        std::vector<double> kps;
        int32_t flag;
    } const cases[] = {
        {"grid", 1, false, {0, 100, 100, 150}, CSurveyLine::FlagGridKP},
        {"true", 0, true, {0, 150, 150, 225}, CSurveyLine::FlagTrueKP},
    };
    for (const Case& c : cases)
    {
        Transformation t(c.reference);
        CSurveyLine line = Route();
        EXPECT_EQ(c.rebuilt, t.transformation.RecomputeKP(&line, false)) << c.name << ": lines come with grid KPs";
        EXPECT_EQ(c.kps, KPs(line)) << c.name;
        EXPECT_TRUE(line.HasFlag(c.flag));
        EXPECT_FALSE(t.transformation.RecomputeKP(&line, false)) << "already measured this way";
        EXPECT_TRUE(t.transformation.RecomputeKP(&line, true));
        // The user mark outranks force: the same forced call succeeded just before the mark was
        // set.
        line.SetFlag(CSurveyLine::FlagUserKP, true);
        EXPECT_FALSE(t.transformation.RecomputeKP(&line, true)) << "user KPs stay";
    }
    Transformation t(1);
    CSurveyLine reversed = Route();
    // Moves the second section away from the first, so the result shows which end is held. The
    // last end KP 550 stays and the lengths are taken off backwards: 550 - 50 = 500, then 500 -
    // 100 = 400.
    reversed.GetSection(1)->SetKPs(500, 550);
    reversed.SetFlag(CSurveyLine::FlagReversed, true);
    ASSERT_TRUE(t.transformation.RecomputeKP(&reversed, true));
    EXPECT_EQ((std::vector<double>{400, 500, 500, 550}), KPs(reversed)) << "a reversed line counts from its end";

    // Without a helper there is nothing to measure with, so even a forced rebuild returns false.
    CSurveyLineTransformation empty;
    CSurveyLine line = Route();
    EXPECT_FALSE(empty.RecomputeKP(&line, true));
    EXPECT_FALSE(empty.IsReady());
}

TEST(LineTransformation, LengthsAndDirections)
{
    Transformation grid(1, 1);
    Transformation truth(0, 0);
    CSurveyLine line = Route();
    EXPECT_DOUBLE_EQ(150.0, grid.transformation.GetLineMeasure(&line, CSurveyLine::WholeLine));
    EXPECT_DOUBLE_EQ(225.0, truth.transformation.GetLineMeasure(&line, CSurveyLine::WholeLine));
    EXPECT_DOUBLE_EQ(90.0, grid.transformation.GetLineDirection(&line, CSurveyLine::First));
    EXPECT_DOUBLE_EQ(91.0, truth.transformation.GetLineDirection(&line, CSurveyLine::First));
    // The whole-line direction runs from the first point to the last, (0, 0) to (100, 50), not
    // along the sections. Taking atan2 of east over north gives the angle clockwise from north,
    // about 63.43 degrees, plus the helper's 1.
    EXPECT_NEAR(std::atan2(100.0, 50.0) * 180 / M_PI + 1.0,
                truth.transformation.GetLineDirection(&line, CSurveyLine::WholeLine), 1e-9);
    // The point lies half a unit off the second section, so the call has to find the nearby
    // section rather than an exact hit.
    EXPECT_DOUBLE_EQ(1.0, truth.transformation.GetDirectionAt(&line, 100.5, 25.0)) << "the second section, north";

    // In this record layout entries 1 to 3 are the start point and 4 to 6 the end point, one place
    // later than in sSectionRecord.
    const CSurveyLineTransformation::SectionRecord arc = {0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(100.0, grid.transformation.GetRecordGridLength(arc));
    // The record calls name their own reference: the true length is 150 although this project is
    // set to grid distances.
    EXPECT_DOUBLE_EQ(150.0, grid.transformation.GetRecordTrueLength(arc));
    EXPECT_DOUBLE_EQ(90.0, grid.transformation.GetRecordGridDirection(arc));
    // The point goes in as longitude and latitude and is overwritten with grid values: 4.5 * 1000
    // = 4500.
    sGridPoint p{4.5, 52.0, 3.0};
    EXPECT_TRUE(grid.transformation.ConvertGeographicToGrid(p));
    EXPECT_DOUBLE_EQ(4500.0, p.easting);
}

TEST(LineTransformation, RecordKPsGoBackToTheirRecords)
{
    Transformation t(0);
    // Entries 7 and 8 are the KPs in kilometres, while the coordinates are in metres.
    CSurveyLineTransformation::SectionRecord records[3] = {
        {0, 0, 0, 0, 100, 0, 0, 2.0, 2.1, 0, 0, 0},
        {0, 100, 0, 0, 100, 0, 0, 7.0, 7.0, 0, 0, 0}, // zero length: no section
        {0, 100, 0, 0, 100, 50, 0, 2.1, 2.15, 0, 0, 0},
    };
    // The rebuild starts from the first record's own start KP: 2.0 + 0.150 = 2.15. The zero-length
    // record does not break the chain, so the third goes on from 2.15 and ends at 2.15 + 0.075 =
    // 2.225.
    ASSERT_TRUE(t.transformation.RecomputeKPForRecords(records, 3, false));
    EXPECT_DOUBLE_EQ(2.0, records[0][7]);
    EXPECT_DOUBLE_EQ(2.15, records[0][8]);
    EXPECT_DOUBLE_EQ(7.0, records[1][7]) << "the skipped record keeps its KPs";
    EXPECT_DOUBLE_EQ(2.15, records[2][7]);
    EXPECT_DOUBLE_EQ(2.225, records[2][8]);
}

TEST(LineTransformation, SessionTakesLinesThroughItsTransformation)
{
    Transformation t(1);
    CSession session;
    CSurveyLineTransformation invalid;
    invalid.SetHelper(std::make_unique<ScaledHelper>(false), &t.settings);
    session.SetLineTransformation(&invalid);
    EXPECT_EQ(nullptr, session.GetLineTransformation());
    session.SetLineTransformation(&t.transformation);
    EXPECT_EQ(&t.transformation, session.GetLineTransformation());

    CSession source;
    source.AddLineCopy(Route(), true);
    // 170 fits neither the grid length (100) nor the true one (150) of the first section, so it
    // shows whether a later copy was rebuilt.
    source.GetLine(0)->GetSection(1)->SetKPs(170, 220);
    EXPECT_EQ(170.0, KPs(*source.GetLine(0))[2]) << "no transformation: KPs as given";
    source.LineTransformation = &t.transformation;
    session.LineTransformation = nullptr;
    CSession target;
    target.SetLineTransformation(&t.transformation);
    CSession plain;
    // Assignment brings the lines but not the source's transformation; otherwise the 170 checked
    // next would have been rebuilt to 100.
    plain = source; // plain has no transformation: KPs copied as they are
    EXPECT_EQ(170.0, KPs(*plain.GetLine(0))[2]);
    // With the grid mark still on, the line would count as already measured on grid distances, and
    // an unforced rebuild would leave 170 in place.
    plain.GetLine(0)->SetFlag(CSurveyLine::FlagGridKP, false);
    target = plain;
    EXPECT_EQ(100.0, KPs(*target.GetLine(0))[2]) << "rebuilt through the target's transformation";
    EXPECT_EQ(1, target.RecomputeAllLineKPs());
}

// The plane helper measures only grid distances: a project on grid distances
// gets grid KPs, one on true distances gets none, so no line carries grid
// values under the true-distance mark; line-file records are left as they
// were too.
TEST(LineTransformation, GridHelperNeverMarksGridValuesAsTrue)
{
    for (int reference : {1, 0})
    {
        SCOPED_TRACE(reference == 1 ? "grid distances" : "true distances");
        CProjectSettings settings{false};
        CProjectSettings::sStored stored = settings.GetStored();
        stored.distanceReference = reference;
        settings.SetStored(stored);
        CSurveyLineTransformation transformation;
        // Setting the plane helper succeeds under both references; the refusal comes only when KPs
        // are to be rebuilt.
        EXPECT_TRUE(transformation.SetHelper(std::make_unique<GridTransformationHelper>(), &settings));
        CSurveyLine line = Route();
        // KP lengths of 90 and 40 differ from the grid lengths 100 and 50, so a rebuild cannot
        // pass unnoticed.
        line.GetSection(0)->SetKPs(0, 90);
        line.GetSection(1)->SetKPs(90, 130);
        const bool grid = reference == 1;
        EXPECT_EQ(transformation.RecomputeKP(&line, true), grid);
        EXPECT_FALSE(line.HasFlag(CSurveyLine::FlagTrueKP));
        EXPECT_TRUE(line.HasFlag(CSurveyLine::FlagGridKP)); // as it came
        EXPECT_EQ(KPs(line), grid ? (std::vector<double>{0, 100, 100, 150}) : (std::vector<double>{0, 90, 90, 130}));

        if (grid)
            continue;
        CSurveyLineTransformation::SectionRecord records[2] = {
            {0, 0, 0, 0, 100, 0, 0, 2.0, 2.09, 0, 0, 0},
            {0, 100, 0, 0, 100, 50, 0, 2.09, 2.13, 0, 0, 0},
        };
        EXPECT_FALSE(transformation.RecomputeKPForRecords(records, 2, true));
        EXPECT_DOUBLE_EQ(records[0][8], 2.09);
        EXPECT_DOUBLE_EQ(records[1][8], 2.13);
    }
}

// A set of a line-database project gets the KPs that the same records get.
TEST(LineTransformation, EngineRecordKPsAreThoseOfTheRecords)
{
    ::setenv("RUX_INSTALL_DIR", (std::string(RUX_BINARY_DIR) + "/share/rux").c_str(), 1);
    const auto project = CTMProjectFile::NewInMemory(TRUE);
    ::unsetenv("RUX_INSTALL_DIR");
    ASSERT_TRUE(project && project->m_bAttribDefs);
    const struct
    {
        int distanceReference;
        // Grid distances are tried only with force, since both rebuilds below have to return true.
        bool force;
    } cases[] = {{0, false}, {0, true}, {1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distanceReference);
        Transformation t(c.distanceReference);
        CSurveyLineTransformation::SectionRecord records[2] = {
            {0, 0, 0, 0, 100, 0, 0, 2.0, 2.1, 0, 0, 0},
            {0, 100, 0, 0, 100, 50, 0, 2.1, 2.15, 0, 0, 0},
        };
        // Turns the records into sections of a line: entry 0 is dropped, entry 9 moves to place 6,
        // and the KPs go from kilometres to metres.
        std::vector<sSectionRecord> sections;
        for (const auto& r : records)
            sections.push_back({r[1], r[2], r[3], r[4], r[5], r[6], r[9], r[7] * 1000, r[8] * 1000, r[10], r[11]});
        CSurveyLine line = Route();
        line.SetSections(&sections);
        const int set = WriteSurveyLineRecord(line, *project);
        ASSERT_GT(set, 0);
        ASSERT_TRUE(t.transformation.RecomputeKPForRecords(records, 2, c.force));
        ASSERT_TRUE(t.transformation.RecomputeKPForEngineRecord(*project, set, c.force));
        // GetRecordPoints hands over an array that the caller must free with delete[].
        sTMSegment* raw = nullptr;
        ASSERT_EQ(2, project->GetRecordPoints(set, &raw));
        for (int i = 0; i < 2; ++i)
        {
            // Stored KPs are in kilometres again. On true distances both sides give 2.0-2.15 and
            // 2.15-2.225; the tolerance absorbs rounding from the unit changes.
            EXPECT_NEAR(raw[i].startKP, records[i][7], 1e-12) << i;
            EXPECT_NEAR(raw[i].endKP, records[i][8], 1e-12) << i;
        }
        delete[] raw;
    }
    // A rebuild the helper refuses (true distances on a grid helper) leaves
    // the record as it was.
    CProjectSettings settings{false};
    CProjectSettings::sStored stored = settings.GetStored();
    stored.distanceReference = 0;
    settings.SetStored(stored);
    CSurveyLineTransformation grid;
    ASSERT_TRUE(grid.SetHelper(std::make_unique<GridTransformationHelper>(), &settings));
    CSurveyLine line = Route();
    // A rebuild on grid distances would end at 150, so the 0.13 read back below proves that the
    // record was not touched.
    line.GetSection(1)->SetKPs(100, 130);
    const int set = WriteSurveyLineRecord(line, *project);
    EXPECT_FALSE(grid.RecomputeKPForEngineRecord(*project, set, true));
    sTMSegment* raw = nullptr;
    ASSERT_EQ(2, project->GetRecordPoints(set, &raw));
    EXPECT_DOUBLE_EQ(raw[1].endKP, 0.13);
    delete[] raw;
    EXPECT_FALSE(grid.RecomputeKPForEngineRecord(*project, 9999, true));
}
