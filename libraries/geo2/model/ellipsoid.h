#pragma once
// The ellipsoid of revolution under every datum, projection and transformation: the bare
// figure with its radii of curvature, and the named, authority-coded datum ellipsoid with the
// library's catalogue of twelve ellipsoids, looked up by EPSG code or recognised in free text.
// Lengths are metres and angles radians.

#include <string>
#include <vector>

#include "libraries/geo2/model/geodetic_item.h"

namespace Rux::geo2
{

// The sine of a latitude. The per-point code of projections and datum operations already
// holds it, so the curvature operations take it in place of the latitude to save a sine.
struct sin_latitude
{
  double value;
};

class ellipsoid
{
public:
  ellipsoid() : ellipsoid(6378137.0, 298.257223563) {}
  // An inverse flattening of 0 gives a sphere of radius `semi_major`; a negative, infinite or NaN
  // one gives no figure (b and the rest NaN, refused by is_usable_figure).
  ellipsoid(double semi_major, double inverse_flattening);
  ellipsoid(const ellipsoid&) = default;
  ellipsoid& operator=(const ellipsoid&) = default;
  virtual ~ellipsoid() = default;

  // From the semi-minor axis; b = a gives a sphere of radius a, b > a, infinite or NaN no figure.
  static ellipsoid from_semi_minor_axis(double semi_major, double semi_minor);
  // e2 = 0 gives a sphere; e2 below 0 (however small) or above 1, or NaN, no figure.
  static ellipsoid from_eccentricity_squared(double semi_major, double eccentricity_squared);

  // 0 for a sphere; NaN for no figure.
  double inverse_flattening() const { return f == 0.0 ? 0.0 : 1.0 / f; }

  // Both axes within 0.1 mm.
  bool operator==(const ellipsoid& other) const;
  bool operator!=(const ellipsoid& other) const { return !(*this == other); }

  double meridian_radius(double phi) const;
  double meridian_radius(sin_latitude s) const;
  double prime_vertical_radius(double phi) const;
  double prime_vertical_radius(sin_latitude s) const;
  double parallel_radius(double phi) const;
  double parallel_radius(sin_latitude s) const;
  double radius_ratio(double phi) const;
  double radius_ratio(sin_latitude s) const;
  double w_factor(double sin_phi) const;
  double v_factor(double cos_phi) const;
  double gaussian_radius(double phi) const;
  double gaussian_radius(sin_latitude s) const;
  double azimuth_radius(double phi, double azimuth) const;
  double geocentric_radius(double phi) const;
  double height_reduction_factor(double phi, double height) const;
  double quarter_meridian() const;
  double mean_axis_radius() const;
  double mean_radius() const;
  double authalic_radius() const;
  double volumetric_radius() const;
  double rectifying_radius() const;

  double a = 0.0;
  double b = 0.0;
  double f = 0.0;
  double e = 0.0;
  double e_prime = 0.0;
  double e2 = 0.0;
  double e_prime2 = 0.0;
};

// A figure that maps, projects and carries geodesics: both axes finite and above 0, the minor
// not above the major, so a flattening from 0 up to below 1. A semi-major axis of 0 or below, a sphere of radius 0, a flattening or
// eccentricity of 1 (semi-minor axis 0) and the figures the constructors leave without a minor
// axis (a negative or NaN inverse flattening, b above a, e2 below 0 or above 1) are no figure;
// both engines' projection factories refuse them, as PROJ does.
bool is_usable_figure(double semi_major, double semi_minor);
// The figure's own refusal, for what is built on it: throws geo_error with the library's message
// when `figure` is no usable figure.
void require_usable_figure(const ellipsoid& figure);
inline constexpr const char* unusable_figure_message =
    "geo2::error: the ellipsoid is no figure (an axis is 0 or below or not finite, or the minor axis exceeds "
    "the major)";

// Free forms on plain numbers. An inverse flattening of 0 stands for a sphere throughout.
double semi_minor_axis(double a, double inverse_flattening);
double inverse_flattening(double a, double b);
double flattening(double a, double b);
double eccentricity(double inverse_flattening, bool squared);
double second_eccentricity(double inverse_flattening, bool squared);

// Parameter numbers shared by the ellipsoid and prime-meridian texts.
namespace figure_parameter
{
inline constexpr int authority_name = 2;
inline constexpr int authority_code = 3;
inline constexpr int ellipsoid_name = 4;
inline constexpr int semi_major_axis = 6;
inline constexpr int semi_minor_axis = 7;
inline constexpr int flattening = 8;
inline constexpr int inverse_flattening = 9;
inline constexpr int first_eccentricity = 10;
inline constexpr int second_eccentricity = 11;
inline constexpr int meridian_name = 12;
inline constexpr int longitude = 13;
inline constexpr int unit_name = 14;
inline constexpr int unit_factor = 15;
} // namespace figure_parameter

class datum_ellipsoid : public ellipsoid, public geodetic_item
{
public:
  // WGS 84 with its EPSG code.
  datum_ellipsoid() : datum_ellipsoid(wgs84()) {}
  datum_ellipsoid(const std::string& name, double semi_major, double inverse_flattening);
  datum_ellipsoid(const std::string& name, const ellipsoid& figure);
  datum_ellipsoid(const datum_ellipsoid&) = default;
  datum_ellipsoid& operator=(const datum_ellipsoid&) = default;
  ~datum_ellipsoid() override = default;

  void set_default_unit() override { unit_of_measure::assign(unit_, unit_of_measure::metre()); }
  void set_default_area() override { set_world_area(); }

  // Both axes strictly within `tolerance` metres.
  bool within(const ellipsoid& other, double tolerance) const;
  // Mode 0: figure equality; 1: the name holds every token; 2: `within` the tolerance;
  // 3 and others: both the tokens and `within`.
  bool matches(const std::string& token, const ellipsoid& reference, int mode, double tolerance) const;
  bool matches(const std::vector<std::string>& tokens, const ellipsoid& reference, int mode, double tolerance) const;
  bool is_wgs84(int mode, double tolerance) const;
  bool is_grs80(int mode, double tolerance) const;
  bool is_itrf_grs80(int mode, double tolerance) const;

  std::string parameter_text(int number) const;

  static datum_ellipsoid wgs84();
  static datum_ellipsoid grs1980();
  // a = b = -1: what the lookups give when they find nothing; callers test a > 0.
  static datum_ellipsoid invalid(const std::string& name = {});
  static std::vector<datum_ellipsoid> catalogue();
  static datum_ellipsoid from_code(int32_t code);
  // Recognises an ellipsoid in an ellipsoid or datum name ("ETRS89" and "NAD83" give GRS 1980).
  static datum_ellipsoid from_name(const std::string& text);
};

} // namespace Rux::geo2
