#pragma once
// One side of a conversion between two systems: a copy of the side's definition plus the datum it
// is defined on, the hub datum through which both sides meet (normally WGS 84), the coordinate
// kinds the coordinate manager is asked for on each, and whether the side already sits on the hub.
// Before a conversion runs through the coordinate managers, a side off the hub is given default
// datum transformations to WGS 84 (and, for a known vertical system, a 2D-to-3D geoid
// transformation) composed as WKT from the dataset and the geoid catalogue.

#include <cstdint>
#include <string>

#include "libraries/geo2/crsdb/crs_definition.h"

namespace Rux::geo2
{

class geoid_model_list;

// Kind flags of positions on the hub: geographic radians with ellipsoidal height.
inline constexpr uint16_t hub_coordinate_kind = 274; // 0x112

class crs_endpoint : public crs_definition
{
public:
  crs_endpoint(epsg_dataset* dataset, const crs_definition* definition, bool is_source);
  crs_endpoint(epsg_dataset* dataset, const crs_endpoint& other);
  crs_endpoint(const crs_endpoint&) = delete;
  crs_endpoint& operator=(const crs_endpoint&) = delete;
  ~crs_endpoint();

  void assign(const crs_endpoint& other);
  void reset();
  bool is_plain_geographic() const;
  // Writes the epoch into the system's time-dependent Helmert PARAM_MT and rebuilds the manager.
  bool set_epoch(double epoch);
  bool add_default_transformations(const geoid_model_list* geoid_models);
  // Whether the tree holds a PARAM_MT of that name anywhere.
  bool find_named_param(const std::string& name) const;

  const crs_definition* source_definition = nullptr;
  std::string datum_name;
  std::string hub_name;
  uint16_t kind = 0;
  uint16_t hub_kind = 0;
  bool at_hub = true;
  bool is_source = false;
};

// The fixed two-step transformations of a few geographic systems to a WGS 84-compatible target:
// the first code (returned) and the second (`second`); both 0 for any other pair.
int64_t default_two_step(epsg_dataset* dataset, int64_t geographic, int64_t target, int64_t area, int64_t& second);
// "WGS_84" when the manager has that datum, else "ZG_WGS_84", else its WGS 84 datum's name.
std::string hub_datum_name(coordinate_manager* manager);
// The geoid catalogue id for a vertical system over a WGS 84-compatible geographic system; 0 when
// none is fixed.
int32_t geoid_model_for_vertical_crs(epsg_dataset* dataset, int64_t vertical, int64_t geographic, int64_t area);
// The same table without the WGS 84 test.
int32_t geoid_model_id(epsg_dataset* dataset, int64_t vertical, int64_t area);

} // namespace Rux::geo2
