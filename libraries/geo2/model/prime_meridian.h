#pragma once
// The zero of longitude of a geodetic datum: the bare meridian (a longitude east of Greenwich
// in radians) used by the operations, and the named datum meridian with the library's catalogue
// of fifteen prime meridians, looked up by EPSG code or recognised in a name.

#include <string>
#include <vector>

#include "libraries/geo2/model/geodetic_item.h"

namespace Rux::geo2
{

class prime_meridian
{
public:
  explicit prime_meridian(double lon = 0.0) : longitude(lon) {}
  prime_meridian(const prime_meridian&) = default;
  prime_meridian& operator=(const prime_meridian&) = default;
  virtual ~prime_meridian() = default;

  // Longitudes within the angular resolution of the library.
  bool operator==(const prime_meridian& other) const;
  bool operator!=(const prime_meridian& other) const { return !(*this == other); }

  double longitude = 0.0; // radians east of Greenwich
};

class datum_meridian : public prime_meridian, public geodetic_item
{
public:
  // Greenwich.
  datum_meridian();
  datum_meridian(const std::string& name, double longitude);
  datum_meridian(const std::string& name, const prime_meridian& meridian);
  datum_meridian(const datum_meridian&) = default;
  datum_meridian& operator=(const datum_meridian&) = default;
  ~datum_meridian() override = default;

  void set_default_unit() override { unit_of_measure::assign(unit_, unit_of_measure::degree()); }
  void set_default_area() override { set_world_area(); }

  // The longitude is written in radians whatever the unit; numbers as for `datum_ellipsoid`.
  std::string parameter_text(int number) const;

  static datum_meridian greenwich();
  // Longitude 2 pi: what the lookups give when they find nothing.
  static datum_meridian invalid(const std::string& name = {});
  static std::vector<datum_meridian> catalogue();
  static datum_meridian from_code(int32_t code);
  // The first catalogue entry whose name occurs in `text`, ignoring case.
  static datum_meridian from_name(const std::string& text);
};

} // namespace Rux::geo2
