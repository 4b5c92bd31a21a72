#pragma once
// Intersection of two great circles on the sphere, each given by a point and the azimuth of the
// circle there: the point reached by going forward along both, as a navigator fixes a position
// from two bearings.

#include "libraries/geo2/projections/geodesic.h"

namespace Rux::geo2
{

// p1, p2 and the result: (longitude, latitude) in x, y, radians; azimuths clockwise from north.
// Throws geo_error when the circles are one (the azimuths run along the line through the points)
// or when going forward along both meets no common point; returns p1 when the points coincide.
// The longitude of the result is not normalised.
vertex3d intersect_great_circles(const vertex3d& p1, double azimuth1, const vertex3d& p2, double azimuth2);

// The library's entry points for the two geodesic problems, by figure: the unit sphere (arcs in
// radians), a sphere and an ellipsoid (metres). The drawing code uses the ellipsoid pair.
inline vertex3d destination_on_unit_sphere(const vertex3d& p, double arc, double azimuth)
{
  return unit_sphere_direct(p, arc, azimuth);
}
inline vertex3d destination_on_sphere(const sphere& s, const vertex3d& p, double distance, double azimuth)
{
  return great_circle_direct(s, p, distance, azimuth);
}
inline vertex3d destination_on_ellipsoid(const ellipsoid& ell, const vertex3d& p, double distance, double azimuth)
{
  return geodesic_direct(ell, p, distance, azimuth);
}
inline geodesic_result arc_and_azimuth_on_unit_sphere(const vertex3d& p1, const vertex3d& p2)
{
  return unit_sphere_inverse(p1, p2);
}
inline geodesic_result distance_and_azimuth_on_sphere(const sphere& s, const vertex3d& p1, const vertex3d& p2)
{
  return great_circle_inverse(s, p1, p2);
}
inline geodesic_result distance_and_azimuth_on_ellipsoid(const ellipsoid& ell, const vertex3d& p1, const vertex3d& p2)
{
  return geodesic_inverse(ell, p1, p2);
}

} // namespace Rux::geo2
