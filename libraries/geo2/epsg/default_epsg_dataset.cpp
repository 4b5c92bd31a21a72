#include "libraries/geo2/epsg/default_epsg_dataset.h"

#include "libraries/core/QLog.h"
#include "libraries/geo2/init/settings.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Rux::geo2
{

namespace
{

struct dataset_owner
{
  ~dataset_owner() { delete pointer.exchange(nullptr); }
  std::atomic<epsg_dataset*> pointer{nullptr};
  // A once-flag that stays unset after a creation that throws, so the next call retries.
  std::mutex creation;
};

dataset_owner& owner()
{
  static dataset_owner instance;
  return instance;
}

} // namespace

void keep_default_epsg_dataset_owner()
{
  owner();
}

void destroy_default_epsg_dataset()
{
  dataset_owner& o = owner();
  std::lock_guard guard(o.creation);
  delete o.pointer.exchange(nullptr);
}

std::string normalize_dataset_path(std::string path)
{
  for (char& c : path)
  {
    if (c == '\\')
      c = '/';
  }
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i)
  {
    out += path[i];
    if (path[i] == '/' && i + 1 < path.size() && path[i + 1] == '/')
      ++i;
  }
  return out;
}

std::string missing_dataset_text(const std::string& path, const std::string& error)
{
  if (!path.empty())
    return "The EPSG dataset " + path + " could not be opened (" + error + "): EPSG codes cannot be looked up.";
  // Every place looked in, by its full path, so that the operator knows where the file goes.
  std::string searched;
  for (const std::string& folder : settings::search_folders(directory_setup))
    searched += (searched.empty() ? "" : ", ") + normalize_dataset_path(folder + epsg_dataset_file_name);
  if (searched.empty())
    searched = "no folder is set to look in";
  else
    searched = "looked for as " + searched;
  return std::string("The EPSG dataset ") + epsg_dataset_file_name + " was not found (" + searched +
         "): EPSG codes cannot be looked up.";
}

epsg_dataset* default_epsg_dataset()
{
  dataset_owner& o = owner();
  if (epsg_dataset* existing = o.pointer.load(std::memory_order_acquire))
    return existing;
  std::lock_guard guard(o.creation);
  if (epsg_dataset* existing = o.pointer.load(std::memory_order_acquire))
    return existing;
  const std::string path = normalize_dataset_path(settings::find_file(epsg_dataset_file_name, directory_setup));
  auto created = std::make_unique<epsg_dataset>(path);
  if (!created->is_open())
    QLog::LogText(QLog::Error, missing_dataset_text(path, created->last_error_text()));
  o.pointer.store(created.release(), std::memory_order_release);
  return o.pointer.load(std::memory_order_acquire);
}

} // namespace Rux::geo2
