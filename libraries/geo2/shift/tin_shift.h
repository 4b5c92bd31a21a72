#pragma once
// A height correction model given as a triangulated irregular network: points
// carrying a value (a geoid separation or another height offset) joined into
// triangles, optionally clipped by areas outside which the model does not
// apply. `tin_shift` subtracts the value of the plane of the triangle that
// holds a point from the point's height; `reverse_tin_shift` adds it.
//
// Soundings reach the model one after another along a survey line, so the
// triangle found last is tried first, and a uniform grid over the network
// narrows the search to a few candidates when it is not the right one.
// `prepare_point` locates; `apply` interpolates in the triangle it found, so a
// shift belongs to one thread at a time.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "libraries/geo2/shift/bounded_shift.h"
#include "libraries/geo2/shift/spatial_grid.h"
#include "libraries/geometry/area.h"
#include "libraries/geometry/triangle_mesh.h"

namespace Rux::geo2
{

// A network: the corners of its triangles carry the model value in z.
using tin_mesh = Rux::value_mesh;

// The matching tolerance of a coordinate kind: metric 1e-4, radians and degrees their epsilon.
double tin_tolerance(uint16_t kind);

// Both windings accepted; the edge distance is measured against the edge's three-dimensional length.
bool triangle_contains(const vertex3d& point, const std::array<vertex3d, 3>& corners, double tolerance);

// x_min <= x <= x_max and y_min <= y <= y_max for rect (x_min, y_min, x_max, y_max).
bool rectangle_contains(const vertex3d& point, const std::array<double, 4>& rect);

class tin_shift : public bounded_shift
{
public:
  using index_type = Rux::spatial_grid<>;

  tin_shift();
  tin_shift(const tin_shift& other);
  tin_shift& operator=(const tin_shift&) = delete;
  ~tin_shift() override = default;

  vertex3d apply(const vertex3d& point) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<tin_shift>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return tin_kind; }
  uint16_t target_kind() const override { return tin_kind; }
  const std::type_info& target_type() const override { return typeid(tin_shift); }
  uint32_t tag() const override { return make_tag('f', 't', 'i', 'n'); }

  bool prepare_point(vertex3d& point, uint16_t kind) override;
  bool contains(const vertex3d& point) const override;
  bool contains_strictly(const vertex3d& point) const override;

  // Copies of the network and its clip areas; the index is rebuilt.
  void set_model(const tin_mesh& mesh, const std::vector<Rux::cg::area>& areas);
  // Triangulates the vertices afresh (with the link rule of the geodetic settings when asked) and
  // drops the clip areas. Fewer than three vertices leave the triangles as they are; a point set
  // that cannot be triangulated leaves them too, and the error reaches the caller.
  void triangulate(bool filter_links);
  void rebuild();
  bool has_triangles() const { return !mesh_.triangles.empty(); }
  bool locate(const vertex3d& point, uint16_t kind);
  std::array<vertex3d, 3> triangle_at(size_t i) const;

  const tin_mesh& mesh() const { return mesh_; }
  const std::vector<Rux::cg::area>& areas() const { return areas_; }
  const index_type* index() const { return index_.get(); }
  int32_t current_index() const { return current_index_; }
  const std::array<vertex3d, 3>& current() const { return current_; }

  // The values of every vertex negated: the model applied the other way round.
  void negate_values();

  static constexpr uint16_t tin_kind = 0x1014;

private:
  void make_current(size_t i);
  bool test_current(const vertex3d& point, double tolerance) const;
  bool in_areas(const vertex3d& point, bool exclude_boundaries) const;
  void drop_unusable_triangles();

  tin_mesh mesh_;
  std::unique_ptr<index_type> index_;
  std::vector<Rux::cg::area> areas_;
  std::array<vertex3d, 3> current_{};
  int32_t current_index_ = -1;
};

class reverse_tin_shift : public tin_shift
{
public:
  reverse_tin_shift() = default;
  explicit reverse_tin_shift(const tin_shift& other) : tin_shift(other) {}
  reverse_tin_shift(const reverse_tin_shift& other) = default;

  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_tin_shift>(*this); }
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(reverse_tin_shift); }
  uint32_t tag() const override { return make_tag('r', 't', 'i', 'n'); }
};

} // namespace Rux::geo2
