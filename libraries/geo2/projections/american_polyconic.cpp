#include "libraries/geo2/projections/american_polyconic.h"

#include <cmath>

#include "libraries/geo2/model/geodetic_utility.h"

namespace Rux::geo2
{

namespace
{

constexpr double half_pi = pi / 2.0;

// π − x for x ≥ 0, −π − x otherwise: the reflection onto the near half and back.
double reflect(double x)
{
  return (x >= 0.0 ? pi : -pi) - x;
}

// Δλ into range, raising 90° from the meridian and reflecting both angles beyond it.
void near_half(double& dl, double& phi, const vertex3d& input)
{
  dl = wrap_longitude_exact(dl);
  if (std::fabs(std::fabs(dl) - half_pi) <= 1e-8)
    throw undefined_result(input);
  if (std::fabs(dl) > half_pi)
  {
    dl = reflect(dl);
    phi = reflect(phi);
  }
}

// A latitude beyond ±90° is the image of a far-half point: both angles are reflected back.
vertex3d far_half_back(double lambda0, double dl, double phi, double z)
{
  if (std::fabs(phi) > half_pi)
  {
    dl = reflect(dl);
    phi = reflect(phi);
  }
  return {wrap_longitude(lambda0 + dl), phi, z};
}

void set_required(projection_item& item, double k0)
{
  if (k0 == 1.0)
    set_required_parameters(item, {7, 8, 9, 10});
  else
    set_required_parameters(item, {7, 8, 9, 10, 11});
}

// The e² meridian-arc coefficients of the two methods.
void arc_coefficients(double e2, double& a0, double& a2, double& a4, double& a6)
{
  const double e4 = e2 * e2, e6 = e4 * e2;
  a0 = 1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
  a2 = -(3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0);
  a4 = 15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0;
  a6 = -35.0 * e6 / 3072.0;
}

} // namespace

american_polyconic::american_polyconic()
{
  american_polyconic::parameters_changed();
}

american_polyconic::american_polyconic(const datum_ellipsoid& ell, const vertex3d& natural_origin, double fe, double fn,
                                       double k0)
    : map_projection(ell, natural_origin, {fe, fn, 0.0}, k0)
{
  set_required(*this, k0);
  american_polyconic::parameters_changed();
}

void american_polyconic::parameters_changed()
{
  arc_coefficients(ellipsoid().e2, A0, A2, A4, A6);
  D0 = A0;
  D2 = 2.0 * A2;
  D4 = 4.0 * A4;
  D6 = 6.0 * A6;
  M0 = meridian_arc(natural_origin().y);
}

double american_polyconic::meridian_arc(double phi) const
{
  return ellipsoid().a * (A0 * phi + A2 * std::sin(2.0 * phi) + A4 * std::sin(4.0 * phi) + A6 * std::sin(6.0 * phi));
}

std::unique_ptr<transform> american_polyconic::inverse() const
{
  return std::make_unique<reverse_american_polyconic>(*this);
}

vertex3d american_polyconic::project(const vertex3d& p) const
{
  double dl = p.x - natural_origin().x, phi = p.y;
  near_half(dl, phi, p);
  const double a = ellipsoid().a;
  vertex3d q;
  if (std::fabs(phi) < unit_epsilon)
  {
    q = {a * dl, -M0, p.z};
  }
  else
  {
    const double s = std::sin(phi);
    const double L = dl * s;
    const double nu_cot = ellipsoid().prime_vertical_radius(sin_latitude{s}) / std::tan(phi);
    q = {nu_cot * std::sin(L), meridian_arc(phi) - M0 + nu_cot * (1.0 - std::cos(L)), p.z};
  }
  return apply_false_origin(apply_multipliers(q, true), true);
}

vertex3d american_polyconic::inverse_point(const vertex3d& p) const
{
  const vertex3d q = apply_multipliers(apply_false_origin(p, false), false);
  const double a = ellipsoid().a, e2 = ellipsoid().e2;
  const double c = M0 + q.y;
  if (std::fabs(c) < 1e-4)
    return far_half_back(natural_origin().x, q.x / a, 0.0, q.z);
  const double A = c / a, B = (q.x / a) * (q.x / a) + A * A;
  double phi = A, C = 0.0;
  for (int i = 0; i < 20; ++i)
  {
    if (std::fabs(phi) < unit_epsilon)
      break;
    const double s = std::sin(phi), s2 = std::sin(2.0 * phi);
    C = std::sqrt(1.0 - e2 * s * s) * std::tan(phi);
    const double Ma = meridian_arc(phi) / a;
    const double Mn = D0 + D2 * std::cos(2.0 * phi) + D4 * std::cos(4.0 * phi) + D6 * std::cos(6.0 * phi);
    const double J = e2 * s2 * (Ma * Ma + B - 2.0 * A * Ma) / (4.0 * C) + (A - Ma) * (C * Mn - 2.0 / s2) - Mn;
    if (std::fabs(J) < unit_epsilon)
      break;
    const double change = (A * (C * Ma + 1.0) - Ma - 0.5 * (Ma * Ma + B) * C) / J;
    phi -= change;
    if (std::fabs(change) < unit_epsilon)
      break;
  }
  const double dl = std::asin(C * q.x / a) / std::sin(phi);
  return far_half_back(natural_origin().x, dl, phi, q.z);
}

cassini_soldner::cassini_soldner()
{
  cassini_soldner::parameters_changed();
}

cassini_soldner::cassini_soldner(const datum_ellipsoid& ell, const vertex3d& natural_origin, double fe, double fn,
                                 double k0)
    : map_projection(ell, natural_origin, {fe, fn, 0.0}, k0)
{
  set_required(*this, k0);
  cassini_soldner::parameters_changed();
}

void cassini_soldner::parameters_changed()
{
  const geo2::ellipsoid& ell = ellipsoid();
  double a0, a2, a4, a6;
  arc_coefficients(ell.e2, a0, a2, a4, a6);
  arc[0] = ell.a * a0;
  arc[1] = ell.a * a2;
  arc[2] = ell.a * a4;
  arc[3] = ell.a * a6;
  arc[4] = 0.0;
  const double n = ell.f / (2.0 - ell.f);
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
  foot[0] = 3.0 * n / 2.0 - 27.0 * n3 / 32.0 + 269.0 * n5 / 512.0;
  foot[1] = 21.0 * n2 / 16.0 - 55.0 * n4 / 32.0;
  foot[2] = 151.0 * n3 / 96.0 - 417.0 * n5 / 128.0;
  foot[3] = 1097.0 * n4 / 512.0;
  M0 = meridian_arc(natural_origin().y);
}

double cassini_soldner::meridian_arc(double phi) const
{
  return arc[0] * phi + arc[1] * std::sin(2.0 * phi) + arc[2] * std::sin(4.0 * phi) + arc[3] * std::sin(6.0 * phi) +
         arc[4] * std::sin(8.0 * phi);
}

double cassini_soldner::footpoint_latitude(double m) const
{
  const double mu = m / arc[0];
  return mu + foot[0] * std::sin(2.0 * mu) + foot[1] * std::sin(4.0 * mu) + foot[2] * std::sin(6.0 * mu) +
         foot[3] * std::sin(8.0 * mu);
}

std::unique_ptr<transform> cassini_soldner::inverse() const
{
  return std::make_unique<reverse_cassini_soldner>(*this);
}

vertex3d cassini_soldner::project(const vertex3d& p) const
{
  double dl = p.x - natural_origin().x, phi = p.y;
  near_half(dl, phi, p);
  const geo2::ellipsoid& ell = ellipsoid();
  const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
  const double A = dl * c, T = t * t, C = ell.e_prime2 * c * c;
  const double nu = ell.prime_vertical_radius(sin_latitude{s});
  const double A2 = A * A, A3 = A2 * A, A4 = A2 * A2, A5 = A4 * A;
  const vertex3d q = {nu * (A - T * A3 / 6.0 - (8.0 - T + 8.0 * C) * T * A5 / 120.0),
                      meridian_arc(phi) - M0 + nu * t * (A2 / 2.0 + (5.0 - T + 6.0 * C) * A4 / 24.0), p.z};
  return apply_false_origin(apply_multipliers(q, true), true);
}

vertex3d cassini_soldner::inverse_point(const vertex3d& p) const
{
  const vertex3d q = apply_multipliers(apply_false_origin(p, false), false);
  const geo2::ellipsoid& ell = ellipsoid();
  const double phi1 = footpoint_latitude(M0 + q.y);
  const double s1 = std::sin(phi1), t1 = std::tan(phi1), T1 = t1 * t1;
  const double nu1 = ell.prime_vertical_radius(sin_latitude{s1}), rho1 = ell.meridian_radius(sin_latitude{s1});
  const double D = q.x / nu1, D2 = D * D;
  const double phi = phi1 - nu1 * t1 / rho1 * (D2 / 2.0 - (1.0 + 3.0 * T1) * D2 * D2 / 24.0);
  double dl = (D - T1 * D2 * D / 3.0 + (1.0 + 3.0 * T1) * T1 * D2 * D2 * D / 15.0) / std::cos(phi1);
  // A footpoint beyond the pole belongs to a far-half point: the longitude goes back, and so does
  // a latitude found beyond the pole.
  if (std::fabs(phi1) > half_pi || std::fabs(phi) > half_pi)
    dl = reflect(dl);
  const double latitude = std::fabs(phi) > half_pi ? reflect(phi) : phi;
  return {wrap_longitude(natural_origin().x + dl), latitude, q.z};
}

// Both inverses are series (or an iteration from one) that hold near the origin only: far out they end
// on no pre-image of the grid point.
vertex3d reverse_american_polyconic::project(const vertex3d& p) const
{
  const vertex3d g = geographic_answer(p, inverse_point(p));
  return pre_image_answer(p, g, american_polyconic::project(g));
}

vertex3d reverse_cassini_soldner::project(const vertex3d& p) const
{
  const vertex3d g = geographic_answer(p, inverse_point(p));
  return pre_image_answer(p, g, cassini_soldner::project(g));
}

} // namespace Rux::geo2
