/*
 * Runs SQL scripts statement by statement and builds a fresh database from them, which then takes
 * the place of the store's file. The order is fixed: close the store, fill a temporary file in a
 * transaction, commit, close it, rename it over the target and sync the folder.
 */
#include "libraries/geo2/epsg/epsg_rebuild.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/FileOpen.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>

namespace Rux::geo2
{

epsg_rebuild::epsg_rebuild(epsg_store& store) : store_(store)
{}

namespace
{

// The one text correction the dataset's area names need.
void correct_area_names(std::string& statement)
{
  static const std::string wrong = "Colombia region";
  static const std::string right = "Colombia - region";
  // The search resumes behind the inserted text, so replaced text is not scanned again.
  for (auto at = statement.find(wrong); at != std::string::npos; at = statement.find(wrong, at + right.size()))
    statement.replace(at, wrong.size(), right);
}

// Flushes the folder so that a rename in it survives a power cut.
bool sync_folder(const std::filesystem::path& folder)
{
  // A database path without a folder part has an empty parent, which stands for the current
  // directory.
  const int fd = Rux::OpenFolder(folder.empty() ? "." : folder.c_str());
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

} // namespace

int epsg_rebuild::execute_script(sqlite3* connection, const std::string& script_path)
{
  Rux::InFile in(script_path, std::ios::binary);
  if (!in)
  {
    store_.set_last_error(file_error, nullptr, std::string());
    return 1;
  }
  // Stays 1 until a statement has run, so an empty script counts as failed.
  int result = 1;
  std::string statement;
  std::string line;
  while (std::getline(in, line))
  {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    statement += line;
    statement += '\n';
    // Lines are gathered until SQLite sees a finished statement; a ";" inside an open quote does
    // not end it.
    if (!sqlite3_complete(statement.c_str()))
      continue;
    correct_area_names(statement);
    char* message = nullptr;
    result = sqlite3_exec(connection, statement.c_str(), nullptr, nullptr, &message);
    if (result != SQLITE_OK)
    {
      store_.set_last_error(result, message, std::string());
      return result;
    }
    sqlite3_free(message);
    statement.clear();
  }
  // The loop ends alike at the end of the file and on a read error; only the stream's bad state
  // tells them apart.
  if (in.bad())
  {
    store_.set_last_error(file_error, nullptr, std::string());
    return 1;
  }
  return result;
}

bool epsg_rebuild::rebuild_database(const std::string& first_script, const std::string& second_script)
{
  // The store must let go of the old file before another one takes its name. This method does not
  // open it again.
  store_.close();
  const std::filesystem::path target(store_.path());
  // The temporary file lies in the database's own folder, so the rename stays within one file
  // system and replaces the old file in a single step.
  std::string temporary = store_.path() + ".rebuild-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0)
  {
    store_.set_last_error(file_error, nullptr, std::string());
    return false;
  }
  ::close(fd);

  bool ok = false;
  sqlite3* local = nullptr;
  const int rc = sqlite3_open_v2(temporary.c_str(), &local, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK)
    store_.set_last_error(rc, nullptr, std::string());
  else if (sqlite3_exec(local, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK)
  {
    const int first = execute_script(local, first_script);
    // The second script runs only after the first failed, as it always has; the rebuild
    // has failed then, and its work is dropped with the temporary file.
    if (first != 0)
      execute_script(local, second_script);
    ok = first == 0 && sqlite3_exec(local, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Closing comes before the rename, so the file is moved with no connection on it, and a failed
  // close stops the replacement. A null connection closes without error.
  if (sqlite3_close(local) != SQLITE_OK)
    ok = false;

  std::error_code ec;
  if (ok)
  {
    std::filesystem::rename(temporary, target, ec);
    ok = !ec && sync_folder(target.parent_path());
    if (ec)
      store_.set_last_error(file_error, nullptr, ec.message());
  }
  if (!ok)
    std::filesystem::remove(temporary, ec);
  return ok;
}

} // namespace Rux::geo2
