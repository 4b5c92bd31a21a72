#pragma once
// Cylindrical projections with a linear longitude scale: the equidistant cylindrical on the
// ellipsoid (EPSG 1028; northings are meridian arcs from the equator, eastings arcs of the
// standard parallel), its spherical form (EPSG 1029; the latitude itself scaled by R) and the
// plate carrée (EPSG 9825), which hands longitude and latitude through unchanged as "grid"
// coordinates in radians.

#include <memory>

#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

class equidistant_cylindrical : public map_projection
{
public:
  equidistant_cylindrical();
  // Marks ids 7 to 10, and 11 when k0 is not 1; the standard parallel is φ0.
  equidistant_cylindrical(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin,
                          double k0);
  // Marks ids 8, 9, 10 and 12; φ0 = 0, k0 = 1.
  equidistant_cylindrical(const datum_ellipsoid& ell, double longitude_of_origin, double standard_parallel,
                          const vertex3d& false_origin);
  equidistant_cylindrical(const equidistant_cylindrical&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<equidistant_cylindrical>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(equidistant_cylindrical); }
  int32_t method_code() const override { return 1028; }
  std::string method_name() const override { return "Equidistant Cylindrical"; }
  uint32_t tag() const override { return make_tag('f', 'e', 'd', 'c'); }

  double convergence(const vertex3d&) const override { return 0.0; }
  bool is_conformal() const override { return false; }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7 || id == 12; }
  // R1 from the standard parallel: φ0 when it is not 0, else parameter 12.
  void parameters_changed() override;

  // Radius of the standard parallel, ν1·cos φ1.
  double R1 = 0.0;

protected:
  vertex3d inverse_point(const vertex3d& p) const;
};

class reverse_equidistant_cylindrical : public equidistant_cylindrical
{
public:
  using equidistant_cylindrical::equidistant_cylindrical;
  explicit reverse_equidistant_cylindrical(const equidistant_cylindrical& forward) : equidistant_cylindrical(forward) {}

  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, inverse_point(p)); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_equidistant_cylindrical>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<equidistant_cylindrical>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_equidistant_cylindrical); }
  int32_t method_code() const override { return -1028; }
  uint32_t tag() const override { return make_tag('r', 'e', 'd', 'c'); }
};

class equidistant_cylindrical_spherical : public map_projection
{
public:
  equidistant_cylindrical_spherical();
  // Variant 1: marks ids 7 to 10, and 11 when k0 is not 1; the standard parallel is φ0.
  equidistant_cylindrical_spherical(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                    const vertex3d& false_origin, double k0);
  // Variant 2: marks ids 7 to 10 and 12, and 11 when k0 is not 1.
  equidistant_cylindrical_spherical(const datum_ellipsoid& ell, const vertex3d& natural_origin,
                                    double standard_parallel, const vertex3d& false_origin, double k0);
  equidistant_cylindrical_spherical(const equidistant_cylindrical_spherical&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override
  {
    return std::make_unique<equidistant_cylindrical_spherical>(*this);
  }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(equidistant_cylindrical_spherical); }
  int32_t method_code() const override { return 1029; }
  std::string method_name() const override { return "Equidistant Cylindrical Spherical"; }
  uint32_t tag() const override { return make_tag('f', 'e', 'd', 's'); }

  double convergence(const vertex3d&) const override { return 0.0; }
  // (kx·f, ky) with f = 1/cos φ (1/cos(φ − φ0) in variant 3); (0, 0) at a pole.
  std::pair<double, double> scale_factors(const vertex3d& p) const override;
  bool is_conformal() const override { return false; }
  bool is_significant(int32_t id) const override { return id == 6 || id == 11 || id == 12 || id == 17 || id == 26; }
  // The radius (the conformal sphere's at φ1 when none is given, stored in parameter 17) and the
  // axis factors (k0·cos φ1, k0, 1).
  void parameters_changed() override;

  double radius() const { return auxiliary_sphere_radius(); }

protected:
  vertex3d inverse_point(const vertex3d& p) const;
};

class reverse_equidistant_cylindrical_spherical : public equidistant_cylindrical_spherical
{
public:
  using equidistant_cylindrical_spherical::equidistant_cylindrical_spherical;
  explicit reverse_equidistant_cylindrical_spherical(const equidistant_cylindrical_spherical& forward)
      : equidistant_cylindrical_spherical(forward)
  {}

  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, inverse_point(p)); }
  std::unique_ptr<transform> clone() const override
  {
    return std::make_unique<reverse_equidistant_cylindrical_spherical>(*this);
  }
  std::unique_ptr<transform> inverse() const override
  {
    return std::make_unique<equidistant_cylindrical_spherical>(*this);
  }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_equidistant_cylindrical_spherical); }
  int32_t method_code() const override { return -1029; }
  uint32_t tag() const override { return make_tag('r', 'e', 'd', 's'); }
};

class plate_carree : public map_projection
{
public:
  plate_carree() = default;
  // No parameters: origin (0, 0), false origin (0, 0), k0 = 1.
  explicit plate_carree(const datum_ellipsoid& ell);
  plate_carree(const plate_carree&) = default;

  vertex3d project(const vertex3d& p) const override { return p; }
  std::unique_ptr<transform> clone() const override { return std::make_unique<plate_carree>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(plate_carree); }
  int32_t method_code() const override { return 9825; }
  std::string method_name() const override { return "Plate Carree"; }
  uint32_t tag() const override { return make_tag('f', 'p', 'p', 'c'); }

  double convergence(const vertex3d&) const override { return 0.0; }
  bool is_conformal() const override { return false; }
  bool is_significant(int32_t) const override { return false; }
  void parameters_changed() override {}
};

class reverse_plate_carree : public plate_carree
{
public:
  using plate_carree::plate_carree;
  explicit reverse_plate_carree(const plate_carree& forward) : plate_carree(forward) {}

  // The grid point itself, unless its northing lies beyond a pole.
  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, p); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_plate_carree>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<plate_carree>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_plate_carree); }
  int32_t method_code() const override { return -9825; }
  uint32_t tag() const override { return make_tag('r', 'p', 'p', 'c'); }
};

} // namespace Rux::geo2
