/*
 * Keeps an ordered list of points with heights and offers storage, editing and plane geometry on
 * it. Whether the list is closed depends on the method: area, offset and the inside tests join the
 * last point to the first, while length, IsCrossedBySegment and RemoveCollinearPoints treat it as
 * an open line. Methods that rebuild the points mostly fill a separate vector and move it in at
 * the end, so they read unchanged neighbours while they work. ConvexHull relies on PseudoAngle for
 * sorting and on Orientation for its turns.
 */
#include "libraries/geometry/RealPolygon.h"

#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void CRealPolygon::sRealPoint::serialize_to(Rux::IArchive& ar, int32_t) const
{
    ar.write_double(x);
    ar.write_double(y);
    ar.write_double(z);
}

void CRealPolygon::sRealPoint::serialize_from(Rux::IArchive& ar)
{
    ar.read_double(x);
    ar.read_double(y);
    ar.read_double(z);
}

// A negative count gives an empty polygon instead of turning into a huge size_t.
CRealPolygon::CRealPolygon(int count) : m_points(static_cast<size_t>(std::max(0, count)))
{}

void CRealPolygon::serialize_to(Rux::IArchive& ar, int32_t flags) const
{
    // serialize_from reads the same sequence: version, short count, then x, y and z per point. A
    // change of layout needs a new version number and a matching branch there.
    ar.write_int32(1);
    Rux::write_short_count(ar, static_cast<uint32_t>(m_points.size()));
    for (const auto& p : m_points)
        p.serialize_to(ar, flags);
}

void CRealPolygon::serialize_from(Rux::IArchive& ar)
{
    int32_t version = 0;
    ar.read_int32(version);
    if (version != 1)
        ar.raise_error(7, "Real Polygon");
    uint32_t n = Rux::read_short_count(ar);
    // The points are read into a growing array, so a damaged count cannot
    // allocate more than the stream actually holds.
    std::vector<sRealPoint> points;
    points.reserve(std::min<uint32_t>(n, 4096));
    for (uint32_t i = 0; i < n; ++i)
    {
        sRealPoint p;
        p.serialize_from(ar);
        points.push_back(p);
    }
    // The old points are replaced after the last read, so an exception on the way leaves the
    // polygon as it was.
    m_points = std::move(points);
}

void CRealPolygon::RemoveAll()
{
    m_points.clear();
}

// The result tells whether the polygon now has points, not whether a copy was made; assigning an
// empty polygon gives false.
bool CRealPolygon::Assign(const CRealPolygon& other)
{
    if (&other != this)
        m_points = other.m_points;
    return !m_points.empty();
}

bool CRealPolygon::SetPoint(int i, double x, double y, double z)
{
    if (i < 0 || i >= GetCount())
        return false;
    m_points[static_cast<size_t>(i)] = sRealPoint(x, y, z);
    return true;
}

void CRealPolygon::AppendPoints(const CRealPolygon& other, bool reverse)
{
    std::vector<sRealPoint> add = other.m_points; // a copy: other may be this polygon
    if (reverse)
        std::reverse(add.begin(), add.end());
    m_points.insert(m_points.end(), add.begin(), add.end());
}

// An empty polygon leaves the four outputs untouched, so the caller must look at the result before
// using them.
bool CRealPolygon::GetExtent(double& minX, double& minY, double& maxX, double& maxY) const
{
    if (m_points.empty())
        return false;
    minX = minY = DBL_MAX;
    maxX = maxY = -DBL_MAX;
    for (const auto& p : m_points)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return true;
}

// The plain average of the vertices, not the centroid of the area: a side with many points pulls
// the mean towards it. No points give 0, 0, 0.
void CRealPolygon::GetMeanPoint(double& x, double& y, double& z) const
{
    x = y = z = 0.0;
    if (m_points.empty())
        return;
    for (const auto& p : m_points)
    {
        x += p.x;
        y += p.y;
        z += p.z;
    }
    double n = static_cast<double>(m_points.size());
    x /= n;
    y /= n;
    z /= n;
}

