#pragma once
// Everything that defines a map projection apart from its method: identity, method identity,
// units, area, the ellipsoid, natural and false origins, scale factor, the further angular and
// linear parameters, variant and axis orientation, each readable and writable by its number as a
// value or as text (the interface WKT, the coordinate-system database and EPSG readers use).
// Angles are radians, lengths metres.

#include <cstdint>
#include <string>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/parameter_item.h"
#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

class datum_sphere;

namespace projection_parameter
{
inline constexpr int32_t name = 0;
inline constexpr int32_t status = 1;
inline constexpr int32_t authority_name = 2;
inline constexpr int32_t authority_code = 3;
inline constexpr int32_t method_authority_name = 4;
inline constexpr int32_t method_authority_code = 5;
inline constexpr int32_t ellipsoid = 6;
inline constexpr int32_t latitude_of_origin = 7;
inline constexpr int32_t longitude_of_origin = 8;
inline constexpr int32_t false_easting = 9;
inline constexpr int32_t false_northing = 10;
inline constexpr int32_t scale_factor = 11;
inline constexpr int32_t standard_parallel_1 = 12;
inline constexpr int32_t standard_parallel_2 = 13;
inline constexpr int32_t azimuth = 14;
inline constexpr int32_t rectified_grid_angle = 15;
inline constexpr int32_t zone_width = 16;
inline constexpr int32_t radius_of_auxiliary_sphere = 17;
inline constexpr int32_t vertical_offset = 18;
inline constexpr int32_t linear_unit_name = 19;
inline constexpr int32_t linear_unit_factor = 20;
inline constexpr int32_t angular_unit_name = 21;
inline constexpr int32_t angular_unit_factor = 22;
inline constexpr int32_t scale_unit_name = 23;
inline constexpr int32_t scale_unit_factor = 24;
inline constexpr int32_t accuracy = 25;
inline constexpr int32_t variant = 26;
inline constexpr int32_t orientation = 27;
} // namespace projection_parameter

// Axis orientation of the plane coordinates.
namespace projection_orientation
{
inline constexpr int32_t none = 0;
inline constexpr int32_t east_north = 1;
inline constexpr int32_t west_south = 2;
inline constexpr int32_t west_north = 3;
} // namespace projection_orientation

class projection_item : public geodetic_method_item, public parameter_item<projection_parameter_id_t>
{
public:
  static constexpr int32_t parameter_ids = 28;

  projection_item();
  // Stores the values without marking them present or notifying.
  projection_item(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin, double k0);
  // The sphere becomes an ellipsoid of inverse flattening 0.
  projection_item(const datum_sphere& sphere, const vertex3d& natural_origin, const vertex3d& false_origin, double k0);
  projection_item(const projection_item&) = default;
  // Copies the parts and then runs the parameters-changed hook once.
  projection_item& operator=(const projection_item& other);
  ~projection_item() override = default;

  // kx, ky, kz multiply the plane coordinates; zero values fall back to 1, kx, 1.
  virtual void set_scale_multipliers(const vertex3d& k);
  virtual void set_scale_multipliers(double kx, double ky, double kz);
  virtual void set_scale_multiplier(double k) { set_scale_multipliers(k, k, 1.0); }

  const datum_ellipsoid& ellipsoid() const { return ellipsoid_; }
  void set_ellipsoid(const datum_ellipsoid& e, bool notify);
  // (longitude, latitude) in x, y.
  vertex3d natural_origin() const { return {longitude_of_origin_, latitude_of_origin_, 0.0}; }
  void set_natural_origin(double longitude, double latitude, bool notify);
  vertex3d false_origin() const { return {false_easting_, false_northing_, 0.0}; }
  void set_false_origin(double easting, double northing, bool notify);
  double scale_factor() const { return scale_factor_; }
  // A value within 2^-52 of zero is ignored.
  void set_scale_factor(double k0, bool notify);
  double standard_parallel_1() const { return standard_parallel_1_; }
  void set_standard_parallel_1(double v, bool notify) { store(standard_parallel_1_, v, 12, notify); }
  double standard_parallel_2() const { return standard_parallel_2_; }
  void set_standard_parallel_2(double v, bool notify) { store(standard_parallel_2_, v, 13, notify); }
  void set_standard_parallels(double first, double second, bool notify);
  double azimuth() const { return azimuth_; }
  void set_azimuth(double v, bool notify) { store(azimuth_, v, 14, notify); }
  double rectified_grid_angle() const { return rectified_grid_angle_; }
  void set_rectified_grid_angle(double v, bool notify) { store(rectified_grid_angle_, v, 15, notify); }
  double zone_width() const { return zone_width_; }
  void set_zone_width(double v, bool notify) { store(zone_width_, v, 16, notify); }
  double auxiliary_sphere_radius() const { return auxiliary_sphere_radius_; }
  void set_auxiliary_sphere_radius(double v, bool notify) { store(auxiliary_sphere_radius_, v, 17, notify); }
  double vertical_offset() const { return vertical_offset_; }
  void set_vertical_offset(double v, bool notify) { store(vertical_offset_, v, 18, notify); }
  double accuracy() const { return accuracy_; }
  void set_accuracy(double v, bool notify) { store(accuracy_, v, 25, notify); }
  int32_t variant() const { return variant_; }
  void set_variant(int32_t v, bool notify);
  int32_t orientation() const { return orientation_; }
  void set_orientation(int32_t v, bool notify);
  vertex3d scale_multipliers() const { return multipliers_; }
  vertex3d reciprocal_multipliers() const { return reciprocals_; }

  double parameter_value(int32_t id) const override;
  void set_parameter(int32_t id, double value, bool notify) override;
  void set_parameter(int32_t id, const std::string& text, bool notify) override;
  bool has_parameter(int32_t id) const override;
  std::string parameter_text(int32_t id) const override;
  unsigned parameter_unit_type(int32_t id) const override;
  bool is_significant(int32_t id) const override { return id == projection_parameter::ellipsoid; }
  // The metre, the degree and unity whatever the method.
  void set_default_units() override;
  void set_default_area() override { set_world_area(); }

  // The parameter bits play no part.
  bool operator==(const projection_item& other) const;
  bool operator!=(const projection_item& other) const { return !(*this == other); }

protected:
  // A variant a method derives itself: stored without marking or notice.
  void store_variant(int32_t v) { variant_ = v; }

private:
  void store(double& field, double v, int32_t id, bool notify)
  {
    field = v;
    mark_parameter(id, notify);
  }
  // Marks two ids and notifies once, under `notice`, when either asks for it.
  void mark_pair(int32_t first, int32_t second, int32_t notice, bool notify);

  datum_ellipsoid ellipsoid_;
  double longitude_of_origin_ = 0.0;
  double latitude_of_origin_ = 0.0;
  double false_easting_ = 0.0;
  double false_northing_ = 0.0;
  double scale_factor_ = 1.0;
  vertex3d multipliers_{1.0, 1.0, 1.0};
  vertex3d reciprocals_{1.0, 1.0, 1.0};
  double standard_parallel_1_ = 0.0;
  double standard_parallel_2_ = 0.0;
  double azimuth_ = 0.0;
  double rectified_grid_angle_ = 0.0;
  double zone_width_ = 0.0;
  double auxiliary_sphere_radius_ = 0.0;
  double vertical_offset_ = 0.0;
  double accuracy_ = 0.0;
  int32_t variant_ = 0;
  int32_t orientation_ = 0;
};

} // namespace Rux::geo2
