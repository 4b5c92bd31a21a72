#include "libraries/survey_units/PointExtent.h"

#include <algorithm>
#include <limits>

#include "libraries/util/PlaneGeometry.h"

namespace Rux::geo2
{

CPointExtent::CPointExtent()
{
  Clear();
}

void CPointExtent::Clear()
{
  m_points.clear();
  // The empty box: the first point sets all four sides.
  m_minX = m_minY = std::numeric_limits<double>::max();
  m_maxX = m_maxY = -std::numeric_limits<double>::max();
}

void CPointExtent::Add(double x, double y, int id)
{
  m_points.push_back(Point{id, x, y});
  m_minX = std::min(m_minX, x);
  m_minY = std::min(m_minY, y);
  m_maxX = std::max(m_maxX, x);
  m_maxY = std::max(m_maxY, y);
  m_points.remove_if([this](const Point& p) { return p.x > m_minX && p.x < m_maxX && p.y > m_minY && p.y < m_maxY; });
}

void CPointExtent::Merge(const CPointExtent& other)
{
  if (&other == this)
    return;
  for (const Point& p : other.m_points)
    Add(p.x, p.y, p.id);
}

bool CPointExtent::Find(int id, double& x, double& y) const
{
  for (const Point& p : m_points)
    if (p.id == id)
    {
      x = p.x;
      y = p.y;
      return true;
    }
  return false;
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
  return m_minX == other.m_minX && m_minY == other.m_minY && m_maxX == other.m_maxX && m_maxY == other.m_maxY &&
         m_points == other.m_points;
}

} // namespace Rux::geo2
