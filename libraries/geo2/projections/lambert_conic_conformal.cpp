#include "libraries/geo2/projections/lambert_conic_conformal.h"

#include <algorithm>
#include <cmath>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

namespace
{

// A cone constant this small gives no defined projection.
constexpr double flat_cone = 1e-8;

// A standard parallel this close to a pole (or beyond it) forms no cone, and a latitude this close
// to a pole is the pole: the apex of the cone or, on the other side, no point of the grid.
bool conic_at_pole(double phi)
{
  return !(std::fabs(phi) < pi / 2.0 - 1e-10);
}

void set_two_parallel_required(projection_item& item, double k0)
{
  if (k0 == 1.0)
    set_required_parameters(item, {7, 8, 9, 10, 12, 13});
  else
    set_required_parameters(item, {7, 8, 9, 10, 11, 12, 13});
}

} // namespace

void lambert_conic_conformal_base::one_parallel_constants()
{
  const geo2::ellipsoid& ell = ellipsoid();
  const double phi0 = natural_origin().y;
  const double t0 = conformal_t(phi0, ell.e);
  const double m0 = parallel_radius_ratio(phi0, ell.e);
  n = std::sin(phi0);
  // A cone on the equator is no cone: the projection is left undefined instead of taking n = 1;
  // nor is one touching the ellipsoid at a pole.
  if (std::fabs(n) <= flat_cone || conic_at_pole(phi0))
  {
    n = F = r0 = 0.0;
    return;
  }
  F = ell.a * m0 / (n * std::pow(t0, n));
  r0 = F * std::pow(t0, n);
}

void lambert_conic_conformal_base::two_parallel_constants()
{
  const geo2::ellipsoid& ell = ellipsoid();
  const double phi_f = natural_origin().y;
  const double phi1 = standard_parallel_1(), phi2 = standard_parallel_2();
  const double tf = conformal_t(phi_f, ell.e);
  const double t1 = conformal_t(phi1, ell.e);
  const double m1 = parallel_radius_ratio(phi1, ell.e);
  if (std::fabs(phi1 - phi2) <= flat_cone)
  {
    n = std::sin(phi1);
  }
  else
  {
    const double t2 = conformal_t(phi2, ell.e);
    const double m2 = parallel_radius_ratio(phi2, ell.e);
    n = (std::log(m1) - std::log(m2)) / (std::log(t1) - std::log(t2));
  }
  // A false origin at the apex has r0 = 0; one at the other pole has no place on the grid.
  if (!(std::fabs(n) > flat_cone) || conic_at_pole(phi1) || conic_at_pole(phi2) ||
      (conic_at_pole(phi_f) && !(phi_f * n > 0.0)))
  {
    n = F = r0 = 0.0;
    return;
  }
  F = ell.a * m1 / (n * std::pow(t1, n));
  r0 = conic_at_pole(phi_f) ? 0.0 : F * std::pow(tf, n);
}

vertex3d lambert_conic_conformal_base::to_grid(const vertex3d& p) const
{
  if (n == 0.0)
    throw undefined_result(p);
  // At a pole t is 0 or infinite: the pole the cone opens towards is its apex, the other one lies
  // nowhere on the grid.
  double r = 0.0;
  if (!conic_at_pole(p.y))
    r = F * std::pow(conformal_t(p.y, ellipsoid().e), n);
  else if (!(p.y * n > 0.0))
    throw undefined_result(p);
  const double theta = n * wrap_longitude_exact(p.x - natural_origin().x) - angle_offset;
  vertex3d q = apply_false_origin(apply_multipliers({r * std::sin(theta), r0 - r * std::cos(theta), p.z}, true), true);
  q.x *= easting_sign();
  return q;
}

vertex3d lambert_conic_conformal_base::to_geographic(const vertex3d& p) const
{
  if (n == 0.0)
    throw undefined_result(p);
  const vertex3d q = apply_multipliers(apply_false_origin({p.x * easting_sign(), p.y, p.z}, false), false);
  double x = q.x, y = r0 - q.y;
  double r = std::sqrt(x * x + y * y);
  if (n < 0.0)
  {
    x = -x;
    y = -y;
    r = -r;
  }
  const double t = std::pow(r / F, 1.0 / n);
  // The globe covers the sector of the plane within n·π of the central meridian's direction about
  // the apex (turned by the angle offset); a grid point outside it is the image of no point, and its
  // longitude taken beyond half a turn would be a position whose grid point lies elsewhere (1,400 km
  // off on a cone of 0.77). The sector may cross the cut of atan2 when the cone is nearly a plane.
  // At the apex (within rounding of it) the direction is the central meridian's.
  double turn = (std::fabs(r) < 1e-6 ? 0.0 : std::atan2(x, y)) + angle_offset;
  const double sector = std::fabs(n) * pi + 1e-12;
  if (std::fabs(turn) > sector)
  {
    turn -= std::copysign(2.0 * pi, turn);
    if (std::fabs(turn) > sector)
      throw undefined_result(p);
  }
  const double lambda = wrap_longitude(natural_origin().x + turn / n);
  const double e = ellipsoid().e;
  double phi = pi / 2.0 - 2.0 * std::atan(t);
  for (int i = 0; i < 20; ++i)
  {
    const double next = conformal_latitude_step(phi, e, t);
    const bool settled = std::fabs(next - phi) < unit_epsilon;
    phi = next;
    if (settled)
      break;
  }
  return {lambda, phi, q.z};
}

