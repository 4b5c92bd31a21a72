#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

namespace
{

// Grid offsets from the origin below this (metres) are the origin itself: the direction of a
// shorter line is noise.
constexpr double laea_origin_radius = 1e-4;
// A latitude of origin beyond a pole by more than this is no latitude (a last bit of a unit
// conversion is).
constexpr double laea_beyond_pole = 1e-12;
// The antipode of the centre is the whole rim of the disk, no one point, and beside it the rounding
// of the point picks any point of the rim: a point whose 1 + cos(angular distance) is within this
// of 0 (about 1.4e-5 rad from the antipode) is refused, as PROJ refuses it.
constexpr double laea_antipode_band = 1e-10;

double laea_clamp_unit(double x)
{
  return x > 1.0 ? 1.0 : x < -1.0 ? -1.0 : x;
}

// Latitudes within this of a pole take q's distance from the pole's from its complement: farther out
// the difference keeps a micrometre.
constexpr double laea_near_pole = pi / 2.0 - 1e-3;
// An arc sine of a sine beyond this takes the arc tangent of the sine and cosine instead: near ±1 the
// arc sine keeps the square root of the sine's rounding (centimetres 1e-6 degrees from a pole).
constexpr double laea_steep_sine = 0.999;
// Below this 1 + cos(angular distance) keeps too few digits (its rounding moved a point beside the
// antipode metres): the point is worked from the half angles in extended precision instead.
constexpr double laea_half_angle_band = 1e-4;

// qP sin β − q(φ) near a pole, where the difference of the two keeps only their rounding, which the
// Newton step's division by cos φ magnifies (3e-11 rad 1e-5 rad from the pole): the difference of
// their complements, qP (1 − |sin β|) and qP − |q(φ)|, each from its half angle. Kept out of line, off
// the path of every other point.
[[gnu::noinline]] double laea_pole_gap(double sin_beta, double cos_beta, double phi, double e, double qp)
{
  const double one_minus_sin = cos_beta * cos_beta / (1.0 + std::fabs(sin_beta));
  const double gap = authalic_q_pole_complement(phi, e) - qp * one_minus_sin;
  return sin_beta < 0.0 ? -gap : gap;
}

// The latitude of an authalic latitude, given sin β and cos β: the series in e² to e⁶ (coefficients
// worked out once per ellipsoid) is within about 1e-10 rad, and one Newton step on q(φ) = qP sin β
// takes that to rounding (the error squares). No open iteration: the cost of a point is fixed.
[[gnu::always_inline]] inline double laea_latitude_from_authalic(double sin_beta, double cos_beta, const double* series,
                                                                 double e, double qp)
{
  const double beta = std::fabs(sin_beta) < laea_steep_sine ? std::asin(sin_beta) : std::atan2(sin_beta, cos_beta);
  if (e == 0.0 || std::fabs(beta) <= 1e-8)
    return beta;
  // sin 2kβ from sin 2β and cos 2β alone.
  const double s2 = 2.0 * sin_beta * cos_beta, c2 = 1.0 - 2.0 * sin_beta * sin_beta;
  const double s4 = 2.0 * s2 * c2;
  const double s6 = s4 * c2 + (2.0 * c2 * c2 - 1.0) * s2;
  double phi = beta + series[0] * s2 + series[1] * s4 + series[2] * s6;
  const double s = std::sin(phi), c = std::cos(phi);
  // At a pole the step divides by cos φ = 0; the series is exact there.
  if (std::fabs(c) < 1e-12)
    return phi;
  const double e2 = e * e;
  const double w = 1.0 - e2 * s * s;
  // The step is (qP sin β − q(φ)) w²/(2 (1 − e²) cos φ).
  if (std::fabs(phi) > laea_near_pole)
    return phi + laea_pole_gap(sin_beta, cos_beta, phi, e, qp) * w * w / (2.0 * (1.0 - e2) * c);
  phi += (1.0 / (2.0 * e) * std::log((1.0 - e * s) / (1.0 + e * s)) + qp * sin_beta / (1.0 - e2) - s / w) * w * w /
         (2.0 * c);
  return phi;
}

// The band's arithmetic needs more digits than a double's 53 bits.
static_assert(std::numeric_limits<long double>::digits >= 64, "the antipode's band needs an extended precision");

using band_real = long double;

// The constants of the authalic sphere about the latitude of origin, in extended precision.
struct band_sphere
{
  band_sphere(double a_, double e_, double phi0)
      : a(a_), e(e_), e2(band_real(e_) * e_), qp(q(1.0L)), rq(a * std::sqrt(qp / 2.0L))
  {
    const band_real s0 = std::sin(band_real(phi0));
    const band_real q0 = q(s0);
    sb0 = q0 / qp;
    cb0 = std::sqrt(pole_complement(phi0) * (qp + std::fabs(q0))) / qp;
    d = a * std::cos(band_real(phi0)) / std::sqrt(1.0L - e2 * s0 * s0) / (cb0 * rq);
  }

