#pragma once
// The reference sphere of the spherical projection forms and great-circle problems, and the
// datum sphere that gives it a name, an authority, a linear unit and an area of use.

#include <string>

#include "libraries/geo2/model/geodetic_item.h"

namespace Rux::geo2
{

class sphere
{
public:
  explicit sphere(double r) : radius(r) {}
  sphere(const sphere&) = default;
  sphere& operator=(const sphere&) = default;
  virtual ~sphere() = default;

  // Radii within 0.1 mm.
  bool operator==(const sphere& other) const;
  bool operator!=(const sphere& other) const { return !(*this == other); }

  double radius = 0.0; // metres
};

class datum_sphere : public sphere, public geodetic_item
{
public:
  datum_sphere(const std::string& name, double radius);
  datum_sphere(const std::string& name, const sphere& figure);
  datum_sphere(const datum_sphere&) = default;
  datum_sphere& operator=(const datum_sphere&) = default;
  ~datum_sphere() override = default;

  void set_default_unit() override;
  void set_default_area() override { set_world_area(); }
};

} // namespace Rux::geo2
