/*
 * Turns the projection's parameters into a list of transforms, which `project` applies to a point
 * in order. The list holds values worked out when it is built, so any change of parameters has to
 * rebuild it. The reverse class reuses the same build and then inverts the list, which makes the
 * order build, then invert, the rule for its constructors and for parameter changes.
 */
#include "libraries/geo2/operations/tangent_plane.h"

#include <cmath>

#include "libraries/geo2/operations/geodetic_datum_operation.h"
#include "libraries/geo2/transformations/affine.h"

namespace Rux::geo2
{

tangent_plane::tangent_plane()
{
  build_forward_chain();
}

tangent_plane::tangent_plane(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin,
                             double k0, double height_of_origin, double rotation_angle)
    : map_projection(ell, natural_origin, false_origin, k0)
{
  set_vertical_offset(height_of_origin, false);
  set_rectified_grid_angle(rotation_angle, false);
  set_required_parameters(*this, {7, 8, 9, 10, 11, 15, 18});
  build_forward_chain();
}

// Each object owns its own steps: the chain is copied step by step.
tangent_plane::tangent_plane(const tangent_plane& other)
    : map_projection(other), X0(other.X0), Y0(other.Y0), Z0(other.Z0), steps(other.steps)
{}

void tangent_plane::parameters_changed()
{
  build_forward_chain();
}

void tangent_plane::build_forward_chain()
{
  const vertex3d origin = natural_origin();
  const datum_ellipsoid& ell = ellipsoid();
  const geographic_to_geocentric to_geocentric(ell);
  // The vertical offset is the origin's height here, so a point at the origin with that height
  // comes out of the next shift as (0, 0, 0).
  const vertex3d g0 = to_geocentric.apply({origin.x, origin.y, vertical_offset()});
  X0 = g0.x;
  Y0 = g0.y;
  Z0 = g0.z;
  const vertex3d fo = false_origin();
  const double gamma = rectified_grid_angle();
  const double c = std::cos(gamma), s = std::sin(gamma);
  // e′ = e cos γ − n sin γ, n′ = e sin γ + n cos γ, u′ = u.
  matrix44 turn;
  turn(0, 0) = c;
  turn(0, 1) = -s;
  turn(1, 0) = s;
  turn(1, 1) = c;
  // Without this, a second build would append its steps to the old ones.
  steps.clear();
  steps.append(to_geocentric);
  steps.push_back(std::make_unique<affine>(translation_matrix(-X0, -Y0, -Z0)));
  steps.push_back(std::make_unique<affine>(local_frame_matrix(origin.x, origin.y)));
  // The false origin comes off before the turn and the scale: with no turn, scale 0.5 and fo.x =
  // 100, a local east of 150 gives (150 - 100) * 0.5 = 25.
  steps.push_back(std::make_unique<affine>(translation_matrix(-fo.x, -fo.y, 0.0)));
  steps.push_back(std::make_unique<affine>(turn));
  steps.push_back(std::make_unique<affine>(scale_matrix(scale_factor())));
}

std::unique_ptr<transform> tangent_plane::inverse() const
{
  return std::make_unique<reverse_tangent_plane>(*this);
}

reverse_tangent_plane::reverse_tangent_plane()
{
  // The base constructor has already built the forward chain, so one inversion is enough.
  steps.invert();
}

reverse_tangent_plane::reverse_tangent_plane(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                             const vertex3d& false_origin, double k0, double height_of_origin,
                                             double rotation_angle)
    : tangent_plane(ell, natural_origin, false_origin, k0, height_of_origin, rotation_angle)
{
  steps.invert();
}

reverse_tangent_plane::reverse_tangent_plane(const tangent_plane& forward) : tangent_plane(forward)
{
  // A forward object's chain runs forward; built afresh so that a reverse source is not inverted
  // back.
  build_forward_chain();
  steps.invert();
}

std::unique_ptr<transform> reverse_tangent_plane::inverse() const
{
  auto forward = std::make_unique<tangent_plane>(static_cast<const tangent_plane&>(*this));
  // The copy brings the inverted steps along; this call rebuilds them forward.
  forward->parameters_changed();
  return forward;
}

void reverse_tangent_plane::parameters_changed()
{
  build_forward_chain();
  steps.invert();
}

} // namespace Rux::geo2
