#pragma once
// One coordinate reference system given as WKT or as an EPSG code. Initialising parses the text
// into a tree whose keyword-less root holds the CRS object first and its TRANSFORM objects after
// it, splits off a trailing METADATA object, normalises the tree (assumed systems, trivial
// transformations), identifies the system against the EPSG dataset, derives the flags, the unit
// factors and the prime meridian, and builds a coordinate manager from the tree.
//
// The combined code is the identity key by which catalogues and conversions compare systems: the
// best EPSG code plus the vertical unit code times 65536 when the system was identified, 1 for the
// empty (local) definition, 0 otherwise.
//
// A definition is not synchronised: one thread at a time uses it. The dataset it points to is
// shared by every definition and is not owned.

#include <cstdint>
#include <memory>
#include <string>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/wkt/wkt_object.h"

namespace Rux::geo2
{

class coordinate_manager;
class transform_manager;

// The identification record of a definition (the dataset's type).
using crs_codes = epsg_crs_codes;

// 0 unless identified; else the compound, else the projected, else the geographic code.
int64_t best_code(const crs_codes& codes);
// 0 unless the horizontal part was identified; else the projected, else the geographic code.
int64_t horizontal_code(const crs_codes& codes);

class crs_definition
{
public:
  // The error code of a definition made from an EPSG code the dataset does not hold (the text of
  // that code in conversions: "Bad EPSG Input").
  static constexpr int32_t bad_epsg_input = 5;

  explicit crs_definition(epsg_dataset* dataset);
  crs_definition(epsg_dataset* dataset, const std::string& text);
  crs_definition(epsg_dataset* dataset, const crs_definition& other);
  crs_definition(const crs_definition&) = delete;
  crs_definition& operator=(const crs_definition&) = delete;
  ~crs_definition();

  void reset();
  // Deep copy; a manager that cannot be copied leaves the copy invalid without a manager.
  bool assign(const crs_definition& other);
  bool init_from_wkt(const std::string& text);
  // A code the dataset does not hold gives an invalid definition with error `bad_epsg_input`.
  bool init_from_epsg(int32_t code);
  // Builds the coordinate manager from the tree; on failure the old one is dropped only when
  // asked. The valid flag is left to the caller.
  bool build_manager(bool drop_old);
  unit_of_measure horizontal_unit() const;
  unit_of_measure vertical_unit() const;
  unit_of_measure resolve_unit(int64_t code, const wkt::wkt_object* node) const;
  bool remove_trivial_transformations();

  // ---- Queries (none changes the definition) ----
  bool is_polar() const;
  bool is_southern() const;
  double prime_meridian_degrees() const;
  bool is_identified() const;
  bool is_wgs84_compatible() const;
  bool same_wkt(const crs_definition* other) const;
  bool same_horizontal(const crs_definition* other) const;
  bool same_vertical(const crs_definition* other) const;
  const wkt::wkt_object* crs_object() const;
  const wkt::wkt_object* find(const std::string& keyword) const;
  const wkt::wkt_object* engineering_object() const;
  // The system's own datum transformation (the last top-level TRANSFORM, else the first object's
  // TOWGS84), null when it needs none; `unambiguous` is false when several TRANSFORMs compete.
  const wkt::wkt_object* own_transformation(bool& unambiguous) const;
  std::string name() const;
  std::string wkt_text() const;
  std::string geographic_text() const;
  std::string transformations_text() const;
  int32_t zepsg_code() const;
  int manager_entry_count() const;

  // ---- Edits ----
  void set_metadata(const wkt::wkt_object* node);
  bool rename(const std::string& new_name);
  bool mark_zepsg();
  bool set_combined_code(int32_t code);
  bool set_transformations(const std::string& text);
  // Turns the first object's TOWGS84 into a TRANSFORM to WGS 84; a value that is not a number
  // raises std::invalid_argument, one out of range std::out_of_range, with the tree unchanged.
  bool towgs84_to_transform();

  // ---- State ----
  epsg_dataset* dataset = nullptr;
  int64_t combined_code = 0;
  int64_t code = 0;
  std::unique_ptr<crs_codes> codes;
  std::unique_ptr<wkt::wkt_object> wkt;
  std::unique_ptr<wkt::wkt_object> metadata;
  double horizontal_unit_factor = 1.0;
  double vertical_unit_factor = 1.0;
  double prime_meridian = 0.0;
  bool valid = false;
  bool engineering = false;
  bool compound = false;
  bool projected = false;
  bool vertical_unit_known = false;
  bool has_transformations = false;
  std::string error_text;
  // 0, or `bad_epsg_input` after `init_from_epsg` of a code the dataset does not hold.
  int32_t error_code = 0;
  std::unique_ptr<transform_manager> transforms;
  coordinate_manager* manager = nullptr;

private:
  wkt::wkt_object* first_object();
  double meridian_degrees() const;
};

} // namespace Rux::geo2
