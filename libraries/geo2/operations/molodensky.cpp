/*
 * Shifts longitude, latitude and height by closed formulas from a translation and the ellipsoid
 * differences da and df, taken as target minus source. The constructors work out the factors that
 * depend only on the ellipsoids; apply then evaluates the local radii of curvature and adds three
 * shifts to the point. The standard form adds the height to those radii, while the abridged form
 * leaves it out and can average two evaluations.
 */
#include "libraries/geo2/operations/molodensky.h"

#include <cmath>

namespace Rux::geo2
{

namespace
{

constexpr double molodensky_zero = 2.220446049250313e-16;
constexpr double one_arc_second = 4.84813681109536e-6;

// Within about 1e-7 m of a pole (cos(pi/2) is 6e-17, not 0, in doubles) the meridians meet: the longitude
// shift is taken as 0 instead of growing without bound.
constexpr double pole_cos_limit = 1e-14;

// Divides metres along a parallel by that parallel's radius to get radians: 100 m at radius
// 6378137 m and cos_phi 0.5 give about 3.14e-5.
double longitude_shift(double numerator, double radius, double cos_phi)
{
  if (std::fabs(cos_phi) < pole_cos_limit || radius == 0.0)
    return 0.0;
  return numerator / (radius * cos_phi);
}

struct abridged_terms
{
  double dlambda;
  double dphi;
  double dh;
};

abridged_terms abridged_at(const ellipsoid& e, double k, double dx, double dy, double dz, double da, double lambda,
                           double phi)
{
  const double sl = std::sin(lambda);
  const double cl = std::cos(lambda);
  const double sp = std::sin(phi);
  const double cp = std::cos(phi);
  const double w2 = 1.0 - e.e2 * sp * sp;
  const double n = e.a / std::sqrt(w2);
  const double m = e.a * (1.0 - e.e2) / (w2 * std::sqrt(w2));
  const double t = dx * cl + dy * sl;
  // At longitude and latitude 0 the height change reduces to dx - da: dx = 10 and da = 4 give 6 m.
  return {longitude_shift(-dx * sl + dy * cl, n, cp), (dz * cp - t * sp + 2.0 * k * sp * cp) / m,
          dz * sp + t * cp + k * sp * sp - da};
}

} // namespace

molodensky_base::molodensky_base(const ellipsoid& source_, const ellipsoid& target_, const vertex3d& translation)
    : source(source_), target(target_), dx(translation.x), dy(translation.y), dz(translation.z),
      da(target_.a - source_.a), df(target_.f - source_.f)
{}

bool molodensky_base::is_null() const
{
  // The translations and df may miss 0 by a rounding error, but da must be exactly 0.
  return std::fabs(dx) <= molodensky_zero && std::fabs(dy) <= molodensky_zero && std::fabs(dz) <= molodensky_zero &&
         std::fabs(df) <= molodensky_zero && da == 0.0;
}

molodensky::molodensky(const ellipsoid& source_, const ellipsoid& target_, const vertex3d& translation)
    : molodensky_base(source_, target_, translation)
{
  // These hold the parts of the formulas that do not vary with position; they rely on da and df,
  // which the base constructor has already set.
  c1 = (source.a / source.b) * df;
  c2 = (source.b / source.a) * df;
  c3 = (source.e2 / source.a) * da;
  c4 = source.a * da;
}

vertex3d molodensky::apply(const vertex3d& p) const
{
  const double sl = std::sin(p.x);
  const double cl = std::cos(p.x);
  const double sp = std::sin(p.y);
  const double cp = std::cos(p.y);
  const double w2 = 1.0 - source.e2 * sp * sp;
  const double n = source.a / std::sqrt(w2);
  const double m = source.a * (1.0 - source.e2) / (w2 * std::sqrt(w2));
  const double t = dx * cl + dy * sl;
  const double dlambda = longitude_shift(-dx * sl + dy * cl, n + p.z, cp);
  const double dphi = (((c3 + c2) * n + c1 * m) * sp * cp + dz * cp - t * sp) / (m + p.z);
  const double dh = t * cp + dz * sp - c4 / n + c2 * n * sp * sp;
  return {p.x + dlambda, p.y + dphi, p.z + dh};
}

std::unique_ptr<transform> molodensky::inverse() const
{
  // da and df change sign by themselves when the constructor subtracts the swapped ellipsoids, so
  // only the translation is negated here.
  return std::make_unique<molodensky>(target, source, vertex3d{-dx, -dy, -dz});
}

molodensky_abridged::molodensky_abridged(const ellipsoid& source_, const ellipsoid& target_,
                                         const vertex3d& translation, bool averaged_)
    : molodensky_base(source_, target_, translation), averaged(averaged_)
{
  // About 1 + 3.9e-12: dividing by the sine of one arc-second gives arc-seconds, and multiplying
  // by one arc-second turns those into radians.
  arc_factor = one_arc_second / std::sin(one_arc_second);
  k_source = source.a * df + source.f * da;
  k_target = target.a * df + target.f * da;
}

vertex3d molodensky_abridged::apply(const vertex3d& p) const
{
  abridged_terms s = abridged_at(source, k_source, dx, dy, dz, da, p.x, p.y);
  if (averaged)
  {
    // The second evaluation is made at the shifted point, on the target ellipsoid, and the two are
    // averaged: height changes of 10 and 12 m give 11 m.
    const abridged_terms e =
        abridged_at(target, k_target, dx, dy, dz, da, p.x + arc_factor * s.dlambda, p.y + arc_factor * s.dphi);
    // From a pole every direction is south (north): the longitude stays, as in the single evaluation.
    const bool at_pole = std::fabs(std::cos(p.y)) < pole_cos_limit;
    // s.dlambda is already 0 at a pole, but the second point may lie just off it, where
    // longitude_shift can be large; half of that would otherwise be added.
    s = {at_pole ? 0.0 : (s.dlambda + e.dlambda) * 0.5, (s.dphi + e.dphi) * 0.5, (s.dh + e.dh) * 0.5};
  }
  return {p.x + arc_factor * s.dlambda, p.y + arc_factor * s.dphi, p.z + s.dh};
}

std::unique_ptr<transform> molodensky_abridged::inverse() const
{
  return std::make_unique<molodensky_abridged>(target, source, vertex3d{-dx, -dy, -dz}, averaged);
}

} // namespace Rux::geo2
