#include "libraries/geo2/projections/new_zealand_map_grid.h"

#include <cmath>
#include <limits>

#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/model/geodetic_utility.h"

namespace Rux::geo2
{

namespace
{

struct nzmg_complex
{
  double re, im;
};

nzmg_complex nzmg_add(nzmg_complex a, nzmg_complex b)
{
  return {a.re + b.re, a.im + b.im};
}

nzmg_complex nzmg_mul(nzmg_complex a, nzmg_complex b)
{
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// a/b scaled by the larger part of b, so that no intermediate overflows; NaN in both parts when
// b has a NaN part or is zero, instead of an infinity that would pass for a position.
nzmg_complex nzmg_div(nzmg_complex a, nzmg_complex b)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (std::isnan(b.re) || std::isnan(b.im))
    return {nan, nan};
  if (std::fabs(b.re) >= std::fabs(b.im))
  {
    const double r = b.im / b.re, den = b.re + b.im * r;
    if (std::isnan(den) || den == 0.0)
      return {nan, nan};
    return {(a.re + a.im * r) / den, (a.im - a.re * r) / den};
  }
  const double r = b.re / b.im, den = b.im + b.re * r;
  if (std::isnan(den) || den == 0.0)
    return {nan, nan};
  return {(a.re * r + a.im) / den, (a.im * r - a.re) / den};
}

constexpr double nzmg_a[10] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                               -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
constexpr nzmg_complex nzmg_b[6] = {{0.7557853228, 0.0},       {0.249204646, 0.003371507}, {-0.001541739, 0.04105856},
                                    {-0.10162907, 0.01727609}, {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
constexpr nzmg_complex nzmg_c[6] = {{1.3231270439, 0.0},         {-0.577245789, -0.007809598},
                                    {0.508307513, -0.112208952}, {-0.15094762, 0.18200602},
                                    {1.01418179, 1.64497696},    {1.9660549, 2.5127645}};
constexpr double nzmg_d[9] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                              0.007317,     0.0122,       0.00394,     -0.0013};

// The latitude series counts in 10⁵ arc-seconds: one degree is 0.036 of them.
constexpr double nzmg_unit = 0.036;

// Σ c[n]·zⁿ, n = 1..6, by Horner's rule.
nzmg_complex nzmg_series(const nzmg_complex* c, nzmg_complex z)
{
  nzmg_complex s{0.0, 0.0};
  for (int n = 5; n >= 0; --n)
    s = nzmg_mul(nzmg_add(s, c[n]), z);
  return s;
}

} // namespace

double new_zealand_map_grid_default_parameter(int32_t id)
{
  switch (id)
  {
  case 7: return -41.0;
  case 8: return 173.0;
  case 9: return 2510000.0;
  case 10: return 6023150.0;
  case 11: return 1.0;
  default: return 0.0;
  }
}

new_zealand_map_grid::new_zealand_map_grid()
    : map_projection(datum_ellipsoid::wgs84(), {173.0 / degrees_per_radian, -41.0 / degrees_per_radian, 0.0},
                     {2510000.0, 6023150.0, 0.0}, 1.0)
{}

new_zealand_map_grid::new_zealand_map_grid(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                           const vertex3d& false_origin, double k0)
    : map_projection(ell, natural_origin, false_origin, k0)
{
  if (k0 != 1.0)
    set_required_parameters(*this, {7, 8, 9, 10, 11});
  else
    set_required_parameters(*this, {7, 8, 9, 10});
}

std::unique_ptr<transform> new_zealand_map_grid::inverse() const
{
  return std::make_unique<reverse_new_zealand_map_grid>(*this);
}

vertex3d new_zealand_map_grid::project(const vertex3d& p) const
{
  const vertex3d origin = natural_origin();
  const double d_phi = (p.y - origin.y) * degrees_per_radian * nzmg_unit;
  double d_psi = 0.0;
  for (int n = 9; n >= 0; --n)
    d_psi = (d_psi + nzmg_a[n]) * d_phi;
  // The offset from the central meridian is taken within half a turn, as PROJ takes it: -179.5
  // degrees is 7.5 degrees east of 173, not 352.5 degrees west, where the polynomials run off to
  // 1e11 m.
  const nzmg_complex zeta = nzmg_series(nzmg_b, {d_psi, wrap_longitude_exact(p.x - origin.x)});
  const double a = ellipsoid().a;
  return apply_false_origin(apply_multipliers({a * zeta.im, a * zeta.re, p.z}, true), true);
}

vertex3d new_zealand_map_grid::inverse_point(const vertex3d& p) const
{
  const vertex3d g = apply_multipliers(apply_false_origin(p, false), false);
  const double a = ellipsoid().a;
  const nzmg_complex zeta{g.y / a, g.x / a};
  nzmg_complex theta = nzmg_series(nzmg_c, zeta);
  for (int step = 0; step < 2; ++step)
  {
    // Numerator ζ + Σ (n − 1)·B(n)·θⁿ, denominator Σ n·B(n)·θⁿ⁻¹, both by Horner's rule.
    nzmg_complex num{0.0, 0.0}, den{0.0, 0.0};
    for (int n = 6; n >= 1; --n)
    {
      const nzmg_complex b = nzmg_b[n - 1];
      num = nzmg_add(nzmg_mul(num, theta), {(n - 1) * b.re, (n - 1) * b.im});
      den = nzmg_add(nzmg_mul(den, theta), {n * b.re, n * b.im});
    }
    num = nzmg_add(nzmg_mul(num, theta), zeta);
    theta = nzmg_div(num, den);
  }
  const double d_psi = theta.re;
  double d_phi = 0.0;
  for (int n = 8; n >= 0; --n)
    d_phi = d_phi * d_psi + nzmg_d[n];
  d_phi *= d_psi;
  const vertex3d origin = natural_origin();
  return {wrap_longitude(origin.x + theta.im), origin.y + d_phi / nzmg_unit / degrees_per_radian, p.z};
}

vertex3d reverse_new_zealand_map_grid::project(const vertex3d& p) const
{
  // The polynomials hold near New Zealand only: far out the two Newton steps end on no pre-image.
  // (An answer that is not a number is a grid point's that is not finite, which passes as one.)
  const vertex3d g = geographic_answer(p, inverse_point(p));
  return std::isnan(g.y) ? g : pre_image_answer(p, g, new_zealand_map_grid::project(g));
}

} // namespace Rux::geo2
