#pragma once
// Inside one geodetic datum: geographic (longitude, latitude, ellipsoidal height in radians and
// metres) to geocentric Cartesian coordinates and back, and the move of longitudes between the
// datum's prime meridian and Greenwich. The three transforms do the arithmetic; the operation of
// kind 1 carries them between the datum's geographic and geocentric ends.

#include <memory>
#include <string>
#include <typeinfo>

#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transform.h"

namespace Rux::geo2
{

class geographic_to_geocentric : public transform
{
public:
  explicit geographic_to_geocentric(const ellipsoid& ell) : figure(ell), e2(ell.e2) {}

  vertex3d apply(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<geographic_to_geocentric>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return 0x0112; }
  uint16_t target_kind() const override { return 0x1011; }
  const std::type_info& target_type() const override { return typeid(geographic_to_geocentric); }
  int32_t method_code() const override { return 9602; }
  std::string method_name() const override { return "Geographic to Geocentric"; }
  uint32_t tag() const override { return make_tag('g', 't', 'o', 'c'); }

  ellipsoid figure;
  double e2 = 0.0;
};

class geocentric_to_geographic : public geographic_to_geocentric
{
public:
  using geographic_to_geocentric::geographic_to_geocentric;

  // Two steps of Bowring's iteration, without trigonometric calls: the latitude to rounding and
  // the height to a few nanometres at every height above the ellipsoid's evolute. The equatorial
  // plane and the polar axis are answered directly; within the evolute (near the centre) the
  // answer is the one step PROJ's cart inverse takes.
  vertex3d apply(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<geocentric_to_geographic>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<geographic_to_geocentric>(figure); }
  uint16_t source_kind() const override { return 0x1011; }
  uint16_t target_kind() const override { return 0x0112; }
  const std::type_info& target_type() const override { return typeid(geocentric_to_geographic); }
  int32_t method_code() const override { return -9602; }
  std::string method_name() const override { return "Geocentric to Geographic"; }
  uint32_t tag() const override { return make_tag('c', 't', 'o', 'g'); }
};

class longitude_rotation : public transform
{
public:
  explicit longitude_rotation(double dx_ = 0.0, double dy_ = 0.0, double dz_ = 0.0) : dx(dx_), dy(dy_), dz(dz_) {}

  vertex3d apply(const vertex3d& p) const override { return {p.x + dx, p.y + dy, p.z + dz}; }
  std::unique_ptr<transform> clone() const override { return std::make_unique<longitude_rotation>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<longitude_rotation>(-dx); }
  uint16_t source_kind() const override { return 0x0112; }
  uint16_t target_kind() const override { return 0x0112; }
  const std::type_info& target_type() const override { return typeid(longitude_rotation); }
  int32_t method_code() const override { return 9601; }
  std::string method_name() const override { return "Longitude Rotation"; }
  uint32_t tag() const override { return make_tag('l', 'o', 'n', 'g'); }

  double dx = 0.0;
  double dy = 0.0;
  double dz = 0.0;
};

// Operation kind 1 of a datum: source geographic 0x112 (longitudes from the datum's own meridian),
// target geocentric 0x1011; both ends carry the datum's tag.
class geodetic_datum_operation : public operation
{
public:
  explicit geodetic_datum_operation(const geodetic_datum& datum);
  geodetic_datum_operation(const datum_ellipsoid& ell, const prime_meridian& meridian);
  geodetic_datum_operation(const geodetic_datum_operation& other);
  ~geodetic_datum_operation() override = default;

  void reset() override {}
  std::unique_ptr<operation> clone() const override { return std::make_unique<geodetic_datum_operation>(*this); }
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;
  bool append_flat_form(bool forward, flat_steps* steps) const override;

  geographic_to_geocentric to_geocentric;
  geocentric_to_geographic to_geographic;
  longitude_rotation from_greenwich;
  longitude_rotation to_greenwich;
  bool rotate = false;

private:
  geodetic_datum_operation(const std::string& tag, const ellipsoid& ell, double meridian_longitude);
};

} // namespace Rux::geo2
