#pragma once
// Writes one coordinate reference system (a coordinate manager) as the geodetic header records of
// a survey database: the inverse of the zlt parser. The output is a map from record id to the
// payloads of that id, each exactly its record's stored size; the caller merges it into a header
// list.
//
// The conversion runs in fixed steps (survey unit, datums, projection, local grid, datum shifts,
// chart datum). A step that cannot describe part of the system writes one line to the standard
// error stream, prefixed with the qualified name of the step, and returns false; the remaining
// steps still run and what they appended stays. Parts left out by rule (implicit datums, null
// shifts) are noted on the standard log instead. Nothing here throws on a system it cannot
// describe; exceptions of the geodetic library and of allocation pass through.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geo2/model/coordinate_manager.h"

namespace Rux::geo2
{
class shift_grid;
class transformation;
class transformation_grid;
class transformation_matrix;
class transformation_matrix_epoch;
class transformation_polynomial;
} // namespace Rux::geo2

namespace Rux::geo2::db
{

// Record id -> payloads of that id in the order they were appended; ids iterate ascending.
using zlt_record_map = std::map<int32_t, std::vector<std::vector<uint8_t>>>;

// The stored bytes of a record struct.
template <class T> std::vector<uint8_t> record_bytes(const T& record)
{
  static_assert(std::is_trivially_copyable_v<T>);
  std::vector<uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

// The shift code (method false) or shift method number (true) of a transformation of one type;
// -1 for another type or a variant without one. `shift_code_of_transformation` tries the types
// in the order matrix (a time-dependent matrix counts as one), geographic, grid, polynomial,
// North Sea.
int32_t shift_code_of_matrix(const transformation* t, bool method);
int32_t shift_code_of_matrix_epoch(const transformation* t, bool method);
int32_t shift_code_of_geographic(const transformation* t, bool method);
int32_t shift_code_of_grid(const transformation* t, bool method);
int32_t shift_code_of_polynomial(const transformation* t, bool method);
int32_t shift_code_of_norway_offshore(const transformation* t, bool method);
int32_t shift_code_of_transformation(const transformation* t, bool method);
// The long name of a shift method number, for messages; "UNSUPPORTED" for an unknown one.
std::string shift_method_name(int32_t method);

// The UTM zone (1 to 60) whose central meridian is `longitude` (degrees), else 0.
int32_t utm_zone_of_meridian(double longitude);

class zlt_formatter
{
public:
  // The steps of `convert_geo_hdrlist`, as bits of `failed_steps`.
  enum step : uint32_t
  {
    step_datums = 1,
    step_projection = 2,
    step_engineering_grid = 4,
    step_transformations = 8,
    step_vertical_datums = 16,
  };

  // Notes on the error stream when the default shift or geoid model catalogue is empty.
  zlt_formatter();

  // Appends the records of `manager` to `out`; true when every step succeeded.
  bool convert_geo_hdrlist(const coordinate_manager& manager, zlt_record_map& out);

  // The steps, in the order `convert_geo_hdrlist` runs them after the survey unit.
  bool handle_geodetic_datums(coordinate_manager& manager, zlt_record_map& out);
  bool handle_map_projection(coordinate_manager& manager, zlt_record_map& out);
  bool handle_engineering_grid(coordinate_manager& manager, zlt_record_map& out);
  bool handle_transformations(coordinate_manager& manager, zlt_record_map& out);
  bool handle_vertical_datums(coordinate_manager& manager, zlt_record_map& out);

  // Fills the correction-grid fields of a projection record (80 bytes) from the catalogue;
  // false (fields left 0) when the grid's file is not in it. A null grid is no correction.
  bool handle_shift_grid(const shift_grid* grid, uint8_t* projection_record);

  // The steps of the last `convert_geo_hdrlist` that returned false.
  uint32_t failed_steps() const { return failed_steps_; }

  // The survey unit's metres per unit as written to record 153; 0 before a conversion.
  double survey_unit_factor() const;

  // The datum-shift step's parts: the fields of record 206 (S), 188 (P), 246 (R) and 247 (E).
  bool handle_transform_grid(const transformation& t, const geo2::authority& a, sHdrDatumShiftRecord& s);
  bool handle_transform_matrix(const transformation_matrix& m, sHdrDatumShiftRecord& s);
  bool handle_transform_matrix_epoch(const transformation_matrix_epoch& m, sHdrDatumShiftRecord& s,
                                     sHdrDatumEpochRecord& r, sHdrDatumEpochExtensionRecord& e);
  bool handle_transform_poly(const transformation_polynomial& t, sHdrDatumShiftRecord& s,
                             sHdrDatumShiftExtensionRecord& p);
  bool update_shift_record(const transformation_matrix& m, sHdrDatumShiftExtensionRecord& p);
  // Copies the datum pair of S into the others and appends all four.
  bool add_shift_records(sHdrDatumShiftRecord& s, sHdrDatumShiftExtensionRecord& p, sHdrDatumEpochRecord& r,
                         sHdrDatumEpochExtensionRecord& e, zlt_record_map& out);
  // Erases the datum records of slot `slot`, or of every slot but the two kept; true when any was.
  bool remove_datum_record(int32_t slot, const std::string& reason, zlt_record_map& out);
  bool remove_datum_record(int32_t keep_a, int32_t keep_b, const std::string& reason, zlt_record_map& out);
  // The catalogue id a shift's authority names: a "RUX" code as it stands, an "EPSG" code
  // through the catalogue; false (and -1) otherwise.
  bool get_shift_model_info(const geo2::authority& a, int32_t& id);

private:
  struct matrix_texts
  {
    const char* op;
    std::string variant, convention, matrix_variant, angle_unit;
  };
  bool matrix_fields(const transformation_matrix& m, int32_t code, int32_t method, const matrix_texts& texts,
                     sHdrDatumShiftRecord& s);
  bool remove_datum_records(const std::function<bool(int32_t)>& drop, const std::string& reason, zlt_record_map& out);
  bool write_projection(coordinate_manager& manager, const map_projection& p, const shift_grid* grid,
                        zlt_record_map& out);

  // Record 153 as written first by `convert_geo_hdrlist`; later steps read its factor.
  std::array<uint8_t, 48> survey_unit_{};
  uint32_t failed_steps_ = 0;
};

} // namespace Rux::geo2::db
