#pragma once
// Operation methods and their parameters: the EPSG code a WKT node carries, the candidate
// methods of a projection name as writers of many origins spell it, the method and
// parameter values of a projection in WKT, the parameters a method uses, remarks on
// values outside the range the dataset stores for a method, and the transformation
// search run both ways.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_conversions.h"
#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/epsg/epsg_transformation_search.h"
#include "libraries/geo2/epsg/epsg_types.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2
{

class epsg_projection_methods : public epsg_types
{
public:
  epsg_projection_methods(epsg_store& store, epsg_caches& caches, epsg_transformation_search& search,
                          epsg_conversions& conversions);
  epsg_projection_methods(const epsg_projection_methods&) = delete;
  epsg_projection_methods& operator=(const epsg_projection_methods&) = delete;

  // Projection methods, parameters and normals. Parameter
  // value maps are keyed by EPSG parameter code.
  static code_t epsg_authority_code(const wkt::wkt_object* node);
  std::vector<code_t> projection_method_candidates(const std::string& name) const;
  bool projection_parameters_from_wkt(const wkt::wkt_object* node, code_t& method_code,
                                      std::map<code_t, double>& values) const;
  bool method_parameter_codes(code_t method_code, std::vector<code_t>& codes);
  std::string check_parameter_normals(code_t method_code, const std::map<code_t, double>& values, int label_style);
  code_t find_transformation_either_way(code_t source, code_t target, code_t area, int search_type,
                                        std::string& version);

private:
  epsg_store& store_;
  epsg_caches& caches_;
  epsg_transformation_search& search_;
  epsg_conversions& conversions_;
};

} // namespace Rux::geo2
