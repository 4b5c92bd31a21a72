#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"

#include <cmath>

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

// The latitude of an authalic latitude, given sin β: the series in e² to e⁶ (coefficients worked
// out once per ellipsoid) is within about 1e-10 rad, and one Newton step on q(φ) = qP sin β takes
// that to rounding (the error squares). No open iteration: the cost of a point is fixed.
double laea_latitude_from_authalic(double sin_beta, const double* series, double e, double qp)
{
  const double beta = std::asin(sin_beta);
  if (e == 0.0 || std::fabs(beta) <= 1e-8)
    return beta;
  // sin 2kβ from sin 2β and cos 2β alone.
  const double cos_beta = std::sqrt(1.0 - sin_beta * sin_beta);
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
  phi += (1.0 / (2.0 * e) * std::log((1.0 - e * s) / (1.0 + e * s)) + qp * sin_beta / (1.0 - e2) - s / w) * w * w /
         (2.0 * c);
  return phi;
}

} // namespace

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
  const double beta0 = std::asin(laea_clamp_unit(authalic_q(phi0, ell.e) / qP));
  sin_beta0 = std::sin(beta0);
  cos_beta0 = std::cos(beta0);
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
  double x = 0.0, y = 0.0;
  if (aspect == north_polar_aspect)
  {
    if (!(p.y + pi / 2.0 >= laea_antipode_band))
      throw undefined_result(p);
    // Rounding may leave qP − q a hair below 0 at the pole.
    const double rho = a * std::sqrt(std::fmax(0.0, qP - q));
    x = rho * sdl;
    y = -rho * cdl;
  }
  else if (aspect == south_polar_aspect)
  {
    if (!(pi / 2.0 - p.y >= laea_antipode_band))
      throw undefined_result(p);
    const double rho = a * std::sqrt(std::fmax(0.0, qP + q));
    x = rho * sdl;
    y = rho * cdl;
  }
  else
  {
    const double sb = laea_clamp_unit(q / qP), cb = std::sqrt(1.0 - sb * sb);
    const double t = 1.0 + sin_beta0 * sb + cos_beta0 * cb * cdl;
    if (!(t >= laea_antipode_band))
      throw undefined_result(p);
    const double b = Rq * std::sqrt(2.0 / t);
    x = b * D * cb * sdl;
    y = b / D * (cos_beta0 * sb - sin_beta0 * cb * cdl);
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
  double sin_beta = 0.0, theta = 0.0;
  if (aspect == oblique_aspect)
  {
    // sin and cos of the angular distance c from sin(c/2) = ρ/2Rq, without the angle itself. The
    // disk ends at the antipode of the origin, 2Rq from it.
    if (rho * inv_2rq > 1.0)
      throw undefined_result(p);
    const double h = laea_clamp_unit(rho * inv_2rq);
    const double sc = 2.0 * h * std::sqrt(1.0 - h * h), cc = 1.0 - 2.0 * h * h;
    sin_beta = laea_clamp_unit(cc * sin_beta0 + y * sc * cos_beta0 / rho);
    theta = std::atan2(x * sc, rho * cos_beta0 * cc - y * sin_beta0 * sc);
  }
  else
  {
    const double r = rho / ell.a;
    // The disk ends at the other pole, where r² is 2qP.
    sin_beta = (qP - r * r) / qP;
    if (sin_beta < -1.0)
      throw undefined_result(p);
    sin_beta = laea_clamp_unit(sin_beta);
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
  return {wrap_longitude(origin.x + theta), laea_latitude_from_authalic(sin_beta, latitude_series, ell.e, qP), p.z};
}

} // namespace Rux::geo2
