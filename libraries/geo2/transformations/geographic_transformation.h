#pragma once
// Datum shifts on geographic coordinates: plain offsets in longitude, latitude and height, or the
// standard and abridged Molodensky shifts from geocentric translations and the two ellipsoids.

#include <memory>
#include <cstdint>
#include <string>

#include "libraries/geo2/model/transformation.h"

namespace Rux::geo2
{

// Adds fixed offsets to longitude and latitude (radians) and height (metres).
class geographic_offset : public transform
{
public:
  geographic_offset(double dlon, double dlat, double dh) : dx(dlon), dy(dlat), dz(dh) {}

  vertex3d apply(const vertex3d& p) const override { return {p.x + dx, p.y + dy, p.z + dz}; }
  std::unique_ptr<transform> clone() const override { return std::make_unique<geographic_offset>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<geographic_offset>(-dx, -dy, -dz); }
  uint16_t source_kind() const override { return 0x112; }
  uint16_t target_kind() const override { return 0x112; }
  const std::type_info& target_type() const override { return typeid(geographic_offset); }
  int32_t method_code() const override { return dz == 0.0 ? 9619 : 9660; }
  std::string method_name() const override { return dz == 0.0 ? "Geographic2D Offsets" : "Geographic3D Offsets"; }
  uint32_t tag() const override { return make_tag('g', 'o', 'f', 'f'); }

  double dx = 0.0;
  double dy = 0.0;
  double dz = 0.0;
};

namespace geographic_variant
{
inline constexpr int32_t offsets = 0;
inline constexpr int32_t molodensky = 1;
inline constexpr int32_t abridged = 2;
inline constexpr int32_t abridged_averaged = 3;
} // namespace geographic_variant

class transformation_geographic : public transformation
{
public:
  static constexpr int32_t default_kind_flags = 0x112;

  // Offsets: longitude and latitude in radians, height in metres.
  transformation_geographic(double dx_, double dy_, double dz_);
  // Molodensky: geocentric translations in metres.
  transformation_geographic(const datum_ellipsoid& source, const datum_ellipsoid& target, double dx_, double dy_,
                            double dz_, bool abridged, bool refined);
  transformation_geographic(const transformation_geographic&) = default;
  transformation_geographic& operator=(const transformation_geographic&) = delete;
  ~transformation_geographic() override = default;

  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override { return 7; }
  std::unique_ptr<transformation> clone() const override { return std::make_unique<transformation_geographic>(*this); }
  void parameters_changed() override {}
  std::unique_ptr<transform> create_transform() const override;
  bool is_identity() const override;
  void reverse() override;
  int32_t method_code() const override;
  std::string variant_name() const override;
};

} // namespace Rux::geo2
