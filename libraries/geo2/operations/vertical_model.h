#pragma once
// Vertical models: what relates a height above the ellipsoid to a height in a vertical datum. A
// model is a fixed offset or a geoid (undulation or height-correction surface read from a grid or
// TIN file); each builds the operation that gives its height at a point, and a vertical datum sums
// them.

#include <memory>
#include <string>

#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/geodetic_item.h"
#include "libraries/geo2/model/grid_model_item.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/unit_of_measure.h"

namespace Rux::geo2
{

// A geoid grid or TIN file. The concrete evaluators (bilinear and spline grids, TIN) create the
// height model that reads the file; the geoid owns it from its first use on.
class geoid : public operation_builder, public grid_model_item
{
public:
  geoid() = default;
  // The height model is not copied: the copy loads its own.
  geoid(const geoid& other) : operation_builder(), grid_model_item(other), layer_name_(other.layer_name_) {}
  geoid& operator=(const geoid& other);
  ~geoid() override = default;

  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override;
  virtual bool equals(const geoid& other) const { return grid_model_item::operator==(other); }
  virtual std::unique_ptr<geoid> clone() const = 0;
  // The loaded model of the concrete evaluator; null when it cannot be made.
  virtual std::unique_ptr<operation_builder> create_height_model() const = 0;
  // Opens the model's data afresh after its parameters were assigned.
  virtual void open() { reload(); }

  void reload();
  operation_builder* height_model() const { return height_model_.get(); }
  // The drawing layer that holds a TIN model's network; empty: the geodetic settings' layer.
  const std::string& layer_name() const { return layer_name_; }
  void set_layer_name(const std::string& name) { layer_name_ = name; }
  void parameters_changed() override;

  // The coordinate kind a height model reads, from the grid's coordinate unit.
  static uint16_t input_kind(int32_t grid_unit);

private:
  void ensure_height_model() const;
  void apply_input_kind() const;

  mutable std::unique_ptr<operation_builder> height_model_;
  std::string layer_name_;
};

class vertical_model : public operation_builder, public grid_model_item
{
public:
  explicit vertical_model(int32_t variant);
  vertical_model(int32_t variant, const std::string& datum_name, int32_t datum_index);
  // Described after a datum: its identity and area become the model's, its name the reference's.
  vertical_model(int32_t variant, const geodetic_item& datum_item);
  vertical_model(const vertical_model& other);
  vertical_model& operator=(const vertical_model& other);
  ~vertical_model() override = default;

  virtual bool equals(const vertical_model& other) const;
  virtual std::unique_ptr<vertical_model> clone() const = 0;
  bool is_valid() const override = 0;
  virtual int32_t method_code() const { return 0; }
  std::string method_name() const override { return method.name; }
  Rux::geo2::authority method_authority() const override;
  virtual double accuracy() const;

  void reset();
  void parameters_changed() override {}

  std::string datum_name() const { return datum.name; }
  int32_t datum_index() const { return datum.index; }

  authorized_index_item datum;
};

class fixed_vertical_offset : public vertical_model
{
public:
  fixed_vertical_offset();
  fixed_vertical_offset(double offset_m, const std::string& datum_name, int32_t datum_index);
  fixed_vertical_offset(double value, const unit_of_measure& unit, const std::string& datum_name, int32_t datum_index);
  fixed_vertical_offset(const fixed_vertical_offset& other) = default;
  fixed_vertical_offset& operator=(const fixed_vertical_offset& other);
  ~fixed_vertical_offset() override = default;

  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override;
  bool equals(const vertical_model& other) const override;
  std::unique_ptr<vertical_model> clone() const override { return std::make_unique<fixed_vertical_offset>(*this); }
  bool is_valid() const override { return offset == offset; }

  void reset();

  // Metres; NaN until set.
  double offset;
};

class geoid_model : public vertical_model
{
public:
  geoid_model();
  // The geoid comes from the evaluator registry, chosen by the parameters' interpolation and file.
  geoid_model(const grid_model_item& parameters, const std::string& datum_name, int32_t datum_index, int32_t variant);
  // Holds a clone of `g` (none for null).
  geoid_model(const geoid* g, const std::string& datum_name, int32_t datum_index, int32_t variant);
  geoid_model(const geoid_model& other);
  geoid_model& operator=(const geoid_model& other);
  ~geoid_model() override = default;

  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override;
  bool equals(const vertical_model& other) const override;
  std::unique_ptr<vertical_model> clone() const override { return std::make_unique<geoid_model>(*this); }
  bool is_valid() const override { return geoid_ != nullptr; }
  double accuracy() const override;
  virtual void set_datum_name(const std::string& name) { datum.set_name(name); }

  // Keeps the loaded geoid when the parameters describe the same model.
  void set_geoid(const grid_model_item& parameters);
  void set_geoid(const geoid* g, bool force);
  const geoid* get_geoid() const { return geoid_.get(); }
  geoid* get_geoid() { return geoid_.get(); }
  bool has_model_code() const { return geoid_ && geoid_->model_code() >= 0; }
  int32_t model_code() const { return has_model_code() ? geoid_->model_code() : -1; }
  bool has_file() const { return geoid_ && !geoid_->model_file().empty(); }
  std::string file_name() const { return geoid_ ? geoid_->model_file() : std::string(); }
  std::string name() const;

  void reset();

private:
  std::unique_ptr<geoid> geoid_;
};

} // namespace Rux::geo2
