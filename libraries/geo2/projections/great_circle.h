#pragma once
// Intersection of two great circles on the sphere, each given by a point and the azimuth of the
// circle there: the point reached by going forward along both, as a navigator fixes a position
// from two bearings.

#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

// p1, p2 and the result: (longitude, latitude) in x, y, radians; azimuths clockwise from north.
// Throws geo_error when the circles are one (the azimuths run along the line through the points)
// or when going forward along both meets no common point; returns p1 when the points coincide.
// The longitude of the result is not normalised.
vertex3d intersect_great_circles(const vertex3d& p1, double azimuth1, const vertex3d& p2, double azimuth2);

} // namespace Rux::geo2
