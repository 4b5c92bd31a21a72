#pragma once
// Units of measure (a named factor of a kind of quantity), their catalogue, and the
// mixins through which items hold their units.

#include <cstdint>
#include <string>

#include "libraries/geo2/model/named_item.h"

namespace Rux::geo2
{

namespace unit_type
{
inline constexpr int32_t none = 0;
inline constexpr int32_t linear = 1;
inline constexpr int32_t angular = 2;
inline constexpr int32_t scale = 3;
inline constexpr int32_t time = 4;
inline constexpr int32_t any = 10;
} // namespace unit_type

class unit_of_measure : public authorized_alias_item
{
public:
  unit_of_measure() = default;
  // A factor not above the epsilon (or NaN) is stored as 1.0; a type of 0 stays 0.
  unit_of_measure(double factor, int32_t type);
  unit_of_measure(std::string name, std::string alias, int32_t type, double factor, int32_t epsg_code);
  unit_of_measure(const unit_of_measure&) = default;
  unit_of_measure(unit_of_measure&&) = default;
  unit_of_measure& operator=(const unit_of_measure&) = default;
  unit_of_measure& operator=(unit_of_measure&&) = default;
  ~unit_of_measure() override = default;

  bool is_equivalent(const unit_of_measure& other, double tolerance = unit_epsilon) const;

  // The catalogue unit of the wanted type whose factor equals this unit's; a copy of
  // `unit` when the type is not searched or nothing matches.
  static unit_of_measure find_by_factor(const unit_of_measure& unit, int32_t type);
  // Completes a unit from the catalogue, or makes it a user-defined unit.
  static unit_of_measure resolve(const unit_of_measure& unit, int32_t type);

  // The copy rule of every unit setter: nothing when `source` is `target`; the type
  // is copied only when the source states one.
  static void assign(unit_of_measure& target, const unit_of_measure& source);

  static unit_of_measure metre();
  static unit_of_measure millimetre();
  static unit_of_measure foot();
  static unit_of_measure us_survey_foot();
  static unit_of_measure nautical_mile();
  static unit_of_measure unknown();
  static unit_of_measure fathom();
  static unit_of_measure yard();
  static unit_of_measure link();
  static unit_of_measure radian();
  static unit_of_measure microradian();
  static unit_of_measure degree();
  static unit_of_measure arcminute();
  static unit_of_measure arcsecond();
  static unit_of_measure milliarcsecond();
  static unit_of_measure grad();
  static unit_of_measure unity();
  static unit_of_measure part_per_million();
  static unit_of_measure part_per_billion();
  static unit_of_measure second();
  static unit_of_measure year();
  // Degrees written as DDD.MMSSsss; kept out of the factor lookup, where the degree stands for it.
  static unit_of_measure sexagesimal_dms();
  // Plain project coordinates of grid and TIN files (defined with the grid model vocabulary).
  static unit_of_measure survey_unit();

  int32_t type = 0;
  double factor = 1.0;
};

// Shared step of the name-and-factor setters: the alias and authority stay.
void set_unit_name_and_factor(unit_of_measure& unit, const std::string& name, double factor);

class unit_item
{
public:
  unit_item() = default;
  unit_item(const unit_item&) = default;
  unit_item(unit_item&&) = default;
  // An item assigned from one whose unit states no type keeps its own unit type.
  unit_item& operator=(const unit_item& other)
  {
    unit_of_measure::assign(unit_, other.unit_);
    return *this;
  }
  unit_item& operator=(unit_item&& other) { return *this = static_cast<const unit_item&>(other); }
  virtual ~unit_item() = default;

  virtual void update_unit();
  virtual void set_default_unit() = 0;

  unit_of_measure unit() const { return unit_; }
  void set_unit(const unit_of_measure& u) { unit_of_measure::assign(unit_, u); }

  // The held unit; the member is suffixed because `unit()` reads a copy of it.
  unit_of_measure unit_;
};

class method_units_item
{
public:
  method_units_item() = default;
  method_units_item(const method_units_item&) = default;
  method_units_item(method_units_item&&) = default;
  // As for `unit_item`: a unit type is taken over only when the source states one.
  method_units_item& operator=(const method_units_item& other)
  {
    unit_of_measure::assign(linear_unit, other.linear_unit);
    unit_of_measure::assign(angular_unit, other.angular_unit);
    unit_of_measure::assign(scale_unit, other.scale_unit);
    return *this;
  }
  method_units_item& operator=(method_units_item&& other)
  {
    return *this = static_cast<const method_units_item&>(other);
  }
  virtual ~method_units_item() = default;

  virtual void set_linear_unit(const std::string& name, double factor);
  virtual void set_linear_unit(const unit_of_measure& unit);
  virtual void set_angular_unit(const std::string& name, double factor);
  virtual void set_angular_unit(const unit_of_measure& unit);
  virtual void set_scale_unit(const std::string& name, double factor);
  virtual void set_scale_unit(const unit_of_measure& unit);
  virtual void update_units();
  virtual void update_linear_unit();
  virtual void update_angular_unit();
  virtual void update_scale_unit();
  virtual void set_default_units() = 0;
  virtual void set_default_linear_unit() { linear_unit = unit_of_measure::metre(); }
  virtual void set_default_angular_unit() { angular_unit = unit_of_measure::degree(); }
  virtual void set_default_scale_unit() { scale_unit = unit_of_measure::unity(); }

  unit_of_measure linear_unit;
  unit_of_measure angular_unit;
  unit_of_measure scale_unit;
};

class model_units_item
{
public:
  model_units_item() : position_unit(unit_of_measure::degree()), value_unit(unit_of_measure::metre()) {}
  model_units_item(const model_units_item&) = default;
  model_units_item(model_units_item&&) = default;
  model_units_item& operator=(const model_units_item&) = default;
  model_units_item& operator=(model_units_item&&) = default;
  virtual ~model_units_item() = default;

  virtual void set_position_unit(const std::string& name, double factor);
  virtual void set_position_unit(const unit_of_measure& unit);
  virtual void set_value_unit(const std::string& name, double factor);
  virtual void set_value_unit(const unit_of_measure& unit);
  virtual void update_units();
  virtual void update_position_unit(int32_t type);
  virtual void update_value_unit(int32_t type);
  virtual void set_default_units() = 0;
  virtual void set_default_position_unit() { position_unit = unit_of_measure::degree(); }
  virtual void set_default_value_unit() { value_unit = unit_of_measure::metre(); }

  unit_of_measure position_unit;
  unit_of_measure value_unit;
};

} // namespace Rux::geo2
