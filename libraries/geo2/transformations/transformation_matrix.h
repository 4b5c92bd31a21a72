#pragma once
// The Helmert family of datum transformations between geocentric Cartesian systems: geocentric
// translations, the seven-parameter similarity in either rotation convention and the
// Molodensky-Badekas form about a pivot. Values are held in the item's units (by default metre,
// arcsecond, part per million) and turned into an affine transform in metres and radians.

#include <memory>
#include <cstdint>
#include <string>

#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

namespace rotation_convention
{
inline constexpr uint32_t coordinate_frame = 0;
inline constexpr uint32_t position_vector = 1;
} // namespace rotation_convention

class transformation_matrix : public transformation
{
public:
  // The identity: variant 0, all values 0.
  transformation_matrix();
  // Geocentric translations (variant 1).
  transformation_matrix(const vertex3d& translation, const unit_of_measure& linear);
  // Seven parameters (variant 2). A rotation convention other than 0 or 1 raises geo_error.
  transformation_matrix(const vertex3d& translation, const vertex3d& rotation, double scale_difference,
                        const unit_of_measure& linear, const unit_of_measure& angle, const unit_of_measure& scale,
                        uint32_t rotation_conv, int32_t matrix_variant);
  // Molodensky-Badekas (variant 3).
  transformation_matrix(const vertex3d& translation, const vertex3d& rotation, const vertex3d& pivot,
                        double scale_difference, const unit_of_measure& linear, const unit_of_measure& angle,
                        const unit_of_measure& scale, uint32_t rotation_conv, int32_t matrix_variant);
  transformation_matrix(const transformation_matrix& other);
  ~transformation_matrix() override = default;

  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override { return 4; }
  std::unique_ptr<transformation> clone() const override { return std::make_unique<transformation_matrix>(*this); }
  std::unique_ptr<transform> create_transform() const override;
  bool is_identity() const override;
  void reverse() override;
  int32_t method_code() const override;
  std::string variant_name() const override;

  virtual bool is_time_dependent() const { return false; }
  // Replaces the values by those of the reverse transformation (first order in the rotation).
  virtual void reverse_parameters();
  // The identity again; the pivot stays.
  virtual void clear();

  // Unit changes keep the physical size of the stored values.
  void set_linear_unit(const std::string& name, double factor) override;
  void set_linear_unit(const unit_of_measure& unit) override;
  void set_angular_unit(const std::string& name, double factor) override;
  void set_angular_unit(const unit_of_measure& unit) override;
  void set_scale_unit(const std::string& name, double factor) override;
  void set_scale_unit(const unit_of_measure& unit) override;
  // A negative angle factor marks position-vector values: it becomes positive and the
  // convention position vector.
  void update_angular_unit() override;
  void set_default_angular_unit() override { angular_unit = unit_of_measure::arcsecond(); }
  void set_default_scale_unit() override { method_units_item::scale_unit = unit_of_measure::part_per_million(); }
  void parameters_changed() override { update_units(); }

  uint32_t rotation_conv() const { return rotation_conv_; }
  // Only 0 and 1 are conventions; another value is refused and the convention stays.
  bool set_rotation_conv(uint32_t convention);
  int32_t matrix_variant() const { return matrix_variant_; }
  void set_matrix_variant(int32_t variant_) { matrix_variant_ = variant_; }
  const unit_of_measure& angle_unit() const { return angular_unit; }
  const unit_of_measure& scale_unit() const { return method_units_item::scale_unit; }

  vertex3d translation;
  vertex3d rotation;
  vertex3d pivot;
  // dS; the transform applies 1 + dS. (`scale` of the item is the transformation's own factor.)
  double scale_difference = 0.0;

protected:
  enum class unit_role
  {
    linear,
    angle,
    scale
  };
  // Multiplies the values of a role by `ratio` after its unit changed.
  virtual void rescale(unit_role role, double ratio);

private:
  template <typename Set> void change_unit(unit_role role, const unit_of_measure& before, Set set);

  uint32_t rotation_conv_ = rotation_convention::coordinate_frame;
  int32_t matrix_variant_ = 0;
};

} // namespace Rux::geo2
