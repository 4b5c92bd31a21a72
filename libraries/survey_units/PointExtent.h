#pragma once
// The coverage extent of a growing set of plane points: their bounding box and only the
// points that lie on its edges. After every Add no stored point lies strictly inside
// the box, so the outline stays small however many points are added.

#include <list>

namespace Rux::geo2
{

class CPointExtent
{
public:
  struct Point
  {
    int id = 0;
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point&) const = default;
  };

  CPointExtent();

  void Clear();
  void Add(double x, double y, int id);
  void Merge(const CPointExtent& other);
  bool Find(int id, double& x, double& y) const;
  // The two stored points farthest apart; false with fewer than two points.
  bool FarthestPair(double& x1, double& y1, double& x2, double& y2) const;
  bool operator==(const CPointExtent& other) const;

  const std::list<Point>& Points() const { return m_points; }
  double MinX() const { return m_minX; }
  double MinY() const { return m_minY; }
  double MaxX() const { return m_maxX; }
  double MaxY() const { return m_maxY; }

private:
  std::list<Point> m_points;
  double m_minX, m_minY, m_maxX, m_maxY;
};

} // namespace Rux::geo2
