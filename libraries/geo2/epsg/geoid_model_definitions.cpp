/*
 * Turns the records of a geoid model list into compact TRANSFORM texts. geoid_models_from_list()
 * finds the list file, geoid_model_definitions() walks its records, and geoid_model_transform()
 * builds a geoid model from each record and writes it as a node. An empty keyword on that node is
 * the signal that no model could be made, and the record is then skipped. The dataset supplies the
 * WKT of the reference systems and may be null.
 */
#include "libraries/geo2/epsg/geoid_model_definitions.h"

#include <algorithm>
#include <cctype>

#include <iostream>
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/grid_model_item.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/wkt/wkt_writer.h"

namespace Rux::geo2::wkt
{

namespace
{

const char* const local_height_level =
    R"(VERT_CS["Local Height Level", VERT_DATUM["Local Height Level Model", 2005], AXIS["height", UP], UNIT["meter", 1, AUTHORITY["EPSG", "9001"]]])";

std::string upper(std::string s)
{
  // std::toupper is undefined for negative values, so each character goes through unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

} // namespace

int realization_crs_code(const std::string& text)
{
  // The whole text is compared, ignoring case: "itrf2005" gives 7910, while an empty or unlisted
  // text falls through to 4326.
  const std::string t = upper(text);
  if (t == "NAD83")
    return 4269;
  if (t == "NZGD2000")
    return 4167;
  if (t == "ITRF" || t == "ITRF2008")
    return 7911;
  if (t == "ITRF2005")
    return 7910;
  if (t == "ITRF2000")
    return 7909;
  if (t == "ETRS89")
    return 4258;
  return 4326;
}

void add_epsg_crs(epsg_dataset* dataset, wkt_object& node, int64_t code)
{
  std::string errors;
  // Without a dataset an empty node is still added, so the number of children stays the same.
  node.add_child(wkt_object(dataset ? dataset->crs_wkt(code, false, 0, errors) : std::string()));
}

wkt_object geoid_model_transform(epsg_dataset* dataset, const Rux::geoid_model_record& record)
{
  // The record number decides the kind: 999 gives 11, 1000 gives 12.
  const int32_t kind = record.id() < 1000 ? 11 : 12;
  grid_model_parameters parameters;
  for (const auto& [field, text] : record.fields())
    parameters.set_parameter(field, text, false);
  // Set after the record's own fields, so the kind derived from the number replaces one the record
  // may carry.
  parameters.set_parameter(Rux::geoid_model_file::f_kind, static_cast<double>(kind), false);
  geoid_model model(parameters, "", 0, kind);
  wkt_object result;
  if (!model.is_valid() || model.get_geoid() == nullptr)
    return result;
  // A record without a height unit states heights in metres.
  if (!parameters.has_parameter(grid_model_parameter::value_unit_factor))
  {
    model.get_geoid()->set_value_unit(unit_of_measure::metre());
    model.set_value_unit(unit_of_measure::metre());
  }
  result.keyword = "TRANSFORM";
  result.add_value(model.name());
  wkt_object element;
  const wkt_writer writer(1);
  if (!writer.write_geoid_model(model, element))
    return wkt_object();
  result.add_child(element);
  // Order matters to geoid_model_info::read(): it takes the last VERT_CS as the target heights, so
  // 5714 comes after the local height level.
  add_epsg_crs(dataset, result, realization_crs_code(record.get(Rux::geoid_model_file::f_file_datum)));
  if (kind == 12)
    result.add_child(wkt_object(local_height_level));
  add_epsg_crs(dataset, result, 5714);
  return result;
}

std::vector<std::string> geoid_model_definitions(epsg_dataset* dataset, const std::string& file,
                                                 const std::function<bool(int)>& exclude)
{
  std::vector<std::string> out;
  if (file.empty())
    return out;
  const Rux::geoid_model_file list(file);
  for (const Rux::geoid_model_record& record : list)
  {
    // An empty std::function throws when called, so it is tested first; without a filter, no
    // record is excluded.
    if (exclude && exclude(record.id()))
      continue;
    const wkt_object transform = geoid_model_transform(dataset, record);
    if (transform.keyword.empty())
    {
      // No evaluator for its file type or interpolation: the model is left out, not read
      // through a missing object.
      std::cerr << "Geoid model " << record.id() << " of the model list cannot be made; skipped\n";
      continue;
    }
    out.push_back(transform.to_string(false));
  }
  return out;
}

std::vector<std::string> geoid_models_from_list(epsg_dataset* dataset, std::function<bool(int)> exclude)
{
  return geoid_model_definitions(dataset, settings::find_file("GEOIDMODELS.xml", directory_geoid), exclude);
}

} // namespace Rux::geo2::wkt
