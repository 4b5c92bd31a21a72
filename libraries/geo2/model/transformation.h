#pragma once
// The base of datum transformations and the null transformation that links two datums
// which are the same for practical purposes.

#include <cstdint>
#include <memory>
#include <string>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/index_item.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/parameter_item.h"
#include "libraries/geo2/model/transform.h"

namespace Rux::geo2
{

class shift_grid;

namespace transformation_kind
{
inline constexpr int32_t null = 0;
inline constexpr int32_t matrix = 1;
inline constexpr int32_t grid = 2;
inline constexpr int32_t polynomial = 3;
inline constexpr int32_t geographic = 4;
inline constexpr int32_t norway_offshore = -1;
} // namespace transformation_kind

namespace transformation_parameter
{
inline constexpr int32_t name = 0;
inline constexpr int32_t status = 1;
inline constexpr int32_t authority_name = 2;
inline constexpr int32_t authority_code = 3;
inline constexpr int32_t method_authority_name = 4;
inline constexpr int32_t method_authority_code = 5;
inline constexpr int32_t source_ellipsoid = 6;
inline constexpr int32_t target_ellipsoid = 8;
inline constexpr int32_t transformation_kind = 10;
inline constexpr int32_t kind_flags = 11;
inline constexpr int32_t dx = 12;
inline constexpr int32_t dy = 13;
inline constexpr int32_t dz = 14;
inline constexpr int32_t scale = 15;
inline constexpr int32_t linear_unit_name = 16;
inline constexpr int32_t linear_unit_factor = 17;
inline constexpr int32_t angular_unit_name = 18;
inline constexpr int32_t angular_unit_factor = 19;
inline constexpr int32_t scale_unit_name = 20;
inline constexpr int32_t scale_unit_factor = 21;
inline constexpr int32_t accuracy = 22;
inline constexpr int32_t variant = 23;
inline constexpr int32_t reserved = 24;
} // namespace transformation_parameter

// What every datum transformation shares: identity, method and units, area, 25 numbered
// parameters with presence bits, the two ellipsoids, the kinds, a shift, a scale, an accuracy.
class transformation_item : public geodetic_method_item, public parameter_item<transformation_parameter_id_t>
{
public:
  static constexpr int32_t parameter_ids = 25;

  transformation_item();
  transformation_item(int32_t kind, int32_t flags, double dx_, double dy_, double dz_, double scale_);
  transformation_item(int32_t kind, int32_t flags, const datum_ellipsoid& source, const datum_ellipsoid& target,
                      double dx_, double dy_, double dz_, double scale_);
  // The reciprocal is recomputed and the scale marked present.
  transformation_item(const transformation_item& other);
  // Copies the parts, sets the scale without notice and then runs the parameters-changed hook once.
  transformation_item& operator=(const transformation_item& other);
  ~transformation_item() override = default;

  void set_source_ellipsoid(const datum_ellipsoid& e, bool notify);
  void set_target_ellipsoid(const datum_ellipsoid& e, bool notify);
  void set_transformation_kind(int32_t k, bool notify);
  void set_kind_flags(int32_t flags, bool notify);
  vertex3d offsets() const { return {dx, dy, dz}; }
  // Marks all three; notifies once.
  void set_offsets(double dx_, double dy_, double dz_, bool notify);
  // A value within 2^-52 of zero is ignored, so the reciprocal stays finite.
  void set_scale(double value, bool notify);
  void set_accuracy(double value, bool notify);
  int32_t transformation_variant() const { return variant; }
  void set_transformation_variant(int32_t value, bool notify);
  int32_t reserved_value() const { return reserved; }
  void set_reserved_value(int32_t value, bool notify);

  double parameter_value(int32_t id) const override;
  void set_parameter(int32_t id, double value, bool notify) override;
  void set_parameter(int32_t id, const std::string& text, bool notify) override;
  bool has_parameter(int32_t id) const override;
  std::string parameter_text(int32_t id) const override;
  unsigned parameter_unit_type(int32_t id) const override;
  // Changing an ellipsoid is what makes a derived transformation recompute.
  bool is_significant(int32_t id) const override
  {
    return id == transformation_parameter::source_ellipsoid || id == transformation_parameter::target_ellipsoid;
  }
  // The unit that the bits 0xff00 of the kind flags name; other values change nothing.
  void set_default_units() override;
  void set_default_area() override { set_world_area(); }

  // Equal identity, method, units, area, ellipsoids, kinds and values; the reciprocal and the
  // presence bits are not compared.
  bool operator==(const transformation_item& other) const;
  bool operator!=(const transformation_item& other) const { return !(*this == other); }

