#include <gtest/gtest.h>

#include "rux_build_paths.h"

#include "libraries/core/QLog.h"
#include "libraries/geo2/epsg/default_epsg_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"
#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geo2/init/settings.h"
#include "platform/win32/Registry.h"
#include "platform/win32/tests/folders_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Rux::geo2;

TEST(EpsgDefaultDataset, PathSeparatorsAreNormalised)
{
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Geo\\Setup\\EPSGGeodeticDataset.db", "C:/Geo/Setup/EPSGGeodeticDataset.db"},
      {"/a//b/file.db", "/a/b/file.db"},
      {"/a///b", "/a//b"},
      {"/a////b", "/a//b"},
      {"\\\\server\\share\\file.db", "/server/share/file.db"},
      {"", ""},
  };
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(normalize_dataset_path(path), expected) << path;
}

namespace
{

class EpsgWithoutItsFile : public rux_test::TempTree
{
protected:
  void SetUp() override
  {
    TempTree::SetUp();
    destroy_default_epsg_dataset();
    settings::install(settings_store{});
  }
  void TearDown() override
  {
    destroy_default_epsg_dataset();
    settings::install(settings_store{});
    TempTree::TearDown();
  }
};

// The lines the log gets while `run` runs.
std::vector<std::string> logged_while(const std::function<void()>& run)
{
  std::vector<std::string> lines;
  const int level = QLog::SetLevel(2);
  const int flags = QLog::SetFlags(QLog::FlagSignal);
  {
    QLog::EntrySignalType::ScopedConnection connection = QLog::EntrySignal.connect(
        [&](const CRUXTime&, QLog::eSeverity, const std::string& text) { lines.push_back(text); });
    run();
  }
  QLog::SetFlags(flags);
  QLog::SetLevel(level);
  return lines;
}

} // namespace

