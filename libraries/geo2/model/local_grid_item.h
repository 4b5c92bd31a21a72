/*
 * Declares a site grid as two sets of values in one object: what the user gave and the similarity
 * that follows from it. Both are reachable by name or by number, and the numbered route relies on
 * how the ids are grouped, so the order of the constants is part of the working code. Derived
 * classes can replace the derivation and the change hook, and they have direct access to the
 * fields.
 */
#pragma once
// The parameters of a local (site or engineering) grid: how coordinates of a site grid relate to
// the projected grid, given by one common point with scales and azimuths or by two common points.
// The derived similarity (scale per axis, rotation, height offset) is kept beside the definition so
// the grid transforms read it directly.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "libraries/geo2/model/parameter_item.h"
#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

namespace local_grid_parameter
{
// Ids 0 to 5 hold the identity, and the numbering then continues at 8. The implementation tests
// ranges of these numbers for units, notification and text format, so an id cannot be moved alone.
inline constexpr int32_t lg_name = 0;
inline constexpr int32_t lg_status = 1;
inline constexpr int32_t lg_authority_name = 2;
inline constexpr int32_t lg_authority_code = 3;
inline constexpr int32_t lg_method_authority_name = 4;
inline constexpr int32_t lg_method_authority_code = 5;
// The x, y and z ids of a point must stay consecutive, because the component is found by
// subtracting the first id of the group.
inline constexpr int32_t lg_x_local = 8;
inline constexpr int32_t lg_y_local = 9;
inline constexpr int32_t lg_z_local = 10;
inline constexpr int32_t lg_x_local_to = 11;
inline constexpr int32_t lg_y_local_to = 12;
inline constexpr int32_t lg_z_local_to = 13;
inline constexpr int32_t lg_local_scale_x = 14;
inline constexpr int32_t lg_local_scale_y = 15;
// In scale, azimuth and rotation groups the third id is one value for both axes, not a z
// component.
inline constexpr int32_t lg_local_scale = 16;
inline constexpr int32_t lg_local_azimuth_x = 17;
inline constexpr int32_t lg_local_azimuth_y = 18;
inline constexpr int32_t lg_local_azimuth = 19;
inline constexpr int32_t lg_x_global = 20;
inline constexpr int32_t lg_y_global = 21;
inline constexpr int32_t lg_z_global = 22;
inline constexpr int32_t lg_x_global_to = 23;
inline constexpr int32_t lg_y_global_to = 24;
inline constexpr int32_t lg_z_global_to = 25;
inline constexpr int32_t lg_global_scale_x = 26;
inline constexpr int32_t lg_global_scale_y = 27;
inline constexpr int32_t lg_global_scale = 28;
inline constexpr int32_t lg_global_azimuth_x = 29;
inline constexpr int32_t lg_global_azimuth_y = 30;
inline constexpr int32_t lg_global_azimuth = 31;
inline constexpr int32_t lg_scale_x = 32;
inline constexpr int32_t lg_scale_y = 33;
inline constexpr int32_t lg_scale = 34;
inline constexpr int32_t lg_rotation_x = 35;
inline constexpr int32_t lg_rotation_y = 36;
inline constexpr int32_t lg_rotation = 37;
inline constexpr int32_t lg_extra_scale_x = 38;
inline constexpr int32_t lg_extra_scale_y = 39;
inline constexpr int32_t lg_extra_scale = 40;
inline constexpr int32_t lg_height_offset = 41;
inline constexpr int32_t lg_linear_unit_name = 42;
inline constexpr int32_t lg_linear_unit_factor = 43;
inline constexpr int32_t lg_angular_unit_name = 44;
inline constexpr int32_t lg_angular_unit_factor = 45;
inline constexpr int32_t lg_scale_unit_name = 46;
inline constexpr int32_t lg_scale_unit_factor = 47;
inline constexpr int32_t lg_extra_length = 48;
inline constexpr int32_t lg_definition = 49;
// Sizes the parameter set in the constructor, so it must stay one above the highest id.
inline constexpr int32_t count = 50;
} // namespace local_grid_parameter

namespace local_grid_definition
{
// The first two kinds are the ones derive_parameters computes from.
inline constexpr int32_t one_point = 1;
inline constexpr int32_t two_points = 2;
// This kind and the next have a text of their own, but deriving leaves scale, rotation and offset
// as stored.
inline constexpr int32_t p6_right = 11;
inline constexpr int32_t p6_left = 12;
} // namespace local_grid_definition

using angle_pair = std::array<double, 2>;

// Scale factors as stored: a zero x reads 1, a zero y reads as x, a zero z reads 1.
vertex3d scale_with_zero_rules(const vertex3d& s);
// The same rules for the inverse: a zero y takes the reciprocal of x, not x itself.
vertex3d reciprocal_scale_with_zero_rules(const vertex3d& s);
double scale_with_zero_rule(double s);
double reciprocal_scale_with_zero_rule(double s);

// Setting a value and deriving from it are separate steps, so several inputs can be changed before
// one call brings the results up to date.
class local_grid_item : public geodetic_method_item, public parameter_item<local_grid_parameter_id_t>
{
public:
  local_grid_item();
  local_grid_item(const local_grid_item& other);
  local_grid_item& operator=(const local_grid_item& other);
  ~local_grid_item() override = default;

