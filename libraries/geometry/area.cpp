#include "libraries/geometry/area.h"

// The overlays' envelope of a multi-polygon keeps its box unset until a flag
// says it holds one (strategy::envelope::cartesian's multi_state), which
// GCC's -Wmaybe-uninitialized cannot follow once the overlay is inlined; it
// reports the library's own member whatever the caller does.
// Boost.Geometry includes Boost.Math, which still includes a Boost header that
// Boost itself marks deprecated; the switch Boost documents for that keeps the
// build from printing a note that is Boost's, not ours.
#ifndef BOOST_ALLOW_DEPRECATED_HEADERS
#define BOOST_ALLOW_DEPRECATED_HEADERS
#endif
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <boost/numeric/conversion/cast.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bg = boost::geometry;

namespace Rux::cg
{
namespace
{
using bpoint = bg::model::d2::point_xy<double>;
using bpolygon = bg::model::polygon<bpoint, true, true>; // clockwise outer rings, closed
using bmulti = bg::model::multi_polygon<bpolygon>;

// True when the overlay can rescale both operands to its integers: every coordinate finite and
// their common extent too. Otherwise it would compute with infinities and not-a-numbers, whose
// conversion to integers is undefined.
bool Resolvable(const area& a, const area& b)
{
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (const area* operand : {&a, &b})
        for (const auto& ring : operand->edges)
            for (const auto& p : ring.points)
            {
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    return false;
                min_x = std::min(min_x, p.x);
                max_x = std::max(max_x, p.x);
                min_y = std::min(min_y, p.y);
                max_y = std::max(max_y, p.y);
            }
    return min_x > max_x || (std::isfinite(max_x - min_x) && std::isfinite(max_y - min_y));
}

// One operand's region: the even-odd combination of all its rings.
bmulti Region(const area& a)
{
    bmulti region;
    for (const auto& ring : a.edges)
    {
        if (ring.points.size() < 3)
            continue;
        bpolygon poly;
        for (const auto& p : ring.points)
            bg::append(poly.outer(), bpoint(p.x, p.y));
        bg::correct(poly);
        if (bg::is_valid(poly))
        {
            bmulti next;
            bg::sym_difference(region, poly, next);
            region = std::move(next);
            continue;
        }
        // A self-touching or self-crossing ring: its even-odd interior is the exclusive-or
        // of the fan triangles from its first point (winding parity adds up per triangle).
        const auto& p = ring.points;
        for (size_t i = 1; i + 1 < p.size(); ++i)
        {
            bpolygon tri;
            for (const auto& q : {p[0], p[i], p[i + 1]})
                bg::append(tri.outer(), bpoint(q.x, q.y));
            bg::correct(tri);
            if (std::fabs(bg::area(tri)) == 0.0)
                continue;
            bmulti next;
            bg::sym_difference(region, tri, next);
            region = std::move(next);
        }
    }
    return region;
}

void AppendRing(std::vector<area::edge>& out, const bg::model::ring<bpoint, true, true>& ring, bool hole)
{
    area::edge e;
    e.hole = hole;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        e.points.push_back({ring[i].x(), ring[i].y()});
    // Consecutive repeats carry no shape.
    e.points.erase(std::unique(e.points.begin(), e.points.end()), e.points.end());
    while (e.points.size() > 1 && e.points.front() == e.points.back())
        e.points.pop_back();
    out.push_back(std::move(e));
}

// Splits rings that pass through one point twice into separate rings.
void SplitPinches(std::vector<area::edge>& rings)
{
    for (size_t r = 0; r < rings.size(); ++r)
    {
        for (size_t i = 0; i < rings[r].points.size(); ++i)
        {
            auto& pts = rings[r].points;
            auto again = std::find(pts.begin() + static_cast<std::ptrdiff_t>(i) + 1, pts.end(), pts[i]);
            if (again == pts.end())
                continue;
            area::edge loop;
            loop.points.assign(pts.begin() + static_cast<std::ptrdiff_t>(i), again);
            pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i), again);
            double a = ring_signed_area(loop);
            loop.hole = loop.points.size() < 3 || a >= 0.0;
            rings.push_back(std::move(loop));
            --i;
        }
    }
    rings.erase(std::remove_if(rings.begin(), rings.end(), [](const area::edge& e) { return e.points.size() < 3; }),
                rings.end());
}
} // namespace

