/*
 * Projects geographic points onto a plane around one pole and back, for the variants that differ
 * in how scale and false origin are fixed. Constructors store the variant and its parameters
 * first, then parameters_changed derives the pole sign, the radius factor, the latitude series and
 * the variant's multiplier or offset. The forward, reverse and scale calculations all read that
 * derived state, so it must be refreshed whenever a parameter changes. The southern case is
 * computed as the northern one with the latitude's sign flipped.
 */
#include "libraries/geo2/projections/polar_stereographic.h"

#include <cmath>

#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

namespace
{

// Degrees that count as equal in a zone's parameters (about 0.1 mm on the ground).
constexpr double ps_degrees_tolerance = 8.993206178094346e-10;

// t = tan(π/4 − φ/2)·((1 + e sin φ)/(1 − e sin φ))^(e/2): 0 at the north pole.
double ps_conformal_t(double phi, double e)
{
  // On the equator s is 0 and the tangent is 1, so t is 1; on a sphere the power is 1 and only the
  // tangent remains.
  const double s = std::sin(phi);
  return std::tan(pi / 4.0 - phi / 2.0) * std::pow((1.0 + e * s) / (1.0 - e * s), e / 2.0);
}

double ps_reduce_angle(double x)
{
  // The floor removes whole turns: 3π/2 gives floor(1.25) = 1 and comes back as −π/2, while π
  // itself becomes −π.
  return x + pi - 2.0 * pi * std::floor((x + pi) / (2.0 * pi)) - pi;
}

} // namespace

int32_t polar_stereographic_method_code(int32_t variant)
{
  return variant == 2 ? 9829 : variant == 3 ? 9830 : 9810;
}

double ups_default_parameter(int32_t id, bool north)
{
  // Id 8, the longitude of origin, gets its zero from the default branch, the value is_ups_zone
  // tests for.
  switch (id)
  {
  case 7: return north ? 90.0 : -90.0;
  case 9:
  case 10: return 2000000.0;
  case 11: return 0.994;
  default: return 0.0;
  }
}

polar_stereographic::polar_stereographic()
{
  polar_stereographic::parameters_changed();
}

polar_stereographic::polar_stereographic(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                         const vertex3d& false_origin, double k0)
    : map_projection(ell, natural_origin, false_origin, k0), pole_sign(natural_origin.y >= 0.0 ? 1.0 : -1.0)
{
  set_required_parameters(*this, {7, 8, 9, 10, 11});
  // The variant has to be stored before parameters_changed runs, because that call branches on it.
  store_variant(1);
  polar_stereographic::parameters_changed();
}

polar_stereographic::polar_stereographic(const datum_ellipsoid& ell, double longitude_of_origin,
                                         double standard_parallel, const vertex3d& false_origin)
    : map_projection(ell, {longitude_of_origin, standard_parallel > 0.0 ? pi / 2.0 : -pi / 2.0, 0.0}, false_origin,
                     1.0),
      pole_sign(standard_parallel >= 0.0 ? 1.0 : -1.0)
{
  set_required_parameters(*this, {8, 9, 10, 12});
  store_variant(2);
  // parameters_changed takes both the pole and the scale from this parallel, so it is stored
  // first.
  set_standard_parallel_1(standard_parallel, false);
  polar_stereographic::parameters_changed();
}

polar_stereographic::polar_stereographic(const datum_ellipsoid& ell, double longitude_of_origin,
                                         double standard_parallel, double easting_at_false_origin,
                                         double northing_at_false_origin)
    : polar_stereographic(ell, longitude_of_origin, standard_parallel,
                          vertex3d{easting_at_false_origin, northing_at_false_origin, 0.0})
{
  // The delegated constructor has already derived variant B's state; the second parameters_changed
  // resets the multiplier to 1 and works out rho_f instead.
  store_variant(3);
  polar_stereographic::parameters_changed();
}

int32_t polar_stereographic::method_code() const
{
  return polar_stereographic_method_code(variant());
}

