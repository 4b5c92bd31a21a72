#include "libraries/geo2/epsg/default_epsg_dataset.h"

#include "libraries/core/QLog.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/util/RegularFile.h"
#include "platform/win32/FileStream.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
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
  // What the creation told; written under `creation` before the pointer is published.
  std::string problem;
  bool damaged = false;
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
  o.problem.clear();
  o.damaged = false;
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

// The SQLite file header: its first 100 bytes.
constexpr size_t sqlite_header_size = 100;
constexpr char sqlite_magic[] = "SQLite format 3";

uint32_t header_word(const unsigned char* at)
{
  return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

std::string dataset_file_damage(const std::string& path)
{
  bool absent = false;
  if (std::string problem = RegularFileProblem(path, &absent); !problem.empty())
    return problem;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec)
    return ec.message();
  if (size == 0)
    return "it is empty";
  unsigned char header[sqlite_header_size] = {};
  Rux::InFile in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) ||
      std::memcmp(header, sqlite_magic, sizeof sqlite_magic) != 0)
    return "it is not an SQLite database";
  // Page size at offset 16 (1 means 65536), the page count at 28, valid while the word at
  // 92 equals the change counter at 24, as every SQLite since 3.7.0 writes it.
  const uint32_t page_size = header[16] == 0 && header[17] == 1 ? 65536u : (uint32_t(header[16]) << 8) | header[17];
  const uint32_t pages = header_word(header + 28);
  if (pages == 0 || header_word(header + 92) != header_word(header + 24))
    return {};
  const std::uintmax_t expected = std::uintmax_t(page_size) * pages;
  if (size < expected)
    return "it is cut short: " + std::to_string(size) + " of the " + std::to_string(expected) +
           " bytes its header names";
  return {};
}

std::string default_epsg_dataset_problem()
{
  dataset_owner& o = owner();
  std::lock_guard guard(o.creation);
  return o.problem;
}

std::string default_epsg_dataset_damage()
{
  dataset_owner& o = owner();
  std::lock_guard guard(o.creation);
  return o.damaged ? o.problem : std::string();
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
  // A damaged file is not handed to SQLite: its answers would be those of an empty dataset.
  const std::string damage = path.empty() ? std::string() : dataset_file_damage(path);
  auto created = std::make_unique<epsg_dataset>(damage.empty() ? path : std::string());
  o.damaged = !damage.empty();
  if (o.damaged)
    o.problem = "The EPSG dataset " + path + " cannot be read: " + damage + ". EPSG codes cannot be looked up.";
  else if (!created->is_open())
    o.problem = missing_dataset_text(path, created->last_error_text());
  if (!o.problem.empty())
    QLog::LogText(QLog::Error, o.problem);
  o.pointer.store(created.release(), std::memory_order_release);
  return o.pointer.load(std::memory_order_acquire);
}

} // namespace Rux::geo2
