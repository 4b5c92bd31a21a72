#pragma once
// Polar stereographic projection on the ellipsoid in EPSG's three variants, selected by the
// variant parameter: A (9810, the scale factor at the pole), B (9829, a standard parallel of true
// scale) and C (9830, a standard parallel through which the false origin passes). The Universal
// Polar Stereographic zones are recognised from the stored parameters whatever the variant.

#include <memory>

#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

class polar_stereographic : public map_projection
{
public:
  polar_stereographic();
  // Variant A: marks ids 7 to 11; the hemisphere of φ0 chooses the pole.
  polar_stereographic(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin,
                      double k0);
  // Variant B: marks ids 8, 9, 10 and 12; the pole on the side of the standard parallel.
  polar_stereographic(const datum_ellipsoid& ell, double longitude_of_origin, double standard_parallel,
                      const vertex3d& false_origin);
  // Variant C: the same parameters, the easting and northing being those of the false origin on the
  // standard parallel.
  polar_stereographic(const datum_ellipsoid& ell, double longitude_of_origin, double standard_parallel,
                      double easting_at_false_origin, double northing_at_false_origin);
  polar_stereographic(const polar_stereographic&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<polar_stereographic>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(polar_stereographic); }
  int32_t method_code() const override;
  std::string method_name() const override;
  uint32_t tag() const override { return make_tag('f', 'p', 's', 't'); }

  // pole_sign·(λ − λ0) into [−π, π).
  double convergence(const vertex3d& p) const override;
  // (k, k), the axis factor included; its limit at the pole.
  std::pair<double, double> scale_factors(const vertex3d& p) const override;
  bool is_conformal() const override { return true; }
  bool is_ups() const override { return is_north_zone() || is_south_zone(); }
  bool is_north_zone() const { return is_ups_zone(1.0); }
  bool is_south_zone() const { return is_ups_zone(-1.0); }
  // The latitude of origin too: it chooses the pole of variant A.
  bool is_significant(int32_t id) const override { return id == 6 || id == 7 || id == 11 || id == 12 || id == 26; }
  // ρ's factor and the variant's axis factors or false-origin offset.
  void parameters_changed() override;

  double pole_sign = 1.0;
  double rho_factor = 0.0;
  double rho_f = 0.0;
  // Coefficients of sin 2χ to sin 8χ in the series for the latitude of a conformal latitude.
  double latitude_series[4] = {};

protected:
  vertex3d inverse_point(const vertex3d& p) const;

private:
  bool is_ups_zone(double sign) const;
};

class reverse_polar_stereographic : public polar_stereographic
{
public:
  using polar_stereographic::polar_stereographic;
  explicit reverse_polar_stereographic(const polar_stereographic& forward) : polar_stereographic(forward) {}

  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, inverse_point(p)); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_polar_stereographic>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<polar_stereographic>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_polar_stereographic); }
  int32_t method_code() const override { return -polar_stereographic::method_code(); }
  uint32_t tag() const override { return make_tag('r', 'p', 's', 't'); }
};

// 9829 for variant 2, 9830 for variant 3, 9810 otherwise.
int32_t polar_stereographic_method_code(int32_t variant);
// The value a UPS zone gives a parameter: ±90 (degrees, by hemisphere) for 7, 2000000 for 9 and 10,
// 0.994 for 11; 0 for other ids.
double ups_default_parameter(int32_t id, bool north);

} // namespace Rux::geo2
