#include "libraries/geo2/model/datum.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "libraries/geo2/model/transformation.h"

namespace Rux::geo2
{

ellipsoid::ellipsoid(double semi_major, double inverse_flattening) : a(semi_major), b(semi_major)
{
  if (inverse_flattening > 0.0)
  {
    f = 1.0 / inverse_flattening;
    b = a * (1.0 - f);
    e2 = f * (2.0 - f);
    e = std::sqrt(e2);
    e_prime2 = e2 / (1.0 - e2);
    e_prime = std::sqrt(e_prime2);
  }
}

datum_ellipsoid::datum_ellipsoid(const std::string& n, const ellipsoid& figure) : ellipsoid(figure), geodetic_item(n)
{
}

bool datum_ellipsoid::parameters_equal(const datum_ellipsoid& other, double tolerance) const
{
  return std::fabs(a - other.a) <= tolerance && std::fabs(b - other.b) <= tolerance;
}

namespace
{

datum_ellipsoid make_ellipsoid(const char* n, double inverse_flattening, int32_t code)
{
  datum_ellipsoid result(n, ellipsoid(6378137.0, inverse_flattening));
  result.set_unit(unit_of_measure::metre());
  result.update_unit();
  result.set_authority("EPSG", code);
  return result;
}

std::string lower(std::string s)
{
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

} // namespace

datum_ellipsoid datum_ellipsoid::wgs84()
{
  return make_ellipsoid("WGS 84", 298.257223563, 7030);
}

datum_ellipsoid datum_ellipsoid::grs1980()
{
  return make_ellipsoid("GRS 1980", 298.257222101, 7019);
}

datum_meridian::datum_meridian() : prime_meridian(0.0), geodetic_item("Greenwich")
{
  set_unit(unit_of_measure::degree());
  update_unit();
  set_authority("EPSG", 8901);
}

datum_meridian::datum_meridian(const std::string& n, const prime_meridian& meridian)
  : prime_meridian(meridian), geodetic_item(n)
{
}

datum_meridian datum_meridian::greenwich()
{
  return datum_meridian();
}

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
    const std::string hay = lower(ellipsoid.name);
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& w) { return hay.find(lower(w)) != std::string::npos; });
  };
  auto by_parameters = [&] { return ellipsoid.parameters_equal(other.ellipsoid, tolerance); };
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
