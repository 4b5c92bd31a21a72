// Containment, polygons, snapping, clean-up and growing of areas.
#include "libraries/geometry/area.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace Rux::cg
{
namespace
{
constexpr double Pi = 3.14159265358979323846;

// Picks the nearest feature by sign: past b, before a, or beside the segment, where the cross
// product over the length is the perpendicular distance. With a=(0,0) and b=(4,0), (6,0) is 2 from
// b, and (1,3) gives |1*0 - 3*4| / 4 = 3.
double SegmentDistance(const point& p, const point& a, const point& b)
{
    const double abx = b.x - a.x, aby = b.y - a.y;
    if (abx * (p.x - b.x) + aby * (p.y - b.y) > 0.0)
        return std::hypot(p.x - b.x, p.y - b.y);
    if (-abx * (p.x - a.x) - aby * (p.y - a.y) > 0.0)
        return std::hypot(p.x - a.x, p.y - a.y);
    const double len = std::hypot(abx, aby);
    // A zero-length segment makes both dot products 0 and so reaches this point; the division
    // below would fail on it.
    if (len == 0.0)
        return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * aby - (p.y - a.y) * abx) / len;
}

double Dist2(const point& a, const point& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Keeps points nearer than t to segment ab but farther than t from both ends, so an edge never
// gains its own end points or near copies of them. With t = 0 nothing qualifies, since a distance
// is never below 0.
std::vector<point> Candidates(const std::vector<point>& all, const point& a, const point& b, double t)
{
    std::vector<point> out;
    for (const auto& p : all)
        if (Dist2(p, a) > t * t && Dist2(p, b) > t * t && SegmentDistance(p, a, b) < t)
            out.push_back(p);
    // The caller inserts these between a and b as they come, so they must run from a towards b.
    std::sort(out.begin(), out.end(), [&](const point& u, const point& v) { return Dist2(u, a) < Dist2(v, a); });
    return out;
}
} // namespace

std::vector<point> area_vertices(const area& a)
{
    std::vector<point> out;
    for (const auto& r : a.edges)
        out.insert(out.end(), r.points.begin(), r.points.end());
    return out;
}

// Counts the edges crossed to the left of pt and flips on each one. In the square
// (0,0),(4,0),(4,4),(0,4), the point (2,2) has only the edge at x=0 to its left, so one flip
// leaves it inside.
bool ring_contains(const point& pt, const area::edge& ring)
{
    const auto& pts = ring.points;
    const size_t n = pts.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i)
    {
        const point& p = pts[i];
        const point& q = pts[(i + 1) % n];
        if (p.y == pt.y && q.y == pt.y && std::min(p.x, q.x) <= pt.x && pt.x <= std::max(p.x, q.x))
            return false;
        if ((pt.y > p.y && pt.y > q.y) || (pt.y < p.y && pt.y < q.y))
            continue;
        // A horizontal edge has no slope to divide by, so p.x stands in for it.
        const double fx = p.y != q.y ? p.x + (q.x - p.x) * (pt.y - p.y) / (q.y - p.y) : p.x;
        if (fx == pt.x)
            return false;
        if (p.y == q.y)
            continue;
        // An edge counts at its upper end but not at its lower one. A vertex where the ring passes
        // on upwards is thus counted once, and a peak or a valley twice or not at all, which keeps
        // the parity right.
        if (fx < pt.x && pt.y != std::min(p.y, q.y))
            inside = !inside;
    }
    return inside;
}

// Compares exactly, with no tolerance: a point that rounding has moved off a slanted edge does not
// touch it.
bool ring_touches(const point& pt, const area::edge& ring)
{
    const auto& pts = ring.points;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i)
    {
        const point& p = pts[i];
        const point& q = pts[(i + 1) % n];
        if (p == pt)
            return true;
        if ((pt.y > p.y && pt.y > q.y) || (pt.y < p.y && pt.y < q.y))
            continue;
        if (p.y == q.y)
        {
            if (std::min(p.x, q.x) <= pt.x && pt.x <= std::max(p.x, q.x))
                return true;
            continue;
        }
        const double fx = p.x + (q.x - p.x) * (pt.y - p.y) / (q.y - p.y);
        if (fx == pt.x)
            return true;
    }
    return false;
}

// A point on a ring's boundary flips the parity only if that ring kind is closed. On the edge of a
// hole within an outer ring, openHole = true leaves the single outer flip, so the point is
// contained; openHole = false adds a second flip and excludes it.
bool area_contains_parity(const point& p, const std::vector<area::edge>& rings, bool openOuter, bool openHole)
{
    bool a = false;
    for (const auto& r : rings)
    {
        const bool closed = r.hole ? !openHole : !openOuter;
        if (ring_contains(p, r) || (closed && ring_touches(p, r)))
            a = !a;
    }
    return a;
}

bool area_contains(const point& p, const area& ar, bool openOuter, bool openHole)
{
    if (ar.edges.empty())
        return false;
    const bool a = area_contains_parity(p, ar.edges, openOuter, openHole);
    // A negative net area marks a complemented region, which is everything outside its rings. A
    // lone 10 by 10 hole has net -100, so its centre has odd parity and is reported as not
    // contained.
    return area_net_area(ar) >= 0.0 ? a : !a;
}

