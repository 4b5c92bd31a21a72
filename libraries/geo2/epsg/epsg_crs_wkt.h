#pragma once
// WKT1 of an EPSG reference system: one builder per kind (GEOGCS for geographic 2D,
// geographic 3D and geocentric systems, PROJCS, VERT_CS, COMPD_CS) over the DATUM and
// VERT_DATUM builders, each element named in the dataset's naming style and closed
// with its EPSG authority. An element whose text comes back empty is left out with
// its comma; failures only append fixed sentences to the caller's error text.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_authority.h"
#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_conversions.h"
#include "libraries/geo2/epsg/epsg_elements.h"
#include "libraries/geo2/epsg/epsg_lookups.h"
#include "libraries/geo2/epsg/epsg_name_tables.h"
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

class epsg_crs_wkt : public epsg_types
{
public:
  epsg_crs_wkt(epsg_store& store, epsg_caches& caches, epsg_naming& naming, epsg_lookups& lookups,
               epsg_transformation_search& search, epsg_elements& elements, epsg_name_tables& name_tables,
               epsg_conversions& conversions);
  epsg_crs_wkt(const epsg_crs_wkt&) = delete;
  epsg_crs_wkt& operator=(const epsg_crs_wkt&) = delete;

  std::string crs_wkt(code_t code, bool with_towgs84, int styled_names, std::string& errors);
  std::string geographic_2d_crs_wkt(code_t code, code_t area, bool with_towgs84, int styled_names, sqlite3_stmt* row,
                                    std::string& errors);
  std::string geographic_3d_crs_wkt(code_t code, code_t area, bool with_towgs84, sqlite3_stmt* row,
                                    std::string& errors);
  std::string geocentric_crs_wkt(code_t code, code_t area, bool with_towgs84, sqlite3_stmt* row, std::string& errors);
  std::string projected_crs_wkt(code_t code, bool with_towgs84, int styled_names, sqlite3_stmt* row,
                                std::string& errors);
  std::string compound_crs_wkt(code_t code, bool with_towgs84, int styled_names, sqlite3_stmt* row,
                               std::string& errors);
  std::string vertical_crs_wkt(code_t code, std::string& errors);
  std::string vertical_datum_wkt(code_t datum, std::string& errors);
  std::string datum_wkt(code_t datum, code_t crs, code_t area, bool with_towgs84, sqlite3_stmt* datum_row,
                        std::string& errors);
  // The unit of a system's axes (0 when its coordinate system names none), from its row or code.
  code_t axis_unit(sqlite3_stmt* crs_row);
  code_t crs_axis_unit(code_t crs);

private:
  epsg_store& store_;
  epsg_caches& caches_;
  epsg_naming& naming_;
  epsg_lookups& lookups_;
  epsg_transformation_search& search_;
  epsg_elements& elements_;
  epsg_name_tables& name_tables_;
  epsg_conversions& conversions_;
};

} // namespace Rux::geo2
