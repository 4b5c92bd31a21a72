#pragma once
// Catalogue entries of geoid, height and shift models and of predefined coordinate
// systems. Each entry is read once from one WKT definition (a model file's content or
// one line of "predefined_info.wkt") by the loading thread and then shared read-only
// through the catalogue stores; nothing changes an entry after it is published.

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/multiprecision/cpp_int.hpp>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/grid_model_item.h"
#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/wkt/const_wkt_object.h"

namespace Rux::geo2::wkt
{

// The 128-bit id of every model entry. Short ids (8 characters or fewer) are 32-bit
// numbers widened: a negative n is stored as 2^128 - |n|.
using model_id = boost::multiprecision::uint128_t;
static_assert(sizeof(boost::multiprecision::uint128_t) >= 16);

model_id to_model_id(int64_t n);
// The 32-bit model number: the id's low 32 bits, so a negative short id gives back the
// same number whichever entry type read it.
int32_t model_number(const model_id& id);

// Reads the value of an AUTHORITY["RUX", ...] into an id. A text of 8 characters or
// fewer is a signed decimal integer (false when it does not begin with one); a longer
// one must be a whole unsigned decimal number (false otherwise, so that one bad model
// file rejects only its own entry).
bool parse_model_id(const std::string& text, model_id& id, bool& is_short);

// One grid or TIN shift model.
class shift_model_info
{
public:
  shift_model_info() = default;
  explicit shift_model_info(std::string_view text) { read(text); }

  bool read(std::string_view text);
  void clear();
  // The definition without the RUX authority of its TRANSFORM, for export.
  std::string transform_wkt() const;
  // The grid model description the geoid and shift lists and the front ends build models
  // from; default parameters for an entry without an id.
  grid_model_parameters to_grid_model_parameters() const;

  model_id id = 0;
  bool id_is_short = false;
  bool second_flag = false;
  std::string name;
  std::string file_name;
  int32_t method_code = 0;
  int32_t transform_code = 0;
  int32_t projected_code = 0;
  int32_t source_code = 0;
  int32_t second_projected_code = 0;
  int32_t target_code = 0;
  datum_ellipsoid source_ellipsoid;
  datum_ellipsoid target_ellipsoid;
  bool has_accuracy = false;
  double accuracy = 0.0;
  std::string file_format;
  std::string interpolation_method;
  std::string transform_name;
  std::string projected_name;
  std::string source_name;
  std::string target_name;
  std::string definition_text;
  std::string file_path;
  int32_t ranking = 0;
  std::string area_name;
  // Not read from the definition; set by whoever knows the grid's units.
  unit_of_measure file_unit{1.0, 0};
  unit_of_measure model_unit{1.0, 0};
  int32_t model_unit_type = 0;
};

// One geoid or height-correction model.
class geoid_model_info
{
public:
  geoid_model_info() = default;
  explicit geoid_model_info(std::string_view text) { read(text); }
  geoid_model_info(const geoid_model_info&) = delete;
  geoid_model_info& operator=(const geoid_model_info&) = delete;

  bool read(std::string_view text);
  void clear();
  std::string transform_wkt() const;
  grid_model_parameters to_grid_model_parameters() const;
  // The ellipsoid of the definition's GEOGCS: read from its SPHEROID, named but undefined
  // when that cannot be read, unnamed and undefined without a SPHEROID.
  datum_ellipsoid ellipsoid() const { return ellipsoid_; }

  model_id id = 0;
  bool id_is_short = false;
  bool has_vertical_offset = false;
  std::string name;
  std::string display_name;
  std::string file_name;
  int32_t param_mt_code = 0;
  int32_t transform_code = 0;
  int32_t vertical_code = 0;
  int32_t geographic_code = 0;
  int32_t horizontal_code = 0;
  bool has_data_mask = false;
  double data_mask = 0.0;
  bool has_accuracy = false;
  double accuracy = 0.0;
  std::string file_format;
  std::string file_type;
  std::string interpolation_method;
  std::string model_kind_name;
  std::string transform_name;
  std::string vertical_name;
  std::string geographic_name;
  std::string file_path;
  std::string definition_text;
  int32_t reference_year = 0;
  std::string area_name;
  // The grid's coordinate unit (PARAMETER["file_unit", UNIT[...]]) and the height unit
  // (the PARAM_MT's own UNIT); factor 1 and no type when the definition states none.
  unit_of_measure file_unit{1.0, 0};
  unit_of_measure model_unit{1.0, 0};

private:
  datum_ellipsoid ellipsoid_ = datum_ellipsoid::invalid();
};

// A datum ellipsoid of that name whose figure is undefined (both axes -1).
datum_ellipsoid ellipsoid_named(const std::string& name);

// The year in a model file name: the last run of digits, 0..19 -> 20nn, 20..99 -> 19nn,
// other numbers as they are; -1 when the name holds no digit.
int32_t year_from_file_name(std::string_view file_name);

// One predefined coordinate system: a line of "predefined_info.wkt".
class predefined_info
{
public:
  bool read(std::string_view line);
  void reset() { *this = predefined_info(); }

  int32_t code = 0;
  std::string name;
  int32_t crs_code = 0;
  int32_t extra_code = 0;
  int32_t transformation_code = 0;
  std::string wkt;
  int32_t shift_model_id = 0;
  int32_t geoid_model_id = 0;
};

} // namespace Rux::geo2::wkt