  bool operator==(const local_grid_item& other) const;
  bool operator!=(const local_grid_item& other) const { return !(*this == other); }

  // Derives scale, rotation and height offset from the definition (stored first when not 0).
  virtual void derive_parameters(int32_t definition);

  void set_default_units() override;
  void set_default_area() override { set_world_area(); }

  double parameter_value(int32_t id) const override;
  void set_parameter(int32_t id, double value, bool notify) override;
  void set_parameter(int32_t id, const std::string& text, bool notify) override;
  bool has_parameter(int32_t id) const override;
  std::string parameter_text(int32_t id) const override;
  unsigned parameter_unit_type(int32_t id) const override;
  // Significant and notifying are the same set of ids in this class.
  bool is_significant(int32_t id) const override { return is_notifying_parameter(id); }
  // Covers scales, azimuths, rotations and extra scales. The points at 8 to 13 and 20 to 25, the
  // height offset at 41, the extra length at 48 and the definition at 49 lie outside, so group
  // marking never announces them.
  bool is_notifying_parameter(int32_t id) const { return (id >= 14 && id <= 19) || (id >= 26 && id <= 40); }
  // Called at the end of an assignment and of derive_parameters. It is the place for a derived
  // class to refresh what it computes from the fields.
  void parameters_changed() override {}

  // These getters return references into the item: they show later changes and must not outlive
  // it.
  const vertex3d& local_point() const { return local_point_; }
  const vertex3d& local_point_to() const { return local_point_to_; }
  const vertex3d& global_point() const { return global_point_; }
  const vertex3d& global_point_to() const { return global_point_to_; }
  void set_local_point(const vertex3d& p, bool notify);
  void set_local_point_to(const vertex3d& p, bool notify);
  void set_global_point(const vertex3d& p, bool notify);
  void set_global_point_to(const vertex3d& p, bool notify);

  const vertex3d& local_scale() const { return local_scale_; }
  const vertex3d& global_scale() const { return global_scale_; }
  const vertex3d& scale() const { return scale_; }
  void set_local_scale(const vertex3d& s, bool notify);
  // One factor applies to x and y, and z is set to 1. The triple form above keeps a z of its own.
  void set_local_scale(double s, bool notify);
  void set_global_scale(const vertex3d& s, bool notify);
  void set_global_scale(double s, bool notify);
  void set_scale(const vertex3d& s, bool notify);
  void set_scale(double s, bool notify);

  const angle_pair& local_azimuths() const { return local_azimuths_; }
  const angle_pair& global_azimuths() const { return global_azimuths_; }
  const angle_pair& rotation() const { return rotation_; }
  const angle_pair& extra_scale() const { return extra_scale_; }
  // In each pair element 0 belongs to the x axis and element 1 to the y axis. Angles are in
  // radians.
  void set_local_azimuths(const angle_pair& a, bool notify);
  void set_local_azimuth(double a, bool notify);
  void set_global_azimuths(const angle_pair& a, bool notify);
  void set_global_azimuth(double a, bool notify);
  void set_rotation(const angle_pair& r, bool notify);
  // Also rewrites both azimuth pairs to match r, which the pair form does not do.
  void set_rotation(double r, bool notify);
  void set_extra_scale(const angle_pair& s, bool notify);
  void set_extra_scale(double s, bool notify);

  double height_offset() const { return height_offset_; }
  void set_height_offset(double h, bool notify);
  double extra_length() const { return extra_length_; }
  void set_extra_length(double l, bool notify);
  int32_t definition() const { return definition_; }
  std::string definition_text() const;
  void set_definition(int32_t d, bool notify);

  // The smaller of the two rotation forms.
  double rotation_angle() const;

protected:
  // Sets the bits of `ids` and notifies once, with the largest, when any of them notifies.
  void mark_group(std::initializer_list<int32_t> ids, bool notify);

  // Writing to these fields directly bypasses the flags and notifications that the setters take
  // care of.
  vertex3d local_point_;
  // The second points enter only the two-point derivation.
  vertex3d local_point_to_;
  vertex3d global_point_;
  vertex3d global_point_to_;
  // Starting at 1 keeps the divisions of the one-point derivation valid on a fresh item, which
  // yields a scale of 1 and, with all azimuths 0, no rotation.
  vertex3d local_scale_{1.0, 1.0, 1.0};
  vertex3d global_scale_{1.0, 1.0, 1.0};
  // Result of the derivation, or set directly through set_scale; local distance over global
  // distance.
  vertex3d scale_{1.0, 1.0, 1.0};
  angle_pair local_azimuths_{0.0, 0.0};
  angle_pair global_azimuths_{0.0, 0.0};
  angle_pair rotation_{0.0, 0.0};
  angle_pair extra_scale_{0.0, 0.0};
  double height_offset_ = 0.0;
  double extra_length_ = 0.0;
  // Zero stands for no definition chosen; deriving then changes none of the results.
  int32_t definition_ = 0;
};

} // namespace Rux::geo2
