/*
 * Finds the EPSG transformations that cannot be loaded here, and writes and reads the list of
 * them. For each code a WKT definition is taken from a model catalogue or the dataset, height
 * transformations are wrapped in a compound system, and a trial load yields a reason or an empty
 * string. An empty reason means the code is not listed, so every failure has to produce some text.
 * The reader takes back only the codes.
 */
#include "libraries/geo2/epsg/exclusion_list.h"

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

namespace Rux::geo2
{

std::string exclusion_list_path()
{
  return settings::folder_file(exclusion_list_file_name, path_public, 0);
}

std::string definition_problems(const wkt::wkt_object& definition)
{
  // Reader and manager are local, so nothing loaded for one definition carries over to the next.
  wkt::wkt_reader reader;
  coordinate_manager manager;
  bool built = false;
  try
  {
    built = reader.build(definition, manager, true);
    manager.build_operations();
  }
  catch (...)
  {
    // An exception from either step counts as a failed load, so one bad definition does not stop
    // the run over the rest.
    built = false;
  }
  if (built)
    return manager.model_files().missing_message();
  // The general text stands in when the reader gives none; an empty result would tell the caller
  // that the definition is usable.
  return reader.error_text().empty() ? std::string("Error occurred creating coordinate manager") : reader.error_text();
}

// Puts the replacement's WKT in place of each direct GEOGCS child whose EPSG code is replaced_crs,
// keeping its position among the children. Text without a TRANSFORM gives an empty string.
std::string replace_geographic_crs(const std::string& transformation, epsg_dataset& dataset, int32_t replacement_crs,
                                   int32_t replaced_crs)
{
  wkt::wkt_object tree(transformation);
  wkt::wkt_object* transform = tree.find("TRANSFORM");
  if (!transform)
    return {};
  for (auto& child : transform->children)
  {
    if (child.keyword != "GEOGCS")
      continue;
    const wkt::wkt_object* authority = child.child_with_value("AUTHORITY", "EPSG");
    if (!authority || authority->value_as_int(1) != replaced_crs)
      continue;
    std::string errors;
    const std::string replacement = dataset.crs_wkt(replacement_crs, false, 0, errors);
    child.clear();
    child.parse(replacement);
  }
  return transform->to_string(false);
}

std::string transformation_definition_wkt(epsg_dataset& dataset, geoid_model_list& geoid_models,
                                          shift_model_list& shift_models, int32_t code, int32_t replacement_crs,
                                          int32_t replaced_crs)
{
  // The shift catalogue is asked first, then the geoid catalogue, then the dataset; the first that
  // knows the code supplies the definition.
  if (const auto shift = shift_models.from_transformation_code(code))
  {
    // Zero for either code means no exchange of systems, and the model's own text is returned.
    if (replacement_crs == 0 || replaced_crs == 0)
      return shift->transform_wkt();
    return replace_geographic_crs(shift->transform_wkt(), dataset, replacement_crs, replaced_crs);
  }
  if (const auto geoid = geoid_models.from_transformation_code(code))
    return geoid->transform_wkt();
  std::string errors;
  return dataset.transformation_wkt(code, epsg_dataset::transform_form, errors, replaced_crs);
}

std::string vertical_transformation_definition_wkt(epsg_dataset& dataset, geoid_model_list& geoid_models, int32_t code)
{
  if (const auto geoid = geoid_models.from_transformation_code(code))
    return geoid->transform_wkt();
  std::string errors;
  return dataset.vertical_transformation_wkt(code, epsg_dataset::transform_form, true, errors);
}

wkt::wkt_object compound_crs_definition(epsg_dataset& dataset, int64_t horizontal_crs, int64_t vertical_crs)
{
  std::string errors;
  // A compound system the dataset already has is preferred; the joined one below is built only
  // when the code is zero.
  if (const int64_t compound = dataset.compound_crs_code(horizontal_crs, vertical_crs))
    return wkt::wkt_object(dataset.crs_wkt(compound, false, 0, errors));
  const std::string horizontal = dataset.crs_wkt(horizontal_crs, false, 0, errors);
  if (horizontal.empty())
    return {};
  const std::string vertical = dataset.vertical_crs_wkt(vertical_crs, errors);
  if (vertical.empty())
    return {};
  const wkt::wkt_object h(horizontal);
  const wkt::wkt_object v(vertical);
  const std::string name = (h.child_at(0) ? h.child_at(0)->name() : std::string()) + " + " +
                           (v.child_at(0) ? v.child_at(0)->name() : std::string());
  // The names are quoted values already; the joined name stays one.
  return wkt::wkt_object("COMPD_CS[\"" + name + "\"," + horizontal + "," + vertical + "]");
}

std::string exclusion_records(epsg_dataset& dataset, geoid_model_list& geoid_models, shift_model_list& shift_models,
                              const std::vector<int64_t>& horizontal, const std::vector<int64_t>& vertical)
{
  std::string out;
  std::set<int64_t> listed;
  const auto record = [&](int64_t code, const std::string& reason) {
    // The set spans both lists, so a code is written once, with the first reason found.
    if (listed.insert(code).second)
      out += std::to_string(code) + ", " + reason + "\n";
  };
  for (const int64_t code : horizontal)
  {
    // The two zeros ask for the definition with its systems left as they are.
    wkt::wkt_object tree(
        transformation_definition_wkt(dataset, geoid_models, shift_models, static_cast<int32_t>(code), 0, 0));
    tree.underscores_to_spaces();
    const std::string reason = definition_problems(tree);
    if (!reason.empty())
      record(code, reason);
  }
  for (const int64_t code : vertical)
  {
    const wkt::wkt_object tree(
        vertical_transformation_definition_wkt(dataset, geoid_models, static_cast<int32_t>(code)));
    const wkt::wkt_object* vert = tree.find("VERT_CS");
    const wkt::wkt_object* authority = vert ? vert->child_with_value("AUTHORITY", "EPSG") : nullptr;
    // Zero stands for a missing VERT_CS as well as a missing EPSG authority; without the code no
    // compound can be formed, so the record is made at once.
    const int64_t vertical_crs = authority ? authority->value_as_int(1) : 0;
    if (vertical_crs == 0)
    {
      record(code, "No vertical CRS found");
      continue;
    }
    wkt::wkt_object compound = compound_crs_definition(dataset, 4326, vertical_crs);
    // The transformation becomes a child of the compound, so the trial load sees it together with
    // both systems.
    compound.add_child(tree);
    compound.underscores_to_spaces();
    const std::string reason = definition_problems(compound);
    if (!reason.empty())
      record(code, reason);
  }
  return out;
}

bool write_transformation_exclusion_list(epsg_dataset& dataset, geoid_model_list& geoid_models,
                                         shift_model_list& shift_models)
{
  std::string text = std::string(exclusion_list_header) + "\n";
  std::vector<int64_t> horizontal;
  std::vector<int64_t> vertical;
  // When the codes cannot be fetched only the header line is saved, and the result still reports
  // just whether the save worked.
  if (dataset.transformation_codes_by_kind(horizontal, vertical))
    text += exclusion_records(dataset, geoid_models, shift_models, horizontal, vertical);
  return WriteFileAtomically(exclusion_list_path(), text);
}

bool read_transformation_exclusion_list(std::set<int32_t>& codes)
{
  return read_transformation_exclusion_list(exclusion_list_path(), codes);
}

bool read_transformation_exclusion_list(const std::string& path, std::set<int32_t>& codes)
{
  // Cleared before opening, so a failed open leaves no codes of an earlier read.
  codes.clear();
  Rux::InFile in(path, std::ios::binary);
  if (!in)
    return false;
  std::string line;
  while (std::getline(in, line))
  {
    // Binary mode keeps the "\r" of a "\r\n" ending; without this an empty line would hold one
    // character and be taken for a record.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    // "1234, No vertical CRS found" has its comma at index 4, so "1234" is converted. Without a
    // comma the whole line is.
    codes.insert(wkt::to_int_or_zero(line.substr(0, line.find(','))));
  }
  // Reaching the end of the file sets the stream's fail state too, so only bad() tells a read
  // error from a normal end.
  return !in.bad();
}

} // namespace Rux::geo2
