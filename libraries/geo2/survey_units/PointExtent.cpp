/*
 * Keeps a box and a point list in step through Add(), which Merge() also uses, while the queries
 * see stored points only. A point dropped as interior can no longer be found or paired.
 */
#include "libraries/geo2/survey_units/PointExtent.h"

#include <algorithm>

#include "libraries/util/PlaneGeometry.h"

void CPointExtent::Clear()
{
    *this = CPointExtent();
}

void CPointExtent::Add(double x, double y, int id)
{
    // The box widens before the sweep, so old and new points are both judged against it. With
    // (0,0) and (10,10) stored, (5,5) goes at once, and a later (20,20) removes (10,10).
    m_points.push_back({id, x, y});
    m_minX = std::min(m_minX, x);
    m_minY = std::min(m_minY, y);
    m_maxX = std::max(m_maxX, x);
    m_maxY = std::max(m_maxY, y);
    m_points.remove_if([this](const Point& p) {
        return p.x > m_minX && p.x < m_maxX && p.y > m_minY && p.y < m_maxY;
    });
}

void CPointExtent::Merge(const CPointExtent& other)
{
    // The points of this extent are already in it.
    if (&other == this)
        return;
    // Stored points touch every side of the other box, so adding them alone reproduces its full
    // extent.
    for (const Point& p : other.m_points)
        Add(p.x, p.y, p.id);
}

bool CPointExtent::Find(int id, double& x, double& y) const
{
    const auto it = std::find_if(m_points.begin(), m_points.end(), [id](const Point& p) { return p.id == id; });
    if (it == m_points.end())
        return false;
    x = it->x;
    y = it->y;
    return true;
}

bool CPointExtent::FarthestPair(double& x1, double& y1, double& x2, double& y2) const
{
    if (m_points.size() < 2)
        return false;
    double best = -1.0;
    for (auto a = m_points.begin(); a != m_points.end(); ++a)
        for (auto b = m_points.begin(); b != m_points.end(); ++b)
        {
            if (a == b)
                continue;
            const double d = GetDistance2D(a->x, a->y, b->x, b->y);
            // Ties go to the pair visited last, so two lone points come back in reverse list
            // order.
            if (d >= best)
            {
                best = d;
                x1 = a->x;
                y1 = a->y;
                x2 = b->x;
                y2 = b->y;
            }
        }
    return true;
}

bool CPointExtent::operator==(const CPointExtent& other) const
{
    // The lists compare in order, so the same points added in another sequence can make two
    // extents unequal.
    return m_minX == other.m_minX && m_minY == other.m_minY && m_maxX == other.m_maxX && m_maxY == other.m_maxY &&
           m_points == other.m_points;
}
