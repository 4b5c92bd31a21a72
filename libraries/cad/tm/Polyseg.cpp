#include "libraries/cad/tm/Polyseg.h"

#include <algorithm>
#include <cmath>

namespace Rux::tm
{
namespace
{
bool Finite(const PolysegElement& x)
{
    return std::isfinite(x.e0) && std::isfinite(x.n0) && std::isfinite(x.e1) && std::isfinite(x.n1) &&
           std::isfinite(x.radius) && std::isfinite(x.ce) && std::isfinite(x.cn);
}

// Where the lines through a and b cross; false when they are (nearly) parallel.
bool Cross(const PolysegElement& a, const PolysegElement& b, double* e, double* n)
{
    const double ax = a.e1 - a.e0, ay = a.n1 - a.n0;
    const double bx = b.e1 - b.e0, by = b.n1 - b.n0;
    const double cross = ax * by - ay * bx;
    if (std::fabs(cross) <= 1e-12 * std::hypot(ax, ay) * std::hypot(bx, by))
        return false;
    const double t = ((b.e0 - a.e0) * by - (b.n0 - a.n0) * bx) / cross;
    *e = a.e0 + t * ax;
    *n = a.n0 + t * ay;
    return true;
}
} // namespace

double SignedArcRadius(double e0, double n0, double e1, double n1, double ce, double cn)
{
    const double r = std::hypot(e0 - ce, n0 - cn);
    // The cross product of the chord with the centre's direction is negative
    // for a centre on the right (east is x, north is y).
    const double cross = (e1 - e0) * (cn - n0) - (n1 - n0) * (ce - e0);
    return cross > 0 ? -r : r;
}

namespace
{
// The signed sweep of an arc element in the mathematical sense (counter-
// clockwise positive, east as x and north as y): a centre on the right turns
// the line clockwise. Arcs are minor arcs, as the set's radius points make them.
double Sweep(const PolysegElement& x)
{
    const double chord = std::hypot(x.e1 - x.e0, x.n1 - x.n0);
    const double r = std::fabs(x.radius);
    const double half = std::asin(std::min(1.0, chord / (2.0 * r)));
    return x.radius > 0 ? -2.0 * half : 2.0 * half;
}
} // namespace

double ElementLength(const PolysegElement& x)
{
    const double chord = std::hypot(x.e1 - x.e0, x.n1 - x.n0);
    if (x.radius == 0.0)
        return chord;
    return std::fabs(x.radius * Sweep(x));
}

bool LocateStation(const Polyseg& line, double station, double* e, double* n, double* z, double* dirE, double* dirN)
{
    if (line.empty() || !std::isfinite(station) || station < -1e-9)
        return false;
    double before = 0.0;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const PolysegElement& x = line[i];
        const double length = ElementLength(x);
        const bool last = i + 1 == line.size();
        if (station > before + length && !(last && station <= before + length + 1e-9))
        {
            before += length;
            continue;
        }
        const double f = length > 0.0 ? std::clamp((station - before) / length, 0.0, 1.0) : 0.0;
        *z = x.z0 + f * (x.z1 - x.z0);
        if (x.radius == 0.0)
        {
            *e = x.e0 + f * (x.e1 - x.e0);
            *n = x.n0 + f * (x.n1 - x.n0);
            const double chord = std::hypot(x.e1 - x.e0, x.n1 - x.n0);
            *dirE = chord > 0.0 ? (x.e1 - x.e0) / chord : 0.0;
            *dirN = chord > 0.0 ? (x.n1 - x.n0) / chord : 0.0;
            return true;
        }
        const double sweep = Sweep(x);
        const double r = std::hypot(x.e0 - x.ce, x.n0 - x.cn);
        const double phi = std::atan2(x.n0 - x.cn, x.e0 - x.ce) + f * sweep;
        *e = x.ce + r * std::cos(phi);
        *n = x.cn + r * std::sin(phi);
        // The tangent turns the way the sweep runs.
        const double s = sweep < 0 ? -1.0 : 1.0;
        *dirE = -s * std::sin(phi);
        *dirN = s * std::cos(phi);
        return true;
    }
    return false;
}

