// The project file dialog's presets for each file type, taken from the
// project settings themselves: the type's project sub-folder, its default
// extension and its filter, and the proposed name of a locked dialog.
#include <gtest/gtest.h>

#include "Core/session/ProjectSettings.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/ui/base/FileDialogPresets.h"

namespace
{
// Saving and loading the project file ties the settings to the temporary folder, from which the
// expected initial folders are derived. Being declared first, the folder is also destroyed last,
// after the settings.
class FileDialogPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string path = folder / "P1.jlc";
        ASSERT_EQ(1, settings.SaveProjectFile(path.c_str()));
        ASSERT_EQ(1, settings.LoadProjectFile(path.c_str()));
    }
    session_test::TempFolder folder;
    CProjectSettings settings;
};
} // namespace

TEST_F(FileDialogPresetsTest, EachFileTypeStartsInItsFolderWithItsExtensionAndFilter)
{
    const CString project = folder.path.c_str();
    // One row per file type: the sub-folder below the project folder, the default extension, the
    // filter in its pipe-separated form and the same filter as a list of names. Type 0 stands for
    // the project file itself and has neither sub-folder nor extension.
    struct
    {
        DWORD type;
        const char* sub;
        const char* extension;
        const char* filter;
        std::vector<std::string> nameFilters;
    } const cases[] = {
        {0x1, "/Database", "db", "RUX Databases (*.db)|*.db|", {"RUX Databases (*.db)"}},
        {0x2,
         "/DxfToBmr",
         "bmr",
         "BMR Files (*.bmr)|*.bmr|All Files (*.*)|*.*|",
         {"BMR Files (*.bmr)", "All Files (*.*)"}},
        {0x4, "/GridData", "grd", "Sounding Grid Files (*.grd)|*.grd|", {"Sounding Grid Files (*.grd)"}},
        {0x8,
         "/LineData",
         "ylmline",
         "Line Data Files (*.ylmline; *.ylmarea; *.ylmback; *.ylmcont; *.ylmdes; *.pro)|"
         "*.ylmline; *.ylmarea; *.ylmback; *.ylmcont; *.ylmdes; *.pro|",
         {"Line Data Files (*.ylmline *.ylmarea *.ylmback *.ylmcont *.ylmdes *.pro)"}},
        {0x10, "/Tide", "pxb", "Tide Files (*.pxb; *.pxn)|*.pxb; *.pxn|", {"Tide Files (*.pxb *.pxn)"}},
        {0x40,
         "/Support",
         "",
         "Support Files (*.lsf; *.shp; *.par; *.asc; *.tarvo)|*.lsf; *.shp; *.par; *.asc; "
         "*.tarvo|All Files (*.*)|*.*|",
         {"Support Files (*.lsf *.shp *.par *.asc *.tarvo)", "All Files (*.*)"}},
        {0x80000,
         "/Geoid",
         "ylmvom",
         "Geoid Files (*.ylmvom; *.bin)|*.ylmvom; *.bin|",
         {"Geoid Files (*.ylmvom *.bin)"}},
        {0x200000,
         "/Settings/Display",
         "xml",
         "Display Settings (*.xml)|*.xml|All Files (*.*)|*.*|",
         {"Display Settings (*.xml)", "All Files (*.*)"}},
        {0x1000000,
         "/Annotations",
         "ylmanno",
         "Annotation Files (*.ylmanno)|*.ylmanno|",
         {"Annotation Files (*.ylmanno)"}},
        {0, "", "", "Project Settings (*.jlc)|*.jlc|", {"Project Settings (*.jlc)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        sFileDialogPresets presets;
        // The name comes with a folder outside the project, so the last check of the loop can tell
        // an untouched name from a shortened one.
        presets.fileName = "D:\\Jobs\\Old\\picked.dat";
        // With both switches true the type's filter is set and the file name is left alone. The
        // next test passes false for both and finds the name shortened and the filter kept.
        ApplyProjectFileType(presets, &settings, c.type, true, true);
        EXPECT_EQ(presets.fileType, c.type);
        EXPECT_EQ(presets.initialFolder, project + c.sub);
        EXPECT_EQ(presets.defaultExtension, CString(c.extension));
        EXPECT_EQ(presets.filter, CString(c.filter));
        // The list form takes the description of each description and pattern pair and separates
        // its patterns by blanks: "Tide Files (*.pxb; *.pxn)" becomes "Tide Files (*.pxb *.pxn)".
        EXPECT_EQ(FileDialogNameFilters(presets.filter), c.nameFilters);
        EXPECT_EQ(presets.fileName, CString("D:\\Jobs\\Old\\picked.dat")) << "browsing: the name stays whole";
    }
}

TEST_F(FileDialogPresetsTest, LockedDialogProposesOnlyTheNameAndFilterMayStay)
{
    sFileDialogPresets presets;
    // The folders are cut off at the backslashes, whatever separator the platform uses. The
    // Pipelay sub-folder goes with them, so the proposed name is just the last part.
    presets.fileName = "D:\\Jobs\\Old\\Settings\\Display\\Pipelay\\Settings.Displays.Pipelay.xml";
    // A filter already present before the call is what makes the "kept" check below meaningful; an
    // empty one could not show it.
    presets.filter = "Own (*.own)|*.own|";
    ApplyProjectFileType(presets, &settings, 0x200000, false, false);
    EXPECT_FALSE(presets.allowBrowsing);
    EXPECT_EQ(presets.fileName, CString("Settings.Displays.Pipelay.xml"));
    EXPECT_EQ(presets.initialFolder, CString(folder.path.c_str()) + "/Settings/Display");
    EXPECT_EQ(presets.filter, CString("Own (*.own)|*.own|")) << "the caller's filter is kept";
    // The folder is only named, not made.
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/Settings/Display"));
}
