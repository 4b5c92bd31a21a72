#include "libraries/geo2/projections/hotine_oblique_mercator.h"

#include <cmath>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

namespace
{

// t = tan(π/4 − φ/2)·((1 + e sin φ)/(1 − e sin φ))^(e/2).
double hotine_conformal_t(double phi, double e)
{
  const double s = std::sin(phi);
  return std::tan(pi / 4.0 - phi / 2.0) * std::pow((1.0 + e * s) / (1.0 - e * s), e / 2.0);
}

// Latitudes are kept off the poles, where t is 0 and Q would divide by it.
double hotine_limit_latitude(double phi)
{
  return std::fabs(phi) >= pi / 2.0 ? std::copysign(pole_zone, phi) : phi;
}

// The latitude of a conformal latitude χ: EPSG's series in e² to e⁸ as the start (within about
// 1e-11 rad), then the fixed-point step φ ← 2 atan(t·((1 + e sin φ)/(1 − e sin φ))^(e/2)) − π/2,
// t = tan(π/4 + χ/2), until a step is below 1.5696105811844188e-11 rad (at most 20). One step
// usually settles it, where a start at χ takes four or five.
double hotine_latitude_from_conformal(double chi, double e)
{
  if (e == 0.0 || std::fabs(chi) <= 1e-8)
    return chi;
  const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
  const double s2 = std::sin(2.0 * chi), c2 = std::cos(2.0 * chi);
  const double s4 = 2.0 * s2 * c2, c4 = 1.0 - 2.0 * s2 * s2;
  const double s6 = s2 * (3.0 - 4.0 * s2 * s2), s8 = 2.0 * s4 * c4;
  double phi = chi + (e2 / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0) * s2 +
               (7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0) * s4 +
               (7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0) * s6 + 4279.0 * e8 / 161280.0 * s8;
  const double t = std::tan(pi / 4.0 + chi / 2.0);
  for (int i = 0; i < 20; ++i)
  {
    const double s = std::sin(phi);
    const double next = 2.0 * std::atan(t * std::pow((1.0 + e * s) / (1.0 - e * s), e / 2.0)) - pi / 2.0;
    const bool done = std::fabs(next - phi) < 1.5696105811844188e-11;
    phi = next;
    if (done)
      break;
  }
  return phi;
}

} // namespace

int32_t hotine_oblique_mercator_method_code(int32_t variant)
{
  return variant == 2 ? 9815 : variant == 3 ? 9814 : 9812;
}

hotine_oblique_mercator::hotine_oblique_mercator()
{
  hotine_oblique_mercator::parameters_changed();
}

hotine_oblique_mercator::hotine_oblique_mercator(const datum_ellipsoid& ell, const vertex3d& projection_centre,
                                                 const vertex3d& false_origin, double kc, double azimuth,
                                                 double rectified_grid_angle)
    : map_projection(ell, projection_centre, false_origin, kc)
{
  set_required_parameters(*this, {7, 8, 9, 10, 11, 14, 15});
  store_variant(1);
  set_azimuth(azimuth, false);
  set_rectified_grid_angle(rectified_grid_angle, false);
  hotine_oblique_mercator::parameters_changed();
}

hotine_oblique_mercator::hotine_oblique_mercator(const datum_ellipsoid& ell, const vertex3d& projection_centre,
                                                 double false_easting, double false_northing, double kc, double azimuth,
                                                 double rectified_grid_angle)
    : map_projection(ell, projection_centre, {false_easting, false_northing, 0.0}, kc)
{
  set_required_parameters(*this, {7, 8, 9, 10, 11, 14, 15});
  store_variant(std::fabs(azimuth - pi / 2.0) < 1e-9 ? 3 : 2);
  set_azimuth(azimuth, false);
  set_rectified_grid_angle(rectified_grid_angle, false);
  hotine_oblique_mercator::parameters_changed();
}

int32_t hotine_oblique_mercator::method_code() const
{
  return hotine_oblique_mercator_method_code(variant());
}

std::string hotine_oblique_mercator::method_name() const
{
  switch (variant())
  {
  case 2: return "Oblique Mercator";
  case 3: return "Swiss Oblique Cylindrical";
  default: return "Hotine Oblique Mercator";
  }
}

