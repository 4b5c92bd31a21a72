// Display kinds: the kind table, its lookups and the catalogue of installed
// kinds. Expected values come from the kind table the program's files rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "Core/displays/DisplayKinds.h"

namespace fs = std::filesystem;

namespace
{
// The table these tests bring: vessel-like names in mixed case.
dm::DisplayPrograms TestPrograms()
{
    dm::DisplayPrograms p;
    // Kinds count from 1 and the table from 0, so kind k lives at k - 1: index 11 is kind 12 and
    // index 28 is kind 29.
    for (int k = 1; k <= kDisplayKindCount; ++k)
        p[static_cast<size_t>(k - 1)] = "KindProg" + std::to_string(k);
    p[11] = "NavDisplay";
    p[28] = "LogEdit";
    return p;
}

struct TestProgramsScope
{
    // The program table is shared by the whole process. The destructor puts the default one back
    // even when an ASSERT leaves the test early, so later tests do not see these names.
    TestProgramsScope() { EXPECT_TRUE(dm::SetDisplayPrograms(TestPrograms())); }
    ~TestProgramsScope() { dm::SetDisplayPrograms(dm::DefaultDisplayPrograms()); }
};
} // namespace

TEST(DisplayKinds, CaptionsAndFlagsOfTheTable)
{
    EXPECT_EQ(GetDisplayKindCaption(1), "Alert Display");
    EXPECT_EQ(GetDisplayKindCaption(12), "Navigation Display");
    EXPECT_EQ(GetDisplayKindCaption(29), "LogEditor Display");
    EXPECT_EQ(GetDisplayKindCaption(30), "Driver Opc UA Server");
    EXPECT_EQ(GetDisplayKindCaption(0), "");
    EXPECT_EQ(GetDisplayKindCaption(31), "");
    EXPECT_EQ(GetDisplayKindCaption(-1), "");
    // Runs past both ends of the valid range, so kinds outside the table must answer false too.
    for (int k = -2; k <= 32; ++k)
    {
        EXPECT_EQ(IsComputationDisplayKind(k), k == 5 || k == 6 || k == 16) << k;
        EXPECT_EQ(IsExternalDisplayKind(k), k >= 26 && k <= 30) << k;
    }
    // The low bits of this number equal 26, an external kind. A lookup that shifted or masked the
    // kind without checking its range first would answer true.
    EXPECT_FALSE(IsExternalDisplayKind(INT32_MIN + 26));
}

