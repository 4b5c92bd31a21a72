/*
 * Finds the height of a triangle mesh at a horizontal position through a grid of cells. The
 * constructor copies the usable triangles, fixes the grid's rectangle and only then sorts the
 * triangles into cells, since the cell functions depend on that rectangle. A query looks up one
 * cell, tests its triangles with point_in_triangle and solves the plane of the first match.
 * Nothing changes after construction.
 */
#include "libraries/cad/mesh_height.h"

#include <algorithm>
#include <cmath>

namespace Rux::cad
{
namespace
{
struct normal
{
    double x, y, z;
};

normal unit_normal(const point3& a, const point3& b, const point3& c)
{
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    normal n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A triangle without area keeps its zero vector instead of being divided by zero.
    if (length > 0.0)
        n = {n.x / length, n.y / length, n.z / length};
    return n;
}

double edge_side(const point3& s, const point3& e, double x, double y)
{
    const double ex = e.x - s.x, ey = e.y - s.y, ez = e.z - s.z;
    const double length = std::sqrt(ex * ex + ey * ey + ez * ez);
    // Positive to the left of the edge. For an edge from (0, 0, 0) to (3, 0, 4) and position (1,
    // 1) this is 3 / 5 = 0.6, although the distance in plan is 1.
    return (ex * (y - s.y) - ey * (x - s.x)) / length;
}
} // namespace

bool point_in_triangle(const point3& a, const point3& b, const point3& c, double x, double y, double tolerance)
{
    // The signs depend on the winding, so all three may lean either way.
    const double s1 = edge_side(a, b, x, y), s2 = edge_side(b, c, x, y), s3 = edge_side(c, a, x, y);
    return (s1 >= -tolerance && s2 >= -tolerance && s3 >= -tolerance) ||
           (s1 <= tolerance && s2 <= tolerance && s3 <= tolerance);
}

mesh_height_index::mesh_height_index(const Rux::cg::triangle_mesh<point3, std::uint32_t>& mesh)
{
    const auto& v = mesh.vertices;
    for (const auto& t : mesh.triangles)
    {
        const point3 &a = v[t[0]], &b = v[t[1]], &c = v[t[2]];
        // No plane height: vertical or without area (its normal has no vertical part).
        const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // The negated comparison also drops NaN, which an ordinary test for zero would let
        // through.
        if (!(std::abs(cross) > 0.0) || !std::isfinite(cross))
            continue;
        m_triangles.push_back({a, b, c});
    }
    if (m_triangles.empty())
        return;
    m_minX = m_maxX = m_triangles[0].a.x;
    m_minY = m_maxY = m_triangles[0].a.y;
    for (const plane_triangle& t : m_triangles)
        for (const point3* p : {&t.a, &t.b, &t.c})
        {
            m_minX = std::min(m_minX, p->x);
            m_maxX = std::max(m_maxX, p->x);
            m_minY = std::min(m_minY, p->y);
            m_maxY = std::max(m_maxY, p->y);
        }
    m_minX -= 1.0;
    m_minY -= 1.0;
    m_maxX += 1.0;
    m_maxY += 1.0;
    // 1600 triangles give a side of 11, thus 121 cells; fewer than 16 give a single cell.
    m_side = std::size_t(std::sqrt(double(m_triangles.size()) * 0.0625)) + 1;
    m_cellWidth = (m_maxX - m_minX) / double(m_side);
    m_cellHeight = (m_maxY - m_minY) / double(m_side);
    m_cells.resize(m_side * m_side);
    for (std::uint32_t i = 0; i < m_triangles.size(); ++i)
    {
        const plane_triangle& t = m_triangles[i];
        const std::size_t c0 = cell_column(std::min({t.a.x, t.b.x, t.c.x}));
        const std::size_t c1 = cell_column(std::max({t.a.x, t.b.x, t.c.x}));
        const std::size_t r0 = cell_row(std::min({t.a.y, t.b.y, t.c.y}));
        const std::size_t r1 = cell_row(std::max({t.a.y, t.b.y, t.c.y}));
        for (std::size_t r = r0; r <= r1; ++r)
            for (std::size_t c = c0; c <= c1; ++c)
                m_cells[r * m_side + c].push_back(i);
    }
}

std::size_t mesh_height_index::cell_column(double x) const
{
    // The lower bound comes before the conversion because a negative double has no valid size_t
    // value. At m_maxX the quotient equals m_side, one past the last column.
    return std::min(m_side - 1, std::size_t(std::max(0.0, (x - m_minX) / m_cellWidth)));
}

std::size_t mesh_height_index::cell_row(double y) const
{
    return std::min(m_side - 1, std::size_t(std::max(0.0, (y - m_minY) / m_cellHeight)));
}

std::optional<double> mesh_height_index::height(double x, double y) const
{
    // Written as a negated inclusion so that a NaN coordinate also yields nothing.
    if (m_triangles.empty() || !(x >= m_minX && x <= m_maxX && y >= m_minY && y <= m_maxY))
        return std::nullopt;
    for (std::uint32_t i : m_cells[cell_row(y) * m_side + cell_column(x)])
    {
        const plane_triangle& t = m_triangles[i];
        if (!point_in_triangle(t.a, t.b, t.c, x, y))
            continue;
        const normal n = unit_normal(t.a, t.b, t.c);
        // For (0, 0, 10), (10, 0, 10) and (0, 10, 20) the height at (2, 4) is 14. A reversed
        // winding flips both numerator and denominator, so the result stays the same.
        return (n.x * t.a.x + n.y * t.a.y + n.z * t.a.z - n.x * x - n.y * y) / n.z;
    }
    return std::nullopt;
}

} // namespace Rux::cad