std::string polar_stereographic::method_name() const
{
  switch (variant())
  {
  case 2: return "Polar Stereographic (Variant B)";
  case 3: return "Polar Stereographic (Variant C)";
  default: return "Polar Stereographic (Variant A)";
  }
}

void polar_stereographic::parameters_changed()
{
  // The pole follows the parameters, not only the constructor: a projection set up through its
  // parameters (a WKT or database reader) is south-polar when they say so.
  const bool by_parallel = variant() == 2 || variant() == 3;
  pole_sign = (by_parallel ? standard_parallel_1() : natural_origin().y) >= 0.0 ? 1.0 : -1.0;
  const geo2::ellipsoid& ell = ellipsoid();
  const double e = ell.e;
  const double c = std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
  // On a sphere c is 1 and the factor is 2a, so the radius is 2a·t before the multiplier.
  rho_factor = 2.0 * ell.a / c;
  const double e2 = ell.e2, e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
  latitude_series[0] = e2 / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0;
  latitude_series[1] = 7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0;
  latitude_series[2] = 7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0;
  latitude_series[3] = 4279.0 * e8 / 161280.0;
  // Cleared first, so that a change from variant 3 to another leaves no old offset in the
  // northings.
  rho_f = 0.0;
  const int32_t v = variant();
  if (v != 2 && v != 3)
  {
    // Only variant 1 sets the multiplier here; other values outside 2 and 3 leave it as it stands.
    if (v == 1)
      set_scale_multiplier(scale_factor());
    return;
  }
  const double phi_f = standard_parallel_1();
  const double s = std::sin(phi_f);
  const double m_f = std::fabs(phi_f) >= pi / 2.0 ? 0.0 : std::cos(phi_f) / std::sqrt(1.0 - ell.e2 * s * s);
  const double t_f = ps_conformal_t(pole_sign * phi_f, e);
  if (v == 2)
  {
    // Multiplied by rho_factor = 2a/c, this makes the radius a·m_f·t/t_f, which on the standard
    // parallel is a·m_f, that parallel's true radius.
    const double k_p = c * m_f / (2.0 * t_f);
    set_scale_multiplier(k_p);
    return;
  }
  set_scale_multiplier(1.0);
  // Cancels the northing of the point where the longitude of origin meets the standard parallel:
  // in the north −a·m_f + rho_f = 0, so that point lands on the false origin.
  rho_f = ell.a * m_f * pole_sign;
  rho_factor = ell.a * m_f / t_f;
}

std::unique_ptr<transform> polar_stereographic::inverse() const
{
  return std::make_unique<reverse_polar_stereographic>(*this);
}

vertex3d polar_stereographic::project(const vertex3d& p) const
{
  // The opposite pole lies at infinity: refused, where the rounding of pi / 2 made it a point
  // 1e21 m away.
  if (pole_sign * p.y <= -pi / 2.0)
    throw undefined_result(p);
  const double dl = wrap_longitude_exact(p.x - natural_origin().x);
  const double rho = rho_factor * ps_conformal_t(pole_sign * p.y, ellipsoid().e);
  // The meridian of origin runs towards negative y from the north pole and towards positive y from
  // the south pole.
  vertex3d q =
      apply_false_origin(apply_multipliers({rho * std::sin(dl), -pole_sign * rho * std::cos(dl), p.z}, true), true);
  // Added after the multipliers and false origin, so inverse_point must subtract it before undoing
  // them.
  q.y += rho_f;
  return q;
}

