#pragma once
// The geodetic datum: an ellipsoid and a prime meridian with the datum's identity and its
// transformation, and the standard WGS 84 datum.

#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/geodetic_item.h"
#include "libraries/geo2/model/prime_meridian.h"

namespace Rux::geo2
{

class transformation;

// A reference to a numbered item of the coordinate manager (a datum) by name, index and authority.
class authorized_index_item : public authorized_alias_item
{
public:
  authorized_index_item() = default;
  authorized_index_item(const authorized_index_item&) = default;
  authorized_index_item(authorized_index_item&&) = default;
  authorized_index_item& operator=(const authorized_index_item&) = default;
  authorized_index_item& operator=(authorized_index_item&&) = default;
  ~authorized_index_item() override = default;

  virtual void set_index(int32_t i) { index = i; }
  void swap(authorized_index_item& other)
  {
    authorized_index_item t(std::move(*this));
    *this = std::move(other);
    other = std::move(t);
  }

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
