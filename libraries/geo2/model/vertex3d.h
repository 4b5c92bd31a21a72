#pragma once
// A point or vector of three doubles; for geographic points x is the longitude and y the latitude.

namespace Rux::geo2
{

struct vertex3d
{
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  bool operator==(const vertex3d&) const = default;
};

} // namespace Rux::geo2
