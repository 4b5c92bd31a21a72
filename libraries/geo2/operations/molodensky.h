#pragma once
// Standard and abridged Molodensky datum shifts: geographic 3D coordinates (longitude, latitude in
// radians, ellipsoidal height in metres) moved directly by three geocentric translations and the
// differences of the two ellipsoids, without passing through geocentric coordinates.

#include <memory>
#include <cstdint>
#include <string>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/transform.h"

namespace Rux::geo2
{

class molodensky_base : public transform
{
public:
  static constexpr uint16_t geographic_radians = 274;

  molodensky_base(const ellipsoid& source_, const ellipsoid& target_, const vertex3d& translation);

  uint16_t source_kind() const override { return geographic_radians; }
  uint16_t target_kind() const override { return geographic_radians; }
  bool is_null() const;

  ellipsoid source;
  ellipsoid target;
  double dx = 0.0;
  double dy = 0.0;
  double dz = 0.0;
  double da = 0.0;
  double df = 0.0;
};

class molodensky : public molodensky_base
{
public:
  molodensky(const ellipsoid& source_, const ellipsoid& target_, const vertex3d& translation);

  vertex3d apply(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<molodensky>(*this); }
  // The Molodensky shift the other way (ellipsoids swapped, translation negated), not an exact inverse.
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(molodensky); }
  int32_t method_code() const override { return 9604; }
  std::string method_name() const override { return "Molodensky"; }
  uint32_t tag() const override { return make_tag('f', 's', 'm', 'o'); }

  double c1 = 0.0;
  double c2 = 0.0;
  double c3 = 0.0;
  double c4 = 0.0;
};

class molodensky_abridged : public molodensky_base
{
public:
  molodensky_abridged(const ellipsoid& source_, const ellipsoid& target_, const vertex3d& translation,
                      bool averaged_ = false);

  vertex3d apply(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<molodensky_abridged>(*this); }
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(molodensky_abridged); }
  int32_t method_code() const override { return 9605; }
  std::string method_name() const override { return "Abridged Molodensky"; }
  uint32_t tag() const override { return make_tag('f', 'a', 'm', 'o'); }

  double arc_factor = 0.0;
  double k_source = 0.0;
  double k_target = 0.0;
  bool averaged = false;
};

} // namespace Rux::geo2
