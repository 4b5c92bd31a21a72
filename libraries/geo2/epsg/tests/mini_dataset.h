#pragma once
// The hand-made test dataset (testdata/mini.sql) written into a file of a temporary
// folder, since the dataset opens its file read-only by path.
#include <gtest/gtest.h>

#include "rux_build_paths.h"

#include "libraries/geo2/epsg/epsg_schema.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace epsg_test
{

inline std::string read_text(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::string mini_sql()
{
  return read_text(std::string(RUX_TESTDATA_DIR) + "/mini.sql");
}

// A database file made from `sql` under a fresh temporary folder; removed with the object.
class database_file
{
public:
  explicit database_file(const std::string& sql, bool with_schema = true)
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "rux-epsg-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    path = folder + "/EPSGGeodeticDataset.db";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    if (with_schema)
    {
      EXPECT_EQ(sqlite3_exec(db, std::string(Rux::geo2::epsg::schema_sql()).c_str(), nullptr, nullptr, &message),
                SQLITE_OK);
    }
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
  }
  ~database_file()
  {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  database_file(const database_file&) = delete;
  database_file& operator=(const database_file&) = delete;

  std::string folder;
  std::string path;
};

} // namespace epsg_test
