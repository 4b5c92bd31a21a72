#pragma once
// The words in which geoid, height-correction and shift models are described
// (model types, grid file formats, interpolations, shift kinds and the
// coordinate units of grid files) with their numeric codes, and the
// process-wide grid and TIN defaults that the geodetic settings may override.

#include <cstdint>
#include <string>

#include "libraries/geo2/model/unit_of_measure.h"

namespace Rux::geo2
{

enum grid_model_type_t : int32_t
{
  grid_model_default = 0,
  grid_model_geoid = 1,
  grid_model_fixed_height_offset = 2,
  grid_model_grid_shift = 3,
  grid_model_geoid_height = 11,
  grid_model_height_correction = 12,
};

enum grid_format_t : int32_t
{
  grid_format_none = -1,
  grid_format_lldlld = 0,
  grid_format_lllldd = 1,
  grid_format_ife = 2,
  grid_format_ngs = 3,
  grid_format_nga = 4,
  grid_format_nrcan = 5,
  grid_format_ntv2 = 6,
  grid_format_dsbb = 7,
  grid_format_nadcon = 8,
  grid_format_gtx = 9,
  grid_format_eednnd = 10,
  grid_format_eenndd = 11,
  grid_format_llhdata = 12,
  grid_format_ausgeoid = 13,
  grid_format_lldign = 14,
  grid_format_dsaa = 15,
  grid_format_enhdata = 16,
  grid_format_ostn02 = 17,
  grid_format_osgm02 = 18,
  grid_format_pro = 19,
  grid_format_ylm = 20,
};

enum grid_interpolation_t : int32_t
{
  interpolation_bilinear = 0,
  interpolation_spline = 1,
  interpolation_tin = 2,
};

enum shift_kind_t : int32_t
{
  shift_kind_grid = 0,
  shift_kind_tin = 1,
};

enum grid_unit_t : int32_t
{
  grid_unit_none = -1,
  grid_unit_radians = 0,
  grid_unit_degrees = 1,
  grid_unit_seconds = 2,
  grid_unit_metres = 3,
  grid_unit_units = 4,
};

// Process-wide defaults, replaced by grid_model_defaults().
extern double grid_mask_value;
extern double grid_max_value_m;
extern double grid_default_accuracy_m;
extern double tin_link_distance_m;
extern double tin_link_angle_deg;
extern std::string geoid_layer_name;
extern std::string area_layer_name;

// Reads the defaults from the geodetic settings, each keeping its current value when absent.
void grid_model_defaults();

bool is_vertical_model_file(const std::string& file_name);

std::string model_type_name(int32_t code);
int32_t model_type_from_name(const std::string& name);
std::string grid_format_name(int32_t code);
int32_t grid_format_from_name(const std::string& name);
std::string interpolation_name(int32_t code);
int32_t interpolation_from_name(const std::string& name);
std::string shift_kind_name(int32_t code);
int32_t shift_kind_from_name(const std::string& name);
bool is_tin_format(int32_t code);
bool is_ife_format(int32_t code);
int32_t grid_format_unit(int32_t code);
std::string grid_unit_name(int32_t code);
int32_t grid_unit_from_name(const std::string& name);
unit_of_measure grid_unit_to_unit(int32_t code);
int32_t grid_unit_from_unit(const unit_of_measure& unit);
unit_of_measure linear_unit_or_metre(const unit_of_measure& unit);

// Grid model numbers as text and back.
std::string grid_int_text(int32_t value);
int32_t grid_text_int(const std::string& text);

} // namespace Rux::geo2
