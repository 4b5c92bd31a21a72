#include "libraries/cad/tm/Polyseg.h"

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
