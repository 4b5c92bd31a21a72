#pragma once
// The links between reference systems: the geocentric, geographic 3D and geographic 2D
// systems behind a system (through source_geogcrs_code, and the horizontal part of a
// compound one), the conversion of a projected system, transformations split into
// horizontal and vertical ones, and the geocentric path between two systems with its
// WKT - directly between their geocentric roots or through the hub system 5332.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_crs_wkt.h"
#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/epsg/epsg_transformation_search.h"
#include "libraries/geo2/epsg/epsg_transformation_wkt.h"
#include "libraries/geo2/epsg/epsg_types.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2
{

class epsg_chains : public epsg_types
{
public:
  epsg_chains(epsg_store& store, epsg_transformation_search& search, epsg_crs_wkt& crs_wkt,
              epsg_transformation_wkt& transformation_wkt);
  epsg_chains(const epsg_chains&) = delete;
  epsg_chains& operator=(const epsg_chains&) = delete;

  // Chains between systems and code lists.
  code_t geocentric_crs_code(code_t code, const std::string& kind, code_pairs& pairs);
  code_t geographic_3d_crs_code(code_t code, const std::string& kind, code_pairs& pairs);
  code_t geographic_2d_crs_code(code_t code, const std::string& kind);
  code_t projection_conversion_code(code_t code);
  bool transformation_codes_by_kind(std::vector<code_t>& horizontal, std::vector<code_t>& vertical);
  bool query_codes(const std::string& query, std::vector<code_t>& codes);
  std::vector<code_t> geocentric_transformation_codes(code_t source, code_t target, code_t area, code_pairs& pairs);
  std::string crs_pair_wkt(code_t source, code_t target, const std::vector<code_t>& codes, const code_pairs& pairs,
                           std::string& errors);

private:
  epsg_store& store_;
  epsg_transformation_search& search_;
  epsg_crs_wkt& crs_wkt_;
  epsg_transformation_wkt& transformation_wkt_;
};

} // namespace Rux::geo2
