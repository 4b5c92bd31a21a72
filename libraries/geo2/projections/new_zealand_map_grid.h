#pragma once
// New Zealand map grid (EPSG 9811): a conformal projection defined by fixed complex polynomials in
// the isometric latitude and longitude offsets from the origin, fitted to New Zealand on the
// International 1924 ellipsoid. Its coefficient tables are the method's definition; the reverse
// refines the reverse polynomial with exactly two Newton steps, as the method prescribes.

#include <memory>

#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

class new_zealand_map_grid : public map_projection
{
public:
  // The standard parameters: origin −41°, 173°, false origin (2510000, 6023150), k0 = 1, on WGS 84
  // until an ellipsoid is set.
  new_zealand_map_grid();
  // Marks ids 7 to 10, and 11 when k0 is not 1.
  new_zealand_map_grid(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin,
                       double k0);
  new_zealand_map_grid(const new_zealand_map_grid&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<new_zealand_map_grid>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(new_zealand_map_grid); }
  int32_t method_code() const override { return 9811; }
  std::string method_name() const override { return "New Zealand Map Grid"; }
  uint32_t tag() const override { return make_tag('f', 'n', 'z', 'm'); }

  bool is_conformal() const override { return true; }
  bool is_significant(int32_t) const override { return false; }
  void parameters_changed() override {}

protected:
  vertex3d inverse_point(const vertex3d& p) const;
};

class reverse_new_zealand_map_grid : public new_zealand_map_grid
{
public:
  using new_zealand_map_grid::new_zealand_map_grid;
  explicit reverse_new_zealand_map_grid(const new_zealand_map_grid& forward) : new_zealand_map_grid(forward) {}

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_new_zealand_map_grid>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<new_zealand_map_grid>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_new_zealand_map_grid); }
  int32_t method_code() const override { return -9811; }
  uint32_t tag() const override { return make_tag('r', 'n', 'z', 'm'); }
};

// The standard value of a parameter by id: −41 (7) and 173 (8) degrees, 2510000 (9), 6023150 (10),
// 1 (11); 0 for other ids.
double new_zealand_map_grid_default_parameter(int32_t id);

} // namespace Rux::geo2
