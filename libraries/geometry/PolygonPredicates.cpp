/*
 * Answers where points and segments lie relative to polygon outlines, and builds the common part
 * of two polygons. CrossEdge does the segment arithmetic, and PointInPolygon decides about single
 * points; the overlap, containment and intersection functions combine the two. IntersectPolygons
 * gathers corner points in no useful order and leaves it to OrderAsConvexPolygon to form the
 * outline, so its result suits a common part that is convex. The tests work in x and y, and z is
 * merely carried along.
 */
#include "libraries/geometry/PolygonPredicates.h"

#include <algorithm>
#include <cmath>

namespace
{
// Crossing of segment a-b with edge pi-pj; class 0 when they do not meet.
int CrossEdge(const sPolygonPoint& pi, const sPolygonPoint& pj, const sPolygonPoint& a, const sPolygonPoint& b,
              sPolygonPoint& out)
{
    // The cross product of the two directions. It is 0 for parallel segments, so two that overlap
    // along one line count as not meeting.
    double den = (b.y - a.y) * (pj.x - pi.x) - (b.x - a.x) * (pj.y - pi.y);
    if (den == 0.0)
        return 0;
    // t is the position along the edge and s the position along a-b, both from 0 to 1. Edge
    // (0,0)-(10,0) and segment (5,-5)-(5,5) give den = 100, t = 0.5 and s = 0.5, hence the point
    // (5,0) and class 1.
    double t = ((pi.y - a.y) * (b.x - a.x) - (pi.x - a.x) * (b.y - a.y)) / den;
    double s = ((pi.y - a.y) * (pj.x - pi.x) - (pi.x - a.x) * (pj.y - pi.y)) / den;
    if (t < 0.0 || t > 1.0 || s < 0.0 || s > 1.0)
        return 0;
    // The height is interpolated along the edge pi-pj; the heights of a and b have no influence.
    out = sPolygonPoint(pi.x + t * (pj.x - pi.x), pi.y + t * (pj.y - pi.y), pi.z + t * (pj.z - pi.z));
    // The ends of a-b are tested before the ends of the edge, so a meeting at an end of both
    // reports 5 or 4. The exact comparisons also mean that a near miss of an end is class 1.
    if (s == 1.0)
        return 5;
    if (s == 0.0)
        return 4;
    if (t == 1.0)
        return 3;
    if (t == 0.0)
        return 2;
    return 1;
}

bool OnSegment(const sPolygonPoint& p, const sPolygonPoint& q, double x, double y)
{
    double cross = (q.x - p.x) * (y - p.y) - (x - p.x) * (q.y - p.y);
    return cross == 0.0 && std::min(p.x, q.x) <= x && x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= y &&
           y <= std::max(p.y, q.y);
}

double Rounded(double v)
{
    return std::floor(v * 100000.0 + 0.5);
}

double TriangleArea(const sPolygonPoint& a, const sPolygonPoint& b, const sPolygonPoint& c)
{
    return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
}
} // namespace

int PointInPolygon(const CRealPolygon& polygon, const sPolygonPoint& point, int boundary)
{
    const int n = polygon.GetCount();
    if (n < 3)
        return 0;
    const double x = point.x, y = point.y;
    if (boundary == 0)
    {
        // Area rules want every position on the outline outside, vertical edges included.
        for (int i = 0; i < n; ++i)
            if (OnSegment(polygon[i], polygon[(i + 1) % n], x, y))
                return 0;
    }
    // Parity of the edges met straight above and straight below the point. They are kept apart
    // because their disagreement reveals a point on a sloping or horizontal edge.
    bool above = false, below = false;
    for (int i = 0; i < n; ++i)
    {
        const auto& pi = polygon[i];
        const auto& pj = polygon[(i + 1) % n];
        if (x == pi.x && y == pi.y)
            return boundary;
        // The half-open range counts a corner shared by two edges once, and it leaves out vertical
        // edges, whose width of 0 would be the divisor below.
        if ((pi.x <= x && x < pj.x) || (pj.x <= x && x < pi.x))
        {
            double ye = (pj.y - pi.y) * ((x - pi.x) / (pj.x - pi.x)) + pi.y;
            if (ye > y)
                above = !above;
            else if (ye < y)
                below = !below;
        }
    }
    // In the square from (0,0) to (10,10) the point (5,5) has one edge on either side, so both
    // flags are set and the result is 1. An edge passing exactly through the point changes neither
    // flag, which makes them differ.
    if (above == below)
        return above ? 1 : 0;
    return boundary;
}

// Counts signed turns of the outline around the point: an upward edge with the point on its left
// adds one, a downward edge with the point on its right takes one away. An outline that runs twice
// round a square gives 2 and so inside, where the parity in PointInPolygon cancels to outside.
bool PointInPolygonWinding(const CRealPolygon& polygon, const sPolygonPoint& point)
{
    const int n = polygon.GetCount();
    int wn = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto& pi = polygon[i];
        const auto& pj = polygon[(i + 1) % n];
        double s = (pj.x - pi.x) * (point.y - pi.y) - (point.x - pi.x) * (pj.y - pi.y);
        if (pi.y <= point.y && point.y < pj.y && s > 0.0)
            ++wn;
        else if (pj.y <= point.y && point.y < pi.y && s < 0.0)
            --wn;
    }
    return wn != 0;
}

int IntersectSegmentWithOutline(const CRealPolygon& polygon, const sPolygonPoint& a, const sPolygonPoint& b,
                                std::vector<sPolygonPoint>& points)
{
    const int n = polygon.GetCount();
    if (n < 3)
        return 0;
    int previous = 0;
    for (int i = 0; i < n; ++i)
    {
        sPolygonPoint p;
        int c = CrossEdge(polygon[i], polygon[(i + 1) % n], a, b, p);
        // A segment through a corner meets one edge at its end (3) and the following edge at its
        // start (2); the second report of that corner is dropped.
        if (c != 0 && !(c == 2 && previous == 3))
            points.push_back(p);
        previous = c;
    }
    return static_cast<int>(points.size());
}

