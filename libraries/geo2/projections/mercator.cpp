/*
 * Computes the Mercator on the ellipsoid and the pseudo-Mercator with spherical formulas, in both
 * directions. The factories and constructors store the defining parameters and then run
 * `parameters_changed`, which derives the multipliers, the variant C offset or the sphere's
 * radius. `project` and `inverse_point` only read those values, so a changed parameter has no full
 * effect until `parameters_changed` has run again. `inverse_point` undoes the steps of `project`
 * in the opposite order and is what the reverse classes call.
 */
#include "libraries/geo2/projections/mercator.h"

#include <cmath>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

namespace
{

// The spacing of doubles just above 1: a scale this close to 1 counts as 1.
constexpr double unit_scale_limit = 2.220446049250313e-16;

} // namespace

mercator::mercator()
{
  mercator::parameters_changed();
}

mercator mercator::variant_a(const datum_ellipsoid& ell, const vertex3d& natural_origin, double fe, double fn,
                             double k0)
{
  mercator m(ell, natural_origin, {fe, fn, 0.0}, k0);
  set_required_parameters(m, {7, 8, 9, 10, 11});
  // The variant must be stored before `parameters_changed`, which branches on it.
  m.store_variant(1);
  m.parameters_changed();
  return m;
}

mercator mercator::variant_b(const datum_ellipsoid& ell, double lon0, double fe, double fn, double phi1)
{
  // The unit scale lets `parameters_changed` take the multiplier from the standard parallel
  // instead.
  mercator m(ell, {lon0, 0.0, 0.0}, {fe, fn, 0.0}, 1.0);
  set_required_parameters(m, {8, 9, 10, 12});
  m.store_variant(2);
  m.set_standard_parallel_1(phi1, false);
  m.parameters_changed();
  return m;
}

mercator mercator::variant_c(const datum_ellipsoid& ell, double lon0, double phi_f, double phi1, double ef, double nf)
{
  mercator m(ell, {lon0, phi_f, 0.0}, {ef, nf, 0.0}, 1.0);
  set_required_parameters(m, {7, 8, 9, 10, 12});
  m.store_variant(3);
  m.set_standard_parallel_1(phi1, false);
  m.parameters_changed();
  return m;
}

mercator mercator::variant_c_by_scale(const datum_ellipsoid& ell, double lon0, double phi_f, double ef, double nf,
                                      double k0)
{
  mercator m(ell, {lon0, phi_f, 0.0}, {ef, nf, 0.0}, k0);
  set_required_parameters(m, {7, 8, 9, 10, 12});
  m.store_variant(3);
  // A zero parallel together with a scale other than 1 makes `parameters_changed` work the
  // parallel out from `k0`.
  m.set_standard_parallel_1(0.0, false);
  m.parameters_changed();
  return m;
}

// Settles which of scale and parallel defines the multiplier. On a sphere, a parallel at 60
// degrees has half the equator's radius, so with a unit scale it gives 0.5.
void mercator::parameters_changed()
{
  const double e = ellipsoid().e;
  const double k0 = scale_factor();
  const bool unit_scale = std::fabs(k0 - 1.0) <= unit_scale_limit;
  const double phi0 = natural_origin().y;
  double k = k0;
  if (variant() == 1)
  {
    // A latitude of origin with a unit scale acts as the standard parallel.
    if (phi0 != 0.0 && unit_scale)
      k = parallel_radius_ratio(phi0, e);
  }
  else
  {
    const double phi1 = standard_parallel_1();
    // When both a parallel and a scale other than 1 are present, neither branch runs and the scale
    // stands. That keeps repeated calls stable: the parallel derived on the first call is not
    // derived again.
    if (phi1 != 0.0 && unit_scale)
      k = parallel_radius_ratio(phi1, e);
    else if (phi1 == 0.0 && !unit_scale)
      set_standard_parallel_1(signed_latitude_from_parallel_radius_ratio(k0, e, phi0), false);
  }
  set_scale_multiplier(k);
  // Reads the multiplier, so it must come after `set_scale_multiplier`.
  MF = variant() == 3 ? scale_multipliers().y * ellipsoid().a * isometric_latitude(phi0, e) : 0.0;
}

int32_t mercator::method_code() const
{
  switch (variant())
  {
  case 2: return 9805;
  case 3: return 1044;
  default: return 9804;
  }
}

std::string mercator::method_name() const
{
  switch (variant())
  {
  case 2: return "Mercator 2SP";
  case 3: return "Mercator (Variant C)";
  default: return "Mercator 1SP";
  }
}

std::unique_ptr<transform> mercator::inverse() const
{
  return std::make_unique<reverse_mercator>(*this);
}

vertex3d mercator::project(const vertex3d& p) const
{
  // The poles lie at infinity: refused, where the isometric latitude would give an infinity or,
  // from the rounding of pi / 2, a finite northing some 240,000 km out.
  if (std::fabs(p.y) >= pi / 2.0)
    throw undefined_result(p);
  const double a = ellipsoid().a;
  // The longitude difference is wrapped before scaling: 175 degrees west seen from an origin at
  // 170 east is -345 degrees, which stands for 15 degrees east.
  vertex3d q = {a * wrap_longitude_exact(p.x - natural_origin().x), a * isometric_latitude(p.y, ellipsoid().e), p.z};
  q = apply_false_origin(apply_multipliers(q, true), true);
  // At the latitude of the false origin the scaled northing equals `MF`, so the result there is
  // exactly the false northing.
  if (variant() == 3)
    q.y -= MF;
  return q;
}

