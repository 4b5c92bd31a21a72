/*
 * Builds 4x4 matrices for translations, scales and rotations, multiplies and inverts them, and
 * wraps the result as a coordinate transform. Each constructor folds its whole chain of steps into
 * one matrix, so applying it costs one 3x4 multiplication per point. In a product the rightmost
 * factor acts first, which decides the order of the nested calls. Applying and inverting never
 * read the bottom row and take it to be 0 0 0 1, as the builders here leave it.
 */
#include "libraries/geo2/transformations/affine.h"

#include <cmath>

#include "libraries/geo2/model/operation.h"

namespace Rux::geo2
{

namespace
{

// Arguments come in row order although storage is by column. The matrix starts as the identity, so
// the translation stays 0 and the bottom row 0 0 0 1.
matrix44 block(double a00, double a01, double a02, double a10, double a11, double a12, double a20, double a21,
               double a22)
{
  matrix44 r;
  r(0, 0) = a00;
  r(0, 1) = a01;
  r(0, 2) = a02;
  r(1, 0) = a10;
  r(1, 1) = a11;
  r(1, 2) = a12;
  r(2, 0) = a20;
  r(2, 1) = a21;
  r(2, 2) = a22;
  return r;
}

// S R or, for the linearised variant, M with 1 + dS on the diagonal.
matrix44 scaled_rotation(double rx, double ry, double rz, double ds, int32_t variant)
{
  // The two small-angle variants differ off the diagonal. With ds = 0.5 and rz = 0.01, element (0,
  // 1) is 0.015 for small_angle and 0.01 for linearised, while both have 1.5 on the diagonal. Any
  // other variant value falls through to the rigorous rotation.
  switch (variant)
  {
  case matrix_variant::linearised: return small_rotation_scale_matrix(rx, ry, rz, 1.0 + ds);
  case matrix_variant::small_angle: return affine_product(scale_matrix(1.0 + ds), small_rotation_matrix(rx, ry, rz));
  default: return affine_product(scale_matrix(1.0 + ds), rotation_xyz_matrix(rx, ry, rz));
  }
}

} // namespace

matrix44 translation_matrix(double tx, double ty, double tz)
{
  matrix44 r;
  r(0, 3) = tx;
  r(1, 3) = ty;
  r(2, 3) = tz;
  return r;
}

matrix44 translation_matrix(const vertex3d& t)
{
  return translation_matrix(t.x, t.y, t.z);
}

matrix44 scale_matrix(double s)
{
  return scale_matrix(s, s, s);
}

matrix44 scale_matrix(double sx, double sy, double sz)
{
  return block(sx, 0, 0, 0, sy, 0, 0, 0, sz);
}

matrix44 scale_matrix(const vertex3d& s)
{
  return scale_matrix(s.x, s.y, s.z);
}

matrix44 rotation_x_matrix(double a)
{
  const double c = std::cos(a), s = std::sin(a);
  return block(1, 0, 0, 0, c, s, 0, -s, c);
}

matrix44 rotation_y_matrix(double a)
{
  const double c = std::cos(a), s = std::sin(a);
  return block(c, 0, -s, 0, 1, 0, s, 0, c);
}

// The frame turns, not the vector: at a = 90 degrees the point (1, 0, 0) becomes (0, -1, 0).
// Swapping the signs of s would reverse the convention.
matrix44 rotation_z_matrix(double a)
{
  const double c = std::cos(a), s = std::sin(a);
  return block(c, s, 0, -s, c, 0, 0, 0, 1);
}

matrix44 rotation_xyz_matrix(double a1, double a2, double a3)
{
  return affine_product(rotation_z_matrix(a3), affine_product(rotation_y_matrix(a2), rotation_x_matrix(a1)));
}

matrix44 rotation_xyz_matrix(const std::array<double, 4>& angles)
{
  return rotation_xyz_matrix(angles[0], angles[1], angles[3]);
}

matrix44 rotation_zxz_matrix(double a1, double a2, double a3)
{
  return affine_product(rotation_z_matrix(a3), affine_product(rotation_x_matrix(a2), rotation_z_matrix(a1)));
}

// a1, a2 and a3 still belong to x, y and z, but z acts first. With all three angles negated this
// is the inverse of rotation_xyz_matrix.
matrix44 rotation_zyx_matrix(double a1, double a2, double a3)
{
  return affine_product(rotation_x_matrix(a1), affine_product(rotation_y_matrix(a2), rotation_z_matrix(a3)));
}

// Arguments are in the order x, y, z, not in the order of application, which is y, x, z.
matrix44 rotation_yxz_matrix(double a1, double a2, double a3)
{
  return affine_product(rotation_z_matrix(a3), affine_product(rotation_x_matrix(a1), rotation_y_matrix(a2)));
}

// Equal to rotation_yxz_matrix(-b, -c, a).
matrix44 rotation_yxz_negated_matrix(double a, double b, double c)
{
  return affine_product(rotation_z_matrix(a), affine_product(rotation_x_matrix(-b), rotation_y_matrix(-c)));
}

matrix44 small_rotation_matrix(double rx, double ry, double rz)
{
  return small_rotation_scale_matrix(rx, ry, rz, 1.0);
}

matrix44 small_rotation_matrix(const vertex3d& r)
{
  return small_rotation_matrix(r.x, r.y, r.z);
}

// First-order form of rotation_xyz_matrix, with sin a taken as a and cos a as 1. It is not exactly
// orthogonal: at angles of 0.001 rad the dropped terms are about 1e-6. s goes on the diagonal
// only, so the angles stay unscaled.
matrix44 small_rotation_scale_matrix(double rx, double ry, double rz, double s)
{
  return block(s, rz, -ry, -rz, s, rx, ry, -rx, s);
}

matrix44 local_frame_matrix(double lambda, double phi)
{
  const double sl = std::sin(lambda), cl = std::cos(lambda);
  const double sp = std::sin(phi), cp = std::cos(phi);
  // The rows are the east, north and up unit vectors. At lambda = phi = 0 they are (0, 1, 0), (0,
  // 0, 1) and (1, 0, 0).
  return block(-sl, cl, 0, -sp * cl, -sp * sl, cp, cp * cl, cp * sl, sp);
}

matrix44 affine_product(const matrix44& a, const matrix44& b)
{
  matrix44 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      r(row, c) = a(row, 0) * b(0, c) + a(row, 1) * b(1, c) + a(row, 2) * b(2, c) + a(row, 3) * b(3, c);
  return r;
}

matrix44 inverse(const matrix44& m)
{
  // These minors serve both the determinant and the first column of the inverse. c01 carries no
  // cofactor sign, hence the minus in both places.
  const double c00 = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
  const double c01 = m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0);
  const double c02 = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
  const double det = m(0, 0) * c00 - m(0, 1) * c01 + m(0, 2) * c02;
  if (det == 0.0)
    throw geo_error("geo2::inverse matrix has zero determinant");
  matrix44 r;
  r(0, 0) = c00 / det;
  r(0, 1) = (m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2)) / det;
  r(0, 2) = (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) / det;
  r(1, 0) = -c01 / det;
  r(1, 1) = (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) / det;
  r(1, 2) = (m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2)) / det;
  r(2, 0) = c02 / det;
  r(2, 1) = (m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)) / det;
  r(2, 2) = (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) / det;
  // Solving x' = A x + t for x gives a translation of -A^-1 t, so the 3x3 block must be filled
  // before this loop. For a scale of 2 and a shift of 10 it yields -5.
  for (int row = 0; row < 3; ++row)
    r(row, 3) = -(r(row, 0) * m(0, 3) + r(row, 1) * m(1, 3) + r(row, 2) * m(2, 3));
  return r;
}