  band_real q(band_real s) const
  {
    if (e == 0.0L)
      return 2.0L * s;
    return (1.0L - e2) * (s / (1.0L - e2 * s * s) + std::atanh(e * s) / e);
  }

  // qP − q(|φ|) from the half colatitude.
  band_real pole_complement(double phi) const
  {
    const band_real colatitude = std::numbers::pi_v<band_real> / 2.0L - std::fabs(band_real(phi));
    const band_real h = std::sin(colatitude / 2.0L), one_minus_s = 2.0L * h * h, s = std::cos(colatitude);
    if (e == 0.0L)
      return 2.0L * one_minus_s;
    return one_minus_s * (1.0L + e2 * s) / (1.0L - e2 * s * s) +
           (1.0L - e2) * std::atanh(e * one_minus_s / (1.0L - e2 * s)) / e;
  }

  band_real a, e, e2, qp, rq;
  band_real sb0 = 0.0L, cb0 = 1.0L, d = 1.0L;
};

} // namespace

// Out of line and cold: beside the antipode only.
[[gnu::noinline, gnu::cold]] laea_band_image laea_band_forward(double a, double e, double phi0, double phi,
                                                               double delta_lambda)
{
  const band_sphere b(a, e, phi0);
  const band_real s = std::sin(band_real(phi));
  const band_real sb = b.q(s) / b.qp;
  const band_real cb = std::sqrt(b.pole_complement(phi) / b.qp * (1.0L + std::fabs(sb)));
  const band_real dl = delta_lambda, sdl = std::sin(dl), cdl = std::cos(dl), ch = std::cos(dl / 2.0L);
  // sin(β + β0) and cos(β + β0); 2 sin²(u/2) = sin² u/(1 + cos u).
  const band_real su = sb * b.cb0 + cb * b.sb0, cu = cb * b.cb0 - sb * b.sb0;
  const band_real t = su * su / (1.0L + cu) + 2.0L * cb * b.cb0 * ch * ch;
  laea_band_image image;
  image.one_plus_cos = double(t);
  if (!(t > 0.0L))
    return image;
  const band_real big_b = b.rq * std::sqrt(2.0L / t);
  image.x = double(big_b * b.d * cb * sdl);
  image.y = double(big_b / b.d * (b.cb0 * sb - b.sb0 * cb * cdl));
  return image;
}

[[gnu::noinline, gnu::cold]] laea_band_point laea_band_inverse(double a, double e, double phi0, double easting,
                                                               double northing, double fe, double fn, double kx,
                                                               double ky)
{
  const band_sphere b(a, e, phi0);
  const band_real x = (band_real(easting) - fe) / kx / b.d, y = (band_real(northing) - fn) / ky * b.d;
  const band_real rho = std::hypot(x, y), two_rq = 2.0L * b.rq;
  const band_real cos2_half = (two_rq - rho) * (two_rq + rho) / (two_rq * two_rq);
  laea_band_point point;
  point.one_plus_cos = double(2.0L * cos2_half);
  if (!(cos2_half > 0.0L) || !(rho > 0.0L))
    return point;
  const band_real h = rho / two_rq;
  const band_real sc = 2.0L * h * std::sqrt(cos2_half), cc = 1.0L - 2.0L * h * h;
  const band_real east = x * sc, north = rho * b.cb0 * cc - y * b.sb0 * sc;
  point.sin_beta = double(cc * b.sb0 + y * sc * b.cb0 / rho);
  point.cos_beta = double(std::hypot(east, north) / rho);
  point.delta_lambda = double(std::atan2(east, north));
  return point;
}

[[gnu::noinline, gnu::cold]] laea_band_point laea_polar_rim_inverse(double a, double e, double easting, double northing,
                                                                    double fe, double fn, double kx, double ky)
{
  const band_sphere b(a, e, 0.0); // only qP of it
  const band_real x = (band_real(easting) - fe) / kx, y = (band_real(northing) - fn) / ky;
  const band_real r = std::hypot(x, y) / b.a, u = r * r / b.qp, w = 2.0L - u;
  laea_band_point point;
  point.one_plus_cos = double(w);
  if (!(w >= 0.0L))
    return point;
  point.sin_beta = double(1.0L - u);
  point.cos_beta = double(std::sqrt(u * w));
  return point;
}

lambert_azimuthal_equal_area::lambert_azimuthal_equal_area()
{
  lambert_azimuthal_equal_area::parameters_changed();
}

