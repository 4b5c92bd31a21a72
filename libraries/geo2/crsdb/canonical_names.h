#pragma once
// Canonical names of a coordinate reference system. Texts reach the catalogue with names in
// several styles: EPSG names ('WGS 84 / UTM zone 31N'), the visualisation prefix style
// ('ZP_WGS_84_UTM_zone_31N') and the "GCS_"/"D_" style. Before a text is stored as a completed
// entry or filed from outside, it is read into a coordinate manager and every named item takes
// its canonical name: the EPSG name where the item has an EPSG identity, otherwise a readable
// display name built by the fixed rules below.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "libraries/geo2/model/named_item.h"

namespace Rux::geo2
{

class coordinate_manager;
class epsg_dataset;

// Prefixes of the visualisation style that `display_name` strips, tested in this order.
inline constexpr std::array<std::string_view, 6> display_prefixes = {"ZG_", "ZP_", "ZV_", "ZC_", "ZD_", "Z3_"};
// Leading name parts that `replace_name_prefix` recognises and replaces.
inline constexpr std::array<std::string_view, 14> naming_prefixes = {
    "ZG_", "ZP_", "ZC_", "ZD_", "ZV_", "ZL_", "ZGC_", "ZPC_", "ZCC_", "ZDC_", "ZVC_", "ZLC_", "D_", "GCS_"};

// The name without one display prefix, every "_" turned into a blank.
std::string display_name(std::string_view name);
// The name's known leading part (up to and including its first "_") replaced by `prefix`; a name
// whose leading part is not a known prefix keeps it and only gains `prefix`.
std::string replace_name_prefix(std::string_view prefix, std::string_view name);
// Every object name of the text except PARAMETER and PARAM_MT names as its display name,
// re-emitted compactly; empty when the text does not parse.
std::string canonical_wkt_names(std::string_view text);
// The GEOGCS name with the "GCS_" prefix and the first DATUM name with "D_"; empty without a GEOGCS.
std::string to_esri_names(std::string_view text);

// Renames the manager's items to their canonical names (see the header comment). `crs_authority`,
// when valid, is given to a CRS that has none.
void canonicalise_names(coordinate_manager& manager, epsg_dataset* dataset, const authority& crs_authority);
// Reads the text into a manager, canonicalises its names and writes it back. False, with the text
// unchanged, when the reader rejects the text or the writer writes nothing.
bool canonicalise_wkt(std::string& text, epsg_dataset* dataset);
// A new manager read from the text (what the reader managed to read, on failure) with canonical names.
std::unique_ptr<coordinate_manager> model_with_canonical_names(std::string_view text, epsg_dataset* dataset,
                                                               const authority& crs_authority);
// The method name (and authority, when one is given) of the manager's map projection; false when
// the CRS has none.
bool set_projection_method(coordinate_manager& manager, const std::string& name, const authority* method_authority);
// Method name and authority from the conversion of an EPSG projected-CRS code; false when the
// dataset has no conversion for it.
bool set_projection_method_by_code(coordinate_manager& manager, epsg_dataset* dataset, int32_t code);

} // namespace Rux::geo2
