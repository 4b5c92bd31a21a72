/*
 * Exercises CSurveyLine through its public calls, on small routes whose lengths, KPs and offsets
 * can be checked by hand. Most routes come either from section records built by Rec and NorthRoute
 * or from appended vertices. Tests then query, reverse, cut, extend, densify or stream the line.
 * Position queries depend on state, because FindSection leaves a current section behind, so the
 * order of calls within a test matters. The stream tests save a line once and then edit the bytes
 * to reach the version and section count checks in load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/core/MFCArchiveWrapper.h"
#include "libraries/core/MemFiles.h"
#include "libraries/geometry/SurveyLine.h"
#include "platform/mfc/Archive.h"

namespace
{
// Two points plus the KP at each end make a section. The default radius of 0 means a straight one,
// and the sign of any other value picks the side the arc bends to.
sSectionRecord Rec(double se, double sn, double ee, double en, double kp0, double kp1, double radius = 0.0)
{
    sSectionRecord r;
    r.startEasting = se;
    r.startNorthing = sn;
    r.endEasting = ee;
    r.endNorthing = en;
    r.startKP = kp0;
    r.endKP = kp1;
    r.radius = radius;
    return r;
}

// A route due north in n straight sections of 100 m with running KPs.
CSurveyLine NorthRoute(int n)
{
    std::vector<sSectionRecord> recs;
    // Section i runs from northing 100i to 100(i + 1) with KPs equal to the northings, so a
    // position at northing 3750 belongs to section 37 at KP 3750. Tests rely on this to read
    // expected values straight from the coordinates.
    for (int i = 0; i < n; ++i)
        recs.push_back(Rec(0, 100.0 * i, 0, 100.0 * (i + 1), 100.0 * i, 100.0 * (i + 1)));
    CSurveyLine line;
    line.SetSections(&recs);
    return line;
}

TEST(SurveyLine, NewLineIsAnEmptySingleLine)
{
    CSurveyLine line;
    EXPECT_EQ(CSurveyLine::SingleLine, line.GetLineType());
    EXPECT_EQ(0, line.GetSectionCount());
    EXPECT_EQ(1 + 4 + 8, line.GetFlags());
    EXPECT_EQ(-1, line.FindSection(5, 5));
    EXPECT_EQ(0.0, line.GetOffset(5, 5));
    EXPECT_EQ(0.0, line.GetKP(5, 5));
    EXPECT_EQ(0.0, line.GetAlongFromStart(5, 5));
    EXPECT_EQ(0.0, line.GetStartEasting(CSurveyLine::First));
    // The outputs start at 1 so that a write of 0 by the refused call would show in the check on
    // va.
    double va = 1, vc = 1, t = 1;
    EXPECT_FALSE(line.GetSpeedAndTimeToGo(0, 0, 2, 0, va, vc, t, 0));
    EXPECT_EQ(1.0, va);
}

TEST(SurveyLine, PointAndAppendedVerticesBuildUpToARoute)
{
    CSurveyLine line;
    line.SetPoint(10, 20, 1, 7, 8);
    EXPECT_EQ(CSurveyLine::Point, line.GetLineType());
    EXPECT_EQ(0.0, line.GetStartKP(0));
    EXPECT_EQ(1.0, line.GetEndKP(0));

    CSurveyLine built;
    // The type follows the vertex count: one vertex is a point, two a single line, three a route.
    // The KPs passed in are all 0, so the end KP of 200 can only come from the two 100 m lengths.
    built.AppendVertex(0, 0, 0, 0, 0);
    EXPECT_EQ(CSurveyLine::Point, built.GetLineType());
    built.AppendVertex(0, 100, 0, 0, 0);
    EXPECT_EQ(CSurveyLine::SingleLine, built.GetLineType());
    EXPECT_EQ(1, built.GetSectionCount());
    EXPECT_EQ(0.0, built.GetStartNorthing(0));
    built.AppendVertex(100, 100, 0, 0, 0);
    EXPECT_EQ(CSurveyLine::Route, built.GetLineType());
    EXPECT_EQ(2, built.GetSectionCount());
    EXPECT_NEAR(200.0, built.GetTotalLength(), 1e-9);
    EXPECT_NEAR(200.0, built.GetEndKP(CSurveyLine::Last), 1e-9);
    EXPECT_TRUE(built.HasFlag(CSurveyLine::FlagGridKP));
}

TEST(SurveyLine, KPRangeDecidesTheKPFlags)
{
    // Equal first and last KP: running KPs from the lengths, decreasing when flag 4 was clear.
    std::vector<sSectionRecord> flat = {Rec(0, 0, 0, 100, 500, 500), Rec(0, 100, 0, 300, 500, 500)};
    CSurveyLine line;
    // The direction must be set before SetSections, which reads it when it replaces equal KPs with
    // running ones.
    line.SetFlag(CSurveyLine::FlagIncreasingKP, false);
    line.SetSections(&flat);
    EXPECT_NEAR(500.0, line.GetStartKP(0), 1e-9);
    EXPECT_NEAR(400.0, line.GetEndKP(0), 1e-9);
    // The argument 2 selects the end of the whole line, not a section index, as there are only
    // sections 0 and 1. The value is 500 - 100 - 200 = 200.
    EXPECT_NEAR(200.0, line.GetEndKP(2), 1e-9);
    EXPECT_TRUE(line.HasFlag(CSurveyLine::FlagGridKP));
    EXPECT_FALSE(line.HasFlag(CSurveyLine::FlagIncreasingKP));

    std::vector<sSectionRecord> scaled = {Rec(0, 0, 0, 1000, 0, 2000)};
    CSurveyLine user;
    user.SetSections(&scaled);
    EXPECT_TRUE(user.HasFlag(CSurveyLine::FlagUserKP));
    EXPECT_FALSE(user.HasFlag(CSurveyLine::FlagGridKP));
    // The KPs span 2000 over a length of 1000 m, so each metre counts as 2 KP units and the point
    // halfway along, at 500 m, has KP 1000.
    EXPECT_DOUBLE_EQ(2.0, user.GetLineKPScale());
    EXPECT_NEAR(1000.0, user.GetKP(0, 500), 1e-9);
}

TEST(SurveyLine, ReversingARouteMirrorsTheCurrentSection)
{
    CSurveyLine line = NorthRoute(5);
    line.SetFlag(CSurveyLine::FlagSearchAll, true);
    // This search makes section 1 current. After the reversal the same stretch of ground is
    // section 4 - 1 = 3, which is what the index check below expects.
    ASSERT_EQ(1, line.FindSection(1, 150));
    EXPECT_TRUE(line.Reverse(true));
    EXPECT_EQ(3, line.GetCurrentSectionIndex());
    EXPECT_FALSE(line.HasFlag(CSurveyLine::FlagIncreasingKP));
    EXPECT_NEAR(500.0, line.GetStartNorthing(0), 1e-9);
    EXPECT_NEAR(500.0, line.GetStartKP(0), 1e-9);
    EXPECT_NEAR(300.0, line.GetSection(2)->GetStartNorthing(), 1e-9); // the middle section reversed once
    EXPECT_NEAR(200.0, line.GetSection(2)->GetEndNorthing(), 1e-9);

    CSurveyLine twice = NorthRoute(5);
    twice.Reverse(false);
    // The result tells whether the line is now reversed, not whether the call worked: the second
    // call restores the original direction and so gives false.
    EXPECT_FALSE(twice.Reverse(false));
    CSurveyLine orig = NorthRoute(5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(orig.GetSection(i)->GetStartNorthing(), twice.GetSection(i)->GetStartNorthing(), 1e-9);
        EXPECT_NEAR(orig.GetSection(i)->GetEndKP(), twice.GetSection(i)->GetEndKP(), 1e-9);
    }
    EXPECT_EQ(orig.GetFlags(), twice.GetFlags());

    // A point has no direction to turn, so the call gives false and must leave the reversed flag
    // clear.
    CSurveyLine point;
    point.SetPoint(1, 1, 0, 0, 0);
    EXPECT_FALSE(point.Reverse(true));
    EXPECT_FALSE(point.HasFlag(CSurveyLine::FlagReversed));
}

TEST(SurveyLine, WindowedSearchFindsFarPositions)
{
    CSurveyLine line = NorthRoute(50);
    line.SetFlag(CSurveyLine::FlagSearchAll, false);
    // Settles the current section at the start of the route, so that the next search has to travel
    // 37 sections away from it with the full search switched off.
    EXPECT_EQ(0, line.FindSection(1, 50));
    EXPECT_EQ(37, line.FindSection(1, 3750));
    EXPECT_EQ(38, line.FindSection(-2, 3850));
    // Offsets are signed across the direction of travel, negative to the left. On a line due north
    // at easting 0 the offset is simply the easting.
    EXPECT_NEAR(-2.0, line.GetOffset(-2, 3850), 1e-9);
    EXPECT_NEAR(3850.0, line.GetAlongFromStart(-2, 3850), 1e-9);
    // The route is 50 x 100 = 5000 m long, which leaves 5000 - 3850 = 1150 m.
    EXPECT_NEAR(1150.0, line.GetAlongToEnd(-2, 3850), 1e-9);
    EXPECT_NEAR(3850.0, line.GetKP(-2, 3850), 1e-9);
    EXPECT_NEAR(3850.0, line.GetDistanceFromStart(-2, 3850), 1e-9);
    EXPECT_NEAR(1150.0, line.GetDistanceToEnd(-2, 3850), 1e-9);
}

TEST(SurveyLine, PositionsBeforeTheStartAndAroundACorner)
{
    CSurveyLine line;
    line.AppendVertex(0, 0, 0, 0, 0);
    line.AppendVertex(0, 100, 0, 0, 0);
    line.AppendVertex(100, 100, 0, 0, 0);
    EXPECT_EQ(0, line.FindSection(3, -20));
    // Positions before the start are measured along the first section extended backwards, giving a
    // negative distance instead of being held at 0.
    EXPECT_NEAR(-20.0, line.GetAlongFromStart(3, -20), 1e-9);
    // The point is 50 m from the northbound leg but 3 m from the eastbound one, so section 1 wins.
    // Its distance is 100 + 50 = 150, and south of an eastbound leg is the right side, hence the
    // offset of +3.
    EXPECT_EQ(1, line.FindSection(50, 97));
    EXPECT_NEAR(150.0, line.GetAlongFromStart(50, 97), 1e-9);
    EXPECT_NEAR(3.0, line.GetOffset(50, 97), 1e-9);
    EXPECT_EQ(0, line.FindSection(-3, 50));
    EXPECT_NEAR(-3.0, line.GetOffset(-3, 50), 1e-9);
}

TEST(SurveyLine, RemoveSections)
{
    CSurveyLine line;
    for (auto [e, n] : {std::pair{0.0, 0.0}, {0.0, 100.0}, {100.0, 100.0}, {100.0, 200.0}})
        line.AppendVertex(e, n, 0, 0, 0);
    ASSERT_EQ(3, line.GetSectionCount());

    // Each case works on its own copy, so the removals do not build on one another and the line
    // keeps its three sections for the refusals at the end.
    CSurveyLine a = line;
    EXPECT_TRUE(a.RemoveSections(2, 1, false));
    EXPECT_EQ(2, a.GetSectionCount());

    CSurveyLine b = line;
    // Taking out a middle section would leave a gap, so a straight section from (0, 100) to (100,
    // 100) fills it and the count stays at 3.
    EXPECT_TRUE(b.RemoveSections(1, 1, false));
    EXPECT_EQ(3, b.GetSectionCount());
    EXPECT_EQ(0.0, b.GetSection(1)->GetRadius());
    EXPECT_NEAR(100.0, b.GetSection(1)->GetEndEasting(), 1e-9);

    CSurveyLine c = line;
    EXPECT_TRUE(c.RemoveSections(1, 2, true)); // reaches the last section: keeps the first
    EXPECT_EQ(1, c.GetSectionCount());

    CSurveyLine d = line;
    EXPECT_TRUE(d.RemoveSections(0, 2, true));
    EXPECT_EQ(2, d.GetSectionCount());
    // Vertices at northing 100 had KPs above 0 in the full route, so the KPs have been restarted
    // for the shortened line.
    EXPECT_NEAR(0.0, d.GetStartKP(0), 1e-9);
    EXPECT_NEAR(100.0, d.GetStartNorthing(0), 1e-9);

    // Refused are a negative first index, a first index past the last section (2) and a count of
    // zero.
    EXPECT_FALSE(line.RemoveSections(-1, 1, false));
    EXPECT_FALSE(line.RemoveSections(3, 1, false));
    EXPECT_FALSE(line.RemoveSections(0, 0, false));
}

TEST(SurveyLine, ExtendAndExpand)
{
    CSurveyLine line;
    line.SetSection(0, 0, 0, 0, 100, 0, 0, 100, 0, 0, 0);
    line.ExtendEnd(50);
    EXPECT_EQ(CSurveyLine::Route, line.GetLineType());
    EXPECT_NEAR(150.0, line.GetEndNorthing(CSurveyLine::Last), 1e-9);

    CSurveyLine point;
    point.SetPoint(5, 5, 2, 0, 0);
    // The length is split evenly about the point along north: 5 - 10 = -5 to 5 + 10 = 15.
    point.ExpandPoint(20);
    EXPECT_EQ(CSurveyLine::SingleLine, point.GetLineType());
    EXPECT_NEAR(-5.0, point.GetStartNorthing(0), 1e-9);
    EXPECT_NEAR(15.0, point.GetEndNorthing(0), 1e-9);

    CSurveyLine zero;
    // Start and end coincide, and a section without length is not kept.
    zero.SetSection(1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(0, zero.GetSectionCount());
}

TEST(SurveyLine, SpeedAndTimeToGo)
{
    CSurveyLine line = NorthRoute(2); // 200 m due north
    double va = 0, vc = 0, t = 0;
    ASSERT_TRUE(line.GetSpeedAndTimeToGo(0, 50, 2.0, 0.0, va, vc, t, 0));
    EXPECT_NEAR(2.0, va, 1e-12);
    EXPECT_NEAR(0.0, vc, 1e-12);
    EXPECT_NEAR(75.0, t, 1e-9); // 150 m to the end at 2 m/s
    // 25 s at 2 m/s is 50 m. From northing 50 the vertex at 100 lies that far ahead, and the start
    // lies equally far behind for the southbound case that follows.
    ASSERT_TRUE(line.GetSpeedAndTimeToGo(0, 50, 2.0, 0.0, va, vc, t, 1));
    EXPECT_NEAR(25.0, t, 1e-9);
    ASSERT_TRUE(line.GetSpeedAndTimeToGo(0, 50, 2.0, 180.0, va, vc, t, 2));
    EXPECT_NEAR(25.0, t, 1e-9);
    ASSERT_TRUE(line.GetSpeedAndTimeToGo(0, 50, 2.0, 90.0, va, vc, t, 0));
    EXPECT_NEAR(2.0, vc, 1e-12);
    // At a right angle to the line the along speed is 2 cos 90°, which in floating point comes out
    // near 1e-16 instead of 0. Dividing 150 m by that would give an enormous time, so the expected
    // result is exactly 0.
    EXPECT_EQ(0.0, t);

    CSurveyLine point;
    point.SetPoint(0, 100, 0, 0, 0);
    ASSERT_TRUE(point.GetSpeedAndTimeToGo(0, 0, 4.0, 0.0, va, vc, t, 0));
    EXPECT_NEAR(25.0, t, 1e-9);
}

TEST(SurveyLine, BargeTrackIsRebuiltOnlyForRealChanges)
{
    CSurveyLine source = NorthRoute(2);
    source.SetFileName("C:\\lines\\route.ylm");
    source.SetRecordNumber(3);
    CSurveyLine barge;
    // A result of 1 means the track was rebuilt, 0 that it was kept and -1 that there was no
    // source. Each call is compared with the inputs of earlier ones, so these lines cannot be
    // reordered freely.
    EXPECT_EQ(1, barge.MakeBargeTrack(&source, 10, 0, 0, 50, 0, 0));
    EXPECT_EQ("Bargetrack (0, 10)", barge.GetLineName());
    EXPECT_NEAR(10.0, barge.GetStartEasting(0), 1e-9);
    EXPECT_EQ(0, barge.MakeBargeTrack(&source, 10, 0, 0, 50, 0, 0));
    // A shift of 0.004 counts as no change while 0.01 does, so the tolerance lies between the two.
    EXPECT_EQ(0, barge.MakeBargeTrack(&source, 10.004, 0, 0, 50, 0, 0));
    EXPECT_EQ(1, barge.MakeBargeTrack(&source, 10.01, 0, 0, 50, 0, 0));
    // Travelling against the line puts "right" on the other side.
    EXPECT_EQ(1, barge.MakeBargeTrack(&source, 10, 0, 0, 50, 0, 180));
    EXPECT_NEAR(-10.0, barge.GetStartEasting(0), 1e-9);
    EXPECT_EQ(-1, barge.MakeBargeTrack(nullptr, 10, 0, 0, 50, 0, 0));
    EXPECT_EQ(0, barge.GetSectionCount());
}

TEST(SurveyLine, YlmFileExtension)
{
    const std::pair<const char*, bool> cases[] = {
        {"C:\\a\\line.ylm", true},
        {"C:\\a\\line.ylmline", true},
        {"C:\\a\\line.YLM", false},
        {"C:\\a\\line.yl", false},
        {"", false},
        {"C:\\a.ylm\\line", false},
    };
    // The match is case-sensitive, accepts further letters after ylm and looks at the file name
    // only, so a dot in a folder name does not count.
    for (auto [name, expected] : cases)
    {
        CSurveyLine line;
        line.SetFileName(name);
        EXPECT_EQ(expected, line.IsYlmFile()) << name;
    }
}

TEST(SurveyLine, DensifyArcsIntoStepsOfTheGivenAngle)
{
    for (double radius : {100.0, -100.0})
    {
        SCOPED_TRACE(radius);
        // A quarter circle: its length is 100 x pi / 2 = 157.08, and 90 degrees in steps of 10
        // give the nine sections expected below.
        std::vector<sSectionRecord> recs = {Rec(0, 0, 100, 100, 0, 157.07963267948966, radius)};
        CSurveyLine line;
        line.SetSections(&recs);
        CSurveyLine dense;
        ASSERT_TRUE(line.Densify(dense, 10));
        ASSERT_EQ(9, dense.GetSectionCount());
        // The centre lies to the right of travel for a positive radius and to the left for a
        // negative one, so the same end points give (100, 0) or (0, 100).
        double cE = radius > 0 ? 100 : 0, cN = radius > 0 ? 0 : 100;
        // Starts below any KP of the arc, so the first comparison passes and the rest prove that
        // KPs strictly increase.
        double lastKP = -1;
        for (int i = 0; i < dense.GetSectionCount(); ++i)
        {
            const CSection* s = dense.GetSection(i);
            EXPECT_EQ(0.0, s->GetRadius());
            EXPECT_NEAR(100.0, std::hypot(s->GetEndEasting() - cE, s->GetEndNorthing() - cN), 1e-9);
            EXPECT_GT(s->GetEndKP(), lastKP);
            lastKP = s->GetEndKP();
        }
        EXPECT_NEAR(0.0, dense.GetStartEasting(0), 1e-9);
        EXPECT_NEAR(100.0, dense.GetEndEasting(2), 1e-9);
        EXPECT_NEAR(100.0, dense.GetEndNorthing(2), 1e-9);
    }
}

TEST(SurveyLine, ToPolygonClosesOnlyWhenAsked)
{
    CSurveyLine line = NorthRoute(2);
    CRealPolygon poly;
    line.ToPolygon(poly, false);
    EXPECT_EQ(3, poly.GetCount());
    // The same polygon is filled again and ends with 4 points, not 3 + 4, so earlier contents are
    // replaced. The fourth point repeats the first.
    line.ToPolygon(poly, true);
    EXPECT_EQ(4, poly.GetCount());
    EXPECT_EQ(0.0, poly[3].y);
}

TEST(SurveyLine, StreamRoundTripThroughBothArchives)
{
    CSurveyLine line = NorthRoute(3);
    line.SetFileName("route.ylm");
    line.SetLineName("Main");
    line.SetRecordNumber(12);
    line.SetSearchWindow(25.0);
    std::vector<char> bytes;
    Rux::ByteVectorArchive out(bytes);
    line.save(out);
    CSurveyLine back;
    // The const reference selects the archive's reading constructor; the non-const vector above is
    // written to.
    Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(bytes));
    back.load(in);
    EXPECT_FALSE(back != line);

    CByteArray array;
    {
        CByteArrayFile file(4096);
        file.Attach(&array, TRUE);
        CArchive ar(&file, CArchive::store, 4096);
        Rux::MFCArchiveWrapper w(ar);
        line.save(w);
        // Close flushes the archive's buffer into the file, so it has to come before Detach, or
        // the array would miss the buffered bytes.
        ar.Close();
        file.Detach();
    }
    // Only the lengths are compared here; the content is checked by loading the array back.
    EXPECT_EQ(bytes.size(), array.vector().size());
    CSurveyLine mfc;
    {
        CByteArrayFile file(4096);
        file.Attach(&array, TRUE);
        CArchive ar(&file, CArchive::load, 4096);
        Rux::MFCArchiveWrapper w(ar);
        mfc.load(w);
        ar.Close();
        file.Detach();
    }
    EXPECT_FALSE(mfc != line);
}

TEST(SurveyLine, VersionFourKeepsTheSearchWindowAndOtherVersionsFail)
{
    CSurveyLine line = NorthRoute(1);
    std::vector<char> bytes;
    Rux::ByteVectorArchive out(bytes);
    line.save(out);
    // The version is the first field and this is its low byte. Version 4 data ends without the
    // search window, a double, so the last 8 bytes are dropped as well.
    bytes[0] = 4;
    bytes.resize(bytes.size() - 8);
    CSurveyLine v4;
    // Set before loading, because the point is that a version 4 stream leaves the existing value
    // alone.
    v4.SetSearchWindow(33.0);
    Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(bytes));
    v4.load(in);
    EXPECT_EQ(33.0, v4.GetSearchWindow());
    EXPECT_EQ(4, v4.GetVersion());
    EXPECT_EQ(1, v4.GetSectionCount());

    bytes[0] = 6;
    Rux::ByteVectorArchive bad(static_cast<const std::vector<char>&>(bytes));
    try
    {
        v4.load(bad);
        // FAIL records the failure and returns from the test, so it does not end up in the catch
        // block below.
        FAIL() << "no error";
    }
    catch (const Rux::IArchiveException& e)
    {
        EXPECT_EQ(7, e.code());
        EXPECT_NE(std::string(e.what()).find("Survey line"), std::string::npos);
    }
}

TEST(SurveyLine, DamagedSectionCountDoesNotAllocate)
{
    CSurveyLine line = NorthRoute(1);
    std::vector<char> bytes;
    Rux::ByteVectorArchive out(bytes);
    line.save(out);
    // The count follows version, two one-byte-counted empty names and four int32 values.
    const size_t at = 4 + 1 + 1 + 16;
    for (int32_t count : {0x7fffffff, -5})
    {
        std::vector<char> damaged = bytes;
        std::memcpy(&damaged[at], &count, 4);
        // The target holds a name and two sections while the stream holds one, so a load that
        // changed anything before throwing would show up in the checks.
        CSurveyLine back = NorthRoute(2);
        back.SetLineName("kept");
        Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(damaged));
        EXPECT_THROW(back.load(in), Rux::IArchiveException);
        EXPECT_EQ("kept", back.GetLineName());
        EXPECT_EQ(2, back.GetSectionCount());
    }
}
} // namespace
