/*
 * Builds the catalogue of units, recognises a unit from its type and factor, and applies that to
 * the units held by the mixin items. The setters here first write into the held unit, by name and
 * factor or through assign, and then run an update. The update puts in the holder's default when
 * the factor is unusable, leaves a named unit alone unless the caller forces a type, and otherwise
 * looks the factor up among the factories of the type. Nothing is cached, so a lookup builds fresh
 * units.
 */
#include "libraries/geo2/model/unit_of_measure.h"

#include <cmath>

namespace Rux::geo2
{

namespace
{

bool has_factor(double f)
{
  return f > unit_epsilon; // NaN, zero and negative factors count as none
}

using factory = unit_of_measure (*)();

// Function addresses are constants, so these tables are ready even while other static objects are
// being constructed. The factors within one table differ, so order does not matter; a new entry
// that repeats a factor would be found only if it came first.
const factory linear_units[] = {
    &unit_of_measure::metre,          &unit_of_measure::millimetre,    &unit_of_measure::foot,
    &unit_of_measure::us_survey_foot, &unit_of_measure::nautical_mile, &unit_of_measure::unknown,
    &unit_of_measure::fathom,         &unit_of_measure::yard,          &unit_of_measure::link};
const factory angular_units[] = {&unit_of_measure::radian,    &unit_of_measure::microradian,
                                 &unit_of_measure::degree,    &unit_of_measure::arcminute,
                                 &unit_of_measure::arcsecond, &unit_of_measure::milliarcsecond,
                                 &unit_of_measure::grad};
const factory scale_units[] = {&unit_of_measure::unity, &unit_of_measure::part_per_million,
                               &unit_of_measure::part_per_billion};
const factory time_units[] = {&unit_of_measure::second, &unit_of_measure::year};

constexpr double us_survey_foot_factor = 0.304800609601219;

// Leaves `out` untouched when nothing matches.
template <size_t N> bool search(const factory (&list)[N], double f, unit_of_measure& out)
{
  for (factory make : list)
  {
    unit_of_measure candidate = make();
    // The US survey foot is matched with a tolerance because its factor, 1200/3937, has no finite
    // decimal form: 0.3048006096012192 is accepted, 0.3048006 is not. The international foot,
    // about 6e-7 away, stays distinct. Other units need the exact double.
    const bool hit =
        candidate.authority.code == 9003 ? std::fabs(f - us_survey_foot_factor) < 1e-13 : candidate.factor == f;
    if (hit)
    {
      out = std::move(candidate);
      return true;
    }
  }
  return false;
}

} // namespace

// The magnitude is tested, so a negative factor is kept while zero and NaN become 1.0.
unit_of_measure::unit_of_measure(double f, int32_t t) : type(t), factor(std::fabs(f) > unit_epsilon ? f : 1.0)
{}

unit_of_measure::unit_of_measure(std::string n, std::string a, int32_t t, double f, int32_t epsg_code)
    : authorized_alias_item(std::move(n), std::move(a)), type(t), factor(f)
{
  set_authority("EPSG", epsg_code);
}

// Names and authorities are not compared. The tolerance is absolute: foot and US survey foot
// differ by about 6.1e-7, so they are equivalent at 1e-6 but not at 1e-7.
bool unit_of_measure::is_equivalent(const unit_of_measure& other, double tolerance) const
{
  // A type of none or any is compatible with every type, leaving the factors to decide.
  auto stated = [](int32_t t) { return t != unit_type::none && t != unit_type::any; };
  if (stated(type) && stated(other.type) && type != other.type)
    return false;
  // Equal factors first: the difference of two infinite ones is not a number,
  // and a unit read with one must still equal its copy.
  return factor == other.factor || std::fabs(factor - other.factor) < tolerance;
}

unit_of_measure unit_of_measure::find_by_factor(const unit_of_measure& unit, int32_t t)
{
  if (!has_factor(unit.factor))
    return unit;
  unit_of_measure found;
  bool hit = false;
  // The type is needed because factors repeat across tables: 1.0 is the metre for type 1, the
  // radian for 2, unity for 3 and the second for 4.
  switch (t)
  {
  case 1:
  case 11: hit = search(linear_units, unit.factor, found); break;
  case 2:
  case 12: hit = search(angular_units, unit.factor, found); break;
  case 3:
  case 13: hit = search(scale_units, unit.factor, found); break;
  case 4:
  case 14: hit = search(time_units, unit.factor, found); break;
  default: break;
  }
  return hit ? found : unit;
}

unit_of_measure unit_of_measure::resolve(const unit_of_measure& unit, int32_t t)
{
  if (unit.has_authority() && !unit.alias.empty())
    return unit;
  unit_of_measure c = find_by_factor(unit, t);
  // Also true for a unit that came with an authority but no alias and matched nothing, since the
  // lookup then returns a copy of it.
  if (c.has_authority())
    return c;
  if (!unit.name.empty())
    return unit;
  // Reached by an unnamed, unmatched unit: factor 0.5 with type 0 becomes a linear "user defined"
  // unit of 0.5.
  unit_of_measure user(std::fabs(unit.factor) > unit_epsilon ? unit.factor : 1.0, t != 0 ? t : unit_type::linear);
  user.set_name("user defined");
  user.set_alias("user");
  return user;
}

void unit_of_measure::assign(unit_of_measure& target, const unit_of_measure& source)
{
  if (&target == &source)
    return;
  target.name = source.name;
  target.alias = source.alias;
  target.authority.name = source.authority.name;
  target.authority.code = source.authority.code;
  target.factor = source.factor;
  // Keeping the old type matters to the holders that search by the unit's own type: without it, an
  // unnamed 0.3048 assigned to a linear unit could no longer be found as the foot.
  if (source.type != 0)
    target.type = source.type;
}

// clang-format off
unit_of_measure unit_of_measure::metre() { return {"meter", "m", 1, 1.0, 9001}; }
// Factors convert to the first unit of each type, so 5 ft is 5 * 0.3048 = 1.524 m.
unit_of_measure unit_of_measure::millimetre() { return {"millimeter", "mm", 1, 0.001, 1025}; }
unit_of_measure unit_of_measure::foot() { return {"foot", "ft", 1, 0.3048, 9002}; }
unit_of_measure unit_of_measure::us_survey_foot() { return {"US survey foot", "ftUS", 1, us_survey_foot_factor, 9003}; }
unit_of_measure unit_of_measure::nautical_mile() { return {"nautical mile", "NM", 1, 1852.0, 9030}; }
unit_of_measure unit_of_measure::unknown() { return {"unknown", "??", 1, 0.01, 1033}; }
unit_of_measure unit_of_measure::fathom() { return {"fathom", "fm", 1, 1.8288, 9014}; }
unit_of_measure unit_of_measure::yard() { return {"yard", "yd", 1, 0.9144, 9096}; }
unit_of_measure unit_of_measure::link() { return {"link", "lk", 1, 0.201168, 9098}; }
unit_of_measure unit_of_measure::radian() { return {"radian", "rad", 2, 1.0, 9101}; }
// The hex escape ends at the r, which is no hex digit; a letter from a to f there would be read as
// part of it.
unit_of_measure unit_of_measure::microradian() { return {"microradian", "\xC2\xB5rad", 2, 1e-06, 9109}; }
unit_of_measure unit_of_measure::degree() { return {"degree", "\xC2\xB0", 2, 0.017453292519943295, 9102}; }
unit_of_measure unit_of_measure::arcminute() { return {"arcminute", "'", 2, 0.0002908882086657216, 9103}; }
unit_of_measure unit_of_measure::arcsecond() { return {"arcsecond", "\"", 2, 4.84813681109536e-06, 9104}; }
unit_of_measure unit_of_measure::milliarcsecond() { return {"milliarcsecond", "mas", 2, 4.8481368110953594e-09, 1031}; }
unit_of_measure unit_of_measure::grad() { return {"grad", "gon", 2, 0.015707963267948967, 9105}; }
unit_of_measure unit_of_measure::unity() { return {"unity", " ", 3, 1.0, 9201}; }
unit_of_measure unit_of_measure::part_per_million() { return {"part per million", "ppm", 3, 1e-06, 9202}; }
unit_of_measure unit_of_measure::part_per_billion() { return {"part per billion", "ppb", 3, 1e-09, 1028}; }
unit_of_measure unit_of_measure::second() { return {"second", "s", 4, 1.0, 1040}; }
unit_of_measure unit_of_measure::year() { return {"year", "yr", 4, 31556925.445, 1029}; }
// Shares the degree's factor, so is_equivalent cannot tell the two apart, although 12.30 here
// means 12.5 degrees.
unit_of_measure unit_of_measure::sexagesimal_dms() { return {"sexagesimal dms", "dms", 2, 0.017453292519943295, 9110}; }
// clang-format on

void set_unit_name_and_factor(unit_of_measure& unit, const std::string& name, double f)
{
  unit.set_name(name);
  // Zero and NaN keep the previous factor under the new name. A negative factor is stored, and the
  // update in the calling setters then replaces the whole unit with the default.
  if (std::fabs(f) > unit_epsilon)
    unit.factor = f;
}

namespace
{

// The update rule shared by every unit holder. `keep_named` leaves a named unit as it is.
template <typename Default> void update(unit_of_measure& unit, int32_t type, bool keep_named, Default set_default)
{
  if (!has_factor(unit.factor))
  {
    set_default();
    return;
  }
  if (keep_named && !unit.name.empty())
    return;
  // A hit replaces the whole unit, name, alias and authority included; a miss leaves it as it was.
  unit = unit_of_measure::find_by_factor(unit, type);
}

} // namespace

void unit_item::update_unit()
{
  update(unit_, unit_.type, true, [this] { set_default_unit(); });
}

void method_units_item::set_linear_unit(const std::string& name, double f)
{
  set_unit_name_and_factor(linear_unit, name, f);
  // Set explicitly because the update does not touch the type of a named or unmatched unit.
  linear_unit.type = unit_type::linear;
  update_linear_unit();
}

void method_units_item::set_linear_unit(const unit_of_measure& unit)
{
  unit_of_measure::assign(linear_unit, unit);
  update_linear_unit();
}

void method_units_item::set_angular_unit(const std::string& name, double f)
{
  set_unit_name_and_factor(angular_unit, name, f);
  angular_unit.type = unit_type::angular;
  update_angular_unit();
}

void method_units_item::set_angular_unit(const unit_of_measure& unit)
{
  unit_of_measure::assign(angular_unit, unit);
  update_angular_unit();
}

void method_units_item::set_scale_unit(const std::string& name, double f)
{
  set_unit_name_and_factor(scale_unit, name, f);
  scale_unit.type = unit_type::scale;
  update_scale_unit();
}

void method_units_item::set_scale_unit(const unit_of_measure& unit)
{
  unit_of_measure::assign(scale_unit, unit);
  update_scale_unit();
}

void method_units_item::update_units()
{
  update_linear_unit();
  update_angular_unit();
  update_scale_unit();
}

void method_units_item::update_linear_unit()
{
  update(linear_unit, unit_type::linear, true, [this] { set_default_linear_unit(); });
}

void method_units_item::update_angular_unit()
{
  update(angular_unit, unit_type::angular, true, [this] { set_default_angular_unit(); });
}

void method_units_item::update_scale_unit()
{
  update(scale_unit, unit_type::scale, true, [this] { set_default_scale_unit(); });
}

// The type is not set here, so the unit's current one steers the lookup: on the default degree, an
// empty name with factor 1.0 gives the radian, not the metre. The overload taking a unit can
// change the type.
void model_units_item::set_position_unit(const std::string& name, double f)
{
  set_unit_name_and_factor(position_unit, name, f);
  update_position_unit(0);
}

void model_units_item::set_position_unit(const unit_of_measure& unit)
{
  unit_of_measure::assign(position_unit, unit);
  update_position_unit(0);
}

void model_units_item::set_value_unit(const std::string& name, double f)
{
  set_unit_name_and_factor(value_unit, name, f);
  update_value_unit(0);
}

void model_units_item::set_value_unit(const unit_of_measure& unit)
{
  unit_of_measure::assign(value_unit, unit);
  update_value_unit(0);
}

void model_units_item::update_units()
{
  update_position_unit(0);
  update_value_unit(0);
}

// Type 0 searches by the unit's own type and respects its name; any other value searches that type
// and may replace even a named unit.
void model_units_item::update_position_unit(int32_t type)
{
  update(position_unit, type != 0 ? type : position_unit.type, type == 0, [this] { set_default_position_unit(); });
}

void model_units_item::update_value_unit(int32_t type)
{
  update(value_unit, type != 0 ? type : value_unit.type, type == 0, [this] { set_default_value_unit(); });
}

} // namespace Rux::geo2
