#pragma once
// Polynomial datum shifts: the evaluators (general polynomials of degree 2 to 6, tensor-product
// polynomials, the reducing offset), the coefficient-count rules of each polynomial family, and the
// definition that holds coefficients, reference point, scales and area and builds the operation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/transformation.h"

namespace Rux::geo2
{

// Polynomial families as the definition stores them (its variant).
namespace polynomial_family
{
inline constexpr int32_t general = 0;
inline constexpr int32_t reversible = 1;
inline constexpr int32_t complex = 2;
inline constexpr int32_t madrid_ed50 = 3;
inline constexpr int32_t osi_osni = 11;
} // namespace polynomial_family

// Coefficients per output coordinate for degree n; 0 for families without a rule (or n < 0).
size_t polynomial_coefficient_count(int32_t family, int32_t n);
// The largest degree whose count fits in `count` coefficients.
int32_t polynomial_degree(int32_t family, size_t count);
// Position of the term x^i y^j in a family's coefficient list.
int32_t polynomial_coefficient_index(int32_t family, int32_t row_length, int32_t i, int32_t j);

// General polynomial of total degree D: terms 1, x, y, x^2, xy, y^2, x^3 ... (by total degree, falling
// powers of x); the outputs are the two shifts, z passes through.
template <int D> class general_polynomial : public transform
{
public:
  static constexpr size_t count = size_t(D + 1) * size_t(D + 2) / 2;

  general_polynomial(const double* a_, const double* b_)
  {
    for (size_t k = 0; k < count; ++k)
    {
      a[k] = a_[k];
      b[k] = b_[k];
    }
  }

  vertex3d apply(const vertex3d& p) const override
  {
    std::array<double, D + 1> px{};
    std::array<double, D + 1> py{};
    px[0] = py[0] = 1.0;
    for (int i = 1; i <= D; ++i)
    {
      px[size_t(i)] = px[size_t(i - 1)] * p.x;
      py[size_t(i)] = py[size_t(i - 1)] * p.y;
    }
    double sx = 0.0;
    double sy = 0.0;
    size_t k = 0;
    for (int d = 0; d <= D; ++d)
      for (int j = 0; j <= d; ++j, ++k)
      {
        const double term = px[size_t(d - j)] * py[size_t(j)];
        sx += a[k] * term;
        sy += b[k] * term;
      }
    return {sx, sy, p.z};
  }
  std::unique_ptr<transform> inverse() const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<general_polynomial>(*this); }
  const std::type_info& target_type() const override { return typeid(general_polynomial); }
  uint32_t tag() const override { return make_tag('p', 'o', 'l', char('0' + D)); }

  std::array<double, count> a{};
  std::array<double, count> b{};
};

using polynomial_2 = general_polynomial<2>;
using polynomial_3 = general_polynomial<3>;
using polynomial_4 = general_polynomial<4>;
using polynomial_5 = general_polynomial<5>;
using polynomial_6 = general_polynomial<6>;

// Raises the "has NO inverse" error naming the class; the operations invert by iteration instead.
[[noreturn]] void throw_polynomial_inverse(int degree);

template <int D> std::unique_ptr<transform> general_polynomial<D>::inverse() const
{
  throw_polynomial_inverse(D);
}

// Full tensor-product polynomial: x' = sum over i, j in [0, N] of a[(N+1)i + j] x^i y^j.
template <int N> class polynomial : public transform
{
public:
  static constexpr size_t count = size_t(N + 1) * size_t(N + 1);

  polynomial(const double* a_, const double* b_)
  {
    for (size_t k = 0; k < count; ++k)
    {
      a[k] = a_[k];
      b[k] = b_[k];
    }
  }

  vertex3d apply(const vertex3d& p) const override
  {
    double sx = 0.0;
    double sy = 0.0;
    double xi = 1.0;
    for (int i = 0; i <= N; ++i)
    {
      double rx = 0.0;
      double ry = 0.0;
      double yj = 1.0;
      for (int j = 0; j <= N; ++j)
      {
        rx += a[size_t((N + 1) * i + j)] * yj;
        ry += b[size_t((N + 1) * i + j)] * yj;
        yj *= p.y;
      }
      sx += rx * xi;
      sy += ry * xi;
      xi *= p.x;
    }
    return {sx, sy, p.z};
  }
  std::unique_ptr<transform> inverse() const override { throw_polynomial_inverse(0); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<polynomial>(*this); }
  const std::type_info& target_type() const override { return typeid(polynomial); }
  uint32_t tag() const override { return make_tag('p', 'o', 'l', 'n'); }

  std::array<double, count> a{};
  std::array<double, count> b{};
};

// Adds a fixed vector; reduces coordinates to a reference point.
class offset : public transform
{
public:
  offset(double dx_ = 0.0, double dy_ = 0.0, double dz_ = 0.0) : dx(dx_), dy(dy_), dz(dz_) {}

  vertex3d apply(const vertex3d& p) const override { return {p.x + dx, p.y + dy, p.z + dz}; }
  std::unique_ptr<transform> clone() const override { return std::make_unique<offset>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<offset>(-dx, -dy, -dz); }
  const std::type_info& target_type() const override { return typeid(offset); }
  uint32_t tag() const override { return make_tag('s', 'h', 'f', 't'); }

  double dx = 0.0;
  double dy = 0.0;
  double dz = 0.0;
};

class transformation_polynomial : public transformation
{
public:
  static constexpr int32_t default_kind_flags = 0x212;

  // Both coefficient lists must hold at least the count that the variant and degree need; a shorter list
  // raises geo_error instead of reading past its end.
  transformation_polynomial(int32_t variant_, int32_t degree_, const std::vector<double>& a,
                            const std::vector<double>& b, const vertex3d& reference, double input_scale_,
                            double output_scale_, const area_of_use_double& area_, const transformation* accompanying_);
  // The degree follows from the list lengths (set_coefficients).
  transformation_polynomial(int32_t variant_, const std::vector<double>& a, const std::vector<double>& b,
                            const vertex3d& reference, double input_scale_, double output_scale_,
                            const area_of_use_double& area_, const transformation* accompanying_);
  transformation_polynomial(const transformation_polynomial& other);
  transformation_polynomial& operator=(const transformation_polynomial&) = delete;
  ~transformation_polynomial() override = default;

  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override { return 5; }
  std::unique_ptr<transformation> clone() const override { return std::make_unique<transformation_polynomial>(*this); }
  void parameters_changed() override {}
  std::unique_ptr<transform> create_transform() const override;
  bool is_identity() const override { return false; }
  int32_t method_code() const override;
  std::string variant_name() const override;

  void set_coefficients(const std::vector<double>& a, const std::vector<double>& b);
  void set_accompanying_transformation(const transformation* t);

  int32_t degree = 0;
  vertex3d reference_point;
  double input_scale = 1.0;
  std::vector<double> coefficients_a;
  std::vector<double> coefficients_b;
  double output_scale = 1.0;
  area_of_use_double area;
  std::unique_ptr<transformation> accompanying;
};

// The Irish OSi/OSNI polynomial (degree 3, arc-second shifts about 53°30'N 7°42'W).
std::unique_ptr<transformation_polynomial> make_osi_polynomial_transformation(const transformation* accompanying);

// Operation tolerance for coordinate kind flags: 0.1 mm in metres, radians or degrees.
double polynomial_tolerance(uint16_t kind_flags);

} // namespace Rux::geo2