double lambert_conic_conformal_base::convergence(const vertex3d& p) const
{
  double a = p.x - natural_origin().x;
  if (a < -pi || a >= pi)
    a = (a + pi) - 2.0 * pi * std::floor((a + pi) / (2.0 * pi)) - pi;
  const bool reflected = std::fabs(a) > pi / 2.0;
  const double b = reflected ? (a > 0.0 ? pi - a : -pi - a) : a;
  double gamma = std::fabs(n * b);
  if (gamma > pi)
    gamma = 2.0 * pi - gamma;
  if (reflected)
    gamma = pi - gamma;
  if (b < 0.0)
    gamma = -gamma;
  if (p.y < 0.0)
    gamma = -gamma;
  return gamma;
}

lambert_conic_conformal_1sp::lambert_conic_conformal_1sp(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                                         double fe, double fn, double k0)
    : lambert_conic_conformal_base(ell, natural_origin, {fe, fn, 0.0}, k0)
{
  set_required_parameters(*this, {7, 8, 9, 10, 11});
  store_variant(1);
  lambert_conic_conformal_1sp::parameters_changed();
}

std::unique_ptr<transform> lambert_conic_conformal_1sp::inverse() const
{
  return std::make_unique<reverse_lambert_conic_conformal_1sp>(*this);
}

lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west(const datum_ellipsoid& ell,
                                                                   const vertex3d& natural_origin, double fe, double fn,
                                                                   double k0)
    : lambert_conic_conformal_1sp(ell, natural_origin, fe, fn, k0)
{
  set_orientation(projection_orientation::west_north, false);
  set_false_origin(-fe, fn, false);
}

std::unique_ptr<transform> lambert_conic_conformal_1sp_west::inverse() const
{
  return std::make_unique<reverse_lambert_conic_conformal_1sp_west>(*this);
}

void lambert_conic_conformal_1sp_west::notify_parameter(int32_t id)
{
  if (id == projection_parameter::orientation)
  {
    const vertex3d fo = false_origin();
    set_false_origin(-fo.x, fo.y, false);
    return;
  }
  one_parallel_constants();
}

void lambert_conic_conformal_1sp_west::set_parameter(int32_t id, double value, bool notify)
{
  if (id == projection_parameter::false_easting && orientation() == projection_orientation::west_north)
    value = -value;
  lambert_conic_conformal_1sp::set_parameter(id, value, notify);
}

lambert_conic_conformal_2sp::lambert_conic_conformal_2sp(const datum_ellipsoid& ell, const vertex3d& false_origin_,
                                                         double ef, double nf, double k0, double phi1, double phi2)
    : lambert_conic_conformal_base(ell, false_origin_, {ef, nf, 0.0}, k0)
{
  set_two_parallel_required(*this, k0);
  store_variant(2);
  set_standard_parallels(phi1, phi2, false);
  lambert_conic_conformal_2sp::parameters_changed();
}

std::unique_ptr<transform> lambert_conic_conformal_2sp::inverse() const
{
  return std::make_unique<reverse_lambert_conic_conformal_2sp>(*this);
}

lambert_conic_conformal_2sp_belgium::lambert_conic_conformal_2sp_belgium(const datum_ellipsoid& ell,
                                                                         const vertex3d& false_origin_, double ef,
                                                                         double nf, double k0, double phi1, double phi2)
    : lambert_conic_conformal_2sp(ell, false_origin_, ef, nf, k0, phi1, phi2)
{
  angle_offset = belgium_offset;
}

std::unique_ptr<transform> lambert_conic_conformal_2sp_belgium::inverse() const
{
  return std::make_unique<reverse_lambert_conic_conformal_2sp_belgium>(*this);
}

void lambert_conic_conformal_2sp_belgium::notify_parameter(int32_t)
{
  angle_offset = belgium_offset;
  two_parallel_constants();
}

lambert_conic_conformal_2sp_michigan::lambert_conic_conformal_2sp_michigan(const datum_ellipsoid& ell,
                                                                           const vertex3d& false_origin_, double ef,
                                                                           double nf, double k0, double phi1,
                                                                           double phi2)
    : lambert_conic_conformal_2sp(ell, false_origin_, ef, nf, k0, phi1, phi2)
{
  apply_michigan_factor();
}

