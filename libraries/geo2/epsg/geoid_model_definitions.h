#pragma once
// Geoid model definitions from the geoid model list ("GEOIDMODELS.xml"): each model
// record becomes one TRANSFORM in compact WKT, with the model's PARAM_MT, the
// geographic system of its horizontal realisation and the EPSG 5714 heights (and, for a
// height-level model, the local height level system between the two).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "libraries/core/GeoidModelList.h"
#include "libraries/geo2/wkt/wkt_object.h"

namespace Rux::geo2
{
class epsg_dataset;
}

namespace Rux::geo2::wkt
{

int realization_crs_code(const std::string& text);
void add_epsg_crs(epsg_dataset* dataset, wkt_object& node, int64_t code);
// The TRANSFORM of one record; an empty node when no geoid evaluator can be made for it.
wkt_object geoid_model_transform(epsg_dataset* dataset, const Rux::geoid_model_record& record);
// One compact TRANSFORM text per record whose number `exclude` does not reject, in list
// order; a record nothing can be made of is skipped.
std::vector<std::string> geoid_model_definitions(epsg_dataset* dataset, const std::string& file,
                                                 const std::function<bool(int)>& exclude);
std::vector<std::string> geoid_models_from_list(epsg_dataset* dataset, std::function<bool(int)> exclude);

} // namespace Rux::geo2::wkt
