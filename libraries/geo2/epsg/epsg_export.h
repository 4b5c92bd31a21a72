#pragma once
// The export of the dataset's reference systems into the visualisation product's
// coordinate-system file: five kind sections, each grouped into directories by the
// leading part of the area names, each entry a WKT stub holding only the normalised name
// and the EPSG authority. A name is used once across the whole file; a later system of
// the same name gets "_3D" (geographic 3D) or "_" and its code.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_authority.h"
#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_names.h"
#include "libraries/geo2/epsg/epsg_naming.h"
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

class epsg_export : public epsg_types
{
public:
  epsg_export(epsg_store& store, const epsg_names& names, epsg_caches& caches, epsg_naming& naming);
  epsg_export(const epsg_export&) = delete;
  epsg_export& operator=(const epsg_export&) = delete;

  // Coordinate-system file export: the dataset's systems by kind and
  // region as name-and-authority stubs in the visualisation product's list format.
  bool write_coordinate_system_file(const std::string& path);
  // False, with the failure recorded, when a step of `statement` ends on an error.
  bool add_coordinate_system_entries(std::vector<std::string>& entries, sqlite3_stmt* statement,
                                     const std::string& kind, std::set<std::string>& taken_names);

private:
  epsg_store& store_;
  const epsg_names& names_;
  epsg_caches& caches_;
  epsg_naming& naming_;
};

} // namespace Rux::geo2
