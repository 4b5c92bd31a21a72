#pragma once
// Ellipsoids, prime meridians and the geodetic datum built from them, with the standard
// WGS 84, GRS 1980 and Greenwich definitions.

#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/model/geodetic_item.h"

namespace Rux::geo2
{

class transformation;

class ellipsoid
{
public:
  ellipsoid() : ellipsoid(6378137.0, 298.257223563) {}
  // A non-positive inverse flattening gives a sphere.
  ellipsoid(double semi_major, double inverse_flattening);
  ellipsoid(const ellipsoid&) = default;
  ellipsoid& operator=(const ellipsoid&) = default;
  virtual ~ellipsoid() = default;

  double inverse_flattening() const { return f > 0.0 ? 1.0 / f : 0.0; }

  double a = 0.0;
  double b = 0.0;
  double f = 0.0;
  double e = 0.0;
  double e_prime = 0.0;
  double e2 = 0.0;
  double e_prime2 = 0.0;
};

class datum_ellipsoid : public ellipsoid, public geodetic_item
{
public:
  datum_ellipsoid() : datum_ellipsoid(wgs84()) {}
  datum_ellipsoid(const std::string& name, const ellipsoid& figure);
  datum_ellipsoid(const datum_ellipsoid&) = default;
  datum_ellipsoid& operator=(const datum_ellipsoid&) = default;
  ~datum_ellipsoid() override = default;

  void set_default_unit() override { unit_ = unit_of_measure::metre(); }
  void set_default_area() override { set_world_area(); }

  bool parameters_equal(const datum_ellipsoid& other, double tolerance) const;

  static datum_ellipsoid wgs84();
  static datum_ellipsoid grs1980();
};

class prime_meridian
{
public:
  explicit prime_meridian(double lon = 0.0) : longitude(lon) {}
  prime_meridian(const prime_meridian&) = default;
  prime_meridian& operator=(const prime_meridian&) = default;
  virtual ~prime_meridian() = default;

  double longitude = 0.0; // radians east of Greenwich
};

class datum_meridian : public prime_meridian, public geodetic_item
{
public:
  // The default is Greenwich.
  datum_meridian();
  datum_meridian(const std::string& name, const prime_meridian& meridian);
  datum_meridian(const datum_meridian&) = default;
  datum_meridian& operator=(const datum_meridian&) = default;
  ~datum_meridian() override = default;

  void set_default_unit() override { unit_ = unit_of_measure::degree(); }
  void set_default_area() override { set_world_area(); }

  static datum_meridian greenwich();
};

// An authorised name with an index into the coordinate manager's lists.
class authorized_index_item : public authorized_alias_item
{
public:
  authorized_index_item() = default;
  authorized_index_item(const authorized_index_item&) = default;
  authorized_index_item& operator=(const authorized_index_item&) = default;
  ~authorized_index_item() override = default;

  int32_t index = -1;
};

class geodetic_datum : public geodetic_item
{
public:
  geodetic_datum();
  geodetic_datum(const datum_ellipsoid& ell, const datum_meridian& meridian);
  geodetic_datum(const geodetic_datum& other);
  geodetic_datum& operator=(const geodetic_datum& other);
  ~geodetic_datum() override;

  void set_default_unit() override { unit_ = unit_of_measure::metre(); }
  void set_default_area() override { set_world_area(); }

  bool is_equivalent(const geodetic_datum& other) const;
  // Mode 0 equivalence; 1 the ellipsoid name holds every word; 2 ellipsoid parameters within
  // `tolerance`; 3 both; others both and the prime meridians within the angle epsilon.
  bool matches(const std::vector<std::string>& words, const geodetic_datum& other, int mode, double tolerance) const;

  // The owned transformation; a clone is stored when `copy` is set, else the pointer itself.
  void set_transformation(transformation* t, bool copy);
  transformation* get_transformation() const { return transformation_.get(); }

  static geodetic_datum wgs84();

  authorized_index_item datum_item;
  datum_ellipsoid ellipsoid;
  datum_meridian meridian;

private:
  std::unique_ptr<transformation> transformation_;
};

} // namespace Rux::geo2
