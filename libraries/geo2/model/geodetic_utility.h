#pragma once
// Free geodetic helpers: wrapping of longitudes and latitudes, UTM zones, conformal-latitude
// terms, numerical convergence and scale of map projections, bearings and rotations between
// geocentric and local east-north-up axes. Angles are radians unless a name says degrees.

#include <array>
#include <utility>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/transform.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

using matrix3 = std::array<double, 9>;  // row by row
using matrix4 = std::array<double, 16>; // row by row

double wrap_longitude(double x);
double wrap_longitude_exact(double x);
// As wrap_longitude, and a value of any size beyond a turn of it taken by the remainder of a turn, so
// that the answer lies within pi (+ 1e-8): the reverse of a method whose plane repeats a turn along an
// axis (the cylinders) answers a far grid point on the globe's one turn.
double wrap_longitude_any(double x);
double wrap_longitude_deg(double x);
void fold_latitude(double& lat, double& lon);
void fold_latitude_deg(double& lat, double& lon);

// Into [-pi, pi) and [0, 2 pi).
double wrap_pi(double x);
double wrap_two_pi(double x);

int utm_zone_from_longitude(double lon_deg, bool central_only);
int utm_zone(double lon_deg, double lat_deg, bool central_only);
double utm_central_meridian(int zone);
double utm_zone_central_meridian(double lon_deg);

// The local grid's rotation plus `angle`, wrapped into [-pi, pi).
template <typename LocalGrid> double add_grid_rotation(const LocalGrid& local_grid, double angle)
{
  return wrap_pi(angle + local_grid.rotation());
}

double conformal_t(double phi, double e);
double conformal_latitude_step(double phi, double e, double t);
double parallel_radius_ratio(double phi, double e);
double latitude_from_parallel_radius_ratio(double m, double e);
double signed_latitude_from_parallel_radius_ratio(double m, double e, double sign);

double projection_convergence(const map_projection& projection, const vertex3d& p);
double two_point_angle(const map_projection& projection, const vertex3d& p1, const vertex3d& p2, const ellipsoid& ell);
double two_point_scale(const map_projection& projection, const vertex3d& p1, const vertex3d& p2, const ellipsoid& ell);
// (k, h): scale along the parallel and along the meridian.
std::pair<double, double> point_scale_factors(const map_projection& projection, const vertex3d& p, const ellipsoid& ell,
                                              bool meridian_only);
std::pair<double, double> point_scale_factors_from_grid(const transform& forward, const transform& inverse,
                                                        const vertex3d& p, const ellipsoid& ell, bool meridian_only);

double bearing(const vertex3d& p, const vertex3d& q);
double vector_bearing(const vertex3d& v);
double chord_centre_bearing(const vertex3d& v, double r);
std::pair<double, double> sin_cos(double a);
vertex3d swap_xy(const vertex3d& v);
matrix3 local_to_geocentric_rotation(double lambda, double phi);
matrix3 vertical_rotation(double a);
matrix4 rotate_to_local(const matrix4& p, double lambda, double phi);
matrix4 rotate_about_vertical(const matrix4& p, double a);
vertex3d variances_to_local(double lambda, double phi, const vertex3d& variances);
matrix4 swap_horizontal_axes(const matrix4& p);
double power_mean_1_5(double a, double b);

} // namespace Rux::geo2