// Leaves out unchanged when the result is 0.
int IntersectSegments(const sPolygonPoint& p1, const sPolygonPoint& p2, const sPolygonPoint& q1,
                      const sPolygonPoint& q2, sPolygonPoint& out)
{
    sPolygonPoint p;
    int c = CrossEdge(p1, p2, q1, q2, p);
    if (c != 0)
        out = p;
    return c;
}

bool PolygonsOverlap(const CRealPolygon& a, const CRealPolygon& b)
{
    if (a.GetCount() < 3 || b.GetCount() < 3)
        return false;
    for (const auto& p : b.GetPoints())
        if (PointInPolygon(a, p, 1) != 0)
            return true;
    for (const auto& p : a.GetPoints())
        if (PointInPolygon(b, p, 1) != 0)
            return true;
    // Corner tests alone miss outlines that cross with no corner inside the other, such as two
    // long rectangles laid as a plus sign.
    const int n = b.GetCount();
    for (int i = 0; i < n; ++i)
    {
        // A new list for each edge, because the returned size counts entries from earlier calls as
        // well.
        std::vector<sPolygonPoint> crossings;
        if (IntersectSegmentWithOutline(a, b[i], b[(i + 1) % n], crossings) > 0)
            return true;
    }
    return false;
}

bool PolygonContains(const CRealPolygon& a, const CRealPolygon& b)
{
    if (a.GetCount() < 3 || b.GetCount() < 3)
        return false;
    for (const auto& p : b.GetPoints())
        if (PointInPolygon(a, p, 1) == 0)
            return false;
    const int n = b.GetCount();
    for (int i = 0; i < n; ++i)
    {
        std::vector<sPolygonPoint> crossings;
        // A touch counts as a crossing too, so a square from 0 to 5 that shares a corner with a
        // square from 0 to 10 is not contained in it.
        if (IntersectSegmentWithOutline(a, b[i], b[(i + 1) % n], crossings) > 0)
            return false;
    }
    return true;
}

bool IntersectPolygons(const CRealPolygon& a, const CRealPolygon& b, CRealPolygon& result)
{
    if (a.GetCount() < 3 || b.GetCount() < 3)
    {
        result.RemoveAll();
        return false;
    }
    std::vector<sPolygonPoint> points;
    const int n = b.GetCount();
    for (int i = 0; i < n; ++i)
        IntersectSegmentWithOutline(a, b[i], b[(i + 1) % n], points);
    for (const auto& p : b.GetPoints())
        if (PointInPolygon(a, p, 1) != 0)
            points.push_back(p);
    for (const auto& p : a.GetPoints())
        if (PointInPolygon(b, p, 1) != 0)
            points.push_back(p);
    // The inputs are no longer needed from here on, so result may be the same object as a or b.
    result.RemoveAll();
    if (points.size() < 3)
        return false;
    OrderAsConvexPolygon(points);
    for (const auto& p : points)
        result.Add(p.x, p.y, p.z);
    return true;
}

// Starts from a triangle and inserts each further point into the edge it lies outside of. Points
// within the outline or on its edges are dropped, but corners already placed are never taken out,
// so the input should be the corners of a convex figure. Coincident or collinear input leaves the
// list empty.
void OrderAsConvexPolygon(std::vector<sPolygonPoint>& points)
{
    const size_t n = points.size();
    if (n == 0)
        return;
    std::vector<sPolygonPoint> outline{points[0]};
    const sPolygonPoint& p0 = points[0];
    size_t i = 1;
    while (i < n && Rounded(points[i].x - p0.x) == 0.0 && Rounded(points[i].y - p0.y) == 0.0)
        ++i;
    if (i >= n)
    {
        points.clear();
        return;
    }
    outline.push_back(points[i]);
    size_t k = i + 1;
    while (k < n && Rounded(TriangleArea(p0, points[i], points[k])) == 0.0)
        ++k;
    if (k >= n)
    {
        points.clear();
        return;
    }
    outline.push_back(points[k]);
    // The outline must run counterclockwise, since the loop below takes a negative area to mean
    // outside.
    if (Rounded(TriangleArea(outline[0], outline[1], outline[2])) <= 0.0)
        std::swap(outline[1], outline[2]);
    for (size_t q = k + 1; q < n; ++q)
    {
        const sPolygonPoint& Q = points[q];
        const size_t m = outline.size();
        for (size_t a = 0; a < m; ++a)
        {
            const sPolygonPoint& e0 = outline[a];
            const sPolygonPoint& e1 = outline[(a + 1) % m];
            if (Rounded(TriangleArea(e0, e1, Q)) < 0.0)
            {
                // Beyond the closing edge, the front of the list is the same place in the ring as
                // its end.
                if (a + 1 == m)
                    outline.insert(outline.begin(), Q);
                else
                    outline.insert(outline.begin() + static_cast<std::ptrdiff_t>(a + 1), Q);
                // The insertion invalidates e0 and e1, so the scan must not go on with them.
                break;
            }
        }
    }
    points = std::move(outline);
}

double PolygonDiameter(const CRealPolygon& polygon)
{
    double best = 0.0;
    const auto& pts = polygon.GetPoints();
    // Compares all pairs, so the time grows with the square of the count; fewer than two points
    // give 0.
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t j = i + 1; j < pts.size(); ++j)
            best = std::max(best, std::hypot(pts[i].x - pts[j].x, pts[i].y - pts[j].y));
    return best;
}
