/*
 * Builds named meridians, writes their numbered parameters as text and looks them up by code or
 * name. Longitudes are held in radians throughout, and the attached unit does not change that.
 * Both lookups walk a catalogue that is built anew on each call, return a copy of the first match,
 * and fall back to the marker value from `invalid`.
 */
#include "libraries/geo2/model/prime_meridian.h"

#include <cmath>
#include <sstream>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/text_match.h"
#include "libraries/geo2/transformations/angle_text.h"

namespace Rux::geo2
{

bool prime_meridian::operator==(const prime_meridian& other) const
{
  // Longitudes are not wrapped, so 0 and 2 pi differ; this keeps `invalid()` distinct from
  // `greenwich()`.
  return std::fabs(longitude - other.longitude) < unit_epsilon;
}

datum_meridian::datum_meridian() : prime_meridian(0.0), geodetic_item("Greenwich")
{
  set_unit(unit_of_measure::degree());
  update_unit();
  set_authority("EPSG", 8901);
}

datum_meridian::datum_meridian(const std::string& n, double lon) : datum_meridian(n, prime_meridian(lon))
{}

datum_meridian::datum_meridian(const std::string& n, const prime_meridian& meridian)
    : prime_meridian(meridian), geodetic_item(n)
{
  datum_meridian::set_default_unit();
}

std::string datum_meridian::parameter_text(int number) const
{
  namespace p = figure_parameter;
  // The classic locale keeps the decimal point a dot whatever the program's global locale is.
  auto fixed = [](double value, int decimals) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
  };
  switch (number)
  {
  case p::authority_name: return authority.name;
  case p::authority_code: return std::to_string(authority.code);
  case p::meridian_name: return name;
  // Ten decimals of a radian: the catalogue's Paris gives 0.0407923444.
  case p::longitude: return fixed(longitude, 10);
  case p::unit_name: return unit_.name;
  case p::unit_factor: return fixed(unit_.factor, 15);
  default: return "unknown parameter";
  }
}

datum_meridian datum_meridian::greenwich()
{
  return datum_meridian();
}

datum_meridian datum_meridian::invalid(const std::string& n)
{
  return datum_meridian(n, 2.0 * pi);
}

namespace
{

// Entries are defined in packed sexagesimal degrees (DDD.MMSSsss) as geodetic tables state them.
datum_meridian packed(const char* n, double value, const char* registry, int32_t code)
{
  // The divisor is the number of degrees in a radian. Lisbon's -9.0754862 reads as 9°07'54.862" W,
  // which is -9.131906 degrees or about -0.15938 radians.
  datum_meridian result(n, packed_dms_to_degrees(value) / 57.29577951308232);
  result.set_unit(unit_of_measure::sexagesimal_dms());
  result.set_authority(registry, code);
  return result;
}

} // namespace

std::vector<datum_meridian> datum_meridian::catalogue()
{
  // Entered directly in radians because its unit is the grad, not packed degrees; the value equals
  // 2.5969213 grad.
  datum_meridian paris("Paris", 0.04079234439015428);
  paris.set_unit(unit_of_measure::grad());
  paris.set_authority("EPSG", 8903);
  return {
      greenwich(),
      packed("Lisbon", -9.0754862, "EPSG", 8902),
      paris,
      packed("Bogota", -74.04513, "EPSG", 8904),
      // 3°41'14.55" W as the EPSG dataset corrected it; the older 3°41'16.58" is 60 m off.
      packed("Madrid", -3.411455, "EPSG", 8905),
      packed("Rome", 12.27084, "EPSG", 8906),
      packed("Bern", 7.26225, "EPSG", 8907),
      packed("Jakarta", 106.482779, "EPSG", 8908),
      packed("Ferro", -17.4, "EPSG", 8909),
      packed("Brussels", 4.220471, "EPSG", 8910),
      packed("Stockholm", 18.03298, "EPSG", 8911),
      packed("Athens", 23.4258815, "EPSG", 8912),
      packed("Oslo", 10.43225, "EPSG", 8913),
      packed("Paris RGS", 2.201395, "EPSG", 8914),
      packed("Amsterdam", 4.530195, "RUX", 8920),
  };
}

datum_meridian datum_meridian::from_code(int32_t code)
{
  // The range test spares building the catalogue for foreign codes and must be widened when an
  // entry outside it is added. A gap inside the range, such as 8915, ends at `invalid()`.
  if (code >= 8901 && code <= 8920)
    for (const datum_meridian& candidate : catalogue())
      if (candidate.authority.code == code)
        return candidate;
  return invalid();
}

datum_meridian datum_meridian::from_name(const std::string& text)
{
  // The entry's name is sought inside `text`, so "NTF (Paris)" finds Paris. Text that matches
  // nothing becomes the name of the invalid meridian, so the caller can still report it.
  if (!text.empty())
    for (const datum_meridian& candidate : catalogue())
      if (contains_no_case(text, candidate.name))
        return candidate;
  return invalid(text);
}

} // namespace Rux::geo2
