#include <gtest/gtest.h>

#include <cmath>

#include "libraries/util/Arc.h"
#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

namespace
{
constexpr double kPi = RuxNumeric::Pi;

TEST(ArcBetweenPoints, HeightAndLength)
{
    struct Case
    {
        double radius, height, length;
    } cases[] = {
        {5, 5, 5 * kPi},                                 // half circle
        {-5, 5, 5 * kPi},                                // anticlockwise, same shape
        {0, 0, 10},                                      // straight
        {4, 0, 4 * kPi},                                 // chord longer than the diameter: no height, half circle
        {10, 10 - std::sqrt(75.0), 20 * std::asin(0.5)}, // 60-degree arc
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(GetArcHeight(0, 0, 10, 0, c.radius), c.height, 1e-12) << c.radius;
        EXPECT_NEAR(GetArcHeightDelta(0, 10, c.radius), c.height, 1e-12) << c.radius;
        double len = GetArcLength(0, 0, 10, 0, c.radius);
        EXPECT_FALSE(std::isnan(len));
        EXPECT_NEAR(len, c.length, 1e-12) << c.radius;
    }
    EXPECT_EQ(GetArcLength(3, 3, 3, 3, 5), 0);
}

TEST(ArcBetweenPoints, MidPointAndCentre)
{
    double x = 0, y = 0;
    // A clockwise arc bulges to the left of its chord.
    EXPECT_NEAR(GetArcMidPoint(0, 0, 10, 0, 5, &x, &y), kPi / 2, 1e-15);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);
    GetArcMidPoint(0, 0, 10, 0, -5, &x, &y);
    EXPECT_NEAR(y, -5, 1e-12);
    GetArcMidPoint(0, 0, 10, 0, 0, &x, &y);
    EXPECT_NEAR(y, 0, 1e-12);

    const double x1 = 0, y1 = 0, x2 = 10, y2 = 0;
    for (double r : {5.0, 10.0, -10.0, 7.5, -50.0})
    {
        double ax = 0, ay = 0, bx = 0, by = 0;
        GetArcCentre(&x1, &y1, &x2, &y2, &r, &ax, &ay, true);
        GetArcCentre(&x1, &y1, &x2, &y2, &r, &bx, &by, false);
        EXPECT_NEAR(ax, bx, 1e-9) << r;
        EXPECT_NEAR(ay, by, 1e-9) << r;
        EXPECT_NEAR(std::hypot(ax - x1, ay - y1), std::fabs(r), 1e-9) << r;
        EXPECT_NEAR(std::hypot(ax - x2, ay - y2), std::fabs(r), 1e-9) << r;
        EXPECT_EQ(ay <= 1e-9, r > 0) << "centre right of the chord for a clockwise arc, r=" << r;
    }
    // A chord longer than the diameter puts the centre on the chord midpoint.
    const double small = 3;
    GetArcCentre(&x1, &y1, &x2, &y2, &small, &x, &y, false);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
}

TEST(ArcBetweenPoints, CircleThroughPoints)
{
    double cx = 7, cy = 7;
    EXPECT_EQ(GetCircleThroughPoints(0, 0, 1, 1, 2, 2, &cx, &cy), -1);
    EXPECT_EQ(cx, 7);
    EXPECT_NEAR(GetCircleThroughPoints(0, 0, 10, 0, 5, 5, &cx, &cy), 5, 1e-12);
    EXPECT_NEAR(cx, 5, 1e-12);
    EXPECT_NEAR(cy, 0, 1e-12);
    EXPECT_NEAR(GetCircleThroughPoints(101, 200, 100, 201, 99, 200, &cx, &cy), 1, 1e-12);
    EXPECT_NEAR(cx, 100, 1e-12);
    EXPECT_NEAR(cy, 200, 1e-12);
}

TEST(ArcBetweenPoints, BearingSpanAndSteps)
{
    const double cx = 0, cy = 0;
    const double ax = std::sin(350 * RuxNumeric::DegToRad), ay = std::cos(350 * RuxNumeric::DegToRad);
    const double bx = std::sin(10 * RuxNumeric::DegToRad), by = std::cos(10 * RuxNumeric::DegToRad);
    double s = 0, e = 0;
    EXPECT_FALSE(GetArcBearingSpan(&ax, &ay, &bx, &by, &cx, &cy, &s, &e));
    EXPECT_NEAR(s, 350, 1e-9);
    EXPECT_NEAR(e, 370, 1e-9);
    EXPECT_TRUE(GetArcBearingSpan(&bx, &by, &ax, &ay, &cx, &cy, &s, &e));
    EXPECT_NEAR(s, 350, 1e-9);
    EXPECT_NEAR(e, 370, 1e-9);

    const double r = 10;
    EXPECT_DOUBLE_EQ(GetArcAngleStep(0, 0, &r, 36, 1000), 10.0);     // no sweep: a full circle
    EXPECT_DOUBLE_EQ(GetArcAngleStep(0, 1, &r, 20, 1000), 0.1);      // 0.05 raised
    EXPECT_DOUBLE_EQ(GetArcAngleStep(0, 90, &r, 2, 1.0), 90.0 / 15); // chords of at most 1
    EXPECT_DOUBLE_EQ(GetArcAngleStep(0, 90, &r, 0, 0), 90.0);        // no limit, at least one step
}

