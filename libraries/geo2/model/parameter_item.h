/*
 * Keeps one flag per parameter id that says whether the parameter has been set, and leaves values,
 * texts, unit types and significance to derived classes. A setter finishes through
 * `mark_parameter`, which sets the flag and, for a significant id, passes through
 * `notify_parameter` to `parameters_changed`. The two item classes hold no data of their own; they
 * join identity, method, units and area bases and differ in the units base.
 */
#pragma once
// The parameter-set mixin of methods and models, and the common base of grid models.

#include <cstdint>
#include <string>
#include <vector>

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/unit_of_measure.h"

namespace Rux::geo2
{

enum class projection_parameter_id_t : int32_t
{};
enum class transformation_parameter_id_t : int32_t
{};
enum class local_grid_parameter_id_t : int32_t
{};
enum class grid_model_parameter_id_t : int32_t
{};

// No member uses `E`; it makes the base for each id type a distinct class.
template <typename E> class parameter_item
{
public:
  // A negative count gives an empty vector, and as it is also kept in `parameter_count`, every id
  // then fails the range tests.
  explicit parameter_item(int32_t count) : set_parameters(count > 0 ? size_t(count) : 0, false), parameter_count(count)
  {}
  parameter_item(const parameter_item&) = default;
  parameter_item& operator=(const parameter_item&) = default;
  virtual ~parameter_item() = default;

  virtual double parameter_value(int32_t id) const = 0;
  virtual void set_parameter(int32_t id, double value, bool notify) = 0;
  virtual void set_parameter(int32_t id, const std::string& text, bool notify) = 0;
  virtual bool has_parameter(int32_t id) const
  {
    if (id < 0 || id >= parameter_count)
      return false;
    return set_parameters[size_t(id)];
  }
  virtual std::string parameter_text(int32_t id) const = 0;
  virtual unsigned parameter_unit_type(int32_t id) const = 0;
  // The last digit of the unit type gives the kind and a value above 10 marks it as extended: 12
  // is angular (12 % 10 = 2) and extended, 2 is angular only.
  virtual bool is_linear_parameter(int32_t id) const { return parameter_unit_type(id) % 10 == 1; }
  virtual bool is_angular_parameter(int32_t id) const { return parameter_unit_type(id) % 10 == 2; }
  virtual bool is_scale_parameter(int32_t id) const { return parameter_unit_type(id) % 10 == 3; }
  virtual bool is_time_parameter(int32_t id) const { return parameter_unit_type(id) % 10 == 4; }
  virtual bool has_extended_unit_type(int32_t id) const { return parameter_unit_type(id) > 10u; }
  virtual void parameters_changed() = 0;
  virtual void notify_parameter(int32_t id)
  {
    if (id >= 0 && id < parameter_count)
      parameters_changed();
  }
  virtual bool is_significant(int32_t id) const = 0;

  // Indexed by id. It must hold at least `parameter_count` entries, because ids are tested against
  // that count alone before indexing.
  std::vector<bool> set_parameters;
  int32_t parameter_count = 0;

protected:
  // The second half of every setter: mark the id and notify when asked and significant.
  void mark_parameter(int32_t id, bool notify)
  {
    // The flag is set before the notification, so a `parameters_changed` that calls
    // `has_parameter` already sees it.
    if (id >= 0 && id < parameter_count)
      set_parameters[size_t(id)] = true;
    if (notify && is_significant(id))
      notify_parameter(id);
  }
};

class geodetic_model_item : public authorized_status_item, public method_item, public model_units_item, public area_item
{
public:
  geodetic_model_item() = default;
  geodetic_model_item(const geodetic_model_item&) = default;
  geodetic_model_item& operator=(const geodetic_model_item&) = default;
  ~geodetic_model_item() override = default;
};

// The item part of a computation method: identity, method, its three units and area of use.
class geodetic_method_item : public authorized_status_item,
                             public method_item,
                             public method_units_item,
                             public area_item
{
public:
  geodetic_method_item() = default;
  geodetic_method_item(const geodetic_method_item&) = default;
  geodetic_method_item& operator=(const geodetic_method_item&) = default;
  ~geodetic_method_item() override = default;
};

} // namespace Rux::geo2