std::unique_ptr<transform> lambert_conic_conformal_2sp_michigan::inverse() const
{
  return std::make_unique<reverse_lambert_conic_conformal_2sp_michigan>(*this);
}

void lambert_conic_conformal_2sp_michigan::apply_michigan_factor()
{
  // A scale that already is the Michigan factor is not applied twice.
  const double k0 = scale_factor();
  if (std::fabs(k0 - 1.0) <= 1e-9 || std::fabs(k0 - K) > 1e-9)
    set_scale_multiplier(K * k0);
  else
    set_scale_multiplier(k0);
}

void lambert_conic_conformal_2sp_michigan::notify_parameter(int32_t)
{
  apply_michigan_factor();
  two_parallel_constants();
}

albers_equal_area::albers_equal_area(const datum_ellipsoid& ell, const vertex3d& false_origin_, double ef, double nf,
                                     double k0, double phi1, double phi2)
    : map_projection(ell, false_origin_, {ef, nf, 0.0}, k0)
{
  set_two_parallel_required(*this, k0);
  set_standard_parallels(phi1, phi2, false);
  albers_equal_area::parameters_changed();
}

void albers_equal_area::parameters_changed()
{
  q_pole = n = C = a_over_n = rho0 = 0.0;
  const double phi1 = standard_parallel_1(), phi2 = standard_parallel_2();
  if (std::fabs(phi1 - phi2) <= flat_cone)
    return;
  const geo2::ellipsoid& ell = ellipsoid();
  q_pole = authalic_q_pole(ell.e);
  const double alpha1 = authalic_q(phi1, ell.e), alpha2 = authalic_q(phi2, ell.e);
  const double m1 = parallel_radius_ratio(phi1, ell.e), m2 = parallel_radius_ratio(phi2, ell.e);
  n = (m1 * m1 - m2 * m2) / (alpha2 - alpha1);
  C = m1 * m1 + n * alpha1;
  if (!(std::fabs(n) > flat_cone))
  {
    n = 0.0;
    return;
  }
  a_over_n = ell.a / n;
  rho0 = std::sqrt(C - n * authalic_q(natural_origin().y, ell.e)) * a_over_n;
}

std::unique_ptr<transform> albers_equal_area::inverse() const
{
  return std::make_unique<reverse_albers_equal_area>(*this);
}

vertex3d albers_equal_area::to_grid(const vertex3d& p) const
{
  if (!(std::fabs(n) > flat_cone))
    throw undefined_result(p);
  const double rho = std::sqrt(C - n * authalic_q(p.y, ellipsoid().e)) * a_over_n;
  const double theta = n * wrap_longitude_exact(p.x - natural_origin().x);
  return apply_false_origin(apply_multipliers({rho * std::sin(theta), rho0 - rho * std::cos(theta), p.z}, true), true);
}

vertex3d albers_equal_area::to_geographic(const vertex3d& p) const
{
  if (!(std::fabs(n) > flat_cone))
    throw undefined_result(p);
  const vertex3d q = apply_multipliers(apply_false_origin(p, false), false);
  double x = q.x, y = rho0 - q.y;
  const double f = std::sqrt(x * x + y * y) / a_over_n;
  const vertex3d origin = natural_origin();
  if (n < 0.0)
  {
    x = -x;
    y = -y;
  }
  // The poles map to arcs about the apex, not to the apex: inside a pole's arc no point maps, and the
  // inverse is refused on the ellipsoid (its apex too) as PROJ refuses it, within 1e-7 of the pole's q
  // it is the pole, as PROJ takes it; a sphere's is held to the pole, as PROJ holds it.
  const double q_point = (C - f * f) / n;
  const int place = ellipsoid().e > 0.0 ? authalic_q_place(q_point, q_pole) : 0;
  if (place == 2)
    throw undefined_result(p);
  const double phi = place != 0
                         ? place * pi / 2.0
                         : authalic_latitude_inverse(std::asin(std::clamp(q_point / q_pole, -1.0, 1.0)), ellipsoid().e);
  // At the apex itself (a sphere's, within rounding of it) the direction is the central meridian's.
  // Outside the cone's sector no point maps, as on the conformal cone, unless it is taken for a pole
  // or held to one (in the direction it lies from the apex, as PROJ takes it).
  const bool pole = place != 0 || !(std::fabs(q_point) < std::fabs(q_pole));
  double turn = std::sqrt(x * x + y * y) < 1e-6 ? 0.0 : std::atan2(x, y);
  if (!pole && std::fabs(turn) > std::fabs(n) * pi + 1e-12)
  {
    turn -= std::copysign(2.0 * pi, turn);
    if (std::fabs(turn) > std::fabs(n) * pi + 1e-12)
      throw undefined_result(p);
  }
  const double lambda = wrap_longitude(origin.x + turn / n);
  return {lambda, phi, q.z};
}

} // namespace Rux::geo2
