/*
 * Finds geoid and shift model entries by id, name, file or coordinate system, and composes the WKT
 * of models known only by their file. Geoid lookups read the first store as it stands and load the
 * second one themselves when they reach it, so the first must have been loaded beforehand; shift
 * lookups read their one store without loading it. The best-at-a-point lookups collect the entries
 * that match by code and area and let best_ranked choose. Local ids 900 and 1900 bypass the
 * stores: a TRANSFORM text is built for the file and read into a fresh entry.
 */
#include "libraries/geo2/epsg/model_lists.h"

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/epsg/epsg_dataset.h"

namespace Rux::geo2
{

namespace
{

// Stands three times in the parameter template: as the grid's coordinate unit, as the unit of the
// 0.05 accuracy and as the PARAM_MT's own height unit.
const char* const metre_unit = R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]])";

// Any kind but 1900 gets the geoid wording here, so callers must check the kind first. The file
// parameter stays empty and is set after parsing, which keeps file names out of raw WKT text.
std::string parameter_template(int32_t kind)
{
  const bool level = kind == 1900;
  return std::string("PARAM_MT[\"") + (level ? "Height_Correction_Model" : "Geoid_Height_Model") +
         "\",PARAMETER[\"geoid_model_name\",\"" + (level ? "Height Level" : "Geoid Height") +
         "\"],PARAMETER[\"geoid_model_file\",\"\"],PARAMETER[\"file_format\",\"YLM\"],"
         "PARAMETER[\"file_type\",\"binary\"],PARAMETER[\"file_unit\"," +
         metre_unit + "],PARAMETER[\"interpolation_method\",\"tin\"],PARAMETER[\"transformation_accuracy\",0.05," +
         metre_unit + "],PARAMETER[\"rux_id\",\"" + (level ? "1900" : "900") + "\"]," + metre_unit + "]";
}

const char* const local_vertical_template =
    R"(VERT_CS["Local Height Level",VERT_DATUM["Local Height Level Model",2005],AXIS["height",UP],UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";

// The kind's parameter node with the file set, or an empty node for another kind.
wkt::wkt_object local_parameters(const std::string& file, int32_t kind)
{
  wkt::wkt_object holder;
  if (kind != 900 && kind != 1900)
    return holder;
  holder.parse(parameter_template(kind));
  // Value 0 of a PARAMETER is its name, so the file goes into value 1. The pointer leads into
  // holder, which is returned with the change.
  if (wkt::wkt_object* p = holder.find_named("PARAMETER", "geoid_model_file"))
    p->set_value(1, file);
  return holder;
}

} // namespace

bool model_area_contains(epsg_dataset* dataset, const std::string& area_name, double longitude, double latitude)
{
  if (longitude == -999.0 || latitude == -999.0)
    return true;
  // A real point cannot be tested without a dataset, so no entry matches. The no-point test above
  // comes first and accepts entries even then.
  if (!dataset)
    return false;
  area_of_use_degrees world(-180.0, 180.0, -90.0, 90.0);
  return dataset->area_contains(area_name, world, longitude, latitude);
}

