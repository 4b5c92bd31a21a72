#include "libraries/geo2/projections/geodesic.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

namespace
{

constexpr double tau = unit_epsilon;                // 0.1 mm on the mean sphere
constexpr double tau_fine = 1.5696105811844187e-14; // settles the series and the longitude iteration
constexpr int max_iterations = 20;
constexpr double geodesic_half_pi = std::numbers::pi / 2.0;

double clamp_unit(double x)
{
  return std::fmin(1.0, std::fmax(-1.0, x));
}

bool southward(double azimuth)
{
  const double a = wrap_two_pi(azimuth);
  return a > geodesic_half_pi && a < 3.0 * geodesic_half_pi;
}

// The reduced latitude; left as it is in the pole zone, where tan loses its meaning.
double reduced_latitude(const ellipsoid& ell, double phi)
{
  return std::fabs(phi) >= pole_zone ? phi : std::atan(ell.b / ell.a * std::tan(phi));
}

// The two integrals along the auxiliary sphere from sigma1 to sigma2 of sqrt(1 + k² sin² sigma),
// k² = e'² cos² alpha0, as series in sin^(2j) sigma: the distance integral I_s and the longitude
// integral I_lambda. Term j carries (cos² alpha0)^j.
struct integrals
{
  double distance = 0.0;
  double longitude = 0.0;
};

// The series from the sines and cosines of the arc's ends and its length sigma2 - sigma1.
integrals series_of_ends(const ellipsoid& ell, double s1, double c1, double s2, double c2, double length,
                         double cos2_alpha0, bool with_longitude)
{
  const double base = 1.0 - ell.a / ell.b;
  double j_prev = length;
  integrals r{j_prev, base * j_prev};
  double binomial = 1.0; // C_j
  double ep2j = 1.0;     // e'^(2j)
  double k_j = 1.0;      // (cos² alpha0)^j
  double odd1 = s1;      // sin^(2j-1) sigma1
  double odd2 = s2;      // sin^(2j-1) sigma2
  double partial = 0.0;  // sum of C_i e'^(2i) for i <= j
  for (int j = 1; j <= max_iterations; ++j)
  {
    const double jj = j;
    const double current = (j_prev * (2.0 * jj - 1.0) - c2 * odd2 + c1 * odd1) / (2.0 * jj);
    binomial = j == 1 ? 0.5 : binomial * (0.5 - (jj - 1.0)) / jj;
    ep2j *= ell.e_prime2;
    k_j *= cos2_alpha0;
    partial += binomial * ep2j;
    const double term_s = binomial * ep2j * k_j * current;
    const double term_l = (base + partial) * k_j * current;
    r.distance += term_s;
    r.longitude += term_l;
    if (std::fabs(term_s) <= tau_fine && (!with_longitude || std::fabs(term_l) <= tau_fine))
      break;
    j_prev = current;
    odd1 *= s1 * s1;
    odd2 *= s2 * s2;
  }
  return r;
}

integrals series(const ellipsoid& ell, double sigma1, double sigma2, double cos2_alpha0, bool with_longitude)
{
  return series_of_ends(ell, std::sin(sigma1), std::cos(sigma1), std::sin(sigma2), std::cos(sigma2), sigma2 - sigma1,
                        cos2_alpha0, with_longitude);
}

// The arc from the equator crossing to the start on the auxiliary sphere; `previous` where the
// line runs along the equator and the arc has no meaning.
double start_arc(double u1, double cos_alpha0, double previous)
{
  if (std::fabs(cos_alpha0) <= 1e-8)
    return previous;
  return std::asin(clamp_unit(std::sin(u1) / cos_alpha0));
}

bool is_sphere(const ellipsoid& ell)
{
  return ell.a > 0.0 && ell.f == 0.0;
}

} // namespace

double isometric_difference(double phi1, double phi2)
{
  return std::log(std::tan(std::numbers::pi / 4.0 + phi2 / 2.0) / std::tan(std::numbers::pi / 4.0 + phi1 / 2.0));
}

geodesic_result unit_sphere_inverse(const vertex3d& p1, const vertex3d& p2)
{
  const double dl = wrap_pi(p2.x - p1.x);
  const double dp = wrap_pi(p2.y - p1.y);
  if (std::fabs(dl) < tau)
    return {std::fabs(dp), dp >= 0.0 ? 0.0 : std::numbers::pi};
  // atan2(sin dl, tan phi2 cos phi1 - sin phi1 cos dl) with both arguments times cos phi2 and the
  // difference written without cancellation, so that short lines keep their azimuth.
  const double sl = std::sin(dl / 2.0);
  const double sp = std::sin(dp / 2.0);
  const double c2 = std::cos(p2.y);
  const double azimuth =
      wrap_two_pi(std::atan2(std::sin(dl) * c2, std::sin(p2.y - p1.y) + 2.0 * std::sin(p1.y) * c2 * sl * sl));
  const double h = std::cos(p2.y) * std::cos(p1.y) * sl * sl + sp * sp;
  return {2.0 * std::asin(clamp_unit(std::sqrt(h))), azimuth};
}

