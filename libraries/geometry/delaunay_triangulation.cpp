/*
 * Builds a Delaunay triangulation by sweeping outwards from a seed triangle: points are sorted by
 * distance from its circumcentre, and each is joined to the hull edges it can see. Triangles are
 * stored as triples in triangle_corners, where index t is also a half-edge and
 * opposite_half_edge[t] its twin in the neighbouring triangle. The hull is a clockwise linked ring
 * over point indices, entered through a hash of directions around the centre. After each new
 * triangle, flip_pass restores the empty-circle property and patches the links and hull entries it
 * disturbs. The constructor does all the work and throws std::runtime_error when no triangulation
 * can be formed.
 */
#include "libraries/geometry/delaunay_triangulation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace Rux::cg
{
namespace
{
constexpr double Epsilon = 2.220446049250313e-16;

double dist2(double ax, double ay, double bx, double by)
{
    const double dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

// True when p, q, r run counter-clockwise (y up).
bool orient(double px, double py, double qx, double qy, double rx, double ry)
{
    return (qy - py) * (rx - qx) - (qx - px) * (ry - qy) < 0.0;
}

// Gives the circumcentre relative to a, with the squared side lengths bl and cl and twice the
// signed area d. It divides by d unchecked, so callers must rule out d = 0. For (0,0),(2,0),(0,2),
// bl, cl and d are all 4 and the offset is (1,1).
void circumcentre_offset(double ax, double ay, double bx, double by, double cx, double cy, double& x, double& y,
                         double& bl, double& cl, double& d)
{
    const double dx = bx - ax, dy = by - ay, ex = cx - ax, ey = cy - ay;
    bl = dx * dx + dy * dy;
    cl = ex * ex + ey * ey;
    d = dx * ey - dy * ex;
    x = (ey * bl - dy * cl) * 0.5 / d;
    y = (dx * cl - ex * bl) * 0.5 / d;
}

double circumradius2(double ax, double ay, double bx, double by, double cx, double cy)
{
    double x, y, bl, cl, d;
    circumcentre_offset(ax, ay, bx, by, cx, cy, x, y, bl, cl, d);
    // NaN fails both comparisons, so it is rejected together with zero, and a degenerate triangle
    // gets DBL_MAX, which can never win the search for the smallest radius.
    auto nonzero = [](double v) { return v > 0.0 || v < 0.0; };
    if (nonzero(bl) && nonzero(cl) && nonzero(d))
        return x * x + y * y;
    return DBL_MAX;
}

// The sign holds for clockwise a, b, c, the winding of every triangle stored here. A point exactly
// on the circle gives 0 and is not inside, so the four corners of a square do not cause flips back
// and forth.
bool in_circle(double ax, double ay, double bx, double by, double cx, double cy, double px, double py)
{
    const double dx = ax - px, dy = ay - py, ex = bx - px, ey = by - py, fx = cx - px, fy = cy - py;
    const double ap = dx * dx + dy * dy, bp = ex * ex + ey * ey, cp = fx * fx + fy * fy;
    return dx * (ey * cp - bp * fy) - dy * (ex * cp - bp * fx) + ap * (ex * fy - ey * fx) < 0.0;
}

bool near_equal(double ax, double ay, double bx, double by)
{
    return std::fabs(ax - bx) <= Epsilon && std::fabs(ay - by) <= Epsilon;
}
} // namespace

// Maps a direction from the sweep centre to a slot without trigonometry, by a value that rises
// counter-clockwise: 0 for -x, 0.25 for -y, 0.5 for +x and 0.75 for +y. With 4 slots, +y falls in
// slot 3.
uint32_t delaunay_triangulation::hash_key(double px, double py) const
{
    const double dx = px - m_cx, dy = py - m_cy;
    const double p = dx / (std::fabs(dx) + std::fabs(dy));
    const double a = (dy > 0.0 ? 3.0 - p : 1.0 + p) / 4.0;
    const double k = std::floor(a * m_hash_slots);
    // A point at the sweep centre itself has no direction; any slot serves it.
    if (!(k >= 0.0))
        return 0;
    const uint64_t key = static_cast<uint64_t>(std::min(k, 4294967295.0));
    // Just above the -x direction a can round to 1, which gives k = m_hash_slots; the remainder
    // wraps it to slot 0.
    return static_cast<uint32_t>(key < m_hash_slots ? key : key % m_hash_slots);
}

// The array may grow only by one entry at its end; an index beyond that would leave a gap and
// throws.
void delaunay_triangulation::link_one(uint32_t a, uint32_t b)
{
    const size_t size = opposite_half_edge.size();
    if (a == size)
        opposite_half_edge.push_back(b);
    else if (a < size)
        opposite_half_edge[a] = b;
    else
        throw std::runtime_error("Cannot link edge");
}

void delaunay_triangulation::connect(uint32_t a, uint32_t b)
{
    link_one(a, b);
    if (b != invalid_index)
        link_one(b, a);
}

// Half-edges t, t+1 and t+2 run a to b, b to c and c to a, and na, nb and nc are their twins, or
// invalid_index on the hull. They must be connected in this order because link_one appends.
uint32_t delaunay_triangulation::add_triangle(uint32_t a, uint32_t b, uint32_t c, uint32_t na, uint32_t nb, uint32_t nc)
{
    const uint32_t t = static_cast<uint32_t>(triangle_corners.size());
    triangle_corners.push_back(a);
    triangle_corners.push_back(b);
    triangle_corners.push_back(c);
    connect(t, na);
    connect(t + 1, nb);
    connect(t + 2, nc);
    return t;
}

// Tests the edge at half-edge a and, if the point across it lies in the circumcircle, swaps it for
// the other diagonal of the quadrilateral. The result is ar of the last edge examined, which the
// constructor stores as the new point's hull half-edge; for t + 2 without a flip it is t + 1.
uint32_t delaunay_triangulation::flip_pass(uint32_t a)
{
    size_t i = 0;
    uint32_t ar = 0;
    auto& corner = triangle_corners;
    // Legalising one new point flips each existing edge at most once; more flips than there are
    // edges means the in-circle tests contradict one another (coordinates so far apart that their
    // differences are lost in rounding), and the flips would go round forever.
    size_t flips = 0;
    while (true)
    {
        const uint32_t b = opposite_half_edge[a];
        const uint32_t a0 = a - a % 3;
        ar = a0 + (a + 2) % 3;
        bool flip = false;
        uint32_t b0 = 0, al = 0, bl = 0;
        if (b != invalid_index)
        {
            b0 = b - b % 3;
            al = a0 + (a + 1) % 3;
            bl = b0 + (b + 2) % 3;
            const uint32_t p0 = corner[ar], pr = corner[a], pl = corner[al], p1 = corner[bl];
            flip = in_circle(x(p0), y(p0), x(pr), y(pr), x(pl), y(pl), x(p1), y(p1));
            if (flip)
            {
                if (++flips > corner.size() + 16)
                    throw std::runtime_error("not triangulation");
                // The edge pr-pl becomes p0-p1 by replacing one corner in each triangle, so no
                // triangle is added or removed.
                corner[a] = p1;
                corner[b] = p0;
                const uint32_t hbl = opposite_half_edge[bl];
                // Half-edge bl lay on the hull and its outer side now belongs to a, so the hull
                // entry naming bl must be redirected, or later triangles would attach to the wrong
                // edge.
                if (hbl == invalid_index)
                {
                    // The hull has at most one node per point; a walk longer than that is caught
                    // in a loop of a hull that rounding has broken.
                    uint32_t e = hull_first;
                    size_t steps = 0;
                    do
                    {
                        if (hull_half_edge[e] == bl)
                        {
                            hull_half_edge[e] = a;
                            break;
                        }
                        e = hull_after[e];
                        if (++steps > hull_after.size())
                            throw std::runtime_error("not triangulation");
                    } while (e != hull_first);
                }
                connect(a, hbl);
                // Must read the twin of ar before the next line overwrites it; hbl was saved
                // earlier for the same reason.
                connect(b, opposite_half_edge[ar]);
                connect(ar, bl);
                const uint32_t br = b0 + (b + 1) % 3;
                if (i < m_stack.size())
                    m_stack[i] = br;
                else
                    m_stack.push_back(br);
                ++i;
                // Half-edge a now holds a different outer edge and is tested again at once, while
                // br waits on the stack.
                continue;
            }
        }
        if (i == 0)
            break;
        a = m_stack[--i];
    }
    return ar;
}

delaunay_triangulation::delaunay_triangulation(const std::vector<double>& coords) : coordinates(coords)
{
    const size_t count = coords.size() / 2;
    // Indices are 32-bit and invalid_index is reserved as the "none" mark, so the count must stay
    // below it.
    if (count >= invalid_index)
        throw std::runtime_error("not triangulation");
    const uint32_t n = static_cast<uint32_t>(count);
    double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
    std::vector<uint32_t> ids(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        minX = std::min(minX, x(i));
        minY = std::min(minY, y(i));
        maxX = std::max(maxX, x(i));
        maxY = std::max(maxY, y(i));
        ids[i] = i;
    }
    const double bx = (minX + maxX) / 2.0, by = (minY + maxY) / 2.0;

    uint32_t i0 = invalid_index, i1 = invalid_index, i2 = invalid_index;
    double best = DBL_MAX;
    for (uint32_t i = 0; i < n; ++i)
    {
        double d = dist2(bx, by, x(i), y(i));
        if (d < best)
        {
            best = d;
            i0 = i;
        }
    }
    if (i0 == invalid_index)
        throw std::runtime_error("could not find first point");
    best = DBL_MAX;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (i == i0)
            continue;
        double d = dist2(x(i0), y(i0), x(i), y(i));
        // Requiring d > 0 passes over duplicates of the first point, which could not form a
        // triangle with it.
        if (d < best && d > 0.0)
        {
            best = d;
            i1 = i;
        }
    }
    if (i1 == invalid_index)
        throw std::runtime_error("could not find second point");
    double minRadius = DBL_MAX;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (i == i0 || i == i1)
            continue;
        double r = circumradius2(x(i0), y(i0), x(i1), y(i1), x(i), y(i));
        if (r < minRadius)
        {
            minRadius = r;
            i2 = i;
        }
    }
    // Nothing beat DBL_MAX: there is no third point, or all points lie on one line.
    if (!(minRadius < DBL_MAX))
        throw std::runtime_error("not triangulation");
    // Makes the seed clockwise, which the hull direction, the visibility tests and in_circle all
    // rely on.
    if (orient(x(i0), y(i0), x(i1), y(i1), x(i2), y(i2)))
        std::swap(i1, i2);

    {
        double ox, oy, bl, cl, d;
        circumcentre_offset(x(i0), y(i0), x(i1), y(i1), x(i2), y(i2), ox, oy, bl, cl, d);
        m_cx = x(i0) + ox;
        m_cy = y(i0) + oy;
    }

    std::vector<double> dists(n);
    for (uint32_t i = 0; i < n; ++i)
        dists[i] = dist2(x(i), y(i), m_cx, m_cy);
    // Nearest first, so the hull grows outwards and a new point is not expected inside it. Ties
    // are broken by x and then y, which puts exact duplicates side by side for the check against
    // the previous point.
    std::sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) {
        const double dd = dists[a] - dists[b];
        if (dd > 0.0 || dd < 0.0)
            return dd < 0.0;
        const double dx = x(a) - x(b);
        if (dx > 0.0 || dx < 0.0)
            return dx < 0.0;
        const double dy = y(a) - y(b);
        return dy < 0.0;
    });

    // About the square root of n slots: 10 points get 4.
    m_hash_slots = static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    m_hash.assign(m_hash_slots, invalid_index);
    hull_before.assign(n, 0);
    hull_after.assign(n, 0);
    hull_half_edge.assign(n, 0);
    hull_first = i0;
    hull_after[i0] = hull_before[i2] = i1;
    hull_after[i1] = hull_before[i0] = i2;
    hull_after[i2] = hull_before[i1] = i0;
    // These are the half-edges of the seed triangle, which add_triangle creates below as the first
    // one, starting at index 0.
    hull_half_edge[i0] = 0;
    hull_half_edge[i1] = 1;
    hull_half_edge[i2] = 2;
    m_hash[hash_key(x(i0), y(i0))] = i0;
    m_hash[hash_key(x(i1), y(i1))] = i1;
    m_hash[hash_key(x(i2), y(i2))] = i2;

    // A triangulation of n points has at most 2n - 5 triangles once the outer face is set apart,
    // with three half-edges each: 10 points need at most 45.
    const size_t capacity = n > 2 ? 3 * (2 * static_cast<size_t>(n) - 5) : 3;
    triangle_corners.reserve(capacity);
    opposite_half_edge.reserve(capacity);
    add_triangle(i0, i1, i2, invalid_index, invalid_index, invalid_index);

    double xp = 0.0, yp = 0.0;
    for (uint32_t k = 0; k < n; ++k)
    {
        const uint32_t i = ids[k];
        const double px = x(i), py = y(i);
        if (k > 0 && near_equal(px, py, xp, yp))
            continue;
        xp = px;
        yp = py;
        if (near_equal(px, py, x(i0), y(i0)) || near_equal(px, py, x(i1), y(i1)) || near_equal(px, py, x(i2), y(i2)))
            continue;

        uint32_t start = 0;
        const uint32_t key = hash_key(px, py);
        for (uint32_t j = 0; j < m_hash_slots; ++j)
        {
            start = m_hash[(key + j) % m_hash_slots];
            // A point removed from the hull links to itself and may linger in the hash, so such
            // entries are skipped.
            if (start != invalid_index && start != hull_after[start])
                break;
        }
        // Starting one point back lets the walk also test the edge that ends at the point found.
        start = hull_before[start];
        uint32_t e = start;
        bool visible = true;
        // Every walk of the hull below takes at most one step per point; a longer one is caught in
        // a hull that rounding has broken (coordinates whose differences are lost).
        const size_t walk_limit = static_cast<size_t>(n) + 2;
        size_t walked = 0;
        const auto step = [&] {
            if (++walked > walk_limit)
                throw std::runtime_error("not triangulation");
        };
        // On a clockwise hull, an edge is visible when the new point and the edge's ends turn
        // counter-clockwise. Collinear points give 0 and do not count.
        while (!orient(px, py, x(e), y(e), x(hull_after[e]), y(hull_after[e])))
        {
            step();
            e = hull_after[e];
            if (e == start)
            {
                visible = false;
                break;
            }
        }
        // After a full lap without a visible edge the point is left out of the triangulation.
        if (!visible)
            continue;

        uint32_t t = add_triangle(e, i, hull_after[e], invalid_index, invalid_index, hull_half_edge[e]);
        // Half-edge t + 2 is the one shared with the old hull, hence the only one that may need a
        // flip.
        hull_half_edge[i] = flip_pass(t + 2);
        hull_half_edge[e] = t;

        uint32_t next = hull_after[e];
        uint32_t q = hull_after[next];
        walked = 0;
        // Goes on forwards while the next hull edge is visible, filling the gap with triangles;
        // each point passed becomes interior and is linked to itself as removed.
        while (orient(px, py, x(next), y(next), x(q), y(q)))
        {
            step();
            t = add_triangle(next, i, q, hull_half_edge[i], invalid_index, hull_half_edge[next]);
            hull_half_edge[i] = flip_pass(t + 2);
            hull_after[next] = next;
            next = q;
            q = hull_after[next];
        }
        // Only if the very first edge tested was visible can earlier ones be too; otherwise the
        // walk has already found the edge before e hidden.
        if (e == start)
        {
            q = hull_before[e];
            walked = 0;
            while (orient(px, py, x(q), y(q), x(e), y(e)))
            {
                step();
                t = add_triangle(q, i, e, invalid_index, hull_half_edge[e], hull_half_edge[q]);
                flip_pass(t + 2);
                hull_half_edge[q] = t;
                hull_after[e] = e;
                e = q;
                q = hull_before[e];
            }
        }
        hull_before[i] = e;
        // The old first point may have been removed, whereas e is certain to be on the hull.
        hull_first = e;
        hull_before[next] = i;
        hull_after[e] = i;
        hull_after[i] = next;
        m_hash[hash_key(px, py)] = i;
        // Refreshes e as well, since its slot may hold a removed point.
        m_hash[hash_key(x(e), y(e))] = e;
    }
}

// Sums one trapezoid term per hull edge, positive for the clockwise hull and not halved: a unit
// square gives 2.
double delaunay_triangulation::hull_area() const
{
    std::vector<double> terms;
    uint32_t e = hull_first;
    do
    {
        const uint32_t prev = hull_before[e];
        terms.push_back((x(e) - x(prev)) * (y(e) + y(prev)));
        e = hull_after[e];
    } while (e != hull_first);
    double s = terms[0], err = 0.0;
    for (size_t k = 1; k < terms.size(); ++k)
    {
        const double m = s + terms[k];
        // Compensated summation: collects the low-order part lost in each addition, taken from the
        // smaller operand. Adding 1 to 1e16 leaves the sum unchanged and puts 1 into err.
        err += std::fabs(s) >= std::fabs(terms[k]) ? (s - m) + terms[k] : (terms[k] - m) + s;
        s = m;
    }
    return s + err;
}
} // namespace Rux::cg
