/*
 * Turns model file names into paths, tracks files that could not be found, and keeps the prototype
 * loaders that are looked up by format name. A loader resolves its name through the settings
 * folders and then checks that the path exists; opening reads no data here. Whether a missing file
 * throws or is tolerated depends on one process-wide flag, reread from the settings whenever a
 * loader is constructed. The missing-file list and the registry are shared too, each created on
 * first use and guarded by its own mutex.
 */
#include "libraries/geo2/shift/loader.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#include "libraries/core/QLog.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/shift/grid_formats.h"

namespace Rux::geo2
{

namespace
{

std::atomic<bool> quiet_fail_value{true};

std::mutex& missing_lock()
{
  static std::mutex lock;
  return lock;
}

std::vector<std::string>& missing_list()
{
  static std::vector<std::string> list;
  return list;
}

void read_quiet_setting()
{
  quiet_fail_value = settings::int_value("loader_quiet_fail", 1) != 0;
}

std::mutex& registry_lock()
{
  static std::mutex lock;
  return lock;
}

// Hold registry_lock() while using this pointer, since destroy() may reset it.
std::unique_ptr<loader_registry>& registry_pointer()
{
  static std::unique_ptr<loader_registry> registry;
  return registry;
}

} // namespace

loader::loader()
{
  read_quiet_setting();
}

loader::loader(const loader& other) : byte_order(other.byte_order), file_name_(other.file_name_)
{
  read_quiet_setting();
}

// A loaded state is not carried over: the target takes the name and byte order but counts as not
// loaded. The self-assignment test keeps a loaded object from losing its state.
loader& loader::operator=(const loader& other)
{
  if (this != &other)
  {
    file_name_ = other.file_name_;
    byte_order = other.byte_order;
    loaded = false;
    exists = true;
  }
  return *this;
}

void loader::reset()
{
  file_name_.clear();
  loaded = false;
  exists = true;
  byte_order = 0;
}

std::string loader::resolve_path(const std::string& name) const
{
  if (name.empty())
    return {};
  const std::string folder = settings::find_folder(name, directory_none);
  const std::string any = folder.empty() ? settings::find_any_folder(name) : folder;
  if (any.empty())
    return name;
  const std::string found = resolve_existing(any, name);
  // Folder and name are joined without a separator, so "grids/" and "a.gtx" give "grids/a.gtx".
  return found.empty() ? any + name : found;
}

void loader::open(const std::string& name)
{
  const std::string path = resolve_path(name);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // An empty name resolves to an empty path and counts as missing.
  if (path.empty() || ec || status.type() == std::filesystem::file_type::not_found)
  {
    exists = false;
    if (!quiet_fail())
      throw file_not_found(path);
  }
  if (path != file_name_)
    file_name_ = path;
}

void loader::report_missing(const std::string& path) const
{
  if (!quiet_fail())
    throw file_not_found(path);
  // Reached only in quiet mode, so a file that throws is never listed. Each path is logged once
  // until the list is cleared.
  std::lock_guard lock(missing_lock());
  auto& list = missing_list();
  if (std::find(list.begin(), list.end(), path) != list.end())
    return;
  list.push_back(path);
  QLog::Log(QLog::Warning, "loader: model file '%s' cannot be found or read", path.c_str());
}

bool loader::quiet_fail()
{
  return quiet_fail_value;
}

std::vector<std::string> loader::missing_files()
{
  std::lock_guard lock(missing_lock());
  return missing_list();
}

void loader::clear_missing_files()
{
  std::lock_guard lock(missing_lock());
  missing_list().clear();
}

// ---- Registry ----

loader_registry& loader_registry::instance()
{
  std::lock_guard lock(registry_lock());
  auto& registry = registry_pointer();
  if (!registry)
  {
    registry.reset(new loader_registry());
    // Gets the registry as an argument because calling instance() here would lock the same
    // non-recursive mutex again.
    register_builtin_grid_loaders(*registry);
  }
  return *registry;
}

// Ends the life of references from instance() and of prototypes found through them. The next
// instance() call starts again with just the built-in formats.
void loader_registry::destroy()
{
  std::lock_guard lock(registry_lock());
  registry_pointer().reset();
}

// Stores a clone, so the caller keeps its prototype. An existing entry is replaced, unlike in
// register_grid_loader(), where the first one stays.
void loader_registry::add_grid_loader(const std::string& name, const grid_loader& prototype)
{
  grid_map_[name] = prototype.clone();
}

void loader_registry::register_grid_loader(const std::string& name, const grid_loader& prototype)
{
  if (!find_grid_loader(name))
    add_grid_loader(name, prototype);
}

const grid_loader* loader_registry::find_grid_loader(const std::string& name) const
{
  const auto it = grid_map_.find(name);
  return it == grid_map_.end() ? nullptr : it->second.get();
}

void loader_registry::add_tin_loader(const std::string& name, std::unique_ptr<loader> prototype)
{
  tin_map_[name] = std::move(prototype);
}

const loader* loader_registry::find_tin_loader(const std::string& name) const
{
  const auto it = tin_map_.find(name);
  return it == tin_map_.end() ? nullptr : it->second.get();
}

// Grid and TIN names live in separate maps, so one name can be in both.
bool loader_registry::is_registered(const std::string& name) const
{
  return grid_map_.count(name) != 0 || tin_map_.count(name) != 0;
}

void register_builtin_grid_loaders(loader_registry& registry)
{
  registry.register_grid_loader("dsbb", dsbb_loader());
  registry.register_grid_loader("lldlld", lat_lon_loader());
  registry.register_grid_loader("eednnd", east_north_loader());
  registry.register_grid_loader("nadcon", nadcon_loader());
  registry.register_grid_loader("ngs", ngs_loader());
  registry.register_grid_loader("nrcan", nrcan_loader());
  registry.register_grid_loader("ntv2", ntv2_loader());
  registry.register_grid_loader("gtx", gtx_loader());
}

} // namespace Rux::geo2
