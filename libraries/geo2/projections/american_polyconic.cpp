#include "libraries/geo2/projections/american_polyconic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "libraries/geo2/model/geodetic_utility.h"

namespace Rux::geo2
{

namespace
{

constexpr double half_pi = pi / 2.0;

// The reach of the ellipsoid's Cassini-Soldner series: less than 90° from the central meridian (by more
// than 1e-8 rad). Beyond it they make up a point: the far half has none of the transverse Mercator's
// symmetry about the pole that would map it onto the near half.
bool beyond_cassini_reach(double dl)
{
  return !(std::fabs(dl) < half_pi - 1e-8);
}

void set_required(projection_item& item, double k0)
{
  if (k0 == 1.0)
    set_required_parameters(item, {7, 8, 9, 10});
  else
    set_required_parameters(item, {7, 8, 9, 10, 11});
}

// The e² meridian-arc coefficients of the two methods.
void arc_coefficients(double e2, double& a0, double& a2, double& a4, double& a6)
{
  const double e4 = e2 * e2, e6 = e4 * e2;
  a0 = 1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
  a2 = -(3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0);
  a4 = 15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0;
  a6 = -35.0 * e6 / 3072.0;
}

} // namespace

american_polyconic::american_polyconic()
{
  american_polyconic::parameters_changed();
}

american_polyconic::american_polyconic(const datum_ellipsoid& ell, const vertex3d& natural_origin, double fe, double fn,
                                       double k0)
    : map_projection(ell, natural_origin, {fe, fn, 0.0}, k0)
{
  set_required(*this, k0);
  american_polyconic::parameters_changed();
}

void american_polyconic::parameters_changed()
{
  arc_coefficients(ellipsoid().e2, A0, A2, A4, A6);
  D0 = A0;
  D2 = 2.0 * A2;
  D4 = 4.0 * A4;
  D6 = 6.0 * A6;
  M0 = meridian_arc(natural_origin().y);
}

double american_polyconic::meridian_arc(double phi) const
{
  return ellipsoid().a * (A0 * phi + A2 * std::sin(2.0 * phi) + A4 * std::sin(4.0 * phi) + A6 * std::sin(6.0 * phi));
}

std::unique_ptr<transform> american_polyconic::inverse() const
{
  return std::make_unique<reverse_american_polyconic>(*this);
}

vertex3d american_polyconic::project(const vertex3d& p) const
{
  // The closed forms hold on the whole globe, the far half too, as they are.
  const double dl = wrap_longitude_exact(p.x - natural_origin().x), phi = p.y;
  const double a = ellipsoid().a;
  vertex3d q;
  if (std::fabs(phi) < unit_epsilon)
  {
    q = {a * dl, -M0, p.z};
  }
  else
  {
    const double s = std::sin(phi);
    const double L = dl * s;
    const double nu_cot = ellipsoid().prime_vertical_radius(sin_latitude{s}) / std::tan(phi);
    q = {nu_cot * std::sin(L), meridian_arc(phi) - M0 + nu_cot * (1.0 - std::cos(L)), p.z};
  }
  return apply_false_origin(apply_multipliers(q, true), true);
}

double illinois_root(const std::function<double(double)>& f, double lo, double hi)
{
  double f_lo = f(lo), f_hi = f(hi), x = lo;
  int side = 0;
  for (int i = 0; i < 100 && hi - lo > 1e-15; ++i)
  {
    x = (lo * f_hi - hi * f_lo) / (f_hi - f_lo);
    const double fx = f(x);
    if (fx == 0.0 || !std::isfinite(fx))
      break;
    if ((fx > 0.0) == (f_hi > 0.0))
    {
      hi = x;
      f_hi = fx;
      if (side == 1)
        f_lo /= 2.0;
      side = 1;
    }
    else
    {
      lo = x;
      f_lo = fx;
      if (side == -1)
        f_hi /= 2.0;
      side = -1;
    }
  }
  return x;
}

bool newton_pre_image(const std::function<void(double, double, double&, double&)>& plane, double x, double y,
                      double reach, double& phi, double& dl)
{
  if (!std::isfinite(phi) || !std::isfinite(dl))
    return false;
  phi = std::clamp(phi, -half_pi, half_pi);
  dl = std::clamp(dl, -reach, reach);
  double px = 0.0, py = 0.0;
  plane(phi, dl, px, py);
  double miss = std::hypot(px - x, py - y);
  // The differences are taken towards the inside of the domain, which the map does not leave.
  constexpr double h = 1e-7;
  for (int i = 0; i < 50 && miss > 1e-6; ++i)
  {
    const double hp = phi > 0.0 ? -h : h, hl = dl > 0.0 ? -h : h;
    double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
    plane(phi + hp, dl, ax, ay);
    plane(phi, dl + hl, bx, by);
    const double j11 = (ax - px) / hp, j21 = (ay - py) / hp, j12 = (bx - px) / hl, j22 = (by - py) / hl;
    const double det = j11 * j22 - j12 * j21;
    if (!std::isfinite(det) || det == 0.0)
      break;
    const double ex = x - px, ey = y - py;
    const double step_phi = (j22 * ex - j12 * ey) / det, step_dl = (j11 * ey - j21 * ex) / det;
    bool nearer = false;
    for (double s = 1.0; s > 1e-6 && !nearer; s /= 2.0)
    {
      const double p1 = std::clamp(phi + s * step_phi, -half_pi, half_pi),
                   l1 = std::clamp(dl + s * step_dl, -reach, reach);
      double qx = 0.0, qy = 0.0;
      plane(p1, l1, qx, qy);
      const double m1 = std::hypot(qx - x, qy - y);
      if (m1 < miss)
      {
        phi = p1;
        dl = l1;
        px = qx;
        py = qy;
        miss = m1;
        nearer = true;
      }
    }
    if (!nearer)
      break;
  }
  return miss <= 1e-3;
}

// The latitude of the parallel whose circle (centre ν cot φ north of the arc M(φ), through it)
// passes through (x, c), c the northing from the equator: the root of
// h(φ) = (x² + (c − M)²) sin φ − 2ν cos φ (c − M), which takes the sign of −c on the equator and is
// positive at the pole on c's side. The inverse's pre-image check holds the answer.
double american_polyconic::bracketed_latitude(double x, double c) const
{
  const auto h = [&](double phi) {
    const double s = std::sin(phi), d = c - meridian_arc(phi);
    return (x * x + d * d) * s - 2.0 * ellipsoid().prime_vertical_radius(sin_latitude{s}) * std::cos(phi) * d;
  };
  return c > 0.0 ? illinois_root(h, 0.0, half_pi) : illinois_root(h, -half_pi, 0.0);
}

vertex3d american_polyconic::inverse_point(const vertex3d& p) const
{
  const vertex3d q = apply_multipliers(apply_false_origin(p, false), false);
  const double a = ellipsoid().a, e2 = ellipsoid().e2;
  const double c = M0 + q.y;
  if (std::fabs(c) < 1e-4)
    return {wrap_longitude(natural_origin().x + q.x / a), 0.0, q.z};
  const double A = c / a, B = (q.x / a) * (q.x / a) + A * A;
  double phi = A;
  bool settled = false;
  for (int i = 0; i < 20 && !settled; ++i)
  {
    if (std::fabs(phi) < unit_epsilon)
    {
      settled = true;
      break;
    }
    const double s = std::sin(phi), s2 = std::sin(2.0 * phi);
    const double C = std::sqrt(1.0 - e2 * s * s) * std::tan(phi);
    const double Ma = meridian_arc(phi) / a;
    const double Mn = D0 + D2 * std::cos(2.0 * phi) + D4 * std::cos(4.0 * phi) + D6 * std::cos(6.0 * phi);
    const double J = e2 * s2 * (Ma * Ma + B - 2.0 * A * Ma) / (4.0 * C) + (A - Ma) * (C * Mn - 2.0 / s2) - Mn;
    if (std::fabs(J) < unit_epsilon)
    {
      settled = true;
      break;
    }
    const double change = (A * (C * Ma + 1.0) - Ma - 0.5 * (Ma * Ma + B) * C) / J;
    phi -= change;
    settled = std::fabs(change) < unit_epsilon;
  }
  // Started from A, Newton's steps settle near the central meridian; far out (the far half above
  // all) they run away or settle on a latitude beyond the pole. The root is then bracketed.
  if (!settled || !(std::fabs(phi) <= half_pi))
    phi = bracketed_latitude(q.x, c);
  const double s = std::sin(phi);
  if (std::fabs(phi) < unit_epsilon)
    return {wrap_longitude(natural_origin().x + q.x / a), phi, q.z};
  // L = Δλ sin φ from both its sine and its cosine (x and y - M(φ) over ν cot φ), so that a point
  // whose L lies beyond a quarter turn, in the far half, comes back to itself and not to a mirror.
  const double C = std::sqrt(1.0 - e2 * s * s) * std::tan(phi);
  const double sin_L = C * q.x / a, cos_L = 1.0 - C * (c - meridian_arc(phi)) / a;
  const double dl = std::atan2(sin_L, cos_L) / s;
  return {wrap_longitude(natural_origin().x + dl), phi, q.z};
}

cassini_soldner::cassini_soldner()
{
  cassini_soldner::parameters_changed();
}

cassini_soldner::cassini_soldner(const datum_ellipsoid& ell, const vertex3d& natural_origin, double fe, double fn,
                                 double k0)
    : map_projection(ell, natural_origin, {fe, fn, 0.0}, k0)
{
  set_required(*this, k0);
  cassini_soldner::parameters_changed();
}

void cassini_soldner::parameters_changed()
{
  const geo2::ellipsoid& ell = ellipsoid();
  double a0, a2, a4, a6;
  arc_coefficients(ell.e2, a0, a2, a4, a6);
  arc[0] = ell.a * a0;
  arc[1] = ell.a * a2;
  arc[2] = ell.a * a4;
  arc[3] = ell.a * a6;
  arc[4] = 0.0;
  const double n = ell.f / (2.0 - ell.f);
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
  foot[0] = 3.0 * n / 2.0 - 27.0 * n3 / 32.0 + 269.0 * n5 / 512.0;
  foot[1] = 21.0 * n2 / 16.0 - 55.0 * n4 / 32.0;
  foot[2] = 151.0 * n3 / 96.0 - 417.0 * n5 / 128.0;
  foot[3] = 1097.0 * n4 / 512.0;
  M0 = meridian_arc(natural_origin().y);
}

double cassini_soldner::meridian_arc(double phi) const
{
  return arc[0] * phi + arc[1] * std::sin(2.0 * phi) + arc[2] * std::sin(4.0 * phi) + arc[3] * std::sin(6.0 * phi) +
         arc[4] * std::sin(8.0 * phi);
}

double cassini_soldner::footpoint_latitude(double m) const
{
  const double mu = m / arc[0];
  return mu + foot[0] * std::sin(2.0 * mu) + foot[1] * std::sin(4.0 * mu) + foot[2] * std::sin(6.0 * mu) +
         foot[3] * std::sin(8.0 * mu);
}

std::unique_ptr<transform> cassini_soldner::inverse() const
{
  return std::make_unique<reverse_cassini_soldner>(*this);
}

void cassini_soldner::plane_point(double phi, double dl, double& x, double& y) const
{
  const geo2::ellipsoid& ell = ellipsoid();
  const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
  const double A = dl * c, T = t * t, C = ell.e_prime2 * c * c;
  const double nu = ell.prime_vertical_radius(sin_latitude{s});
  const double A2 = A * A, A3 = A2 * A, A4 = A2 * A2, A5 = A4 * A;
  x = nu * (A - T * A3 / 6.0 - (8.0 - T + 8.0 * C) * T * A5 / 120.0);
  y = meridian_arc(phi) - M0 + nu * t * (A2 / 2.0 + (5.0 - T + 6.0 * C) * A4 / 24.0);
}

vertex3d cassini_soldner::project(const vertex3d& p) const
{
  const double dl = wrap_longitude_exact(p.x - natural_origin().x), phi = p.y;
  const geo2::ellipsoid& ell = ellipsoid();
  if (ell.e2 == 0.0)
  {
    // The sphere's closed forms, exact on the whole globe, where the series lose 2 m 1,000 km from
    // the central meridian.
    const vertex3d q = {ell.a * std::asin(std::cos(phi) * std::sin(dl)),
                        ell.a * std::atan2(std::tan(phi), std::cos(dl)) - M0, p.z};
    return apply_false_origin(apply_multipliers(q, true), true);
  }
  if (beyond_cassini_reach(dl))
    throw undefined_result(p);
  vertex3d q = {0.0, 0.0, p.z};
  plane_point(phi, dl, q.x, q.y);
  return apply_false_origin(apply_multipliers(q, true), true);
}

vertex3d cassini_soldner::inverse_point(const vertex3d& p) const
{
  const vertex3d q = apply_multipliers(apply_false_origin(p, false), false);
  const geo2::ellipsoid& ell = ellipsoid();
  if (ell.e2 == 0.0)
  {
    const double x = q.x / ell.a, d = (M0 + q.y) / ell.a;
    return {wrap_longitude(natural_origin().x + std::atan2(std::tan(x), std::cos(d))),
            std::asin(std::clamp(std::sin(d) * std::cos(x), -1.0, 1.0)), q.z};
  }
  // A grid point that is not finite passes as not-a-number (geographic_answer).
  if (!std::isfinite(q.x) || !std::isfinite(q.y))
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), q.z};
  const double phi1 = footpoint_latitude(M0 + q.y);
  const double s1 = std::sin(phi1), t1 = std::tan(phi1), T1 = t1 * t1;
  const double nu1 = ell.prime_vertical_radius(sin_latitude{s1}), rho1 = ell.meridian_radius(sin_latitude{s1});
  const double D = q.x / nu1, D2 = D * D;
  double phi = phi1 - nu1 * t1 / rho1 * (D2 / 2.0 - (1.0 + 3.0 * T1) * D2 * D2 / 24.0);
  double dl = (D - T1 * D2 * D / 3.0 + (1.0 + 3.0 * T1) * T1 * D2 * D2 * D / 15.0) / std::cos(phi1);
  // The series hold near the central meridian; farther out they miss the forward's pre-image (0.99 m
  // 900 km out), beyond its reach or past a pole they have none. Newton's steps on the forward take
  // them to it, from the sphere's closed forms where the series' answer does not lead there; a grid
  // point neither reaches is the image of no point.
  const auto plane = [this](double f, double l, double& x, double& y) { plane_point(f, l, x, y); };
  const double reach = half_pi - 2e-8;
  if (std::fabs(phi1) > half_pi || !newton_pre_image(plane, q.x, q.y, reach, phi, dl))
  {
    const double x = q.x / ell.a, d = (M0 + q.y) / ell.a;
    phi = std::asin(std::clamp(std::sin(d) * std::cos(x), -1.0, 1.0));
    dl = std::atan2(std::tan(x), std::cos(d));
    if (!newton_pre_image(plane, q.x, q.y, reach, phi, dl))
      throw undefined_result(p);
  }
  return {wrap_longitude(natural_origin().x + dl), phi, q.z};
}

// Both inverses are series (or an iteration from one) that hold near the origin only: far out they end
// on no pre-image of the grid point.
// (An answer that is not a number is a grid point's that is not finite, which passes as one.)
vertex3d reverse_american_polyconic::project(const vertex3d& p) const
{
  const vertex3d g = geographic_answer(p, inverse_point(p));
  return std::isnan(g.y) ? g : pre_image_answer(p, g, american_polyconic::project(g));
}

vertex3d reverse_cassini_soldner::project(const vertex3d& p) const
{
  // The ellipsoid's inverse ends on its forward's pre-image or refuses (inverse_point).
  if (ellipsoid().e2 != 0.0)
    return geographic_answer(p, inverse_point(p));
  const vertex3d g = geographic_answer(p, inverse_point(p));
  return std::isnan(g.y) ? g : pre_image_answer(p, g, cassini_soldner::project(g));
}

} // namespace Rux::geo2
