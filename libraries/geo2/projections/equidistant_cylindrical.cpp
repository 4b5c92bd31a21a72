/*
 * Maps longitude and latitude to a cylinder on which both run evenly, in an ellipsoidal form, a
 * spherical form and the parameterless plate carrée. Constructors store the parameters and then
 * call parameters_changed, which derives the radius or the scale multipliers that project and
 * inverse_point read. Forward, the raw coordinates are scaled and then shifted by the false
 * origin; the inverse undoes these steps in the opposite order. Each inverse() hands out a reverse
 * object built from the projection itself.
 */
#include "libraries/geo2/projections/equidistant_cylindrical.h"

#include <cmath>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

namespace
{

// The latitude from which the poles of the cylinder count: the spherical form's scale is not
// defined beyond it.
constexpr double equidistant_pole_limit = 1.5707763267948966;

// The longer meridian-arc series: the sixth-order one is up to a millimetre short at high
// latitudes, more than a survey grid may lose.
constexpr int equidistant_arc_order = 10;

} // namespace

equidistant_cylindrical::equidistant_cylindrical()
{
  // The default object needs its R1 as well, since project and inverse_point read it without a
  // check.
  equidistant_cylindrical::parameters_changed();
}

equidistant_cylindrical::equidistant_cylindrical(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                                 const vertex3d& false_origin, double k0)
    : map_projection(ell, natural_origin, false_origin, k0)
{
  // Parameter 11 is listed only when the scale differs from 1.
  if (k0 != 1.0)
    set_required_parameters(*this, {7, 8, 9, 10, 11});
  else
    set_required_parameters(*this, {7, 8, 9, 10});
  // The latitude of origin doubles as the standard parallel. Both must be stored before
  // parameters_changed reads them.
  set_standard_parallel_1(natural_origin.y, false);
  equidistant_cylindrical::parameters_changed();
}

// The origin latitude is fixed at 0 here, which makes parameters_changed fall through to the given
// standard parallel.
equidistant_cylindrical::equidistant_cylindrical(const datum_ellipsoid& ell, double longitude_of_origin,
                                                 double standard_parallel, const vertex3d& false_origin)
    : map_projection(ell, {longitude_of_origin, 0.0, 0.0}, false_origin, 1.0)
{
  set_required_parameters(*this, {8, 9, 10, 12});
  set_standard_parallel_1(standard_parallel, false);
  equidistant_cylindrical::parameters_changed();
}

// Sets R1, the radius of the parallel circle at φ1, where φ1 is the origin latitude unless that is
// 0 and the standard parallel otherwise. On WGS 84, φ1 = 60 degrees gives about 3197105 m, so a
// degree of longitude is 55.8 km on the grid; φ1 = 0 gives a. The inverse divides by R1, so φ1
// must lie short of the poles.
void equidistant_cylindrical::parameters_changed()
{
  const double phi0 = natural_origin().y;
  const double phi1 = phi0 != 0.0 ? phi0 : standard_parallel_1();
  const geo2::ellipsoid& ell = ellipsoid();
  const double s = std::sin(phi1);
  R1 = ell.a * std::cos(phi1) / std::sqrt(1.0 - ell.e2 * s * s);
}

std::unique_ptr<transform> equidistant_cylindrical::inverse() const
{
  return std::make_unique<reverse_equidistant_cylindrical>(*this);
}

vertex3d equidistant_cylindrical::project(const vertex3d& p) const
{
  // The difference is wrapped, not the longitude: from an origin at 179 degrees, a point at -179
  // lies 2 degrees east and not 358 west.
  const double dl = wrap_longitude_exact(p.x - natural_origin().x);
  // Northings count from the equator whatever φ0 is: that is how the method defines them.
  const double y = meridian_arc(ellipsoid(), p.y, equidistant_arc_order);
  return apply_false_origin(apply_multipliers({R1 * dl, y, p.z}, true), true);
}

