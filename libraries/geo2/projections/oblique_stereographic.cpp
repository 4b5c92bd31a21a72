#include "libraries/geo2/projections/oblique_stereographic.h"

#include <cmath>

#include "libraries/geo2/model/geodetic_utility.h"

namespace Rux::geo2
{

namespace
{

// Grid offsets from the origin below this (metres) are the origin itself.
constexpr double stereographic_origin_radius = 1e-4;

double stereographic_reduce_angle(double x)
{
  return x + pi - 2.0 * pi * std::floor((x + pi) / (2.0 * pi)) - pi;
}

// An arc sine of a sine beyond this takes the arc tangent of the sine and cosine instead: near ±1 the
// arc sine keeps the square root of the sine's rounding (0.14 m beside a pole 120 degrees away).
constexpr double stereographic_steep_sine = 0.999;

} // namespace

stereographic::stereographic()
{
  stereographic::parameters_changed();
}

stereographic::stereographic(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin,
                             double k0)
    : map_projection(ell, natural_origin, false_origin, k0), sphere(ell, natural_origin.y, 0.0)
{
  set_required_parameters(*this, {7, 8, 9, 10, 11});
  stereographic::parameters_changed();
}

void stereographic::parameters_changed()
{
  const vertex3d origin = natural_origin();
  sphere = conformal_sphere(ellipsoid(), origin.y, 0.0);
  two_r = 2.0 * sphere.R;
  const double chi0 = sphere.to_sphere({origin.x, origin.y, 0.0}).y;
  sin_chi0 = std::sin(chi0);
  cos_chi0 = std::cos(chi0);
}

std::unique_ptr<transform> stereographic::inverse() const
{
  return std::make_unique<reverse_stereographic>(*this);
}

vertex3d stereographic::project(const vertex3d& p) const
{
  const double dl = wrap_longitude_exact(p.x - natural_origin().x);
  const vertex3d s = sphere.to_sphere({dl, p.y, 0.0});
  const double sl = std::sin(s.x), cl = std::cos(s.x);
  const double sc = std::sin(s.y), cc = std::cos(s.y);
  const double k = two_r / (1.0 + sin_chi0 * sc + cos_chi0 * cc * cl);
  const double x = k * cc * sl;
  const double y = k * (cos_chi0 * sc - sin_chi0 * cc * cl);
  return apply_false_origin(apply_multipliers({x, y, p.z}, true), true);
}

vertex3d stereographic::inverse_point(const vertex3d& p) const
{
  const vertex3d g = apply_multipliers(apply_false_origin(p, false), false);
  const vertex3d origin = natural_origin();
  const double rho = std::hypot(g.x, g.y);
  if (rho < stereographic_origin_radius)
    return {origin.x, origin.y, p.z};
  const double c = 2.0 * std::atan(rho / two_r);
  const double sc = std::sin(c), cc = std::cos(c);
  // ρ cos χ sin ΔΛ and ρ cos χ cos ΔΛ: near a pole χ comes from the arc tangent of ρ sin χ and their
  // length.
  const double east = g.x * sc, north = rho * cos_chi0 * cc - g.y * sin_chi0 * sc;
  const double sin_chi = cc * sin_chi0 + g.y * sc * cos_chi0 / rho;
  const double chi = std::fabs(sin_chi) < stereographic_steep_sine ? std::asin(sin_chi)
                                                                   : std::atan2(sin_chi * rho, std::hypot(east, north));
  // The quadrant from both signs: points more than a quarter turn from the origin on the sphere
  // come back where they were, not folded onto the near side.
  const double d_lambda = std::atan2(east, north);
  const vertex3d e = sphere.from_sphere({d_lambda, chi, 0.0});
  return {wrap_longitude(origin.x + e.x), e.y, p.z};
}

double stereographic::convergence(const vertex3d& p) const
{
  const vertex3d s = sphere.to_sphere({stereographic_reduce_angle(p.x - natural_origin().x), p.y, 0.0});
  const double sc = std::sin(s.y);
  return std::atan2(std::sin(s.x) * (sin_chi0 + sc), std::cos(s.x) * (1.0 + sin_chi0 * sc) + std::cos(s.y) * cos_chi0);
}

std::pair<double, double> stereographic::scale_factors(const vertex3d& p) const
{
  const vertex3d s = sphere.to_sphere({stereographic_reduce_angle(p.x - natural_origin().x), p.y, 0.0});
  const geo2::ellipsoid& ell = ellipsoid();
  const double sp = std::sin(p.y);
  const double nu = ell.a / std::sqrt(1.0 - ell.e2 * sp * sp);
  const double sc = std::sin(s.y), cc = std::cos(s.y);
  const double k = two_r * sphere.n * cc /
                   (std::cos(p.y) * nu * (1.0 + sin_chi0 * sc + cos_chi0 * cc * std::cos(s.x))) * scale_factor();
  return {k, k};
}

} // namespace Rux::geo2
