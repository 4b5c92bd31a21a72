#pragma once
// A reference system described in JSON, for the command-line converter and for tests: datums,
// Helmert or time-dependent Helmert transformations between them, a UTM zone or transverse
// Mercator or Lambert conic parameters, a local grid over the projection, a fixed vertical offset
// of the survey datum, and the two ends of the conversion. The text comes from users: it is
// bounded in size and depth, every member is checked for type and range, and a description that
// cannot be used is refused with a message naming the member at fault.
//
// {
//   "name": "ED50 / UTM zone 31N",
//   "datums": [ {"name": "ED50", "ellipsoid": {"epsg": 7022}},
//               {"name": "WGS 84", "ellipsoid": {"semi_major_axis": 6378137, "inverse_flattening": 298.257223563}} ],
//   "survey_datum": "ED50",                      (default: the first datum)
//   "transformations": [ {"source": "ED50", "target": "WGS 84", "method": "helmert",
//                         "translation": [-87, -98, -121],             (metres)
//                         "rotation": [0, 0, 0],                       (arc-seconds; default 0)
//                         "scale": 0,                                  (ppm; default 0)
//                         "convention": "position_vector",             (or "coordinate_frame", the default)
//                         "translation_rate": [...], "rotation_rate": [...], "scale_rate": 0,
//                         "reference_epoch": 2010.0, "epoch": 2024.5}  (method "time_dependent_helmert") ],
//   "projection": {"method": "utm", "zone": 31, "north": true}
//              or {"method": "transverse_mercator", "latitude_of_origin": 0, "central_meridian": 9,
//                  "scale_factor": 0.9996, "false_easting": 500000, "false_northing": 0}
//              or {"method": "lambert_conic_conformal", "latitude_of_origin": 52, "central_meridian": 10,
//                  "standard_parallel_1": 35, "standard_parallel_2": 65,   (both, or "scale_factor" for one)
//                  "false_easting": 4000000, "false_northing": 2800000},  (angles in degrees)
//   "local_grid": {"local": [[x1, y1], [x2, y2]], "projected": [[e1, n1], [e2, n2]]},
//   "vertical_offset": 12.5,                     (metres: ellipsoidal height = survey height + offset)
//   "from": {"datum": "ED50", "kind": "grid"},   (default: the survey datum's grid, or geographic)
//   "to": {"datum": "WGS 84", "kind": "geographic"}
// }
// Kinds: "grid", "geographic" (degrees, ellipsoidal height), "survey_heights" (degrees, height in
// the vertical datum), "geocentric". An empty or missing "to" datum is the system's WGS 84 datum,
// or the survey datum when "to" is a grid: only the survey datum is projected, and a grid end on
// any other datum (or in a description without a projection) is refused. A system whose datums
// have no transformation to WGS 84 is tied to the WGS 84 datum the manager adds by a null
// geocentric shift, the same both ways; ends on two datums that no transformation links are
// refused.

#include <cstdint>
#include <string>

#include "libraries/geo2/model/coordinate_manager.h"

namespace Rux::geo2
{

struct manager_description
{
  coordinate_manager manager;
  std::string source_datum;
  uint16_t source_kind = 0;
  std::string target_datum;
  uint16_t target_kind = 0;
};

// Descriptions longer than this are refused before parsing.
inline constexpr size_t manager_description_max_size = 1 << 20;

// Fills `out` (with the manager's operations built) and returns true, or returns false with a
// message in `error`.
bool read_manager_description(const std::string& text, manager_description& out, std::string& error);

} // namespace Rux::geo2
