#pragma once
// The types the EPSG dataset and its parts share (epsg_dataset.h): codes, name and parameter
// maps, the candidates of a projected-system search, the transformation WKT forms, and the
// codes an identification finds. The dataset and each part derive from epsg_types for the
// names; it holds no state.

#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_store.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Rux::geo2
{

// The EPSG codes found for a reference system given as WKT (epsg_identify.h); 0 means
// not found. The flags say how far the identification got.
struct epsg_crs_codes
{
  int64_t geographic_code = 0; // geographic 2D; geographic 3D when reached from a geocentric system
  int64_t projected_code = 0;
  int64_t compound_code = 0;
  int64_t vertical_code = 0;
  int64_t datum_code = 0; // set only when the datum had to be used
  int64_t method_code = 0;
  int64_t horizontal_unit_code = 0;
  int64_t vertical_datum_code = 0; // set only when the datum had to be used
  int64_t vertical_unit_code = 0;
  int64_t area_code = 0;
  int64_t geocentric_code = 0;
  bool vertical_found = false;
  bool horizontal_found = false;
  bool complete = false;
  bool fitted = false;

  void clear() { *this = epsg_crs_codes(); }
};

struct epsg_types
{
  using code_t = int64_t;
  using name_map = epsg_caches::name_map;

  // Result code recorded when an output file cannot be opened.
  static constexpr int file_error = epsg_store::file_error;
  // The area code of the user-defined area (set_user_area).
  static constexpr code_t user_area_code = epsg_caches::user_area_code;

  // Parameter values by name. "UNIT" in a parameter set holds the EPSG code of the values'
  // linear unit; it is not a parameter.
  using parameter_map = std::map<std::string, double>;
  struct projected_crs_candidate
  {
    code_t crs = 0;
    code_t conversion = 0;
    bool deprecated = false;
  };
  struct projected_crs_name_parts
  {
    std::string zone;
    code_t base = 0;
    std::string family;
    std::string unit;
  };
  // Rename maps hold names as they stand in quoted values (a quote doubled).
  using rename_map = std::map<std::string, std::string>;
  // Form 0 is TRANSFORM with a PARAM_MT, form 1 GEOGTRAN with a METHOD.
  enum transformation_form : int
  {
    transform_form = 0,
    geogtran_form = 1,
  };
  using code_pairs = std::vector<std::pair<code_t, code_t>>;
};

} // namespace Rux::geo2
