/*
 * Converts between projected and local site coordinates by a similarity: shift to an origin,
 * rotate, scale, shift to the other origin. The define functions store points, scales and
 * azimuths, then settle the scale, rotation and height offset. Sine and cosine are cached, so a
 * change of rotation has to end in parameters_changed before either similarity runs. The grid
 * classes share this base and differ here in their constructors and in the partner that inverse
 * builds.
 */
#include "libraries/geo2/transformations/local_grid.h"

#include <cmath>

namespace Rux::geo2
{

local_grid_base::local_grid_base(const local_grid_base& other)
    : transform(other), local_grid_item(other), rotation_sin(other.rotation_sin), rotation_cos(other.rotation_cos)
{
  // Recomputes the sine and cosine from the copied rotation, so the cached pair matches this
  // object's own parameters.
  parameters_changed();
}

void local_grid_base::parameters_changed()
{
  // reverse_similarity divides by each scale component, which is why the zero rules are applied
  // again whenever the parameters change.
  scale_ = scale_with_zero_rules(scale_);
  const double r = rotation_angle();
  rotation_sin = std::sin(r);
  rotation_cos = std::cos(r);
}

void local_grid_base::define_by_common_points(const vertex3d& local1, const vertex3d& local2,
                                              const vertex3d& projected1, const vertex3d& projected2)
{
  set_local_point(local1, false);
  set_local_point_to(local2, false);
  set_global_point(projected1, false);
  set_global_point_to(projected2, false);
  // Derivation comes last because it needs both point pairs; the setters before it are called with
  // false and leave the deriving to this call.
  derive_parameters(local_grid_definition::two_points);
}

// One common point fixes the shift, while the scales and azimuths supply what a second point would
// otherwise give.
void local_grid_base::define_by_point_and_azimuth(const vertex3d& local, const vertex3d& projected,
                                                  const vertex3d& local_scale, const vertex3d& projected_scale,
                                                  double local_azimuth, double projected_azimuth)
{
  set_local_point(local, false);
  set_global_point(projected, false);
  set_local_scale(local_scale, false);
  set_global_scale(projected_scale, false);
  set_local_azimuth(local_azimuth, false);
  set_global_azimuth(projected_azimuth, false);
  derive_parameters(local_grid_definition::one_point);
}

void local_grid_base::define_by_origin_and_scales(const vertex3d& projected, const vertex3d& scales, double rotation)
{
  set_global_point(projected, false);
  // The triple is the derived scale itself: nothing divides it.
  local_scale_ = scales;
  // Unit scales on the projected side keep the stored pair in step with scale_, which here is the
  // given triple after the zero rules.
  global_scale_ = vertex3d{1.0, 1.0, 1.0};
  scale_ = scale_with_zero_rules(scales);
  set_global_azimuth(rotation, false);
  // The rotation is the projected azimuth minus the local one, so the given angle is the full
  // rotation only while the local azimuths are zero.
  rotation_ = angle_pair{global_azimuths_[0] - local_azimuths_[0], global_azimuths_[1] - local_azimuths_[1]};
  // Uses the vertical scale after the zero rules, so scale_ has to be set first. A projected
  // height of 100, scale 2 and local height 30 give an offset of 40.
  height_offset_ = global_point_.z - scale_.z * local_point_.z;
  parameters_changed();
}

// Applies one factor to both horizontal axes and leaves heights unscaled. Unlike the version with
// three scales, it writes the rotation directly and does not touch the stored azimuths or scale
// pair.
void local_grid_base::define_by_origin_and_scale(const vertex3d& projected, double scale, double rotation)
{
  set_global_point(projected, false);
  scale_ = vertex3d{scale, scale, 1.0};
  rotation_ = angle_pair{rotation, rotation};
  height_offset_ = global_point_.z - scale_.z * local_point_.z;
  parameters_changed();
}

// Goes from projected to local, scaling after the rotation and therefore along the local axes.
// With sine 1, cosine 0, scale 2, projected origin (1000, 2000) and local origin (10, 20), the
// point (1003, 2000) becomes (10, 26).
vertex3d local_grid_base::forward_similarity(const vertex3d& p) const
{
  const double s = rotation_sin, c = rotation_cos;
  const double dx = p.x - global_point_.x, dy = p.y - global_point_.y;
  return vertex3d{scale_.x * (c * dx - s * dy) + local_point_.x, scale_.y * (c * dy + s * dx) + local_point_.y,
                  scale_.z * (p.z - global_point_.z) + local_point_.z};
}

vertex3d local_grid_base::reverse_similarity(const vertex3d& p) const
{
  const double s = rotation_sin, c = rotation_cos;
  // The scale is divided out before rotating back; with different x and y scales the other order
  // would not undo forward_similarity. The point (10, 26) from the example there gives u = 0 and v
  // = 3, and so (1003, 2000) again.
  const double u = (p.x - local_point_.x) / scale_.x, v = (p.y - local_point_.y) / scale_.y;
  return vertex3d{c * u + s * v + global_point_.x, c * v - s * u + global_point_.y,
                  (p.z - local_point_.z) / scale_.z + global_point_.z};
}

// The partner is constructed from this object, and its own inverse leads back to this class. The
// parameters are not inverted here; the direction lies in the class.
std::unique_ptr<transform> local_grid::inverse() const
{
  return std::make_unique<reverse_local_grid>(*this);
}

std::unique_ptr<transform> reverse_local_grid::inverse() const
{
  return std::make_unique<local_grid>(*this);
}

std::unique_ptr<transform> engineering_grid::inverse() const
{
  return std::make_unique<reverse_engineering_grid>(*this);
}

std::unique_ptr<transform> reverse_engineering_grid::inverse() const
{
  return std::make_unique<engineering_grid>(*this);
}

local_grid::local_grid(const vertex3d& projected, double scale, double rotation)
{
  define_by_origin_and_scale(projected, scale, rotation);
}

// The type of the scale argument picks the definition: a single number leaves heights unscaled,
// while a triple brings its own vertical scale.
local_grid::local_grid(const vertex3d& projected, const vertex3d& scales, double rotation)
{
  define_by_origin_and_scales(projected, scales, rotation);
}

// Takes the same arguments in the same order as local_grid, so the parameters describe the grid
// itself and not the reversed direction.
reverse_local_grid::reverse_local_grid(const vertex3d& projected, double scale, double rotation)
{
  define_by_origin_and_scale(projected, scale, rotation);
}

reverse_local_grid::reverse_local_grid(const vertex3d& projected, const vertex3d& scales, double rotation)
{
  define_by_origin_and_scales(projected, scales, rotation);
}

engineering_grid::engineering_grid(const vertex3d& local, const vertex3d& projected, const vertex3d& local_scale,
                                   const vertex3d& projected_scale, double local_azimuth, double projected_azimuth)
{
  define_by_point_and_azimuth(local, projected, local_scale, projected_scale, local_azimuth, projected_azimuth);
}

engineering_grid::engineering_grid(const vertex3d& local1, const vertex3d& local2, const vertex3d& projected1,
                                   const vertex3d& projected2)
{
  define_by_common_points(local1, local2, projected1, projected2);
}

reverse_engineering_grid::reverse_engineering_grid(const vertex3d& local, const vertex3d& projected,
                                                   const vertex3d& local_scale, const vertex3d& projected_scale,
                                                   double local_azimuth, double projected_azimuth)
{
  // Both scale triples go in as reciprocals, whereas engineering_grid hands them over as given.
  // Keep this in mind when moving arguments between the two classes.
  define_by_point_and_azimuth(local, projected, reciprocal_scale_with_zero_rules(local_scale),
                              reciprocal_scale_with_zero_rules(projected_scale), local_azimuth, projected_azimuth);
}

reverse_engineering_grid::reverse_engineering_grid(const vertex3d& local1, const vertex3d& local2,
                                                   const vertex3d& projected1, const vertex3d& projected2)
{
  // The point pairs keep the order engineering_grid uses, local first, and are not swapped for the
  // reverse direction.
  define_by_common_points(local1, local2, projected1, projected2);
}

} // namespace Rux::geo2
