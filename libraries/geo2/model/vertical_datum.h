#pragma once
// A vertical datum: the geodetic datum whose ellipsoidal heights it relates to, and the vertical
// models (geoids, height-correction models, fixed offsets) whose sum turns those heights into
// heights in this datum. It builds the operation that applies the models and keeps that operation
// in step with every change of its model list.

#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/geodetic_item.h"
#include "libraries/geo2/model/operation.h"

namespace Rux::geo2
{

class vertical_model;
class geoid;
class grid_model_item;
class vertical_datum_operation;

// The references that vertical and engineering datums carry along.
class datums_item
{
public:
  datums_item() { reset_references(); }
  datums_item(const datums_item&) = default;
  datums_item& operator=(const datums_item&) = default;
  virtual ~datums_item() = default;

  void reset_references();

  authorized_index_item first_datum;
  authorized_index_item second_datum;
  // Name and authority of the relation between the geodetic datum and this one.
  authorized_index_item relation;
};

// A reference at its defaults: empty name, index -1, code -1.
authorized_index_item unset_reference(const std::string& name = {});

class vertical_datum : public operation_builder, public geodetic_item, public datums_item
{
public:
  vertical_datum();
  explicit vertical_datum(const std::string& name);
  vertical_datum(const vertical_datum& other);
  vertical_datum& operator=(const vertical_datum& other);
  ~vertical_datum() override;

  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override { return operation_kind::vertical_datum; }
  void set_status(status_type_t s) override;
  void set_default_unit() override;
  void set_default_area() override { set_world_area(); }

  std::string geodetic_datum_name() const { return geodetic_datum.name; }
  void set_geodetic_datum_name(const std::string& name) { geodetic_datum.set_name(name); }
  int32_t geodetic_datum_index() const { return geodetic_datum.index; }
  void set_geodetic_datum_index(int32_t index) { geodetic_datum.set_index(index); }

  // Each adder returns the model now held, or null when the model is invalid or (other than a
  // fixed offset) already held.
  vertical_model* add_model(const vertical_model& model);
  vertical_model* add_geoid_model(const grid_model_item& parameters, const std::string& datum_name, int32_t datum_index,
                                  int32_t variant);
  vertical_model* add_geoid_model(const geoid* g, const std::string& datum_name, int32_t datum_index, int32_t variant);
  vertical_model* add_offset(double offset_m, const std::string& datum_name, int32_t datum_index);
  vertical_model* add_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                             int32_t datum_index);
  vertical_model* set_offset(double offset_m, const std::string& datum_name, int32_t datum_index);
  vertical_model* set_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                             int32_t datum_index);
  vertical_model* replace_offset(double new_m, double old_m, const std::string& datum_name, int32_t datum_index);
  vertical_model* replace_offset(double new_value, double old_value, const unit_of_measure& unit,
                                 const std::string& datum_name, int32_t datum_index);
  vertical_model* find_model(const vertical_model& model) const;
  vertical_model* find_geoid_model(const geoid* g, const std::string& datum_name, int32_t datum_index) const;
  vertical_model* find_offset(double offset_m, const std::string& datum_name, int32_t datum_index) const;
  vertical_model* find_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                              int32_t datum_index) const;
  vertical_model* find_model_by_file(int32_t model_code, const std::string& file_name, const std::string& datum_name,
                                     int32_t datum_index) const;
  void remove_model(vertical_model* model);
  void remove_models_of_variant(int32_t variant);
  void clear_models();
  void set_models(const std::vector<vertical_model*>& list);
  const std::vector<vertical_model*>& models() const { return models_; }
  // Index -1: the sum of the fixed offsets; else the offset of that fixed offset in list order
  // (0 past the last).
  double offset(int32_t index) const;
  double offset(int32_t index, const unit_of_measure& unit) const;

  void rename_datum(const std::string& old_name, const std::string& new_name);
  void reset();
  void update_names();

  authorized_index_item datum_item;
  authorized_index_item geodetic_datum;

private:
  vertical_datum_operation* built_operation() const;

  std::vector<vertical_model*> models_;
};

} // namespace Rux::geo2
