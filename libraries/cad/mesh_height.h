#pragma once
// Heights of horizontal positions on a triangle mesh. The index is built once per mesh: the mesh's
// rectangle widened by 1 on every side is cut into A x A cells, A = floor(sqrt(triangles / 16)) + 1,
// so a cell lists about sixteen triangles; each triangle is listed in the cells its rectangle
// meets. A query tests the triangles of its cell in mesh order and the first that holds the
// position (within 0.05) gives the height of its plane there. Vertical triangles and triangles
// without area give no height and are not listed.
#include <cstdint>
#include <optional>
#include <vector>

#include "libraries/cad/primitive.h"

namespace Rux::cad
{

class mesh_height_index
{
public:
    mesh_height_index() = default;
    explicit mesh_height_index(const Rux::cg::triangle_mesh<point3, std::uint32_t>& mesh);

    // The height at (x, y), or nothing outside the mesh.
    std::optional<double> height(double x, double y) const;

private:
    struct plane_triangle
    {
        point3 a, b, c;
    };
    std::vector<plane_triangle> m_triangles;
    std::vector<std::vector<std::uint32_t>> m_cells;
    double m_minX = 0.0, m_minY = 0.0, m_maxX = 0.0, m_maxY = 0.0;
    std::size_t m_side = 0;
    double m_cellWidth = 0.0, m_cellHeight = 0.0;

    std::size_t cell_column(double x) const;
    std::size_t cell_row(double y) const;
};

// The position lies in the triangle: each edge's 2D cross product with the vector from its start
// to the position, over the edge's 3D length, is at least -tolerance for all three edges or at
// most tolerance for all three.
bool point_in_triangle(const point3& a, const point3& b, const point3& c, double x, double y, double tolerance = 0.05);

} // namespace Rux::cad