  datum_ellipsoid source_ellipsoid;
  datum_ellipsoid target_ellipsoid;
  int32_t transformation_kind = 0;
  int32_t kind_flags = 0;
  double dx = 0.0;
  double dy = 0.0;
  double dz = 0.0;
  double scale = 1.0;
  double scale_reciprocal = 1.0;
  double accuracy = 0.0;
  int32_t variant = 0;
  int32_t reserved = 0;

private:
  void mark(int32_t id, bool notify) { mark_parameter(id, notify); }
};

class transformation : public operation_builder, public transformation_item
{
public:
  transformation() = default;
  transformation(int32_t kind, int32_t flags, double dx_, double dy_, double dz_, double scale_)
      : transformation_item(kind, flags, dx_, dy_, dz_, scale_)
  {}
  transformation(int32_t kind, int32_t flags, const datum_ellipsoid& source, const datum_ellipsoid& target, double dx_,
                 double dy_, double dz_, double scale_)
      : transformation_item(kind, flags, source, target, dx_, dy_, dz_, scale_)
  {}
  // Copies the datum references, not the cached operation.
  transformation(const transformation& other);
  transformation& operator=(const transformation& other);
  ~transformation() override = default;

  virtual std::unique_ptr<transformation> clone() const = 0;
  virtual std::unique_ptr<transform> create_transform() const = 0;
  virtual bool is_identity() const = 0;
  // Exchanges the ellipsoids and the datum references; derived classes then invert their values.
  virtual void reverse();
  virtual int32_t method_code() const { return 0; }
  virtual std::string variant_name() const { return {}; }
  // The grid shift model of a grid transformation, whose files the reference system records;
  // null for every other kind.
  virtual const shift_grid* grid_shift() const { return nullptr; }
  // The method answers fall back to the transformation's own when nothing is stored.
  std::string method_name() const override;
  geo2::authority method_authority() const override;

  // Two option words that the conversion layer sets (to 0 and 1) on every transformation it turns
  // into a datum step; they are carried with the transformation and copied with it.
  void set_options(int32_t first, int32_t second)
  {
    first_option = first;
    second_option = second;
  }

  authorized_index_item source_datum;
  authorized_index_item target_datum;
  int32_t first_option = 0;
  int32_t second_option = 0;
};

class null_transformation_operation : public transformation_operation
{
public:
  using transformation_operation::transformation_operation;
  null_transformation_operation(const null_transformation_operation&) = default;
  ~null_transformation_operation() override = default;

  std::unique_ptr<operation> clone() const override { return std::make_unique<null_transformation_operation>(*this); }
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;
  // The point goes on unchanged: no step.
  bool append_flat_form(bool, flat_steps*) const override { return true; }
};

class null_transformation : public transformation
{
public:
  explicit null_transformation(uint16_t coordinate_kind);
  null_transformation(const null_transformation&) = default;
  ~null_transformation() override = default;

  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override { return 0; }
  std::unique_ptr<transformation> clone() const override { return std::make_unique<null_transformation>(*this); }
  void parameters_changed() override {}
  std::unique_ptr<transform> create_transform() const override { return std::make_unique<identity>(); }
  bool is_identity() const override { return true; }
};

} // namespace Rux::geo2

namespace Rux::geo2
{

// Names one transformation between two datums of a reference system and owns it.
class transformation_definition : public geodetic_item
{
public:
  transformation_definition() = default;
  transformation_definition(const transformation_definition& other);
  transformation_definition& operator=(const transformation_definition& other);
  transformation_definition(transformation_definition&&) = default;
  transformation_definition& operator=(transformation_definition&&) = default;
  ~transformation_definition() override = default;

  void set_default_unit() override { unit_of_measure::assign(unit_, unit_of_measure::metre()); }
  void set_default_area() override { set_world_area(); }
  // Added by the library itself, or holding a transformation that was.
  bool is_implicit() const override;

  // Stores both names and names the definition "source to target".
  void set_datum_names(const std::string& source, const std::string& target);
  void set_datum_indices(int32_t source, int32_t target);
  // Nothing when `t` is the one held; else stores a clone (`copy`) or takes `t` over.
  void set_transformation(transformation* t, bool copy);
  transformation* get_transformation() const { return transformation_.get(); }
  void reverse();
  // The transformation's operation, created on request, with this definition's datum names.
  operation* get_operation();
  // A new operation owned by the caller, with the datum names.
  std::unique_ptr<operation> create_operation() const;
  // The cached operation without creating one.
  operation* cached_operation() const;

  authorized_index_item source_datum;
  authorized_index_item target_datum;

private:
  std::unique_ptr<transformation> transformation_;
};

} // namespace Rux::geo2
