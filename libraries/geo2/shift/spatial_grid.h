#pragma once
// A uniform grid over a triangle mesh that lists, per cell, the triangles whose
// bounding box touches the cell, so that locating a point tests a few
// candidates instead of every triangle. The grid stores triangle numbers only
// and refers to the mesh it indexes, which must outlive it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "libraries/geometry/area.h"
#include "libraries/geometry/triangle_mesh.h"
#include "libraries/util/vertex.h"

namespace Rux
{

// The meshes of the TIN models: corners of three doubles, the value in z.
using value_mesh = Rux::cg::triangle_mesh<Rux::vertex3d<double, double>>;

template <class Cell = std::vector<unsigned>, class Point = Rux::cg::point, class Alloc = std::allocator<Cell>>
class spatial_grid : public std::vector<Cell, Alloc>
{
public:
  using base = std::vector<Cell, Alloc>;

  // Bounds (x0, y0, x1, y1) split into nx by ny steps; one more cell than steps in each direction.
  spatial_grid(const value_mesh& indexed, const std::array<double, 4>& bounds, uint32_t nx, uint32_t ny)
      : base(static_cast<size_t>(nx + 1ull) * (ny + 1ull)),
        columns(nx + 1), origin{bounds[0], bounds[1]}, min{bounds[0], bounds[1]}, mesh(&indexed)
  {
    step_x = (bounds[2] - bounds[0]) / nx;
    step_y = (bounds[3] - bounds[1]) / ny;
    if (step_x == 0.0 || step_y == 0.0 || !std::isfinite(step_x) || !std::isfinite(step_y))
      throw std::invalid_argument("spatial_grid: illegal stride");
    const uint32_t rows = static_cast<uint32_t>(this->size() / columns);
    max_x = step_x * nx + bounds[0];
    max_y = step_y * (rows - 1) + bounds[1];
    const auto& v = indexed.vertices;
    for (size_t i = 0; i < indexed.triangles.size(); ++i)
    {
      const auto& t = indexed.triangles[i];
      if (t[0] >= v.size() || t[1] >= v.size() || t[2] >= v.size())
        continue;
      const double lo_x = std::min({v[t[0]].x, v[t[1]].x, v[t[2]].x});
      const double hi_x = std::max({v[t[0]].x, v[t[1]].x, v[t[2]].x});
      const double lo_y = std::min({v[t[0]].y, v[t[1]].y, v[t[2]].y});
      const double hi_y = std::max({v[t[0]].y, v[t[1]].y, v[t[2]].y});
      int64_t c0 = cell(lo_x, origin.x, step_x, columns), c1 = cell(hi_x, origin.x, step_x, columns);
      int64_t r0 = cell(lo_y, origin.y, step_y, rows), r1 = cell(hi_y, origin.y, step_y, rows);
      if (c0 > c1)
        std::swap(c0, c1);
      if (r0 > r1)
        std::swap(r0, r1);
      for (int64_t r = r0; r <= r1; ++r)
        for (int64_t c = c0; c <= c1; ++c)
          (*this)[static_cast<size_t>(c + r * columns)].push_back(static_cast<unsigned>(i));
    }
  }

  // The list of the cell that holds the point; empty outside the covered rectangle.
  Cell candidates(const Point& p) const
  {
    if (!(min.x <= p.x && p.x <= max_x && min.y <= p.y && p.y <= max_y))
      return {};
    const uint32_t rows = static_cast<uint32_t>(this->size() / columns);
    const int64_t c = cell(p.x, origin.x, step_x, columns);
    const int64_t r = cell(p.y, origin.y, step_y, rows);
    return (*this)[static_cast<size_t>(c + r * columns)];
  }

  uint32_t columns = 0;
  Point origin;
  double step_x = 0.0, step_y = 0.0;
  Point min;
  double max_x = 0.0, max_y = 0.0;
  const value_mesh* mesh = nullptr;

private:
  // The cell number of a coordinate, clamped to the grid (worked in doubles, so that far-off or
  // non-finite coordinates never overflow the conversion).
  static int64_t cell(double v, double from, double step, uint32_t count)
  {
    const double f = std::floor((v - from) / step);
    if (!(f >= 0.0))
      return 0;
    if (f > double(count - 1))
      return count - 1;
    return static_cast<int64_t>(f);
  }
};

} // namespace Rux
