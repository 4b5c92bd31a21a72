#include "libraries/util/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

#include "libraries/core/Numeric.h"

using namespace RuxNumeric;

namespace
{
inline void PlanePut(double* p, double v)
{
    if (p)
        *p = v;
}

// Within 1e-10 of north or south (0, 180 or 360 degrees).
bool IsMeridianBearing(double b)
{
    return std::fabs(b) < Epsilon || std::fabs(b - 180.0) < Epsilon || std::fabs(b - 360.0) < Epsilon;
}

int Sign(double v)
{
    return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}
} // namespace

// ---------------------------------------------------------------- rotation and movement

void RotateVector90Cw(double& x, double& y)
{
    double t = x;
    x = y;
    y = -t;
}

void RotateVector90Ccw(double& x, double& y)
{
    double t = x;
    x = -y;
    y = t;
}

void NegateVector(double& x, double& y)
{
    x = -x;
    y = -y;
}

void RotatePoint(double& x, double& y, double angle)
{
    double a = angle * DegToRad;
    double c = std::cos(a), s = std::sin(a);
    double nx = x * c - y * s;
    double ny = y * c + x * s;
    x = nx;
    y = ny;
}

void GetPointAtBearing(double x, double y, double distance, double bearing, double* outX, double* outY)
{
    double b = bearing * DegToRad;
    PlanePut(outX, x + distance * std::sin(b));
    PlanePut(outY, y + distance * std::cos(b));
}

void GetPointAtBearing3D(double x, double y, double z, double distance, double bearing, double elevation, double* outX,
                         double* outY, double* outZ)
{
    double e = elevation * DegToRad;
    GetPointAtBearing(x, y, distance * std::cos(e), bearing, outX, outY);
    PlanePut(outZ, z + distance * std::sin(e));
}

bool MovePoint(double& x, double& y, double speed, double bearing, double time)
{
    if (speed == 0.0 || time == 0.0)
        return false;
    GetPointAtBearing(x, y, speed * time, bearing, &x, &y);
    return true;
}

bool MovePointScaled(double& x, double& y, double speed, double bearing, double scaleX, double scaleY, double time)
{
    if (std::fabs(scaleX) < 0.001 || std::fabs(scaleY) < 0.001 || time == 0.0 || speed == 0.0)
        return false;
    double b = bearing * DegToRad;
    x += speed * time * std::sin(b) / scaleX;
    y += speed * time * std::cos(b) / scaleY;
    return true;
}

void OffsetToGrid(double x, double y, double across, double along, double heading, double* outX, double* outY)
{
    double h = heading * DegToRad;
    double c = std::cos(h), s = std::sin(h);
    PlanePut(outX, x + across * c + along * s);
    PlanePut(outY, y + along * c - across * s);
}

void OffsetPointsToGrid(double x, double y, double x1, double y1, double x2, double y2, double heading, double* outX,
                        double* outY)
{
    OffsetToGrid(x, y, x2 - x1, y2 - y1, heading, outX, outY);
}

// ---------------------------------------------------------------- lengths and bearings

