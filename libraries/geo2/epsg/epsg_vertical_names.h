#pragma once
// Vertical datums and vertical systems from the names other software gives them
// ('NAVD88 height (ftUS)', 'EGM2008 geoid', 'Normaal Amsterdams Peil'). Fixed keyword
// rules name the common height systems and geoids; every other name goes to the
// dataset's name caches. The rules are tried in order and the first that holds decides,
// even when its own sub-tests end in the fallback: substring tests overlap ("rh" is in
// "north", "nn" in "finnish"), so the order is part of the rules.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_lookups.h"
#include "libraries/geo2/epsg/epsg_types.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2
{

class epsg_vertical_names : public epsg_types
{
public:
  epsg_vertical_names(epsg_caches& caches, epsg_lookups& lookups);
  epsg_vertical_names(const epsg_vertical_names&) = delete;
  epsg_vertical_names& operator=(const epsg_vertical_names&) = delete;

  // Vertical datums and systems from names.
  code_t vertical_datum_code_by_name(const std::string& name) const;
  code_t vertical_crs_code_by_name(const std::string& name);

private:
  epsg_caches& caches_;
  epsg_lookups& lookups_;
};

} // namespace Rux::geo2
