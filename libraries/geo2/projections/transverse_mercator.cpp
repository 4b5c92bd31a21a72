#include "libraries/geo2/projections/transverse_mercator.h"

#include <cmath>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

namespace
{

constexpr double half_pi = pi / 2.0;
constexpr double degrees_tolerance = 8.993206178094346e-10;

// asinh(tan φ) − e·atanh(e·sin φ): the isometric latitude.
double isometric(double phi, double e)
{
  return std::asinh(std::tan(phi)) - e * std::atanh(e * std::sin(phi));
}

} // namespace

transverse_mercator_base::transverse_mercator_base(const transverse_mercator_base& other)
  : map_projection(other), north(other.north), B(other.B), M0(other.M0)
{
  transverse_mercator_base::parameters_changed();
}

void transverse_mercator_base::parameters_changed()
{
  const geo2::ellipsoid& ell = ellipsoid();
  const double n = ell.f / (2.0 - ell.f);
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n;
  B = ell.a / (1.0 + n) * (1.0 + n2 / 4.0 + n4 / 64.0);
  h[0] = n / 2.0 - 2.0 / 3.0 * n2 + 5.0 / 16.0 * n3 + 41.0 / 180.0 * n4;
  h[1] = 13.0 / 48.0 * n2 - 3.0 / 5.0 * n3 + 557.0 / 1440.0 * n4;
  h[2] = 61.0 / 240.0 * n3 - 103.0 / 140.0 * n4;
  h[3] = 49561.0 / 161280.0 * n4;
  h_reverse[0] = n / 2.0 - 2.0 / 3.0 * n2 + 37.0 / 96.0 * n3 - 1.0 / 360.0 * n4;
  h_reverse[1] = 1.0 / 48.0 * n2 + 1.0 / 15.0 * n3 - 437.0 / 1440.0 * n4;
  h_reverse[2] = 17.0 / 480.0 * n3 - 37.0 / 840.0 * n4;
  h_reverse[3] = 4397.0 / 161280.0 * n4;

  const double phi0 = natural_origin().y;
  if (std::fabs(phi0) <= 2e-5 || std::fabs(phi0) >= pole_zone)
  {
    M0 = B * phi0;
    return;
  }
  const double beta0 = std::atan(std::sinh(isometric(phi0, ell.e)));
  double xi0 = beta0;
  for (int i = 0; i < 4; ++i)
    xi0 += h[i] * std::sin(2.0 * (i + 1) * beta0);
  M0 = B * xi0;
}

double transverse_mercator_base::reflect(double x) const
{
  if (std::fabs(x) >= pole_zone)
    return x;
  return north ? pi - x : -pi - x;
}

bool transverse_mercator_base::is_utm_zone(double false_northing) const
{
  const vertex3d origin = natural_origin();
  const vertex3d fo = false_origin();
  return std::fabs(scale_factor() - 0.9996) <= unit_epsilon && std::fabs(fo.y - false_northing) <= 2e-4 &&
         std::fabs(fo.x - 500000.0) <= 2e-4 && std::fabs(origin.y * degrees_per_radian) <= degrees_tolerance &&
         utm_zone_from_longitude(origin.x * degrees_per_radian, true) != 0;
}

bool transverse_mercator_base::is_utm_north() const
{
  return is_utm_zone(0.0);
}

bool transverse_mercator_base::is_utm_south() const
{
  return is_utm_zone(10000000.0);
}

namespace
{

// Δλ into −π..π, reflected onto the near half; returns whether it was on the far half.
bool near_half(double& dl)
{
  dl = wrap_pi(dl);
  if (std::fabs(dl) <= half_pi)
    return false;
  dl = (dl >= 0.0 ? pi : -pi) - dl;
  return true;
}

} // namespace

double transverse_mercator_base::convergence(const vertex3d& p) const
{
  double dl = p.x - natural_origin().x;
  const bool far = near_half(dl);
  const double phi = p.y;
  const double t = std::tan(phi), t2 = t * t, t4 = t2 * t2;
  const double c2 = std::cos(phi) * std::cos(phi);
  const double d = 1.0 + ellipsoid().e_prime2 * c2;
  const double g = dl * dl * c2;
  const double P = ((((11.0 - 24.0 * t2) * d - (11.0 - 36.0 * t2)) * d + (2.0 - 14.0 * t2)) * d + t2) * d;
  double gamma = std::fabs(std::sin(phi) * dl *
                           (1.0 + g * ((2.0 * d - 1.0) * d / 3.0 + g * (P / 15.0 + g * (17.0 - 26.0 * t2 + 2.0 * t4) / 315.0))));
  if (gamma > pi)
    gamma = 2.0 * pi - gamma;
  if (far)
    gamma = pi - gamma;
  if (dl < 0.0)
    gamma = -gamma;
  if (phi < 0.0)
    gamma = -gamma;
  return gamma;
}