double GetLength2D(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

double GetNorm3D(double dx, double dy, double dz)
{
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double GetDistance2D(double x1, double y1, double x2, double y2, double radius)
{
    double c = GetLength2D(x2 - x1, y2 - y1);
    if (radius == 0.0)
        return c;
    double h = c / 2.0 / radius;
    if (h >= -1.0 && h <= 1.0)
        return 2.0 * radius * std::asin(h);
    return c;
}

double GetDistance3D(double x1, double y1, double z1, double x2, double y2, double z2, double radius)
{
    double plan = GetDistance2D(x1, y1, x2, y2, radius);
    double dz = z2 - z1;
    if (dz == 0.0)
        return plan;
    return std::sqrt(plan * plan + dz * dz);
}

double GetLength3D(double dx, double dy, double dz, double radius)
{
    return GetDistance3D(0.0, 0.0, 0.0, dx, dy, dz, radius);
}

double GetBearingRadians(double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    double b = std::atan2(dx, dy);
    if (b < 0.0)
        b += TwoPi;
    if (std::fabs(b - TwoPi) < Epsilon)
        b = 0.0;
    return b;
}

double GetBearing(double dx, double dy)
{
    return GetBearingRadians(dx, dy) * RadToDeg;
}

double GetArcBearingRadiansDelta(double dx, double dy, double radius, bool atStart)
{
    double beta = GetBearingRadians(dx, dy);
    if (radius == 0.0)
        return beta;
    double h = std::clamp((std::sqrt(dx * dx + dy * dy) / 2.0) / std::fabs(radius), -1.0, 1.0);
    double delta = atStart ? HalfPi - std::acos(h) : std::acos(h) - HalfPi;
    double r = radius > 0.0 ? beta - delta : beta + delta;
    if (r < 0.0)
        r += TwoPi;
    else if (r >= TwoPi)
        r -= TwoPi;
    return r;
}

double GetArcBearingRadians(double x1, double y1, double x2, double y2, double radius, bool atStart)
{
    return GetArcBearingRadiansDelta(x2 - x1, y2 - y1, radius, atStart);
}

double GetArcBearingDelta(double dx, double dy, double radius, bool atStart)
{
    return GetArcBearingRadiansDelta(dx, dy, radius, atStart) * RadToDeg;
}

double GetArcBearing(double x1, double y1, double x2, double y2, double radius, bool atStart)
{
    return GetArcBearingRadians(x1, y1, x2, y2, radius, atStart) * RadToDeg;
}

double GetSpeed(double dx, double dy, double dt)
{
    if (dt == 0.0)
        return 0.0;
    double d = std::sqrt(dx * dx + dy * dy);
    if (dt > 0.0)
        return d / dt;
    if (dt < -43200.0)
        return d / (dt + 86400.0);
    return d / std::fabs(dt);
}

double GetAlongDifference(double bearing1, double value1, double bearing2, double value2, double reference)
{
    return std::cos(GetAngleDifference(bearing1, reference) * DegToRad) * value1 -
           std::cos(GetAngleDifference(bearing2, reference) * DegToRad) * value2;
}

// ---------------------------------------------------------------- points and lines

int GetOrientation(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return Sign((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1));
}

int GetSideOfLine(double x1, double y1, double x2, double y2, double x, double y)
{
    double dx = x2 - x1, dy = y2 - y1;
    double v = dy * x - dx * y - (dy * x1 - dx * y1);
    if (v < -Epsilon)
        return -1;
    if (v > Epsilon)
        return 1;
    return 0;
}

double GetProjectionFactor(double x1, double y1, double x2, double y2, double x, double y)
{
    double t = (x - x1) * (x2 - x1) + (y - y1) * (y2 - y1);
    double len2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
    if (len2 > 0.0)
        t /= len2;
    if (std::fabs(t) < Epsilon)
        return 0.0;
    if (std::fabs(1.0 - t) < Epsilon)
        return 1.0;
    return t;
}

double GetSignedOffset(double x1, double y1, double x2, double y2, double x, double y)
{
    double ax = x2 - x1, ay = y2 - y1;
    double bx = x - x1, by = y - y1;
    double la = GetLength2D(ax, ay), lb = GetLength2D(bx, by);
    if (la == 0.0 || lb == 0.0)
        return 0.0;
    double c = (ax * bx + ay * by) / (la * lb);
    double offset = lb * std::sqrt(std::max(0.0, 1.0 - c * c));
    if (NormalizeAngle360(GetBearing(bx, by) - GetBearing(ax, ay)) > 180.0)
        offset = -offset;
    return offset;
}

bool IsPointInTriangle(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3,
                       bool strict)
{
    int s1 = GetOrientation(x1, y1, x2, y2, x, y);
    int s2 = GetOrientation(x2, y2, x3, y3, x, y);
    int s3 = GetOrientation(x3, y3, x1, y1, x, y);
    if (s1 == s2 && s2 == s3)
        return true;
    if (strict)
        return false;
    int zeros = (s1 == 0) + (s2 == 0) + (s3 == 0);
    if (zeros == 2)
        return true;
    if (zeros == 1)
    {
        if (s1 == 0)
            return s2 == s3;
        if (s2 == 0)
            return s1 == s3;
        return s1 == s2;
    }
    return false;
}

bool IntersectBearingLines(double x1, double y1, double bearing1, double x2, double y2, double bearing2, double* x,
                           double* y)
{
    PlanePut(x, 0.0);
    PlanePut(y, 0.0);
    // Bearings a whole turn apart are parallel too.
    double f = std::fabs(NormalizeAngle180(bearing1 - bearing2));
    if (f < Epsilon || std::fabs(180.0 - f) < Epsilon)
        return false;
    double rx = 0.0, ry = 0.0;
    if (IsMeridianBearing(bearing1))
    {
        rx = x1;
        ry = y2 + std::tan((90.0 - bearing2) * DegToRad) * (x1 - x2);
    }
    else if (IsMeridianBearing(bearing2))
    {
        rx = x2;
        ry = y1 + std::tan((90.0 - bearing1) * DegToRad) * (x2 - x1);
    }
    else
    {
        double m1 = std::tan((90.0 - bearing1) * DegToRad);
        double m2 = std::tan((90.0 - bearing2) * DegToRad);
        double c1 = y1 - m1 * x1;
        rx = (y2 - m2 * x2 - c1) / (m1 - m2);
        ry = c1 + m1 * rx;
    }
    PlanePut(x, rx);
    PlanePut(y, ry);
    return true;
}

bool IntersectLinesByPoints(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                            double* x, double* y)
{
    PlanePut(x, 0.0);
    PlanePut(y, 0.0);
    return IntersectBearingLines(x1, y1, GetBearing(x2 - x1, y2 - y1), x3, y3, GetBearing(x4 - x3, y4 - y3), x, y);
}

bool IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double* x,
                    double* y)
{
    PlanePut(x, 0.0);
    PlanePut(y, 0.0);
    double d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (std::fabs(d) < 1e-6)
        return false;
    double t = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / d;
    PlanePut(x, x1 + t * (x2 - x1));
    PlanePut(y, y1 + t * (y2 - y1));
    return true;
}

bool IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double* x, double* y)
{
    PlanePut(x, 0.0);
    PlanePut(y, 0.0);
    double px = 0.0, py = 0.0;
    if (!IntersectBearingLines(x1, y1, GetBearing(x2 - x1, y2 - y1), x3, y3, GetBearing(x4 - x3, y4 - y3), &px, &py))
        return false;
    auto strictlyInside = [](double v, double a, double b) { return v > std::min(a, b) && v < std::max(a, b); };
    if (!strictlyInside(px, x1, x2) || !strictlyInside(py, y1, y2) || !strictlyInside(px, x3, x4) ||
        !strictlyInside(py, y3, y4))
        return false;
    PlanePut(x, px);
    PlanePut(y, py);
    return true;
}

