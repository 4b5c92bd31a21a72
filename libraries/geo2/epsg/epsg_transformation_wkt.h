#pragma once
// WKT of EPSG transformations: the datum transformations of the geographic domain
// (forward, or reversed by negating the parameters), the geocentric-domain ones, a
// time-dependent Helmert evaluated at an epoch, method templates with zero values, the
// null transformation between coincident systems and height transformations. Form 0
// is TRANSFORM with a PARAM_MT block, form 1 GEOGTRAN with a METHOD node. Values are
// written in the units the WKT reader expects: metres, arc-seconds and ppm.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_authority.h"
#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_crs_wkt.h"
#include "libraries/geo2/epsg/epsg_elements.h"
#include "libraries/geo2/epsg/epsg_lookups.h"
#include "libraries/geo2/epsg/epsg_names.h"
#include "libraries/geo2/epsg/epsg_naming.h"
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

class epsg_transformation_wkt : public epsg_types
{
public:
  epsg_transformation_wkt(epsg_store& store, const epsg_names& names, epsg_caches& caches, epsg_naming& naming,
                          epsg_lookups& lookups, epsg_elements& elements, epsg_crs_wkt& crs_wkt);
  epsg_transformation_wkt(const epsg_transformation_wkt&) = delete;
  epsg_transformation_wkt& operator=(const epsg_transformation_wkt&) = delete;

  // Transformation WKT. Form 0 is TRANSFORM with a
  // PARAM_MT, form 1 GEOGTRAN with a METHOD; a negative code asks for the reverse.
  std::string transformation_wkt(code_t code, int form, std::string& errors, code_t crs = 0);
  bool transformation_info(code_t code, std::string& description, std::string& accuracy, std::string& area_name,
                           std::string& wkt, std::string& errors, code_t& method);
  std::string geocentric_transformation_wkt(code_t code, int form, std::string& errors);
  std::string time_dependent_helmert_wkt(code_t code, int form, double epoch, std::string& errors);
  std::string method_template_wkt(const std::string& name, int form, code_t method, code_t source, code_t target,
                                  std::string& errors);
  std::string null_transformation_wkt(int form, code_t source, code_t target, std::string& errors);
  std::string vertical_transformation_wkt(code_t code, int form, bool geographic_2d, std::string& errors);

private:
  epsg_store& store_;
  const epsg_names& names_;
  epsg_caches& caches_;
  epsg_naming& naming_;
  epsg_lookups& lookups_;
  epsg_elements& elements_;
  epsg_crs_wkt& crs_wkt_;
};

} // namespace Rux::geo2
