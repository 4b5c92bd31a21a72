#include "libraries/geo2/model/ellipsoid.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/text_match.h"

namespace Rux::geo2
{

namespace
{

// Equality of lengths and axes.
constexpr double length_epsilon = 1e-4;

} // namespace

ellipsoid::ellipsoid(double semi_major, double invf) : a(semi_major), b(semi_major)
{
  // An inverse flattening of 0 is the sphere, as the datasets and WKT texts write one. One below 0
  // (a minor axis above the major one) or not a number is no figure: its minor axis and what
  // follows from it are not numbers, so that everything built on it refuses it
  // (is_usable_figure), as PROJ refuses it, rather than working on a sphere of radius a.
  // An infinite one is no encoding of the sphere either (PROJ: "Must specify ellipsoid or
  // sphere"): only 0 is.
  if (invf == 0.0 && std::isfinite(semi_major))
    return;
  if (!(invf > 0.0) || !std::isfinite(invf))
  {
    b = f = e = e_prime = e2 = e_prime2 = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  f = 1.0 / invf;
  b = (1.0 - f) * a;
  const double d = a * a - b * b;
  e2 = d / (a * a);
  e_prime2 = d / (b * b);
  e = std::sqrt(e2);
  e_prime = std::sqrt(e_prime2);
  // A flattening so near 1 that the squared eccentricity rounds to 1 (rf 1 + 2^-52, a minor axis
  // of 1e-300 m) is a needle, no figure: as PROJ refuses it ("Must specify ellipsoid or sphere").
  if (!is_usable_figure(a, b) || !(e2 < 1.0))
    b = f = e = e_prime = e2 = e_prime2 = std::numeric_limits<double>::quiet_NaN();
}

ellipsoid ellipsoid::from_semi_minor_axis(double semi_major, double semi_minor)
{
  // An infinite minor axis would give a flattening of minus infinity, whose inverse is the 0 of
  // the sphere: it is no figure. b = a is the sphere.
  if (!std::isfinite(semi_minor))
    return ellipsoid(semi_major, std::numeric_limits<double>::quiet_NaN());
  const double flat = 1.0 - semi_minor / semi_major;
  return ellipsoid(semi_major, flat == 0.0 ? 0.0 : 1.0 / flat);
}

ellipsoid ellipsoid::from_eccentricity_squared(double semi_major, double eccentricity_squared)
{
  // e2 = 0 is the sphere; a negative one, however small (1 - sqrt(1 - e2) rounds to the 0 of the
  // sphere from -1e-16 on), is no figure.
  if (eccentricity_squared == 0.0)
    return ellipsoid(semi_major, 0.0);
  if (!(eccentricity_squared > 0.0))
    return ellipsoid(semi_major, std::numeric_limits<double>::quiet_NaN());
  const double flat = 1.0 - std::sqrt(1.0 - eccentricity_squared);
  return ellipsoid(semi_major, flat == 0.0 ? 0.0 : 1.0 / flat);
}

bool ellipsoid::operator==(const ellipsoid& other) const
{
  return std::fabs(a - other.a) < length_epsilon && std::fabs(b - other.b) < length_epsilon;
}

double ellipsoid::meridian_radius(double phi) const
{
  return meridian_radius(sin_latitude{std::sin(phi)});
}

double ellipsoid::meridian_radius(sin_latitude s) const
{
  const double w = w_factor(s.value);
  return a * (1.0 - e2) / (w * w * w);
}

double ellipsoid::prime_vertical_radius(double phi) const
{
  return prime_vertical_radius(sin_latitude{std::sin(phi)});
}

double ellipsoid::prime_vertical_radius(sin_latitude s) const
{
  return a / w_factor(s.value);
}

double ellipsoid::parallel_radius(double phi) const
{
  return prime_vertical_radius(phi) * std::cos(phi);
}

double ellipsoid::parallel_radius(sin_latitude s) const
{
  return prime_vertical_radius(s) * std::sqrt(1.0 - s.value * s.value);
}

double ellipsoid::radius_ratio(double phi) const
{
  return radius_ratio(sin_latitude{std::sin(phi)});
}

double ellipsoid::radius_ratio(sin_latitude s) const
{
  return (1.0 - e2 * s.value * s.value) / (1.0 - e2);
}

double ellipsoid::w_factor(double sin_phi) const
{
  return std::sqrt(1.0 - e2 * sin_phi * sin_phi);
}

double ellipsoid::v_factor(double cos_phi) const
{
  return std::sqrt(1.0 + e_prime2 * cos_phi * cos_phi);
}

double ellipsoid::gaussian_radius(double phi) const
{
  return gaussian_radius(sin_latitude{std::sin(phi)});
}

double ellipsoid::gaussian_radius(sin_latitude s) const
{
  return a * std::sqrt(1.0 - e2) / (1.0 - e2 * s.value * s.value);
}

double ellipsoid::azimuth_radius(double phi, double azimuth) const
{
  const double s = std::sin(phi);
  const double ca = std::cos(azimuth);
  const double sa = std::sin(azimuth);
  return 1.0 / (ca * ca / meridian_radius(sin_latitude{s}) + sa * sa / prime_vertical_radius(sin_latitude{s}));
}

double ellipsoid::geocentric_radius(double phi) const
{
  const double s = std::sin(phi);
  const double c = std::cos(phi);
  const double k = (1.0 - e2) * s;
  return prime_vertical_radius(sin_latitude{s}) * std::sqrt(c * c + k * k);
}

double ellipsoid::height_reduction_factor(double phi, double height) const
{
  const double r = gaussian_radius(phi);
  return r / (r + height);
}

double ellipsoid::quarter_meridian() const
{
  const double e4 = e2 * e2;
  return std::numbers::pi / 2.0 * a * (1.0 - e2) *
         (1.0 + 0.75 * e2 + 45.0 / 64.0 * e4 + 175.0 / 256.0 * e4 * e2 + 11025.0 / 16384.0 * e4 * e4);
}

double ellipsoid::mean_axis_radius() const
{
  return a * (1.0 - f / 2.0);
}

double ellipsoid::mean_radius() const
{
  return a * (1.0 - f / 3.0);
}

double ellipsoid::authalic_radius() const
{
  // The closed form divides by e; a sphere is its own authalic sphere.
  if (e == 0.0)
    return a;
  return a * std::sqrt((1.0 - (1.0 - e2) / (2.0 * e) * std::log((1.0 - e) / (1.0 + e))) / 2.0);
}

double ellipsoid::volumetric_radius() const
{
  return a * std::cbrt(1.0 - f);
}

double ellipsoid::rectifying_radius() const
{
  return std::pow((std::pow(a, 1.5) + std::pow(b, 1.5)) / 2.0, 2.0 / 3.0);
}

double semi_minor_axis(double a, double invf)
{
  return invf == 0.0 ? a : (1.0 - 1.0 / invf) * a;
}

double inverse_flattening(double a, double b)
{
  return a == b ? 0.0 : a / (a - b);
}

double flattening(double a, double b)
{
  return a == b ? 0.0 : (a - b) / a;
}

double eccentricity(double invf, bool squared)
{
  // An inverse flattening of 0 is the sphere everywhere else in the library.
  if (invf == 0.0)
    return 0.0;
  const double flat = 1.0 / invf;
  const double ee = (2.0 - flat) * flat;
  return squared ? ee : std::sqrt(ee);
}

double second_eccentricity(double invf, bool squared)
{
  if (invf == 0.0)
    return 0.0;
  const double ee = eccentricity(invf, true);
  const double ep2 = ee / (1.0 - ee);
  return squared ? ep2 : std::sqrt(ep2);
}

bool is_usable_figure(double semi_major, double semi_minor)
{
  if (!(std::isfinite(semi_major) && std::isfinite(semi_minor) && semi_major > 0.0 && semi_minor > 0.0 &&
        semi_minor <= semi_major))
    return false;
  // The squared eccentricity as PROJ works it out from the axes, 2f - f^2, and as 1 - (b/a)^2: a
  // figure on which either rounds to 1 is a needle.
  const double f = 1.0 - semi_minor / semi_major, r = semi_minor / semi_major;
  return 2.0 * f - f * f < 1.0 && 1.0 - r * r < 1.0;
}

void require_usable_figure(const ellipsoid& figure)
{
  if (!is_usable_figure(figure.a, figure.b))
    throw geo_error(unusable_figure_message);
}

datum_ellipsoid::datum_ellipsoid(const std::string& n, double semi_major, double invf)
    : datum_ellipsoid(n, ellipsoid(semi_major, invf))
{}

datum_ellipsoid::datum_ellipsoid(const std::string& n, const ellipsoid& figure) : ellipsoid(figure), geodetic_item(n)
{
  datum_ellipsoid::set_default_unit();
}

bool datum_ellipsoid::within(const ellipsoid& other, double tolerance) const
{
  return std::fabs(a - other.a) < tolerance && std::fabs(b - other.b) < tolerance;
}

bool datum_ellipsoid::matches(const std::string& token, const ellipsoid& reference, int mode, double tolerance) const
{
  return matches(std::vector<std::string>{token}, reference, mode, tolerance);
}

bool datum_ellipsoid::matches(const std::vector<std::string>& tokens, const ellipsoid& reference, int mode,
                              double tolerance) const
{
  if (mode == 0)
    return reference == *this;
  if (mode == 2)
    return within(reference, tolerance);
  for (const std::string& token : tokens)
    if (!contains_no_case(name, token))
      return false;
  return mode == 1 || within(reference, tolerance);
}

bool datum_ellipsoid::is_wgs84(int mode, double tolerance) const
{
  return matches(std::vector<std::string>{"WGS", "84"}, wgs84(), mode, tolerance);
}

bool datum_ellipsoid::is_grs80(int mode, double tolerance) const
{
  return matches(std::vector<std::string>{"GRS", "80"}, grs1980(), mode, tolerance);
}

bool datum_ellipsoid::is_itrf_grs80(int mode, double tolerance) const
{
  return matches(std::string("ITRF"), grs1980(), mode, tolerance);
}

namespace
{

std::string fixed(double value, int decimals)
{
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.setf(std::ios::fixed);
  out.precision(decimals);
  out << value;
  return out.str();
}

datum_ellipsoid entry(const char* n, const ellipsoid& figure, int32_t code)
{
  datum_ellipsoid result(n, figure);
  result.set_authority("EPSG", code);
  return result;
}

} // namespace

std::string datum_ellipsoid::parameter_text(int number) const
{
  namespace p = figure_parameter;
  switch (number)
  {
  case p::authority_name: return authority.name;
  case p::authority_code: return std::to_string(authority.code);
  case p::ellipsoid_name: return name;
  case p::semi_major_axis: return fixed(a, 4);
  case p::semi_minor_axis: return fixed(b, 4);
  case p::flattening: return fixed(f, 10);
  case p::inverse_flattening: return fixed(f == 0.0 ? 0.0 : 1.0 / f, 10);
  case p::first_eccentricity: return fixed(e, 10);
  case p::second_eccentricity: return fixed(e_prime, 10);
  case p::unit_name: return unit_.name;
  case p::unit_factor: return fixed(unit_.factor, 15);
  default: return "unknown parameter";
  }
}

datum_ellipsoid datum_ellipsoid::wgs84()
{
  datum_ellipsoid result = entry("WGS 84", ellipsoid(6378137.0, 298.257223563), 7030);
  result.update_unit();
  return result;
}

datum_ellipsoid datum_ellipsoid::grs1980()
{
  datum_ellipsoid result = entry("GRS 1980", ellipsoid(6378137.0, 298.257222101), 7019);
  result.update_unit();
  return result;
}

datum_ellipsoid datum_ellipsoid::invalid(const std::string& n)
{
  datum_ellipsoid result(n, ellipsoid(-1.0, 0.0));
  return result;
}

std::vector<datum_ellipsoid> datum_ellipsoid::catalogue()
{
  return {
      wgs84(),
      grs1980(),
      entry("Airy 1830", ellipsoid(6377563.396, 299.3249646), 7001),
      entry("Airy Modified 1849", ellipsoid(6377340.189, 299.3249646), 7002),
      entry("Bessel 1841", ellipsoid(6377397.155, 299.1528128), 7004),
      entry("Clarke 1866", from_semi_minor_axis(6378206.4, 6356583.8), 7008),
      entry("Clarke 1880 (IGN)", from_semi_minor_axis(6378249.2, 6356515.0), 7011),
      entry("Clarke 1880 (RGS)", ellipsoid(6378249.145, 293.465), 7012),
      entry("Clarke 1880 (Arc)", ellipsoid(6378249.145, 293.4663077), 7013),
      entry("Everest 1830 (1967 Definition)", ellipsoid(6377298.556, 300.8017), 7016),
      entry("International 1924", ellipsoid(6378388.0, 297.0), 7022),
      entry("Krassowsky 1940", ellipsoid(6378245.0, 298.3), 7024),
  };
}

datum_ellipsoid datum_ellipsoid::from_code(int32_t code)
{
  if (code > 0)
    for (const datum_ellipsoid& candidate : catalogue())
      if (candidate.authority.code == code)
        return candidate;
  return invalid();
}

datum_ellipsoid datum_ellipsoid::from_name(const std::string& text)
{
  if (text.empty())
    return invalid();
  auto has = [&](const char* token) { return contains_no_case(text, token); };
  if (has("WGS") && has("84"))
    return wgs84();
  // Datums realised on GRS 1980 are recognised by their own names before the catalogue.
  if ((has("GRS") && has("80")) || has("ITRF") || has("ETRS") || has("ETRF") || (has("NAD") && has("83")))
    return grs1980();
  for (const datum_ellipsoid& candidate : catalogue())
    if (contains_no_case(text, candidate.name))
      return candidate;
  return invalid(text);
}

} // namespace Rux::geo2
