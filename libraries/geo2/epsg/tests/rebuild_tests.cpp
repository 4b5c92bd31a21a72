// SQL scripts and the database rebuild: statements as SQLite reads them, literals byte for
// byte, and a database that is replaced only by a rebuild that ran through.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"

#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Rux::geo2;

namespace
{

// Joins column a of table t in rowid order, with "|" after each row: rows 1 and 2 give "1|2|". An
// empty table gives "", which stays distinct from "<no table>" when the query cannot be prepared.
// Values must not be NULL, since std::string cannot be built from a null pointer.
std::string rebuild_table_text(sqlite3* db)
{
  std::string text;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT a FROM t ORDER BY rowid;", -1, &st, nullptr) != SQLITE_OK)
    return "<no table>";
  while (sqlite3_step(st) == SQLITE_ROW)
    text += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|";
  // The statement has to be finalized before the caller closes the connection, or sqlite3_close
  // refuses with SQLITE_BUSY.
  sqlite3_finalize(st);
  return text;
}

std::string rebuild_file_table_text(const std::string& path)
{
  sqlite3* db = nullptr;
  // Opening read-only without the create flag keeps a missing file missing, so a lost database
  // shows up as "<no database>" and not as a new empty one.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
  {
    // SQLite usually hands out a handle even when opening fails, and it must still be closed;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return "<no database>";
  }
  std::string text = rebuild_table_text(db);
  sqlite3_close(db);
  return text;
}

class RebuildScripts : public ::testing::Test
{
protected:
  // Gives each test its own database file with an empty table t, the state that counts as the old
  // database below.
  void SetUp() override { folder = std::make_unique<epsg_test::database_file>("CREATE TABLE t(a);", false); }
  std::string script(const std::string& name, const std::string& text)
  {
    const std::string path = folder->folder + "/" + name;
    // Binary mode keeps CRLF and literal bytes as written. The temporary stream closes at the end
    // of this statement, so the script is complete on disk before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::unique_ptr<epsg_test::database_file> folder;
};

} // namespace

TEST_F(RebuildScripts, StatementsAsSqliteReadsThem)
{
  struct script_case
  {
    const char* what;
    const char* text;
    // 0 when the script ran through, 1 when the file is missing or holds only blanks, and SQLite's
    // own code when a statement fails.
    int result;
    const char* rows;
    const char* error;
  };
  const script_case cases[] = {
      {"multi-line statement", "CREATE TABLE t(a);\nINSERT INTO t\n    VALUES\n    ('x');\n", 0, "x|", ""},
      {"literal with two blanks", "CREATE TABLE t(a);\nINSERT INTO t VALUES('a  b');\n", 0, "a  b|", ""},
      {"literal with ; at a line end", "CREATE TABLE t(a);\nINSERT INTO t VALUES('a;\nb');\n", 0, "a;\nb|", ""},
      {"comment lines",
       "-- the table\nCREATE TABLE t(a); -- trailing\n-- INSERT INTO t VALUES('no');\n"
       "INSERT INTO t VALUES('yes');\n",
       0, "yes|", ""},
      {"two statements on a line, CRLF",
       "CREATE TABLE t(a); INSERT INTO t VALUES('1');\r\nINSERT INTO t VALUES('2');\r\n", 0, "1|2|", ""},
      {"area name correction", "CREATE TABLE t(a);\nINSERT INTO t VALUES('Colombia region');\n", 0,
       "Colombia - region|", ""},
      {"syntax error in statement 2",
       "CREATE TABLE t(a);\nINSERT INTO t VALUES('1');\nINSERT INTO t VALUSE('2');\n"
       "INSERT INTO t VALUES('3');\n",
       SQLITE_ERROR, "1|", "SQLITE_ERROR : near \"VALUSE\": syntax error"},
      {"text after the last statement", "CREATE TABLE t(a);\nINSERT INTO t VALUES('1')\n", 0, "", ""},
      {"blank-only file", "\n  \n\t\n", 1, "<no table>", ""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    sqlite3* db = nullptr;
    // A new in-memory database for each case, as each script that creates t needs it not to exist
    // yet.
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    epsg_dataset dataset("");
    EXPECT_EQ(dataset.execute_script(db, script("s.sql", c.text)), c.result);
    // Statements before a failing one keep their effect here: the syntax error case leaves "1|",
    // and the third insert is never run. Text without a closing semicolon is not run and is not an
    // error either, so that case leaves t empty.
    EXPECT_EQ(rebuild_table_text(db), c.rows);
    EXPECT_EQ(dataset.last_error_text(), c.error);
    sqlite3_close(db);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  epsg_dataset dataset("");
  // A missing file returns 1 like a blank one; only the error text tells them apart.
  EXPECT_EQ(dataset.execute_script(db, folder->folder + "/missing.sql"), 1);
  EXPECT_EQ(dataset.last_error_text(), "FILE_ERROR");
  sqlite3_close(db);
}

TEST_F(RebuildScripts, DatabaseReplacedOnlyBySuccess)
{
  // The folder's database holds an empty table t; each rebuild either replaces it or not.
  const std::string good = script("good.sql", "CREATE TABLE t(a);\nINSERT INTO t VALUES('new');\n");
  // Inserts a row before it breaks, so a half-finished rebuild that reached the real file would
  // show as "half|".
  const std::string bad = script("bad.sql", "CREATE TABLE t(a);\nINSERT INTO t VALUES('half');\nBROKEN;\n");
  const std::string missing = folder->folder + "/missing.sql";
  struct rebuild_case
  {
    const char* what;
    std::string first;
    std::string second;
    bool result;
    const char* rows;
  };
  // The result follows the first script alone. The order of the cases matters: the first two
  // expect the empty table from SetUp, and the last one replaces it with "new|".
  const rebuild_case cases[] = {
      {"first fails, second runs and is dropped", bad, good, false, ""},
      {"first script missing", missing, good, false, ""},
      {"first runs through", good, bad, true, "new|"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    epsg_dataset dataset(folder->path);
    EXPECT_EQ(dataset.rebuild_database(c.first, c.second), c.result);
    EXPECT_FALSE(dataset.is_open());
    // Reads the file through a separate connection, so it sees what is on disk and not the
    // dataset's own state.
    EXPECT_EQ(rebuild_file_table_text(folder->path), c.rows);
  }
  // Nothing is left beside the database.
  int files = 0;
  // A temporary file left by a rebuild, or a missing.sql created by accident, would raise the
  // count above 3.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder->folder))
    ++files;
  EXPECT_EQ(files, 3); // the database and the two scripts
}

namespace
{

// die(): ends the process on the spot, as a kill would in the middle of a script.
void rebuild_die(sqlite3_context*, int, sqlite3_value**)
{
  // _exit skips destructors and exit handlers, so no connection is closed and no cleanup runs. The
  // parent recognises this exit by the 9.
  _exit(9);
}

int rebuild_register_die(sqlite3* db, char**, const sqlite3_api_routines*)
{
  return sqlite3_create_function(db, "die", 0, SQLITE_UTF8, nullptr, rebuild_die, nullptr, nullptr);
}

} // namespace

TEST_F(RebuildScripts, KilledMidwayLeavesTheOldDatabase)
{
  const std::string script_path = script(
      "dies.sql", "CREATE TABLE t(a);\nINSERT INTO t VALUES('half');\nSELECT die();\nINSERT INTO t VALUES('x');\n");
  // The rebuild runs in a child process, so that its death leaves the test alive to inspect the
  // file.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    // SQLite calls an automatic extension for connections opened after it is registered, so this
    // must come before the rebuild opens its own. Only the child is affected.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(rebuild_register_die));
    epsg_dataset dataset(folder->path);
    dataset.rebuild_database(script_path, script_path);
    _exit(0); // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // A child that got past the rebuild would exit with 0, so 9 proves that die() was reached, after
  // the insert of 'half'.
  EXPECT_EQ(WEXITSTATUS(status), 9);
  // The empty string means the old, empty table is still there; "half|" would mean a partial
  // rebuild had replaced it.
  EXPECT_EQ(rebuild_file_table_text(folder->path), "");
}
