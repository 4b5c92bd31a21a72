/*
 * Checks how one CSection, straight or arc, locates a position: distance along, offset to the
 * right, KP, direction and height difference. A position query leaves its result in a cache inside
 * the section, and GetDirection, which takes no position, reports on the position located last;
 * the order of calls therefore matters. Further tests cover reversing, offset copies and the
 * archive format, where cached values must not leak into or survive a change of geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/geometry/Section.h"

namespace
{
constexpr double SectionTestPi = 3.14159265358979323846;

TEST(Section, StraightSectionLocatesAlongOffsetAndKP)
{
    CSection s(0, 0, 0, 0, 100, 0, 1000, 1100, 0, 0, 0);
    EXPECT_DOUBLE_EQ(100.0, s.GetLength());
    EXPECT_NEAR(50.0, s.GetAlong(10, 50, 0), 1e-9);
    EXPECT_NEAR(10.0, s.GetOffset(10, 50, 0), 1e-9);
    EXPECT_NEAR(1050.0, s.GetKP(10, 50), 1e-9);
    EXPECT_NEAR(0.0, s.GetDirection(), 1e-12);

    // The distance along runs on past the end to 150, but the KP stops at 1100 until the end is
    // opened.
    EXPECT_NEAR(150.0, s.GetAlong(-10, 150, 0), 1e-9);
    EXPECT_NEAR(-10.0, s.GetOffset(-10, 150, 0), 1e-9);
    EXPECT_NEAR(1100.0, s.GetKP(-10, 150), 1e-9);
    s.SetOpenEnd(true);
    EXPECT_NEAR(1150.0, s.GetKP(-10, 150), 1e-9);
}

TEST(Section, DecreasingKPsAreClampedAtTheClosedStart)
{
    CSection s(0, 0, 0, 0, 100, 0, 1100, 1000, 0, 0, 0);
    EXPECT_NEAR(1050.0, s.GetKP(10, 50), 1e-9);
    // KPs fall from the start, so 20 before it would be 1120; the closed start holds it at 1100.
    EXPECT_NEAR(1100.0, s.GetKP(0, -20), 1e-9);
    s.SetOpenStart(true);
    EXPECT_NEAR(1120.0, s.GetKP(0, -20), 1e-9);
}

TEST(Section, ArcsTurnRightForPositiveRadiusAndLeftForNegative)
{
    struct Case
    {
        double radius, centreE, centreN, startBearing, endBearing, offset, direction;
    };
    // (50, 50) is the middle of the chord, sqrt(5000) = 70.711 from either centre, so it lies
    // 29.289 inside the curve: to the right on a right turn and to the left, hence negative, on a
    // left turn.
    const Case cases[] = {
        {100.0, 100.0, 0.0, 0.0, 90.0, 100.0 - std::sqrt(5000.0), 45.0},
        {-100.0, 0.0, 100.0, 90.0, 0.0, -(100.0 - std::sqrt(5000.0)), 45.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.radius);
        CSection s(0, 0, 0, 100, 100, 0, 0, 0, c.radius, 0, 0);
        EXPECT_TRUE(s.IsArc());
        EXPECT_NEAR(SectionTestPi * 50.0, s.GetLength(), 1e-9);
        EXPECT_NEAR(c.centreE, s.GetCentreEasting(), 1e-9);
        EXPECT_NEAR(c.centreN, s.GetCentreNorthing(), 1e-9);
        EXPECT_NEAR(c.startBearing, s.GetStartBearing(), 1e-9);
        EXPECT_NEAR(c.endBearing, s.GetEndBearing(), 1e-9);
        EXPECT_NEAR(SectionTestPi * 25.0, s.GetAlong(50, 50, 0), 1e-9);
        EXPECT_NEAR(c.offset, s.GetOffset(50, 50, 0), 1e-9);
        // Refers to the (50, 50) located just before, in degrees.
        EXPECT_NEAR(c.direction, s.GetDirection(), 1e-9);
    }
}

TEST(Section, PositionsBeyondAnArcAreMeasuredFromItsEndTangent)
{
    // Right quarter circle ending due east at (100, 100); 10 m further east and 5 m south.
    CSection s(0, 0, 0, 100, 100, 0, 0, 0, 100, 0, 0);
    // Measured radially the offset would be about 4.48, since (110, 95) is 95.52 from the centre;
    // along the tangent it is 5.
    EXPECT_NEAR(SectionTestPi * 50.0 + 10.0, s.GetAlong(110, 95, 0), 1e-9);
    EXPECT_NEAR(5.0, s.GetOffset(110, 95, 0), 1e-9);
    EXPECT_NEAR(90.0, s.GetDirection(), 1e-9);
}

TEST(Section, FlatArcIsLocatedAsStraightButKeepsArcLength)
{
    // The sagitta is 10 * 10 / (8 * 10000) = 0.00125, small enough for the section to be handled
    // as straight.
    CSection s(0, 0, 0, 0, 10, 0, 0, 10, 10000, 0, 0);
    EXPECT_FALSE(s.IsArc());
    EXPECT_NEAR(0.00125, s.GetSagitta(), 1e-6);
    EXPECT_GT(s.GetLength(), 10.0);
    EXPECT_NEAR(2 * 10000 * std::asin(10.0 / 20000.0), s.GetLength(), 1e-12);
    EXPECT_NEAR(5.0, s.GetCentreNorthing(), 1e-12);
    // The true arc bulges 0.00125 to the left at this point; an offset of 3.00125 would show that
    // it was used.
    EXPECT_NEAR(3.0, s.GetOffset(3, 5, 0), 1e-6);
}

TEST(Section, ZeroLengthSectionMeasuresAgainstTheReferenceDirection)
{
    CSection s(0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0);
    // With reference direction 0, a position 10 south of the point has 10 along: the distance
    // still to run to the point. Offsets keep their usual sign, so 10 to the west is -10.
    EXPECT_NEAR(10.0, s.GetAlong(0, -10, 0), 1e-9);
    EXPECT_NEAR(0.0, s.GetOffset(0, -10, 0), 1e-9);
    EXPECT_NEAR(10.0, s.GetAlong(-10, -10, 0), 1e-9);
    EXPECT_NEAR(-10.0, s.GetOffset(-10, -10, 0), 1e-9);
    EXPECT_NEAR(0.0, s.GetAlong(0, 0, 0), 1e-12);
}

TEST(Section, FreshSectionLocatesTheOrigin)
{
    // The zeroed cache of a new section must not pass for a located origin.
    CSection s;
    // The line runs north at easting 5, so the origin is 5 to its left; an unfilled cache taken as
    // valid would give 0.
    s.Set(5, 0, 0, 5, 10, 0, 0, 10, 0);
    EXPECT_NEAR(-5.0, s.GetOffset(0, 0, 0), 1e-9);
    EXPECT_NEAR(5.0, s.GetDistanceToStart(0, 0), 1e-9);
}

TEST(Section, HeightDifferenceFollowsTheInterpolatedHeight)
{
    CSection s(0, 0, 10, 0, 100, 20, 0, 100, 0, 0, 0);
    EXPECT_NEAR(0.0, s.GetHeightDifference(0, 50, 15), 1e-9);
    // Heights are not extrapolated: beyond the end the section's height stays at 20, so 25 is 5
    // above it. Before the start it stays at 10.
    EXPECT_NEAR(5.0, s.GetHeightDifference(0, 150, 25), 1e-9);
    EXPECT_NEAR(-10.0, s.GetHeightDifference(0, -5, 0), 1e-9);
}

TEST(Section, ReversingTwiceRestoresEveryValue)
{
    CSection s(1, 2, 3, 100, 100, 7, 10, 20, 150, 5, 6, true, false);
    // Fills the cache first, so that reversing has to deal with values from the old direction.
    s.GetOffset(40, 60, 0);
    CSection r = s;
    r.Reverse();
    EXPECT_EQ(100.0, r.GetStartEasting());
    EXPECT_EQ(20.0, r.GetStartKP());
    // A right turn travelled backwards is a left turn, so the radius changes sign; the open flags
    // swap ends with the coordinates and KPs.
    EXPECT_EQ(-150.0, r.GetRadius());
    EXPECT_TRUE(r.IsOpenEnd());
    EXPECT_FALSE(r.IsOpenStart());
    EXPECT_NEAR(s.GetLength(), r.GetLength(), 1e-9);
    r.Reverse();
    EXPECT_EQ(s.GetFlags(), r.GetFlags());
    EXPECT_EQ(s.GetStartKP(), r.GetStartKP());
    EXPECT_NEAR(s.GetStartBearing(), r.GetStartBearing(), 1e-9);
    EXPECT_NEAR(s.GetCentreEasting(), r.GetCentreEasting(), 1e-9);
}

TEST(Section, OffsetCopyOfStraightAndArc)
{
    CSection straight(0, 0, 5, 0, 100, 5, 0, 100, 0, 0, 0);
    CSection copy;
    // The second argument shifts to the right and the third along the section, so both ends move 2
    // north. The copy's heights are 0, not the source's 5.
    copy.MakeOffsetCopy(straight, 10, 2, false);
    EXPECT_NEAR(10.0, copy.GetStartEasting(), 1e-9);
    EXPECT_NEAR(2.0, copy.GetStartNorthing(), 1e-9);
    EXPECT_NEAR(102.0, copy.GetEndNorthing(), 1e-9);
    EXPECT_EQ(0.0, copy.GetStartHeight());
    // The last argument set to true puts the copy on the other side.
    copy.MakeOffsetCopy(straight, 10, 0, true);
    EXPECT_NEAR(-10.0, copy.GetStartEasting(), 1e-9);

    // Right turn, 10 m to the right lies inside the curve: radius 90 around the same centre.
    CSection arc(0, 0, 0, 100, 100, 0, 0, 0, 100, 0, 0);
    copy.MakeOffsetCopy(arc, 10, 0, false);
    EXPECT_NEAR(90.0, copy.GetRadius(), 1e-9);
    EXPECT_NEAR(10.0, copy.GetStartEasting(), 1e-9);
    EXPECT_NEAR(100.0, copy.GetCentreEasting(), 1e-6);
    EXPECT_NEAR(0.0, copy.GetCentreNorthing(), 1e-6);
}

TEST(Section, StreamRoundTripAndUnknownVersion)
{
    CSection s(1, 2, 3, 4, 50, 6, 7, 8, -90, 10, 11, false, true);
    std::vector<char> bytes;
    Rux::ByteVectorArchive out(bytes);
    s.save(out);
    // Four bytes of version, then eleven doubles, as many as the constructor has numeric
    // arguments, then four more bytes.
    ASSERT_EQ(4u + 11u * 8u + 4u, bytes.size());
    CSection r;
    Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(bytes));
    r.load(in);
    EXPECT_TRUE(r == s);

    // The version comes first in the stream, so changing its first byte is enough to have the load
    // refused.
    bytes[0] = 2;
    Rux::ByteVectorArchive bad(static_cast<const std::vector<char>&>(bytes));
    try
    {
        r.load(bad);
        FAIL() << "no error";
    }
    catch (const Rux::IArchiveException& e)
    {
        EXPECT_EQ(7, e.code());
        EXPECT_NE(std::string(e.what()).find("Section"), std::string::npos);
    }
}
} // namespace