void PolysegArea(const Polyseg& line, double* area, double* perimeter)
{
    // Twice the signed area by Green's theorem, element by element: a chord
    // gives x0 y1 - x1 y0, an arc about c of radius r and sweep s gives
    // r^2 s + cx (y1 - y0) - cy (x1 - x0).
    // Coordinates count from the first vertex, so survey-sized eastings and
    // northings do not cancel each other's digits away.
    double twice = 0.0, length = 0.0;
    const double oe = line.empty() ? 0.0 : line.front().e0, on = line.empty() ? 0.0 : line.front().n0;
    for (const PolysegElement& x : line)
    {
        length += ElementLength(x);
        const double e0 = x.e0 - oe, n0 = x.n0 - on, e1 = x.e1 - oe, n1 = x.n1 - on;
        if (x.radius == 0.0)
            twice += e0 * n1 - e1 * n0;
        else
        {
            const double r = std::hypot(x.e0 - x.ce, x.n0 - x.cn);
            twice += r * r * Sweep(x) + (x.ce - oe) * (n1 - n0) - (x.cn - on) * (e1 - e0);
        }
    }
    if (!line.empty())
    {
        const PolysegElement& last = line.back();
        // The closing chord from the end back to the first vertex (the origin).
        length += std::hypot(line.front().e0 - last.e1, line.front().n0 - last.n1);
    }
    *area = std::fabs(twice) / 2.0;
    *perimeter = length;
}

bool OffsetPolyseg(const Polyseg& in, double offset, Polyseg& out)
{
    out.clear();
    if (in.empty() || !std::isfinite(offset))
        return false;
    Polyseg shifted;
    shifted.reserve(in.size());
    for (const PolysegElement& x : in)
    {
        if (!Finite(x))
            return false;
        PolysegElement y = x;
        if (x.radius == 0.0)
        {
            const double length = std::hypot(x.e1 - x.e0, x.n1 - x.n0);
            if (!(length > 0.0))
                continue; // a zero-length element has no direction to shift along
            // The right-hand normal of the direction (de, dn) is (dn, -de).
            const double re = (x.n1 - x.n0) / length * offset, rn = -(x.e1 - x.e0) / length * offset;
            y.e0 += re, y.n0 += rn, y.e1 += re, y.n1 += rn;
        }
        else
        {
            const double r0 = std::hypot(x.e0 - x.ce, x.n0 - x.cn), r1 = std::hypot(x.e1 - x.ce, x.n1 - x.cn);
            // A centre on the right comes nearer with a move to the right.
            const double shrink = x.radius > 0 ? offset : -offset;
            if (!(r0 > 0.0) || !(r1 > 0.0) || !(r0 - shrink > 0.0) || !(r1 - shrink > 0.0))
                return false;
            const double f0 = (r0 - shrink) / r0, f1 = (r1 - shrink) / r1;
            y.e0 = x.ce + (x.e0 - x.ce) * f0, y.n0 = x.cn + (x.n0 - x.cn) * f0;
            y.e1 = x.ce + (x.e1 - x.ce) * f1, y.n1 = x.cn + (x.n1 - x.cn) * f1;
            y.radius = x.radius > 0 ? r0 - shrink : -(r0 - shrink);
        }
        shifted.push_back(y);
    }
    if (shifted.empty())
        return false;
    for (size_t i = 0; i < shifted.size(); ++i)
    {
        if (i > 0)
        {
            PolysegElement& a = out.back();
            PolysegElement& b = shifted[i];
            double e = 0, n = 0;
            if (a.radius == 0.0 && b.radius == 0.0 && Cross(a, b, &e, &n))
            {
                a.e1 = b.e0 = e;
                a.n1 = b.n0 = n;
            }
            else if (std::hypot(a.e1 - b.e0, a.n1 - b.n0) > 1e-9)
            {
                PolysegElement link;
                link.e0 = a.e1, link.n0 = a.n1, link.z0 = a.z1;
                link.e1 = b.e0, link.n1 = b.n0, link.z1 = b.z0;
                out.push_back(link);
            }
        }
        out.push_back(shifted[i]);
    }
    for (const PolysegElement& x : out)
        if (!Finite(x))
        {
            out.clear();
            return false;
        }
    return true;
}

} // namespace Rux::tm
