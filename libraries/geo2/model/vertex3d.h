#pragma once
// A point or vector of three doubles; for geographic points x is the longitude and y the latitude.
// The same type as the CAD model's points, so transforms take them without copies.

#include "libraries/util/vertex.h"

namespace Rux::geo2
{

using vertex3d = Rux::vertex3d<double, double>;

} // namespace Rux::geo2