void combine_areas(int operation, const area& subject, const area& clip, area& result)
{
    const bool se = subject.empty(), ce = clip.empty();
    if ((se && (ce || operation == area_op_intersection || operation == area_op_difference)) ||
        (ce && operation == area_op_intersection))
    {
        result.clear();
        return;
    }
    if (!Resolvable(subject, clip))
        throw std::runtime_error("malformed area given as input to area binary operation");
    bmulti out;
    try
    {
        const bmulti s = Region(subject);
        const bmulti c = Region(clip);
        switch (operation)
        {
        case area_op_intersection: bg::intersection(s, c, out); break;
        case area_op_difference: bg::difference(s, c, out); break;
        case area_op_xor: bg::sym_difference(s, c, out); break;
        case area_op_union: bg::union_(s, c, out); break;
        default: throw std::runtime_error("unknown area binary operation");
        }
    }
    catch (const bg::exception&)
    {
        // Geometry the overlay cannot resolve (such as non-finite coordinates).
        throw std::runtime_error("malformed area given as input to area binary operation");
    }
    catch (const boost::numeric::bad_numeric_cast&)
    {
        // Coordinates too large for the overlay's integer rescaling.
        throw std::runtime_error("malformed area given as input to area binary operation");
    }
    std::vector<area::edge> rings;
    for (const auto& poly : out)
    {
        AppendRing(rings, poly.outer(), false);
        for (const auto& inner : poly.inners())
            AppendRing(rings, inner, true);
    }
    SplitPinches(rings);
    result.edges = std::move(rings);
}

area area_intersection(const area& a, const area& b)
{
    area r;
    combine_areas(area_op_intersection, a, b, r);
    return r;
}

area area_difference(const area& a, const area& b)
{
    area r;
    combine_areas(area_op_difference, a, b, r);
    return r;
}

area area_xor(const area& a, const area& b)
{
    area r;
    combine_areas(area_op_xor, a, b, r);
    return r;
}

area area_union(const area& a, const area& b)
{
    area r;
    combine_areas(area_op_union, a, b, r);
    return r;
}

bool areas_intersect(const area& a, const area& b)
{
    if (a.empty() || b.empty())
        return false;
    return !area_intersection(a, b).empty();
}

double ring_signed_area(const area::edge& ring)
{
    const size_t n = ring.points.size();
    if (n < 3)
        return 0.0;
    double s = 0.0;
    for (size_t i = 0; i < n; ++i)
        s += ring.points[i].x * (ring.points[(i + 1) % n].y - ring.points[(i + n - 1) % n].y);
    return s / 2.0;
}

double area_net_area(const area& a)
{
    double net = 0.0;
    for (const auto& r : a.edges)
    {
        double s = std::fabs(ring_signed_area(r));
        net += r.hole ? -s : s;
    }
    return net;
}

bool area_is_bounded(const area& a)
{
    return area_net_area(a) >= 0.0;
}

void complement(area& a)
{
    for (auto& r : a.edges)
    {
        r.hole = !r.hole;
        std::reverse(r.points.begin(), r.points.end());
    }
}

area area_complement(const area& a)
{
    area r = a;
    complement(r);
    return r;
}

void orient_area(area& a)
{
    for (auto& r : a.edges)
    {
        double s = ring_signed_area(r);
        if ((!r.hole && s < 0.0) || (r.hole && s > 0.0))
            std::reverse(r.points.begin(), r.points.end());
    }
}
} // namespace Rux::cg
