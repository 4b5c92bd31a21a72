#pragma once
// Names of map-projection methods in the WKT (underscore) and EPSG (blank) forms, and
// the expansion of datum names as other software abbreviates them into the long form
// the dataset uses, so a datum written "D_WGS_1984" or "NAD83_HARN" is found by name.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_authority.h"
#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_names.h"
#include "libraries/geo2/epsg/epsg_types.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2
{

class epsg_name_tables : public epsg_types
{
public:
  epsg_name_tables(const epsg_names& names, epsg_caches& caches);
  epsg_name_tables(const epsg_name_tables&) = delete;
  epsg_name_tables& operator=(const epsg_name_tables&) = delete;

  // Projection and datum name tables.
  std::string wkt_projection_name(code_t method) const;
  std::string projection_method_name(code_t method) const;
  void expand_datum_name(std::string& name) const;

private:
  const epsg_names& names_;
  epsg_caches& caches_;
};

} // namespace Rux::geo2