vertex3d unit_sphere_direct(const vertex3d& p1, double sigma, double azimuth)
{
  // A line along the meridian that ends on a pole ends there exactly; one that reaches further
  // runs on over the pole, which the general formulas below do.
  if (std::fabs(azimuth) < tau && std::fabs(p1.y + sigma - geodesic_half_pi) < tau)
    return {p1.x, geodesic_half_pi, 0.0};
  if (std::fabs(azimuth - std::numbers::pi) < tau && std::fabs(p1.y - sigma + geodesic_half_pi) < tau)
    return {p1.x, -geodesic_half_pi, 0.0};
  const double sp1 = std::sin(p1.y), cp1 = std::cos(p1.y);
  const double ss = std::sin(sigma), cs = std::cos(sigma);
  const double phi2 = std::asin(clamp_unit(std::cos(azimuth) * ss * cp1 + cs * sp1));
  const double lambda2 = p1.x + std::atan2(std::sin(azimuth) * ss * cp1, cs - std::sin(phi2) * sp1);
  return {wrap_pi(lambda2), phi2, 0.0};
}

geodesic_result great_circle_inverse(const sphere& s, const vertex3d& p1, const vertex3d& p2)
{
  geodesic_result r = unit_sphere_inverse(p1, p2);
  r.distance *= s.radius;
  return r;
}

vertex3d great_circle_direct(const sphere& s, const vertex3d& p1, double distance, double azimuth)
{
  return unit_sphere_direct(p1, distance / s.radius, azimuth);
}

geodesic_result rhumb_inverse(const sphere& s, const vertex3d& p1, const vertex3d& p2)
{
  if (std::fabs(p1.y) >= pole_zone || std::fabs(p2.y) >= pole_zone)
    return great_circle_inverse(s, p1, p2);
  const double dl = wrap_pi(p2.x - p1.x);
  const double dp = wrap_pi(p2.y - p1.y);
  double d = 0.0;
  double azimuth = 0.0;
  if (std::fabs(dl) < tau)
  {
    azimuth = dp >= 0.0 ? 0.0 : std::numbers::pi;
    d = std::fabs(dp);
  }
  else if (std::fabs(dp) < tau)
  {
    d = std::fabs(std::cos(p1.y) * dl);
    azimuth = dl >= 0.0 ? geodesic_half_pi : 3.0 * geodesic_half_pi;
  }
  else
  {
    azimuth = std::atan2(dl, isometric_difference(p1.y, p2.y));
    if (std::fabs(azimuth) < tau)
      azimuth = 0.0;
    d = dp / std::cos(azimuth);
  }
  return {s.radius * d, wrap_two_pi(azimuth)};
}

vertex3d rhumb_direct(const sphere& s, const vertex3d& p1, double distance, double azimuth)
{
  const double delta = distance / s.radius;
  if (std::fabs(p1.y) < pole_zone)
  {
    const double phi2 = p1.y + delta * std::cos(azimuth);
    if (std::fabs(phi2) < pole_zone)
    {
      const double lambda2 = std::fabs(phi2 - p1.y) < tau ? p1.x + delta * std::sin(azimuth) / std::cos(phi2)
                                                          : p1.x + std::tan(azimuth) * isometric_difference(p1.y, phi2);
      return {wrap_pi(lambda2), phi2, 0.0};
    }
  }
  return unit_sphere_direct(p1, delta, azimuth);
}