geoid_model_list::entry_list geoid_model_list::models() const
{
  // This copy is complete and the first store's lock released before the second store loads, whose
  // loader may itself read the first.
  entry_list out = first_->entries();
  second_->load();
  entry_list more = second_->entries();
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

geoid_model_list::entry_ptr geoid_model_list::from_id(const wkt::model_id& id) const
{
  // An id present in both stores gives the first store's entry, and a hit there leaves the second
  // store unloaded.
  return find_in_stores(*first_, *second_, [&](const wkt::geoid_model_info& e) { return e.id == id; });
}

geoid_model_list::entry_ptr geoid_model_list::from_name(const std::string& name) const
{
  return find_in_stores(*first_, *second_, [&](const wkt::geoid_model_info& e) { return e.name == name; });
}

geoid_model_list::entry_ptr geoid_model_list::from_transformation_code(int32_t code) const
{
  return find_in_stores(*first_, *second_, [&](const wkt::geoid_model_info& e) { return e.transform_code == code; });
}

geoid_model_list::entry_ptr geoid_model_list::from_geoid_file(const std::string& file) const
{
  return find_in_stores(*first_, *second_, [&](const wkt::geoid_model_info& e) { return e.file_name == file; });
}

geoid_model_list::entry_ptr geoid_model_list::best_for_vertical_crs(epsg_dataset* dataset, int32_t vertical_code,
                                                                    double longitude, double latitude) const
{
  // The code is compared before the area, so the dataset is asked only about entries of this
  // vertical CRS. The test runs under the store's shared lock and must not load or reset that
  // store.
  const entry_list candidates = find_all_in_stores(*first_, *second_, [&](const wkt::geoid_model_info& e) {
    return e.vertical_code == vertical_code && model_area_contains(dataset, e.area_name, longitude, latitude);
  });
  // Of two models from 2009 and 2018 that both cover the point, the 2018 one is returned. On equal
  // years an entry of the first store wins, because its candidates stand first.
  return best_ranked(candidates, [](const wkt::geoid_model_info& e) { return e.reference_year; });
}

std::string geoid_model_list::file_from_id(const wkt::model_id& id) const
{
  const entry_ptr e = from_id(id);
  return e ? e->file_name : std::string();
}

geoid_model_list::entry_ptr geoid_model_list::from_id_or_file(const wkt::model_id& id, const std::string& path,
                                                              const std::function<epsg_dataset*()>& dataset) const
{
  // For a catalogue id the path is ignored and dataset() is not called, so a caller can defer
  // opening the dataset.
  if (!is_local_model_id(id))
    return from_id(id);
  auto entry = std::make_shared<wkt::geoid_model_info>();
  const std::string normal = Rux::normalize_path(path, false);
  const size_t slash = normal.rfind('/');
  const std::string file = slash == std::string::npos ? normal : normal.substr(slash + 1);
  const int32_t kind = wkt::model_number(id);
  // The new entry is not put into a store, so two calls for the same file give two separate
  // objects.
  entry->read(local_model_wkt(dataset(), file, kind, 4326, 5714));
  return entry;
}

shift_model_list::entry_ptr shift_model_list::from_id(const wkt::model_id& id) const
{
  return store_->find([&](const wkt::shift_model_info& e) { return e.id == id; });
}

shift_model_list::entry_ptr shift_model_list::from_name(const std::string& name) const
{
  return store_->find([&](const wkt::shift_model_info& e) { return e.name == name; });
}

shift_model_list::entry_ptr shift_model_list::from_transformation_code(int32_t code) const
{
  return store_->find([&](const wkt::shift_model_info& e) { return e.transform_code == code; });
}

shift_model_list::entry_ptr shift_model_list::from_shift_file(const std::string& file) const
{
  return store_->find([&](const wkt::shift_model_info& e) { return e.file_name == file; });
}

shift_model_list::entry_ptr shift_model_list::best_for_crs_pair(epsg_dataset* dataset, int32_t a, int32_t b,
                                                                double longitude, double latitude) const
{
  const entry_list candidates = store_->find_all([&](const wkt::shift_model_info& e) {
    // The pair matches in both directions: a model from 4326 to 4258 is also found for (4258,
    // 4326). The caller must take the direction from the entry's own codes.
    const bool codes = (e.source_code == a && e.target_code == b) || (e.target_code == a && e.source_code == b);
    return codes && model_area_contains(dataset, e.area_name, longitude, latitude);
  });
  return best_ranked(candidates, [](const wkt::shift_model_info& e) { return e.ranking; });
}

shift_model_list::entry_ptr shift_model_list::best_for_projected_crs(epsg_dataset* dataset, int32_t code,
                                                                     double longitude, double latitude) const
{
  const entry_list candidates = store_->find_all([&](const wkt::shift_model_info& e) {
    const bool codes = e.projected_code == code || e.second_projected_code == code;
    return codes && model_area_contains(dataset, e.area_name, longitude, latitude);
  });
  return best_ranked(candidates, [](const wkt::shift_model_info& e) { return e.ranking; });
}

std::string shift_model_list::file_from_id(const wkt::model_id& id) const
{
  const entry_ptr e = from_id(id);
  return e ? e->file_name : std::string();
}

bool is_local_model_id(const wkt::model_id& id)
{
  // Negative short ids are stored close to 2^128, so they cannot match these two values.
  return id == 900u || id == 1900u;
}

std::string local_model_parameters_wkt(const std::string& file, int32_t kind)
{
  const wkt::wkt_object holder = local_parameters(file, kind);
  if (holder.children.empty())
    return {};
  // The parsed PARAM_MT is the holder's first child; the holder itself is only a container and is
  // not written.
  return holder.children.front().to_string(false);
}

std::string local_model_wkt(epsg_dataset* dataset, const std::string& file, int32_t kind, int64_t horizontal_code,
                            int64_t vertical_code)
{
  if (kind != 900 && kind != 1900)
    return {};
  const std::string name = (kind == 900 ? "Local Geoid Height Model - " : "Local Height Level Model - ") + file;
  wkt::wkt_object transform;
  transform.keyword = "TRANSFORM";
  transform.add_value(name);
  transform.add_child(local_parameters(file, kind));
  auto add_crs = [&](int64_t code) {
    std::string errors;
    const std::string text = dataset ? dataset->crs_wkt(code, false, 0, errors) : std::string();
    transform.add_child(wkt::wkt_object(text));
  };
  add_crs(horizontal_code);
  // A height level model gets one more system between the two CRSs, so its order is parameters,
  // horizontal, local height level, vertical. Kind 900 has only parameters, horizontal, vertical.
  if (kind == 1900)
    transform.add_child(wkt::wkt_object(local_vertical_template));
  add_crs(vertical_code);
  // The kind doubles as the model's id, here and in the rux_id parameter.
  wkt::wkt_object authority;
  authority.keyword = "AUTHORITY";
  authority.add_value("RUX");
  authority.add_value(std::to_string(kind));
  transform.add_child(authority);
  return transform.to_string(false);
}

} // namespace Rux::geo2
