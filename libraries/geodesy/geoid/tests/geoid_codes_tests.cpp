/*
 * Checks the geoid code tables and the rules that turn a stored file name into a file on disk. The
 * plain tests need no files, while the search tests build a temporary tree in which each candidate
 * folder can be filled separately. They mostly add files from the lowest priority to the highest,
 * so each new copy must win over those already there. The expected value is the path that Put
 * returned, which shows the folder chosen as well as the name. The last test redirects the
 * registry to a temporary file.
 */
#include "libraries/geodesy/geoid/GeoidCodes.h"

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

namespace
{

namespace fs = boost::filesystem;

TEST(GeoidCodes, KeywordsAndPredicates)
{
    EXPECT_STREQ("fixed", GeoidStatusKeyword(0));
    EXPECT_STREQ("invalid", GeoidStatusKeyword(3));
    EXPECT_STREQ("clenqt", GeoidCalcKeyword(13));
    // A code without a keyword gives an empty string, and an unknown keyword gives -1 in the other
    // direction.
    EXPECT_STREQ("", GeoidCalcKeyword(2));
    EXPECT_STREQ("OSTN02", GeoidSourceKeyword(23));
    EXPECT_STREQ("ylmvom", GeoidSourceKeyword(42));
    EXPECT_STREQ("", GeoidSourceKeyword(29));
    EXPECT_EQ(28, GeoidSourceFromKeyword("GTX"));
    EXPECT_EQ(31, GeoidSourceFromKeyword("pro"));
    EXPECT_EQ(-1, GeoidSourceFromKeyword("nothing"));
    EXPECT_EQ(10, GeoidCalcFromKeyword("bilinear"));
    EXPECT_EQ(2, GeoidStatusFromKeyword("Disabled"));

    // Every data-source code and which families claim it.
    for (int kind = -1; kind <= 45; ++kind)
    {
        // The loop also crosses the gaps: -1, 4 to 9, 29, 36 to 39 and 43 to 45 belong to no
        // family. Codes 27 and 28 are geographic although the rest of the twenties up to 26 are
        // grid sources.
        const bool geographic = kind == 0 || kind == 1 || (kind >= 10 && kind <= 19) || kind == 27 || kind == 28;
        const bool grid = kind == 2 || (kind >= 20 && kind <= 26);
        const bool line = kind == 3 || (kind >= 30 && kind <= 35);
        const bool tin = kind >= 40 && kind <= 42;
        EXPECT_EQ(geographic, IsGeographicSource(kind)) << kind;
        EXPECT_EQ(grid, IsGridCoordinateSource(kind)) << kind;
        EXPECT_EQ(line, IsLineSource(kind)) << kind;
        EXPECT_EQ(tin, IsTinSource(kind)) << kind;
    }
    EXPECT_TRUE(IsFixedStatus(0));
    EXPECT_FALSE(IsFixedStatus(1));
    EXPECT_TRUE(IsActiveStatus(1));
    EXPECT_FALSE(IsActiveStatus(2));
    EXPECT_TRUE(IsProjectFileCalc(31));
    EXPECT_TRUE(IsProjectFileCalc(32));
    EXPECT_FALSE(IsProjectFileCalc(30));
    // The flag decides how a code is read: -2 is WGS 84 with true and GRS 80 with false, while -3
    // is WGS 84 with false but not with true.
    EXPECT_TRUE(IsWgs84Datum(-3, false));
    EXPECT_FALSE(IsWgs84Datum(-3, true));
    EXPECT_TRUE(IsWgs84Datum(-2, true));
    EXPECT_FALSE(IsGrs80Datum(-2, true));
    EXPECT_TRUE(IsGrs80Datum(-2, false));
    EXPECT_FALSE(IsGrs80Datum(0, false));
}

TEST(GeoidCodes, FileNames)
{
    // Both slash kinds separate folders, whatever the platform. Only the last extension is
    // stripped, so a.b.c gives a.b, and a dot in a folder name does not count. A name that is
    // nothing but an extension, such as .gtx, is kept whole, and a path ending in a separator has
    // an empty name.
    const struct
    {
        const char* path;
        bool strip;
        const char* name;
    } cases[] = {
        {"C:\\a.b\\file", true, "file"},
        {".gtx", true, ".gtx"},
        {"x.gtx", true, "x"},
        {"D:\\Geo\\egm96.gtx", false, "egm96.gtx"},
        {"/data/geoid/a.b.c", true, "a.b"},
        {"plain", false, "plain"},
        {"dir\\", false, ""},
        {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, ExtractFileName(c.path, c.strip)) << c.path;
    // The whole extension has to match, in either letter case, so prox is not taken for pro.
    EXPECT_TRUE(IsProFile("D:\\Jobs\\Line.PRO"));
    EXPECT_FALSE(IsProFile("line.prox"));
    EXPECT_FALSE(IsProFile(""));
    // The extension alone picks the folder: las and los give NadCon, others or none give Shift.
    EXPECT_EQ("NadCon", GetShiftSubfolder("conus.LAS"));
    EXPECT_EQ("NadCon", GetShiftSubfolder("C:\\x\\alaska.los"));
    EXPECT_EQ("Shift", GetShiftSubfolder("a.gsb"));
    EXPECT_EQ("Shift", GetShiftSubfolder("noextension"));
}

// A project at a folder with a geoid sub-folder and an alternate base folder.
class TreeProject : public Rux::IProjectFolders
{
public:
    std::string folder, alternate;
    DWORD excluded = 0;
    CString GetFolder(DWORD, bool) const override { return CString(folder.c_str()); }
    CString GetProjectFolder() const override { return CString(folder.c_str()); }
    // Only the geoid kind has a sub-folder. It comes with a backslash while the tree on disk uses
    // forward slashes, so the search has to convert it.
    CString GetSubFolder(DWORD kind) const override { return kind == 0x80000 ? CString("\\Geoid") : CString(); }
    CString GetAlternateFolder() const override { return CString(alternate.c_str()); }
    DWORD GetAlternateExcludedMask() const override { return excluded; }
};

// The folder kinds 25 (machine data /RUX/Shared/Geo), 23 (common files /RUX/Geo) and 22 (the installation),
// the project, its alternate folder and the PROJ data folder, all in one temporary tree.
class GeoidSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / fs::unique_path("rux-geoid-%%%%-%%%%");
        fs::create_directories(root);
        Set("RUX_MACHINE_DATA", "machine");
        Set("RUX_COMMON_FILES", "common");
        Set("RUX_INSTALL_DIR", "install");
        Set("PROJ_DATA", "proj");
        ::unsetenv("PROJ_LIB");
        // These two folders are only named here; they come into being when Put writes a file below
        // them.
        project.folder = (root / "project").string();
        project.alternate = (root / "alternate").string();
    }
    void TearDown() override
    {
        for (const char* name : {"RUX_MACHINE_DATA", "RUX_COMMON_FILES", "RUX_INSTALL_DIR", "PROJ_DATA"})
            ::unsetenv(name);
        fs::remove_all(root);
    }
    void Set(const char* variable, const char* folder)
    {
        fs::create_directories(root / folder);
        ::setenv(variable, (root / folder).string().c_str(), 1);
    }
    // Creates a file and the folders above it and returns its full path. The content is a dummy,
    // since these tests depend on where a file is and not on what it holds.
    std::string Put(const std::string& relative)
    {
        const fs::path p = root / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p.string()) << "x";
        return p.string();
    }
    void Remove(const std::string& path) { fs::remove(path); }

    fs::path root;
    TreeProject project;
};

