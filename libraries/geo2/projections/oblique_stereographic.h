#pragma once
// Oblique stereographic double projection (EPSG 9809): the ellipsoid is mapped conformally onto
// the Gauss sphere of the latitude of origin, which is then projected stereographically from the
// antipode of the origin. The Dutch and several Canadian grids use it.

#include <memory>

#include "libraries/geo2/projections/latitudes.h"
#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

class stereographic : public map_projection
{
public:
  stereographic();
  // Marks ids 7 to 11.
  stereographic(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin, double k0);
  stereographic(const stereographic&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<stereographic>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(stereographic); }
  int32_t method_code() const override { return 9809; }
  std::string method_name() const override { return "Oblique Stereographic"; }
  uint32_t tag() const override { return make_tag('f', 'o', 's', 't'); }

  double convergence(const vertex3d& p) const override;
  std::pair<double, double> scale_factors(const vertex3d& p) const override;
  bool is_conformal() const override { return true; }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7 || id == 8; }
  // The Gauss sphere at φ0 and the conformal latitude of the origin.
  void parameters_changed() override;

  conformal_sphere sphere{datum_ellipsoid::wgs84(), 0.0, 0.0};
  double two_r = 0.0;
  double sin_chi0 = 0.0;
  double cos_chi0 = 1.0;

protected:
  vertex3d inverse_point(const vertex3d& p) const;
};

class reverse_stereographic : public stereographic
{
public:
  using stereographic::stereographic;
  explicit reverse_stereographic(const stereographic& forward) : stereographic(forward) {}

  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, inverse_point(p)); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_stereographic>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<stereographic>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_stereographic); }
  int32_t method_code() const override { return -9809; }
  uint32_t tag() const override { return make_tag('r', 'o', 's', 't'); }
};

} // namespace Rux::geo2
