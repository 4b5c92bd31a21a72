#include "libraries/geo2/projections/transverse_mercator.h"

#include <cmath>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

namespace
{

constexpr double tm_half_pi = pi / 2.0;
constexpr double degrees_tolerance = 8.993206178094346e-10;

// asinh(tan φ) − e·atanh(e·sin φ): the isometric latitude.
double isometric(double phi, double e)
{
  return std::asinh(std::tan(phi)) - e * std::atanh(e * std::sin(phi));
}

// A complex number with plain arithmetic: the library's values are finite, so the special-value
// handling of the standard complex product is not needed on this path.
// Into −1..1, keeping NaN (so that non-finite input stays non-finite).
double tm_clamp_unit(double x)
{
  return x > 1.0 ? 1.0 : x < -1.0 ? -1.0 : x;
}

struct cplx
{
  double re, im;
};

cplx mul(cplx a, cplx b)
{
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// Σ c[k]·sin(2(k+1)ζ), k = 0..3, on the complex plane: its real part is
// Σ c·sin(2kξ)·cosh(2kη) and its imaginary part Σ c·cos(2kξ)·sinh(2kη), the two series of the
// projection. Clenshaw's recurrence needs one sine, one cosine and one exponential instead of
// sixteen real trigonometric and hyperbolic functions.
cplx sine_series(const double* c, double xi, double eta)
{
  const double s = std::sin(2.0 * xi), co = std::cos(2.0 * xi);
  const double ex = std::exp(2.0 * eta), inv = 1.0 / ex;
  const double ch = 0.5 * (ex + inv), sh = 0.5 * (ex - inv);
  const cplx sin2 = {s * ch, co * sh};
  const cplx two_cos2 = {2.0 * co * ch, -2.0 * s * sh};
  cplx b1 = {0.0, 0.0}, b2 = {0.0, 0.0};
  for (int k = 3; k >= 0; --k)
  {
    const cplx t = mul(two_cos2, b1);
    const cplx b0 = {c[k] + t.re - b2.re, t.im - b2.im};
    b2 = b1;
    b1 = b0;
  }
  return mul(b1, sin2);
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
  const double n5 = n4 * n, n6 = n5 * n;
  conformal_to_geodetic[0] =
      2.0 * n - 2.0 / 3.0 * n2 - 2.0 * n3 + 116.0 / 45.0 * n4 + 26.0 / 45.0 * n5 - 2854.0 / 675.0 * n6;
  conformal_to_geodetic[1] =
      7.0 / 3.0 * n2 - 8.0 / 5.0 * n3 - 227.0 / 45.0 * n4 + 2704.0 / 315.0 * n5 + 2323.0 / 945.0 * n6;
  conformal_to_geodetic[2] = 56.0 / 15.0 * n3 - 136.0 / 35.0 * n4 - 1262.0 / 105.0 * n5 + 73814.0 / 2835.0 * n6;
  conformal_to_geodetic[3] = 4279.0 / 630.0 * n4 - 332.0 / 35.0 * n5 - 399572.0 / 14175.0 * n6;
  conformal_to_geodetic[4] = 4174.0 / 315.0 * n5 - 144838.0 / 6237.0 * n6;
  conformal_to_geodetic[5] = 601676.0 / 22275.0 * n6;
  conformal_series = std::fabs(n) <= 0.005;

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
  if (std::fabs(dl) <= tm_half_pi)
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
  double gamma =
      std::fabs(std::sin(phi) * dl *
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
  const double k =
      scale_factor() *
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
  set_required_parameters(*this, {7, 8, 9, 10, 11});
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

std::unique_ptr<transform> transverse_mercator::inverse() const
{
  return std::make_unique<reverse_transverse_mercator>(*this);
}

vertex3d transverse_mercator::project(const vertex3d& p) const
{
  double dl = wrap_longitude_exact(p.x - natural_origin().x);
  if (std::fabs(std::fabs(dl) - tm_half_pi) <= 1e-8)
    throw undefined_result(p);
  const bool far = std::fabs(dl) > tm_half_pi;
  if (far)
    dl = (dl >= 0.0 ? pi : -pi) - dl;
  const double e = ellipsoid().e;
  // β = atan(sinh Q), so sin β = tanh Q and cos β = 1 / cosh Q; exp Q itself is
  // (1 + sin φ) / cos φ · exp(−e·atanh(e·sin φ)), the first factor being exp(asinh(tan φ)).
  // Worked on |φ| (Q is odd in φ), so that the south pole does not divide zero by zero.
  const double sp = std::fabs(std::sin(p.y)), cp = std::cos(p.y);
  const double exp_q = (1.0 + sp) / cp * std::exp(-e * std::atanh(e * sp));
  const double inv_q = 1.0 / exp_q;
  const double sin_beta = std::copysign((exp_q - inv_q) / (exp_q + inv_q), p.y);
  const double cos_beta = 2.0 / (exp_q + inv_q);
  const double u = cos_beta * std::sin(dl);
  const double eta0 = std::atanh(u);
  // Beyond the forward's reach the series make up a point (up to 1e21 m away far out, or one
  // anywhere on the plane); a not-a-number passes, and comes out as one.
  if (std::fabs(eta0) > transverse_mercator_forward_reach)
    throw undefined_result(p);
  // tan ξ′ = tan β / cos Δλ, from both sides: the arc sine of sin β·cosh η′ loses half its digits
  // near the poles (2 cm a metre from the pole).
  const double xi0 = std::atan2(sin_beta, cos_beta * std::cos(dl));
  const cplx series = sine_series(h, xi0, eta0);
  double xi = xi0 + series.re;
  const double eta = eta0 + series.im;
  // A far-half point lies beyond the pole whatever its distance from it: kept on the near side
  // within 2e-5 rad of the pole it was put up to 255 m off (19 m 1 km from the pole). There it is
  // put just beyond the pole it lies at, the same place as it reaches going the other way round the globe.
  if (far)
  {
    const double reflected = (north || xi >= 0.0) ? pi - xi : -pi - xi;
    xi = std::fabs(xi) < pole_zone ? reflected : xi + std::remainder(reflected - xi, 2.0 * pi);
  }
  return apply_false_origin(apply_multipliers({B * eta, B * xi - M0, p.z}, true), true);
}

vertex3d transverse_mercator::inverse_point(const vertex3d& p) const
{
  const vertex3d q = apply_multipliers(apply_false_origin(p, false), false);
  const double eta1 = q.x / B;
  // (A not-a-number passes, and comes out as one.)
  if (std::fabs(eta1) > transverse_mercator_series_reach)
    throw undefined_result(p);
  // The series are periodic in ξ with a turn: a northing beyond the far pole's meridian runs on round
  // the globe, as PROJ takes it.
  const double xi_raw = (q.y + M0) / B;
  const double xi1 = std::fabs(xi_raw) <= pi ? xi_raw : std::remainder(xi_raw, 2.0 * pi);
  const bool far = std::fabs(xi1) > tm_half_pi;
  const cplx series = sine_series(h_reverse, xi1, eta1);
  const double xi0 = xi1 - series.re, eta0 = eta1 - series.im;
  // An answer beyond the forward's reach (eta' on the conformal sphere) is one the series make up
  // there (1.3e-3 degrees off 84.7 degrees from the central meridian): refused where the forward
  // refuses its point. (A not-a-number passes.)
  if (std::fabs(eta0) > transverse_mercator_forward_reach)
    throw undefined_result(p);
  const double ex = std::exp(eta0), inv = 1.0 / ex;
  const double cosh_eta = 0.5 * (ex + inv), sinh_eta = 0.5 * (ex - inv);
  // cos β′ = hypot(sinh η′, cos ξ′) / cosh η′ and tan Δλ = sinh η′ / cos ξ′, which keep their digits
  // near the poles where 1 − sin²β′ does not; on a pole (both 0) the longitude is the central meridian's.
  // (Neither term can overflow or underflow its square here: the plain root is exact enough and
  // cheaper than hypot.)
  const double cos_xi = std::cos(xi0);
  const double across = std::sqrt(sinh_eta * sinh_eta + cos_xi * cos_xi);
  const double sin_beta = tm_clamp_unit(std::sin(xi0) / cosh_eta);
  const double cos_beta = across / cosh_eta;
  double dl = std::atan2(sinh_eta, std::fabs(cos_xi));
  if (far)
    dl = (dl >= 0.0 ? pi : -pi) - dl;
  if (conformal_series)
  {
    // chi from its sine and cosine, then the series by Clenshaw's sum on sin 2chi and cos 2chi.
    const double chi = std::atan2(sin_beta, cos_beta);
    const double s2 = 2.0 * sin_beta * cos_beta;
    const double two_c2 = 2.0 * (cos_beta - sin_beta) * (cos_beta + sin_beta);
    double b1 = 0.0, b2 = 0.0;
    for (int k = 5; k >= 0; --k)
    {
      const double b0 = conformal_to_geodetic[k] + two_c2 * b1 - b2;
      b2 = b1;
      b1 = b0;
    }
    return {wrap_longitude(natural_origin().x + dl), chi + s2 * b1, q.z};
  }
  const double e = ellipsoid().e;
  // Q′ = asinh(tan β′) = ln((1 + sin β′) / cos β′), worked on |β′| like the forward.
  const double cb = std::fmax(cos_beta, 1e-300);
  const double q1 = std::copysign(std::log((1.0 + std::fabs(sin_beta)) / cb), sin_beta);
  // Q = Q′ + e·atanh(e·tanh Q), solved by Newton's method (the derivative of the right side is
  // e²·sech²Q / (1 − e²·tanh²Q)) instead of the plain iteration's five passes. The start takes the
  // right side to e⁴ about Q′, where tanh Q′ = sin β′ and sech Q′ = cos β′, so it is within about
  // e⁶; convergence is quadratic with a constant below e², so after a step of at most 1e-5 the
  // remaining error is below 1e-12, finer than the 1e-11 the plain iteration stops at. The step
  // limit ends it for non-finite input.
  const double e2 = e * e;
  const double t1 = sin_beta;
  // Q stays within e²/(1 − e²) of Q′; about Q′, tanh and sinh follow from tanh Q′ = sin β′,
  // sinh Q′ = tan β′ and cosh Q′ = sec β′ with short series in the small offset D = Q − Q′
  // (their first neglected terms are D⁷ and D⁹, below 1e-15 for the Earth's ellipsoids).
  auto tanh_near = [&](double d) {
    const double d2 = d * d;
    const double th = d * (1.0 - d2 / 3.0 + 2.0 * d2 * d2 / 15.0);
    return (t1 + th) / (1.0 + t1 * th);
  };
  double D = (e2 * t1 + e2 * e2 * t1 * t1 * t1 / 3.0) / (1.0 - e2 * cos_beta * cos_beta);
  for (int i = 0; i < 20; ++i)
  {
    const double t = std::fabs(D) < 0.05 ? tanh_near(D) : std::tanh(q1 + D);
    const double et = e * t;
    const double f = D - 0.5 * e * std::log((1.0 + et) / (1.0 - et));
    const double step = f * (1.0 - et * t * e) / (1.0 - e2);
    D -= step;
    if (!(std::fabs(step) > 1e-5))
      break;
  }
  const double Q = q1 + D;
  double sinh_q;
  if (std::fabs(D) < 0.05)
  {
    const double d2 = D * D;
    const double cosh_d = 1.0 + d2 / 2.0 * (1.0 + d2 / 12.0 * (1.0 + d2 / 30.0));
    const double sinh_d = D * (1.0 + d2 / 6.0 * (1.0 + d2 / 20.0 * (1.0 + d2 / 42.0)));
    sinh_q = t1 / cb * cosh_d + sinh_d / cb;
  }
  else
  {
    sinh_q = std::sinh(Q);
  }
  return {wrap_longitude(natural_origin().x + dl), std::atan(sinh_q), q.z};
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