TEST_F(GeoidSearchTest, SharedFoldersInOrderThenProjData)
{
    const std::string inProj = Put("proj/egm.gtx");
    // The folder stored with the name is dropped, and the bare name is searched for.
    EXPECT_EQ(inProj, ResolveGeoidFile("D:\\Old\\egm.gtx", ""));
    const std::string inProjSub = Put("proj/Geoid/egm.gtx");
    EXPECT_EQ(inProjSub, ResolveGeoidFile("egm.gtx", ""));
    const std::string inInstall = Put("install/Geoid/egm.gtx");
    EXPECT_EQ(inInstall, ResolveGeoidFile("egm.gtx", ""));
    const std::string inCommon = Put("common/RUX/Geo/Geoid/egm.gtx");
    EXPECT_EQ(inCommon, ResolveGeoidFile("egm.gtx", ""));
    const std::string inMachine = Put("machine/RUX/Shared/Geo/Geoid/egm.gtx");
    EXPECT_EQ(inMachine, ResolveGeoidFile("egm.gtx", "\\Geoid\\"));
    // With the first choice gone the next folder answers again, so an earlier result must not be
    // remembered.
    Remove(inMachine);
    EXPECT_EQ(inCommon, ResolveGeoidFile("egm.gtx", ""));

    // A name found nowhere comes back bare; model libraries are never searched.
    EXPECT_EQ("missing.gtx", ResolveGeoidFile("C:\\x\\missing.gtx", ""));
    // The file exists in a searched folder, yet the bare name comes back. The test for a library
    // is case-sensitive: the same name ending in .Dll is searched for and found.
    Put("install/Geoid/model.dll");
    EXPECT_EQ("model.dll", ResolveGeoidFile("C:\\old\\model.dll", ""));
    const std::string mixedCase = Put("install/Geoid/model.Dll");
    EXPECT_EQ(mixedCase, ResolveGeoidFile("model.Dll", ""));
    EXPECT_EQ("", ResolveGeoidFile("", ""));
    // A name that is a folder reference is returned as it is and not resolved to an existing
    // folder.
    EXPECT_EQ("..", ResolveGeoidFile("..", ""));
}