lambert_azimuthal_equal_area::lambert_azimuthal_equal_area(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                                           const vertex3d& false_origin, double k0)
    : map_projection(ell, natural_origin, false_origin, k0)
{
  if (k0 != 1.0)
    set_required_parameters(*this, {7, 8, 9, 10, 11});
  else
    set_required_parameters(*this, {7, 8, 9, 10});
  lambert_azimuthal_equal_area::parameters_changed();
}

void lambert_azimuthal_equal_area::parameters_changed()
{
  const geo2::ellipsoid& ell = ellipsoid();
  const double phi0 = natural_origin().y;
  defined = std::fabs(phi0) <= pi / 2.0 + laea_beyond_pole;
  // q at the pole by the same expression as any other q, so that qP − q is exactly 0 at the pole:
  // ρ grows with its square root, and the closed form of the pole differs in the last bit.
  qP = authalic_q(sin_latitude{1.0}, ell.e);
  Rq = ell.a * std::sqrt(qP / 2.0);
  inv_2rq = 0.5 / Rq;
  const double e2 = ell.e2, e4 = e2 * e2, e6 = e4 * e2;
  latitude_series[0] = e2 / 3.0 + 31.0 * e4 / 180.0 + 517.0 * e6 / 5040.0;
  latitude_series[1] = 23.0 * e4 / 360.0 + 251.0 * e6 / 3780.0;
  latitude_series[2] = 761.0 * e6 / 45360.0;
  if (std::fabs(phi0) >= pole_zone)
  {
    aspect = phi0 > 0.0 ? north_polar_aspect : south_polar_aspect;
    sin_beta0 = std::sin(phi0);
    cos_beta0 = std::cos(phi0);
    D = 1.0;
    return;
  }
  aspect = oblique_aspect;
  // cos β0 from the complement of q0, cos² β0 = (1 − |sin β0|)(1 + |sin β0|), as every point's cos β
  // near a pole: through the arc sine's cosine it kept the root of q0's rounding (1e-8 of it 1e-4 rad
  // from a pole, which put the origin 4e-5 m off the false origin).
  const double q0 = authalic_q(phi0, ell.e);
  sin_beta0 = laea_clamp_unit(q0 / qP);
  cos_beta0 = std::sqrt(authalic_q_pole_complement(phi0, ell.e) * (qP + std::fabs(q0))) / qP;
  const double s = std::sin(phi0);
  D = ell.a * std::cos(phi0) / std::sqrt(1.0 - ell.e2 * s * s) / (cos_beta0 * Rq);
}

std::unique_ptr<transform> lambert_azimuthal_equal_area::inverse() const
{
  return std::make_unique<reverse_lambert_azimuthal_equal_area>(*this);
}

vertex3d lambert_azimuthal_equal_area::project(const vertex3d& p) const
{
  if (!defined)
    throw undefined_result(p);
  const double dl = wrap_longitude_exact(p.x - natural_origin().x);
  const double a = ellipsoid().a;
  // q is odd in sin φ; worked on |sin φ| so that the south pole meets −qP exactly as the north
  // pole meets qP.
  const double s = std::sin(p.y);
  const double q = std::copysign(authalic_q(sin_latitude{std::fabs(s)}, ellipsoid().e), s);
  const double sdl = std::sin(dl), cdl = std::cos(dl);
  // Near a pole q's distance from the pole's q from its complement.
  const bool near_pole = std::fabs(p.y) > laea_near_pole;
  double x = 0.0, y = 0.0;
  if (aspect == north_polar_aspect)
  {
    if (!(p.y + pi / 2.0 >= laea_antipode_band))
      throw undefined_result(p);
    // Rounding may leave qP − q a hair below 0 at the pole.
    const double rho =
        a * std::sqrt(near_pole && p.y > 0.0 ? authalic_q_pole_complement(p.y, ellipsoid().e) : std::fmax(0.0, qP - q));
    x = rho * sdl;
    y = -rho * cdl;
  }
  else if (aspect == south_polar_aspect)
  {
    if (!(pi / 2.0 - p.y >= laea_antipode_band))
      throw undefined_result(p);
    const double rho =
        a * std::sqrt(near_pole && p.y < 0.0 ? authalic_q_pole_complement(p.y, ellipsoid().e) : std::fmax(0.0, qP + q));
    x = rho * sdl;
    y = rho * cdl;
  }
  else
  {
    // cos β near a pole from the complement of q: cos² β = (1 − |sin β|)(1 + |sin β|).
    const double sb = laea_clamp_unit(q / qP);
    const double cb = near_pole ? std::sqrt(authalic_q_pole_complement(p.y, ellipsoid().e) / qP * (1.0 + std::fabs(sb)))
                                : std::sqrt(1.0 - sb * sb);
    const double t = 1.0 + sin_beta0 * sb + cos_beta0 * cb * cdl;
    if (t >= laea_half_angle_band)
    {
      const double b = Rq * std::sqrt(2.0 / t);
      x = b * D * cb * sdl;
      y = b / D * (cos_beta0 * sb - sin_beta0 * cb * cdl);
    }
    else
    {
      // Beside the antipode, from the half angles in extended precision (not-a-number too is refused).
      const laea_band_image image = laea_band_forward(a, ellipsoid().e, natural_origin().y, p.y, dl);
      if (!(image.one_plus_cos >= laea_antipode_band))
        throw undefined_result(p);
      x = image.x;
      y = image.y;
    }
  }
  return apply_false_origin(apply_multipliers({x, y, p.z}, true), true);
}

