#pragma once
// The dataset's small questions: its version, areas of use by code, name and point, the
// area, datum and epoch of a system, unit codes of WKT units, the vertical system of a
// datum, and names and codes. Cache-based where the caches answer, else one query.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/epsg/epsg_types.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2
{

class epsg_lookups : public epsg_types
{
public:
  epsg_lookups(epsg_store& store, epsg_caches& caches);
  epsg_lookups(const epsg_lookups&) = delete;
  epsg_lookups& operator=(const epsg_lookups&) = delete;

  // Record lookups. Caches are read with find, never operator[], so
  // a lookup never inserts into maps that several threads read.
  double dataset_version(std::string& text);
  bool find_area(code_t code, area_of_use_degrees& area);
  bool find_area_by_name(const std::string& name, area_of_use_degrees& area);
  bool area_contains(const std::string& name, area_of_use_degrees& area, double longitude, double latitude);
  bool area_center(code_t code, double& longitude, double& latitude);
  code_t crs_area_code(code_t code);
  int datum_realization_epoch(code_t code);
  code_t geographic_2d_crs_of_datum(code_t code);
  code_t crs_datum_code(code_t code);
  code_t vertical_crs_code(code_t datum, const std::string& direction, code_t unit);
  code_t vertical_crs_code_by_direction(code_t datum, code_t unit, bool up);
  code_t uom_code_from_wkt(const wkt::wkt_object* node) const;
  static code_t uom_code_by_name(const std::string& name);
  code_t uom_code_by_factor(double factor, const wkt::wkt_object* node) const;
  static std::string first_axis_direction(const wkt::wkt_object* node);
  code_t prime_meridian_code(const std::string& name) const;
  code_t ellipsoid_code(const std::string& name) const;
  // A statement stepped once and standing on the row, or null; the caller finalises it.
  sqlite3_stmt* crs_record(code_t code);
  sqlite3_stmt* datum_record(code_t code);
  std::string coordinate_system_name(code_t code);
  std::string crs_name(code_t code);
  std::string cached_crs_name(code_t code) const;
  code_t crs_code_by_name(const std::string& name) const;

private:
  epsg_store& store_;
  epsg_caches& caches_;
};

} // namespace Rux::geo2
