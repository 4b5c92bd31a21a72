#include "libraries/geo2/shift/tin_shift.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geometry/delaunay_triangulation.h"
#include "libraries/geometry/dtm_links.h"

namespace Rux::geo2
{

namespace
{

// Index steps per side grow with the square root of the triangles per unit of clipped extent.
constexpr double unclipped_density = 0.75;
constexpr double triangles_per_cell = 10.0;

// A triangle whose corners lie on one line (in x/y) has no plane to interpolate in: its value
// would divide by zero.
bool is_flat(const vertex3d& a, const vertex3d& b, const vertex3d& c)
{
  const double ux = b.x - a.x, uy = b.y - a.y, wx = c.x - a.x, wy = c.y - a.y;
  const double cross = ux * wy - uy * wx;
  const double scale = std::hypot(ux, uy) * std::hypot(wx, wy);
  return !(std::fabs(cross) > 1e-12 * scale) || !std::isfinite(cross);
}

bool finite(const vertex3d& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

double tin_tolerance(uint16_t kind)
{
  if (kind & 0x1000)
    return 1e-4;
  if (kind & 0x100)
    return 1.5696105811844188e-11;
  if (kind & 0x200)
    return 8.993206178094346e-10;
  return 1e-4;
}

bool triangle_contains(const vertex3d& p, const std::array<vertex3d, 3>& c, double tolerance)
{
  double d[3];
  for (int k = 0; k < 3; ++k)
  {
    const vertex3d& s = c[k];
    const vertex3d& e = c[(k + 1) % 3];
    const double length = std::sqrt((e.x - s.x) * (e.x - s.x) + (e.y - s.y) * (e.y - s.y) + (e.z - s.z) * (e.z - s.z));
    d[k] = ((p.y - s.y) * (e.x - s.x) - (e.y - s.y) * (p.x - s.x)) / length;
  }
  return (d[0] >= -tolerance && d[1] >= -tolerance && d[2] >= -tolerance) ||
         (d[0] <= tolerance && d[1] <= tolerance && d[2] <= tolerance);
}

bool rectangle_contains(const vertex3d& p, const std::array<double, 4>& r)
{
  return r[0] <= p.x && p.x <= r[2] && r[1] <= p.y && p.y <= r[3];
}

tin_shift::tin_shift() = default;

tin_shift::tin_shift(const tin_shift& other) : bounded_shift(other), mesh_(other.mesh_), areas_(other.areas_)
{
  rebuild();
}

std::unique_ptr<transform> tin_shift::inverse() const
{
  auto r = std::make_unique<reverse_tin_shift>(*this);
  r->negate_values();
  return r;
}

std::unique_ptr<transform> reverse_tin_shift::inverse() const
{
  auto r = std::make_unique<tin_shift>(*this);
  r->negate_values();
  return r;
}

void tin_shift::negate_values()
{
  for (auto& v : mesh_.vertices)
    v.z = -v.z;
  rebuild();
}

vertex3d tin_shift::apply(const vertex3d& p) const
{
  const vertex3d& a = current_[0];
  const vertex3d& b = current_[1];
  const vertex3d& c = current_[2];
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
  const double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
  // The plane through the corners at (x, y). The normal's length cancels out of the quotient, so
  // it is not normalised (which could overflow where the values are huge); a value that cannot be
  // represented is no value.
  const double value = a.z + (nx * (a.x - p.x) + ny * (a.y - p.y)) / nz;
  if (!std::isfinite(value))
    throw undefined_result(p);
  return {p.x, p.y, p.z - value};
}

bool tin_shift::in_areas(const vertex3d& p, bool exclude_boundaries) const
{
  if (areas_.empty())
    return true;
  const Rux::cg::point q{p.x, p.y};
  for (const auto& a : areas_)
    if (Rux::cg::area_contains(q, a, exclude_boundaries, exclude_boundaries))
      return true;
  return false;
}

bool tin_shift::contains(const vertex3d& p) const
{
  return bounded_shift::contains(p) && in_areas(p, false);
}

bool tin_shift::contains_strictly(const vertex3d& p) const
{
  return bounded_shift::contains_strictly(p) && in_areas(p, true);
}

bool tin_shift::prepare_point(vertex3d& point, uint16_t kind)
{
  if (!has_triangles() || !contains(point))
    return false;
  return locate(point, kind);
}

std::array<vertex3d, 3> tin_shift::triangle_at(size_t i) const
{
  const auto& t = mesh_.triangles.at(i);
  return {mesh_.vertices.at(t[0]), mesh_.vertices.at(t[1]), mesh_.vertices.at(t[2])};
}

void tin_shift::make_current(size_t i)
{
  current_ = triangle_at(i);
  current_index_ = static_cast<int32_t>(i);
}

bool tin_shift::test_current(const vertex3d& point, double tolerance) const
{
  return triangle_contains(point, current_, tolerance);
}

bool tin_shift::locate(const vertex3d& point, uint16_t kind)
{
  if (!has_triangles())
    return false;
  const double tolerance = tin_tolerance(kind);
  if (current_index_ >= 0 && test_current(point, tolerance))
    return true;
  if (index_)
  {
    for (unsigned i : index_->candidates(Rux::cg::point{point.x, point.y}))
    {
      make_current(i);
      if (test_current(point, tolerance))
        return true;
    }
  }
  else
  {
    for (size_t i = 0; i < mesh_.triangles.size(); ++i)
    {
      make_current(i);
      if (test_current(point, tolerance))
        return true;
    }
  }
  make_current(0);
  return false;
}

void tin_shift::set_model(const tin_mesh& mesh, const std::vector<Rux::cg::area>& areas)
{
  if (&mesh != &mesh_)
    mesh_ = mesh;
  if (&areas != &areas_)
    areas_ = areas;
  rebuild();
}

void tin_shift::triangulate(bool filter_links)
{
  if (mesh_.vertices.size() >= 3)
  {
    std::vector<double> coordinates;
    coordinates.reserve(mesh_.vertices.size() * 2);
    for (const auto& v : mesh_.vertices)
    {
      coordinates.push_back(v.x);
      coordinates.push_back(v.y);
    }
    // Built aside: a point set that cannot be triangulated leaves the model as it was.
    std::vector<tin_mesh::triangle> triangles;
    {
      const Rux::cg::delaunay_triangulation d(coordinates);
      triangles.reserve(d.triangle_corners.size() / 3);
      for (size_t i = 0; i + 2 < d.triangle_corners.size(); i += 3)
        triangles.push_back({d.triangle_corners[i], d.triangle_corners[i + 1], d.triangle_corners[i + 2]});
    }
    mesh_.triangles = std::move(triangles);
    if (filter_links && has_triangles())
    {
      const Rux::cg::link_limits limits{settings::double_value("tin_link_distance_m", tin_link_distance_m),
                                        settings::double_value("tin_link_angle_deg", tin_link_angle_deg)};
      Rux::cg::filter_links(mesh_, limits);
    }
  }
  areas_.clear();
  rebuild();
}

void tin_shift::drop_unusable_triangles()
{
  // Triangles naming no vertex, with a non-finite corner, or without a plane would locate points
  // and then give no value (or NaN): they are not part of the model.
  auto& tris = mesh_.triangles;
  const auto& v = mesh_.vertices;
  tris.erase(std::remove_if(tris.begin(), tris.end(),
                            [&](const tin_mesh::triangle& t) {
                              if (t[0] >= v.size() || t[1] >= v.size() || t[2] >= v.size())
                                return true;
                              const auto &a = v[t[0]], &b = v[t[1]], &c = v[t[2]];
                              return !finite(a) || !finite(b) || !finite(c) || is_flat(a, b, c);
                            }),
             tris.end());
}

void tin_shift::rebuild()
{
  drop_unusable_triangles();
  index_.reset();
  if (!has_triangles())
  {
    current_index_ = -1;
    current_ = {};
    x_min = y_min = x_max = y_max = 0.0;
    return;
  }
  make_current(0);
  x_min = y_min = std::numeric_limits<double>::infinity();
  x_max = y_max = -std::numeric_limits<double>::infinity();
  for (const auto& v : mesh_.vertices)
  {
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
      continue;
    x_min = std::min(x_min, v.x);
    y_min = std::min(y_min, v.y);
    x_max = std::max(x_max, v.x);
    y_max = std::max(y_max, v.y);
  }
  const double extent = (x_max - x_min) * (y_max - y_min);
  double density = unclipped_density;
  if (!areas_.empty())
  {
    double size = 0.0;
    for (const auto& a : areas_)
      size += Rux::cg::area_net_area(a);
    // Areas of no size (or more hole than outline) say nothing about where the triangles are.
    if (size > 0.0 && extent > 0.0 && std::isfinite(size / extent))
      density = size / extent;
  }
  const double triangles = static_cast<double>(mesh_.triangles.size());
  double steps = std::sqrt(triangles / (density * triangles_per_cell));
  // A clip far smaller than the extent must not ask for more cells than triangles can fill.
  steps = std::min(steps, 4.0 * std::sqrt(triangles) + 4.0);
  const uint32_t n = static_cast<uint32_t>(steps);
  try
  {
    index_ = std::make_unique<index_type>(
        mesh_, std::array<double, 4>{x_min - 1.0, y_min - 1.0, x_max + 1.0, y_max + 1.0}, n + 1, n + 1);
  }
  catch (const std::invalid_argument&)
  {
    // Coordinates so large that one unit is lost in them: locate without the index.
    index_.reset();
  }
}

} // namespace Rux::geo2
