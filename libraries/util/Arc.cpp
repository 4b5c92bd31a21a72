#include "libraries/util/Arc.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

using namespace RuxNumeric;

namespace
{
inline void Put(double* p, double v)
{
    if (p)
        *p = v;
}

inline double Clamp1(double v)
{
    return std::clamp(v, -1.0, 1.0);
}

// Start tangent (radians) of an arc of signed radius over a chord of length c
// with bearing beta.
double StartTangent(double c, double beta, double radius)
{
    double alpha = std::acos(Clamp1((c / 2.0) / std::fabs(radius)));
    return radius > 0.0 ? alpha + beta - HalfPi : beta - alpha + HalfPi;
}

double OnceInto2Pi(double r)
{
    if (r < 0.0)
        r += TwoPi;
    else if (r >= TwoPi)
        r -= TwoPi;
    return r;
}
} // namespace

// ---------------------------------------------------------------- arcs between points

double GetArcHeightDelta(double dx, double dy, double radius)
{
    if (radius == 0.0)
        return 0.0;
    double h = GetLength2D(dx, dy) / 2.0;
    double r = std::fabs(radius);
    if (h > r)
        return 0.0;
    return r - std::sqrt(radius * radius - h * h);
}

double GetArcHeight(double x1, double y1, double x2, double y2, double radius)
{
    return GetArcHeightDelta(x2 - x1, y2 - y1, radius);
}

double GetArcLength(double x1, double y1, double x2, double y2, double radius)
{
    double c = GetLength2D(x2 - x1, y2 - y1);
    if (radius != 0.0 && c > 0.0)
        // A chord longer than the diameter is taken as a half circle rather
        // than giving no number at all.
        return 2.0 * radius * std::asin(Clamp1(c / (2.0 * radius)));
    return c;
}

double GetArcMidPoint(double x1, double y1, double x2, double y2, double radius, double* x, double* y)
{
    double dx = x2 - x1, dy = y2 - y1;
    double beta = GetBearingRadians(dx, dy);
    double mx = (x1 + x2) / 2.0, my = (y1 + y2) / 2.0;
    if (radius != 0.0)
    {
        double c = GetLength2D(dx, dy);
        double h = Clamp1(c / 2.0 / std::fabs(radius));
        double height = std::fabs(radius) * (1.0 - std::sin(std::acos(h)));
        double dir = radius > 0.0 ? beta - HalfPi : beta + HalfPi;
        mx += height * std::sin(dir);
        my += height * std::cos(dir);
    }
    Put(x, mx);
    Put(y, my);
    return OnceInto2Pi(beta);
}

void GetArcCentre(const double* x1, const double* y1, const double* x2, const double* y2, const double* radius,
                  double* x, double* y, bool byAngles)
{
    if (!x1 || !y1 || !x2 || !y2 || !radius)
        return;
    double R = *radius;
    double dx = *x2 - *x1, dy = *y2 - *y1;
    double c = GetLength2D(dx, dy);
    // Coincident points give no chord normal; the angle form still places a centre.
    if (byAngles || c == 0.0)
    {
        double beta = GetBearingRadians(dx, dy);
        double alpha = std::acos(Clamp1((c / 2.0) / std::fabs(R)));
        double theta = R > 0.0 ? beta + alpha : beta - alpha;
        Put(x, *x1 + std::fabs(R) * std::sin(theta));
        Put(y, *y1 + std::fabs(R) * std::cos(theta));
        return;
    }
    // A chord longer than the diameter puts the centre on the chord midpoint.
    double d = std::sqrt(std::max(0.0, R * R - c * c / 4.0));
    double nx = R > 0.0 ? dy / c : -dy / c;
    double ny = R > 0.0 ? -dx / c : dx / c;
    Put(x, (*x1 + *x2) / 2.0 + d * nx);
    Put(y, (*y1 + *y2) / 2.0 + d * ny);
}

double GetCircleThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3, double* cx, double* cy)
{
    double g = (y3 - y1) * x2 + (y2 - y3) * x1 + (y1 - y2) * x3;
    if (std::fabs(g) <= Epsilon)
        return -1.0;
    double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
    double d = 2.0 * (x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
    double ux = (s1 * (y2 - y3) + s2 * (y3 - y1) + s3 * (y1 - y2)) / d;
    double uy = (s1 * (x3 - x2) + s2 * (x1 - x3) + s3 * (x2 - x1)) / d;
    Put(cx, ux);
    Put(cy, uy);
    return GetLength2D(x1 - ux, y1 - uy);
}

bool GetArcBearingSpan(const double* x1, const double* y1, const double* x2, const double* y2, const double* cx,
                       const double* cy, double* start, double* end)
{
    if (!x1 || !y1 || !x2 || !y2 || !cx || !cy)
        return false;
    double s = GetBearing(*x1 - *cx, *y1 - *cy);
    double e = GetBearing(*x2 - *cx, *y2 - *cy);
    if (e < s)
        e += 360.0;
    bool swapped = false;
    if (e - s > 180.0)
    {
        std::swap(s, e);
        swapped = true;
    }
    if (e < s)
        e += 360.0;
    Put(start, s);
    Put(end, e);
    return swapped;
}

double GetArcAngleStep(double start, double end, const double* radius, int minCount, double maxChord)
{
    double sweep = NormalizeAngle360(end - start);
    if (sweep < 1e-4)
        sweep = 360.0;
    double r = radius ? *radius : 0.0;
    // A chord limit of zero or below sets no count; the count is at least one.
    double n = 0.0;
    if (maxChord > 0.0)
        n = std::floor(std::fabs(sweep / 360.0 * r * TwoPi) / maxChord);
    n = std::min(n, static_cast<double>(INT_MAX));
    double count = std::max({static_cast<double>(minCount), n, 1.0});
    double step = sweep / count;
    if (step < 0.1)
        step = 0.1;
    return step;
}

bool CompareRadialBearings(int code, double cx, double cy, double x1, double y1, double x2, double y2)
{
    double m = GetBearing(x1 - cx, y1 - cy);
    double o = GetBearing(x2 - cx, y2 - cy);
    if (code == 2 || code == 3)
        return m <= o;
    if (code == 1 || code == 4)
        return m >= o;
    return true;
}

bool IntersectRadialLineWithArc(double radius, double start, double end, double cx, double cy, double x1, double y1,
                                double x2, double y2, double* x, double* y, int* code)
{
    Put(x, 0.0);
    Put(y, 0.0);
    int c = 1;
    double r = GetBearing(x2 - x1, y2 - y1);
    double rBack = NormalizeAngle360(r + 180.0);
    double t = GetBearing(x1 - cx, y1 - cy);
    double v = GetBearing(x2 - cx, y2 - cy);

    double sx = cx + radius * std::sin(start * DegToRad), sy = cy + radius * std::cos(start * DegToRad);
    double ex = cx + radius * std::sin(end * DegToRad), ey = cy + radius * std::cos(end * DegToRad);
    if (sx < ex)
        c = sy > ey ? 2 : 1;
    else
        c = sy > ey ? 3 : 4;
    if (code)
        *code = c;

    if (r == start || rBack == start)
    {
        Put(x, sx);
        Put(y, sy);
        return true;
    }
    if (r == end || rBack == end)
    {
        Put(x, ex);
        Put(y, ey);
        return true;
    }
    bool away = r == t && t == v;
    bool towards = t == v && v == rBack;
    if (!away && !towards)
        return false;
    if (towards)
    {
        Put(x, cx + radius * std::sin(t * DegToRad));
        Put(y, cy + radius * std::cos(t * DegToRad));
    }
    double refX = (c == 1 || c == 2) ? sx : ex;
    bool below = cx < refX;
    bool descending; // start > t > end
    switch (c)
    {
    case 1: descending = below; break;
    case 2: descending = !below; break;
    case 3: descending = !below; break;
    default: descending = below; break;
    }
    bool inside = descending ? (start > t && t > end) : (start < t && t < end);
    if (!inside)
        return false;
    Put(x, cx + radius * std::sin(t * DegToRad));
    Put(y, cy + radius * std::cos(t * DegToRad));
    return true;
}

// ---------------------------------------------------------------- chords and moves

double GetChordOfArc(double length, double heading1, double heading2, double* chord, double* bearing)
{
    double delta = GetAngleDifference(heading2, heading1);
    double c = length * Sinc(std::fabs(delta) * Pi / 360.0);
    double m = (heading1 + heading2) / 2.0;
    if (std::fabs(heading2 - heading1) > 180.0)
        m -= 180.0;
    Put(chord, c);
    Put(bearing, NormalizeAngle360(m));
    return c;
}

void MovePointOnArc(double x, double y, double length, double heading1, double heading2, double* outX, double* outY)
{
    double c = 0.0, b = 0.0;
    GetChordOfArc(length, heading1, heading2, &c, &b);
    GetPointAtBearing(x, y, c, b, outX, outY);
}

void MovePointOnArcWithOffset(double x, double y, double offset, double length, double heading1, double heading2,
                              double* outX, double* outY)
{
    double px = 0.0, py = 0.0;
    MovePointOnArc(x, y, length, heading1, heading2, &px, &py);
    double h = heading2 * DegToRad;
    Put(outX, px + offset * std::cos(h));
    Put(outY, py - offset * std::sin(h));
}

void MoveOffsetPointOnArc(double x, double y, double offset1, double chainage1, double offset2, double chainage2,
                          double heading1, double heading2, double* outX, double* outY)
{
    double h1 = heading1 * DegToRad, h2 = heading2 * DegToRad;
    double px = x - offset1 * std::cos(h1);
    double py = y + offset1 * std::sin(h1);
    double c = 0.0, b = 0.0;
    GetChordOfArc(chainage2 - chainage1, heading1, heading2, &c, &b);
    GetPointAtBearing(px, py, c, b, &px, &py);
    Put(outX, px + offset2 * std::cos(h2));
    Put(outY, py - offset2 * std::sin(h2));
}

bool MovePointOnTurn(double& x, double& y, double speed, double heading, double rate, double time)
{
    if (time == 0.0 || speed == 0.0)
        return false;
    double d = speed * time;
    if (rate == 0.0)
    {
        GetPointAtBearing(x, y, d, heading, &x, &y);
        return true;
    }
    double theta = rate * time;
    double direction, length;
    if (std::fabs(theta) <= 180.0)
    {
        double end = heading + theta;
        direction = GetMeanAngle360(end, heading);
        length = d * Sinc(GetAngleDifference(end, heading) * Pi / 360.0);
    }
    else
    {
        // Beyond half a turn the chord is that of the complementary arc.
        double h = heading - 180.0;
        double end = h + theta;
        direction = GetMeanAngle360(end, h);
        length = Sinc(GetAngleDifference(end, h) * Pi / 360.0) * (speed * 360.0 / std::fabs(rate) - d);
    }
    double a = direction * DegToRad;
    x += length * std::sin(a);
    y += length * std::cos(a);
    return true;
}

bool MovePointOnTurnScaled(double& x, double& y, double speed, double heading, double rate, double scaleX,
                           double scaleY, double time)
{
    if (std::fabs(scaleX) < 0.001 || std::fabs(scaleY) < 0.001)
        return false;
    double dx = 0.0, dy = 0.0;
    if (!MovePointOnTurn(dx, dy, speed, heading, rate, time))
        return false;
    x += dx / scaleX;
    y += dy / scaleY;
    return true;
}

// ---------------------------------------------------------------- sections

double GetPointOnArcAtChainage(double chainage, double x1, double y1, double chainage1, double x2, double y2,
                               double chainage2, double radius, double* x, double* y)
{
    bool reversed = false;
    if (chainage1 > chainage2)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(chainage1, chainage2);
        radius = -radius;
        reversed = true;
    }
    double dx = x2 - x1, dy = y2 - y1;
    double c = GetLength2D(dx, dy);
    double beta = GetBearingRadians(dx, dy);
    double span = chainage2 - chainage1;
    double px = x1, py = y1, direction = beta;

    if (radius == 0.0)
    {
        double L = span > 0.0 ? span : c;
        double t = L > 0.0 ? (chainage - chainage1) / L : 0.0;
        px = x1 + t * dx;
        py = y1 + t * dy;
        direction = beta;
    }
    else if (chainage == chainage1)
    {
        direction = StartTangent(c, beta, radius);
    }
    else
    {
        double R = radius;
        double alpha = std::acos(Clamp1((c / 2.0) / std::fabs(R)));
        double arcLength = 2.0 * R * std::asin(Clamp1(c / (2.0 * R)));
        double s = span > 0.0 ? (chainage - chainage1) / span * arcLength : (chainage - chainage1) * 1000.0;
        double cp = 2.0 * R * std::sin(s / (2.0 * R));
        double delta = alpha - std::acos(Clamp1((cp / 2.0) / std::fabs(R)));
        if (R > 0.0)
            delta = -delta;
        double gamma = beta - delta;
        px = x1 + cp * std::sin(gamma);
        py = y1 + cp * std::cos(gamma);
        double rx = x2 - px, ry = y2 - py;
        double rc = GetLength2D(rx, ry);
        // At the end of the section the remaining chord has no direction of
        // its own: the arc's end tangent holds there.
        if (rc <= 1e-9 * std::max(1.0, std::fabs(R)))
            direction = GetArcBearingRadiansDelta(dx, dy, R, false);
        else
            direction = StartTangent(rc, GetBearingRadians(rx, ry), R);
    }
    direction = OnceInto2Pi(direction);
    if (reversed)
        direction = direction < Pi ? direction + Pi : direction - Pi;
    Put(x, px);
    Put(y, py);
    return direction;
}