std::pair<double, double> transverse_mercator_base::scale_factors(const vertex3d& p) const
{
  double dl = p.x - natural_origin().x;
  near_half(dl);
  const double t = std::tan(p.y), t2 = t * t, t4 = t2 * t2;
  const double c2 = std::cos(p.y) * std::cos(p.y);
  const double d = 1.0 + ellipsoid().e_prime2 * c2;
  const double g = dl * dl * c2;
  const double k = scale_factor() *
                   (1.0 + g * (d / 2.0 + g * (((((4.0 - 24.0 * t2) * d + (24.0 * t2 + 1.0)) * d - 4.0 * t2) * d) / 24.0 +
                                              g * (61.0 - 148.0 * t2 + 16.0 * t4) / 720.0)));
  return {k, k};
}

transverse_mercator::transverse_mercator()
{
  transverse_mercator::parameters_changed();
}

transverse_mercator::transverse_mercator(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                         const vertex3d& false_origin, double k0)
  : transverse_mercator_base(ell, natural_origin, false_origin, k0)
{
  transverse_mercator_base::parameters_changed();
  set_parameters.assign(set_parameters.size(), false);
  for (int32_t id = projection_parameter::latitude_of_origin; id <= projection_parameter::scale_factor; ++id)
    mark_parameter(id, false);
  transverse_mercator::parameters_changed();
}

void transverse_mercator::parameters_changed()
{
  transverse_mercator_base::parameters_changed();
  // The variant is stored as derived, without marking or notice.
  if (is_utm_north())
  {
    store_variant(4);
    north = true;
  }
  else if (is_utm_south())
  {
    store_variant(4);
    north = false;
  }
  else
  {
    north = natural_origin().y >= 0.0;
  }
}

transform* transverse_mercator::inverse() const
{
  return new reverse_transverse_mercator(*this);
}

vertex3d transverse_mercator::apply(const vertex3d& p) const
{
  double dl = wrap_longitude_exact(p.x - natural_origin().x);
  if (std::fabs(std::fabs(dl) - half_pi) <= 1e-8)
    throw undefined_result(p);
  const bool far = std::fabs(dl) > half_pi;
  if (far)
    dl = (dl >= 0.0 ? pi : -pi) - dl;
  const double e = ellipsoid().e;
  const double beta = std::atan(std::sinh(isometric(p.y, e)));
  const double eta0 = std::atanh(std::cos(beta) * std::sin(dl));
  const double xi0 = std::asin(std::sin(beta) * std::cosh(eta0));
  double xi = xi0, eta = eta0;
  for (int i = 0; i < 4; ++i)
  {
    const double k = 2.0 * (i + 1);
    xi += h[i] * std::sin(k * xi0) * std::cosh(k * eta0);
    eta += h[i] * std::cos(k * xi0) * std::sinh(k * eta0);
  }
  if (far && std::fabs(xi) < pole_zone)
    xi = (north || xi >= 0.0) ? pi - xi : -pi - xi;
  return apply_false_origin(apply_multipliers({B * eta, B * xi - M0, p.z}, true), true);
}

vertex3d reverse_transverse_mercator::apply(const vertex3d& p) const
{
  const vertex3d q = apply_multipliers(apply_false_origin(p, false), false);
  const double eta1 = q.x / B;
  const double xi1 = (q.y + M0) / B;
  const bool far = std::fabs(xi1) > half_pi;
  double xi0 = xi1, eta0 = eta1;
  for (int i = 0; i < 4; ++i)
  {
    const double k = 2.0 * (i + 1);
    xi0 -= h_reverse[i] * std::sin(k * xi1) * std::cosh(k * eta1);
    eta0 -= h_reverse[i] * std::cos(k * xi1) * std::sinh(k * eta1);
  }
  const double beta = std::asin(std::sin(xi0) / std::cosh(eta0));
  double dl = std::asin(std::tanh(eta0) / std::cos(beta));
  if (far)
    dl = (dl >= 0.0 ? pi : -pi) - dl;
  const double e = ellipsoid().e;
  const double q1 = std::asinh(std::tan(beta));
  double Q = q1;
  // The factor of this iteration is below e², so it settles; the step limit ends it for
  // non-finite input.
  for (int i = 0; i < 100; ++i)
  {
    const double next = q1 + e * std::atanh(e * std::tanh(Q));
    const bool settled = std::fabs(next - Q) <= 1e-11;
    Q = next;
    if (settled)
      break;
  }
  return {wrap_longitude(natural_origin().x + dl), std::atan(std::sinh(Q)), q.z};
}

double utm_default_parameter(int32_t id, bool north)
{
  switch (id)
  {
  case projection_parameter::longitude_of_origin: return 3.0;
  case projection_parameter::false_easting: return 500000.0;
  case projection_parameter::false_northing: return north ? 0.0 : 10000000.0;
  case projection_parameter::scale_factor: return 0.9996;
  default: return 0.0;
  }
}

} // namespace Rux::geo2