affine::affine(const vertex3d& t) : matrix(translation_matrix(t))
{}

affine::affine(double rx, double ry, double rz, double ds, int32_t variant)
    : matrix(scaled_rotation(rx, ry, rz, ds, variant))
{}

affine::affine(const vertex3d& t, double rx, double ry, double rz, double ds, int32_t variant)
    : matrix(affine_product(translation_matrix(t), scaled_rotation(rx, ry, rz, ds, variant)))
{}

// Read from the right: move the pivot to the origin, rotate and scale, add the shift, move back.
// The pivot itself lands on P + T whatever the rotation and scale.
affine::affine(const vertex3d& pivot, const vertex3d& t, double rx, double ry, double rz, double ds, int32_t variant)
    : matrix(affine_product(
          translation_matrix(pivot),
          affine_product(translation_matrix(t), affine_product(scaled_rotation(rx, ry, rz, ds, variant),
                                                               translation_matrix(-pivot.x, -pivot.y, -pivot.z)))))
{}

// A uniform scale commutes with the rotation, so apart from rounding this equals the small_angle
// variant with the same values.
affine::affine(const vertex3d& t, const vertex3d& rotation, double ds)
    : matrix(affine_product(translation_matrix(t),
                            affine_product(small_rotation_matrix(rotation), scale_matrix(1.0 + ds))))
{}

vertex3d affine::apply(const vertex3d& p) const
{
  const matrix44& m = matrix;
  return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
          m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
          m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

std::unique_ptr<transform> affine::inverse() const
{
  // The qualifier is required, since inside the class a plain inverse names this member, which
  // takes no argument. A zero determinant makes the call throw geo_error before an object is
  // created.
  return std::make_unique<affine>(geo2::inverse(matrix));
}

} // namespace Rux::geo2
