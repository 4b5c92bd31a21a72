/*
 * Checks geodesy start-up end to end: where the default folders come from, how a settings file
 * replaces them, and what shut-down clears and what it keeps. Settings, loader registry, loader
 * hook, environment and working folder belong to the whole process, so the fixture redirects each
 * root into a temporary tree and empties the settings store before and after each test. A test
 * first prepares the environment, registry or settings file, then calls geo2_initialize() and
 * reads the outcome through the settings functions. Inputs written after start-up count only once
 * something reads them again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/shift/grid_formats.h"
#include "platform/win32/tests/folders_fixture.h"
#include "platform/win32/Registry.h"

namespace fs = std::filesystem;
using namespace Rux::geo2;

namespace
{

// Every root of the folder and registry layer points into the test's own tree.
class GeoStartup : public rux_test::TempTree
{
protected:
  // The tree comes first because the variables name folders inside it. Shut-down leaves the
  // settings readable, so the empty store has to be installed separately; otherwise values of an
  // earlier test would show through.
  void SetUp() override
  {
    TempTree::SetUp();
    SetEnv("HOME", MakeDir("home"));
    SetEnv("XDG_DATA_HOME", MakeDir("xdg_data"));
    SetEnv("XDG_CONFIG_HOME", MakeDir("xdg_config"));
    SetEnv("RUX_MACHINE_DATA", MakeDir("machine"));
    SetEnv("RUX_COMMON_FILES", MakeDir("common"));
    SetEnv("RUX_INSTALL_DIR", MakeDir("install"));
    SetEnv("PROJ_DATA", MakeDir("proj"));
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, Path("registry.db"));
    geo2_terminate();
    settings::install(settings_store{});
  }
  // Library state goes before the tree does, and the registry is taken off its file in the tree
  // before TempTree removes the folders.
  void TearDown() override
  {
    geo2_terminate();
    settings::install(settings_store{});
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
    TempTree::TearDown();
  }

  // Writes one text value under the key that the folder lookup reads. A failed ASSERT leaves this
  // helper only, and the calling test goes on.
  void SetRegistryText(const char* name, const std::string& value)
  {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\RUX", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminating zero, as REG_SZ data requires: "D:\Jobs\Support" has 15
    // characters and is stored as 16 bytes.
    ASSERT_EQ(
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1)),
        ERROR_SUCCESS);
    RegCloseKey(key);
  }

  std::string Slash(const std::string& rel) { return Path(rel) + "/"; }
};

} // namespace

TEST_F(GeoStartup, DefaultFoldersFromShellFoldersAndRegistry)
{
  // The first value names a file and the second a folder. The file name is cut off, backslashes
  // become slashes and a closing slash is added, so project.xml in D:\Jobs\Ship gives
  // "D:/Jobs/Ship/".
  SetRegistryText("ProjectSettingsFile 9", "D:\\Jobs\\Ship\\project.xml");
  SetRegistryText("ProjectSupportFolder 9", "D:\\Jobs\\Support");
  const geo2_folders f = default_folders();
  EXPECT_EQ(f.public_folder, Slash("machine") + "RUX/Shared/Geo/");
  EXPECT_EQ(f.settings, Slash("common") + "RUX/Geo/");
  EXPECT_EQ(f.app_data, Slash("xdg_data") + "RUX/");
  EXPECT_EQ(f.program, Slash("install"));
  EXPECT_EQ(f.project, "D:/Jobs/Ship/");
  EXPECT_EQ(f.support, "D:/Jobs/Support/");
}

TEST_F(GeoStartup, MissingRegistryValuesLeaveFoldersEmpty)
{
  const project_folders f = read_project_folders();
  EXPECT_EQ(f.project, "");
  EXPECT_EQ(f.support, "");
}

TEST_F(GeoStartup, WithoutSettingsFileDefaultsEverything)
{
  geo2_initialize();
  EXPECT_TRUE(geo2_is_initialized());
  struct row
  {
    int32_t kind;
    std::string expected;
  } paths[] = {{path_public, Slash("machine") + "RUX/Shared/Geo/"},
               {path_settings, Slash("common") + "RUX/Geo/"},
               {path_program, Slash("install")},
               {path_app_data, Slash("xdg_data") + "RUX/"},
               {path_support, ""},
               {path_project, ""}};
  for (const auto& r : paths)
    EXPECT_EQ(settings::path(r.kind), r.expected) << r.kind;
  EXPECT_EQ(settings::directory(directory_geoid), "Geoid/");
  EXPECT_EQ(settings::directory(directory_shift), "Shift/");
  EXPECT_EQ(settings::directory(directory_nadcon), "NadCon/");
  EXPECT_EQ(settings::directory(directory_setup), "Setup/");
  // Defaults do not count as a loaded file, so is_loaded() tells the two cases apart.
  EXPECT_FALSE(settings::is_loaded());
  // Defaults of the grids stay as they were.
  EXPECT_EQ(grid_mask_value, -999.0);
}

// A valid file stands in for the defaults as a whole: what it leaves out is empty rather than
// defaulted. The application data folder is the exception, since the shell folder wins over the
// file's /elsewhere.
TEST_F(GeoStartup, ValidSettingsFileSetsOnlyAppData)
{
  Write("common/RUX/Geo/settings.xml", R"(<geo_settings version="1" date="2024">
    <paths><public>$PUBLIC_PATH$</public><program>$PROGRAM_PATH$Bin</program><app_data>/elsewhere</app_data></paths>
    <directories><geoid>Models</geoid></directories></geo_settings>)");
  geo2_initialize();
  EXPECT_TRUE(settings::is_loaded());
  EXPECT_EQ(settings::path(path_public), Slash("machine") + "RUX/Shared/Geo/");
  // The macro brings its own closing slash, so $PROGRAM_PATH$Bin becomes the install folder, then
  // "Bin", then an added slash.
  EXPECT_EQ(settings::path(path_program), Slash("install") + "Bin/");
  EXPECT_EQ(settings::path(path_app_data), Slash("xdg_data") + "RUX/");
  // Neither the settings path nor the shift directory is stated in the file, hence the empty
  // results here and below.
  EXPECT_EQ(settings::path(path_settings), "");
  EXPECT_EQ(settings::directory(directory_geoid), "Models/");
  EXPECT_EQ(settings::directory(directory_shift), "");
}

// A rejected file is dropped entirely: even its readable public path /x is not taken over.
TEST_F(GeoStartup, InvalidSettingsFileGivesTheDefaults)
{
  Write("common/RUX/Geo/settings.xml", R"(<geo_settings version="1" date=""><paths><public>/x</public></paths>
    </geo_settings>)");
  geo2_initialize();
  EXPECT_FALSE(settings::is_loaded());
  EXPECT_EQ(settings::path(path_public), Slash("machine") + "RUX/Shared/Geo/");
  EXPECT_EQ(settings::directory(directory_geoid), "Geoid/");
  // A later lookup neither re-reads the file nor wipes the defaults.
  EXPECT_EQ(settings::value("anything", "d"), "d");
  EXPECT_EQ(settings::path(path_settings), Slash("common") + "RUX/Geo/");
}

// A relative installation folder (RUX_INSTALL_DIR=build/demo/...) is the one
// the working folder gives: its data files are found as the driver catalogue
// there is, with the settings file's macros and without the file, and still
// after the working folder changes.
TEST_F(GeoStartup, ARelativeInstallationFolderIsTakenFromTheWorkingFolder)
{
  // Both candidate folders hold the data file, so the folder found shows which program path was
  // used.
  Write("install/Setup/EPSGGeodeticDataset.db");
  Write("install/Bin/Setup/EPSGGeodeticDataset.db");
  const fs::path old = fs::current_path();
  // The round without a file has to run first, because the settings file written in the second
  // round stays in the tree.
  for (const bool withFile : {false, true})
  {
    SCOPED_TRACE(withFile ? "settings file" : "no settings file");
    if (withFile)
      Write("common/RUX/Geo/settings.xml", R"(<geo_settings version="1" date="2024">
        <paths><program>$PROGRAM_PATH$Bin</program></paths><directories><setup>Setup</setup></directories>
        </geo_settings>)");
    const std::string program = Slash("install") + (withFile ? "Bin/" : "");
    // With the tree's root as working folder, the relative "install" means the same folder as
    // Slash("install").
    fs::current_path(Path(""));
    SetEnv("RUX_INSTALL_DIR", "install");
    geo2_initialize();
    // Moving away before the lookups makes a path that was still relative miss its target.
    fs::current_path(Path("home"));
    const std::string path = settings::path(path_program);
    const std::string found = settings::find_folder("EPSGGeodeticDataset.db", directory_setup);
    // The working folder is restored before the checks, so a failed one cannot leave the process
    // inside the temporary tree.
    fs::current_path(old);
    EXPECT_EQ(path, program);
    EXPECT_EQ(found, program + "Setup/");
    geo2_terminate();
    settings::install(settings_store{});
  }
}

// Shut-down without a start-up does no harm, and start-ups are not counted: one geo2_terminate()
// ends two geo2_initialize() calls.
TEST_F(GeoStartup, TerminateWithoutInitializeAndInitializeTwice)
{
  geo2_terminate();
  EXPECT_FALSE(geo2_is_initialized());
  geo2_initialize();
  geo2_initialize();
  EXPECT_TRUE(geo2_is_initialized());
  EXPECT_EQ(settings::directory(directory_geoid), "Geoid/");
  loader_registry::instance().add_grid_loader("custom", ngs_loader());
  geo2_terminate();
  EXPECT_FALSE(geo2_is_initialized());
  // The loader registry is released: the next use builds the built-in formats afresh.
  EXPECT_FALSE(loader_registry::instance().is_registered("custom"));
  EXPECT_TRUE(loader_registry::instance().is_registered("ntv2"));
  // Settings stay readable after shut-down.
  EXPECT_EQ(settings::directory(directory_geoid), "Geoid/");
}

// The programs' loader hook runs at every start-up, once the settings are in place; null removes it.
TEST_F(GeoStartup, TinLoaderHookRunsAtEveryStartUp)
{
  // Static, because the hook's lambda captures nothing. The counter is set to zero below since a
  // static keeps its value when the test is repeated in one process.
  static int calls = 0;
  static std::string geoid_directory;
  calls = 0;
  set_tin_loader_hook([] {
    ++calls;
    // Reading a setting inside the hook proves the order: the store is filled before the hook
    // runs.
    geoid_directory = settings::directory(directory_geoid);
  });
  geo2_initialize();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(geoid_directory, "Geoid/");
  geo2_terminate();
  geo2_initialize();
  EXPECT_EQ(calls, 2);
  geo2_terminate();
  // The hook outlives shut-down, so it must be removed here or it would run in later tests too.
  set_tin_loader_hook(nullptr);
  geo2_initialize();
  EXPECT_EQ(calls, 2);
}

// The registry is written after start-up, so these values can arrive only through
// refresh_project_folders().
TEST_F(GeoStartup, RefreshProjectFoldersReadsTheRegistryAgain)
{
  geo2_initialize();
  SetRegistryText("ProjectSettingsFile 9", "/jobs/a/p.xml");
  SetRegistryText("ProjectSupportFolder 9", "/jobs/support");
  refresh_project_folders();
  EXPECT_EQ(settings::path(path_project), "/jobs/a/");
  EXPECT_EQ(settings::path(path_support), "/jobs/support/");
}

TEST_F(GeoStartup, ReadersSeeAWholeStoreWhileStartUpRepeats)
{
  // Readers on other threads never see a store half set up (run under the sanitizers).
  geo2_initialize();
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  // The reader polls two settings that every complete store fills; an empty or different value
  // means it saw an unfinished one. Failures are counted atomically and checked after the thread
  // has ended.
  std::thread reader([&] {
    while (!stop)
    {
      if (settings::directory(directory_geoid) != "Geoid/" || settings::path(path_program).empty())
        ++bad;
    }
  });
  for (int i = 0; i < 50; ++i)
    geo2_initialize();
  // The flag must be set before join(), or the reader would loop on and join() would not return.
  stop = true;
  reader.join();
  EXPECT_EQ(bad.load(), 0);
}