// Without its file every EPSG answer is empty: the operator is told so once, with the
// full path of every place the program looked in, whether its setup folder exists or not.
TEST_F(EpsgWithoutItsFile, TheOperatorIsToldOnceWithThePathsLookedFor)
{
  for (const bool setupFolder : {true, false})
  {
    SCOPED_TRACE(setupFolder);
    destroy_default_epsg_dataset();
    settings::install(settings_store{});
    const std::string data = setupFolder ? "data" : "bare";
    settings::set_path(path_project, MakeDir(data) + "/");
    settings::set_path(path_program, MakeDir(data + "-program") + "/");
    settings::set_directory(directory_setup, "Setup");
    if (setupFolder)
      MakeDir(data + "/Setup");
    std::vector<std::string> lines;
    const int level = QLog::SetLevel(2);
    const int flags = QLog::SetFlags(QLog::FlagSignal);
    {
      QLog::EntrySignalType::ScopedConnection connection = QLog::EntrySignal.connect(
          [&](const CRUXTime&, QLog::eSeverity, const std::string& text) { lines.push_back(text); });
      epsg_dataset* dataset = default_epsg_dataset();
      ASSERT_NE(dataset, nullptr);
      EXPECT_FALSE(dataset->is_open());
      EXPECT_EQ(default_epsg_dataset(), dataset);
    }
    QLog::SetFlags(flags);
    QLog::SetLevel(level);
    ASSERT_EQ(lines.size(), 1u);
    for (const std::string& folder : {data, data + "-program"})
      EXPECT_NE(lines[0].find(normalize_dataset_path(Path(folder) + "/Setup/EPSGGeodeticDataset.db")),
                std::string::npos)
          << lines[0];
    EXPECT_EQ(lines[0].find("\"Setup"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("EPSG codes cannot be looked up"), std::string::npos) << lines[0];
  }
}

// A damaged file opens but its load fails: the operator is told so, with the dataset's reason,
// and every EPSG answer is empty rather than taken from partial caches.
TEST_F(EpsgWithoutItsFile, ADamagedFileIsToldWithTheDatasetsReason)
{
  settings::set_path(path_project, MakeDir("data") + "/");
  settings::set_directory(directory_setup, "Setup");
  MakeDir("data/Setup");
  {
    epsg_test::database_file file("BEGIN;" + epsg_test::mini_sql() +
                                  epsg_test::filler_systems_sql(2500, "geographic 2D") + "COMMIT;");
    epsg_test::damage_second_half(file.path);
    std::filesystem::copy_file(file.path, Path("data/Setup") + "/EPSGGeodeticDataset.db");
  }
  const std::vector<std::string> lines = logged_while([] {
    epsg_dataset* dataset = default_epsg_dataset();
    ASSERT_NE(dataset, nullptr);
    EXPECT_FALSE(dataset->is_initialized());
    EXPECT_TRUE(dataset->caches().crs_names().empty());
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("could not be opened (SQLITE_CORRUPT)"), std::string::npos) << lines[0];
}

// A file SQLite would open without a word (empty, cut short, no database at all) is told at
// the dataset's creation with what is wrong with it, and not handed to SQLite, whose answers
// would be those of a dataset without tables; the whole file opens as before.
TEST_F(EpsgWithoutItsFile, AnEmptyOrCutFileIsToldWithWhatIsWrongWithIt)
{
  settings::set_path(path_project, MakeDir("data") + "/");
  settings::set_directory(directory_setup, "Setup");
  MakeDir("data/Setup");
  const std::string target = Path("data/Setup") + "/EPSGGeodeticDataset.db";
  std::string whole;
  {
    epsg_test::database_file file("BEGIN;" + epsg_test::mini_sql() +
                                  epsg_test::filler_systems_sql(2500, "geographic 2D") + "COMMIT;");
    std::ifstream in(file.path, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(whole.size(), 8192u);
  const struct
  {
    const char* name;
    std::string bytes;
    std::string told; // empty: opens
  } cases[] = {
      {"empty", "", "cannot be read: it is empty."},
      {"not a database", std::string(4096, 'x'), "cannot be read: it is not an SQLite database."},
      {"header only", whole.substr(0, 60), "cannot be read: it is not an SQLite database."},
      {"cut short", whole.substr(0, whole.size() / 2),
       ("cannot be read: it is cut short: " + std::to_string(whole.size() / 2) + " of the " +
        std::to_string(whole.size()) + " bytes its header names.")},
      {"whole", whole, ""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    destroy_default_epsg_dataset();
    {
      std::ofstream out(target, std::ios::binary | std::ios::trunc);
      out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    }
    bool open = false;
    const std::vector<std::string> lines = logged_while([&] { open = default_epsg_dataset()->is_open(); });
    EXPECT_EQ(open, c.told.empty());
    if (c.told.empty())
    {
      EXPECT_TRUE(lines.empty()) << lines.front();
      EXPECT_EQ(default_epsg_dataset_problem(), "");
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "The EPSG dataset " + normalize_dataset_path(target) + " " + c.told + " EPSG codes cannot be looked up.");
    EXPECT_EQ(default_epsg_dataset_damage(), lines[0]);
  }
}

#ifdef RUX_EPSG_DATASET
namespace
{

// The folders the Controller computes for itself, with the installation folder of the
// build tree (build/bin/.. /share/rux) and every other root in the test's own tree.
class EpsgFromProgramFolders : public rux_test::TempTree
{
protected:
  void SetUp() override
  {
    TempTree::SetUp();
    SetEnv("HOME", MakeDir("home"));
    SetEnv("XDG_DATA_HOME", MakeDir("xdg_data"));
    SetEnv("XDG_CONFIG_HOME", MakeDir("xdg_config"));
    SetEnv("RUX_MACHINE_DATA", MakeDir("machine"));
    SetEnv("RUX_COMMON_FILES", MakeDir("common"));
    SetEnv("RUX_INSTALL_DIR",
           std::filesystem::path(RUX_EPSG_DATASET).parent_path().parent_path().lexically_normal().string());
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, Path("registry.db"));
    geo2_terminate();
    settings::install(settings_store{});
  }
  void TearDown() override
  {
    geo2_terminate();
    settings::install(settings_store{});
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
    TempTree::TearDown();
  }
};

} // namespace

// The start-up the Controller runs finds the database the build wrote, and two threads
// asking for the dataset at once get the one object.
TEST_F(EpsgFromProgramFolders, TwoThreadsGetTheOneDatasetFromTheSetupFolder)
{
  geo2_initialize();
  const std::string found = settings::find_file(epsg_dataset_file_name, directory_setup);
  EXPECT_EQ(std::filesystem::weakly_canonical(found), std::filesystem::weakly_canonical(RUX_EPSG_DATASET));

  epsg_dataset* first = nullptr;
  epsg_dataset* second = nullptr;
  std::thread a([&] { first = default_epsg_dataset(); });
  std::thread b([&] { second = default_epsg_dataset(); });
  a.join();
  b.join();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first->is_open());
  EXPECT_TRUE(first->is_initialized());
  EXPECT_EQ(first->store().path(), normalize_dataset_path(found));
  EXPECT_EQ(first->select_text("version_history_code", 1, "version_number", "epsg_versionhistory", ""), "10.076");

  // Later calls return the same object, also after a restart of the library.
  geo2_terminate();
  geo2_initialize();
  EXPECT_EQ(default_epsg_dataset(), first);
}
#endif
