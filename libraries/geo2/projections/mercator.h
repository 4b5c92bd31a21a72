#pragma once
// The ellipsoidal Mercator projection in EPSG's three variants: A (9804, the scale at the
// equator), B (9805, a standard parallel) and C (1044, variant B with a false origin at a given
// latitude); the variant number selects the behaviour. And the Popular Visualisation
// Pseudo-Mercator (1024): spherical formulas on ellipsoidal coordinates with R = a.

#include <memory>

#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

class mercator : public map_projection
{
public:
  // λ0 = 0, scale 1 on WGS 84.
  mercator();
  mercator(const mercator&) = default;

  static mercator variant_a(const datum_ellipsoid& ell, const vertex3d& natural_origin, double false_easting,
                            double false_northing, double k0);
  static mercator variant_b(const datum_ellipsoid& ell, double longitude_of_origin, double false_easting,
                            double false_northing, double standard_parallel);
  static mercator variant_c(const datum_ellipsoid& ell, double longitude_of_origin, double latitude_of_false_origin,
                            double standard_parallel, double easting_at_false_origin, double northing_at_false_origin);
  // The standard parallel follows from the scale factor.
  static mercator variant_c_by_scale(const datum_ellipsoid& ell, double longitude_of_origin,
                                     double latitude_of_false_origin, double easting_at_false_origin,
                                     double northing_at_false_origin, double k0);

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<mercator>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(mercator); }
  int32_t method_code() const override;
  std::string method_name() const override;
  uint32_t tag() const override { return make_tag('f', 'm', 'e', 'r'); }

  double convergence(const vertex3d&) const override { return 0.0; }
  std::pair<double, double> scale_factors(const vertex3d& p) const override;
  bool is_conformal() const override { return true; }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7 || id == 11 || id == 12 || id == 26; }
  // The multipliers from the scale or the standard parallel, and the variant C offset.
  void parameters_changed() override;

  // Northing of the false origin's latitude (variant C), metres.
  double MF = 0.0;

protected:
  mercator(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin, double k0)
      : map_projection(ell, natural_origin, false_origin, k0)
  {}
  vertex3d inverse_point(const vertex3d& p) const;
};

class reverse_mercator : public mercator
{
public:
  explicit reverse_mercator(const mercator& forward) : mercator(forward) {}

  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, inverse_point(p)); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_mercator>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<mercator>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_mercator); }
  int32_t method_code() const override { return -mercator::method_code(); }
  uint32_t tag() const override { return make_tag('r', 'm', 'e', 'r'); }
};

class pseudo_mercator : public map_projection
{
public:
  pseudo_mercator();
  // Marks ids 7 to 10, and 11 when k0 is not exactly 1.
  pseudo_mercator(const datum_ellipsoid& ell, const vertex3d& natural_origin, double false_easting,
                  double false_northing, double k0);
  pseudo_mercator(const pseudo_mercator&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<pseudo_mercator>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(pseudo_mercator); }
  int32_t method_code() const override { return 1024; }
  std::string method_name() const override { return "Popular Visualisation Pseudo Mercator"; }
  uint32_t tag() const override { return make_tag('f', 'w', 'e', 'b'); }

  double convergence(const vertex3d&) const override { return 0.0; }
  std::pair<double, double> scale_factors(const vertex3d& p) const override;
  bool is_conformal() const override { return false; }
  bool is_significant(int32_t id) const override { return id == 6; }
  // R = a of the current ellipsoid.
  void parameters_changed() override;

  // Scale of the line leaving the point in azimuth `alpha`, without the multipliers.
  virtual double scale_in_azimuth(const vertex3d& p, double alpha) const;
  virtual double maximum_angular_distortion(const vertex3d& p) const;

  double radius() const { return auxiliary_sphere_radius(); }

protected:
  vertex3d inverse_point(const vertex3d& p) const;
};

class reverse_pseudo_mercator : public pseudo_mercator
{
public:
  explicit reverse_pseudo_mercator(const pseudo_mercator& forward) : pseudo_mercator(forward) {}

  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, inverse_point(p)); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_pseudo_mercator>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<pseudo_mercator>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_pseudo_mercator); }
  int32_t method_code() const override { return -1024; }
  uint32_t tag() const override { return make_tag('r', 'w', 'e', 'b'); }
};

} // namespace Rux::geo2
