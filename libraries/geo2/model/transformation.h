#pragma once
// The base of datum transformations and the null transformation that links two datums
// which are the same for practical purposes.

#include <cstdint>
#include <memory>
#include <string>

#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/parameter_item.h"
#include "libraries/geo2/model/transform.h"

namespace Rux::geo2
{

namespace transformation_kind
{
inline constexpr int32_t null = 0;
inline constexpr int32_t matrix = 1;
inline constexpr int32_t grid = 2;
inline constexpr int32_t polynomial = 3;
inline constexpr int32_t geographic = 4;
inline constexpr int32_t norway_offshore = -1;
} // namespace transformation_kind

class transformation_item : public geodetic_method_item, public parameter_item<transformation_parameter_id_t>
{
public:
  static constexpr int32_t parameter_ids = 25;

  transformation_item();
  transformation_item(const transformation_item&) = default;
  transformation_item& operator=(const transformation_item&) = default;
  ~transformation_item() override = default;

  double parameter_value(int32_t id) const override;
  void set_parameter(int32_t id, double value, bool notify) override;
  void set_parameter(int32_t id, const std::string& text, bool notify) override;
  std::string parameter_text(int32_t id) const override;
  unsigned parameter_unit_type(int32_t id) const override;
  void parameters_changed() override {}
  bool is_significant(int32_t) const override { return false; }

  void set_default_units() override
  {
    set_default_linear_unit();
    set_default_angular_unit();
    set_default_scale_unit();
  }
  void set_default_area() override { set_world_area(); }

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
};

class transformation : public operation_builder, public transformation_item
{
public:
  // Source and target ellipsoids may be null (the WGS 84 default stays); a null name leaves it empty.
  transformation(int32_t kind, int32_t coordinate_kind, const authorized_index_item* source_ref,
                 const authorized_index_item* target_ref, const datum_ellipsoid* source_ell,
                 const datum_ellipsoid* target_ell, const char* name, double accuracy_value, double scale_value);
  transformation(const transformation& other);
  transformation& operator=(const transformation&) = delete;
  ~transformation() override = default;

  virtual transformation* clone() const = 0;
  virtual transform* create_transform() const = 0;
  virtual bool is_identity() const = 0;
  virtual void reverse();
  virtual int32_t method_code() const { return 0; }
  virtual std::string variant_name() const { return {}; }

  // The method answers fall back to the transformation's own when nothing is stored.
  std::string method_name() const override;
  geo2::authority method_authority() const override;

  authorized_index_item source_datum;
  authorized_index_item target_datum;
};

class null_transformation_operation : public transformation_operation
{
public:
  using transformation_operation::transformation_operation;
  null_transformation_operation(const null_transformation_operation&) = default;
  ~null_transformation_operation() override = default;

  operation* clone() const override { return new null_transformation_operation(*this); }
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;
};

class null_transformation : public transformation
{
public:
  explicit null_transformation(uint16_t coordinate_kind);
  null_transformation(const null_transformation&) = default;
  ~null_transformation() override = default;

  operation* create_operation() const override;
  int32_t built_kind() const override { return 0; }
  transformation* clone() const override { return new null_transformation(*this); }
  transform* create_transform() const override { return new identity(); }
  bool is_identity() const override { return true; }
};

} // namespace Rux::geo2

namespace Rux::geo2
{

// Names one transformation between two datums of a reference system and owns it.
class transformation_definition
{
public:
  transformation_definition() = default;
  transformation_definition(const transformation_definition& other);
  transformation_definition& operator=(const transformation_definition& other);
  transformation_definition(transformation_definition&&) = default;
  transformation_definition& operator=(transformation_definition&&) = default;
  ~transformation_definition() = default;

  void set_datum_names(const std::string& source, const std::string& target);
  void set_datum_indices(int32_t source, int32_t target);
  // Nothing when `t` is the one held; else stores a clone (`copy`) or takes `t` over.
  void set_transformation(transformation* t, bool copy);
  transformation* get_transformation() const { return transformation_.get(); }
  void reverse();
  // The transformation's operation, created on request, with this definition's datum names.
  operation* get_operation();
  // The cached operation without creating one.
  operation* cached_operation() const;
  std::string source_name() const { return source_datum_name; }
  std::string target_name() const { return target_datum_name; }

  std::string source_datum_name;
  int32_t source_datum_index = -1;
  std::string target_datum_name;
  int32_t target_datum_index = -1;

private:
  std::unique_ptr<transformation> transformation_;
};

} // namespace Rux::geo2