void CRealPolygon::SetRectangle(double x1, double y1, double x2, double y2)
{
    // Points that were already there keep their z, because only x and y are set below. With x1 <
    // x2 and y1 < y2 the corners run counterclockwise.
    m_points.resize(4);
    const double xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    for (size_t i = 0; i < 4; ++i)
    {
        m_points[i].x = xs[i];
        m_points[i].y = ys[i];
    }
}

bool CRealPolygon::ContainsAnyPointOf(const CRealPolygon& other) const
{
    if (&other == this || m_points.size() < 3)
        return false;
    // Can stay outside the loop: a point that ends with true returns at once, so the next point
    // starts from false again.
    bool inside = false;
    const size_t n = m_points.size();
    for (const auto& t : other.m_points)
    {
        for (size_t j = 0, k = n - 1; j < n; k = j++)
        {
            const auto& pj = m_points[j];
            const auto& pk = m_points[k];
            // One end of the edge counts and the other does not, so a ray through a shared vertex
            // meets it once, and a horizontal edge never reaches the division.
            if ((pj.y <= t.y && pk.y > t.y) || (pk.y <= t.y && pj.y > t.y))
            {
                double xc = (pk.x - pj.x) * (t.y - pj.y) / (pk.y - pj.y) + pj.x;
                if (xc > t.x)
                    inside = !inside;
            }
        }
        if (inside)
            return true;
    }
    return false;
}

// Counts the edges to the right of the point; an odd number means inside.
bool CRealPolygon::IsPointInside(double x, double y) const
{
    const size_t n = m_points.size();
    if (n < 3)
        return false;
    bool inside = false;
    for (size_t j = 0, k = n - 1; j < n; k = j++)
    {
        const sRealPoint& a = m_points[k];
        const sRealPoint& b = m_points[j];
        if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
        {
            const double xc = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            // The strict comparison settles points on the outline: for a square from 0 to 10,
            // (0,5) lies left of the right side alone and is inside, while (10,5) lies left of
            // neither side and is outside.
            if (x < xc)
                inside = !inside;
        }
    }
    return inside;
}

bool CRealPolygon::IsCrossedBySegment(double x1, double y1, double x2, double y2) const
{
    // Stops before the closing edge, so a segment that passes only between the last and the first
    // point is not reported.
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
    {
        const auto& a = m_points[i];
        const auto& b = m_points[i + 1];
        double r = (b.x - a.x) * (y2 - y1) - (b.y - a.y) * (x2 - x1);
        // Nearly parallel pieces have no usable crossing point and are passed over, also when they
        // lie on top of each other.
        if (std::fabs(r) < 1e-6)
            continue;
        double t = ((a.y - y1) * (x2 - x1) - (a.x - x1) * (y2 - y1)) / r;
        double u = ((b.x - a.x) * (a.y - y1) - (b.y - a.y) * (a.x - x1)) / r;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
            return true;
    }
    return false;
}

// ua and ub are the positions of the crossing along a1-a2 and b1-b2. Both must lie from 0 to 1, so
// touching at an end counts, while parallel segments give false even when they overlap.
bool SegmentsIntersect(const CRealPolygon::sRealPoint& a1, const CRealPolygon::sRealPoint& a2,
                       const CRealPolygon::sRealPoint& b1, const CRealPolygon::sRealPoint& b2)
{
    double l = (b2.y - b1.y) * (a2.x - a1.x) - (b2.x - b1.x) * (a2.y - a1.y);
    if (std::fabs(l) < 1e-6)
        return false;
    double ua = ((a1.y - b1.y) * (b2.x - b1.x) - (a1.x - b1.x) * (b2.y - b1.y)) / l;
    double ub = ((a1.y - b1.y) * (a2.x - a1.x) - (a1.x - b1.x) * (a2.y - a1.y)) / l;
    return ua >= 0.0 && ua <= 1.0 && ub >= 0.0 && ub <= 1.0;
}