geodesic_result geodesic_inverse(const ellipsoid& ell, const vertex3d& p1, const vertex3d& p2)
{
  if (is_sphere(ell))
    return great_circle_inverse(sphere(ell.a), p1, p2);
  const double u1 = reduced_latitude(ell, p1.y);
  const double u2 = reduced_latitude(ell, p2.y);
  // Bessel's iteration on the longitude omega of the auxiliary sphere, with unit_sphere_inverse's
  // arc and azimuth kept as their sines and cosines: what does not depend on omega is worked out
  // once, a round takes the sine and cosine of the longitude difference and one arc sine, the
  // arc's ends on the great circle follow by the addition formulas, and the azimuth's arc tangent
  // is taken once at the end.
  const double c1 = std::cos(u1), s1 = std::sin(u1), c2 = std::cos(u2);
  const double dp = wrap_pi(u2 - u1), sp = std::sin(dp / 2.0), sin_dp = std::sin(u2 - u1);
  double omega = p2.x;
  // sin and cos of sigma1 = asin(sin u1 / cos alpha0), in -pi/2..pi/2; on a line along the equator
  // those of the round before (at first of p1.x).
  double sin_sigma1 = std::sin(p1.x), cos_sigma1 = std::cos(p1.x);
  for (int pass = 0; pass < max_iterations; ++pass)
  {
    const double dl = wrap_pi(omega - p1.x);
    double arc, sin_arc, cos_arc, y = 0.0, x = 1.0;
    const bool meridian = std::fabs(dl) < tau;
    if (meridian)
    {
      arc = std::fabs(dp);
      sin_arc = std::sin(arc);
      cos_arc = std::cos(arc);
      x = dp >= 0.0 ? 1.0 : -1.0;
    }
    else
    {
      const double sd = std::sin(dl), cd = std::cos(dl);
      // sin²(dl / 2) without the cancellation of 1 - cos near 0.
      const double sl2 = cd >= 0.0 ? sd * sd / (2.0 * (1.0 + cd)) : (1.0 - cd) / 2.0;
      y = sd * c2;
      x = sin_dp + 2.0 * s1 * c2 * sl2;
      const double h = clamp_unit(c2 * c1 * sl2 + sp * sp), root = std::sqrt(h);
      arc = 2.0 * std::asin(root);
      sin_arc = 2.0 * root * std::sqrt(1.0 - h);
      cos_arc = 1.0 - 2.0 * h;
    }
    const double norm = std::hypot(y, x);
    const double sin_azimuth = norm > 0.0 ? y / norm : 0.0, cos_azimuth = norm > 0.0 ? x / norm : 1.0;
    const double sin_alpha0 = sin_azimuth * c1;
    const double cos2_alpha0 = 1.0 - sin_alpha0 * sin_alpha0;
    const double cos_alpha0 = std::sqrt(cos2_alpha0);
    if (std::fabs(cos_alpha0) > 1e-8)
    {
      // cos sigma1 from the azimuth rather than from sin sigma1, which loses half its digits near
      // the line's vertex.
      sin_sigma1 = clamp_unit(s1 / cos_alpha0);
      cos_sigma1 = std::fmin(1.0, std::fabs(cos_azimuth) * c1 / cos_alpha0);
    }
    // Southwards (azimuth between pi/2 and 3 pi/2) the arc runs back from sigma1.
    const double turn = cos_azimuth < 0.0 ? -1.0 : 1.0;
    const double sin_sigma2 = sin_sigma1 * cos_arc + turn * cos_sigma1 * sin_arc;
    const double cos_sigma2 = cos_sigma1 * cos_arc - turn * sin_sigma1 * sin_arc;
    const integrals in =
        series_of_ends(ell, sin_sigma1, cos_sigma1, sin_sigma2, cos_sigma2, turn * arc, cos2_alpha0, true);
    const double delta = (omega - p2.x) - std::fabs(in.longitude) * sin_alpha0 * (ell.b / ell.a);
    if (std::fabs(delta) < tau_fine)
    {
      const double azimuth = meridian ? (dp >= 0.0 ? 0.0 : std::numbers::pi) : wrap_two_pi(std::atan2(y, x));
      return {ell.b * std::fabs(in.distance), azimuth};
    }
    omega -= delta;
  }
  // Near the antipode the longitude on the auxiliary sphere does not settle; no value is
  // better than a wrong one.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {nan, nan};
}

vertex3d geodesic_direct(const ellipsoid& ell, const vertex3d& p1, double distance, double azimuth)
{
  if (is_sphere(ell))
    return great_circle_direct(sphere(ell.a), p1, distance, azimuth);
  const double u1 = reduced_latitude(ell, p1.y);
  const double sin_alpha0 = std::cos(u1) * std::sin(azimuth);
  const double cos2_alpha0 = 1.0 - sin_alpha0 * sin_alpha0;
  const double sigma1 = start_arc(u1, std::sqrt(cos2_alpha0), p1.x);
  const double s = southward(azimuth) ? -distance / ell.b : distance / ell.b;
  double sigma2 = sigma1 + s;
  for (int i = 0; i < max_iterations; ++i)
  {
    const double m = series(ell, sigma1, sigma2, cos2_alpha0, false).distance;
    sigma2 -= m - s;
    if (std::fabs(m - s) < tau_fine)
      break;
  }
  const vertex3d q = unit_sphere_direct({p1.x, u1, 0.0}, std::fabs(sigma2 - sigma1), azimuth);
  const double phi2 = std::fabs(q.y) >= pole_zone ? q.y : std::atan(ell.a / ell.b * std::tan(q.y));
  const integrals in = series(ell, sigma1, sigma2, cos2_alpha0, true);
  return {wrap_pi(q.x - std::fabs(in.longitude) * sin_alpha0 * (ell.b / ell.a)), phi2, 0.0};
}

} // namespace Rux::geo2
