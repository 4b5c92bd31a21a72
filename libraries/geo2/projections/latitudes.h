#pragma once
// Auxiliary latitudes and meridian arcs: the isometric, conformal, authalic and geocentric
// latitudes with their inverses, the authalic q function, the meridian arc and its inverse in
// two series, the arc of a parallel, their forms on the library's mean sphere, and the Gauss
// conformal sphere. Angles are radians, lengths metres, e the first eccentricity.

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

// Latitudes whose magnitude is at most this are returned unchanged by the latitude functions.
inline constexpr double small_latitude = 1e-8;
// Radius of the mean sphere of the spherical forms.
inline constexpr double mean_sphere_radius = 6371007.0;
// The pole zone of the projections starts here (pi/2 - 2e-5).
inline constexpr double pole_zone = 1.5707763267948966;
// An order above this selects the longer (fifth-order) meridian series.
inline constexpr int short_series_order = 6;

double isometric_latitude(double phi, double e);
double isometric_latitude_inverse(double psi, double e);
double conformal_latitude(double phi, double e);
double conformal_latitude_inverse(double chi, double e);
double authalic_latitude(double phi, double e);
double authalic_latitude_inverse(double beta, double e);
double geocentric_latitude(double phi, double e);

double authalic_q(double phi, double e);
double authalic_q(sin_latitude s, double e);
double authalic_q_pole(double e);
// q_pole - q(|phi|), the authalic q's distance from its pole's, from the half colatitude: the difference
// of the two keeps only the rounding of q near a pole, and a radius or cosine taken from its square root
// the root of that rounding (centimetres 1e-6 degrees from a pole).
double authalic_q_pole_complement(double phi, double e);
// Where q, the authalic q an equal-area inverse finds on an ellipsoid, lies against the poles'
// q_pole, read as PROJ reads it: within 1e-7 of a pole's q (on either side) it is that pole, +1 for
// the north pole and -1 for the south; further in it is a latitude between the poles, 0; beyond
// that (a point of an Albers grid inside the arc of a pole's image, its apex included) no latitude
// belongs to it, 2, and the point is refused. Not-a-number is refused too.
int authalic_q_place(double q, double q_pole);

// Meridian arc from the equator in the e² series and in the third-flattening series.
double meridian_arc(const ellipsoid& ell, double phi, int order);
double meridian_arc_n(const ellipsoid& ell, double phi, int order);
// The latitude of a meridian arc by the inverted series.
double footpoint_latitude(const ellipsoid& ell, double arc, int order);
double footpoint_latitude_n(const ellipsoid& ell, double arc, int order);
// The latitude of a meridian arc by iteration on `meridian_arc`.
double meridian_arc_inverse(const ellipsoid& ell, double arc, int order);
double parallel_arc(const ellipsoid& ell, double phi, double delta_lambda);

double spherical_isometric_latitude(double phi);
double spherical_isometric_latitude_inverse(double psi);
double spherical_conformal_latitude(double phi);
double spherical_conformal_latitude_inverse(double chi);
double spherical_meridian_arc(double phi);
double spherical_meridian_arc_inverse(double arc);
double spherical_parallel_arc(double phi, double delta_lambda);
// The longitude difference of an arc along the parallel at phi; 0 in the pole zone.
double spherical_parallel_arc_inverse(double phi, double arc);

// The Gauss conformal sphere about a latitude of origin.
struct conformal_sphere
{
  conformal_sphere(const ellipsoid& ell, double phi0, double lambda0);

  // (longitude, latitude, height) on the ellipsoid to the sphere and back; the longitude offset
  // is left to the caller.
  vertex3d to_sphere(const vertex3d& p) const;
  vertex3d from_sphere(const vertex3d& p) const;

  double R = 0.0;
  double e = 0.0;
  double n = 0.0;
  double c = 0.0;
  double longitude_offset = 0.0;
};

} // namespace Rux::geo2