// Sorts directions as the true angle would, without trigonometry: 0 along +x, rising
// counterclockwise to below 360. It is exact at multiples of 45 degrees but not between them, as
// dx = 1, dy = 2 gives 60 where the true angle is about 63.4. Use it for comparing, not for
// measuring. Coincident points give 0.
double PseudoAngle(const CRealPolygon::sRealPoint& a, const CRealPolygon::sRealPoint& b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double t = std::fabs(dx) + std::fabs(dy);
    double u = t == 0.0 ? 0.0 : dy / t;
    if (dx < 0.0)
        u = 2.0 - u;
    else if (dy < 0.0)
        u = u + 4.0;
    return 90.0 * u;
}

namespace
{
// The angle and distance are measured from the pivot of the hull and are filled in once that pivot
// is known.
struct sHullPoint
{
    CRealPolygon::sRealPoint point;
    double angle = 0.0;
    double distance = 0.0;
    bool keep = true;
};

int Orientation(const CRealPolygon::sRealPoint& a, const CRealPolygon::sRealPoint& b, const CRealPolygon::sRealPoint& c)
{
    return GetSideOfLine(a.x, a.y, b.x, b.y, c.x, c.y);
}
} // namespace

// Sorts the points around a pivot and walks them, dropping those that turn the wrong way. Fewer
// than four points are copied as they are, and passing the polygon itself as destination does
// nothing.
void CRealPolygon::ConvexHull(CRealPolygon& destination) const
{
    if (&destination == this)
        return;
    if (m_points.size() < 4)
    {
        destination.m_points = m_points;
        return;
    }
    destination.m_points.clear();
    std::vector<sHullPoint> work;
    work.reserve(m_points.size());
    for (const auto& p : m_points)
        work.push_back({p, 0.0, 0.0, true});
    size_t pivotIndex = 0;
    for (size_t i = 1; i < work.size(); ++i)
    {
        const auto& p = work[i].point;
        const auto& q = work[pivotIndex].point;
        // The lowest point, and among equals the rightmost, is sure to be a hull corner. Seen from
        // it the other points have angles from 0 to 180, so the sort has no wrap-around to deal
        // with.
        if (p.y < q.y || (p.y == q.y && p.x > q.x))
            pivotIndex = i;
    }
    sHullPoint pivot = work[pivotIndex];
    work.erase(work.begin() + static_cast<std::ptrdiff_t>(pivotIndex));
    for (auto& h : work)
    {
        h.angle = PseudoAngle(pivot.point, h.point);
        h.distance = std::hypot(h.point.x - pivot.point.x, h.point.y - pivot.point.y);
    }
    std::sort(work.begin(), work.end(), [](const sHullPoint& a, const sHullPoint& b) {
        return a.angle < b.angle || (a.angle == b.angle && a.distance < b.distance);
    });
    for (size_t i = 0; i + 1 < work.size();)
    {
        // Points in one direction are sorted by distance, so removing the earlier one keeps the
        // farthest. The index stays put after a removal, as a third point may share the angle.
        if (work[i].angle == work[i + 1].angle)
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // The pivot comes round again as the last point so that the turn at the closing corner is
    // tested too; the final pop_back removes this second copy.
    work.push_back(pivot);
    auto& d = destination.m_points;
    d.push_back(pivot.point);
    d.push_back(work[0].point);
    for (size_t i = 1; i < work.size(); ++i)
    {
        const auto& e = work[i].point;
        // One new point can unseat several earlier ones, hence the loop. At least two points must
        // remain to define a direction.
        while (d.size() >= 2 && Orientation(d[d.size() - 2], d.back(), e) == 1)
            d.pop_back();
        if (!(d.back() == e))
            d.push_back(e);
    }
    d.pop_back();
}

int CRealPolygon::RemoveCollinearPoints()
{
    const size_t n = m_points.size();
    if (n < 3)
        return 0;
    std::vector<sRealPoint> kept;
    kept.reserve(n);
    kept.push_back(m_points[0]);
    // Each point is judged against its original neighbours, so a removal does not affect later
    // decisions. The first and last points always stay, as the line is taken as open.
    for (size_t i = 1; i + 1 < n; ++i)
        if (Orientation(m_points[i - 1], m_points[i], m_points[i + 1]) != 0)
            kept.push_back(m_points[i]);
    kept.push_back(m_points[n - 1]);
    int removed = static_cast<int>(n - kept.size());
    m_points = std::move(kept);
    return removed;
}

void CRealPolygon::AverageGroups(int n)
{
    if (n < 2)
        return;
    std::vector<sRealPoint> out;
    const size_t g = static_cast<size_t>(n);
    for (size_t i = 0; i < m_points.size(); i += g)
    {
        // The last group may be smaller and is divided by its own size: 7 points with n = 3 give
        // groups of 3, 3 and 1, so three points remain.
        size_t end = std::min(m_points.size(), i + g);
        sRealPoint m;
        for (size_t j = i; j < end; ++j)
        {
            m.x += m_points[j].x;
            m.y += m_points[j].y;
            m.z += m_points[j].z;
        }
        double c = static_cast<double>(end - i);
        m.x /= c;
        m.y /= c;
        m.z /= c;
        out.push_back(m);
    }
    m_points = std::move(out);
}

// Moves the edges sideways by d and puts each vertex where its two shifted edges meet, keeping its
// height. The winding decides which side is taken, so the same sign of d has the same effect for
// clockwise and counterclockwise outlines.
void CRealPolygon::Offset(double d)
{
    const size_t n = m_points.size();
    if (n < 2)
        return;
    bool clockwise = GetSignedArea() < 0.0;
    // The new vertices go into a separate list because each one needs the old position of the
    // vertex before it.
    std::vector<sRealPoint> out(n);
    for (size_t i = 0; i < n; ++i)
    {
        const auto& p = m_points[i];
        const auto& prev = m_points[(i + n - 1) % n];
        const auto& next = m_points[(i + 1) % n];
        double bPrev = GetBearing(prev.x - p.x, prev.y - p.y);
        double bNext = GetBearing(next.x - p.x, next.y - p.y);
        // toNext and toPrev stand at right angles to the two edges, on the same side of the
        // outline. Each edge is then shifted by moving both its ends along that direction.
        double toNext = NormalizeAngle360(clockwise ? bNext - 90.0 : bNext + 90.0);
        double toPrev = NormalizeAngle360(clockwise ? bPrev + 90.0 : bPrev - 90.0);
        double ax, ay, bx, by, cx, cy, dx, dy;
        GetPointAtBearing(p.x, p.y, d, toPrev, &ax, &ay);
        GetPointAtBearing(prev.x, prev.y, d, toPrev, &bx, &by);
        GetPointAtBearing(p.x, p.y, d, toNext, &cx, &cy);
        GetPointAtBearing(next.x, next.y, d, toNext, &dx, &dy);
        double x = 0.0, y = 0.0;
        if (IntersectLinesByPoints(bx, by, ax, ay, cx, cy, dx, dy, &x, &y))
        {
            out[i] = sRealPoint(x, y, p.z);
        }
        else
        {
            // The edges on both sides run on one line: the vertex moves with them.
            out[i] = sRealPoint(cx, cy, p.z);
        }
    }
    m_points = std::move(out);
}

// Positive for a counterclockwise outline and negative for a clockwise one, which Offset depends
// on. The corners (0,0), (10,0), (10,10), (0,10) sum to 0 + 100 + 100 + 0, and half of that is
// 100.
double CRealPolygon::GetSignedArea() const
{
    const size_t n = m_points.size();
    if (n < 3)
        return 0.0;
    double a = 0.0;
    for (size_t i = 0; i < n; ++i)
        a += m_points[i].x * (m_points[(i + 1) % n].y - m_points[(i + n - 1) % n].y);
    return a / 2.0;
}

// The closing edge is not included, so a square stored as four corners counts three sides.
double CRealPolygon::GetLength() const
{
    double s = 0.0;
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
        s += GetDistance2D(m_points[i].x, m_points[i].y, m_points[i + 1].x, m_points[i + 1].y, 0.0);
    return s;
}

void CRealPolygon::GetHeightRange(double& minZ, double& maxZ, double& difference) const
{
    // With no points these start values remain, and minZ greater than maxZ is then the sign of an
    // empty polygon.
    minZ = DBL_MAX;
    maxZ = -DBL_MAX;
    for (const auto& p : m_points)
    {
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    difference = maxZ - minZ;
}
