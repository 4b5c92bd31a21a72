#include <gtest/gtest.h>

#include <cmath>

#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

namespace
{
constexpr double kGeometryPi = RuxNumeric::Pi;

TEST(GeometryPoints, RotateAndMove)
{
    double x = 1, y = 2;
    RotateVector90Cw(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -1);
    RotateVector90Ccw(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    NegateVector(x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -2);

    x = 1, y = 0;
    RotatePoint(x, y, 90); // anticlockwise
    EXPECT_NEAR(x, 0, 1e-15);
    EXPECT_NEAR(y, 1, 1e-15);

    double px = 0, py = 0, pz = 0;
    GetPointAtBearing(10, 20, 5, 90, &px, &py);
    EXPECT_NEAR(px, 15, 1e-12);
    EXPECT_NEAR(py, 20, 1e-12);
    GetPointAtBearing3D(0, 0, 1, 2, 180, 30, &px, &py, &pz);
    EXPECT_NEAR(py, -std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(pz, 2, 1e-12);

    x = 1, y = 1;
    EXPECT_FALSE(MovePoint(x, y, 2, 45, 0));
    EXPECT_FALSE(MovePoint(x, y, 0, 45, 3));
    EXPECT_EQ(x, 1);
    EXPECT_TRUE(MovePoint(x, y, 2, 0, 3));
    EXPECT_NEAR(y, 7, 1e-12);
    EXPECT_FALSE(MovePointScaled(x, y, 1, 0, 0.0005, 1, 1));
    x = 0, y = 0;
    EXPECT_TRUE(MovePointScaled(x, y, 10, 90, 2, 4, 1));
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);

    // Starboard offset on an eastbound heading lies to the south.
    OffsetToGrid(100, 100, 5, 0, 90, &px, &py);
    EXPECT_NEAR(px, 100, 1e-12);
    EXPECT_NEAR(py, 95, 1e-12);
    OffsetPointsToGrid(0, 0, 1, 1, 1, 3, 90, &px, &py); // 2 ahead on an eastbound heading
    EXPECT_NEAR(px, 2, 1e-12);
    EXPECT_NEAR(py, 0, 1e-12);
}

TEST(GeometryBearings, Quadrants)
{
    struct Case
    {
        double dx, dy, bearing;
    } cases[] = {{0, 0, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {-1e-20, 1, 0}, {1, 1, 45}, {-1, -1, 225}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(GetBearing(c.dx, c.dy), c.bearing, 1e-12) << c.dx << "," << c.dy;
        EXPECT_LT(GetBearing(c.dx, c.dy), 360.0);
    }
    EXPECT_NEAR(GetBearingRadians(-1, 0), 1.5 * kGeometryPi, 1e-15);
}

TEST(GeometryDistances, ArcLengthsAndSpeeds)
{
    EXPECT_DOUBLE_EQ(GetDistance2D(0, 0, 10, 0, 0), 10);
    EXPECT_NEAR(GetDistance2D(0, 0, 10, 0, 5), 5 * kGeometryPi, 1e-12);
    EXPECT_NEAR(GetDistance2D(0, 0, 10, 0, -5), 5 * kGeometryPi, 1e-12);
    EXPECT_DOUBLE_EQ(GetDistance2D(0, 0, 10, 0, 4), 10); // chord longer than the diameter
    EXPECT_DOUBLE_EQ(GetDistance3D(0, 0, 0, 3, 4, 0, 0), 5);
    EXPECT_DOUBLE_EQ(GetDistance3D(0, 0, 0, 3, 4, 12, 0), 13);
    EXPECT_NEAR(GetLength3D(10, 0, 0, 5), 5 * kGeometryPi, 1e-12);
    EXPECT_DOUBLE_EQ(GetNorm3D(2, 3, 6), 7);

    EXPECT_EQ(GetSpeed(3, 4, 0), 0);
    EXPECT_DOUBLE_EQ(GetSpeed(3, 4, 2), 2.5);
    EXPECT_DOUBLE_EQ(GetSpeed(3, 4, -86395), 1.0); // across midnight
    EXPECT_DOUBLE_EQ(GetSpeed(3, 4, -5), 1.0);
    EXPECT_NEAR(GetAlongDifference(0, 10, 90, 10, 0), 10, 1e-12);
}

TEST(GeometryBearings, ArcBearingsTurnAcrossChord)
{
    struct Case
    {
        double radius;
        bool atStart;
        double bearing;
    } cases[] = {{5, true, 0}, {5, false, 180}, {-5, true, 180}, {-5, false, 0}, {0, true, 90}, {10, true, 60}};
    for (const Case& c : cases)
        EXPECT_NEAR(std::fmod(GetArcBearing(0, 0, 10, 0, c.radius, c.atStart) + 360, 360), c.bearing, 1e-9)
            << c.radius << " " << c.atStart;
    // A clockwise arc ends as far right of its chord as it started left of it.
    double s = GetArcBearingDelta(3, 4, 20, true), e = GetArcBearingDelta(3, 4, 20, false);
    EXPECT_NEAR(GetAngleDifference(e, GetBearing(3, 4)), -GetAngleDifference(s, GetBearing(3, 4)), 1e-12);
}

TEST(GeometryLines, SidesAndOffsets)
{
    // The tolerance applies to length x offset.
    EXPECT_EQ(GetSideOfLine(0, 0, 0, 1, 1e-11, 0.5), 0);
    EXPECT_EQ(GetSideOfLine(0, 0, 0, 100, 1e-11, 50), 1);
    EXPECT_EQ(GetSideOfLine(0, 0, 0, 1, -1, 0.5), -1);
    EXPECT_EQ(GetOrientation(0, 0, 1, 0, 0, 1), 1);
    EXPECT_EQ(GetOrientation(0, 0, 1, 0, 0, -1), -1);
    EXPECT_EQ(GetOrientation(0, 0, 1, 0, 2, 0), 0);

    EXPECT_EQ(GetProjectionFactor(0, 0, 10, 0, 1e-10, 5), 0.0);
    EXPECT_EQ(GetProjectionFactor(0, 0, 10, 0, 10 + 1e-10, 5), 1.0);
    EXPECT_DOUBLE_EQ(GetProjectionFactor(0, 0, 10, 0, 15, 5), 1.5);
    EXPECT_EQ(GetProjectionFactor(1, 1, 1, 1, 5, 5), 0.0);

    EXPECT_NEAR(GetSignedOffset(0, 0, 0, 10, 3, 4), 3, 1e-12);
    EXPECT_NEAR(GetSignedOffset(0, 0, 0, 10, -3, 4), -3, 1e-12);
    EXPECT_EQ(GetSignedOffset(0, 0, 0, 0, -3, 4), 0);
}

TEST(GeometryLines, PointInTriangle)
{
    struct Case
    {
        double x, y;
        bool strict, inside;
    } cases[] = {{1, 1, true, true},  {1, 1, false, true}, {0, 0, false, true},  {0, 0, true, false},
                 {2, 0, false, true}, {2, 0, true, false}, {5, 5, false, false}, {-1, 0, false, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsPointInTriangle(c.x, c.y, 0, 0, 4, 0, 0, 4, c.strict), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(IsPointInTriangle(c.x, c.y, 0, 0, 0, 4, 4, 0, c.strict), c.inside) << "clockwise " << c.x;
    }
}

TEST(GeometryIntersections, BearingLines)
{
    double x = 1, y = 1;
    EXPECT_FALSE(IntersectBearingLines(0, 0, 10, 5, 5, 190, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(IntersectBearingLines(0, 0, 10, 5, 5, 370, &x, &y)); // a whole turn apart
    EXPECT_TRUE(IntersectBearingLines(5, 0, 0, 0, 3, 90, &x, &y));
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 3, 1e-12);
    EXPECT_TRUE(IntersectBearingLines(0, 3, 90, 5, 0, 180, &x, &y));
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 3, 1e-12);
    EXPECT_TRUE(IntersectBearingLines(0, 0, 45, 10, 0, 315, &x, &y));
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);
}

TEST(GeometryIntersections, NearParallelLines)
{
    // Two lines through (0,0) and (0,1) that differ in bearing by a small angle d
    // meet at x = 1/tan(d) (about 1/d) on the first.
    for (double d : {1e-3, 1e-5, 1e-7})
    {
        double x = 0, y = 0;
        ASSERT_TRUE(IntersectBearingLines(0, 0, 90, 0, 1, 90 + d, &x, &y)) << d;
        double expected = 1.0 / std::tan(d * RuxNumeric::DegToRad);
        EXPECT_NEAR(x / expected, 1.0, 1e-6) << d;
        EXPECT_NEAR(y, 0.0, 1e-6 * expected) << d;
    }
    // Below 1e-10 degrees the lines count as parallel; the determinant form refuses
    // nearly parallel lines much earlier.
    double x = 0, y = 0;
    EXPECT_FALSE(IntersectBearingLines(0, 0, 90, 0, 1, 90 + 1e-11, &x, &y));
    EXPECT_FALSE(IntersectLines(0, 0, 1, 0, 0, 1, 1, 1 + 1e-7, &x, &y));
    EXPECT_TRUE(IntersectLines(0, 0, 1, 0, 0, 1, 1, 2, &x, &y));
    EXPECT_NEAR(x, -1, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
}

TEST(GeometryIntersections, LinesAndSegments)
{
    double x = 9, y = 9;
    EXPECT_TRUE(IntersectLinesByPoints(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);
    EXPECT_TRUE(IntersectLinesByPoints(0, 0, 10, 10, 0, 10, 10, 0, nullptr, nullptr));

    EXPECT_TRUE(IntersectSegments(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
    x = y = 7;
    EXPECT_FALSE(IntersectSegments(0, 0, 10, 10, 20, 0, 30, -10, &x, &y)); // lines meet outside
    EXPECT_EQ(x, 0);
    // A segment parallel to an axis never intersects.
    EXPECT_FALSE(IntersectSegments(5, -5, 5, 5, 0, 0, 10, 1, &x, &y));

    bool eastward = false;
    EXPECT_TRUE(IntersectLineSegment(0, 0, 10, 10, 0, 10, 10, 0, &x, &y, &eastward));
    EXPECT_TRUE(eastward);
    EXPECT_TRUE(IntersectLineSegment(10, 10, 0, 0, 0, 10, 10, 0, &x, &y, &eastward));
    EXPECT_FALSE(eastward);
    EXPECT_FALSE(IntersectLineSegment(0, 0, 4, 4, 0, 10, 10, 0, &x, &y, &eastward));
}

TEST(GeometryIntersections, LineCircle)
{
    double xa, ya, xb, yb;
    EXPECT_EQ(IntersectLineCircle(-10, 0, 10, 0, 0, 0, 5, &xa, &ya, &xb, &yb), 2);
    EXPECT_NEAR(xa, 5, 1e-12);
    EXPECT_NEAR(xb, -5, 1e-12);
    EXPECT_EQ(IntersectLineCircle(-10, 5, 10, 5, 0, 0, 5, &xa, &ya, nullptr, nullptr), 1);
    EXPECT_NEAR(xa, 0, 1e-12);
    EXPECT_NEAR(ya, 5, 1e-12);
    EXPECT_EQ(IntersectLineCircle(-10, 6, 10, 6, 0, 0, 5, &xa, &ya, &xb, &yb), 0);
    EXPECT_EQ(xa, 0);
    EXPECT_EQ(yb, 0);
    // Two equal points define no line.
    EXPECT_EQ(IntersectLineCircle(1, 1, 1, 1, 0, 0, 5, &xa, &ya, &xb, &yb), 0);
    EXPECT_FALSE(std::isnan(xa));
}

TEST(GeometryLines, BisectorOfCorner)
{
    EXPECT_EQ(GetBisectorBearing(0, 0, 0, 10, 0, 10 + 1e-12, 10, 10), -1.0);
    // North then east: the bisector on the right of the outgoing leg points south-east.
    EXPECT_NEAR(GetBisectorBearing(0, 0, 0, 10, 0, 10, 10, 10), 135, 1e-12);
    // North then west: still on the right of the outgoing (westbound) leg, to the north-east.
    EXPECT_NEAR(GetBisectorBearing(0, 0, 0, 10, 0, 10, -10, 10), 45, 1e-12);
}

TEST(GeometryMoving, ClosestApproach)
{
    double t, d, x1, y1, x2, y2;
    // Equal velocities: no relative motion.
    EXPECT_EQ(GetClosestApproach(0, 0, 5, 45, 3, 4, 5, 45, &t, &d, &x1, &y1, &x2, &y2), 0);
    EXPECT_DOUBLE_EQ(d, 5);
    EXPECT_EQ(x2, 3);
    // One heading east at 1 along y = 0, the other at rest at (10, 2): closest at t = 10.
    EXPECT_NEAR(GetClosestApproach(0, 0, 1, 90, 10, 2, 0, 0, &t, &d, &x1, &y1, &x2, &y2), 10, 1e-12);
    EXPECT_NEAR(d, 2, 1e-12);
    EXPECT_NEAR(x1, 10, 1e-12);
    // Already past: the time is negative.
    EXPECT_NEAR(GetClosestApproach(20, 0, 1, 90, 10, 2, 0, 0, &t, &d, &x1, &y1, &x2, &y2), -10, 1e-12);
}

TEST(GeometryMoving, RelativeVectors)
{
    double d = 0, b = 0;
    // Same target seen twice along the same line: no difference.
    GetRelativeVectorFull(0, 0, 10, 30, 30, 0, 10, &d, &b, false);
    EXPECT_NEAR(d, 0, 1e-12);
    GetRelativeVectorFull(0, 0, 10, 0, 90, 0, 10, &d, &b, false);
    EXPECT_NEAR(d, std::sqrt(200.0), 1e-12);
    EXPECT_NEAR(b, 315, 1e-9);
    // With direction perpendicular to the second bearing the second range drops out.
    GetRelativeVector(0, 0, 10, 0, 90, 0, 7, 0, &d, &b, false);
    EXPECT_NEAR(d, 10, 1e-12);
    EXPECT_NEAR(b, 0, 1e-9);
    GetRelativeVectorSum(3, 0, 90, 0, 4, 0, &d, &b, false);
    EXPECT_NEAR(d, 5, 1e-12);
    // Relative bearings are turned by the heading.
    double d2 = 0, b2 = 0;
    GetRelativeVectorFull(0, 0, 10, 0, 90, 30, 10, &d, &b, false);
    GetRelativeVectorFull(0, 0, 10, 30, 120, 30, 10, &d2, &b2, true);
    EXPECT_NEAR(d, d2, 1e-12);
}

} // namespace
