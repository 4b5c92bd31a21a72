#pragma once
// The outline of a growing set of plane points: their axis-aligned bounding box and only the
// points that lie on its edge, which is all a coverage extent needs to keep.

#include <limits>
#include <list>

class CPointExtent
{
public:
    struct Point
    {
        int id;
        double x;
        double y;
        bool operator==(const Point&) const = default;
    };

    CPointExtent() = default;

    void Clear();
    // Appends the point, widens the box and drops every stored point strictly inside it.
    void Add(double x, double y, int id);
    void Merge(const CPointExtent& other);
    // The first point with this identifier.
    bool Find(int id, double& x, double& y) const;
    // The two stored points farthest apart; false with fewer than two.
    bool FarthestPair(double& x1, double& y1, double& x2, double& y2) const;
    bool operator==(const CPointExtent& other) const;
    bool operator!=(const CPointExtent& other) const { return !(*this == other); }

    const std::list<Point>& Points() const { return m_points; }
    double MinX() const { return m_minX; }
    double MinY() const { return m_minY; }
    double MaxX() const { return m_maxX; }
    double MaxY() const { return m_maxY; }

private:
    std::list<Point> m_points;
    double m_minX = std::numeric_limits<double>::max();
    double m_minY = std::numeric_limits<double>::max();
    double m_maxX = -std::numeric_limits<double>::max();
    double m_maxY = -std::numeric_limits<double>::max();
};