TEST(ArcBetweenPoints, RadialComparisons)
{
    EXPECT_TRUE(CompareRadialBearings(2, 0, 0, 1, 1, 1, -1)); // 45 <= 135
    EXPECT_FALSE(CompareRadialBearings(1, 0, 0, 1, 1, 1, -1));
    EXPECT_TRUE(CompareRadialBearings(4, 0, 0, 1, -1, 1, 1));
    EXPECT_TRUE(CompareRadialBearings(0, 0, 0, 1, -1, 1, 1));
}

TEST(ArcBetweenPoints, RadialLineWithArc)
{
    // Arc about the origin, radius 10, from bearing 30 to 60: its start lies west
    // and north of its end (code 2).
    double x = 0, y = 0;
    int code = 0;
    const double d45 = std::sqrt(0.5);
    EXPECT_TRUE(IntersectRadialLineWithArc(10, 30, 60, 0, 0, d45, d45, 20 * d45, 20 * d45, &x, &y, &code));
    EXPECT_EQ(code, 2);
    EXPECT_NEAR(x, 10 * d45, 1e-9);
    EXPECT_NEAR(y, 10 * d45, 1e-9);
    // Pointing towards the centre works the same.
    EXPECT_TRUE(IntersectRadialLineWithArc(10, 30, 60, 0, 0, 20 * d45, 20 * d45, d45, d45, &x, &y, &code));
    EXPECT_NEAR(x, 10 * d45, 1e-9);
    // A radial line outside the arc's bearings, and a line that is not radial.
    EXPECT_FALSE(IntersectRadialLineWithArc(10, 30, 60, 0, 0, 0, 1, 0, 20, &x, &y, &code));
    EXPECT_FALSE(IntersectRadialLineWithArc(10, 30, 60, 0, 0, 1, 0, 2, 5, &x, &y, &code));
    EXPECT_EQ(x, 0);
    // A line whose bearing is the arc's start gives the start point.
    double start = GetBearing(10, 0);
    EXPECT_TRUE(IntersectRadialLineWithArc(10, start, 120, 0, 0, 0, 5, 10, 5, &x, &y, &code));
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
}

TEST(ArcMoves, ChordsOfHeadingChanges)
{
    double chord = 0, bearing = 0;
    EXPECT_DOUBLE_EQ(GetChordOfArc(100, 30, 30, &chord, &bearing), 100);
    EXPECT_DOUBLE_EQ(bearing, 30);
    EXPECT_NEAR(GetChordOfArc(100, 0, 180, &chord, &bearing), 200 / kPi, 1e-12);
    EXPECT_NEAR(bearing, 90, 1e-12);
    EXPECT_NEAR(GetChordOfArc(10, 350, 10, &chord, &bearing),
                10 * std::sin(10 * RuxNumeric::DegToRad) / (10 * RuxNumeric::DegToRad), 1e-12);
    EXPECT_NEAR(bearing, 0, 1e-12);

    // Quarter circle of radius R from the origin heading north, turning to east.
    double R = 20, L = R * kPi / 2, x = 0, y = 0;
    MovePointOnArc(0, 0, L, 0, 90, &x, &y);
    EXPECT_NEAR(x, R, 1e-9);
    EXPECT_NEAR(y, R, 1e-9);
    MovePointOnArcWithOffset(0, 0, 3, L, 0, 90, &x, &y); // starboard of an eastbound end is south
    EXPECT_NEAR(x, R, 1e-9);
    EXPECT_NEAR(y, R - 3, 1e-9);
    // A point 3 to starboard at the start ends 5 to starboard at the end.
    MoveOffsetPointOnArc(3, 0, 3, 0, 5, L, 0, 90, &x, &y);
    EXPECT_NEAR(x, R, 1e-9);
    EXPECT_NEAR(y, R - 5, 1e-9);
}

