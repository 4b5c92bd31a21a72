#pragma once
// The process-wide model catalogues: three stores of model entries (geoid models from
// model files, geoid models from the geoid model list, shift models from model files),
// the store of predefined systems, the default geoid and shift model lists over them and
// the predefined catalogue. Each is made on first use by its accessor and lives until
// the process ends; making one reads no file, a store loads on its first use.
//
// The library's start-up loads the first geoid store, the shift store and the predefined
// catalogue; its shut-down empties them while the objects stay.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/epsg/model_lists.h"

namespace Rux::geo2
{

// Model files of the given folders: regular files whose extension is exactly ".wkt",
// directly in each folder, in sorted name order (file systems list in different orders),
// folder by folder. An entry the reader refuses is left out.
std::vector<std::shared_ptr<const wkt::geoid_model_info>> load_geoid_wkt_files(const std::vector<std::string>& folders);
std::vector<std::shared_ptr<const wkt::shift_model_info>> load_shift_wkt_files(const std::vector<std::string>& folders);
// The shift directories' models, then the NADCON directories'.
std::vector<std::shared_ptr<const wkt::shift_model_info>> load_shift_models();
// The geoid model list's models that have no model file of their own.
std::vector<std::shared_ptr<const wkt::geoid_model_info>> load_geoid_xml_models();

geoid_store* default_geoid_wkt_store();
geoid_store* default_geoid_xml_store();
shift_store* default_shift_wkt_store();
geoid_model_list* default_geoid_model_list();
shift_model_list* default_shift_model_list();

// Start-up and shut-down of the catalogues, in the library's order.
void start_model_catalogues();
void stop_model_catalogues();

} // namespace Rux::geo2

namespace Rux::geo2::wkt
{

// An entry's systems as a comma-separated list of WKT objects: the CRS (an EPSG code or
// the entry's literal WKT), then the other datum's GEOGCS and the transformation (an
// EPSG code or a shift model), then a geoid model, then METADATA; "" for code 0.
std::string definition_wkt(const predefined_info& entry, epsg_dataset* dataset, const geoid_model_list* geoid_models,
                           const shift_model_list* shift_models);

// The entries of "predefined_info.wkt" in the setup directory, in file order.
std::vector<std::shared_ptr<const predefined_info>> load_predefined_info();
// The same reading over any stream of lines.
std::vector<std::shared_ptr<const predefined_info>> read_predefined_lines(std::istream& input);

// Predefined systems found by their code or name; a later entry with the same key wins.
class predefined_catalogue
{
public:
  using entry_ptr = std::shared_ptr<const predefined_info>;

  predefined_catalogue(epsg_dataset* dataset, geoid_model_list* geoid_models, shift_model_list* shift_models,
                       predefined_store* entries)
      : dataset_(dataset), geoid_models_(geoid_models), shift_models_(shift_models), entries_(entries)
  {}

  void build_index();
  void clear();
  bool is_empty() const { return entries_->empty(); }
  int size() const { return static_cast<int>(entries_->entries().size()); }
  std::vector<entry_ptr> all() const { return entries_->entries(); }
  // Throws std::out_of_range for an index not below the size.
  entry_ptr entry_at(int index) const;
  entry_ptr find(int32_t code) const;
  entry_ptr find(const std::string& name) const;
  // The found entry's systems as a list of WKT objects ending in its METADATA; "" when
  // the key is absent.
  std::string definition_wkt(int32_t code) const;
  std::string definition_wkt(const std::string& name) const;

private:
  epsg_dataset* dataset_;
  geoid_model_list* geoid_models_;
  shift_model_list* shift_models_;
  predefined_store* entries_;
  std::vector<entry_ptr> indexed_;
  std::map<int32_t, size_t> by_code_;
  std::map<std::string, size_t> by_name_;
};

predefined_store* default_predefined_store();
predefined_catalogue* default_predefined_catalogue();

} // namespace Rux::geo2::wkt
