/*
 * Checks how a project turns a kind, given as a bit value, into a folder, a display name, an
 * extension and a file filter, and how it builds number formats. The fixture tests work on a
 * project saved and loaded in a temporary folder. The plain tests first forget the remembered
 * project, because the constructor of the settings object would otherwise pick it up.
 */
#include <gtest/gtest.h>

#include "Core/session/ProjectSettings.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/core/RUXRegistry.h"

namespace
{
// A new object starts from the remembered settings file; these tests want none.
void ForgetRememberedProject()
{
    // Has to run before the settings object is constructed; deleting the value later would not
    // undo what the constructor has read.
    CRUXRegistry(0, 0).DeleteValue(CProjectSettings::kRegistryFileValue);
}

// A project at a folder, without a settings file behind it.
class ProjectFoldersTest : public ::testing::Test
{
protected:
    // The load is what ties the settings to the folder, and it needs an existing file, hence the
    // save first. ASSERT stops a test here rather than let each folder comparison fail in turn.
    void SetUp() override
    {
        path = folder / "P1.jlc";
        ASSERT_EQ(1, settings.SaveProjectFile(path.c_str()));
        ASSERT_EQ(1, settings.LoadProjectFile(path.c_str()));
    }
    // Declared before the settings so that it is destroyed after them: members go in reverse
    // order.
    session_test::TempFolder folder;
    std::string path;
    CProjectSettings settings;
};
} // namespace