TEST(ArcMoves, DeadReckoningOnATurn)
{
    const double R = 360 / (2 * kPi); // speed 1, 1 degree per second
    struct Case
    {
        double rate, time, x, y;
    } cases[] = {
        {1, 90, R, R},  {1, 180, 2 * R, 0}, {1, 270, R, -R}, {-1, 270, -R, -R},     {1, 360, 0, 0},
        {0, 10, 0, 10}, {-1, 90, -R, R},    {2, 90, R, 0},   {2, 45, R / 2, R / 2},
    };
    for (const Case& c : cases)
    {
        double x = 0, y = 0;
        ASSERT_TRUE(MovePointOnTurn(x, y, 1, 0, c.rate, c.time));
        EXPECT_NEAR(x, c.x, 1e-9) << c.rate << " for " << c.time;
        EXPECT_NEAR(y, c.y, 1e-9) << c.rate << " for " << c.time;
    }
    double x = 5, y = 5;
    EXPECT_FALSE(MovePointOnTurn(x, y, 0, 0, 1, 10));
    EXPECT_FALSE(MovePointOnTurn(x, y, 1, 0, 1, 0));
    EXPECT_EQ(x, 5);
    EXPECT_FALSE(MovePointOnTurnScaled(x, y, 1, 0, 1, 0.0001, 1, 10));
    EXPECT_TRUE(MovePointOnTurnScaled(x, y, 1, 0, 1, 2, 4, 90));
    EXPECT_NEAR(x, 5 + R / 2, 1e-9);
    EXPECT_NEAR(y, 5 + R / 4, 1e-9);
}

TEST(ArcSections, PointAtChainage)
{
    // Half circle from (0,0) to (10,0), clockwise, bulging north; chainage 0..5pi.
    const double L = 5 * kPi;
    struct Case
    {
        double chainage, x, y, direction;
    } cases[] = {
        {0, 0, 0, 0},
        {L / 2, 5, 5, kPi / 2},
        {L / 4, 5 - 5 * std::sqrt(0.5), 5 * std::sqrt(0.5), kPi / 4},
        {L, 10, 0, kPi},
    };
    for (const Case& c : cases)
    {
        double x = -1, y = -1;
        double dir = GetPointOnArcAtChainage(c.chainage, 0, 0, 0, 10, 0, L, 5, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.chainage;
        EXPECT_NEAR(y, c.y, 1e-9) << c.chainage;
        EXPECT_NEAR(dir, c.direction, 1e-7) << c.chainage;
        // The same section given end first: same point, direction reversed.
        double rdir = GetPointOnArcAtChainage(c.chainage, 10, 0, L, 0, 0, 0, -5, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.chainage;
        EXPECT_NEAR(y, c.y, 1e-9) << c.chainage;
        EXPECT_NEAR(std::fabs(GetAngleDifference(rdir * RuxNumeric::RadToDeg, dir * RuxNumeric::RadToDeg)), 180, 1e-6)
            << c.chainage;
    }
    double x = 0, y = 0;
    EXPECT_NEAR(GetPointOnArcAtChainage(150, 0, 0, 100, 30, 40, 200, 0, &x, &y), std::atan2(3.0, 4.0), 1e-15);
    EXPECT_NEAR(x, 15, 1e-12);
    EXPECT_NEAR(y, 20, 1e-12);
}

TEST(ArcSections, ProjectPoint)
{
    double along, remaining, offset, length, direction;
    // Straight line beyond its end.
    EXPECT_NEAR(ProjectPointOnLineOrArc(0, 0, 0, 10, 0, -2, 12, &along, &remaining, &offset, &length, &direction), 12,
                1e-12);
    EXPECT_NEAR(remaining, -2, 1e-12);
    EXPECT_NEAR(offset, -2, 1e-12); // left of a northbound line
    EXPECT_NEAR(length, 10, 1e-12);
    EXPECT_NEAR(direction, 0, 1e-12);
    // A point on the start has all of the line ahead.
    ProjectPointOnLineOrArc(0, 0, 0, 10, 0, 0, 0, &along, &remaining, &offset, &length, &direction);
    EXPECT_EQ(along, 0);
    EXPECT_EQ(remaining, 10);

    // Clockwise half circle bulging north; a point 1 outside its top.
    EXPECT_NEAR(ProjectPointOnLineOrArc(0, 0, 10, 0, 5, 5, 6, &along, &remaining, &offset, &length, &direction),
                2.5 * kPi, 1e-9);
    EXPECT_NEAR(offset, -1, 1e-9);
    EXPECT_NEAR(length, 5 * kPi, 1e-9);
    EXPECT_NEAR(remaining, 2.5 * kPi, 1e-9);
    EXPECT_NEAR(direction, 90, 1e-9);
    // A quarter arc turning to port: inside the turn lies to port, a negative offset.
    double r = -10;
    ProjectPointOnLineOrArc(0, 0, -10, 10, r, -10 + 9 * std::sqrt(0.5), 9 * std::sqrt(0.5), &along, &remaining, &offset,
                            &length, &direction);
    EXPECT_NEAR(offset, -1, 1e-9);
    EXPECT_NEAR(std::fabs(along), std::fabs(length) / 2, 1e-9);
}

} // namespace
