/*
 * Creates, on first use, the process-wide stores of geoid models, shift models and predefined
 * systems with the lists and catalogues built over them, and composes the WKT of a predefined
 * entry. Each default_ function asks its own slot in one shared owners object, and a store is
 * handed a loader function rather than data. start_model_catalogues has the lists loaded and the
 * predefined index built; until build_index has run, find by code or name returns null.
 * stop_model_catalogues empties the contents but leaves the objects in place until exit.
 * definition_wkt then draws on the dataset and both model lists to turn an entry into text.
 */
#include "libraries/geo2/epsg/catalogues.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "libraries/geo2/epsg/default_epsg_dataset.h"
#include "libraries/geo2/epsg/geoid_model_definitions.h"
#include "libraries/geo2/epsg/tidal_datums.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"
#include "platform/win32/FileStream.h"

namespace Rux::geo2
{

namespace
{

namespace fs = std::filesystem;

// One process-wide object: made under its own lock on first use, published through an
// atomic pointer, retried by the next call when its creation throws.
template <class T> class owned
{
public:
  // Double-checked creation: once the object is published, callers take only the atomic load. make
  // runs with creation_ held, so it may ask other owners for their objects but must never come
  // back to this one, directly or through them, because the mutex is not recursive.
  template <class Make> T* get(Make make)
  {
    if (T* p = pointer_.load(std::memory_order_acquire))
      return p;
    std::lock_guard guard(creation_);
    // Another thread may have finished the creation while this one waited for the lock; without
    // the second look its object would be replaced and the pointers already handed out would
    // dangle.
    if (T* p = pointer_.load(std::memory_order_acquire))
      return p;
    object_ = make();
    // Published only after make has returned. The release store pairs with the acquire load above,
    // so a thread that sees the pointer also sees the finished object; if make throws, the pointer
    // stays null.
    pointer_.store(object_.get(), std::memory_order_release);
    return object_.get();
  }
  // Withdraws the pointer before the object dies. It takes no lock, so nobody may still be using
  // or creating the object; a later get would make a new one.
  void destroy()
  {
    pointer_.store(nullptr, std::memory_order_release);
    object_.reset();
  }

private:
  std::atomic<T*> pointer_{nullptr};
  std::mutex creation_;
  std::unique_ptr<T> object_;
};

// The owners, destroyed at exit in one fixed order (the lists and the catalogues point
// into the stores and the dataset, so the order is explicit rather than left to static
// destruction).
struct catalogue_owners
{
  // The members' own destructors run after this body and find nothing left to free. A member added
  // below needs its place in this sequence too, or it dies last, after the dataset.
  ~catalogue_owners()
  {
    shift_wkt.destroy();
    geoid_xml.destroy();
    geoid_wkt.destroy();
    shift_list.destroy();
    predefined.destroy();
    tides.destroy();
    geoid_list.destroy();
    destroy_default_epsg_dataset();
    predefined_entries.destroy();
  }
  owned<geoid_store> geoid_wkt;
  owned<geoid_store> geoid_xml;
  owned<shift_store> shift_wkt;
  owned<predefined_store> predefined_entries;
  owned<geoid_model_list> geoid_list;
  owned<shift_model_list> shift_list;
  owned<wkt::predefined_catalogue> predefined;
  owned<wkt::tidal_datum_catalogue> tides;
};

catalogue_owners& owners()
{
  // The dataset's owner is made first, so it is destroyed after this one.
  static const bool dataset_owner_made = (keep_default_epsg_dataset_owner(), true);
  static catalogue_owners instance;
  (void)dataset_owner_made;
  return instance;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives the same
// empty string as an empty file.
std::string read_text(const fs::path& path)
{
  Rux::InFile input(path, std::ios::binary);
  std::ostringstream text;
  text << input.rdbuf();
  return input ? text.str() : std::string();
}

// Reads the .wkt files of the folders, in the order the folders are given and by sorted path
// within each. Files that T::read rejects are left out silently, and the same model found in two
// folders appears twice.
template <class T> std::vector<std::shared_ptr<const T>> load_wkt_files(const std::vector<std::string>& folders)
{
  std::vector<std::shared_ptr<const T>> out;
  for (const std::string& folder : folders)
  {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
      continue;
    std::vector<fs::path> files;
    // Listing errors other than a missing folder (access denied, device errors) reach the
    // store's caller as file-system errors.
    for (const fs::directory_entry& item : fs::directory_iterator(folder))
    {
      // A file that vanishes between the listing and this call is tolerated: its status is not
      // that of a regular file, so the test below passes it by.
      const fs::file_status status = fs::status(item.path(), ec);
      if (ec && ec != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("model file status", item.path(), ec);
      // The extension is compared case-sensitively: a.wkt is taken, a.WKT is not.
      if (fs::is_regular_file(status) && item.path().extension() == ".wkt")
        files.push_back(item.path());
    }
    // Directory iteration has no specified order; sorting makes the sequence of entries repeatable
    // from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
      auto entry = std::make_shared<T>();
      if (!entry->read(read_text(file)))
        continue;
      entry->file_path = file.string();
      out.push_back(std::move(entry));
    }
  }
  return out;
}

} // namespace

std::vector<std::shared_ptr<const wkt::geoid_model_info>> load_geoid_wkt_files(const std::vector<std::string>& folders)
{
  return load_wkt_files<wkt::geoid_model_info>(folders);
}

std::vector<std::shared_ptr<const wkt::shift_model_info>> load_shift_wkt_files(const std::vector<std::string>& folders)
{
  return load_wkt_files<wkt::shift_model_info>(folders);
}

// The shift folders come before the NADCON ones, and the loader keeps that order in its result.
std::vector<std::shared_ptr<const wkt::shift_model_info>> load_shift_models()
{
  std::vector<std::string> folders = settings::directory_folders(directory_shift);
  const std::vector<std::string> nadcon = settings::directory_folders(directory_nadcon);
  folders.insert(folders.end(), nadcon.begin(), nadcon.end());
  return load_shift_wkt_files(folders);
}

std::vector<std::shared_ptr<const wkt::geoid_model_info>> load_geoid_xml_models()
{
  // A model that has its own model file is taken from that file alone. The predicate
  // searches the file store as it is now (shared lock, no load): lock order XML store,
  // then WKT store.
  geoid_store* files = default_geoid_wkt_store();
  // With the file store still empty this answers false for every number, so no model is held back.
  auto known = [files](int number) {
    const wkt::model_id id = wkt::to_model_id(number);
    return files->find([&](const wkt::geoid_model_info& e) { return e.id == id; }) != nullptr;
  };
  std::vector<std::shared_ptr<const wkt::geoid_model_info>> out;
  for (const std::string& text : wkt::geoid_models_from_list(default_epsg_dataset(), known))
  {
    auto entry = std::make_shared<wkt::geoid_model_info>();
    if (entry->read(text))
      out.push_back(std::move(entry));
  }
  return out;
}

// The folders are looked up inside the loader, so each load follows the settings in force at that
// moment, not those at creation.
geoid_store* default_geoid_wkt_store()
{
  return owners().geoid_wkt.get([] {
    return std::make_unique<geoid_store>(
        [] { return load_geoid_wkt_files(settings::directory_folders(directory_geoid)); });
  });
}

geoid_store* default_geoid_xml_store()
{
  return owners().geoid_xml.get([] { return std::make_unique<geoid_store>(load_geoid_xml_models); });
}

shift_store* default_shift_wkt_store()
{
  return owners().shift_wkt.get([] { return std::make_unique<shift_store>(load_shift_models); });
}

geoid_model_list* default_geoid_model_list()
{
  return owners().geoid_list.get([] {
    geoid_store* xml = default_geoid_xml_store();
    geoid_store* files = default_geoid_wkt_store();
    return std::make_unique<geoid_model_list>(files, xml);
  });
}

shift_model_list* default_shift_model_list()
{
  return owners().shift_list.get([] { return std::make_unique<shift_model_list>(default_shift_wkt_store()); });
}

// The three steps share one try block and run in order, so a failure in an earlier one skips the
// later ones for this call.
void start_model_catalogues()
{
  // A folder that cannot be listed must not stop the library's start-up: the store stays
  // not loaded and its next use tries again.
  try
  {
    default_geoid_model_list()->load();
    default_shift_model_list()->load();
    wkt::default_predefined_catalogue()->build_index();
  }
  catch (const std::exception& e)
  {
    std::cerr << "Model catalogues not loaded at start-up: " << e.what() << "\n";
  }
}

// Goes through the default_ functions, so a catalogue that does not exist yet is created just to
// be cleared. Pointers obtained earlier stay valid.
void stop_model_catalogues()
{
  wkt::default_predefined_catalogue()->clear();
  default_geoid_model_list()->clear();
  default_shift_model_list()->clear();
}

} // namespace Rux::geo2

namespace Rux::geo2::wkt
{

std::vector<std::shared_ptr<const predefined_info>> read_predefined_lines(std::istream& input)
{
  std::vector<std::shared_ptr<const predefined_info>> out;
  std::string line;
  while (std::getline(input, line))
  {
    // Removed before the blank test, so a line holding nothing but a carriage return also counts
    // as blank.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // A comment needs its # in the first column; after a leading space the line goes to read like
    // any entry.
    if (line.empty() || line.front() == '#')
      continue;
    auto entry = std::make_shared<predefined_info>();
    if (entry->read(line))
      out.push_back(std::move(entry));
  }
  return out;
}

std::vector<std::shared_ptr<const predefined_info>> load_predefined_info()
{
  const std::string path = settings::find_file("predefined_info.wkt", directory_setup);
  if (path.empty())
    return {};
  Rux::InFile input(path);
  return read_predefined_lines(input);
}

// Maps codes and names to positions in a snapshot of the store's entries. For duplicates the last
// one wins: with the same code at positions 3 and 7, find returns entry 7, while entry_at(3) still
// reaches the other.
void predefined_catalogue::build_index()
{
  entries_->load();
  const std::vector<entry_ptr> entries = entries_->entries();
  for (size_t i = 0; i < entries.size(); ++i)
  {
    by_code_[entries[i]->code] = i;
    by_name_[entries[i]->name] = i;
  }
  indexed_ = entries;
}

void predefined_catalogue::clear()
{
  entries_->reset();
  indexed_.clear();
  by_code_.clear();
  by_name_.clear();
}

// Indexes the store's present entries, not the snapshot that find uses, and throws for an index
// outside them.
predefined_catalogue::entry_ptr predefined_catalogue::entry_at(int index) const
{
  const std::vector<entry_ptr> entries = entries_->entries();
  if (index < 0 || static_cast<size_t>(index) >= entries.size())
    throw std::out_of_range("predefined_catalogue::entry_at");
  return entries[static_cast<size_t>(index)];
}

predefined_catalogue::entry_ptr predefined_catalogue::find(int32_t code) const
{
  const auto it = by_code_.find(code);
  return it == by_code_.end() ? entry_ptr() : indexed_[it->second];
}

predefined_catalogue::entry_ptr predefined_catalogue::find(const std::string& name) const
{
  const auto it = by_name_.find(name);
  return it == by_name_.end() ? entry_ptr() : indexed_[it->second];
}

// Joins top-level WKT objects with commas: the entry's system, then, where a transformation
// applies, the other geographic system and the transformation itself, then the geoid model's
// transform, and last the metadata. Null dataset or lists are allowed; the parts that need them
// stay empty. Error texts from the dataset are not passed on.
std::string definition_wkt(const predefined_info& entry, epsg_dataset* dataset, const geoid_model_list* geoid_models,
                           const shift_model_list* shift_models)
{
  if (entry.code == 0)
    return {};
  // EPSG names for the whole composition; the caller's style comes back afterwards.
  struct style_guard
  {
    epsg_dataset* dataset;
    int saved;
    ~style_guard()
    {
      if (dataset)
        dataset->set_name_style(saved);
    }
  } guard{dataset, dataset ? dataset->naming_style() : 0};
  if (dataset)
    dataset->set_name_style(0);
  std::string errors;
  std::string transformation;
  // A transformation code takes precedence: when it is set, the shift model is not tried, even if
  // there is no dataset to supply the transformation.
  if (entry.transformation_code != 0)
  {
    if (dataset)
      transformation = dataset->transformation_wkt(entry.transformation_code, 0, errors);
  }
  else if (entry.shift_model_id != 0 && shift_models)
  {
    if (const auto model = shift_models->from_id(to_model_id(entry.shift_model_id)))
      transformation = model->transform_wkt();
  }
  std::string text =
      entry.crs_code != 0 ? (dataset ? dataset->crs_wkt(entry.crs_code, false, 0, errors) : "") : entry.wkt;
  const wkt_object crs(text);
  // Stays 0 when the system has no GEOGCS or its GEOGCS carries no EPSG authority; the target
  // below then normally counts as the other system.
  int32_t geographic_code = 0;
  if (const wkt_object* geographic = crs.find("GEOGCS"))
  {
    if (const wkt_object* authority = geographic->child_with_value("AUTHORITY", "EPSG"))
      geographic_code = authority->value_as_int(1);
  }
  const wkt_object parsed(transformation);
  if (!parsed.children.empty())
  {
    const wkt_object& first = parsed.children.front();
    std::vector<const wkt_object*> geographic;
    for (const wkt_object& c : first.children)
    {
      if (c.keyword == "GEOGCS")
        geographic.push_back(&c);
    }
    // A transformation with fewer than two GEOGCS children has no source and target to tell apart,
    // and is left out of the text.
    if (geographic.size() >= 2)
    {
      const wkt_object& source = *geographic.front();
      const wkt_object& target = *geographic.back();
      wkt_object rebuilt;
      rebuilt.keyword = first.keyword;
      rebuilt.add_value(first.name());
      rebuilt.add_child(source);
      rebuilt.add_child(target);
      // The remaining children follow source and target in their old order. The first and last
      // GEOGCS are already in, so all of them are skipped here.
      for (const wkt_object& c : first.children)
      {
        if (c.keyword != "GEOGCS")
          rebuilt.add_child(c);
      }
      const wkt_object* target_authority = target.child_with_value("AUTHORITY", "EPSG");
      // The entry's own geographic system is already inside its WKT, so only the opposite end is
      // added. For a system on 4326 and a transformation from 4269 to 4326, the target matches and
      // the 4269 source is written; from 4326 to 4269, the target is written.
      const bool target_is_own = target_authority && target_authority->value_as_int(1) == geographic_code;
      const wkt_object& other = target_is_own ? source : target;
      text += "," + other.to_string(false) + "," + rebuilt.to_string(false);
    }
  }
  if (entry.geoid_model_id != 0 && geoid_models)
  {
    if (const auto model = geoid_models->from_id(to_model_id(entry.geoid_model_id)))
      text += "," + model->transform_wkt();
  }
  // Parsed again as one text so that the underscore replacement reaches every part; the metadata
  // is appended afterwards and does not pass through it.
  wkt_object whole(text);
  whole.underscores_to_spaces();
  wkt_context context;
  context.name = entry.name;
  context.source = "RUX";
  context.code = entry.code;
  context.version = 2.0;
  context.epoch = 0.0;
  const wkt_writer writer(0);
  return whole.to_string(false) + "," + writer.metadata_text(context);
}

std::string predefined_catalogue::definition_wkt(int32_t code) const
{
  const entry_ptr e = find(code);
  // The wkt:: qualifier is needed: inside the class the plain name finds the member overloads,
  // which hide the free function.
  return e ? wkt::definition_wkt(*e, dataset_, geoid_models_, shift_models_) : std::string();
}

std::string predefined_catalogue::definition_wkt(const std::string& name) const
{
  const entry_ptr e = find(name);
  return e ? wkt::definition_wkt(*e, dataset_, geoid_models_, shift_models_) : std::string();
}

predefined_store* default_predefined_store()
{
  return owners().predefined_entries.get([] { return std::make_unique<predefined_store>(load_predefined_info); });
}

// The parts are created while this owner's lock is held, so none of their creators may ask for
// this catalogue. The index is not built here.
predefined_catalogue* default_predefined_catalogue()
{
  return owners().predefined.get([] {
    predefined_store* entries = default_predefined_store();
    shift_model_list* shifts = default_shift_model_list();
    geoid_model_list* geoids = default_geoid_model_list();
    epsg_dataset* dataset = default_epsg_dataset();
    return std::make_unique<predefined_catalogue>(dataset, geoids, shifts, entries);
  });
}

tidal_datum_catalogue* default_tide_datum_catalogue()
{
  return owners().tides.get([] { return std::make_unique<tidal_datum_catalogue>(default_epsg_dataset()); });
}

} // namespace Rux::geo2::wkt