vertex3d polar_stereographic::inverse_point(const vertex3d& p) const
{
  const vertex3d g = apply_multipliers(apply_false_origin({p.x, p.y - rho_f, p.z}, false), false);
  const double rho = std::hypot(g.x, g.y);
  // Negating y by pole_sign restores ρ cos Δλ, so both signs reach the arc tangent and give the
  // full-circle angle.
  const double theta = std::atan2(g.x, -pole_sign * g.y);
  // t = tan(π/4 − χ/2) of the conformal latitude χ. The series in e² to e⁸ gives φ within about
  // 2e-12 rad (WGS 84), and one step of φ = π/2 − 2 atan(t·((1 − e sin φ)/(1 + e sin φ))^(e/2)),
  // which shrinks the error by e², takes it to rounding: a fixed cost per point, no open
  // iteration.
  const double t = rho / rho_factor;
  const double chi = pi / 2.0 - 2.0 * std::atan(t);
  const double tt = t * t;
  // Half-angle identities replace sine and cosine calls: t = 1 gives sin χ = 0 and cos χ = 1, the
  // equator. The multiple angles below follow from these two.
  const double sin_chi = (1.0 - tt) / (1.0 + tt), cos_chi = 2.0 * t / (1.0 + tt);
  const double s2 = 2.0 * sin_chi * cos_chi, c2 = 1.0 - 2.0 * sin_chi * sin_chi;
  const double s4 = 2.0 * s2 * c2, c4 = 2.0 * c2 * c2 - 1.0;
  const double s6 = s4 * c2 + c4 * s2, s8 = 2.0 * s4 * c4;
  double phi =
      chi + latitude_series[0] * s2 + latitude_series[1] * s4 + latitude_series[2] * s6 + latitude_series[3] * s8;
  const double e = ellipsoid().e;
  // With e = 0 the series coefficients vanish and phi already equals chi.
  if (e != 0.0)
  {
    const double es = e * std::sin(phi);
    phi = pi / 2.0 - 2.0 * std::atan(t * std::pow((1.0 - es) / (1.0 + es), e / 2.0));
  }
  // Everything above worked as if the pole were north; only here does a southern latitude get its
  // sign.
  phi *= pole_sign;
  return {wrap_longitude(natural_origin().x + theta), phi, p.z};
}

double polar_stereographic::convergence(const vertex3d& p) const
{
  return ps_reduce_angle(pole_sign * (p.x - natural_origin().x));
}

std::pair<double, double> polar_stereographic::scale_factors(const vertex3d& p) const
{
  const geo2::ellipsoid& ell = ellipsoid();
  const double e = ell.e;
  // Holds the variant's own scale, so one formula serves them all once multiplied by rho_factor.
  const double k_axis = scale_multipliers().x;
  const double phi = pole_sign * p.y;
  double ratio = 0.0;
  // At the pole t and cos φ both go to 0, so their quotient is replaced by its limit; on a sphere
  // that is 1/(2a), which makes k equal k_axis.
  if (phi >= pole_zone)
  {
    // t/(ν cos φ) tends to ((1 + e)/(1 − e))^(e/2)·√(1 − e²)/(2a) at the pole.
    ratio = std::pow((1.0 + e) / (1.0 - e), e / 2.0) * std::sqrt(1.0 - ell.e2) / (2.0 * ell.a);
  }
  else
  {
    const double s = std::sin(phi);
    const double nu = ell.a / std::sqrt(1.0 - ell.e2 * s * s);
    ratio = ps_conformal_t(phi, e) / (std::cos(phi) * nu);
  }
  const double k = k_axis * rho_factor * ratio;
  return {k, k};
}

bool polar_stereographic::is_ups_zone(double sign) const
{
  const vertex3d origin = natural_origin();
  const vertex3d fo = false_origin();
  // The angles are compared in degrees because the tolerance is in degrees; for the south zone,
  // −90 − (−1 · 90) gives 0.
  return std::fabs(origin.y * degrees_per_radian - sign * 90.0) <= ps_degrees_tolerance &&
         std::fabs(origin.x * degrees_per_radian) <= ps_degrees_tolerance && std::fabs(fo.y - 2000000.0) <= 1e-4 &&
         std::fabs(fo.x - 2000000.0) <= 1e-4 && std::fabs(scale_factor() - 0.994) <= unit_epsilon;
}

} // namespace Rux::geo2