double ProjectPointOnLineOrArc(double x1, double y1, double x2, double y2, double radius, double x, double y,
                               double* along, double* remaining, double* offset, double* length, double* direction)
{
    Put(along, 0.0);
    Put(remaining, 0.0);
    Put(offset, 0.0);
    Put(length, 0.0);
    Put(direction, 0.0);
    double dx = x2 - x1, dy = y2 - y1;
    if (radius == 0.0)
    {
        double len = GetLength2D(dx, dy);
        double dist = GetLength2D(x - x1, y - y1);
        Put(length, len);
        Put(direction, GetBearing(dx, dy));
        // A point on the start has all of the section still ahead.
        double a = 0.0;
        Put(remaining, len);
        if (len != 0.0 && dist != 0.0)
        {
            double cosA = (dx * (x - x1) + dy * (y - y1)) / (len * dist);
            a = cosA * dist;
            double off = std::sqrt(std::max(0.0, 1.0 - cosA * cosA)) * dist;
            if (NormalizeAngle360(GetBearing(x - x1, y - y1) - GetBearing(dx, dy)) > 180.0)
                off = -off;
            Put(along, a);
            Put(remaining, len - a);
            Put(offset, off);
        }
        return a;
    }
    double tangent = GetArcBearingRadiansDelta(dx, dy, radius, true);
    double toCentre = radius >= 0.0 ? tangent + HalfPi : tangent - HalfPi;
    double r = std::fabs(radius);
    double cx = x1 + r * std::sin(toCentre), cy = y1 + r * std::cos(toCentre);
    double dc = GetLength2D(x - cx, y - cy);
    Put(offset, radius > 0.0 ? radius - dc : dc + radius);
    double w = GetBearing(x1 - cx, y1 - cy);
    double e = GetBearing(x2 - cx, y2 - cy);
    double b = GetBearing(x - cx, y - cy);
    double A = NormalizeAngle360(e - w);
    double len, fraction, dir;
    if (A <= 180.0)
    {
        len = radius * TwoPi * A / 360.0;
        fraction = A > 0.0 ? NormalizeAngle360(b - w) / A : 0.0;
        dir = b + 90.0;
    }
    else
    {
        len = radius * -TwoPi * (360.0 - A) / 360.0;
        fraction = NormalizeAngle360(w - b) / (360.0 - A);
        dir = b - 90.0;
    }
    double a = fraction * len;
    Put(along, a);
    Put(remaining, len - a);
    Put(length, len);
    Put(direction, NormalizeAngle360(dir));
    return a;
}
