/*
 * Implements a geodetic datum as a value that can be copied freely: each copy owns a clone of the
 * companion transformation. The is_ tests pair a name check with a standard reference datum, and
 * figure_matches decides by mode which of the two counts. The standard datums are built anew on
 * each call, so callers may change what they get.
 */
#include "libraries/geo2/model/datum.h"

#include <algorithm>
#include <cmath>

#include "libraries/geo2/model/text_match.h"
#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/operations/geodetic_datum_operation.h"

namespace Rux::geo2
{

geodetic_datum::geodetic_datum() : geodetic_datum(std::string(), datum_ellipsoid::wgs84(), datum_meridian())
{}

geodetic_datum::geodetic_datum(const std::string& n, const datum_ellipsoid& ell, const datum_meridian& mer)
    : geodetic_item(n), ellipsoid(ell), meridian(mer)
{
  // The datum item starts with the same name; wgs84 and grs1980_datum then give it one of its own.
  datum_item.set_name(n);
  // The qualified call shows that a constructor runs this class's version, never an override in a
  // derived class.
  geodetic_datum::set_default_unit();
}

geodetic_datum::geodetic_datum(const datum_ellipsoid& ell, const datum_meridian& mer)
    : geodetic_datum(ell.name, ell, mer)
{}

geodetic_datum::geodetic_datum(const geodetic_datum& other)
    : operation_builder(other), geodetic_item(other), datum_item(other.datum_item), ellipsoid(other.ellipsoid),
      meridian(other.meridian), transformation_(other.transformation_ ? other.transformation_->clone() : nullptr)
{}

geodetic_datum& geodetic_datum::operator=(const geodetic_datum& other)
{
  if (&other == this)
    return *this;
  operation_builder::operator=(other);
  geodetic_item::operator=(other);
  datum_item = other.datum_item;
  ellipsoid = other.ellipsoid;
  meridian = other.meridian;
  transformation_ = other.transformation_ ? other.transformation_->clone() : nullptr;
  return *this;
}

// Defined here because the header only declares transformation, and unique_ptr needs the complete
// type to delete it.
geodetic_datum::~geodetic_datum() = default;

std::unique_ptr<operation> geodetic_datum::create_operation() const
{
  return std::make_unique<geodetic_datum_operation>(*this);
}

bool geodetic_datum::same_datum(const geodetic_datum& other) const
{
  // The cast selects the comparison of the base class. The geo2 qualifier is needed because the
  // member ellipsoid hides the class name.
  return static_cast<const geo2::ellipsoid&>(ellipsoid) == other.ellipsoid && meridian == other.meridian;
}

// The caller works out the name test beforehand, and modes 0 and 2 ignore it. In mode 2 with a
// tolerance of 0.001, a GRS 1980 figure also passes as WGS 84, as their axes differ by only about
// 0.1 mm.
bool geodetic_datum::figure_matches(bool named, const geodetic_datum& reference, int mode, double tolerance) const
{
  switch (mode)
  {
  case 0: return same_datum(reference);
  case 1: return named;
  case 2: return ellipsoid.within(reference.ellipsoid, tolerance);
  case 3: return named && ellipsoid.within(reference.ellipsoid, tolerance);
  default:
    return named && ellipsoid.within(reference.ellipsoid, tolerance) && std::fabs(meridian.longitude) < unit_epsilon;
  }
}

bool geodetic_datum::matches(const std::string& name_part, const geodetic_datum& reference, int mode,
                             double tolerance) const
{
  return figure_matches(contains_no_case(name, name_part), reference, mode, tolerance);
}

bool geodetic_datum::matches(const std::vector<std::string>& tokens, const geodetic_datum& reference, int mode,
                             double tolerance) const
{
  // The tokens may stand anywhere and in any order, so both "WGS 84" and "WGS 1984" match; an
  // empty list matches every name.
  const bool named = std::all_of(tokens.begin(), tokens.end(),
                                 [&](const std::string& t) { return contains_no_case(ellipsoid.name, t); });
  return figure_matches(named, reference, mode, tolerance);
}

bool geodetic_datum::is_wgs84(int mode, double tolerance) const
{
  return matches(std::vector<std::string>{"WGS", "84"}, wgs84(), mode, tolerance);
}

bool geodetic_datum::is_grs80(int mode, double tolerance) const
{
  return matches(std::vector<std::string>{"GRS", "80"}, grs1980_datum(), mode, tolerance);
}

// ITRF is recognised by the datum's own name but measured against the GRS 1980 figure, so modes 0
// and 2 answer the same as is_grs80.
bool geodetic_datum::is_itrf(int mode, double tolerance) const
{
  return matches(std::string("ITRF"), grs1980_datum(), mode, tolerance);
}

void geodetic_datum::set_transformation(transformation* t, bool copy)
{
  // Resetting a unique_ptr to the pointer it already holds would delete the object and keep a
  // dangling pointer.
  if (t == transformation_.get())
    return;
  if (copy && t)
    transformation_ = t->clone();
  else
    transformation_.reset(t);
}

geodetic_datum geodetic_datum::grs1980_datum()
{
  geodetic_datum result("GRS 1980", datum_ellipsoid::grs1980(), datum_meridian());
  result.set_authority("EPSG", 4019);
  result.datum_item.set_name("Geodetic Reference System 1980");
  result.datum_item.set_authority("EPSG", 6019);
  return result;
}

geodetic_datum geodetic_datum::wgs84()
{
  geodetic_datum result(datum_ellipsoid::wgs84(), datum_meridian());
  result.set_name("WGS 84");
  // The item itself carries the EPSG code of the geographic system, and datum_item that of the
  // datum, 6326.
  result.set_authority("EPSG", 4326);
  result.datum_item.set_name("World Geodetic System 1984");
  result.datum_item.set_authority("EPSG", 6326);
  return result;
}

} // namespace Rux::geo2