TEST(DisplayKinds, ProgramLookupIgnoresCaseAndExtension)
{
    TestProgramsScope scope;
    EXPECT_EQ(GetDisplayKindProgram(12, false), "NavDisplay");
    EXPECT_EQ(GetDisplayKindProgram(12, true), "NavDisplay.exe");
    // The extension is added even when the kind has no program, so an unknown kind gives ".exe"
    // rather than an empty string.
    EXPECT_EQ(GetDisplayKindProgram(31, true), ".exe");
    EXPECT_EQ(GetDisplayKindProgram(0, false), "");
    // The text is cut at its first point and the rest must match a whole program name, ignoring
    // case. NavDisplay.exe.bak is kind 12; .NavDisplay leaves nothing before the point and gives
    // 0. KindProg1 and KindProg10 stay apart because prefixes do not count.
    const struct
    {
        const char* text;
        int kind;
    } cases[] = {
        {"NavDisplay", 12},
        {"navdisplay", 12},
        {"NAVDISPLAY.EXE", 12},
        {"NavDisplay.dll", 12},
        {"NavDisplay.exe.bak", 12},
        {"logedit.exe", 29},
        {"KindProg1", 1},
        {"KindProg10", 10},
        {"", 0},
        {".exe", 0},
        {".NavDisplay", 0},
        {"NavDisplayX", 0},
        {"Nav Display", 0},
        {"KindProg", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDisplayKindFromProgram(c.text), c.kind) << c.text;
}

TEST(DisplayKinds, ProgramTablesThatCannotServeAreRefused)
{
    TestProgramsScope scope;
    auto dup = TestPrograms();
    // Differs from kind 12's name in letter case alone. The lookup ignores case, so one text would
    // stand for two kinds.
    dup[3] = "navDISPLAY";
    auto dotted = TestPrograms();
    // Lookups cut at the first point, and file names are split at points, so a program name with a
    // point could not be found again.
    dotted[0] = "Alert.Dsp";
    auto empty = TestPrograms();
    empty[29] = "";
    auto slash = TestPrograms();
    // File names are built from the program name, so a slash would turn part of it into a folder.
    slash[4] = "bin/Dsp";
    for (const auto* table : {&dup, &dotted, &empty, &slash})
    {
        // The check returns a text saying what is wrong; an empty one means the table can be used.
        EXPECT_FALSE(dm::CheckDisplayPrograms(*table).empty());
        EXPECT_FALSE(dm::SetDisplayPrograms(*table));
        EXPECT_EQ(GetDisplayKindProgram(12, false), "NavDisplay") << "a refused table changes nothing";
    }
    EXPECT_EQ(dm::CheckDisplayPrograms(dm::DefaultDisplayPrograms()), "");
}

TEST(DisplayKinds, CatalogueHoldsInstalledKindsWithTheirOfferedFlag)
{
    TestProgramsScope scope;
    const fs::path folder = fs::path(testing::TempDir()) / "dsp_catalogue";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Indexed by the kind itself, hence one element more than there are kinds; element 0 belongs
    // to no kind.
    std::array<bool, kDisplayKindCount + 1> offered{};
    offered.fill(true);
    offered[3] = false;

    dm::CAvailableDisplays catalogue;
    catalogue.Build(dm::CKindImageList(16, 16), offered, CString(folder.string() + "/"));
    EXPECT_TRUE(catalogue.Entries().empty()) << "a folder without display programs";
    for (int k = 0; k <= 31; ++k)
    {
        EXPECT_EQ(catalogue.GetImageIndex(k), -1);
        EXPECT_FALSE(catalogue.IsAvailable(k));
    }

    // Installed: kinds 3, 12 and 29 (29 under another letter case is not
    // the program); a folder named like kind 7's program is no executable.
    for (const char* name : {"KindProg3", "NavDisplay", "logedit"})
    {
        std::ofstream(folder / name) << "#!/bin/sh\n";
        fs::permissions(folder / name, fs::perms::owner_all);
    }
    // Folders usually carry execute bits as well, so testing for those bits alone would take this
    // one for a program.
    fs::create_directories(folder / "KindProg7");
    // Builds again on the same object, this time without the trailing slash: the entries are
    // replaced, and both path forms work.
    catalogue.Build(dm::CKindImageList(16, 16), offered, CString(folder.string()));
    ASSERT_EQ(catalogue.Entries().size(), 2u);
    EXPECT_EQ(catalogue.Entries()[0].kind, 3);
    EXPECT_EQ(catalogue.Entries()[1].kind, 12);
    // The image index is the position among the installed kinds, not the kind: kind 3 comes first
    // with 0, and kind 12 follows with 1. A kind that is not offered still takes its place.
    EXPECT_EQ(catalogue.GetImageIndex(3), 0);
    EXPECT_FALSE(catalogue.IsAvailable(3)) << "installed but not offered";
    EXPECT_EQ(catalogue.GetImageIndex(12), 1);
    EXPECT_TRUE(catalogue.IsAvailable(12));
    EXPECT_EQ(catalogue.GetImageIndex(7), -1);
    ASSERT_NE(catalogue.GetImageList(), nullptr);
    EXPECT_EQ(catalogue.GetImageList()->GetImageCount(), 2);
    EXPECT_NE(catalogue.GetImageList()->Image(0), catalogue.GetImageList()->Image(1));
    fs::remove_all(folder);
}
