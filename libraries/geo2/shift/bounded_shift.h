#pragma once
// The base of every shift model applied over a limited region (grid height
// and position shifts, TIN shifts): the coordinate kinds it takes and gives, a
// rectangular extent with inclusive and strict containment tests that know
// about longitude wrap-around, a name, and nested child shifts (sub-models
// inside their parent's extent, such as the sub-grids of an NTv2 file).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/model/transform.h"

namespace Rux::geo2
{

class bounded_shift : public transform
{
public:
  bounded_shift() = default;
  explicit bounded_shift(std::string name) : name(std::move(name)) {}
  bounded_shift(const bounded_shift& other);
  bounded_shift& operator=(const bounded_shift& other)
  {
    assign(other);
    return *this;
  }
  ~bounded_shift() override = default;

  std::unique_ptr<transform> clone() const override = 0;
  uint16_t source_kind() const override { return source_kind_; }
  uint16_t target_kind() const override { return target_kind_; }
  uint32_t tag() const override { return make_tag('b', 'd', 's', 't'); }

  virtual void assign(const bounded_shift& other);
  virtual const class loader* loader() const { return nullptr; }
  virtual bool prepare_point(vertex3d& point, uint16_t kind);
  virtual bool contains(const vertex3d& point) const;
  virtual bool contains_strictly(const vertex3d& point) const;
  // Whether the extent grown by `margin` on every side holds the point.
  bool contains_within(const vertex3d& point, double margin) const;
  virtual void set_geometry(double x_min, double x_max, double x_step, double y_min, double y_max, double y_step);

  bounded_shift* find_by_name(const std::string& name);
  void add_child(const bounded_shift& shift);
  const bounded_shift* innermost_at(const vertex3d& point) const;
  void clear_children() { children.clear(); }

  uint16_t source_kind_ = 0;
  uint16_t target_kind_ = 0;
  uint64_t reserved_value = 0;
  double offset_value = 0.0;
  double x_min = 0.0, y_min = 0.0, x_max = 0.0, y_max = 0.0;
  // The node spacing of a grid (0 for a shift without nodes).
  double x_step = 0.0, y_step = 0.0;
  std::string name;
  std::vector<std::unique_ptr<bounded_shift>> children;

private:
  double wrapped_x(const vertex3d& point) const;
};

// Brings a longitude outside the extent into the turn nearest its middle when the kind holds angles.
void wrap_longitude(vertex3d& point, double x_min, double x_max, uint16_t kind);
// Pulls a value at most 1 % of a step outside [lower, upper] onto the limit.
void snap_to_limit(double& value, double lower, double upper, double step);

} // namespace Rux::geo2
