#include "libraries/geo2/operations/geodetic_datum_operation.h"

#include <algorithm>
#include <cmath>

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

vertex3d geographic_to_geocentric::apply(const vertex3d& p) const
{
  // A latitude beyond a pole is refused here as by every map projection's forward.
  const vertex3d q = map_projection::geographic_input(p);
  const double s = std::sin(q.y);
  const double c = std::cos(q.y);
  const double n = figure.prime_vertical_radius(sin_latitude{s});
  return {(n + q.z) * c * std::cos(q.x), (n + q.z) * c * std::sin(q.x), ((1.0 - e2) * n + q.z) * s};
}

std::unique_ptr<transform> geographic_to_geocentric::inverse() const
{
  return std::make_unique<geocentric_to_geographic>(figure);
}

namespace
{

// One step of Bowring's iteration: from the parametric latitude's tangent as the ratio u : v to
// the geodetic latitude's tangent as num : den. Its error is of the order of e^4 times the last
// step's, so two steps from the geocentric start settle the latitude to rounding at every height.
struct bowring_step
{
  double num;
  double den;
};

// 1 / |(u, v)|. Far out (beyond about 1e154 m) the squares overflow: there the length is taken
// without them, so that such points keep their latitude and height.
double inverse_length(double u, double v)
{
  const double q = u * u + v * v;
  return std::isfinite(q) ? 1.0 / std::sqrt(q) : 1.0 / std::hypot(u, v);
}

bowring_step step(const ellipsoid& f, double e2, double r, double z, double u, double v)
{
  const double k = inverse_length(u, v);
  const double s = u * k, c = v * k;
  return {z + f.e_prime2 * f.b * s * s * s, r - e2 * f.a * c * c * c};
}

// Within about 43 km of the centre several normals of the ellipsoid can pass through a point: inside
// its evolute no latitude is the one answer and the iteration need not settle. There the answer is
// the one step of the common cart inverse, as PROJ gives it: the latitude held to the poles, the
// height along the normal of that latitude.
bool inside_evolute(const ellipsoid& f, double r, double z)
{
  const double d = f.a * f.a - f.b * f.b;
  return std::cbrt(f.a * r * f.a * r) + std::cbrt(f.b * z * f.b * z) < std::cbrt(d * d);
}

// Near the evolute, outside it, Bowring's steps settle slowly: there the parametric latitude b of
// the normal through the point is solved for on a r sin b - b |z| cos b - (a^2 - b^2) sin b cos b =
// 0, which outside the evolute has one root between 0 and pi/2 (negative at 0, positive at pi/2):
// Newton's method from where the two steps left it, kept within the bracket by halving.
bowring_step near_centre(const ellipsoid& f, double r, double z, bowring_step t)
{
  const double d = f.a * f.a - f.b * f.b;
  const double height = std::fabs(z);
  double lo = 0.0, hi = pi / 2.0;
  double beta = std::clamp(std::atan2(f.b * std::fabs(t.num), f.a * t.den), lo, hi);
  for (int pass = 0; pass < 200 && hi - lo > 1e-16; ++pass)
  {
    const double s = std::sin(beta), c = std::cos(beta);
    const double g = f.a * r * s - f.b * height * c - d * s * c;
    if (g == 0.0)
      break;
    (g < 0.0 ? lo : hi) = beta;
    const double slope = f.a * r * c + f.b * height * s - d * (c * c - s * s);
    double next = slope != 0.0 ? beta - g / slope : lo - 1.0;
    if (!(next > lo && next < hi))
      next = 0.5 * (lo + hi);
    const bool settled = std::fabs(next - beta) < 1e-16;
    beta = next;
    if (settled)
      break;
  }
  return {std::copysign(f.a * std::sin(beta), z), f.b * std::cos(beta)};
}

} // namespace

