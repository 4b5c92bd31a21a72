#pragma once
// Map-projection conversions under the WKT parameter names used everywhere: EPSG
// parameter codes to names and back (per method family), a conversion's values in
// degrees and its linear unit, the normalisation that makes two parameter sets of one
// projection comparable, and projected systems on a base system or by name parts.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_elements.h"
#include "libraries/geo2/epsg/epsg_names.h"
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

class epsg_conversions : public epsg_types
{
public:
  epsg_conversions(epsg_store& store, const epsg_names& names, epsg_caches& caches, epsg_elements& elements);
  epsg_conversions(const epsg_conversions&) = delete;
  epsg_conversions& operator=(const epsg_conversions&) = delete;

  // Projected systems and conversion parameters.
  static std::string wkt_parameter_name(code_t parameter);
  code_t parameter_code(code_t method, const std::string& name) const;
  // Angles in `angular_unit` when that is a known angular unit, else in degrees, whatever unit
  // the dataset stores them in; lengths in `linear_unit` (then also the map's "UNIT") when that
  // is a known unit, else as stored. Empty when the read fails.
  parameter_map conversion_parameters(code_t conversion, code_t linear_unit = 0, code_t angular_unit = 0);
  static void normalize_projection_parameters(const std::vector<code_t>& methods, parameter_map& parameters);
  bool parameters_node(const parameter_map& parameters, wkt::wkt_object* node) const;
  // The current systems on `base` of the methods; with `with_deprecated`, the deprecated ones too.
  std::vector<projected_crs_candidate> projected_crs_candidates(code_t base, const std::vector<code_t>& methods,
                                                                bool with_deprecated = false);
  std::string parameter_name(code_t parameter) const;
  std::string parameter_wkt_name(code_t parameter) const;
  std::string parameter_key(const std::string& name) const;
  std::string parameter_key_by_code(code_t parameter) const;
  static void rename_xy_plane_rotation(std::string& key);
  code_t projected_crs_code_by_zone(const projected_crs_name_parts& parts) const;
  code_t projected_crs_code_by_region(const projected_crs_name_parts& parts) const;
  static bool projection_from_wkt(const wkt::wkt_object* node, std::string& name, parameter_map& parameters);

private:
  epsg_store& store_;
  const epsg_names& names_;
  epsg_caches& caches_;
  epsg_elements& elements_;
};

} // namespace Rux::geo2
