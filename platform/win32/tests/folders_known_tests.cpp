/*
 * Checks how folder ids turn into paths under controlled environment variables, and how the
 * program's own folder is found. The tests set or clear the variables that matter through the
 * fixture, then compare the returned paths with ones built under the temporary root. The output
 * string is refilled with a marker, which shows whether a failed lookup wrote to it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32/tests/folders_fixture.h"
#include "platform/win32/KnownFolders.h"

namespace fs = std::filesystem;

using KnownFolders = rux_test::TempTree;

TEST_F(KnownFolders, XdgMapping)
{
    SetEnv("HOME", Path("home"));
    SetEnv("XDG_DATA_HOME", std::nullopt);
    SetEnv("XDG_CONFIG_HOME", Path("config"));
    // A relative value is not taken, so CSIDL_PERSONAL below falls back to Documents under HOME.
    SetEnv("XDG_DOCUMENTS_DIR", "relative/is/ignored");
    // With this cleared, the two machine-wide ids fall back to rux-machine in the data folder,
    // itself .local/share under HOME because XDG_DATA_HOME is cleared too.
    SetEnv("RUX_MACHINE_DATA", std::nullopt);
    SetEnv("RUX_COMMON_FILES", Path("common"));
    struct Case
    {
        int id;
        std::string folder;
    } cases[] = {
        {CSIDL_LOCAL_APPDATA, Path("home") + "/.local/share"},
        {CSIDL_APPDATA, Path("config")},
        {CSIDL_PERSONAL, Path("home") + "/Documents"},
        {CSIDL_COMMON_DOCUMENTS, Path("home") + "/.local/share/rux-machine"},
        {CSIDL_COMMON_APPDATA, Path("home") + "/.local/share/rux-machine"},
        {CSIDL_PROGRAM_FILES_COMMON, Path("common")},
        {CSIDL_PROGRAM_FILES_COMMONX86, Path("common")},
    };
    for (const Case& c : cases)
    {
        std::string out = "untouched";
        EXPECT_TRUE(Rux::platform::GetKnownFolder(c.id, out, false)) << c.id;
        EXPECT_EQ(out, c.folder) << c.id;
        EXPECT_FALSE(fs::exists(c.folder)) << c.id; // not made without create
    }
    std::string out = "untouched";
    EXPECT_TRUE(Rux::platform::GetKnownFolder(CSIDL_COMMON_DOCUMENTS, out, true));
    EXPECT_TRUE(fs::is_directory(out));
    out = "untouched";
    EXPECT_FALSE(Rux::platform::GetKnownFolder(0x7777, out, true));
    EXPECT_EQ(out, "untouched");
    // A folder that cannot be made leaves the text as it was.
    Write("blocked", "a file");
    // "blocked" is a regular file, so no directory can be created below it, whatever rights the
    // user has.
    SetEnv("RUX_MACHINE_DATA", Path("blocked/sub"));
    EXPECT_FALSE(Rux::platform::GetKnownFolder(CSIDL_COMMON_DOCUMENTS, out, true));
    EXPECT_EQ(out, "untouched");
    // Its place and the variable that sets it can still be told.
    std::string variable;
    ASSERT_TRUE(Rux::platform::GetKnownFolderPlace(CSIDL_COMMON_DOCUMENTS, out, variable));
    EXPECT_EQ(out, Path("blocked/sub"));
    EXPECT_EQ(variable, "RUX_MACHINE_DATA");
    ASSERT_TRUE(Rux::platform::GetKnownFolderPlace(CSIDL_APPDATA, out, variable));
    EXPECT_EQ(out, Path("config"));
    EXPECT_EQ(variable, "XDG_CONFIG_HOME");
    EXPECT_FALSE(Rux::platform::GetKnownFolderPlace(0x7777, out, variable));
}

TEST_F(KnownFolders, InstallationFolder)
{
    SetEnv("RUX_INSTALL_DIR", std::nullopt);
    const std::string exe = Rux::platform::GetExecutablePath();
    ASSERT_FALSE(exe.empty());
    // Ties the test to the name of the built binary; renaming the test program means changing this
    // string.
    EXPECT_EQ(fs::path(exe).filename(), "rux_win32_tests");
    EXPECT_EQ(Rux::platform::GetInstallationFolder(), fs::path(exe).parent_path().string());
    // The added slash must not show up in the result.
    SetEnv("RUX_INSTALL_DIR", Path("inst") + "/");
    EXPECT_EQ(Rux::platform::GetInstallationFolder(), Path("inst"));
}
