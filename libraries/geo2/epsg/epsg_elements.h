#pragma once
// The UNIT, AXIS and PARAMETER elements shared by the WKT builders. The dataset knows a
// coordinate system only by its name ("Ellipsoidal 2D CS. Axes: latitude, longitude.
// Orientations: north, east. UoM: degree."), so the axes and unit are read from that text.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_authority.h"
#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_lookups.h"
#include "libraries/geo2/epsg/epsg_naming.h"
#include "libraries/geo2/epsg/epsg_types.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2
{

class epsg_elements : public epsg_types
{
public:
  epsg_elements(epsg_caches& caches, epsg_naming& naming);
  epsg_elements(const epsg_elements&) = delete;
  epsg_elements& operator=(const epsg_elements&) = delete;

  // Unit, axis and parameter elements. "UNIT" in a parameter set
  // holds the EPSG code of the values' linear unit; it is not a parameter.
  std::string uom_wkt(code_t code, std::string& errors) const;
  std::string axes_wkt(const std::string& cs_name, code_t& unit_code) const;
  std::string parameters_wkt(const parameter_map& parameters, std::string& errors, bool with_unit) const;

private:
  epsg_caches& caches_;
  epsg_naming& naming_;
};

} // namespace Rux::geo2