vertex3d lambert_azimuthal_equal_area::inverse_point(const vertex3d& p) const
{
  if (!defined)
    throw undefined_result(p);
  const vertex3d g = apply_multipliers(apply_false_origin(p, false), false);
  double x = g.x, y = g.y;
  if (aspect == oblique_aspect)
  {
    x /= D;
    y *= D;
  }
  const vertex3d origin = natural_origin();
  const double rho = std::hypot(x, y);
  if (rho < laea_origin_radius)
    return {origin.x, origin.y, p.z};
  const geo2::ellipsoid& ell = ellipsoid();
  double sin_beta = 0.0, cos_beta = 1.0, theta = 0.0;
  if (aspect == oblique_aspect)
  {
    // sin and cos of the angular distance c from sin(c/2) = ρ/2Rq, without the angle itself. The
    // disk ends at the antipode of the origin, 2Rq from it. Beyond the disk no point maps; on the
    // rim's band, where 1 + cos c = 2 cos²(c/2) is below the forward's bound, lie the images of the
    // points the forward refuses, and there a part in 1e16 of ρ moves an answer millimetres to metres
    // along the rim: refused too; beside it the point is worked in extended precision.
    const double h = rho * inv_2rq;
    const double cos2_half = 1.0 - h * h;
    if (2.0 * cos2_half < laea_half_angle_band)
    {
      // Beside the rim, in extended precision.
      const vertex3d o = false_origin(), k = scale_multipliers();
      const laea_band_point b = laea_band_inverse(ell.a, ell.e, origin.y, p.x, p.y, o.x, o.y, k.x, k.y);
      if (!(b.one_plus_cos >= laea_antipode_band))
        throw undefined_result(p);
      return {wrap_longitude(origin.x + b.delta_lambda),
              laea_latitude_from_authalic(b.sin_beta, b.cos_beta, latitude_series, ell.e, qP), p.z};
    }
    const double sc = 2.0 * h * std::sqrt(cos2_half), cc = 1.0 - 2.0 * h * h;
    // ρ cos β sin Δλ and ρ cos β cos Δλ: near a pole cos β is their length.
    const double east = x * sc, north = rho * cos_beta0 * cc - y * sin_beta0 * sc;
    sin_beta = laea_clamp_unit(cc * sin_beta0 + y * sc * cos_beta0 / rho);
    cos_beta =
        std::fabs(sin_beta) < laea_steep_sine ? std::sqrt(1.0 - sin_beta * sin_beta) : std::hypot(east, north) / rho;
    theta = std::atan2(east, north);
  }
  else
  {
    // 1 − sin β is u = (ρ/a)²/qP, so that cos β is √(u(2 − u)) without the loss of 1 − sin² β near the
    // pole. The disk ends at the other pole, where u is 2.
    const double r = rho / ell.a;
    const double u = r * r / qP;
    if (2.0 - u >= laea_half_angle_band)
    {
      sin_beta = 1.0 - u;
      cos_beta = std::sqrt(u * (2.0 - u));
    }
    else
    {
      // Beside the rim, in extended precision; beyond it no point maps, and within 1e-8 of the
      // opposite pole the answer holds no millimetre.
      const vertex3d o = false_origin(), k = scale_multipliers();
      const laea_band_point b = laea_polar_rim_inverse(ell.a, ell.e, p.x, p.y, o.x, o.y, k.x, k.y);
      if (!(b.one_plus_cos >= 0.0) || !(b.cos_beta >= laea_polar_rim_refused))
        throw undefined_result(p);
      sin_beta = b.sin_beta;
      cos_beta = b.cos_beta;
    }
    if (aspect == south_polar_aspect)
    {
      sin_beta = -sin_beta;
      theta = std::atan2(x, y);
    }
    else
    {
      theta = std::atan2(x, -y);
    }
  }
  return {wrap_longitude(origin.x + theta), laea_latitude_from_authalic(sin_beta, cos_beta, latitude_series, ell.e, qP),
          p.z};
}

} // namespace Rux::geo2