vertex3d mercator::inverse_point(const vertex3d& p) const
{
  vertex3d q = p;
  // `MF` was taken off last in `project`, so it goes back on first.
  if (variant() == 3)
    q.y += MF;
  q = apply_multipliers(apply_false_origin(q, false), false);
  const double a = ellipsoid().a;
  return {wrap_longitude_any(natural_origin().x + q.x / a), isometric_latitude_inverse(q.y / a, ellipsoid().e), q.z};
}

std::pair<double, double> mercator::scale_factors(const vertex3d& p) const
{
  // The cosine below tends to zero here and the scale would grow without bound.
  if (std::fabs(p.y) >= pole_zone)
    return {0.0, 0.0};
  const double e = ellipsoid().e;
  const double s = std::sin(p.y);
  // The inverse of the parallel's radius ratio. On a sphere at 60 degrees it is 2, and the
  // multiplier 0.5 of a standard parallel there brings the scale to 1.
  const double k = std::sqrt(1.0 - e * e * s * s) / std::cos(p.y);
  const vertex3d m = scale_multipliers();
  return {k * m.x, k * m.y};
}

pseudo_mercator::pseudo_mercator()
{
  pseudo_mercator::parameters_changed();
}

pseudo_mercator::pseudo_mercator(const datum_ellipsoid& ell, const vertex3d& natural_origin, double fe, double fn,
                                 double k0)
    : map_projection(ell, natural_origin, {fe, fn, 0.0}, k0)
{
  if (k0 == 1.0)
    set_required_parameters(*this, {7, 8, 9, 10});
  else
    set_required_parameters(*this, {7, 8, 9, 10, 11});
  store_variant(1);
  set_standard_parallel_1(natural_origin.y, false);
  pseudo_mercator::parameters_changed();
  // Cleared after the setters above, so that neither value counts as given: both are derived, from
  // the origin's latitude and the ellipsoid.
  set_parameters[projection_parameter::standard_parallel_1] = false;
  set_parameters[projection_parameter::radius_of_auxiliary_sphere] = false;
}

void pseudo_mercator::parameters_changed()
{
  set_auxiliary_sphere_radius(ellipsoid().a, false);
}

std::unique_ptr<transform> pseudo_mercator::inverse() const
{
  return std::make_unique<reverse_pseudo_mercator>(*this);
}

vertex3d pseudo_mercator::project(const vertex3d& p) const
{
  const double r = radius();
  // Latitudes are counted from the origin's, so that latitude maps to northing zero before the
  // offset, and the pole test applies to the difference.
  const vertex3d origin = natural_origin();
  // As for the Mercator: the poles lie at infinity.
  if (std::fabs(p.y - origin.y) >= pi / 2.0)
    throw undefined_result(p);
  const vertex3d q = {r * wrap_longitude_exact(p.x - origin.x), r * spherical_isometric_latitude(p.y - origin.y), p.z};
  return apply_false_origin(apply_multipliers(q, true), true);
}

vertex3d pseudo_mercator::inverse_point(const vertex3d& p) const
{
  const vertex3d q = apply_multipliers(apply_false_origin(p, false), false);
  const double r = radius();
  const vertex3d origin = natural_origin();
  // With an origin off the equator the sum can pass a pole; `geographic_answer` in the reverse
  // class refuses such a result.
  return {wrap_longitude_any(origin.x + q.x / r), spherical_isometric_latitude_inverse(q.y / r) + origin.y, q.z};
}

std::pair<double, double> pseudo_mercator::scale_factors(const vertex3d& p) const
{
  if (std::fabs(p.y) >= pole_zone)
    return {0.0, 0.0};
  const sin_latitude s{std::sin(p.y)};
  const double c = std::cos(p.y);
  const double r = radius();
  const vertex3d m = scale_multipliers();
  // The two radii differ on an ellipsoid, hence two scales. At the equator, without multipliers,
  // kx is 1 and ky is 1 / (1 - e²).
  return {r / (ellipsoid().prime_vertical_radius(s) * c) * m.x, r / (ellipsoid().meridian_radius(s) * c) * m.y};
}

double pseudo_mercator::scale_in_azimuth(const vertex3d& p, double alpha) const
{
  if (std::fabs(p.y) >= pole_zone)
    return 0.0;
  const sin_latitude s{std::sin(p.y)};
  const double nu = ellipsoid().prime_vertical_radius(s), rho = ellipsoid().meridian_radius(s);
  const double sa = std::sin(alpha);
  // Azimuth 0 leaves r / (rho cos), the north scale, and 90 degrees leaves r / (nu cos), the east
  // scale.
  return radius() * (nu - (nu - rho) * sa * sa) / (std::cos(p.y) * nu * rho);
}

double pseudo_mercator::maximum_angular_distortion(const vertex3d& p) const
{
  if (std::fabs(p.y) >= pole_zone)
    return 0.0;
  const sin_latitude s{std::sin(p.y)};
  const double nu = ellipsoid().prime_vertical_radius(s), rho = ellipsoid().meridian_radius(s);
  // The difference of the two principal scales over their sum; the radius and the cosine cancel,
  // leaving nu and rho. It is zero on a sphere.
  return 2.0 * std::asin(std::fabs(nu - rho) / (nu + rho));
}

} // namespace Rux::geo2
