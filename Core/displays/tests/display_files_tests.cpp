// Set folders on temporary trees: backups, restores, clones, renames,
// imports, single displays' files, and the failures a crowded disk gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "Core/displays/DisplaySetFiles.h"

namespace fs = std::filesystem;

namespace
{
// A file that cannot be opened gives an empty string, so comparing with non-empty text also proves
// that the file exists.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks at the mode bits instead of trying to write, so the answer is the same for a user who may
// write anywhere. A missing file counts as not read-only.
bool IsReadOnly(const fs::path& p)
{
    struct stat st
    {};
    return ::stat(p.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Lists one level, subfolders included. Directory iteration has no fixed order, hence the sort; a
// missing folder gives an empty list.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Puts an expected list into the order Names returns. The lists hold program names taken from the
// kind table, so their order cannot be written down by hand.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

CString P(const fs::path& p)
{
    return CString(p.string());
}

// Builds the expected file name by hand rather than with FormatDisplaySettingsFileName, so a
// mistake in that function cannot hide in both sides of a comparison.
std::string Settings(int kind, const std::string& title)
{
    return "Settings." + GetDisplayKindProgram(kind, false).str() + "." + title + ".xml";
}

// A displays folder with set "A" (its set file and two displays' settings).
struct SetTree
{
    fs::path root;
    fs::path displays;
    // Each test passes its own name and so gets its own tree. Nothing removes the tree at the end;
    // the next run with that name clears it here.
    explicit SetTree(const std::string& name)
    {
        root = fs::path(testing::TempDir()) / ("dspfiles_" + name);
        if (fs::exists(root))
        {
            // Backups are left read-only. Write permission is given back to each entry first,
            // because a folder without it would stop remove_all from deleting what it holds.
            for (const auto& e : fs::recursive_directory_iterator(root))
                fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
            fs::remove_all(root);
        }
        displays = root / "Display";
        MakeSet(displays, "A");
    }
    // Static, so that tests can add further sets to the same tree or to another one. The settings
    // files hold plain text naming their set, which lets a test tell from the content where a
    // copied or moved file came from.
    static void MakeSet(const fs::path& displays, const std::string& set)
    {
        fs::create_directories(displays / set);
        dm::CSet s(CString(set), "", false);
        s.AddDisplay(dm::CDisplay(12, "Nav", true, true));
        s.AddDisplay(dm::CDisplay(3, "Depth", true, true));
        // Save writes the set file alone; the two displays' settings files are added by hand below
        // and need not be XML for these tests.
        EXPECT_TRUE(s.Save(P(displays), true));
        std::ofstream(displays / set / Settings(12, "Nav")) << "nav of " << set;
        std::ofstream(displays / set / Settings(3, "Depth")) << "depth of " << set;
    }
};
} // namespace

// In these cases a name parses when the part after the last slash or backslash splits at its
// points into exactly four pieces. Settings.Displays.a.b.xml has five and fails, while "..." has
// four empty ones and passes as a set file with an empty name.
TEST(DisplayFileNames, FormatAndParse)
{
    const std::string nav = GetDisplayKindProgram(12, false).str();
    EXPECT_EQ(FormatDisplaySetFileName("A b"), "Settings.Displays.A b.xml");
    EXPECT_EQ(FormatDisplaySettingsFileName("T", 12), CString(("Settings." + nav + ".T.xml").c_str()));
    EXPECT_EQ(FormatDisplayLayoutFileName("T", 28, "X"),
              CString(("Layout." + GetDisplayKindProgram(28, false).str() + ".T.X.xml").c_str()));
    // The set parser does not look at the second piece, so a display's settings file passes it
    // too. The display parser also needs a known program and a title: Settings.Nope.T.xml yields
    // title T but kind 0, and an empty title yields kind 12, and both are refused.
    const struct
    {
        std::string path;
        bool setOk;
        std::string set;
        bool displayOk;
        std::string title;
        int kind;
    } cases[] = {
        {"/d/S/Settings.Displays.S.xml", true, "S", false, "S", 0},
        {"C:\\d\\Settings.Displays.Main.xml", true, "Main", false, "Main", 0},
        {"Settings.Displays.a.b.xml", false, "", false, "", 0},
        {"Settings." + nav + ".Title.xml", true, "Title", true, "Title", 12},
        {"x/Settings." + nav + "..xml", true, "", false, "", 12},
        {"Settings." + nav + ".Ti.tle.xml", false, "", false, "", 0},
        {"Settings.Nope.T.xml", true, "T", false, "T", 0},
        {"", false, "", false, "", 0},
        {"...", true, "", false, "", 0},
    };
    for (const auto& c : cases)
    {
        CString set, title;
        // Starts at a value no row expects, so a row expecting kind 0 proves that the parser wrote
        // it.
        int kind = -1;
        EXPECT_EQ(ParseDisplaySetFileName(CString(c.path), set), c.setOk) << c.path;
        if (c.setOk)
        {
            EXPECT_EQ(set.str(), c.set) << c.path;
        }
        EXPECT_EQ(ParseDisplaySettingsFileName(CString(c.path), title, kind), c.displayOk) << c.path;
        // Title and kind are compared even where the display parse fails, as long as the name has
        // its four pieces: the parser fills them in before it refuses. Rows with "Displays" in the
        // path are left out of this check.
        if (c.setOk && c.path.find("Displays") == std::string::npos)
        {
            EXPECT_EQ(title.str(), c.title) << c.path;
            EXPECT_EQ(kind, c.kind) << c.path;
        }
    }
}

TEST(DisplaySetFolders, BackupAndRestore)
{
    SetTree t("backup");
    const fs::path a = t.displays / "A";
    // The folder is given with a trailing slash here and without one in the other calls; both
    // forms have to work.
    EXPECT_FALSE(HasDisplaySetBackup(P(t.displays) + "/", "A"));
    ASSERT_TRUE(BackupDisplaySet(P(t.displays), "A"));
    EXPECT_TRUE(HasDisplaySetBackup(P(t.displays) + "/", "A"));
    // Six files: the set file and two settings files, each with a copy beside it. Cutting three
    // characters removes "xml" but keeps the point, so adding "bak" swaps the extension.
    EXPECT_EQ(Names(a),
              Sorted({Settings(3, "Depth").substr(0, Settings(3, "Depth").size() - 3) + "bak", Settings(3, "Depth"),
                      Settings(12, "Nav").substr(0, Settings(12, "Nav").size() - 3) + "bak", Settings(12, "Nav"),
                      "Settings.Displays.A.bak", "Settings.Displays.A.xml"}));
    // The copies are read-only and the originals stay writable; a backup that marked both would
    // block the next save.
    for (const auto& n : Names(a))
        EXPECT_EQ(IsReadOnly(a / n), n.ends_with(".bak")) << n;

    // A second backup cannot replace the read-only copies: it says so.
    std::ofstream(a / Settings(12, "Nav")) << "changed";
    EXPECT_FALSE(BackupDisplaySet(P(t.displays), "A"));
    // The refused backup must leave the first copy's text alone, since the restore below takes its
    // content from there.
    EXPECT_EQ(Slurp(a / (Settings(12, "Nav").substr(0, Settings(12, "Nav").size() - 3) + "bak")), "nav of A");

    ASSERT_TRUE(RestoreDisplaySet(P(t.displays), "A"));
    EXPECT_EQ(Slurp(a / Settings(12, "Nav")), "nav of A");
    // A restore copies from read-only files, yet the restored ones must be writable again and the
    // backups must stay protected.
    for (const auto& n : Names(a))
        EXPECT_EQ(IsReadOnly(a / n), n.ends_with(".bak")) << n;

    // A set folder that exists but holds nothing gives false, not an empty success, for backup and
    // restore alike. The name ".." is refused because it would reach the parent folder.
    fs::create_directories(t.displays / "Empty");
    EXPECT_FALSE(BackupDisplaySet(P(t.displays), "Empty"));
    EXPECT_FALSE(RestoreDisplaySet(P(t.displays), "Empty"));
    EXPECT_FALSE(BackupDisplaySet(P(t.displays), ".."));
}

TEST(DisplaySetFolders, CloneCopiesUnderTheNewNameAndReplacesAnExistingSet)
{
    SetTree t("clone");
    SetTree::MakeSet(t.displays, "B");
    // Gives B read-only backups and a stray file, so the clone has to clear the target rather than
    // copy over it.
    ASSERT_TRUE(BackupDisplaySet(P(t.displays), "B"));
    std::ofstream(t.displays / "B" / "extra.txt") << "x";

    ASSERT_TRUE(CloneDisplaySet(P(t.displays), "A", "B"));
    // None of B's old files remain. The set file is renamed to B because its name carries the
    // set's name; the settings files keep theirs, which hold a program and a title only.
    EXPECT_EQ(Names(t.displays / "B"), Sorted({Settings(3, "Depth"), Settings(12, "Nav"), "Settings.Displays.B.xml"}));
    EXPECT_EQ(Slurp(t.displays / "B" / Settings(12, "Nav")), "nav of A");
    dm::CSet b;
    // Load looks for the file named after the folder, so this fails if the copied set file kept
    // the name A.
    ASSERT_TRUE(b.Load(P(t.displays / "B")));
    EXPECT_EQ(b.Displays().size(), 2u);

    // An existing target is replaced, so a set cloned onto itself would lose its files before they
    // were copied. The call must refuse before it removes anything.
    EXPECT_FALSE(CloneDisplaySet(P(t.displays), "A", "A")) << "a set copied onto itself";
    EXPECT_TRUE(fs::exists(t.displays / "A" / "Settings.Displays.A.xml"));
    // A missing source must be noticed before the target folder is made, or an empty C would stay
    // behind.
    EXPECT_FALSE(CloneDisplaySet(P(t.displays), "Missing", "C"));
    EXPECT_FALSE(fs::exists(t.displays / "C"));
    // A set name has to be a single path component: empty, dot names, a slash, and a trailing
    // point or space are refused.
    for (const char* bad : {"", ".", "..", "x/y", "end.", "end "})
        EXPECT_FALSE(CloneDisplaySet(P(t.displays), "A", bad)) << bad;
}

TEST(DisplaySetFolders, RenameKeepsBackupsAndUndoesAHalfRename)
{
    SetTree t("rename");
    ASSERT_TRUE(BackupDisplaySet(P(t.displays), "A"));
    ASSERT_TRUE(RenameDisplaySet(P(t.displays), "A", "N"));
    EXPECT_FALSE(fs::exists(t.displays / "A"));
    const auto names = Names(t.displays / "N");
    EXPECT_TRUE(std::count(names.begin(), names.end(), "Settings.Displays.N.xml"));
    EXPECT_TRUE(std::count(names.begin(), names.end(), "Settings.Displays.A.bak")) << "backups keep their names";

    // The folder cannot move onto an existing set: the set file's move is undone.
    SetTree::MakeSet(t.displays, "Taken");
    EXPECT_FALSE(RenameDisplaySet(P(t.displays), "N", "Taken"));
    // Both names are checked: the old set file is back and the new one is gone. A folder N holding
    // Settings.Displays.Taken.xml would no longer load as a set.
    EXPECT_TRUE(fs::exists(t.displays / "N" / "Settings.Displays.N.xml"));
    EXPECT_FALSE(fs::exists(t.displays / "N" / "Settings.Displays.Taken.xml"));
    EXPECT_EQ(Slurp(t.displays / "Taken" / Settings(12, "Nav")), "nav of Taken");
    // An empty folder in the way counts as taken too.
    fs::create_directories(t.displays / "Hollow");
    // On POSIX, renaming a folder onto an empty one succeeds and replaces it, so the rename has to
    // test for the target itself rather than rely on the system call failing.
    EXPECT_FALSE(RenameDisplaySet(P(t.displays), "N", "Hollow"));
    EXPECT_TRUE(fs::exists(t.displays / "N" / "Settings.Displays.N.xml"));
    EXPECT_FALSE(RenameDisplaySet(P(t.displays), "Gone", "X"));
    // A separator in the new name would move the set out of the displays folder.
    EXPECT_FALSE(RenameDisplaySet(P(t.displays), "N", "../Out"));
}

TEST(DisplaySetFolders, DeleteRemovesReadOnlyBackupsToo)
{
    SetTree t("delete");
    ASSERT_TRUE(BackupDisplaySet(P(t.displays), "A"));
    // A subfolder with a file in it makes the delete go down the tree, not just remove the set's
    // own files.
    fs::create_directories(t.displays / "A" / "sub");
    std::ofstream(t.displays / "A" / "sub" / "f") << "x";
    EXPECT_TRUE(DeleteDisplaySetFolder(P(t.displays), "A"));
    EXPECT_FALSE(fs::exists(t.displays / "A"));
    // Deleting a set that is no longer there is reported as a failure.
    EXPECT_FALSE(DeleteDisplaySetFolder(P(t.displays), "A"));
    // Joined to Display/x, the name ".." would mean the Display folder itself, so every set would
    // be at stake; the name has to be refused.
    EXPECT_FALSE(DeleteDisplaySetFolder(P(t.displays / "x"), ".."));
    EXPECT_TRUE(fs::exists(t.displays));
}

TEST(DisplaySetFolders, ImportFindsFreeNamesAndSkipsTheDisplaysFolder)
{
    SetTree t("import");
    // A and A1 are both taken, so the set A brought in below has to become A2.
    SetTree::MakeSet(t.displays, "A1");
    const fs::path vessel = t.root / "vessel";
    // The sets lie one level below the folder handed to the import, which therefore has to search
    // deeper than its direct children.
    SetTree::MakeSet(vessel / "x", "A");
    SetTree::MakeSet(vessel / "y", "Fresh");
    SetTree::MakeSet(vessel / "y", "A.b"); // a set name with a point does not parse
    fs::create_directories(vessel / "z" / "Wrong");
    // The file is named after Other but lies in the folder Wrong. A folder is a set when its set
    // file carries the folder's own name, so this one is not imported.
    std::ofstream(vessel / "z" / "Wrong" / "Settings.Displays.Other.xml") << "<settings/>";

    std::vector<CString> names;
    // Two of the four candidate folders count: A and Fresh. The names handed back are the ones
    // given in the displays folder, not those in the source.
    EXPECT_EQ(ImportDisplaySets(names, P(t.displays), P(vessel)), 2);
    std::vector<std::string> got;
    for (const auto& n : names)
        got.push_back(n.str());
    // The order in which the sets are found depends on directory iteration, so it is not compared.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"A2", "Fresh"}));
    dm::CSet imported;
    ASSERT_TRUE(imported.Load(P(t.displays / "A2")));
    EXPECT_EQ(imported.Displays().size(), 2u);
    EXPECT_EQ(Slurp(t.displays / "A2" / Settings(12, "Nav")), "nav of A");
    // Renaming the folder is not enough: a set file still called after A would not be found in A2.
    EXPECT_FALSE(fs::exists(t.displays / "A2" / "Settings.Displays.A.xml"));

    // Importing from a folder that holds the displays folder skips its sets.
    EXPECT_EQ(ImportDisplaySets(names, P(t.displays), P(t.root)), 2) << "only the vessel's two again";
}

TEST(DisplayFiles, SingleDisplaysFiles)
{
    SetTree t("single");
    SetTree::MakeSet(t.displays, "B");
    const fs::path a = t.displays / "A";
    ASSERT_TRUE(RenameDisplaySettingsFile(P(t.displays), "A", "Nav", "Helm", 12));
    EXPECT_FALSE(fs::exists(a / Settings(12, "Nav")));
    EXPECT_EQ(Slurp(a / Settings(12, "Helm")), "nav of A");
    // The first rename moved the file away, so the same call has no source left.
    EXPECT_FALSE(RenameDisplaySettingsFile(P(t.displays), "A", "Nav", "Helm", 12)) << "no such file";
    // The title becomes part of a file name, so separators in it would lead out of the set folder.
    EXPECT_FALSE(RenameDisplaySettingsFile(P(t.displays), "A", "Helm", "../../x", 12));

    // No kind is passed: it is read from the source's file name, which is why the copy appears
    // under kind 12's program with the new title.
    ASSERT_TRUE(CopyDisplaySettingsFile(P(a / Settings(12, "Helm")), P(t.displays), "B", "Copy"));
    EXPECT_EQ(Slurp(t.displays / "B" / Settings(12, "Copy")), "nav of A");
    // A point inside the title makes five pieces instead of four, so the name does not parse, no
    // kind can be read from it, and the copy fails although the file exists.
    std::ofstream(a / Settings(12, "Ti.tle")) << "dotted";
    EXPECT_FALSE(CopyDisplaySettingsFile(P(a / Settings(12, "Ti.tle")), P(t.displays), "B", "X"));
    EXPECT_FALSE(CopyDisplaySettingsFile(P(a / Settings(12, "Helm")), P(t.displays), "NoSet", "X"));

    EXPECT_TRUE(DeleteDisplaySettingsFile(P(t.displays), "A", "Helm", 12));
    EXPECT_FALSE(DeleteDisplaySettingsFile(P(t.displays), "A", "Helm", 12));
    // Kind 0 has no program, so no settings file name can be formed.
    EXPECT_FALSE(DeleteDisplaySettingsFile(P(t.displays), "A", "x", 0));
}

TEST(DisplayFiles, LayoutFilesAreDeletedInTheDisplaysOwnSetOnly)
{
    SetTree t("layout");
    SetTree::MakeSet(t.displays, "B");
    const std::string prog = GetDisplayKindProgram(28, false).str();
    for (const char* set : {"A", "B"})
    {
        fs::create_directories(t.displays / set / "panes");
        std::ofstream(t.displays / set / ("Layout." + prog + ".Cur.Main.xml")) << "x";
        // One layout file lies in a subfolder, so listing and deleting have to search below the
        // set folder.
        std::ofstream(t.displays / set / "panes" / ("Layout." + prog + ".Cur.Side.xml")) << "x";
        // "Current" begins with "Cur". The title must match up to the next point, not as a prefix,
        // or this display would lose its layout.
        std::ofstream(t.displays / set / ("Layout." + prog + ".Current.Main.xml")) << "x";
    }
    const auto listed = ListDisplayLayoutFiles(P(t.displays / "A"), "Cur", 28);
    // Cur.Main in the set folder and Cur.Side in panes; Current.Main is not counted.
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_TRUE(DeleteDisplayLayoutFiles(P(t.displays), "A", "Cur", 28));
    EXPECT_FALSE(fs::exists(t.displays / "A" / ("Layout." + prog + ".Cur.Main.xml")));
    EXPECT_FALSE(fs::exists(t.displays / "A" / "panes" / ("Layout." + prog + ".Cur.Side.xml")));
    EXPECT_TRUE(fs::exists(t.displays / "A" / ("Layout." + prog + ".Current.Main.xml")));
    EXPECT_TRUE(fs::exists(t.displays / "B" / ("Layout." + prog + ".Cur.Main.xml"))) << "another set keeps its own";
    // Not a layout-file kind: nothing is touched.
    EXPECT_TRUE(DeleteDisplayLayoutFiles(P(t.displays), "A", "Current", 12));
    EXPECT_TRUE(fs::exists(t.displays / "A" / ("Layout." + prog + ".Current.Main.xml")));
}

TEST(DisplayContainer, LoadsEverySetOfTheFolder)
{
    SetTree t("container");
    SetTree::MakeSet(t.displays, "B");
    // A folder without a set file is passed over and does not make the whole load fail.
    fs::create_directories(t.displays / "NoSetFile");
    dm::CContainer c;
    ASSERT_TRUE(c.Load(P(t.displays)));
    std::vector<CString> names;
    c.GetNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "A");
    EXPECT_EQ(names[1], "B");
    // A rename has to change the key the set is found under as well as the name stored in it; the
    // next lines check both, and that the old key is gone.
    EXPECT_TRUE(c.Rename("A", "Z"));
    EXPECT_EQ(c.Find("Z")->m_name, "Z");
    EXPECT_EQ(c.Find("A"), nullptr);
    EXPECT_FALSE(c.Rename("A", "Q"));
    EXPECT_TRUE(c.Remove("B"));
    EXPECT_FALSE(c.Remove("B"));

    // The container still holds Z here. A load that finds no set returns false and leaves the
    // container empty, so the earlier content does not survive a failed load.
    const fs::path empty = t.root / "empty";
    fs::create_directories(empty / "junk");
    EXPECT_FALSE(c.Load(P(empty)));
    EXPECT_TRUE(c.Sets().empty());
    EXPECT_FALSE(c.Load(P(t.root / "missing")));
}
