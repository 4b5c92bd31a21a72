/*
 * Checks the conversion between KP with offset and grid position, first on single CSection objects
 * and then on CSurveyLine routes made of them. Legs run due north, due east or at 45 degrees, and
 * arcs are quarter circles of radius 100, so expected values can be worked out by hand. Sections
 * take KPs in grid units, while the chainage calls of CSurveyLine use a thousandth of that. A line
 * also remembers its last search, so an earlier query can change the outcome of a later
 * comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "libraries/geometry/SurveyLine.h"

namespace
{
constexpr double Pi = 3.14159265358979323846;
const double Quarter = Pi * 50.0; // length of the quarter circle of radius 100

TEST(Placement, PointAtKPAndOffsetOnStraightSections)
{
    CSection up(0, 0, 10, 0, 100, 20, 1000, 1100, 0, 0, 0);
    double e, n, z;
    up.GetPointAtKPOffset(1050, 10, e, n);
    EXPECT_NEAR(10.0, e, 1e-9);
    EXPECT_NEAR(50.0, n, 1e-9);
    // KPs outside the section are extrapolated, not clamped: 1150 lies 50 past the end and 950
    // lies 50 before the start.
    up.GetPointAtKPOffset(1150, 0, e, n);
    EXPECT_NEAR(150.0, n, 1e-9);
    up.GetPointAtKPOffset(950, 0, e, n);
    EXPECT_NEAR(-50.0, n, 1e-9);

    // KPs fall northwards here, and a positive offset lies to the right of increasing KP. Facing
    // south, 10 to the right is easting -10.
    CSection down(0, 0, 10, 0, 100, 20, 1100, 1000, 0, 0, 0);
    down.GetPointAtKPOffset(1050, 10, e, n);
    EXPECT_NEAR(-10.0, e, 1e-9);
    EXPECT_NEAR(50.0, n, 1e-9);
    // KP 1025 is 75 of 100 from the start, so the height is 10 + 0.75 * 10 = 17.5.
    down.GetPointAtKPOffset(1025, 0, e, n, &z);
    EXPECT_NEAR(0.0, e, 1e-9);
    EXPECT_NEAR(75.0, n, 1e-9);
    EXPECT_NEAR(17.5, z, 1e-9);
}

TEST(Placement, PointAtKPOnArcsOfEitherTurnAndKPSense)
{
    struct Case
    {
        double radius, k0, k1, kp, offset, e, n, dir;
    };
    // Halfway round a right turn centred on (100, 0), both legs of the radius are sqrt(5000) =
    // 70.711, which leaves an easting of 29.289.
    const double in = 100.0 - std::sqrt(5000.0);
    // Offset 10 moves to radius 90 when KPs rise along the right turn, but to radius 110 when they
    // fall. KPs beyond either end continue along the tangent: -10 gives (0, -10) and Quarter + 10
    // gives (110, 100).
    const Case cases[] = {
        {100, 0, Quarter, Quarter / 2, 0, in, 100 - in, Pi / 4},
        {100, 0, Quarter, Quarter / 2, 10, 36.360389693, 63.639610307, Pi / 4},
        {100, 0, Quarter, -10, 0, 0, -10, 0},
        {100, 0, Quarter, Quarter + 10, 0, 110, 100, Pi / 2},
        {100, Quarter, 0, Quarter / 2, 0, in, 100 - in, Pi / 4},
        {100, Quarter, 0, Quarter / 2, 10, 22.218254069, 77.781745931, Pi / 4},
        {-100, 0, Quarter, Quarter / 2, 0, 100 - in, in, Pi / 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.radius << " " << c.k0 << " " << c.kp << " " << c.offset);
        CSection s(0, 0, 0, 100, 100, 0, c.k0, c.k1, c.radius, 0, 0);
        double e, n;
        s.GetPointAtKPOffset(c.kp, c.offset, e, n);
        EXPECT_NEAR(c.e, e, 1e-6);
        EXPECT_NEAR(c.n, n, 1e-6);
        // The direction is in radians clockwise from north and follows the section from start to
        // end, so reversed KPs still give Pi / 4.
        double d = s.GetPointAtKP(c.kp, e, n);
        EXPECT_NEAR(c.dir, d, 1e-9);
    }
}

TEST(Placement, SideCodes)
{
    // Codes name the compass side of the line: 1 east, 2 west, 3 north, 4 south. An offset as
    // small as 0.005 counts as on the line and gives 0.
    CSection north(0, 0, 0, 0, 100, 0, 0, 100, 0, 0, 0);
    EXPECT_EQ(1, north.GetSideCode(10, 50));
    EXPECT_EQ(2, north.GetSideCode(-10, 50));
    EXPECT_EQ(0, north.GetSideCode(0.005, 50));
    CSection east(0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0);
    EXPECT_EQ(4, east.GetSideCode(50, -10));
    EXPECT_EQ(3, east.GetSideCode(50, 10));
    CSection point(0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(3, point.GetSideCode(0, 10));
    EXPECT_EQ(1, point.GetSideCode(10, 0));
    EXPECT_EQ(4, point.GetSideCode(0, -10));
    EXPECT_EQ(2, point.GetSideCode(-10, 0));
    EXPECT_EQ(0, point.GetSideCode(0.001, 0));
}

TEST(Placement, NearestPoint3DOnARoute)
{
    CSurveyLine line;
    line.AppendVertex(0, 0, 0, 0, 0);
    line.AppendVertex(0, 100, 0, 0, 0);
    line.AppendVertex(100, 100, 0, 0, 0);
    double e, n, z;
    // The closest point is (50, 100, 0) on the second leg, 10 away in plan and 5 in height:
    // sqrt(100 + 25).
    EXPECT_NEAR(std::sqrt(125.0), line.GetNearestPoint3D(50, 90, 5, e, n, z), 1e-9);
    EXPECT_NEAR(50.0, e, 1e-9);
    EXPECT_NEAR(100.0, n, 1e-9);
    EXPECT_NEAR(0.0, z, 1e-9);
    // Before the start the nearest point is the first vertex itself, giving 3-4-5.
    EXPECT_NEAR(5.0, line.GetNearestPoint3D(0, -3, 4, e, n, z), 1e-9);
}

TEST(Placement, SplittingSectionsAndLines)
{
    // The extra millionth must not reach the pieces: four lengths of 25 end at 100 within 1e-9,
    // and each climbs 1 of the 4 in height.
    CSection s(0, 0, 0, 0, 100.000001, 4, 0, 100, 0, 0, 0);
    std::vector<CSection> pieces;
    ASSERT_TRUE(s.Split(pieces, 30));
    ASSERT_EQ(4u, pieces.size());
    EXPECT_NEAR(25.0, pieces[0].GetLength(), 1e-9);
    EXPECT_NEAR(1.0, pieces[0].GetEndHeight(), 1e-9);
    EXPECT_NEAR(100.0, pieces[3].GetEndNorthing(), 1e-9);
    // A step of 90 leaves the section whole although it is shorter than the length, and so does
    // the tiny step 0.05.
    for (double step : {90.0, 0.05})
    {
        ASSERT_TRUE(s.Split(pieces, step));
        EXPECT_EQ(1u, pieces.size());
    }
    CSection arc(0, 0, 0, 100, 100, 0, 0, 0, 100, 0, 0);
    ASSERT_TRUE(arc.Split(pieces, 10));
    EXPECT_EQ(1u, pieces.size());
    // A section without length cannot be split; the call returns false and leaves the caller's two
    // entries in place.
    CSection point;
    pieces.assign(2, CSection());
    EXPECT_FALSE(point.Split(pieces, 10));
    EXPECT_EQ(2u, pieces.size());

    CSurveyLine line;
    line.SetSection(0, 0, 0, 0, 100, 0, 0, 100, 0, 0, 0);
    CSurveyLine split;
    ASSERT_TRUE(line.SplitByLength(split, 30));
    EXPECT_EQ(4, split.GetSectionCount());
    EXPECT_NEAR(100.0, split.GetTotalLength(), 1e-9);
    CSurveyLine point2;
    point2.SetPoint(0, 0, 0, 0, 0);
    EXPECT_FALSE(point2.SplitByLength(split, 10));
}

TEST(Placement, NewKPsAndReset)
{
    CSurveyLine line;
    line.SetSection(0, 0, 0, 0, 1000, 0, 0, 1000, 0, 0, 0);
    line.SetFlag(CSurveyLine::FlagTrueKP, true);
    line.SetKPRange(0, 2000);
    EXPECT_NEAR(2000.0, line.GetEndKP(0), 1e-9);
    EXPECT_TRUE(line.HasFlag(CSurveyLine::FlagTrueKP));
    line.SetFlag(CSurveyLine::FlagTrueKP, false);
    line.SetKPRange(0, 2000);
    EXPECT_TRUE(line.HasFlag(CSurveyLine::FlagUserKP));

    line.SetFlag(CSurveyLine::FlagIncreasingKP, false);
    line.SetStartKP(500);
    EXPECT_NEAR(500.0, line.GetStartKP(0), 1e-9);
    EXPECT_NEAR(-500.0, line.GetEndKP(0), 1e-9);
    EXPECT_TRUE(line.HasFlag(CSurveyLine::FlagGridKP));
    EXPECT_FALSE(line.HasFlag(CSurveyLine::FlagUserKP));

    line.SetFlags(2 | 256 | 4096);
    line.ResetSections();
    // Reset replaces the flags instead of adding to them: 13 is 8 + 4 + 1 and holds none of the
    // three bits set before.
    EXPECT_EQ(13, line.GetFlags());
    EXPECT_EQ(0, line.GetSectionCount());
}

TEST(Placement, ChainageAndOffsetRoundTripOnARoute)
{
    // In a record the start and end KP are the eighth and ninth values, whereas the CSection
    // constructor takes them seventh and eighth.
    std::vector<sSectionRecord> recs(2);
    recs[0] = {0, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0};
    recs[1] = {0, 100, 0, 100, 200, 0, 0, 100, 100 + std::sqrt(20000.0), 0, 0};
    CSurveyLine line;
    line.SetSections(&recs);
    double kp, dx;
    std::string l1, l2;
    EXPECT_EQ(CSurveyLine::Route, line.GetChainageAndOffset(60, 150, kp, dx, l1, l2));
    EXPECT_EQ("KP", l1);
    EXPECT_EQ("DX", l2);
    // From (0, 100) the position is 60 east and 50 north. Along the 45-degree leg that is 110 /
    // sqrt(2) = 55 * sqrt(2), and to its right 10 / sqrt(2) = 5 * sqrt(2).
    EXPECT_NEAR((100 + std::sqrt(2.0) * 55) * 0.001, kp, 1e-9);
    EXPECT_NEAR(std::sqrt(2.0) * 5, dx, 1e-9);
    double e, n;
    EXPECT_EQ(CSurveyLine::Route, line.GetPositionFromChainage(kp, dx, e, n));
    EXPECT_NEAR(60.0, e, 1e-9);
    EXPECT_NEAR(150.0, n, 1e-9);
    EXPECT_EQ(1, line.FindSection(e, n));

    CSurveyLine::GetChainageLabelsForType(0, l1, l2);
    EXPECT_EQ("DtP", l1);
    EXPECT_EQ("BtP (\xB0)", l2);
    CSurveyLine::GetChainageLabelsForType(0, l1, l2, true);
    EXPECT_EQ("BtP", l2);
    // A type without labels of its own falls back to those of a point.
    CSurveyLine::GetChainageLabelsForType(7, l1, l2);
    EXPECT_EQ("DtP", l1);

    CSurveyLine point;
    point.SetPoint(0, 100, 0, 0, 0);
    double dist, brg;
    // For a point, the bearing runs from the given position to the point, here due north, so the
    // inverse must step back from the point to reach (0, 0).
    EXPECT_EQ(0, point.GetChainageAndOffset(0, 0, dist, brg));
    EXPECT_NEAR(100.0, dist, 1e-9);
    EXPECT_NEAR(0.0, brg, 1e-9);
    point.GetPositionFromChainage(dist, brg, e, n);
    EXPECT_NEAR(0.0, e, 1e-9);
    EXPECT_NEAR(0.0, n, 1e-9);
}

TEST(Placement, ValuesAtAPositionAndEquality)
{
    CSurveyLine line;
    line.AppendVertex(0, 0, 0, 0, 0);
    line.AppendVertex(0, 100, 0, 0, 0);
    line.AppendVertex(100, 100, 0, 0, 0);
    // (50, 97) is 3 from the second leg and 50 from the first, so the values come from the second,
    // which starts at (0, 100) with KP 100.
    EXPECT_NEAR(100.0, line.GetStartNorthingAt(50, 97), 1e-9);
    EXPECT_NEAR(0.1, line.GetStartKPkmAt(50, 97), 1e-12);
    EXPECT_NEAR(90.0, line.GetHeadingAt(50, 97), 1e-9);
    EXPECT_NEAR(-3.0, line.GetSignedOffset(50, 103), 1e-9);
    EXPECT_EQ(3, line.GetSideCode(50, 103));
    EXPECT_NEAR(50.0, line.GetDistanceToSectionEnd(50, 100), 1e-9);
    EXPECT_FALSE(line.IsArcAt(50, 97));

    CSurveyLine copy = line;
    EXPECT_TRUE(copy == line);
    EXPECT_TRUE(copy.IsEqual(line, false));
    // The copy took over a search that last ended on the second leg; (1, 1) is nearest the first,
    // so the two states differ.
    copy.FindSection(1, 1); // moves the search state, which the header comparison sees
    EXPECT_FALSE(copy.IsEqual(line, true));
    sSectionRecord r;
    EXPECT_TRUE(line.GetSectionRecord(1, r));
    EXPECT_EQ(100.0, r.endEasting);
    EXPECT_FALSE(line.GetSectionRecord(2, r));
}
} // namespace
