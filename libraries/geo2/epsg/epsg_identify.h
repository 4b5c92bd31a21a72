#pragma once
// Recognising a reference system given as WKT1 as EPSG systems. Each component is tried
// by a cascade that stops at the first success - its own EPSG authority, its name in the
// name caches, structural evidence (the datum; the projection method and parameters; the
// vertical datum, axis and unit), and for vertical systems the keyword rules - and the
// codes found for one component give the others through the dataset's tables. The name
// caches are only read; the one thing kept is each conversion's normalised parameters.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_authority.h"
#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_chains.h"
#include "libraries/geo2/epsg/epsg_conversions.h"
#include "libraries/geo2/epsg/epsg_crs_wkt.h"
#include "libraries/geo2/epsg/epsg_elements.h"
#include "libraries/geo2/epsg/epsg_lookups.h"
#include "libraries/geo2/epsg/epsg_name_tables.h"
#include "libraries/geo2/epsg/epsg_projection_methods.h"
#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/epsg/epsg_types.h"
#include "libraries/geo2/epsg/epsg_vertical_names.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <tuple>

namespace Rux::geo2
{

class epsg_identify : public epsg_types
{
public:
  epsg_identify(epsg_store& store, epsg_caches& caches, epsg_lookups& lookups, epsg_elements& elements,
                epsg_name_tables& name_tables, epsg_conversions& conversions, epsg_vertical_names& vertical_names,
                epsg_projection_methods& methods, epsg_crs_wkt& crs_wkt, epsg_chains& chains);
  epsg_identify(const epsg_identify&) = delete;
  epsg_identify& operator=(const epsg_identify&) = delete;

  // Identification of a WKT reference system. Returns codes.complete.
  bool identify_crs(const std::string& wkt, epsg_crs_codes& codes);
  static bool add_authorities(wkt::wkt_object* root, const epsg_crs_codes& codes);
  // The normalised parameters of a conversion as identification compares them, made
  // once per conversion and first candidate method and kept (holding the store): the
  // dataset does not change while it is open.
  // The reference stays valid while the dataset lives (map nodes do not move).
  // `linear_unit` (when not 0): the lengths in that unit, as the system's WKT has them.
  const wkt::wkt_object& conversion_parameters_node(code_t conversion, const std::vector<code_t>& methods,
                                                    code_t linear_unit = 0);

private:
  epsg_store& store_;
  epsg_caches& caches_;
  epsg_lookups& lookups_;
  epsg_elements& elements_;
  epsg_name_tables& name_tables_;
  epsg_conversions& conversions_;
  epsg_vertical_names& vertical_names_;
  epsg_projection_methods& methods_;
  epsg_crs_wkt& crs_wkt_;
  epsg_chains& chains_;
  // The normalised parameter nodes of conversion_parameters_node, written holding the store.
  std::map<std::tuple<code_t, code_t, code_t>, wkt::wkt_object> conversion_nodes;
};

} // namespace Rux::geo2