vertex3d equidistant_cylindrical::inverse_point(const vertex3d& p) const
{
  // The false origin comes off before the multipliers are undone, because project added it
  // unscaled.
  const vertex3d q = apply_multipliers(apply_false_origin(p, false), false);
  const double lambda = wrap_longitude_any(natural_origin().x + q.x / R1);
  // Iterated on the forward series, so that a round trip closes to the last bit the series allows.
  const double phi = meridian_arc_inverse(ellipsoid(), q.y, equidistant_arc_order);
  return {lambda, phi, p.z};
}

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical()
{
  equidistant_cylindrical_spherical::parameters_changed();
}

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_ellipsoid& ell,
                                                                     const vertex3d& natural_origin,
                                                                     const vertex3d& false_origin, double k0)
    : map_projection(ell, natural_origin, false_origin, k0)
{
  if (k0 != 1.0)
    set_required_parameters(*this, {7, 8, 9, 10, 11});
  else
    set_required_parameters(*this, {7, 8, 9, 10});
  // Variant 1 takes its standard parallel from the origin latitude; the constructor below stores 2
  // and takes a separate one.
  store_variant(1);
  set_standard_parallel_1(natural_origin.y, false);
  equidistant_cylindrical_spherical::parameters_changed();
}

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_ellipsoid& ell,
                                                                     const vertex3d& natural_origin,
                                                                     double standard_parallel,
                                                                     const vertex3d& false_origin, double k0)
    : map_projection(ell, natural_origin, false_origin, k0)
{
  if (k0 != 1.0)
    set_required_parameters(*this, {7, 8, 9, 10, 11, 12});
  else
    set_required_parameters(*this, {7, 8, 9, 10, 12});
  store_variant(2);
  set_standard_parallel_1(standard_parallel, false);
  equidistant_cylindrical_spherical::parameters_changed();
}

void equidistant_cylindrical_spherical::parameters_changed()
{
  const double phi0 = natural_origin().y;
  const double phi1 = standard_parallel_1();
  // A positive radius already set is kept. Otherwise it is the geometric mean of the two principal
  // radii of curvature at φ1: on WGS 84 about 6356752 m at the equator, growing towards the poles.
  if (auxiliary_sphere_radius() <= 0.0)
  {
    // The radius of the conformal sphere at the standard parallel.
    const geo2::ellipsoid& ell = ellipsoid();
    const double s = std::sin(phi1);
    set_auxiliary_sphere_radius(ell.a * std::sqrt(1.0 - ell.e2) / (1.0 - ell.e2 * s * s), false);
  }
  // Only the easting is shrunk by the cosine: with φ1 = 60 degrees and k0 = 1 the multipliers are
  // 0.5 and 1. Variant 3 measures the parallel from the origin latitude.
  double c = 1.0;
  if (variant() == 3)
    c = std::cos(phi1 - phi0);
  else if (phi1 != 0.0)
    c = std::cos(phi1);
  const double k0 = scale_factor();
  set_scale_multipliers(k0 * c, k0, 1.0);
}

std::unique_ptr<transform> equidistant_cylindrical_spherical::inverse() const
{
  return std::make_unique<reverse_equidistant_cylindrical_spherical>(*this);
}

vertex3d equidistant_cylindrical_spherical::project(const vertex3d& p) const
{
  const vertex3d origin = natural_origin();
  const double r = radius();
  const double dl = wrap_longitude_exact(p.x - origin.x);
  // Northings count from the origin latitude here, unlike the ellipsoidal form, which counts from
  // the equator.
  return apply_false_origin(apply_multipliers({r * dl, r * (p.y - origin.y), p.z}, true), true);
}

vertex3d equidistant_cylindrical_spherical::inverse_point(const vertex3d& p) const
{
  const vertex3d q = apply_multipliers(apply_false_origin(p, false), false);
  const vertex3d origin = natural_origin();
  const double r = radius();
  return {wrap_longitude_any(origin.x + q.x / r), origin.y + q.y / r, p.z};
}

// Scales along the parallel and along the meridian. The first is the easting multiplier over the
// cosine of the latitude, so it returns to k0 on the standard parallel: at 60 degrees, 0.5 times
// 2. The second is the same everywhere short of the poles.
std::pair<double, double> equidistant_cylindrical_spherical::scale_factors(const vertex3d& p) const
{
  // Zeros stand for an undefined scale; at this limit 1/cos has already reached 50000.
  if (std::fabs(p.y) >= equidistant_pole_limit)
    return {0.0, 0.0};
  double f = 1.0;
  if (variant() == 3)
    f = 1.0 / std::cos(p.y - natural_origin().y);
  else if (p.y != 0.0)
    f = 1.0 / std::cos(p.y);
  const vertex3d k = scale_multipliers();
  return {k.x * f, k.y};
}

plate_carree::plate_carree(const datum_ellipsoid& ell) : map_projection(ell, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 1.0)
{
  // No parameters are required: origin and false origin are fixed at zero and the scale at 1.
  set_required_parameters(*this, {});
}

std::unique_ptr<transform> plate_carree::inverse() const
{
  return std::make_unique<reverse_plate_carree>(*this);
}

} // namespace Rux::geo2
