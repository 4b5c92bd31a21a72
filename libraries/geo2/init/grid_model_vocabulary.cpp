/*
 * Translates between the words and the numeric codes that describe geoid, height and shift models,
 * and holds the process-wide grid and TIN defaults. Most vocabularies are arrays in which a word's
 * position is its code, so their order must agree with the enums in the header. Name lookups
 * ignore letter case. In those arrays an unknown name gives -1 and an unknown code an empty text,
 * while model types use 0 and "default". The defaults are plain globals without a lock, rewritten
 * by grid_model_defaults during start-up.
 */
#include "libraries/geo2/init/grid_model_vocabulary.h"

#include <iterator>

#include "libraries/geo2/init/settings.h"
#include "libraries/core/StringFunctions.h"

namespace Rux::geo2
{

// These values hold until the settings name others.
double grid_mask_value = -999.0;
double grid_max_value_m = 1000000.0;
double grid_default_accuracy_m = 0.0;
double tin_link_distance_m = 1010.0;
double tin_link_angle_deg = 160.0;
std::string geoid_layer_name = "GEOIDPOINTS";
std::string area_layer_name = "GEOIDAREA";

namespace
{

struct coded_name
{
  int32_t code;
  const char* name;
};

// Searched by the stored code and not by position, because the codes jump from 3 to 11. The order
// of the rows is therefore free.
constexpr coded_name model_types[] = {{1, "Geoid Model"},
                                      {11, "Geoid Height Model"},
                                      {12, "Height Correction Model"},
                                      {2, "Fixed Height Offset"},
                                      {3, "Grid Shift Model"}};

// Indexed by code.
constexpr const char* grid_formats[] = {"lldlld", "lllldd", "ife",     "ngs",    "nga",    "nrcan",   "ntv2",
                                        "dsbb",   "nadcon", "gtx",     "eednnd", "eenndd", "llhdata", "ausgeoid",
                                        "lldign", "dsaa",   "enhdata", "ostn02", "osgm02", "pro",     "ylm"};
// Here too the position is the code: "tin" at 2 is interpolation_tin. A new word goes at the end,
// together with its enum value.
constexpr const char* interpolations[] = {"bilinear", "spline", "tin"};
constexpr const char* shift_kinds[] = {"grid_shift", "tin_shift"};
constexpr const char* grid_units[] = {"radians", "degrees", "seconds", "metres", "units"};

// The array length is deduced, so the range check follows the table. For the 21 grid formats,
// codes 0 to 20 have names, while 21 and grid_format_none (-1) give an empty text.
template <size_t N> std::string indexed_name(const char* const (&table)[N], int32_t code)
{
  return code >= 0 && size_t(code) < N ? std::string(table[code]) : std::string();
}

// "NTV2" finds "ntv2" at position 6, which is grid_format_ntv2. For formats, the -1 of an unknown
// name equals grid_format_none.
template <size_t N> int32_t indexed_code(const char* const (&table)[N], const std::string& name)
{
  for (size_t i = 0; i < N; ++i)
    if (Rux::equals(name, table[i], true))
      return int32_t(i);
  return -1;
}

} // namespace

// Each variable is passed as its own fallback. On a second start-up, a key that has gone from the
// settings therefore keeps the value loaded before, not the initial one above. Reading the first
// key also loads the settings file if that has not been done.
void grid_model_defaults()
{
  grid_mask_value = settings::double_value("grid_mask_value", grid_mask_value);
  grid_max_value_m = settings::double_value("grid_max_value_m", grid_max_value_m);
  grid_default_accuracy_m = settings::double_value("grid_default_accuracy_m", grid_default_accuracy_m);
  tin_link_distance_m = settings::double_value("tin_link_distance_m", tin_link_distance_m);
  tin_link_angle_deg = settings::double_value("tin_link_angle_deg", tin_link_angle_deg);
  geoid_layer_name = settings::value("geoid_layer_name", geoid_layer_name);
  area_layer_name = settings::value("area_layer_name", area_layer_name);
}

bool is_vertical_model_file(const std::string& file_name)
{
  return !file_name.empty() && (Rux::ends_with(file_name, ".ylmvom", true) || Rux::ends_with(file_name, ".pro", true));
}

// Code 0 and codes without a row both become "default".
std::string model_type_name(int32_t code)
{
  for (const auto& t : model_types)
    if (t.code == code)
      return t.name;
  return "default";
}

// "default" has no row and so gives 0, which is grid_model_default. A code such as 7 does not
// survive the round trip: it is written as "default" and read back as 0.
int32_t model_type_from_name(const std::string& name)
{
  for (const auto& t : model_types)
    if (Rux::equals(name, t.name, true))
      return t.code;
  return 0;
}

std::string grid_format_name(int32_t code)
{
  return indexed_name(grid_formats, code);
}
int32_t grid_format_from_name(const std::string& name)
{
  return indexed_code(grid_formats, name);
}
std::string interpolation_name(int32_t code)
{
  return indexed_name(interpolations, code);
}
int32_t interpolation_from_name(const std::string& name)
{
  return indexed_code(interpolations, name);
}
std::string shift_kind_name(int32_t code)
{
  return indexed_name(shift_kinds, code);
}

// Interpolation words are accepted as well as the kind's own names. "spline" gives the grid kind
// (0), and "tin" gives 1 here although its interpolation code is 2.
int32_t shift_kind_from_name(const std::string& name)
{
  for (const char* n : {"grid_shift", "bilinear", "spline"})
    if (Rux::equals(name, n, true))
      return shift_kind_grid;
  for (const char* n : {"tin_shift", "tin"})
    if (Rux::equals(name, n, true))
      return shift_kind_tin;
  return -1;
}

bool is_tin_format(int32_t code)
{
  return code == grid_format_pro || code == grid_format_ylm;
}
bool is_ife_format(int32_t code)
{
  return code == grid_format_ife;
}

// Degrees are the answer for each format not listed, and for numbers that are no format: 99 gives
// degrees, while -1 gives grid_unit_none.
int32_t grid_format_unit(int32_t code)
{
  switch (code)
  {
  case grid_format_eednnd:
  case grid_format_eenndd: return grid_unit_metres;
  case grid_format_pro:
  case grid_format_ylm: return grid_unit_units;
  case grid_format_none: return grid_unit_none;
  default: return grid_unit_degrees;
  }
}

std::string grid_unit_name(int32_t code)
{
  return indexed_name(grid_units, code);
}

int32_t grid_unit_from_name(const std::string& name)
{
  // Two spellings lead to code 3; grid_unit_name writes "metres".
  static const coded_name words[] = {{0, "radians"}, {1, "degrees"}, {2, "seconds"},
                                     {3, "meters"},  {3, "metres"},  {4, "units"}};
  for (const auto& w : words)
    if (Rux::equals(name, w.name, true))
      return w.code;
  // Tried second, for the names the unit objects carry themselves. The position is returned as the
  // code, so the order must follow grid_unit_t.
  const unit_of_measure units[] = {unit_of_measure::radian(), unit_of_measure::degree(), unit_of_measure::arcsecond(),
                                   unit_of_measure::metre(), unit_of_measure::survey_unit()};
  for (size_t i = 0; i < std::size(units); ++i)
    if (Rux::equals(name, units[i].name, true))
      return int32_t(i);
  return -1;
}

unit_of_measure grid_unit_to_unit(int32_t code)
{
  switch (code)
  {
  case grid_unit_radians: return unit_of_measure::radian();
  case grid_unit_degrees: return unit_of_measure::degree();
  case grid_unit_seconds: return unit_of_measure::arcsecond();
  case grid_unit_metres: return unit_of_measure::metre();
  case grid_unit_units: return unit_of_measure::survey_unit();
  // grid_unit_none and unknown codes give a unit without a type, not an error.
  default: return unit_of_measure(1.0, unit_type::none);
  }
}

// Codes are tried upwards from 0, so a unit equivalent to two of them gets the lower code. The
// loop needs the enum values to stay contiguous.
int32_t grid_unit_from_unit(const unit_of_measure& unit)
{
  for (int32_t code = grid_unit_radians; code <= grid_unit_units; ++code)
    if (unit.is_equivalent(grid_unit_to_unit(code), unit_epsilon))
      return code;
  return -1;
}

unit_of_measure linear_unit_or_metre(const unit_of_measure& unit)
{
  // The last decimal digit of the type is compared, so a type lying a multiple of ten above linear
  // counts as linear too.
  return unit.type % 10 == unit_type::linear ? unit : unit_of_measure::metre();
}

std::string grid_int_text(int32_t value)
{
  return Rux::to_string(int(value));
}
int32_t grid_text_int(const std::string& text)
{
  // The fallback 0 equals grid_model_default when the number is a model type.
  return Rux::to_int(text, 0);
}

// Plain project coordinates in the project's survey unit (the TIN-based model formats).
unit_of_measure unit_of_measure::survey_unit()
{
  // Being linear, it passes through linear_unit_or_metre unchanged. Its authority is RUX, not
  // EPSG.
  unit_of_measure unit("survey unit", "", unit_type::linear, 1.0, -1);
  unit.set_authority("RUX", 9000);
  return unit;
}

} // namespace Rux::geo2
