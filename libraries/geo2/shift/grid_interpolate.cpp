#include "libraries/geo2/shift/grid_interpolate.h"

namespace Rux::geo2
{

std::string grid_method_name(int32_t method)
{
  if (method == grid_method::bilinear)
    return "bilinear";
  if (method == grid_method::spline)
    return "spline";
  return {};
}

int32_t grid_method_from_name(const std::string& name)
{
  if (name == "bilinear")
    return grid_method::bilinear;
  if (name == "spline")
    return grid_method::spline;
  return grid_method::none;
}

template class grid_interpolate<offset_height<double>>;
template class grid_interpolate<vertex<double>>;
template class offset_grid<grid_single>;
template class offset_grid<grid_pair>;

} // namespace Rux::geo2