TEST_F(GeoidSearchTest, LetterCaseOfFilesAndFolders)
{
    // Only the upper-case copy exists so far, so both the folder and the file must match without
    // regard to case.
    const std::string upper = Put("common/RUX/Geo/GEOID/EGM08.GTX");
    EXPECT_EQ(upper, ResolveGeoidFile("egm08.gtx", ""));
    const std::string exact = Put("common/RUX/Geo/Geoid/egm08.gtx");
    EXPECT_EQ(exact, ResolveGeoidFile("egm08.gtx", "")); // the exact name first
}

TEST_F(GeoidSearchTest, ShiftFiles)
{
    const std::string nadcon = Put("common/RUX/Geo/NadCon/conus.las");
    EXPECT_EQ(nadcon, ResolveShiftFile("conus.las", ""));
    // FindShiftFile and ResolveShiftFile search alike but differ on failure: for absent.gsb below,
    // the first gives an empty string and the second the bare name.
    EXPECT_EQ(nadcon, FindShiftFile("E:\\grids\\CONUS.LAS"));
    const std::string shift = Put("machine/RUX/Shared/Geo/Shift/ntv2_0.gsb");
    EXPECT_EQ(shift, FindShiftFile("ntv2_0.gsb"));
    EXPECT_EQ("", FindShiftFile("absent.gsb"));
    EXPECT_EQ("absent.gsb", ResolveShiftFile("absent.gsb", ""));
    // Debian's grids in the PROJ data folder are used in place.
    const std::string proj = Put("proj/BETA2007.gsb");
    EXPECT_EQ(proj, FindShiftFile("beta2007.gsb"));
    // A library name is a data file here.
    const std::string dll = Put("install/Shift/grid.dll");
    EXPECT_EQ(dll, ResolveShiftFile("grid.dll", ""));
}

TEST_F(GeoidSearchTest, ProjectGeoidFiles)
{
    // Without a project only the shared folders can answer, so null is a valid argument.
    EXPECT_EQ("", FindProjectGeoidFile("local.ylmvom", nullptr));
    EXPECT_EQ("", FindProjectGeoidFile("local.ylmvom", &project));
    const std::string inProject = Put("project/Geoid/local.ylmvom");
    EXPECT_EQ(inProject, FindProjectGeoidFile("D:\\Jobs\\Geoid\\local.ylmvom", &project));
    EXPECT_EQ("", FindProjectGeoidFile("local.ylmvom", nullptr));
    const std::string inAlternate = Put("alternate/Geoid/local.ylmvom");
    // The project's own copy still exists, so this shows that the alternate folder goes before it.
    EXPECT_EQ(inAlternate, FindProjectGeoidFile("local.ylmvom", &project));
    project.excluded = 0x80000; // the geoid kind never uses the alternate folder
    EXPECT_EQ(inProject, FindProjectGeoidFile("local.ylmvom", &project));
    const std::string shared = Put("install/Geoid/local.ylmvom");
    EXPECT_EQ(shared, FindProjectGeoidFile("local.ylmvom", &project)); // shared folders first
    EXPECT_EQ("", FindProjectGeoidFile("", &project));
}

TEST(GeoidCodes, ProjectGeoidFileExtensionSetting)
{
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("rux-geoid-registry-%%%%-%%%%");
    fs::create_directories(folder);
    // Has to come before the first read, so that the test neither sees nor changes the user's own
    // settings.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (folder / "registry.db").string(), false);
    // Nothing is stored yet, so this is the built-in default.
    EXPECT_EQ("ylmvom", GetProjectGeoidFileExt());
    {
        // The block destroys the registry object before the value is read back.
        CRUXRegistry registry(2, 1, HKEY_CURRENT_USER, false);
        ASSERT_TRUE(registry.WriteString("ProjectGeoidFileExt", "tin"));
    }
    EXPECT_EQ("tin", GetProjectGeoidFileExt());
    // The registry is moved off the temporary file before its folder is deleted.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "", false);
    fs::remove_all(folder);
}

} // namespace
