#pragma once
// The tangent plane: geographic points as local east, north and up offsets from an origin on the
// ellipsoid, shifted by a false origin, turned by a grid angle and scaled, as a site grid that
// follows the ground at the origin. It is a chain of transforms built from the parameters
// (geographic to geocentric, shift to the origin, rotation into east-north-up, false origin, grid
// angle, scale); the reverse object holds the chain inverted. Unlike the other projections it
// maps the height too: the third coordinate is the scaled height above the tangent plane.

#include <memory>

#include "libraries/geo2/operations/matrix_operation.h"
#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

class tangent_plane : public map_projection
{
public:
  tangent_plane();
  // Marks ids 7 to 11, 15 and 18.
  tangent_plane(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin, double k0,
                double height_of_origin, double rotation_angle);
  tangent_plane(const tangent_plane& other);

  vertex3d project(const vertex3d& p) const override { return steps.apply(p); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<tangent_plane>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(tangent_plane); }
  int32_t method_code() const override { return 9995; }
  std::string method_name() const override { return "Tangent Plane"; }
  uint32_t tag() const override { return make_tag('f', 't', 'a', 'n'); }

  // The grid angle, wherever the points are: the plane's north is turned by it everywhere.
  double angle_correction(const vertex3d&, const vertex3d&) const override { return rectified_grid_angle(); }
  double convergence(const vertex3d&) const override { return rectified_grid_angle(); }
  double line_scale(const vertex3d&, const vertex3d&) const override { return scale_factor(); }
  bool is_conformal() const override { return true; }
  bool is_significant(int32_t id) const override
  {
    return id == 6 || id == 7 || id == 8 || id == 11 || id == 15 || id == 18;
  }
  // Rebuilds the chain from the parameters (inverted in the reverse object).
  void parameters_changed() override;

  double X0 = 0.0, Y0 = 0.0, Z0 = 0.0;
  combine steps;

protected:
  void build_forward_chain();
};

class reverse_tangent_plane : public tangent_plane
{
public:
  reverse_tangent_plane();
  reverse_tangent_plane(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin,
                        double k0, double height_of_origin, double rotation_angle);
  // The forward object's parameters, with the chain inverted.
  explicit reverse_tangent_plane(const tangent_plane& forward);
  reverse_tangent_plane(const reverse_tangent_plane& other) = default;

  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_tangent_plane>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_tangent_plane); }
  int32_t method_code() const override { return -9995; }
  uint32_t tag() const override { return make_tag('r', 't', 'a', 'n'); }
  void parameters_changed() override;
};

} // namespace Rux::geo2
