/*
 * Compares spheres by radius within a small tolerance and builds named datum spheres that get the
 * metre as their unit during construction.
 */
#include "libraries/geo2/transformations/sphere.h"

#include <cmath>

namespace Rux::geo2
{

bool sphere::operator==(const sphere& other) const
{
  // With a NaN radius a sphere is unequal even to itself.
  return std::fabs(radius - other.radius) < 1e-4;
}

datum_sphere::datum_sphere(const std::string& n, double r) : datum_sphere(n, sphere(r))
{}

datum_sphere::datum_sphere(const std::string& n, const sphere& figure) : sphere(figure), geodetic_item(n)
{
  datum_sphere::set_default_unit();
}

void datum_sphere::set_default_unit()
{
  unit_of_measure::assign(unit_, unit_of_measure::metre());
  update_unit();
}

} // namespace Rux::geo2
