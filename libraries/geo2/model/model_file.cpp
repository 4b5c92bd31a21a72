/*
 * Keeps a list of data files with the result of looking each one up, and answers which of them are
 * missing. Building a record from a name does the lookup, and add() stores it under its path. The
 * queries then read the stored statuses without touching the disk, so a file that appears later is
 * noticed only when it is added again.
 */
#include "libraries/geo2/model/model_file.h"

#include <chrono>
#include <filesystem>

#include "libraries/geo2/init/settings.h"
#include "platform/win32/Clock.h"

namespace Rux::geo2
{

namespace
{

// Status 0, which a default-built record has, counts as not missing.
bool is_missing(const model_file& f)
{
  return f.status == model_file_not_found || f.status == model_file_error;
}

} // namespace

model_file::model_file(const std::string& file_name, int32_t k) : kind(k)
{
  const std::string folder = settings::find_any_folder(file_name);
  path = folder.empty() ? file_name : resolve_existing(folder, file_name);
  // The lookup may give an empty path; folder and name are then joined so that the record still
  // has a path to report.
  if (path.empty())
    path = folder + file_name;
  const auto now = Rux::platform::GetClockService().Now();
  look_up_time = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  std::error_code ec;
  // The error_code overload reports a failure through ec instead of throwing. A symbolic link is
  // examined itself, not its target.
  const auto s = std::filesystem::symlink_status(path, ec);
  // A bare name that no data folder holds is not looked for in the working directory.
  const bool located = !folder.empty() || (!path.empty() && path[0] == '/');
  status =
      located && !ec && s.type() != std::filesystem::file_type::not_found ? model_file_present : model_file_not_found;
}

void model_file_register::add(const model_file& record)
{
  for (auto& r : records_)
  {
    // Paths are compared as exact strings. A repeat overwrites the old record in place, so its
    // index stays the same.
    if (r.path == record.path)
    {
      r = record;
      return;
    }
  }
  records_.push_back(record);
}

void model_file_register::add(const std::string& file_name, int32_t kind)
{
  add(model_file(file_name, kind));
}

bool model_file_register::find_path(const std::string& path, size_t& index, model_file& record) const
{
  for (size_t i = 0; i < records_.size(); ++i)
  {
    if (records_[i].path == path)
    {
      index = i;
      record = records_[i];
      return true;
    }
  }
  return false;
}

bool model_file_register::find_kind(int32_t kind, size_t& index, model_file& record) const
{
  // The first record added with this kind wins; index and record stay untouched when none matches.
  for (size_t i = 0; i < records_.size(); ++i)
  {
    if (records_[i].kind == kind)
    {
      index = i;
      record = records_[i];
      return true;
    }
  }
  return false;
}

std::string model_file_register::path_of_kind(int32_t kind) const
{
  size_t index = 0;
  model_file record;
  // The path is returned whatever the record's status, so a result that is not empty does not mean
  // the file was found.
  return find_kind(kind, index, record) ? record.path : std::string();
}

int32_t model_file_register::missing_count() const
{
  int32_t n = 0;
  for (const auto& r : records_)
    n += is_missing(r) ? 1 : 0;
  return n;
}

bool model_file_register::position_model_missing() const
{
  // Without a record of either kind the answer is false: only files that were added can be
  // missing.
  for (const auto& r : records_)
    if ((r.kind == model_file_position_1 || r.kind == model_file_position_2) && is_missing(r))
      return true;
  return false;
}

bool model_file_register::height_model_missing() const
{
  for (const auto& r : records_)
    if (r.kind == model_file_height && is_missing(r))
      return true;
  return false;
}

std::string model_file_register::missing_message() const
{
  // Each entry ends in a space, so two entries read "a not found. b file error. " and the message
  // is empty when nothing is missing.
  std::string message;
  for (const auto& r : records_)
  {
    if (r.status == model_file_not_found)
      message += r.path + " not found. ";
    else if (r.status == model_file_error)
      message += r.path + " file error. ";
  }
  return message;
}

} // namespace Rux::geo2
