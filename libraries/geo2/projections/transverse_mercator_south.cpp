#include "libraries/geo2/projections/transverse_mercator_south.h"

namespace Rux::geo2
{

transverse_mercator_south::transverse_mercator_south()
{
  set_orientation(projection_orientation::west_south, false);
  transverse_mercator_south::parameters_changed();
}

transverse_mercator_south::transverse_mercator_south(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                                     const vertex3d& false_origin, double k0)
    : transverse_mercator(ell, natural_origin, false_origin, k0)
{
  set_orientation(projection_orientation::west_south, false);
  transverse_mercator_south::parameters_changed();
}

transverse_mercator_south::transverse_mercator_south(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                                     double false_easting, double false_northing, double k0)
    : transverse_mercator(ell, natural_origin, {false_easting, false_northing, 0.0}, k0)
{
  set_orientation(projection_orientation::east_north, false);
  transverse_mercator_south::parameters_changed();
}

transverse_mercator_south::transverse_mercator_south(const transverse_mercator& source) : transverse_mercator(source)
{
  if (orientation() == 0)
    set_orientation(projection_orientation::west_south, false);
}

void transverse_mercator_south::parameters_changed()
{
  transverse_mercator::parameters_changed();
  // The hemisphere of the pole-zone reflection follows the origin, and a grid on the equator
  // counts as southern: these grids lie south of it.
  north = natural_origin().y > 0.0;
}

std::unique_ptr<transform> transverse_mercator_south::inverse() const
{
  return std::make_unique<reverse_transverse_mercator_south>(*this);
}

vertex3d transverse_mercator_south::project(const vertex3d& p) const
{
  const vertex3d q = transverse_mercator::project(p);
  if (!is_south_orientated())
    return q;
  // q = FO + E′, so FE − E′ = 2·FE − q: exact to the rounding of the grid value.
  const vertex3d fo = false_origin();
  return {(fo.x - q.x) + fo.x, (fo.y - q.y) + fo.y, q.z};
}

vertex3d transverse_mercator_south::inverse_point(const vertex3d& p) const
{
  if (!is_south_orientated())
    return transverse_mercator::inverse_point(p);
  const vertex3d fo = false_origin();
  return transverse_mercator::inverse_point({(fo.x - p.x) + fo.x, (fo.y - p.y) + fo.y, p.z});
}

} // namespace Rux::geo2
