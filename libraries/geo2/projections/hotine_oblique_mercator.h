#pragma once
// Hotine oblique Mercator on the ellipsoid, in three variants chosen by the variant parameter: A
// (EPSG 9812, grid origin at the natural origin of the (u, v) system), B (9815, grid origin at the
// projection centre) and the Swiss oblique cylindrical form (9814, B with an initial line running
// east). The ellipsoid is mapped onto a surface of constant total curvature ("aposphere") and
// projected by a Mercator whose central line is the initial line of the grid.

#include <memory>

#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

class hotine_oblique_mercator : public map_projection
{
public:
  hotine_oblique_mercator();
  // Variant A: marks ids 7 to 11, 14 and 15.
  hotine_oblique_mercator(const datum_ellipsoid& ell, const vertex3d& projection_centre, const vertex3d& false_origin,
                          double kc, double azimuth, double rectified_grid_angle);
  // Variant B (the Swiss form when the azimuth is a quarter turn within 1e-9): the same parameters,
  // the false easting and northing being those of the projection centre.
  hotine_oblique_mercator(const datum_ellipsoid& ell, const vertex3d& projection_centre, double false_easting,
                          double false_northing, double kc, double azimuth, double rectified_grid_angle);
  hotine_oblique_mercator(const hotine_oblique_mercator&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<hotine_oblique_mercator>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(hotine_oblique_mercator); }
  int32_t method_code() const override;
  std::string method_name() const override;
  uint32_t tag() const override { return make_tag('f', 'h', 'o', 'm'); }

  // The numerical factors, both replaced by their mean: the projection is conformal, and the mean
  // halves the differencing error.
  std::pair<double, double> scale_factors(const vertex3d& p) const override;
  bool is_conformal() const override { return true; }
  bool is_significant(int32_t id) const override
  {
    return id == 6 || id == 7 || id == 8 || id == 14 || id == 15 || id == 26;
  }
  // A centre on a pole, or a central line along the equator (where the natural origin, the
  // crossing of the central line with the equator, is undefined), defines no projection: every point
  // then raises undefined_result.
  void parameters_changed() override;

  bool defined = true;
  double A_prime = 0.0;
  double B = 0.0;
  double H = 0.0;
  double sin_gamma0 = 0.0;
  double cos_gamma0 = 1.0;
  double sin_gammac = 0.0;
  double cos_gammac = 1.0;
  double uc = 0.0;
  double lambda0 = 0.0;

protected:
  vertex3d inverse_point(const vertex3d& p) const;
};

class reverse_hotine_oblique_mercator : public hotine_oblique_mercator
{
public:
  using hotine_oblique_mercator::hotine_oblique_mercator;
  explicit reverse_hotine_oblique_mercator(const hotine_oblique_mercator& forward) : hotine_oblique_mercator(forward) {}

  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, inverse_point(p)); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_hotine_oblique_mercator>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<hotine_oblique_mercator>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_hotine_oblique_mercator); }
  int32_t method_code() const override { return -hotine_oblique_mercator::method_code(); }
  uint32_t tag() const override { return make_tag('r', 'h', 'o', 'm'); }
};

// 9815 for variant 2, 9814 for variant 3, 9812 otherwise.
int32_t hotine_oblique_mercator_method_code(int32_t variant);

} // namespace Rux::geo2
