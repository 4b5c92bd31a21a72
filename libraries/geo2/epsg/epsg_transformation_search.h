#pragma once
// Choosing the EPSG transformation between two systems for an area of use: candidates
// whose method the search type admits and whose area covers enough of the requested
// one, the most accurate winning and one defined for exactly that area first. Also the
// listing of all transformations between two systems, the vertical offset between two
// vertical systems and the TOWGS84 clause of a datum, which rests on the search.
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

class epsg_transformation_search : public epsg_types
{
public:
  epsg_transformation_search(epsg_store& store, epsg_caches& caches);
  epsg_transformation_search(const epsg_transformation_search&) = delete;
  epsg_transformation_search& operator=(const epsg_transformation_search&) = delete;

  // Transformation search. Search type 2 admits the
  // Helmert methods, 1 every supported method, anything else the parametric ones.
  code_t find_transformation(code_t source, code_t target, code_t area, int search_type, std::string& version);
  code_t find_transformation_with_coverage(code_t source, code_t target, code_t area, int search_type,
                                           std::string& version, double minimum);
  double area_coverage(code_t requested, code_t candidate);
  void set_user_area(double west, double east, double south, double north);
  std::vector<code_t> transformation_codes(code_t source, code_t target);
  bool vertical_offset(code_t source, code_t target, code_t& operation, double& offset);
  static bool is_non_grid_method(code_t method);
  static std::set<code_t> supported_methods();
  static std::string wkt_method_name(code_t method);
  // The datum's seven Helmert values to WGS 84 in metres, arc-seconds and ppm.
  std::string towgs84_wkt(code_t code, code_t area, std::string& errors);

private:
  epsg_store& store_;
  epsg_caches& caches_;
};

} // namespace Rux::geo2
