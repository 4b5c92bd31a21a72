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

// `count` reference systems coded from 30001, of `kind` and, for a compound kind, of the parts
// 999001 and 999002, with names long enough that their rows fill many pages of the file.
inline std::string filler_systems_sql(int count, const std::string& kind)
{
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
         ") INSERT OR IGNORE INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,"
         "area_of_use_code,coord_ref_sys_kind,cmpd_horizcrs_code,cmpd_vertcrs_code,deprecated) SELECT 30000 + i, "
         "'Filler ' || i || printf('%.300c', 'x'), 1262, '" +
         kind + "', 999001, 999002, 0 FROM n;";
}

// A dataset file damaged past its first pages, as a failing disk or a cut copy leaves it: the
// schema still reads, but a read of the rows stored after the middle ends on SQLITE_CORRUPT.
inline void damage_second_half(const std::string& path)
{
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  f.seekp(size / 2);
  const std::string garbage(static_cast<std::size_t>(size - size / 2), '\xA5');
  f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

} // namespace epsg_test