bool IntersectLineSegment(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                          double* x, double* y, bool* eastward)
{
    PlanePut(x, 0.0);
    PlanePut(y, 0.0);
    if (eastward)
        *eastward = true;
    double b1 = GetBearing(x2 - x1, y2 - y1);
    double px = 0.0, py = 0.0;
    if (!IntersectBearingLines(x3, y3, GetBearing(x4 - x3, y4 - y3), x1, y1, b1, &px, &py))
        return false;
    PlanePut(x, px);
    PlanePut(y, py);
    if (b1 >= 0.0 && b1 <= 180.0)
        return x1 <= px && px <= x2;
    if (eastward)
        *eastward = false;
    return x1 >= px && px >= x2;
}

int IntersectLineCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r, double* xa,
                        double* ya, double* xb, double* yb)
{
    PlanePut(xa, 0.0);
    PlanePut(ya, 0.0);
    PlanePut(xb, 0.0);
    PlanePut(yb, 0.0);
    double dx = x2 - x1, dy = y2 - y1;
    double A = dx * dx + dy * dy;
    // Two equal points give no line to intersect.
    if (A == 0.0)
        return 0;
    double B = 2.0 * ((y1 - cy) * dy + (x1 - cx) * dx);
    double C = cx * cx + cy * cy + x1 * x1 + y1 * y1 - 2.0 * (x1 * cx + y1 * cy) - r * r;
    double D = B * B - 4.0 * A * C;
    if (D == 0.0)
    {
        double t = -B / (2.0 * A);
        PlanePut(xa, x1 + t * dx);
        PlanePut(ya, y1 + t * dy);
        return 1;
    }
    if (D > 0.0)
    {
        double s = std::sqrt(D);
        double ta = (-B + s) / (2.0 * A);
        double tb = (-B - s) / (2.0 * A);
        PlanePut(xa, x1 + ta * dx);
        PlanePut(ya, y1 + ta * dy);
        PlanePut(xb, x1 + tb * dx);
        PlanePut(yb, y1 + tb * dy);
        return 2;
    }
    return 0;
}