vertex3d geocentric_to_geographic::apply(const vertex3d& p) const
{
  const double r = std::hypot(p.x, p.y);
  if (std::fabs(p.z) < 0.001)
    return {std::atan2(p.y, p.x), 0.0, r - figure.a};
  if (r < 0.001)
    return {0.0, p.z > 0.0 ? pi / 2.0 : -pi / 2.0, std::fabs(p.z) - figure.b};
  const double lon = std::atan2(p.y, p.x);
  // The parametric latitude's tangent is a z / (b r) to start, and (b / a) tan(latitude) after.
  bowring_step t = step(figure, e2, r, p.z, figure.a * p.z, figure.b * r);
  // Twice the evolute's reach on either axis bounds the points near the centre.
  const double d = figure.a * figure.a - figure.b * figure.b;
  const bool near = r < 2.0 * d / figure.a && std::fabs(p.z) < 2.0 * d / figure.b;
  if (near && inside_evolute(figure, r, p.z))
  {
    const double phi = std::clamp(std::atan2(t.num, t.den), -pi / 2.0, pi / 2.0);
    const double c = std::cos(phi);
    const double h = std::fabs(c) < 1e-6 ? std::fabs(p.z) - figure.b
                                         : r / c - figure.prime_vertical_radius(sin_latitude{std::sin(phi)});
    return {lon, phi, h};
  }
  t = step(figure, e2, r, p.z, figure.b * t.num, figure.a * t.den);
  if (near)
    t = near_centre(figure, r, p.z, t);
  // The height along the normal, without a division that fails near the poles or the equator.
  const double k = inverse_length(t.num, t.den);
  const double s = t.num * k, c = t.den * k;
  const double h = r * c + p.z * s - figure.a * std::sqrt(1.0 - e2 * s * s);
  return {lon, std::clamp(std::atan2(t.num, t.den), -pi / 2.0, pi / 2.0), h};
}

geodetic_datum_operation::geodetic_datum_operation(const std::string& tag, const ellipsoid& ell,
                                                   double meridian_longitude)
    : operation(0x0112, 0x1011, tag, tag, 1), to_geocentric(ell), to_geographic(ell),
      from_greenwich(-meridian_longitude), to_greenwich(meridian_longitude), rotate(meridian_longitude != 0.0)
{}

geodetic_datum_operation::geodetic_datum_operation(const geodetic_datum& datum)
    : geodetic_datum_operation(datum.name, datum.ellipsoid, datum.meridian.longitude)
{}

geodetic_datum_operation::geodetic_datum_operation(const datum_ellipsoid& ell, const prime_meridian& meridian)
    : geodetic_datum_operation(ell.name, ell, meridian.longitude)
{}

geodetic_datum_operation::geodetic_datum_operation(const geodetic_datum_operation& other)
    : operation(other), to_geocentric(other.to_geocentric), to_geographic(other.to_geographic),
      from_greenwich(other.from_greenwich), to_greenwich(other.to_greenwich),
      rotate(other.to_greenwich.dx != 0.0 || other.to_greenwich.dy != 0.0 || other.to_greenwich.dz != 0.0)
{}

coordinate geodetic_datum_operation::forward(const coordinate& input)
{
  if (!source_matches(input))
  {
    return answer_invalid_input(input, target);
  }
  if (!needs_forward(input.point))
    return target;
  source.point = input.point;
  source.status = status_holds_point;
  target.point = recorder ? recorder->note(*this, true, input.point)
                          : to_geocentric.apply(rotate ? to_greenwich.apply(input.point) : input.point);
  target.status = status_holds_point;
  return target;
}

coordinate geodetic_datum_operation::reverse(const coordinate& input)
{
  if (!target_matches(input))
  {
    return answer_invalid_input(input, source);
  }
  if (!needs_reverse(input.point))
    return source;
  target.point = input.point;
  target.status = status_holds_point;
  if (recorder)
    source.point = recorder->note(*this, false, input.point);
  else
  {
    const vertex3d g = to_geographic.apply(input.point);
    source.point = rotate ? from_greenwich.apply(g) : g;
  }
  source.status = status_holds_point;
  return source;
}

bool geodetic_datum_operation::append_flat_form(bool forward, flat_steps* steps) const
{
  if (!steps)
    return true;
  if (forward)
  {
    if (rotate)
      steps->push_back(to_greenwich.clone());
    steps->push_back(to_geocentric.clone());
  }
  else
  {
    steps->push_back(to_geographic.clone());
    if (rotate)
      steps->push_back(from_greenwich.clone());
  }
  return true;
}

} // namespace Rux::geo2