TEST_F(ProjectFoldersTest, KindsMapToSubFoldersOfTheProject)
{
    const CString project = folder.path.c_str();
    EXPECT_EQ(project, settings.GetProjectFolder());
    // The project is named after its folder, not after the settings file.
    EXPECT_EQ(CString(folder.path.substr(folder.path.rfind('/') + 1).c_str()), settings.GetProjectName());
    // Several kinds may share a sub folder: 0x1 and 0x4000 both lead to /Database, 0x2 and 0x8000
    // both to /DxfToBmr. Callers therefore cannot work back from a folder to its kind.
    struct Case
    {
        DWORD kind;
        const char* sub;
    } const cases[] = {
        {0x1, "/Database"},
        {0x4000, "/Database"},
        {0x2, "/DxfToBmr"},
        {0x8000, "/DxfToBmr"},
        {0x800, "/LogFiles"},
        {0x10000, "/Export/PRO"},
        {0x200000, "/Settings/Display"},
        {0x40000000, "/WEZ"},
        {0, ""},
        {0x3, ""},
        {0x80000000, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(CString(c.sub), settings.GetSubFolder(c.kind));
        EXPECT_EQ(project + c.sub, settings.GetFolder(c.kind, false));
        // The second argument asks for a closing slash, which callers need when they append a file
        // name directly.
        EXPECT_EQ(project + c.sub + "/", settings.GetFolder(c.kind, true));
    }
    EXPECT_EQ(project + "/LineData", settings.GetLineDataFolder(false));
    EXPECT_EQ(project + "/Annotations/", settings.GetAnnotationsFolder(true));
}

// With no project folder to put in front, the result is the bare sub folder, which reads like an
// absolute path: kind 0x1 gives "/Database".
TEST(ProjectFolders, BeforeAnyFileTheSubFolderStandsAlone)
{
    ForgetRememberedProject();
    CProjectSettings settings;
    EXPECT_EQ(CString("/Database"), settings.GetFolder(0x1, false));
    EXPECT_EQ(CString(""), settings.GetFolder(0x0, false));
}

TEST_F(ProjectFoldersTest, RelocatableKindsMoveToTheSupportFolderWhenTheirBitIsClear)
{
    const CString project = folder.path.c_str();
    // The closing slash given here does not double up in the results: the geoid folder becomes
    // /mnt/support/Geoid.
    settings.SetSupportFolder("/mnt/support/");
    // Default mask: every relocatable kind stays in the project.
    EXPECT_EQ(project + "/Geoid", settings.GetFolder(0x80000, false));
    // Clears the bits of kinds 0x80000 and 0x1, leaving 0xF9F7FFFE. A set bit keeps a kind in the
    // project, a clear one sends it to the support folder.
    settings.SetFolderMask(0xF9FFFFFF & ~0x80000u & ~0x1u);
    EXPECT_EQ(CString("/mnt/support/Geoid"), settings.GetFolder(0x80000, false));
    EXPECT_EQ(CString("/mnt/support/Database"), settings.GetFolder(0x1, false));
    // Not relocatable, whatever the mask says.
    EXPECT_EQ(project + "/DtmData", settings.GetFolder(0x100, false));
    // Kind 0x4000 stays in the project although it shares its sub folder name with 0x1, which has
    // just moved. The two kinds now name different directories.
    EXPECT_EQ(project + "/Database", settings.GetFolder(0x4000, false));
    settings.SetSupportFolder("");
    EXPECT_EQ(project + "/Geoid", settings.GetFolder(0x80000, false));
}

TEST(ProjectFolders, FileKindsGiveNamesExtensionsAndFilters)
{
    ForgetRememberedProject();
    CProjectSettings settings;
    // Kinds are matched as whole values, not bit by bit: 0x5 is 0x1 and 0x4 together, yet it gets
    // the project settings entry, just as 0x0 does. In a filter, bars separate the label from its
    // patterns and semicolons separate the patterns.
    struct Case
    {
        DWORD kind;
        const char* name;
        const char* extension;
        const char* filter;
    } const cases[] = {
        {0x2, "BMR Files", "bmr", "BMR Files (*.bmr)|*.bmr|All Files (*.*)|*.*|"},
        {0x4, "Sounding Grid Files", "grd", "Sounding Grid Files (*.grd)|*.grd|"},
        {0x8, "Line Data Files", "ylmline",
         "Line Data Files (*.ylmline; *.ylmarea; *.ylmback; *.ylmcont; *.ylmdes; *.pro)|*.ylmline; *.ylmarea; "
         "*.ylmback; *.ylmcont; *.ylmdes; *.pro|"},
        {0x80000, "Geoid Files", "ylmvom", "Geoid Files (*.ylmvom; *.bin)|*.ylmvom; *.bin|"},
        {0x1000000, "Annotation Files", "ylmanno", "Annotation Files (*.ylmanno)|*.ylmanno|"},
        {0x1, "RUX Databases", "db", "RUX Databases (*.db)|*.db|"},
        {0x4000, "RUX Databases", "db", "RUX Databases (*.db)|*.db|"},
        {0x8000, "DXF Files", "dxf", "DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*|"},
        {0x40, "Support Files", "",
         "Support Files (*.lsf; *.shp; *.par; *.asc; *.tarvo)|*.lsf; *.shp; *.par; *.asc; "
         "*.tarvo|All Files (*.*)|*.*|"},
        {0x0, "Project Settings", "", "Project Settings (*.jlc)|*.jlc|"},
        {0x5, "Project Settings", "", "Project Settings (*.jlc)|*.jlc|"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(CString(c.name), settings.GetFileKindName(c.kind));
        EXPECT_EQ(CString(c.extension), settings.GetDefaultExtension(c.kind));
        EXPECT_EQ(CString(c.filter), settings.BuildFileFilter(c.kind));
    }
    CString nul = settings.GetFileDialogFilter(0x4, true);
    // The dialog form puts a zero byte where the other form has a bar and adds one more to end the
    // list: 34 characters become 35. The length is spelled out because a string built from the
    // literal alone would stop at the first zero.
    EXPECT_EQ(std::string("Sounding Grid Files (*.grd)\0*.grd\0\0", 35), nul.str());
    EXPECT_EQ(settings.BuildFileFilter(0x4), settings.GetFileDialogFilter(0x4, false));
}

TEST(ProjectFolders, NumberFormatsTakeTheProjectDecimals)
{
    ForgetRememberedProject();
    CProjectSettings settings;
    // A count of -1, also the default argument, means the decimals of the project: 2 at first, 5
    // after SetDecimals(5). A count of 0 or more is meant to be taken as given, as 4 and 3 are
    // here.
    EXPECT_EQ(CString("%.2lf"), settings.GetNumberFormat(-1));
    EXPECT_EQ(CString("%.4lf"), settings.GetNumberFormat(4));
    EXPECT_EQ(CString("%.3lf [%s]"), settings.GetNumberFormatWithUnit(3));
    settings.SetDecimals(5);
    EXPECT_EQ(CString("%.5lf"), settings.GetNumberFormat());
    EXPECT_EQ(CString("True"), settings.GetDirectionReferenceName(0));
    EXPECT_EQ(CString("Grid"), settings.GetDirectionReferenceName(1));
    EXPECT_EQ(CString("Crd"), settings.GetDirectionReferenceName(2));
    // Indices 0 to 2 have names; 3 lies past them and gets a placeholder instead of an error.
    EXPECT_EQ(CString("N/A"), settings.GetDirectionReferenceName(3));
}
