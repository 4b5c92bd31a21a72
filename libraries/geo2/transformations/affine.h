#pragma once
// The 3-D affine coordinate function x' = A x + t under every Helmert transformation, and the
// library's matrix toolkit: 4x4 homogeneous matrices for translations, scales and rotations,
// their product and the inverse of an affine. Rotation angles are radians; R1, R2, R3 are the
// frame rotations about x, y and z (a positive angle turns the frame, not the vector).

#include <memory>
#include <array>
#include <cstdint>
#include <typeinfo>

#include "libraries/geo2/model/transform.h"
#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

// 4x4 doubles in column-major order: element (r, c) is at 4c + r. Held 16-byte aligned so the
// products run on pairs of doubles.
struct alignas(16) matrix44
{
  double& operator()(int r, int c) { return m[4 * c + r]; }
  double operator()(int r, int c) const { return m[4 * c + r]; }
  bool operator==(const matrix44&) const = default;

  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

static_assert(sizeof(matrix44) == 128 && alignof(matrix44) == 16);

// How a Helmert rotation is built: 0 the rigorous R3 R2 R1, 1 the small-angle matrix with a
// separate uniform scale, 2 the linearised matrix with 1 + dS on its diagonal.
namespace matrix_variant
{
inline constexpr int32_t rigorous = 0;
inline constexpr int32_t small_angle = 1;
inline constexpr int32_t linearised = 2;
} // namespace matrix_variant

matrix44 translation_matrix(double tx, double ty, double tz);
matrix44 translation_matrix(const vertex3d& t);
matrix44 scale_matrix(double s);
matrix44 scale_matrix(double sx, double sy, double sz);
matrix44 scale_matrix(const vertex3d& s);
matrix44 rotation_x_matrix(double a);
matrix44 rotation_y_matrix(double a);
matrix44 rotation_z_matrix(double a);
// R3(a3) R2(a2) R1(a1): the rigorous Helmert rotation.
matrix44 rotation_xyz_matrix(double a1, double a2, double a3);
// The same with the angles in elements 0, 1 and 3.
matrix44 rotation_xyz_matrix(const std::array<double, 4>& angles);
matrix44 rotation_zxz_matrix(double a1, double a2, double a3);
matrix44 rotation_zyx_matrix(double a1, double a2, double a3);
matrix44 rotation_yxz_matrix(double a1, double a2, double a3);
matrix44 rotation_yxz_negated_matrix(double a, double b, double c);
matrix44 small_rotation_matrix(double rx, double ry, double rz);
matrix44 small_rotation_matrix(const vertex3d& r);
matrix44 small_rotation_scale_matrix(double rx, double ry, double rz, double s);
// Geocentric to local east, north, up at (lambda, phi).
matrix44 local_frame_matrix(double lambda, double phi);

// A B: B applied first, then A.
matrix44 affine_product(const matrix44& a, const matrix44& b);
// The inverse affine; a 3x3 block with determinant exactly 0 raises geo_error.
matrix44 inverse(const matrix44& m);

class affine : public transform
{
public:
  explicit affine(const matrix44& m = {}) : matrix(m) {}
  // x' = x + t.
  explicit affine(const vertex3d& t);
  // x' = S R x (variant 2: M x).
  affine(double rx, double ry, double rz, double ds, int32_t variant);
  // x' = T + S R x (variant 2: T + M x).
  affine(const vertex3d& t, double rx, double ry, double rz, double ds, int32_t variant);
  // x' = P + T + S R (x - P): the Molodensky-Badekas form, the seven-parameter one when P = 0.
  affine(const vertex3d& pivot, const vertex3d& t, double rx, double ry, double rz, double ds, int32_t variant);
  // x' = T + R_small S x.
  affine(const vertex3d& t, const vertex3d& rotation, double ds);
  affine(const affine&) = default;
  affine& operator=(const affine&) = default;
  ~affine() override = default;

  vertex3d apply(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<affine>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return 0; }
  uint16_t target_kind() const override { return 0; }
  const std::type_info& target_type() const override { return typeid(affine); }
  int32_t method_code() const override { return 9624; }
  std::string method_name() const override { return "Affine Parametric"; }
  uint32_t tag() const override { return make_tag('a', 'f', 'f', 'p'); }

  matrix44 matrix;
};

} // namespace Rux::geo2
