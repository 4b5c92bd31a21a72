#pragma once
// The south-orientated transverse Mercator (EPSG 9808): westings and southings that grow towards
// west and south, as the grids of southern Africa count them. It is the transverse Mercator of
// this library with both plane axes reversed when the axis orientation is "W S" (2); any other
// orientation projects exactly like the plain transverse Mercator.
//
// The projection item keeps the false easting and northing as given, whatever the orientation:
// the orientation is applied when projecting (westing = FE − E′, southing = FN − N′, E′ and N′ the
// scaled offsets from the natural origin). So the stored false origin never depends on how often
// the orientation was changed or the constants recomputed, and a writer reads back what a reader
// stored.

#include <memory>

#include "libraries/geo2/projections/transverse_mercator.h"

namespace Rux::geo2
{

class transverse_mercator_south : public transverse_mercator
{
public:
  // λ0 = 0, φ0 = 0, scale 1 on WGS 84, orientation "W S".
  transverse_mercator_south();
  // Marks ids 7 to 11 as given; orientation "W S".
  transverse_mercator_south(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin,
                            double k0);
  // Marks ids 7 to 11 as given; orientation "E N" (the plain transverse Mercator until the
  // orientation is changed).
  transverse_mercator_south(const datum_ellipsoid& ell, const vertex3d& natural_origin, double false_easting,
                            double false_northing, double k0);
  // Takes the parameters and constants of a transverse Mercator as they are; an object without an
  // orientation becomes "W S".
  explicit transverse_mercator_south(const transverse_mercator& source);
  transverse_mercator_south(const transverse_mercator_south&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<transverse_mercator_south>(*this); }
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(transverse_mercator_south); }
  int32_t method_code() const override { return 9808; }
  std::string method_name() const override { return "Transverse Mercator South Orientated"; }
  uint32_t tag() const override { return make_tag('f', 't', 'm', 's'); }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7 || id == 27; }
  // The transverse Mercator's constants, then the hemisphere flag from φ0 (north only when φ0 > 0).
  void parameters_changed() override;

  bool is_south_orientated() const { return orientation() == projection_orientation::west_south; }

protected:
  vertex3d inverse_point(const vertex3d& p) const;
};

class reverse_transverse_mercator_south : public transverse_mercator_south
{
public:
  using transverse_mercator_south::transverse_mercator_south;
  explicit reverse_transverse_mercator_south(const transverse_mercator_south& forward)
      : transverse_mercator_south(forward)
  {}

  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, inverse_point(p)); }
  std::unique_ptr<transform> clone() const override
  {
    return std::make_unique<reverse_transverse_mercator_south>(*this);
  }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<transverse_mercator_south>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_transverse_mercator_south); }
  int32_t method_code() const override { return -9808; }
  std::string method_name() const override { return "Transverse Mercator South"; }
  uint32_t tag() const override { return make_tag('r', 't', 'm', 's'); }
};

} // namespace Rux::geo2
