#pragma once
// The transformation exclusion list: the EPSG transformations that cannot run on this
// installation, each with its reason. Every transformation is built the way the library
// would load it - from the shift or geoid model catalogue when one holds a model for the
// operation, otherwise from the dataset - loaded into a fresh coordinate manager, and
// listed when the load fails or a grid or model file it names is missing or unreadable.
// A height transformation is loaded under a compound of WGS 84 and its vertical system.
//
// File "transformation_exclusion_list.dat" in the geodetic settings' public folder:
//   line 1   "# RUX Exclusion list - Version 1.0"
//   then     code ", " reason   (horizontal transformations first, then height ones)
// Lines end with "\n"; the reader also takes "\r\n" and reads only the first field.

#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2
{

class epsg_dataset;
class geoid_model_list;
class shift_model_list;

inline constexpr const char* exclusion_list_file_name = "transformation_exclusion_list.dat";
inline constexpr const char* exclusion_list_header = "# RUX Exclusion list - Version 1.0";

// The list's path: the public folder (path kind 3) and the file name.
std::string exclusion_list_path();

// Writes the list over every transformation of the dataset through the atomic save;
// false when the file could not be saved.
bool write_transformation_exclusion_list(epsg_dataset& dataset, geoid_model_list& geoid_models,
                                         shift_model_list& shift_models);
// The records (each line with its "\n") for the given codes, horizontal then height.
std::string exclusion_records(epsg_dataset& dataset, geoid_model_list& geoid_models, shift_model_list& shift_models,
                              const std::vector<int64_t>& horizontal, const std::vector<int64_t>& vertical);

// Reads the codes of the list at `path` (the list's own path by default); false when it
// cannot be read. The set is cleared first.
bool read_transformation_exclusion_list(std::set<int32_t>& codes);
bool read_transformation_exclusion_list(const std::string& path, std::set<int32_t>& codes);

// Empty when the definition loads and all its files are usable, else the reason.
std::string definition_problems(const wkt::wkt_object& definition);

std::string transformation_definition_wkt(epsg_dataset& dataset, geoid_model_list& geoid_models,
                                          shift_model_list& shift_models, int32_t code, int32_t replacement_crs,
                                          int32_t replaced_crs);
std::string vertical_transformation_definition_wkt(epsg_dataset& dataset, geoid_model_list& geoid_models, int32_t code);
wkt::wkt_object compound_crs_definition(epsg_dataset& dataset, int64_t horizontal_crs, int64_t vertical_crs);
std::string replace_geographic_crs(const std::string& transformation, epsg_dataset& dataset, int32_t replacement_crs,
                                   int32_t replaced_crs);

} // namespace Rux::geo2
