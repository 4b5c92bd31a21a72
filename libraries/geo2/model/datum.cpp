#include "libraries/geo2/model/datum.h"

#include <algorithm>
#include <cmath>

#include "libraries/geo2/model/text_match.h"
#include "libraries/geo2/model/transformation.h"

namespace Rux::geo2
{

geodetic_datum::geodetic_datum() : geodetic_datum(datum_ellipsoid::wgs84(), datum_meridian())
{
}

geodetic_datum::geodetic_datum(const datum_ellipsoid& ell, const datum_meridian& mer)
  : geodetic_item(ell.name), ellipsoid(ell), meridian(mer)
{
  datum_item.set_name(ell.name);
  set_default_unit();
}

geodetic_datum::geodetic_datum(const geodetic_datum& other)
  : geodetic_item(other), datum_item(other.datum_item), ellipsoid(other.ellipsoid), meridian(other.meridian),
    transformation_(other.transformation_ ? other.transformation_->clone() : nullptr)
{
}

geodetic_datum& geodetic_datum::operator=(const geodetic_datum& other)
{
  if (&other == this)
    return *this;
  geodetic_item::operator=(other);
  datum_item = other.datum_item;
  ellipsoid = other.ellipsoid;
  meridian = other.meridian;
  transformation_.reset(other.transformation_ ? other.transformation_->clone() : nullptr);
  return *this;
}

geodetic_datum::~geodetic_datum() = default;

bool geodetic_datum::is_equivalent(const geodetic_datum& other) const
{
  return ellipsoid.a == other.ellipsoid.a && ellipsoid.b == other.ellipsoid.b &&
         meridian.longitude == other.meridian.longitude;
}

bool geodetic_datum::matches(const std::vector<std::string>& words, const geodetic_datum& other, int mode,
                             double tolerance) const
{
  if (mode == 0)
    return is_equivalent(other);
  auto by_name = [&] {
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& w) { return contains_no_case(ellipsoid.name, w); });
  };
  auto by_parameters = [&] { return ellipsoid.within(other.ellipsoid, tolerance); };
  switch (mode)
  {
  case 1: return by_name();
  case 2: return by_parameters();
  case 3: return by_name() && by_parameters();
  default:
    return by_name() && by_parameters() &&
           std::fabs(meridian.longitude - other.meridian.longitude) < unit_epsilon;
  }
}

void geodetic_datum::set_transformation(transformation* t, bool copy)
{
  if (t == transformation_.get())
    return;
  if (copy && t)
    transformation_.reset(t->clone());
  else
    transformation_.reset(t);
}

geodetic_datum geodetic_datum::wgs84()
{
  geodetic_datum result(datum_ellipsoid::wgs84(), datum_meridian());
  result.set_name("WGS 84");
  result.set_authority("EPSG", 4326);
  result.datum_item.set_name("World Geodetic System 1984");
  result.datum_item.set_authority("EPSG", 6326);
  return result;
}

} // namespace Rux::geo2
