// Display sets and their files: keys and order, the set file against an
// independent reader, hostile and damaged files, the window id, merging
// observed window states.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/displays/DisplaySet.h"
#include "Core/displays/DisplaySetFiles.h"

namespace fs = std::filesystem;

namespace
{
// Removes what an earlier run left, so a test may rely on an empty folder. Names must differ
// between tests.
fs::path FreshFolder(const std::string& name)
{
    const fs::path p = fs::path(testing::TempDir()) / ("dspset_" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The listing of the independent reader (testdata/set_file_listing.py).
std::string PythonListing(const fs::path& file)
{
    // The quotes keep a path with spaces, such as that of the set "Bridge watch", in one shell
    // argument.
    const std::string cmd = std::string("python3 ") + RUX_TESTDATA_DIR + "/set_file_listing.py '" + file.string() + "'";
    std::string out;
    // If the interpreter or the script cannot run, the result is empty and the comparison in the
    // test fails; there is no separate error. Lines longer than the buffer arrive in pieces and
    // are joined.
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[512];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

CString Prog(int kind)
{
    return GetDisplayKindProgram(kind, false);
}

// Writes a hand-made set file, the way another installation or a damaged
// disk may leave one.
void WriteSetFile(const fs::path& setFolder, const std::string& setName, const std::string& displaysXml,
                  const std::string& count)
{
    // The folder's last part and setName have to agree for Load to find the file. The groups and
    // the count go in as given, unescaped and unchecked against each other, so a test can make
    // them disagree.
    fs::create_directories(setFolder);
    std::ofstream(setFolder / ("Settings.Displays." + setName + ".xml"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings><Displays><General>"
           "<Version>1</Version><Description>hand</Description><Number_of_Displays>"
        << count << "</Number_of_Displays></General><Displays>" << displaysXml << "</Displays></Displays></settings>\n";
}

std::string Group(int n, const std::string& inner)
{
    return "<Display_" + std::to_string(n) + ">" + inner + "</Display_" + std::to_string(n) + ">";
}
} // namespace

TEST(DisplaySet, KeysFoldLetterCaseAndOrderByKindThenTitle)
{
    dm::CSet set("S", "", false);
    set.AddDisplay(dm::CDisplay(12, "north", true, true));
    set.AddDisplay(dm::CDisplay(3, "Gauge", true, true));
    set.AddDisplay(dm::CDisplay(12, "Bridge", false, true));
    // Folds to the same key as "north", 012.NORTH, so this add replaces that display instead of
    // making a fourth.
    dm::CDisplay same(12, "NORTH", false, true);
    same.m_rcNormal = RECT{5, 6, 7, 8};
    set.AddDisplay(same);
    ASSERT_EQ(set.Displays().size(), 3u);
    std::vector<std::string> keys;
    for (const auto& [k, d] : set.Displays())
        keys.push_back(k);
    // A key is the kind in three digits, a point and the title in upper case. The padding makes
    // text order follow the kind: without it "12" would sort before "3".
    EXPECT_EQ(keys, (std::vector<std::string>{"003.GAUGE", "012.BRIDGE", "012.NORTH"}));
    const dm::CDisplay* north = set.FindDisplay("North", 12);
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->m_title, "NORTH") << "the second add overwrote every field";
    EXPECT_FALSE(north->m_active);
    // Gauge alone is left active: Bridge was added inactive, and the second add made north
    // inactive.
    EXPECT_EQ(set.CountActiveDisplays(), 1);

    // The comparison of titles is exact: "NORTH" is refused as unchanged, while "North" on the
    // next line is accepted although its key is the same.
    EXPECT_FALSE(set.RenameDisplay("NORTH", *north)) << "same title";
    EXPECT_TRUE(set.RenameDisplay("North", dm::CDisplay(12, "north", true, true)));
    EXPECT_EQ(set.FindDisplay("x", 0), nullptr);
    EXPECT_EQ(set.FindDisplay("NORTH", 12)->m_title, "North");
    // A rename changes the title and keeps the rest: the right edge is still the 7 set at the
    // start, not a value from the display passed in to find it.
    EXPECT_EQ(set.FindDisplay("NORTH", 12)->m_rcNormal.right, 7);
    EXPECT_FALSE(set.RenameDisplay("Other", dm::CDisplay(7, "none", true, true)));
    // Displays are removed by kind and title; the letter case and the flags passed here differ
    // from the stored ones and do not matter.
    EXPECT_TRUE(set.RemoveDisplay(dm::CDisplay(3, "gauge", false, false)));
    EXPECT_FALSE(set.RemoveDisplay(dm::CDisplay(3, "gauge", false, false)));
}

TEST(DisplaySet, FileRoundTripsAndAnIndependentReaderSeesTheFormat)
{
    const fs::path root = FreshFolder("roundtrip");
    dm::CSet set("Bridge watch", "survey.db", true);
    set.m_description = "Created by hand";
    set.m_userName = "hydro";
    dm::CDisplay a(12, "Port", true, true);
    // Negative edges occur on a monitor left of the main one and must keep their sign in the file.
    a.m_rcNormal = RECT{-1920, 10, -1000, 700};
    a.m_showState = dm::kShowMaximized;
    dm::CDisplay b(3, "Depth", false, true);
    // An all-zero rectangle is a value like any other and must not be swapped for the default of
    // 500 by 500.
    b.m_rcNormal = RECT{0, 0, 0, 0};
    b.m_showState = dm::kShowMinimized;
    dm::CDisplay c(12, "Aft", true, true);
    set.AddDisplay(a);
    set.AddDisplay(b);
    set.AddDisplay(c);
    CString written;
    ASSERT_TRUE(set.Save(CString(root.string()), true, &written));
    const fs::path file = root / "Bridge watch" / "Settings.Displays.Bridge watch.xml";
    EXPECT_EQ(fs::path(written.str()), file);

    // The displays are numbered in key order, not in the order they were added: Depth has kind 3,
    // then come Aft and Port of kind 12. Aft was given no rectangle or show state and is written
    // with the defaults, 0,0,500,500 and state 1.
    const std::string expected = "general 1 3 Created by hand|survey.db|hydro\n"
                                 "display 1 " +
                                 Prog(3).str() +
                                 "|Depth|0|2|0,0,0,0\n"
                                 "display 2 " +
                                 Prog(12).str() +
                                 "|Aft|1|1|0,0,500,500\n"
                                 "display 3 " +
                                 Prog(12).str() + "|Port|1|3|-1920,10,-1000,700\n";
    const std::string listing = PythonListing(file);
    EXPECT_EQ(listing, expected) << ReadAll(file);

    dm::CSet back;
    ASSERT_TRUE(back.Load(CString((root / "Bridge watch").string())));
    // The set's name comes from the folder, not from a field in the file.
    EXPECT_EQ(back.m_name, "Bridge watch");
    EXPECT_EQ(back.m_description, "Created by hand");
    EXPECT_EQ(back.m_templateDb, "survey.db");
    EXPECT_EQ(back.m_userName, "hydro");
    EXPECT_FALSE(back.m_open);
    ASSERT_EQ(back.Displays().size(), 3u);
    for (const dm::CDisplay* d : {&a, &b, &c})
    {
        const dm::CDisplay* r = back.FindDisplay(d->m_title, d->m_kind);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_active, d->m_active);
        EXPECT_FALSE(r->m_available) << "until the catalogue marks it";
        EXPECT_EQ(r->m_showState, d->m_showState);
        // Compares all four edges at once; RECT is four integers without padding between them.
        EXPECT_EQ(std::memcmp(&r->m_rcNormal, &d->m_rcNormal, sizeof(RECT)), 0);
    }
}

TEST(DisplaySet, SavingWithoutWindowStatesKeepsWhatTheFileHeld)
{
    const fs::path root = FreshFolder("keepstates");
    dm::CSet set("S", "", true);
    dm::CDisplay kept(12, "Kept", true, true);
    kept.m_rcNormal = RECT{1, 2, 3, 4};
    kept.m_showState = dm::kShowMaximized;
    set.AddDisplay(kept);
    set.AddDisplay(dm::CDisplay(3, "Dropped", true, true));
    ASSERT_TRUE(set.Save(CString(root.string()), true));

    set.RemoveDisplay(dm::CDisplay(3, "Dropped", true, true));
    // The pointer leads into the set, so the changes below alter the stored display itself.
    dm::CDisplay* k = set.FindDisplay("Kept", 12);
    k->m_active = false;
    k->m_rcNormal = RECT{100, 100, 200, 200};
    k->m_showState = dm::kShowNormal;
    dm::CDisplay added(1, "New", true, true);
    added.m_rcNormal = RECT{9, 9, 99, 99};
    set.AddDisplay(added);
    // Without window states, the file on disk supplies the active flag, rectangle and show state
    // of each display it already holds. The list of displays still comes from memory, so Dropped
    // disappears and New is added.
    ASSERT_TRUE(set.Save(CString(root.string()), false));

    dm::CSet back;
    ASSERT_TRUE(back.Load(CString((root / "S").string())));
    ASSERT_EQ(back.Displays().size(), 2u);
    EXPECT_EQ(back.FindDisplay("Dropped", 3), nullptr);
    const dm::CDisplay* rk = back.FindDisplay("Kept", 12);
    // The values of the first save return, active and right edge 3, although memory held inactive
    // and 200.
    EXPECT_TRUE(rk->m_active);
    EXPECT_EQ(rk->m_showState, dm::kShowMaximized);
    EXPECT_EQ(rk->m_rcNormal.right, 3);
    const dm::CDisplay* rn = back.FindDisplay("New", 1);
    EXPECT_FALSE(rn->m_active) << "a display new to the file is stored inactive";
    // With nothing in the file to keep, the rectangle comes from memory; the active flag does not,
    // although memory had it set.
    EXPECT_EQ(rn->m_rcNormal.right, 99);
}

// Hand-made and damaged files: each loads as the format says or fails.
TEST(DisplaySet, DamagedAndForeignFilesLoadAsTheFormatSays)
{
    const std::string nav = Prog(12).str();
    const std::string pos = "<PositionLeft>1</PositionLeft><PositionTop>2</PositionTop>"
                            "<PositionRight>301</PositionRight><PositionBottom>202</PositionBottom>";
    // The count limits the group numbers that are read. A count of 9 finds groups 3 and 7 and
    // skips the gaps, 1 leaves out group 2, and -5 reads none. One thousand million with a single
    // group must still load. Group numbers are matched as written, so Display_01 is not Display_1.
    const struct
    {
        const char* name;
        std::string groups;
        std::string count;
        int displays;
        // Without a State value, Iconic decides: -1 gives minimized and 0 normal. State 3 is
        // maximized, while 0 and 9 lie outside 1 to 3 and become normal.
        int showState; // of the display titled "T", when one loads
        bool active;
    } cases[] = {
        {"iconic", Group(1, "<Name>" + nav + "</Name><Title>T</Title><Iconic>-1</Iconic><Active>-1</Active>" + pos),
         "1", 1, dm::kShowMinimized, true},
        {"iconicfalse", Group(1, "<Name>" + nav + "</Name><Title>T</Title><Iconic>0</Iconic>" + pos), "1", 1,
         dm::kShowNormal, false},
        {"withexe", Group(1, "<Name>" + nav + ".exe</Name><Title>T</Title><State>3</State>" + pos), "1", 1,
         dm::kShowMaximized, false},
        {"upperexe", Group(1, "<Name>" + CString(nav.c_str()).MakeUpper().str() + ".EXE</Name><Title>T</Title>"), "1",
         1, dm::kShowNormal, false},
        {"unknown", Group(1, "<Name>NoSuchProgram</Name><Title>T</Title>"), "1", 0, 0, false},
        {"emptytitle", Group(1, "<Name>" + nav + "</Name><Title></Title>"), "1", 0, 0, false},
        {"state9", Group(1, "<Name>" + nav + "</Name><Title>T</Title><State>9</State>"), "1", 1, dm::kShowNormal,
         false},
        {"state0", Group(1, "<Name>" + nav + "</Name><Title>T</Title><State>0</State>"), "1", 1, dm::kShowNormal,
         false},
        {"hugecount", Group(1, "<Name>" + nav + "</Name><Title>T</Title>"), "1000000000", 1, dm::kShowNormal, false},
        {"negativecount", Group(1, "<Name>" + nav + "</Name><Title>T</Title>"), "-5", 0, 0, false},
        {"countbelowgroups",
         Group(1, "<Name>" + nav + "</Name><Title>T</Title>") + Group(2, "<Name>" + nav + "</Name><Title>U</Title>"),
         "1", 1, dm::kShowNormal, false},
        {"sparse",
         Group(7, "<Name>" + nav + "</Name><Title>T</Title>") + Group(3, "<Name>" + nav + "</Name><Title>U</Title>"),
         "9", 2, dm::kShowNormal, false},
        {"leadingzero", "<Display_01><Name>" + nav + "</Name><Title>T</Title></Display_01>", "1", 0, 0, false},
    };
    const fs::path root = FreshFolder("damaged");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / c.name;
        WriteSetFile(folder, c.name, c.groups, c.count);
        dm::CSet set;
        // A display with an unknown program or an empty title is dropped, but the load succeeds;
        // one bad group must not cost the user the rest of the set.
        ASSERT_TRUE(set.Load(CString(folder.string())));
        EXPECT_EQ(set.m_name, c.name);
        EXPECT_EQ(static_cast<int>(set.Displays().size()), c.displays);
        // Rows that load no display T skip these checks, so their state and active values mean
        // nothing.
        if (const dm::CDisplay* d = set.FindDisplay("T", 12))
        {
            EXPECT_EQ(d->m_showState, c.showState);
            EXPECT_EQ(d->m_active, c.active);
        }
    }
    // Missing values take the format's defaults.
    dm::CSet set;
    // One object is loaded three times, so the last result also shows that each load starts
    // afresh.
    ASSERT_TRUE(set.Load(CString((root / "unknown").string())));
    ASSERT_TRUE(set.Load(CString((root / "emptytitle").string())));
    WriteSetFile(root / "bare", "bare", Group(1, "<Name>" + nav + "</Name><Title>T</Title>"), "1");
    ASSERT_TRUE(set.Load(CString((root / "bare").string())));
    const dm::CDisplay* d = set.FindDisplay("T", 12);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->m_active);
    // A rectangle missing from the file is all zeros, unlike that of a display made in memory,
    // which starts at 500 by 500.
    EXPECT_EQ(d->m_rcNormal.left, 0);
    EXPECT_EQ(d->m_rcNormal.right, 0);
    EXPECT_EQ(d->m_rcNormal.bottom, 0);
}

TEST(DisplaySet, LoadFailuresLeaveTheSetEmpty)
{
    const fs::path root = FreshFolder("loadfail");
    std::ofstream(root / "afile") << "x";
    fs::create_directories(root / "nofile");
    fs::create_directories(root / "garbage");
    std::ofstream(root / "garbage" / "Settings.Displays.garbage.xml") << "<not xml";

    // Starts with a name and a display, so the checks show that a failed load clears what was
    // there.
    dm::CSet set("Old", "t", true);
    set.AddDisplay(dm::CDisplay(12, "x", true, true));
    EXPECT_FALSE(set.Load(CString((root / "afile").string())));
    EXPECT_TRUE(set.Displays().empty());
    // A path that is no folder gives no name. Once the folder exists its name is taken, even if
    // the set file is missing, as the "nofile" case shows.
    EXPECT_EQ(set.m_name, "");
    EXPECT_FALSE(set.Load(CString((root / "nofile").string())));
    EXPECT_EQ(set.m_name, "nofile");
    EXPECT_TRUE(set.Displays().empty());
    EXPECT_FALSE(set.Load(CString((root / "garbage").string())));
    EXPECT_TRUE(set.Displays().empty());
}

TEST(DisplaySet, NamesThatWouldLeaveTheDisplaysFolderAreNotSaved)
{
    const fs::path root = FreshFolder("badnames");
    // The name becomes both a folder and part of a file name, so it must be one plain path
    // component. The backslash is refused as well, although POSIX allows it in names.
    for (const char* name : {"", ".", "..", "a/b", "trail.", "trail ", "..\\x"})
    {
        dm::CSet set(name, "", true);
        set.AddDisplay(dm::CDisplay(12, "x", true, true));
        EXPECT_FALSE(set.Save(CString((root / "inner").string()), true)) << name;
    }
    EXPECT_FALSE(fs::exists(root / "Settings.Displays...xml"));
    EXPECT_TRUE(fs::is_empty(root) || !fs::exists(root / "inner" / "a"));
}

TEST(DisplaySet, DefaultSetIsCreatedOnceWithOneNavigationDisplay)
{
    const fs::path root = FreshFolder("default");
    // Returns the name of the set. The trailing slash is left on here and off in the second call;
    // both must reach the same folder.
    const CString name =
        dm::CreateDefaultDisplaySet(CString(root.string() + "/"), "Default", "Navigation", "t.db", "me");
    EXPECT_EQ(name, "Default");
    dm::CSet set;
    ASSERT_TRUE(set.Load(CString((root / "Default").string())));
    ASSERT_EQ(set.Displays().size(), 1u);
    const dm::CDisplay& d = set.Displays().begin()->second;
    EXPECT_EQ(d.m_kind, 12);
    EXPECT_EQ(d.m_title, "Navigation");
    EXPECT_TRUE(d.m_active);
    EXPECT_EQ(d.m_rcNormal.right, 500);
    EXPECT_EQ(set.m_templateDb, "t.db");
    // The fixed start of the text is compared; the rest is left open.
    EXPECT_EQ(set.m_description.Left(8), "Created ");

    // A set already on disk is kept as it is.
    set.AddDisplay(dm::CDisplay(3, "extra", true, true));
    ASSERT_TRUE(set.Save(CString(root.string()), true));
    EXPECT_EQ(dm::CreateDefaultDisplaySet(CString(root.string()), "Default", "Other", "", ""), "Default");
    ASSERT_TRUE(set.Load(CString((root / "Default").string())));
    // Two displays show that the second call neither rewrote the file nor added its own "Other".
    EXPECT_EQ(set.Displays().size(), 2u);
}

TEST(DisplaySet, WindowIdsParseBackIntoSetTitleAndKind)
{
    const std::string nav = Prog(12).str();
    const std::string ana = Prog(3).str();
    // Set names and titles may hold points, so the split is made at the first piece that is a
    // known program: S.nav.ana.T is kind 12 with the title ana.T. The program needs a point after
    // it, so Set.Title.nav fails, while S.nav. parses with an empty title. When no program is
    // found, all three fields stay empty.
    const struct
    {
        std::string id;
        std::string set;
        std::string title;
        int kind;
    } cases[] = {
        {"Set." + nav + ".Title", "Set", "Title", 12},
        {"Set.One." + nav + ".Title.Two", "Set.One", "Title.Two", 12},
        {"S." + nav + "." + ana + ".T", "S", ana + ".T", 12},
        {"Set." + CString(nav.c_str()).MakeLower().str() + ".t", "Set", "t", 12},
        {"Set.Other.Title", "", "", 0},
        {"Set.Title." + nav, "", "", 0},
        {"NoDots", "", "", 0},
        {"", "", "", 0},
        {"." + nav + ".T", "", "T", 12},
        {"S." + nav + ".", "S", "", 12},
    };
    for (const auto& c : cases)
    {
        dm::CDspIdString id(CString(c.id));
        EXPECT_EQ(id.m_kind, c.kind) << c.id;
        EXPECT_EQ(id.m_setName.str(), c.set) << c.id;
        EXPECT_EQ(id.m_title.str(), c.title) << c.id;
        // A kind alone is not enough: an id with an empty set name or title parses but cannot be
        // used.
        EXPECT_EQ(id.IsUsable(), c.kind != 0 && !c.set.empty() && !c.title.empty()) << c.id;
    }
    EXPECT_EQ(dm::FormatDisplayId("A.B", 12, "C.D"), CString(("A.B." + nav + ".C.D").c_str()));
}

TEST(DisplaySet, ObservedStatesMergeIntoTheSet)
{
    dm::CSet set("S", "", true);
    set.AddDisplay(dm::CDisplay(12, "Nav", true, true));
    set.AddDisplay(dm::CDisplay(3, "Off", false, true));
    dm::CDspLayOutMap states;
    const RECT moved{10, 20, 30, 40};
    // The first argument is a set of bits telling which values count. The 6 covers the show state
    // and the rectangle but not bit 1, the active flag, so the false passed beside it must not be
    // merged.
    states.Put(dm::FormatDisplayId("S", 12, "Nav"), dm::CDspLayOut(6, false, 3, moved));
    states.Put(dm::FormatDisplayId("S", 3, "Off"), dm::CDspLayOut(4, false, 1, moved));
    // An id of another set and one whose title is not in the set are both ignored, and neither
    // adds a display.
    states.Put(dm::FormatDisplayId("Other", 12, "Nav"), dm::CDspLayOut(1, false, 1));
    states.Put(dm::FormatDisplayId("S", 12, "Missing"), dm::CDspLayOut(1, false, 1));

    // Works on a copy, so the merge with rectangles further down starts from the unchanged set.
    dm::CSet noRects = set;
    EXPECT_TRUE(noRects.MergeWindowStates(states, false));
    EXPECT_EQ(noRects.FindDisplay("Nav", 12)->m_rcNormal.right, 500);
    EXPECT_EQ(noRects.FindDisplay("Nav", 12)->m_showState, 3);

    EXPECT_TRUE(set.MergeWindowStates(states, true));
    EXPECT_EQ(set.FindDisplay("Nav", 12)->m_rcNormal.right, 30);
    EXPECT_TRUE(set.FindDisplay("Nav", 12)->m_active) << "active was not among the flags";
    EXPECT_EQ(set.FindDisplay("Off", 3)->m_rcNormal.right, 500) << "inactive displays keep their rectangle";
    // The result tells whether anything changed. The same states again change nothing, so a caller
    // can use it to decide on saving.
    EXPECT_FALSE(set.MergeWindowStates(states, true)) << "nothing new";

    // Putting a state under an id already there merges field by field.
    states.Put(dm::FormatDisplayId("S", 12, "Nav"), dm::CDspLayOut(1, false, 2));
    const dm::CDspLayOut& merged = states.at(dm::FormatDisplayId("S", 12, "Nav").str());
    // The flags are joined, 6 and 1 giving 7. The new state brought the active flag alone, so its
    // show state 2 is dropped and the earlier 3 and the rectangle remain.
    EXPECT_EQ(merged.m_flags, 7u);
    EXPECT_FALSE(merged.m_active);
    EXPECT_EQ(merged.m_showState, 3);
    EXPECT_EQ(merged.m_rect.bottom, 40);
    // The active flag now counts, so the same entry that left Nav active before turns it inactive.
    EXPECT_TRUE(set.MergeWindowStates(states, true));
    EXPECT_FALSE(set.FindDisplay("Nav", 12)->m_active);
}
