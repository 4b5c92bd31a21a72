#include "libraries/geo2/operations/geodetic_datum_operation.h"

#include <cmath>

#include "libraries/geo2/model/named_item.h"

namespace Rux::geo2
{

vertex3d geographic_to_geocentric::apply(const vertex3d& p) const
{
  const double s = std::sin(p.y);
  const double c = std::cos(p.y);
  const double n = figure.prime_vertical_radius(sin_latitude{s});
  return {(n + p.z) * c * std::cos(p.x), (n + p.z) * c * std::sin(p.x), ((1.0 - e2) * n + p.z) * s};
}

std::unique_ptr<transform> geographic_to_geocentric::inverse() const
{
  return std::make_unique<geocentric_to_geographic>(figure);
}

vertex3d geocentric_to_geographic::apply(const vertex3d& p) const
{
  const double r = std::hypot(p.x, p.y);
  if (std::fabs(p.z) < 0.001)
    return {std::atan2(p.y, p.x), 0.0, r - figure.a};
  if (r < 0.001)
    return {0.0, p.z > 0.0 ? pi / 2.0 : -pi / 2.0, std::fabs(p.z) - figure.b};
  // The latitude is iterated through its tangent: sin and cos follow from it without a
  // trigonometric call, and the change of latitude between passes is
  // atan((t' - t) / (1 + t' t)), whose argument is the angle itself at the sizes compared.
  double t = p.z / r / (1.0 - e2);
  double h = 0.0;
  for (int pass = 0; pass < 20; ++pass)
  {
    const double c = 1.0 / std::sqrt(1.0 + t * t);
    const double n = figure.prime_vertical_radius(sin_latitude{t * c});
    const double next_h = r / c - n;
    const double next_t = p.z / r / (1.0 - e2 * n / (n + next_h));
    const bool settled = std::fabs((next_t - t) / (1.0 + next_t * t)) < unit_epsilon && std::fabs(next_h - h) < 1e-4;
    t = next_t;
    h = next_h;
    if (settled)
      break;
  }
  const double phi = std::atan(t);
  return {std::atan2(p.y, p.x), phi, h};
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
  target.point = to_geocentric.apply(rotate ? to_greenwich.apply(input.point) : input.point);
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
  const vertex3d g = to_geographic.apply(input.point);
  source.point = rotate ? from_greenwich.apply(g) : g;
  source.status = status_holds_point;
  return source;
}

} // namespace Rux::geo2
