/*
 * Checks how numbered folder kinds turn into paths and how driver and settings files are found in
 * those folders. Environment variables place the installation, machine and common roots inside a
 * temporary tree, and the cases then create files there and compare the exact paths returned. The
 * early cases cover single folders, including missing, uncreatable and invalid ones. The later
 * ones build on them: a driver file type selects a list of folder kinds and file masks, and the
 * search walks those folders in order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "libraries/util/DataFolders.h"
#include "platform/win32/tests/folders_fixture.h"
#include "platform/win32/KnownFolders.h"

namespace fs = std::filesystem;

namespace
{

// Gives each root its own subfolder, so a path built from the wrong root shows up in a comparison.
// Only the install folder is made here; a test that needs the others must create them or have the
// code under test do so.
class DataFolders : public rux_test::TempTree
{
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        SetEnv("RUX_INSTALL_DIR", Path("install"));
        SetEnv("RUX_MACHINE_DATA", Path("machine"));
        SetEnv("RUX_COMMON_FILES", Path("common"));
        MakeDir("install");
    }
};

} // namespace

TEST_F(DataFolders, RootFolders)
{
    std::string p = "untouched";
    ASSERT_TRUE(GetRootFolder(0, p));
    EXPECT_EQ(p, Path("machine") + "/RUX/DORVu");
    EXPECT_TRUE(fs::is_directory(Path("machine"))); // the shell folder itself is made
    ASSERT_TRUE(GetRootFolder(1, p));
    EXPECT_EQ(p, Path("install"));
    ASSERT_TRUE(GetRootFolder(2, p));
    EXPECT_EQ(p, Path("common") + "/RUX");
    ASSERT_TRUE(GetRootFolder(3, p));
    EXPECT_EQ(p, Path("machine") + "/RUX/Shared");
    // Kind 5 succeeds with an empty path, so a true result alone does not mean that there is a
    // folder to use.
    ASSERT_TRUE(GetRootFolder(5, p));
    EXPECT_EQ(p, "");
}

TEST_F(DataFolders, InstallationFolderIsNeverTheCurrentFolder)
{
    SetEnv("RUX_INSTALL_DIR", std::nullopt);
    // The current folder belongs to the whole process, so it is put back before the results are
    // checked; a failed check then cannot leave later tests running elsewhere. With the variable
    // unset, the executable's own folder is expected.
    const std::string cwd = fs::current_path().string();
    ASSERT_EQ(chdir(Path("install").c_str()), 0);
    std::string p;
    bool ok = GetFolderPath(1, p, false, false);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_TRUE(ok);
    EXPECT_NE(p, Path("install"));
    EXPECT_EQ(p, fs::path(Rux::platform::GetExecutablePath()).parent_path().string());
}

TEST_F(DataFolders, FolderPathCreatesAndAddsSeparator)
{
    std::string p;
    // The first flag creates the missing folders along the path, the second appends the closing
    // slash.
    EXPECT_TRUE(GetFolderPath(4, p, true, true));
    EXPECT_EQ(p, Path("machine") + "/RUX/DORVu/Drivers/Definitions/Input/");
    EXPECT_TRUE(fs::is_directory(p));

    EXPECT_TRUE(GetFolderPath(1, p, false, true));
    EXPECT_EQ(p, Path("install") + "/");

    // The extra name is appended as a subfolder. The result is false because the folder does not
    // exist and creation was not asked for.
    EXPECT_FALSE(GetFolderPath(26, "EGM", p, false, false));
    EXPECT_EQ(p, Path("machine") + "/RUX/Shared/Geo/Geoid/EGM"); // written even when missing

    // Valid kinds run from 0 to 30, so 31 is the first one past the end. A bad kind leaves the
    // output alone, whereas a missing folder still has its path written.
    for (int bad : {31, -1, 100})
    {
        std::string q = "untouched";
        EXPECT_FALSE(GetFolderPath(bad, q, true, true)) << bad;
        EXPECT_EQ(q, "untouched");
    }
}

// The named kinds are the folders their names promise (the values are the
// ones the callers used as numbers before they had names).
TEST_F(DataFolders, NamedKindsAreTheirFolders)
{
    const std::string machine = Path("machine") + "/RUX/DORVu", shared = Path("machine") + "/RUX/Shared";
    const std::string install = Path("install"), common = Path("common") + "/RUX";
    const struct
    {
        int kind;
        int value;
        std::string path;
    } cases[] = {
        {kDataFolderMachineDriverSettings, 0, machine + "/Drivers/Settings"},
        {kDataFolderInstallation, 1, install},
        {kDataFolderInstalledDriverSettings, 2, install + "/Drivers/Settings"},
        {kDataFolderInstalledInputDefinitions, 3, install + "/Drivers/Definitions/Input"},
        {kDataFolderMachineInputDefinitions, 4, machine + "/Drivers/Definitions/Input"},
        {kDataFolderInstalledIniFiles, 5, install + "/Ini Files"},
        {kDataFolderInstalledOutputDefinitions, 6, install + "/Drivers/Definitions/Output"},
        {kDataFolderMachineOutputDefinitions, 7, machine + "/Drivers/Definitions/Output"},
        {kDataFolderInstalledDriverXml, 8, install + "/XML/Driver"},
        {kDataFolderInstalledDrivers, 9, install + "/Drivers"},
        {kDataFolderMachineDrivers, 10, machine + "/Drivers"},
        {kDataFolderInstallationDriverCatalogue, 11, install},
        {kDataFolderInstalledEventing, 12, install + "/XML/Eventing"},
        {kDataFolderMachineEventing, 13, machine + "/Eventing"},
        {kDataFolderInstallationSettings, 14, install},
        {kDataFolderInstalledSettings, 15, install + "/Settings"},
        {kDataFolderMachineSettings, 16, machine + "/Settings"},
        {kDataFolderCommonDriverSettings, 17, common + "/Drivers/Settings"},
        {kDataFolderSharedDriverSettings, 18, shared + "/Drivers/Settings"},
        {kDataFolderMachine, 19, machine},
        {kDataFolderCommonCadIcons, 20, common + "/CadIcons"},
        {kDataFolderCommon32CadIcons, 21, common + "/CadIcons"}, // here the same folder as the 64-bit one
        {kDataFolderInstallationGeo, 22, install},
        {kDataFolderCommonGeo, 23, common + "/Geo"},
        {kDataFolderCommon32Geo, 24, common + "/Geo"},
        {kDataFolderSharedGeo, 25, shared + "/Geo"},
        {kDataFolderSharedGeoid, 26, shared + "/Geo/Geoid"},
        {kDataFolderInstalledTide, 27, install + "/XML/Driver/Tide"},
        {kDataFolderCommonTide, 28, common + "/Tide"},
        {kDataFolderSharedTide, 29, shared + "/Tide"},
        {kDataFolderInstalledDriverSchema, 30, install + "/Drivers/Schema"},
    };
    for (const auto& c : cases)
    {
        // The number is compared as well as the path, because several kinds share a folder: 11, 14
        // and 22 all give the installation root, so swapping two of them would not show in the
        // path.
        EXPECT_EQ(c.kind, c.value) << c.path;
        std::string p;
        // The result is ignored since most of these folders do not exist in the tree; the path is
        // filled in regardless.
        GetFolderPath(c.kind, p, false, false);
        EXPECT_EQ(p, c.path) << c.value;
    }
}

TEST_F(DataFolders, FolderThatCannotBeCreatedReportsMissing)
{
    // A plain file occupies the name of the Settings folder, so no subfolder can be made below it.
    // The path is still returned, with false as the only sign of failure.
    Write("machine/RUX/DORVu/Settings", "a file in the way");
    std::string p;
    EXPECT_FALSE(GetFolderPath(16, "sub", p, true, false));
    EXPECT_EQ(p, Path("machine") + "/RUX/DORVu/Settings/sub");
}

TEST_F(DataFolders, DriverFileSpecAndFolders)
{
    // The argument is a driver file type, numbered separately from the folder kinds. The first
    // half of the result lists the kinds to search, in order: Ini Files, then the installed and
    // the machine input definitions.
    EXPECT_EQ(GetDriverFileSpec(1).first, (std::vector<int>{5, 3, 4}));
    EXPECT_EQ(GetDriverFileSpec(0).second, (std::vector<std::string>{"*\\DRIVERS.IO", "*\\DRIVERS.IO.json"}));
    EXPECT_THROW(GetDriverFileSpec(5), std::invalid_argument);
    std::vector<std::string> folders{"kept"};
    GetFolderPaths(7, folders);
    EXPECT_EQ(folders, std::vector<std::string>{"kept"});
    MakeDir("install/Drivers/Definitions/Input");
    // Of the three folders for type 1 only the installed input definitions exist, so only that one
    // is appended, after the entry already there.
    GetFolderPaths(1, folders);
    EXPECT_EQ(folders, (std::vector<std::string>{"kept", Path("install") + "/Drivers/Definitions/Input/"}));
}

TEST_F(DataFolders, DriverTreeWithMachineOverride)
{
    // Shipped files in the installation, one replaced in the machine data folder.
    Write("install/Ini Files/z.ini", "ini files");
    Write("install/Drivers/Definitions/Input/a.ini", "shipped");
    Write("install/Drivers/Definitions/Input/B.ini", "shipped");
    Write("machine/RUX/DORVu/Drivers/Definitions/Input/a.ini", "machine");

    std::vector<std::string> all;
    // Without the unique flag both copies of a.ini are listed, folder by folder in the order 5, 3,
    // 4. Within a folder B.ini precedes a.ini, as capitals sort before small letters.
    FindDriverFiles(1, all, false);
    EXPECT_EQ(
        all, (std::vector<std::string>{Path("install/Ini Files/z.ini"), Path("install/Drivers/Definitions/Input/B.ini"),
                                       Path("install/Drivers/Definitions/Input/a.ini"),
                                       Path("machine/RUX/DORVu/Drivers/Definitions/Input/a.ini")}));

    std::vector<std::string> unique{"kept"};
    // With the flag set, the copy from the later folder wins, so the machine a.ini replaces the
    // shipped one. The new entries are then ordered by file name across folders, which puts z.ini
    // last although its folder is searched first.
    FindDriverFiles(1, unique, true);
    EXPECT_EQ(unique, (std::vector<std::string>{"kept", Path("install/Drivers/Definitions/Input/B.ini"),
                                                Path("machine/RUX/DORVu/Drivers/Definitions/Input/a.ini"),
                                                Path("install/Ini Files/z.ini")}));

    std::vector<std::string> none{"kept"};
    FindDriverFiles(9, none, true);
    EXPECT_EQ(none, std::vector<std::string>{"kept"});
}

TEST_F(DataFolders, CataloguesOnlyDirectlyInTheInstallation)
{
    Write("install/DRIVERS.IO");
    Write("install/drivers.io.json");
    Write("install/Drivers/Sub/DRIVERS.IO");
    std::vector<std::string> found;
    // The lower-case catalogue matches the mask DRIVERS.IO.json, so letter case is ignored, and
    // the copy in Drivers/Sub is left out because subfolders are not searched for this type.
    FindDriverFiles(0, found, false);
    EXPECT_EQ(found, (std::vector<std::string>{Path("install/DRIVERS.IO"), Path("install/drivers.io.json")}));
}

TEST_F(DataFolders, FindFileInFoldersFirstFolderWins)
{
    Write("machine/RUX/DORVu/Settings/Rgb.txt", "machine");
    Write("install/Settings/Rgb.txt", "install");
    Write("install/rgb.TXT", "install root");
    std::string p = "untouched";
    EXPECT_TRUE(FindSettingsFile("Rgb.txt", p));
    EXPECT_EQ(p, Path("machine/RUX/DORVu/Settings/Rgb.txt"));
    // Removing the two better placed copies leaves only the one in the installation root, the last
    // resort of this search.
    fs::remove(Path("machine/RUX/DORVu/Settings/Rgb.txt"));
    fs::remove(Path("install/Settings/Rgb.txt"));
    EXPECT_TRUE(FindSettingsFile("Rgb.txt", p)); // shipped name in another letter case
    EXPECT_EQ(p, Path("install/rgb.TXT"));
    p = "untouched";
    EXPECT_FALSE(FindDriverSettingsFile("none.ini", p));
    EXPECT_EQ(p, "untouched");
}

TEST(DataFolderKinds, List)
{
    // None of these kinds lies under the installation; they are all machine, common or shared
    // folders.
    EXPECT_EQ(GetDataFolderKinds(), (std::vector<int>{4, 7, 13, 16, 17, 18, 19, 26, 29}));
}