double GetBisectorBearing(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (x1 != x2 || y1 != y2)
        return -1.0;
    double back = NormalizeAngle360(GetBearing(x1 - x0, y1 - y0) + 180.0);
    double out = GetBearing(x3 - x2, y3 - y2);
    double m = (back + out) / 2.0;
    if (NormalizeAngle360(m - out) < 180.0)
        return m;
    return NormalizeAngle360(m + 180.0);
}

// ---------------------------------------------------------------- moving points

double GetClosestApproach(double x1, double y1, double speed1, double course1, double x2, double y2, double speed2,
                          double course2, double* t, double* distance, double* x1c, double* y1c, double* x2c,
                          double* y2c)
{
    double c1 = course1 * DegToRad, c2 = course2 * DegToRad;
    double v1e = speed1 * std::sin(c1), v1n = speed1 * std::cos(c1);
    double v2e = speed2 * std::sin(c2), v2n = speed2 * std::cos(c2);
    double vE = v1e - v2e, vN = v1n - v2n;
    double v2 = vE * vE + vN * vN;
    double time = 0.0;
    if (v2 >= 1e-6)
        time = -((y1 - y2) * vN + (x1 - x2) * vE) / v2;
    double ax = x1 + v1e * time, ay = y1 + v1n * time;
    double bx = x2 + v2e * time, by = y2 + v2n * time;
    PlanePut(t, time);
    PlanePut(distance, GetLength2D(bx - ax, by - ay));
    PlanePut(x1c, ax);
    PlanePut(y1c, ay);
    PlanePut(x2c, bx);
    PlanePut(y2c, by);
    return time;
}

namespace
{
void PutVector(double vx, double vy, double* distance, double* bearing)
{
    PlanePut(distance, GetLength2D(vx, vy));
    PlanePut(bearing, GetBearing(vx, vy));
}
} // namespace

void GetRelativeVector(double, double, double range1, double bearing1, double bearing2, double heading, double range2,
                       double direction, double* distance, double* bearing, bool relative)
{
    double t1 = (relative ? bearing1 : bearing1 + heading) * DegToRad;
    double t2deg = relative ? bearing2 - heading : bearing2;
    double m = std::cos(((relative ? direction : heading + direction) - t2deg) * DegToRad);
    double t2 = t2deg * DegToRad;
    PutVector(range1 * std::sin(t1) - m * range2 * std::sin(t2), range1 * std::cos(t1) - m * range2 * std::cos(t2),
              distance, bearing);
}

void GetRelativeVectorFull(double, double, double range1, double bearing1, double bearing2, double heading,
                           double range2, double* distance, double* bearing, bool relative)
{
    double t1 = (relative ? bearing1 : bearing1 + heading) * DegToRad;
    double t2 = (relative ? bearing2 - heading : bearing2) * DegToRad;
    PutVector(range1 * std::sin(t1) - range2 * std::sin(t2), range1 * std::cos(t1) - range2 * std::cos(t2), distance,
              bearing);
}

void GetRelativeVectorSum(double range1, double bearing1, double bearing2, double heading, double range2, double offset,
                          double* distance, double* bearing, bool relative)
{
    double t1 = (relative ? bearing1 : bearing1 + heading) * DegToRad;
    double t2 = (relative ? (bearing2 - heading) + (offset - heading) : bearing2 + offset) * DegToRad;
    PutVector(range2 * std::sin(t2) - range1 * std::sin(t1), range2 * std::cos(t2) - range1 * std::cos(t1), distance,
              bearing);
}
