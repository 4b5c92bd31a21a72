/*
 * Exercises the process-wide settings store through its static functions, from loading a settings
 * file to finding data files on disk. The store outlives a single test, so the fixture installs a
 * default one before and after each test and gives PROJ a folder of its own. Most tests then write
 * a small settings file, run init and load on it, and read back values, folders and directory
 * names; others fill the store through the setters. A second fixture adds a real directory tree
 * for the lookup tests, where folder order and letter case decide the result. The last test
 * follows file values into the grid model's global variables.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/operation.h"
#include "platform/win32/tests/folders_fixture.h"

namespace fs = std::filesystem;
using namespace Rux::geo2;

namespace
{

// Each test starts from the store of a fresh process and a PROJ folder of its own.
class GeoSettings : public rux_test::TempTree
{
protected:
  void SetUp() override
  {
    // The base set-up comes first, because MakeDir below needs the temporary tree.
    TempTree::SetUp();
    settings::install(settings_store{});
    // Pinning PROJ_DATA keeps the grids of an installed PROJ out of the search; otherwise a lookup
    // expected to find nothing could succeed on one machine and fail on another.
    SetEnv("PROJ_DATA", MakeDir("proj"));
    SetEnv("PROJ_LIB", std::nullopt);
  }
  void TearDown() override
  {
    // The store would otherwise carry this test's folders into whatever runs next in the process.
    settings::install(settings_store{});
    TempTree::TearDown();
  }

  // Loads `xml` as the process's settings file.
  bool LoadFile(const std::string& xml)
  {
    // Written before init, because init throws geo_error when the file it is given does not exist.
    const std::string file = Write("settings/settings.xml", xml);
    settings::init(Path("settings"), "settings.xml");
    return settings::load();
  }
};

// Holds the awkward inputs side by side: a repeated value, a repeated path kind, an empty element,
// names that match no kind, backslashes, blanks around a name and a section the loader does not
// know.
const char* const full_file = R"(<?xml version="1.0"?>
<geo_settings version="2.1" date="2024-05-01">
  <grid_mask_value>-9999</grid_mask_value>
  <grid_mask_value>1</grid_mask_value>
  <geoid_layer_name>PTS</geoid_layer_name>
  <empty_value></empty_value>
  <paths>
    <public>$PUBLIC_PATH$</public>
    <mirror>D:\Mirror\Geo</mirror>
    <project>C:\Jobs\Ship 1\</project>
    <public>$APPDATA_PATH$Public</public>
  </paths>
  <directories>
    <geoid>Geoid</geoid>
    <shift>  Grids\Shift  </shift>
    <extra>Extra</extra>
  </directories>
  <unknown_section><a>1</a></unknown_section>
</geo_settings>
)";

} // namespace

TEST_F(GeoSettings, InitThrowsForMissingFileAndKeepsThePath)
{
  try
  {
    settings::init(Path("nowhere/settings.xml"));
    FAIL() << "no exception";
  }
  catch (const geo_error& e)
  {
    EXPECT_EQ(std::string(e.what()),
              "settings::init - Cannot find geodetic settings file: '" + Path("nowhere/settings.xml") + "'");
  }
  // The failed init has still stored the path, and the load below then reports false instead of
  // throwing.
  EXPECT_EQ(settings::file_path(), Path("nowhere/settings.xml"));
  EXPECT_THROW(settings::init(""), geo_error);
  EXPECT_FALSE(settings::load());
  EXPECT_EQ(settings::value("grid_mask_value", "d"), "d");
}

TEST_F(GeoSettings, LoadsValuesSectionsAndMacros)
{
  // Set before LoadFile runs init, and still in force afterwards: init keeps the macros. A
  // separator goes in where the folder meets the rest of the text, so "$APPDATA_PATH$Public" ends
  // as ".../RUX/Public/".
  settings::set_macro("$APPDATA_PATH$", "/home/u/.local/share/RUX");
  ASSERT_TRUE(LoadFile(full_file));
  EXPECT_EQ(settings::version(), "2.1");
  EXPECT_EQ(settings::date(), "2024-05-01");
  // The first element of a name counts; an element without text is a section, not a value.
  EXPECT_EQ(settings::value("grid_mask_value"), "-9999");
  EXPECT_EQ(settings::double_value("grid_mask_value", 0.0), -9999.0);
  // "PTS" is no number, so the caller's default of 7 comes back.
  EXPECT_EQ(settings::int_value("geoid_layer_name", 7), 7);
  EXPECT_EQ(settings::value("empty_value", "fallback"), "fallback");
  EXPECT_EQ(settings::value("missing"), "");

  // A repeated "public" replaces the first; an unknown element is kind 0.
  EXPECT_EQ(settings::path(path_public), "/home/u/.local/share/RUX/Public/");
  EXPECT_EQ(settings::path(path_project), "C:/Jobs/Ship 1/");
  // Kind 0 reads as empty although the mirror folder is stored under it; only the listing below
  // shows it.
  EXPECT_EQ(settings::path(path_unnamed), "");
  const auto paths = settings::paths();
  // Four path elements give three entries, since both "public" elements share one kind: mirror
  // (0), project (1) and public (3).
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0], (std::pair<int32_t, std::string>(0, "D:/Mirror/Geo/")));
  // The blanks around the name are trimmed and the backslash becomes a slash.
  EXPECT_EQ(settings::directory(directory_shift), "Grids/Shift/");
  EXPECT_EQ(settings::directory(directory_none), "");
  // An unknown directory element is stored under kind 0 but reads as empty.
  EXPECT_EQ(settings::directories().front().first, 0);
}

TEST_F(GeoSettings, MacroSetLaterExpandsStoredFolders)
{
  // No macro is known at this load, so the texts stay in the store with their references in them.
  ASSERT_TRUE(LoadFile(R"(<geo_settings version="1" date="d"><paths><public>$PUBLIC_PATH$</public>
    <support>$SUPPORT_PATH$</support></paths><directories><geoid>$PUBLIC_PATH$Geoid</geoid></directories>
    </geo_settings>)"));
  // Still a pure macro reference: skipped by the listings.
  EXPECT_TRUE(settings::paths().empty());
  // Blanks and backslashes in the macro's folder are cleaned up as well. "$PUBLIC_PATH$Geoid" then
  // reads as "D:/RUX/Shared/Geo" + "/" + "Geoid" + "/".
  settings::set_macro("$PUBLIC_PATH$", "  D:\\RUX\\Shared\\Geo  ");
  EXPECT_EQ(settings::path(path_public), "D:/RUX/Shared/Geo/");
  EXPECT_EQ(settings::directory(directory_geoid), "D:/RUX/Shared/Geo/Geoid/");
  // A reference that nothing resolves is returned as written, without a trailing slash.
  EXPECT_EQ(settings::path(path_support), "$SUPPORT_PATH$");
  settings::remove_unresolved_paths();
  EXPECT_EQ(settings::path(path_support), "");
  // Not a macro reference: ignored.
  settings::set_macro("PUBLIC", "/x");
  EXPECT_EQ(settings::path(path_public), "D:/RUX/Shared/Geo/");
}

TEST_F(GeoSettings, ExpansionDoesNotRecurseIntoTheInsertedFolder)
{
  // The folder contains its own macro name, so scanning the inserted text again would never end.
  // One pass turns "$A$z" into "/x/$A$/y" + "/" + "z" + "/".
  settings::set_macro("$A$", "/x/$A$/y");
  settings::set_paths({{path_public, "$A$z"}});
  EXPECT_EQ(settings::path(path_public), "/x/$A$/y/z/");
}

// A text that begins and ends with "$" but holds more than one macro is a folder once expanded,
// and is normalised like any other, whether the macro was known at the load or came later.
TEST_F(GeoSettings, ExpandedMacroTextsAreNormalised)
{
  // "$PUBLIC_PATH$$" begins and ends with "$" and so passes for a pure reference, yet expansion
  // leaves a folder named "$" behind: "/data/public" + "/" + "$" + "/".
  const std::string file = R"(<geo_settings version="1" date="d"><paths><public>$PUBLIC_PATH$$</public>
    <support>$PUBLIC_PATH$Support\$</support></paths><directories><geoid>$PUBLIC_PATH$$</geoid></directories>
    </geo_settings>)";
  for (const bool macro_first : {true, false})
  {
    SCOPED_TRACE(macro_first ? "macro before the load" : "macro after the load");
    // Drops the macro of the first pass, without which the second would not test a macro that
    // comes late.
    settings::install(settings_store{});
    if (macro_first)
      settings::set_macro("$PUBLIC_PATH$", "/data/public");
    ASSERT_TRUE(LoadFile(file));
    if (!macro_first)
      settings::set_macro("$PUBLIC_PATH$", "/data/public");
    EXPECT_EQ(settings::path(path_public), "/data/public/$/");
    EXPECT_EQ(settings::path(path_support), "/data/public/Support/$/");
    EXPECT_EQ(settings::directory(directory_geoid), "/data/public/$/");
  }
  settings::set_paths({{path_public, "$PUBLIC_PATH$$"}});
  EXPECT_EQ(settings::path(path_public), "/data/public/$/");
}

TEST_F(GeoSettings, FilesThatDoNotLoad)
{
  struct row
  {
    const char* what;
    const char* xml;
  } rows[] = {
      {"empty date", R"(<geo_settings version="1" date=""><grid_mask_value>5</grid_mask_value></geo_settings>)"},
      {"no version", R"(<geo_settings date="d"><grid_mask_value>5</grid_mask_value></geo_settings>)"},
      {"other root", R"(<settings version="1" date="d"><grid_mask_value>5</grid_mask_value></settings>)"},
      {"truncated", R"(<geo_settings version="1" date="d"><grid_mask_value>5</grid_mask)"},
      {"not xml", "\x01\x02garbage"},
      {"empty", ""},
  };
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.what);
    // The previous row left grid_mask_value at "3"; without a fresh store the check for the
    // default "-1" would see it.
    settings::install(settings_store{});
    settings::set_path(path_public, "/kept");
    EXPECT_FALSE(LoadFile(r.xml));
    EXPECT_EQ(settings::value("grid_mask_value", "-1"), "-1");
    // Defaults set after the failure stay: the file is not read again.
    settings::set_path(path_public, "/after");
    settings::set_value("grid_mask_value", "3");
    // Still false, and the two values set by hand survive.
    EXPECT_FALSE(settings::load());
    EXPECT_EQ(settings::path(path_public), "/after/");
    EXPECT_EQ(settings::value("grid_mask_value"), "3");
  }
}

TEST_F(GeoSettings, OversizedFileIsNotLoaded)
{
  std::string big = R"(<geo_settings version="1" date="d"><a>)";
  // The filler alone is as long as the limit, so the tags push the file over it. The XML is well
  // formed, which leaves size as the reason for the refusal.
  big.append(settings::max_file_size, 'x');
  big += "</a></geo_settings>";
  EXPECT_FALSE(LoadFile(big));
}

TEST_F(GeoSettings, SettersAndFolders)
{
  // The single setters ignore kind 0, unlike set_paths further down, which stores it.
  settings::set_path(path_unnamed, "/a");
  settings::set_directory(directory_none, "A");
  EXPECT_TRUE(settings::paths().empty());
  EXPECT_TRUE(settings::directories().empty());

  // The leading double slash of a network name must survive the clean-up: "\\srv\geo" becomes
  // "//srv/geo/".
  settings::set_path(path_public, "\\\\srv\\geo");
  settings::set_directory(directory_geoid, "Geoid");
  // A directory kind without a name gives an empty result, not the bare base folder.
  struct row
  {
    int32_t path_kind, directory_kind;
    std::string expected;
  } rows[] = {
      {path_public, directory_none, "//srv/geo/"},
      {path_public, directory_geoid, "//srv/geo/Geoid/"},
      {path_public, directory_shift, ""},
      {path_project, directory_none, ""},
  };
  for (const auto& r : rows)
    EXPECT_EQ(settings::folder(r.path_kind, r.directory_kind), r.expected) << r.path_kind << "/" << r.directory_kind;
  // The name is simply joined to the folder; nothing has to exist on disk.
  EXPECT_EQ(settings::folder_file("user.dat", path_public, directory_none), "//srv/geo/user.dat");

  // set_paths: a later entry of one kind wins, kind 0 is kept, no kind check.
  settings::set_paths({{path_support, "/s1"}, {path_support, "/s2"}, {path_unnamed, "/u"}, {path_public, ""}});
  EXPECT_EQ(settings::path(path_support), "/s2/");
  // What remains is kind 0 with "/u" and support with "/s2"; the empty public entry is not listed,
  // nor is the public folder set earlier.
  EXPECT_EQ(settings::paths().size(), 2u);
  settings::set_directories({{directory_none, "X"}});
  EXPECT_EQ(settings::directory(directory_none), "");
  EXPECT_EQ(settings::directories().size(), 1u);
}

// A data tree as copied from a Windows install: directories and files in other letter cases.
class GeoSettingsTree : public GeoSettings
{
protected:
  void SetUp() override
  {
    GeoSettings::SetUp();
    Write("unnamed/GEOID/only_unnamed.gtx");
    Write("project/geoid/both.gtx");
    Write("public/Geoid/both.gtx");
    Write("public/Geoid/EGM08.GTX");
    Write("public/Shift/ntv2_0.gsb");
    Write("public/Shift/NadCon/conus.las");
    Write("public/Setup/EPSGGeodeticDataset.db");
    Write("proj/CHENyx06_ETRS.gsb");
    MakeDir("support");
    // The settings folder stays an unresolved macro on purpose: lookups have to pass over it.
    settings::set_paths({{path_unnamed, Path("unnamed")},
                         {path_project, Path("project")},
                         {path_support, Path("support")},
                         {path_public, Path("public")},
                         {path_settings, "$SETTINGS_PATH$"}});
    // The nadcon name spans two path elements, so each must be matched on disk in turn.
    settings::set_directories({{directory_geoid, "Geoid"},
                               {directory_shift, "Shift"},
                               {directory_nadcon, "Shift\\NadCon"},
                               {directory_setup, "Setup"}});
  }
};

TEST_F(GeoSettingsTree, FindFolderAndFile)
{
  struct row
  {
    const char* file;
    int32_t kind;
    std::string folder, file_path;
  } rows[] = {
      // kind 0 is searched before the project folder; a directory in another case is found.
      {"only_unnamed.gtx", directory_geoid, Path("unnamed/GEOID/"), Path("unnamed/GEOID/only_unnamed.gtx")},
      {"both.gtx", directory_geoid, Path("project/geoid/"), Path("project/geoid/both.gtx")},
      // The exact name first, then a case-insensitive match of the file.
      {"egm08.gtx", directory_geoid, Path("public/Geoid/"), Path("public/Geoid/EGM08.GTX")},
      {"conus.las", directory_nadcon, Path("public/Shift/NadCon/"), Path("public/Shift/NadCon/conus.las")},
      {"EPSGGeodeticDataset.db", directory_setup, Path("public/Setup/"), Path("public/Setup/EPSGGeodeticDataset.db")},
      // Not in its own directory kind.
      {"ntv2_0.gsb", directory_geoid, "", ""},
      // The PROJ folder is searched last, by exact or case-insensitive name.
      {"CHENYX06_etrs.gsb", directory_shift, Path("proj/"), Path("proj/CHENyx06_ETRS.gsb")},
      {"", directory_shift, "", ""},
  };
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.file);
    // The results carry the names as they are on disk, not as asked for: "egm08.gtx" yields
    // "EGM08.GTX".
    EXPECT_EQ(settings::find_folder(r.file, r.kind), r.folder);
    EXPECT_EQ(settings::find_file(r.file, r.kind), r.file_path);
  }
  EXPECT_EQ(settings::find_any_folder("ntv2_0.gsb"), Path("public/Shift/"));
  EXPECT_EQ(settings::find_any_folder("nothing.gsb"), "");
}

TEST_F(GeoSettingsTree, AbsoluteNamesAndTheWorkingDirectory)
{
  const std::string absolute = Path("public/Shift/ntv2_0.gsb");
  // An absolute name has no configured folder to report, while find_file returns it as given, even
  // though the file lies outside the geoid directory.
  EXPECT_EQ(settings::find_folder(absolute, directory_geoid), "");
  EXPECT_EQ(settings::find_file(absolute, directory_geoid), absolute);
  EXPECT_EQ(settings::find_file(Path("public/none.gsb"), directory_shift), "");

  // A relative name that exists only in the working directory is not found there.
  Write("cwd/stray.gtx");
  // This copy sits under a configured directory name, so a search that tried a bare "Geoid/" would
  // hit it.
  Write("cwd/Geoid/stray2.gtx");
  const fs::path old = fs::current_path();
  fs::current_path(Path("cwd"));
  const std::string folder = settings::find_folder("stray.gtx", directory_geoid);
  const std::string file = settings::find_file("stray2.gtx", directory_geoid);
  const std::string any = settings::find_any_folder("stray.gtx");
  // The working directory belongs to the whole process, so it is restored before any check is
  // made.
  fs::current_path(old);
  EXPECT_EQ(folder, "");
  EXPECT_EQ(file, "");
  EXPECT_EQ(any, "");
}

TEST_F(GeoSettingsTree, DirectoryFolders)
{
  // Folders come in order of path kind. Support is left out because it has no geoid directory.
  EXPECT_EQ(settings::directory_folders(directory_geoid),
            (std::vector<std::string>{Path("unnamed/GEOID/"), Path("project/geoid/"), Path("public/Geoid/")}));
  EXPECT_EQ(settings::directory_folders(directory_nadcon), (std::vector<std::string>{Path("public/Shift/NadCon/")}));
  settings::install(settings_store{});
  settings::set_path(path_public, Path("public"));
  // public/Geoid exists on disk, but without a configured directory name nothing is reported.
  EXPECT_TRUE(settings::directory_folders(directory_geoid).empty());
}

TEST_F(GeoSettings, GridModelDefaultsFromTheFile)
{
  // These are global variables that grid_model_defaults overwrites, so their values are kept for
  // the end of the test.
  const double saved[] = {grid_mask_value, grid_max_value_m, grid_default_accuracy_m, tin_link_distance_m,
                          tin_link_angle_deg};
  const std::string saved_layers[] = {geoid_layer_name, area_layer_name};
  ASSERT_TRUE(LoadFile(R"(<geo_settings version="1" date="d">
    <grid_mask_value>-32767</grid_mask_value><grid_max_value_m>abc</grid_max_value_m>
    <tin_link_angle_deg>90.5</tin_link_angle_deg><geoid_layer_name>PTS</geoid_layer_name>
    <area_layer_name></area_layer_name></geo_settings>)"));
  // "abc" and the empty layer name do not count as values, so the checks expect 1000000 and
  // "GEOIDAREA", just as the entries absent from the file give 0 and 1010.
  grid_model_defaults();
  EXPECT_EQ(grid_mask_value, -32767.0);
  EXPECT_EQ(grid_max_value_m, 1000000.0);
  EXPECT_EQ(grid_default_accuracy_m, 0.0);
  EXPECT_EQ(tin_link_distance_m, 1010.0);
  EXPECT_EQ(tin_link_angle_deg, 90.5);
  EXPECT_EQ(geoid_layer_name, "PTS");
  EXPECT_EQ(area_layer_name, "GEOIDAREA");
  // Reached even when a check above fails, since EXPECT does not leave the test.
  grid_mask_value = saved[0];
  grid_max_value_m = saved[1];
  grid_default_accuracy_m = saved[2];
  tin_link_distance_m = saved[3];
  tin_link_angle_deg = saved[4];
  geoid_layer_name = saved_layers[0];
  area_layer_name = saved_layers[1];
}
