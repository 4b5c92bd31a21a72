#pragma once
// The base of every map projection: a coordinate function from geographic coordinates (longitude,
// latitude, ellipsoidal height; radians, metres) to grid coordinates (easting, northing, height),
// or back for the reverse class of a method, that is also the projection's parameter item. It
// answers the meridian convergence, the point scale factors and the corrections of a line, by
// closed forms where a method has them and numerically otherwise. The projection operation is the
// step of the operation graph that applies one, with an optional correction of the grid values.

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/projection_item.h"
#include "libraries/geo2/model/transform.h"

namespace Rux::geo2
{

inline constexpr uint16_t geographic_kind = 0x0112;
inline constexpr uint16_t projected_kind = 0x1014;

class map_projection : public transform, public projection_item
{
public:
  map_projection() = default;
  map_projection(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin, double k0)
      : projection_item(ell, natural_origin, false_origin, k0)
  {}
  map_projection(const datum_sphere& sphere, const vertex3d& natural_origin, const vertex3d& false_origin, double k0)
      : projection_item(sphere, natural_origin, false_origin, k0)
  {}
  map_projection(const map_projection&) = default;
  map_projection& operator=(const map_projection&) = default;
  ~map_projection() override = default;

  // Every method's coordinate function passes here: a forward (geographic source) first takes its
  // input through geographic_input, then the method's own formulas run. A reverse's grid point that
  // is not finite passes as not-a-number, whatever the formulas would make of it.
  vertex3d apply(const vertex3d& p) const final
  {
    if (source_kind() == geographic_kind)
      return project(geographic_input(p));
    if (!(std::isfinite(p.x) && std::isfinite(p.y)) && source_kind() == projected_kind)
      return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), p.z};
    return project(p);
  }
  // The method's formulas, for a point the checks above let through.
  virtual vertex3d project(const vertex3d& p) const = 0;

  // One name for the transform's and the method identity's slot; the methods give theirs.
  std::string method_name() const override { return {}; }
  // The stored method authority, else "EPSG" with the method code (negative for a reverse class).
  geo2::authority method_authority() const override
  {
    if (method.authority.code >= 0 && !method.authority.name.empty())
      return geo2::authority(method.authority.name, method.authority.code);
    return geo2::authority("EPSG", method_code());
  }

  // Azimuth on the ellipsoid minus grid bearing of the line from a to b, radians.
  virtual double angle_correction(const vertex3d& a, const vertex3d& b) const;
  // Grid north against true north at a geographic point, radians.
  virtual double convergence(const vertex3d& p) const;
  // (kx, ky) at a geographic point.
  virtual std::pair<double, double> scale_factors(const vertex3d& p) const;
  // Grid distance over geodesic distance of the line from a to b.
  virtual double line_scale(const vertex3d& a, const vertex3d& b) const;
  virtual bool is_conformal() const = 0;
  virtual bool is_utm() const { return false; }
  virtual bool is_ups() const { return false; }

  // Forward: multiply by (kx, ky, kz) and add the false origin; reverse: the opposite.
  vertex3d apply_multipliers(const vertex3d& p, bool forward) const;
  vertex3d apply_false_origin(const vertex3d& p, bool forward) const;

  // A forward method's input: a latitude beyond a pole (by more than 1e-12 rad, which is held to the
  // pole) or one that is not a number is no position, and is refused with undefined_result, where
  // the formulas would carry it on round the globe to a made-up grid point; so is a longitude
  // beyond 10 rad either way (600 degrees, 1e300 degrees: no one means such a number) or one that
  // is not finite, which gave a not-a-number point that was no refusal. PROJ refuses both.
  static vertex3d geographic_input(const vertex3d& p)
  {
    return std::fabs(p.y) <= pi / 2.0 && std::fabs(p.x) <= geographic_longitude_limit ? p : geographic_input_at_pole(p);
  }
  // geographic_input off the fast path: a latitude within the margin beyond a pole, or refused.
  static vertex3d geographic_input_at_pole(const vertex3d& p);
  static constexpr double geographic_longitude_limit = 10.0;
  // A reverse method's answer for a finite grid point: a latitude beyond a pole (by more than
  // 1e-12 rad, which is held to the pole) or a position that is not finite is no position, and is
  // refused with undefined_result: far from their origins some methods' series make one up. A grid
  // point that is not finite passes as not-a-number, whatever the formulas made of it (the
  // stereographic and the cones made a finite point of an infinite easting).
  static vertex3d geographic_answer(const vertex3d& grid, const vertex3d& answer);
  // For the methods whose inverse is a series or a fixed number of steps that hold near the origin
  // only: an answer whose forward `image` lands more than 1 m from the finite grid point is no
  // pre-image of it, a made-up position, and is refused with undefined_result.
  static vertex3d pre_image_answer(const vertex3d& grid, const vertex3d& answer, const vertex3d& image);

private:
  // Calls `work` with the forward object of this method, or returns `neutral` for objects that
  // are neither forward nor reverse.
  template <typename Result, typename Work> Result with_forward(Result neutral, Work work) const;
};

// Clears every parameter-set bit and marks the listed ids (those within the item's count) as
// given: what a method's constructor does for the parameters that define it.
void set_required_parameters(projection_item& item, std::initializer_list<int32_t> ids);

class projection_operation : public operation
{
public:
  explicit projection_operation(const map_projection* projection, const operation* grid_correction = nullptr);
  projection_operation(const projection_operation& other);
  projection_operation& operator=(const projection_operation&) = delete;
  ~projection_operation() override = default;

  // Holds a clone of `projection` and its inverse; the same object again changes nothing.
  void set_projection(const map_projection* projection);
  void set_grid_correction(const operation* correction);
  const map_projection* projection() const { return projection_.get(); }

  void reset() override;
  std::unique_ptr<operation> clone() const override { return std::make_unique<projection_operation>(*this); }
  void set_owner(operation_owner* o) override;
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;
  // With a grid correction there is none: the correction can refuse a point.
  bool append_flat_form(bool forward, flat_steps* steps) const override;
  void clear_values() override;
  void set_datum_indices(int32_t datum) override;
  bool source_matches(const coordinate& c) const override;
  bool target_matches(const coordinate& c) const override;

private:
  const map_projection* held_ = nullptr; // the object last given, to recognise it again
  std::unique_ptr<map_projection> projection_;
  std::unique_ptr<transform> inverse_;
  std::unique_ptr<operation> grid_correction_;
};

} // namespace Rux::geo2
