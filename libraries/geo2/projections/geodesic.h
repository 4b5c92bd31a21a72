#pragma once
// The two classic problems between points given by (longitude, latitude) in radians: the inverse
// (distance and azimuth from one point to another) and the direct (the point reached by a
// distance along an azimuth), along the geodesic of an ellipsoid, the great circle of a sphere
// and the rhumb line of a sphere. Azimuths run clockwise from north in 0..2 pi; distances are
// metres. Only x (longitude) and y (latitude) of the points are read; results carry z = 0.

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/vertex3d.h"
#include "libraries/geo2/transformations/sphere.h"

namespace Rux::geo2
{

struct geodesic_result
{
  double distance = 0.0; // metres, or the arc in radians on the unit sphere
  double azimuth = 0.0;  // at the first point, radians
};

// The shortest geodesic between any two points; a point that is not finite, or an ellipsoid that
// is no figure (is_usable_figure) or one too flat for it (geodesic_takes_figure), gives NaN
// distance and azimuth.
geodesic_result geodesic_inverse(const ellipsoid& ell, const vertex3d& p1, const vertex3d& p2);
// A start point, distance or azimuth that is not finite, or an ellipsoid that is no figure or too
// flat, gives a point of NaN. A negative distance
// runs backwards along the line, as the geodesic's own parametrisation does.
vertex3d geodesic_direct(const ellipsoid& ell, const vertex3d& p1, double distance, double azimuth);

// The inverse with the forward azimuth at the end as well (the direction the line runs on in).
struct geodesic_line
{
  double distance = 0.0;
  double azimuth1 = 0.0;
  double azimuth2 = 0.0;
};
geodesic_line geodesic_inverse_line(const ellipsoid& ell, const vertex3d& p1, const vertex3d& p2);

// The direct with the forward azimuth at the end as well.
struct geodesic_end
{
  vertex3d point;
  double azimuth = 0.0;
};
geodesic_end geodesic_direct_end(const ellipsoid& ell, const vertex3d& p1, double distance, double azimuth);
// The same on the figure of the semi-axes a and b, for callers that hold a figure of their own, with
// ellipsoid::from_semi_minor_axis's rules: b == a is the sphere of radius a; b > a, b of 0 or below
// (a flattening of 1 or more), or an axis that is not finite, is no figure and gives a point that
// is not a number.
geodesic_end geodesic_direct_end(double semi_major, double semi_minor, const vertex3d& p1, double distance,
                                 double azimuth);
// Whether the inverse and the direct take a figure of flattening f: up to 1/10 (held to a few
// parts in 1e12, so that an inverse flattening of 10 is taken however f is worked out). On flatter
// figures the binomial series of the distance and longitude integrals lose their hold (micrometres
// off at 0.15, centimetres at 0.2, kilometres at 0.3, nothing left near a needle), and both give
// NaN there, as for no figure.
bool geodesic_takes_figure(double f);
// Whether the direct on a figure of flattening f sums its Fourier series (up to 1/150, every
// terrestrial figure) or takes the binomial series and the iteration on the arc (flatter ones).
bool geodesic_direct_takes_series(double f);

geodesic_result great_circle_inverse(const sphere& s, const vertex3d& p1, const vertex3d& p2);
vertex3d great_circle_direct(const sphere& s, const vertex3d& p1, double distance, double azimuth);
geodesic_result rhumb_inverse(const sphere& s, const vertex3d& p1, const vertex3d& p2);
vertex3d rhumb_direct(const sphere& s, const vertex3d& p1, double distance, double azimuth);

geodesic_result unit_sphere_inverse(const vertex3d& p1, const vertex3d& p2);
vertex3d unit_sphere_direct(const vertex3d& p1, double sigma, double azimuth);
// The forward azimuth at the end of the arc sigma from latitude `latitude` along `azimuth`.
double unit_sphere_end_azimuth(double latitude, double sigma, double azimuth);

// ln(tan(pi/4 + phi2/2) / tan(pi/4 + phi1/2)).
double isometric_difference(double phi1, double phi2);

} // namespace Rux::geo2