void hotine_oblique_mercator::parameters_changed()
{
  // Within 1e-7 rad (0.6 m) of these the natural origin moves without bound for a change in the
  // last bits of the parameters.
  constexpr double band = 1e-7;
  const double phi_centre = natural_origin().y;
  defined = std::fabs(phi_centre) < pi / 2.0 - band &&
            !(std::fabs(phi_centre) <= band && std::fabs(std::cos(azimuth())) <= band);
  const geo2::ellipsoid& ell = ellipsoid();
  const double e = ell.e, e2 = ell.e2;
  const double phic = hotine_limit_latitude(natural_origin().y);
  const double sp = std::sin(phic), cp = std::cos(phic);
  B = std::sqrt(1.0 + e2 * cp * cp * cp * cp / (1.0 - e2));
  A_prime = ell.a * std::sqrt(1.0 - e2) / (1.0 - e2 * sp * sp);
  const double d = B * std::sqrt(1.0 - e2) / (cp * std::sqrt(1.0 - e2 * sp * sp));
  const double w = std::sqrt(std::fmax(d * d, 1.0) - 1.0);
  const double s = phic > 0.0 ? 1.0 : phic < 0.0 ? -1.0 : 0.0;
  const double f = d + s * w;
  H = f * std::pow(hotine_conformal_t(phic, e), B);
  const double alpha = azimuth();
  const double gamma0 = std::asin(std::fmax(-1.0, std::fmin(1.0, std::sin(alpha) / d)));
  // asin G, G = ((F − 1/F)/2)·tan γ0 = s·W·sin αc/√(D² − sin²αc), from the arctangent of G and
  // √(1 − G²) = D·|cos αc|/√(D² − sin²αc): full precision where G is close to 1 (an initial line
  // running east), where asin of a rounded G would move λ0 by centimetres.
  const double asin_g = std::atan2(s * w * std::sin(alpha), d * std::fabs(std::cos(alpha)));
  lambda0 = natural_origin().x - asin_g / B;
  sin_gamma0 = std::sin(gamma0);
  cos_gamma0 = std::cos(gamma0);
  sin_gammac = std::sin(rectified_grid_angle());
  cos_gammac = std::cos(rectified_grid_angle());
  switch (variant())
  {
  case 2: uc = std::fabs(A_prime * std::atan2(w, std::cos(alpha))); break;
  case 3: uc = std::fabs(A_prime * alpha); break;
  default: uc = 0.0; break;
  }
  if (phic < 0.0)
    uc = -uc;
}

std::unique_ptr<transform> hotine_oblique_mercator::inverse() const
{
  return std::make_unique<reverse_hotine_oblique_mercator>(*this);
}

vertex3d hotine_oblique_mercator::project(const vertex3d& p) const
{
  if (!defined)
    throw undefined_result(p);
  const double dl = wrap_longitude_exact(p.x - lambda0);
  // A pole is one point from every meridian, where t is 0 and Q infinite: taken 1e-12 rad from it,
  // where every meridian's point lies within 10 micrometres of the pole's limit. Held off the pole
  // by 2e-5 rad instead, it came out a different point for each meridian and variant, about 200 m off.
  constexpr double pole_hair = pi / 2.0 - 1e-12;
  const double phi = std::fabs(p.y) > pole_hair ? std::copysign(pole_hair, p.y) : p.y;
  const double q = H / std::pow(hotine_conformal_t(phi, ellipsoid().e), B);
  const double s = (q - 1.0 / q) / 2.0, t = (q + 1.0 / q) / 2.0;
  const double v_term = std::sin(B * dl);
  const double u_term = (s * sin_gamma0 - v_term * cos_gamma0) / t;
  const double u = A_prime * std::atan2(s * cos_gamma0 + v_term * sin_gamma0, std::cos(B * dl)) - uc;
  const double v = A_prime * std::log((1.0 - u_term) / (1.0 + u_term)) / 2.0;
  const double x = v * cos_gammac + u * sin_gammac;
  const double y = u * cos_gammac - v * sin_gammac;
  return apply_false_origin(apply_multipliers({x, y, p.z}, true), true);
}

vertex3d hotine_oblique_mercator::inverse_point(const vertex3d& p) const
{
  if (!defined)
    throw undefined_result(p);
  const vertex3d g = apply_multipliers(apply_false_origin(p, false), false);
  const double v = g.x * cos_gammac - g.y * sin_gammac;
  const double u = g.x * sin_gammac + g.y * cos_gammac + uc;
  // The point on the aposphere in the frame of the central line: its latitude there is ψ, with
  // sin ψ = S/T and cos ψ = 1/T, and its longitude u/A'. U is the sine of its latitude in the
  // geographic frame, the product with the pole n = (0, cos γ0, sin γ0); √((1 + U)/(1 − U)) is
  // taken as |p + n|/|p − n|, which keeps its digits near a pole: from 1 ± U half of them were lost
  // there (a latitude 1.6e-8 rad off the pole's image, or not-a-number beyond it).
  // Beyond ln(DBL_MAX) of A' across the central line the aposphere's exponential has no value: every
  // such grid point (1e20 m out) came back as its pole, one made-up position; refused, as PROJ
  // refuses it. (A grid point that is not a number passes as one.)
  const double across = v / A_prime;
  if (std::fabs(across) > 709.782712893384)
    throw undefined_result(p);
  const double cos_psi = 1.0 / std::cosh(across);
  const double sin_psi = -std::tanh(across);
  const double w = u / A_prime;
  const double px = cos_psi * std::cos(w), py = cos_psi * std::sin(w);
  const double to_pole =
      std::sqrt(px * px + (py - cos_gamma0) * (py - cos_gamma0) + (sin_psi - sin_gamma0) * (sin_psi - sin_gamma0));
  const double from_pole =
      std::sqrt(px * px + (py + cos_gamma0) * (py + cos_gamma0) + (sin_psi + sin_gamma0) * (sin_psi + sin_gamma0));
  const double t_prime = std::pow(H * to_pole / from_pole, 1.0 / B);
  const double chi = pi / 2.0 - 2.0 * std::atan(t_prime);
  const double phi = hotine_latitude_from_conformal(chi, ellipsoid().e);
  const double lambda = wrap_longitude(lambda0 - std::atan2(sin_psi * cos_gamma0 - py * sin_gamma0, px) / B);
  return {lambda, phi, p.z};
}

std::pair<double, double> hotine_oblique_mercator::scale_factors(const vertex3d& p) const
{
  const auto [kx, ky] = map_projection::scale_factors(p);
  const double k = (kx + ky) / 2.0;
  return {k, k};
}

} // namespace Rux::geo2