// Holes are given out by their first point alone. Without an outer ring the result is empty and
// the holes are dropped.
std::vector<std::vector<area::edge>> area_polygons(const area& a)
{
    std::vector<std::vector<area::edge>> polys;
    for (const auto& r : a.edges)
        if (!r.hole)
            polys.push_back({r});
    if (polys.empty())
        return polys;
    // Clockwise outer rings have negative areas, so descending order puts the smallest first (-4
    // before -100), and a hole goes to the innermost polygon around it.
    std::stable_sort(polys.begin(), polys.end(),
                     [](const auto& u, const auto& v) { return ring_signed_area(u[0]) > ring_signed_area(v[0]); });
    for (const auto& h : a.edges)
    {
        if (!h.hole)
            continue;
        const point f = h.points.empty() ? point{} : h.points.front();
        // The last polygon is the fallback and is not tested, so every hole finds a place.
        size_t target = polys.size() - 1;
        for (size_t i = 0; i + 1 < polys.size(); ++i)
        {
            bool b = false;
            double net = 0.0;
            // Holes attached earlier take part in the parity and the net area, so a point inside
            // one of them does not count as inside this polygon.
            for (const auto& r : polys[i])
            {
                if (ring_contains(f, r) || ring_touches(f, r))
                    b = !b;
                double s = std::fabs(ring_signed_area(r));
                net += r.hole ? -s : s;
            }
            if (net >= 0.0 ? b : !b)
            {
                target = i;
                break;
            }
        }
        polys[target].push_back(h);
    }
    return polys;
}

// Adds vertices to edges that pass within t of them; no existing vertex is moved or merged.
void snap_area_vertices(area& a, double t)
{
    // Taken from all rings before any is changed, so the result does not depend on ring order, and
    // a shared vertex is inserted once per edge.
    std::map<std::pair<double, double>, point> distinct;
    for (const auto& r : a.edges)
        for (const auto& p : r.points)
            distinct.emplace(std::make_pair(p.x, p.y), p);
    std::vector<point> all;
    all.reserve(distinct.size());
    for (const auto& kv : distinct)
        all.push_back(kv.second);
    for (auto& r : a.edges)
    {
        if (r.points.size() < 2)
            continue;
        const std::vector<point> old = r.points;
        std::vector<point> out;
        for (size_t k = 0; k + 1 < old.size(); ++k)
        {
            out.push_back(old[k]);
            auto c = Candidates(all, old[k], old[k + 1], t);
            out.insert(out.end(), c.begin(), c.end());
        }
        out.push_back(old.back());
        auto closing = Candidates(all, old.back(), old.front(), t);
        // Points on the closing edge follow the last vertex, which in a cyclic ring is the same as
        // preceding the first one.
        out.insert(out.begin(), closing.begin(), closing.end());
        r.points = std::move(out);
    }
}

void clean_area(area& a, double t)
{
    snap_area_vertices(a, t);
    for (auto& r : a.edges)
    {
        // Erasing a vertex changes its neighbours' triangles and invalidates the references, so
        // the scan restarts. It stops at three points to keep a ring.
        bool removed = true;
        while (removed && r.points.size() >= 4)
        {
            removed = false;
            const size_t n = r.points.size();
            for (size_t i = 0; i < n; ++i)
            {
                const point& prev = r.points[(i + n - 1) % n];
                const point& v = r.points[i];
                const point& next = r.points[(i + 1) % n];
                const double tri =
                    std::fabs(((next.y - prev.y) * (v.x - prev.x) - (v.y - prev.y) * (next.x - prev.x)) * 0.5);
                // A triangle this thin means v is a repeat, a spike or on a straight line:
                // (0,0),(2,0),(4,0) gives 0 and loses (2,0).
                if (tri < 1e-15)
                {
                    r.points.erase(r.points.begin() + static_cast<std::ptrdiff_t>(i));
                    removed = true;
                    break;
                }
            }
        }
    }
    combine_areas(area_op_union, a, a, a);
}

// Moves each vertex along the bisector of its two edges' right-hand normals. After orient_area the
// right-hand side faces out of outer rings and into holes, so a positive d widens the one and
// narrows the other.
void grow_area(area& a, double d)
{
    orient_area(a);
    for (auto& r : a.edges)
    {
        const size_t n = r.points.size();
        if (n < 3)
            continue;
        // Neighbours must be read at their old positions, as r.points is overwritten during the
        // loop.
        const std::vector<point> old = r.points;
        for (size_t i = 0; i < n; ++i)
        {
            const point& prev = old[(i + n - 1) % n];
            const point& v = old[i];
            const point& next = old[(i + 1) % n];
            const double in = std::atan2(v.y - prev.y, v.x - prev.x);
            const double out = std::atan2(next.y - v.y, next.x - v.x);
            double c = out - in;
            // Wraps the turn into [-Pi, Pi), so that a turn of 3Pi/2 becomes -Pi/2 and its half
            // points to the correct side.
            if (c < -Pi || c >= Pi)
                c = c + Pi - 2.0 * Pi * std::floor((c + Pi) / (2.0 * Pi)) - Pi;
            const double h = c / 2.0;
            const double phi = in + Pi + h;
            // Dividing by cos(h) keeps both edges d away from their old lines. At (4,0) between
            // (0,0) and (4,4), h is Pi/4, and d = 1 gives (5,-1).
            r.points[i] = {v.x - std::sin(phi) * d / std::cos(h), v.y + std::cos(phi) * d / std::cos(h)};
        }
    }
    combine_areas(area_op_union, a, a, a);
}
} // namespace Rux::cg
