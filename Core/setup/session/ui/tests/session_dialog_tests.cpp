// The session setup dialog offscreen: the bar it builds for the run's state,
// the page host's table, the OK checks with scripted answers and what OK and
// Cancel commit, the bar's menus.
#include <gtest/gtest.h>

#include "platform/win32/Process.h"

#include "Core/dialogs/ui/DiaEditCreateDynamicSurface.h"
#include "Core/dialogs/ui/DiaJobnumberHistory.h"
#include "Core/dialogs/ui/DiaProgress.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/JobNumberHistory.h"
#include "Core/setup/session/ui/SessionPlanningSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SetupPage.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/ascii/output/Tabolu.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/ui/base/ImageList.h"
#include "libraries/ui/base/ResourceBitmaps.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
// Flattens the bar to one string so that a whole layout is compared at once: groups in bar order
// joined by ";", written as the group id, a colon and the item ids joined by commas. Group 17
// without items followed by group 34 with item 35 gives "17:;34:35"; a bar without groups gives an
// empty string.
std::string BarText(CShortcutBarCtrl& bar)
{
    std::string out;
    for (int g = 0; g < bar.GetGroupCount(); ++g)
    {
        out += (g ? ";" : "") + std::to_string(bar.GetGroupId(g)) + ":";
        for (int i = 0; i < bar.GetItemCount(g); ++i)
            out += (i ? "," : "") + std::to_string(bar.GetItemId(g, i));
    }
    return out;
}

// The process's project becomes a project file saved in the folder.
bool UseProjectIn(CProjectSettings& project, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/Project.rps";
    // The file must exist before it can be loaded, and && skips the load when the save returned 0.
    // The callers pass the process-wide instance, so the project loaded here stays in place for
    // later tests until one of them loads another.
    return project.SaveProjectFile(file.c_str(), false) != 0 && project.LoadProjectFile(file.c_str()) != 0;
}

// The class of the page the host shows; a placeholder says so, since the
// operator reads "not available" there instead of the page.
QString ShownClass(CSessionProperty& host)
{
    QWidget* content = host.GetContent();
    // No content is a valid state and gives an empty string, which the page table below expects
    // for the pairs 10/99 and 99/1.
    if (!content)
        return {};
    // Asked before the object name is read: the prefix makes a placeholder differ from the real
    // page, so a table row such as "CSessionFixing" fails when the placeholder is shown in its
    // place.
    if (auto* placeholder = qobject_cast<CPlaceholderPage*>(content))
        return QStringLiteral("placeholder for ") + placeholder->ClassName();
    return content->objectName();
}
} // namespace

// Run state and start page are set before OnInitDialog, because that call builds the bar and picks
// the first page from them. A new fixture per row keeps the rows independent.
TEST(SessionSetupDialog, BarAndStartPageFollowTheRun)
{
    // A group or page of -1 asks for no particular start, shownGroup -1 leaves the shown page
    // unchecked and a null title leaves the title unchecked. shownPage has no such meaning: -1
    // there is a value to match, as for group 17, which has no items to select.
    struct Case
    {
        const char* name;
        int runMode;
        bool recording;
        bool dredging;
        unsigned flags;
        int group, page;
        const char* bar;
        int shownGroup, shownPage;
        const char* title;
    };
    // 973 is 0x3CD and already holds 0x200, 0x40 and 0x4, so the rows built on it share one flag
    // value and differ by run mode and start page. The recording row runs with 0x2A1, and its bar
    // has groups 23 and 25 where the online rows have 10 and 17.
    const Case cases[] = {
        {"online, Ctrl+L", 2, false, false, 973 | 0x200 | 0x40, -1, -1, "0:6,7,8,5,9;10:11,12,15;17:;34:35", -1, -1,
         nullptr},
        {"online, planning settings", 2, false, false, 973 | 0x200 | 0x40, 0, 8, "0:6,7,8,5,9;10:11,12,15;17:;34:35", 0,
         8, "Session Setup - Planning -  Settings"},
        {"online, Ctrl+2 storage", 2, false, false, 973 | 0x200 | 0x40 | 0x4, 10, -1,
         "0:6,7,8,5,9;10:11,12,15;17:;34:35", 10, 11, nullptr},
        {"online, Ctrl+3 fixing", 2, false, false, 973 | 0x200 | 0x40, 17, -1, "0:6,7,8,5,9;10:11,12,15;17:;34:35", 17,
         -1, "Session Setup - Fixing  "},
        {"recording, Ctrl+5 bargetrack", 2, true, true, 0x21 | 0x200 | 0x80, 23, -1,
         "0:6,7,8,5,9;23:;25:26,27,28,29,30;34:35", 23, -1, "Session Setup - Bargetrack  "},
        {"replay", 1, false, false, 973 | 0x200 | 0x40, 24, -1, "0:6,7,8,5,9;24:;34:35", 24, -1, nullptr},
        {"no run mode", 0, false, false, 973 | 0x200 | 0x40, 0, -1, "", -1, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        DialogFixture f(c.runMode, c.flags);
        f.dialog->Values().recording = c.recording;
        f.dialog->Values().dredging = c.dredging;
        f.dialog->Bar().initialGroup = c.group;
        f.dialog->Bar().initialPage = c.page;
        ASSERT_TRUE(f.dialog->OnInitDialog()) << c.name;
        EXPECT_EQ(BarText(f.dialog->ShortcutBar()), c.bar) << c.name;
        if (c.shownGroup != -1)
        {
            EXPECT_EQ(f.dialog->Property().ShownGroup(), c.shownGroup) << c.name;
            EXPECT_EQ(f.dialog->Property().ShownPage(), c.shownPage) << c.name;
        }
        if (c.title)
        {
            EXPECT_EQ(f.dialog->windowTitle().toStdString(), c.title) << c.name;
        }
        // Without a run mode the dialog still opens: OnInitDialog succeeds, but the bar has no
        // groups and the host no content, although the row asks for group 0.
        if (c.runMode == 0)
        {
            EXPECT_EQ(f.dialog->Property().GetContent(), nullptr) << c.name;
        }
        f.dialog->OnCancel();
    }
}

TEST(SessionSetupDialog, PageHostTableAndForcedRebuild)
{
    DialogFixture f;
    f.dialog->Storage().soundingFiles[0] = "/p/GridData/main.grd";
    ASSERT_TRUE(f.dialog->OnInitDialog());
    // The pages' image lists: the line types of icon set 4, the system types.
    ASSERT_NE(f.dialog->StateImages(), nullptr);
    EXPECT_EQ(f.dialog->StateImages()->GetImageCount(), 11);
    ASSERT_NE(f.dialog->SystemTypeImages(), nullptr);
    EXPECT_EQ(f.dialog->SystemTypeImages()->GetImageCount(), kSystemTypeImageCount);
    CSessionProperty& host = f.dialog->Property();
    struct Case
    {
        int group, page;
        int storedPage;
        const char* className;
    };
    // A page of -1 is replaced by the group's first page where there is one: group 0 stores 1, 10
    // stores 11, 18 stores 20, while 24 keeps -1. An explicit page is stored as asked even when it
    // has no page of its own: 0/42 shows CSessionPlanning and 10/99 shows nothing, yet 42 and 99
    // are what the host remembers.
    const Case cases[] = {
        {0, -1, 1, "CSessionPlanning"},
        {0, 2, 2, "CSessionPlanning"},
        {0, 3, 3, "CSessionPlanning"},
        {0, 4, 4, "CSessionPlanning"},
        {0, 8, 8, "CSessionPlanningSettings"},
        {0, 42, 42, "CSessionPlanning"},
        {0, 6, 6, "CSessionLineDatabases"},
        {10, -1, 11, "CSessionStorageDatabase"},
        {10, 99, 99, ""},
        {17, 5, 5, "CSessionFixing"},
        {18, -1, 20, "CSessionAnchorVesselSetup"},
        {24, -1, -1, "CSessionBatchInfo"},
        {25, -1, 26, "CSessionDredgingDesign"},
        {31, 33, 33, "CSessionEventingSetup"},
        {34, -1, 35, "CSessionMonitoringAreas"},
        {99, 1, 1, ""},
    };
    for (const Case& c : cases)
    {
        // Forced, so that a row is made even if it equals what the host already shows, and the
        // result does not hang on the order of the rows.
        host.ShowPage(c.group, c.page, 0, true);
        EXPECT_EQ(host.ShownPage(), c.storedPage) << c.group << "/" << c.page;
        EXPECT_EQ(ShownClass(host).toStdString(), c.className) << c.group << "/" << c.page;
    }

    // The same triple unforced is not made again; forced, it is.
    host.ShowPage(0, 8, 0, false);
    const int made = host.CreatedCount();
    host.ShowPage(0, 8, 0, false);
    EXPECT_EQ(host.CreatedCount(), made);
    host.ShowPage(0, 8, 0, true);
    EXPECT_EQ(host.CreatedCount(), made + 1);
    // (0, -1) is stored as (0, 1), so a second (0, -1) makes the page again.
    host.ShowPage(0, -1, 0, false);
    host.ShowPage(0, -1, 0, false);
    // The forced call brought the count to made + 1. The first (0, -1) differs from the stored (0,
    // 8) and makes one more page; its repeat differs from the stored (0, 1) and makes the third.
    EXPECT_EQ(host.CreatedCount(), made + 3);

    // The sounding-grid sheet names its tabs after the grids' files; a grid
    // that is off (or whose file is missing) is "Disabled".
    host.ShowPage(10, 13, 0, false);
    auto* sheet = qobject_cast<QTabWidget*>(host.GetContent());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->count(), 2);
    // soundingFiles[0] was given a path above, so this also shows that a path alone is not enough
    // to name a tab after its file.
    EXPECT_EQ(sheet->tabText(0), "Disabled");
    EXPECT_EQ(sheet->tabText(1), "Disabled");
    f.dialog->OnCancel();
}

TEST(SessionSetupDialog, OkChecksStopWithTheirMessages)
{
    // The answers feed the scripted boxes in order; once they run out, a box returns the default
    // answer of its style. A null messageStart means that no box may appear at all. The two
    // Untitled rows differ only in the answer: Yes lets OK go on, No keeps the dialog open.
    struct Case
    {
        const char* name;
        int mainFormat;
        const char* mainFile;
        bool dynamicWithoutSystems;
        const char* database;
        std::deque<int> answers;
        bool accepted;
        const char* messageStart;
    };
    const Case cases[] = {
        {"5064", 1, "", false, "/p/Database/a.db", {}, false, "The main grid is enabled"},
        {"5148", 0, "", true, "/p/Database/a.db", {}, false, "A Dynamic Surface must contain"},
        {"5154", 0, "", false, "/p/Database/a|b.db", {}, false, "The filename contains"},
        {"2344 No", 0, "", false, "/p/Database/Untitled.db", {IDNO}, false, "No filename specified."},
        {"2344 Yes", 0, "", false, "/p/Database/Untitled.db", {IDYES}, true, "No filename specified."},
        {"passes", 1, "/p/GridData/main.grd", false, "/p/Database/a.db", {}, true, nullptr},
    };
    for (const Case& c : cases)
    {
        DialogFixture f;
        f.dialog->Storage().mainGridKind = c.mainFormat;
        f.dialog->Storage().soundingFiles[0] = c.mainFile;
        if (c.dynamicWithoutSystems)
        {
            // The dynamic surface has its kind in gridKinds[2] but its file in soundingFiles[3].
            // The main grid has a kind field of its own and takes file index 0, so the two arrays
            // are one apart here.
            f.dialog->Storage().gridKinds[2] = 3;
            f.dialog->Storage().soundingFiles[3] = "/p/s/surface.kvt";
        }
        f.dialog->Storage().databasePath = c.database;
        f.boxes->answers = c.answers;
        ASSERT_TRUE(f.dialog->OnInitDialog());
        f.dialog->OnOK();
        EXPECT_EQ(f.dialog->result() == QDialog::Accepted, c.accepted) << c.name;
        if (c.messageStart)
        {
            // Exactly one box: a failing check ends OK at its own message, and after a Yes no
            // further check speaks up. Searching backwards from position 0 can match at the start
            // of the text alone, so this is a prefix test.
            ASSERT_EQ(f.boxes->texts.size(), 1u) << c.name;
            EXPECT_EQ(f.boxes->texts[0].rfind(c.messageStart, 0), 0u) << f.boxes->texts[0];
        }
        else
            EXPECT_TRUE(f.boxes->texts.empty()) << c.name;
        // A stopped OK leaves the dialog open, so it is closed here before the fixture goes.
        if (!c.accepted)
            f.dialog->OnCancel();
    }
}

TEST(SessionSetupDialog, JobNumberCommitsOnOkAndIsRestoredOnCancel)
{
    CProjectSettings& project = CProjectSettings::Instance();
    // The change is announced only once the project's file holds it: the
    // project has a file of its own here.
    ASSERT_TRUE(UseProjectIn(project, std::string(std::getenv("HOME")) + "/project-job-number"));
    // Relies on the PrivateHome environment, which sets HOME and XDG_DATA_HOME before the tests
    // run. Without it getenv could return null, or the test would overwrite the user's own
    // history.
    const std::string history = std::string(std::getenv("XDG_DATA_HOME")) + "/RUX/Dorvu/jobnumber_history.txt";
    std::filesystem::create_directories(std::filesystem::path(history).parent_path());
    std::ofstream(history, std::ios::binary) << "12\r\n15\r\n";
    project.SetJobNumber("15");

    for (int runMode : {1, 2})
    {
        // Cancel: whatever a page set, the project keeps the number it had.
        DialogFixture cancelled(runMode);
        ASSERT_TRUE(cancelled.dialog->LoadJobNumbers());
        // The project's current number comes first and the file's lines follow in their order.
        // Repeats are kept at this stage, which is why 15 appears twice.
        EXPECT_EQ(cancelled.dialog->JobNumbers().numbers, (std::vector<CString>{"15", "12", "15"}));
        project.SetJobNumber("99");
        cancelled.dialog->JobNumbers().numbers.front() = "99";
        cancelled.dialog->OnCancel();
        // With 15 back in the project, the next run mode starts from the same state and can expect
        // the same list.
        EXPECT_EQ(project.GetJobNumber(), CString("15")) << runMode;
    }

    // OK: a changed number is the project's, the history is rewritten and the change announced.
    DialogFixture f;
    f.dialog->LoadJobNumbers();
    // The list is now 21, 15, 12, 15. It is changed before OnInitDialog, so the test also needs
    // opening the dialog to leave a loaded list alone. OK takes the first entry as the project's
    // number.
    f.dialog->JobNumbers().numbers.insert(f.dialog->JobNumbers().numbers.begin(), "21");
    ASSERT_TRUE(f.dialog->OnInitDialog());
    f.dialog->OnOK();
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(project.GetJobNumber(), CString("21"));
    std::ifstream in(history, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Repeats are dropped on writing and the first occurrence is kept: 21, 15, 12, 15 becomes 21,
    // 15, 12.
    EXPECT_EQ(written, "21\r\n15\r\n12\r\n");
    EXPECT_EQ(f.doc.broadcasts, 1);

    // A history that cannot be written is reported; OK still closes.
    DialogFixture failing;
    // Directories cannot be created under /proc, not even by root, so the write fails whoever runs
    // the test. The path is set before the load; with no file to read, the list still holds the
    // project's current number, which makes front() valid below.
    failing.dialog->JobNumbers().historyPath = "/proc/rux-no-such/jobnumber_history.txt";
    failing.dialog->LoadJobNumbers();
    failing.dialog->JobNumbers().numbers.front() = "22";
    ASSERT_TRUE(failing.dialog->OnInitDialog());
    failing.dialog->OnOK();
    EXPECT_EQ(failing.dialog->result(), QDialog::Accepted);
    bool reported = false;
    // All texts are searched, since the position of this message among possible others is not what
    // the test is about.
    for (const std::string& text : failing.boxes->texts)
        reported = reported || text.find("job number history") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST(SessionSetupDialog, ContextMenuAndLineDatabaseMenus)
{
    DialogFixture f(2, 0x1 | 0x200);
    f.dialog->Bar().initialGroup = 0;
    ASSERT_TRUE(f.dialog->OnInitDialog());
    QMenu menu;
    f.dialog->BuildContextMenu(menu);
    QStringList texts;
    // Separators are written as "-" so that the grouping of the commands is compared along with
    // their texts.
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts.join('|').toStdString(), "Small Icons|Large Icons|-|Planning (Old)|Planning (New)");

    // "Planning (New)" with only 0x1 set: old style instead, told to the document at once.
    f.dialog->OnContextCommand(kCmdPlanningNew);
    // The flags go from 0x201 to 0x1200: 0x1 is taken out, 0x1000 is put in and 0x200 is kept.
    EXPECT_EQ(f.doc.showSessionFlag, 0x1000u | 0x200u);
    ASSERT_EQ(f.boxes->texts.size(), 1u);
    EXPECT_EQ(f.boxes->texts[0], "Changes made will have effect the next time you open this dialog");
    EXPECT_EQ(f.dialog->ShortcutBar().GetItemCount(0), 5) << "the bar itself is not rebuilt";

    f.dialog->OnContextCommand(kCmdSmallIcons);
    EXPECT_TRUE(f.dialog->ShortcutBar().IsSmallIcons(0));

    // Add is offered below ten line databases; MRU is greyed while empty.
    QMenu add;
    f.dialog->BuildLineDatabaseMenu(add, 2);
    ASSERT_GE(add.actions().size(), 2);
    EXPECT_TRUE(add.actions()[0]->isEnabled());
    EXPECT_FALSE(add.actions()[1]->isEnabled());
    // Commands past the lists are ignored (the lists are empty here).
    f.dialog->OnLineDatabaseCommand(CDiaSessionSetup::kCmdMruFirst + 3);
    f.dialog->OnLineDatabaseCommand(CDiaSessionSetup::kCmdRemoveFirst + 9);
    // Still the one box from the planning command: an index beyond its list is dropped without a
    // message.
    EXPECT_EQ(f.boxes->texts.size(), 1u);
    f.dialog->OnCancel();
}

TEST(SessionSetupDialog, OkWritesTheWsvHeaderAtTheStartOfItsFile)
{
    CProjectSettings& project = CProjectSettings::Instance();
    const std::string folder = std::string(std::getenv("HOME")) + "/project-wsv";
    ASSERT_TRUE(UseProjectIn(project, folder));
    const std::string file =
        std::string(project.GetFolder(kProjectFolderSupport, false).GetString()) + "/wsvheader.bin";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // An older, longer file: the record replaces its start, the rest stays.
    std::ofstream(file, std::ios::binary) << std::string(600, 'x');

    DialogFixture f;
    std::array<std::uint8_t, kWsvUserHeaderSize> record{};
    // The fill byte 0x5A differs from the old file's 'x' (0x78), so a byte read back shows which
    // of the two it came from.
    record.fill(0x5A);
    f.dialog->m_WsvHeader = record;
    ASSERT_TRUE(f.dialog->OnInitDialog());
    f.dialog->OnOK();
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Checked first because the lines below cut the text at kWsvUserHeaderSize. A write that
    // truncated the file would leave it at the record's size, and one that appended would make it
    // longer than 600. The 600 has to stay above kWsvUserHeaderSize, or there is no tail left to
    // compare.
    ASSERT_EQ(written.size(), 600u);
    EXPECT_EQ(written.substr(0, kWsvUserHeaderSize), std::string(kWsvUserHeaderSize, '\x5A'));
    EXPECT_EQ(written.substr(kWsvUserHeaderSize), std::string(600 - kWsvUserHeaderSize, 'x'));
    EXPECT_TRUE(f.boxes->texts.empty());
}

// OK saves the ASCII output layouts marked modified and lists the enabled
// ones for the document; a layout that cannot be saved is reported and OK
// still closes.
TEST(SessionSetupDialog, OkSavesModifiedAsciiHeadersAndListsTheEnabledOnes)
{
    CProjectSettings& project = CProjectSettings::Instance();
    const std::string folder = std::string(std::getenv("HOME")) + "/project-ascii";
    ASSERT_TRUE(UseProjectIn(project, folder));
    const std::string layouts = GetTemplateFolder(3, &project).GetString();
    std::filesystem::create_directories(layouts);
    // Each layout writes its own file in the project folder.
    const auto layout = [&](const char* enabled, const char* file) {
        return std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Template>\n<Layout Name=\"Minimal\">\n"
                           "<Header Mode=\"Log File\">\n<Output Enabled=\"") +
               enabled + "\" Folder=\"" + folder + "\" Filename=\"" + file +
               "\"/>\n</Header>\n<Items>\n<Item Id=\"Vessel Name\"/>\n</Items>\n</Layout>\n</Template>\n";
    };
    std::ofstream(layouts + "/a.xml") << layout("1", "a.log");
    std::ofstream(layouts + "/b.xml") << layout("0", "b.log");
    std::ofstream(layouts + "/c.xml") << layout("1", "c.log");
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    const std::string bBefore = bytes(layouts + "/b.xml");

    DialogFixture f;
    // Starts with a stale entry, so the expected result also proves that OK replaces the list
    // instead of adding to it. The dialog holds a pointer to this vector, which therefore has to
    // live through OnOK.
    std::vector<std::string> outputs{"/old/left-over.xml"};
    f.dialog->m_pAsciiOutputs = &outputs;
    ASSERT_TRUE(f.dialog->OnInitDialog());
    f.dialog->LoadAsciiHeaders();
    ASSERT_NE(f.dialog->m_pAsciiHeaders, nullptr);
    const std::vector<std::unique_ptr<CTaboluHeader>>& headers = *f.dialog->m_pAsciiHeaders;
    // The indices below take the headers in file name order: 0 is a.xml, 1 is b.xml and 2 is
    // c.xml. A different load order would change the wrong layouts.
    ASSERT_EQ(headers.size(), 3u);
    // a.xml: switched off on a page; c.xml: its file gone from under it.
    headers[0]->m_output.m_flags &= ~CQOutput::kEnabled;
    headers[0]->m_modified = 1;
    // The folder "gone" is not created, so saving c.xml fails. The layout stays enabled, and c.log
    // is expected in the document's list despite the failed save, while a.log drops out because
    // its flag was cleared above.
    headers[2]->m_filePath = (folder + "/gone/c.xml").c_str();
    headers[2]->m_modified = 1;
    // The reference headers points into memory owned by the dialog and must not be used after this
    // call. The outcome is therefore read back from the files.
    f.dialog->OnOK();
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);

    // The document's list names the files the enabled layouts write.
    EXPECT_EQ(outputs, std::vector<std::string>{folder + "/c.log"});
    // (The dialog has released its headers with its window.)
    CTaboluXml back;
    ASSERT_TRUE(back.Load((layouts + "/a.xml").c_str(), 3));
    EXPECT_EQ(back.m_header.m_output.m_flags & CQOutput::kEnabled, 0u);
    EXPECT_EQ(bytes(layouts + "/b.xml"), bBefore) << "an unmodified layout is not written";
    ASSERT_EQ(f.boxes->texts.size(), 1u);
    EXPECT_EQ(f.boxes->texts[0], "Could not save to " + folder +
                                     "/gone/c.xml\n\nMake sure that the path and filename are correct and that the "
                                     "file is not write-protected");
}

// "Add" without a path asks for a line database in the project's line folder
// under its own title; a cancelled choice adds nothing.
TEST(SessionSetupDialog, AddLineDatabaseAsksUnderItsTitle)
{
    // Cancels and keeps the title of each run, so the test can tell how often it was asked as well
    // as under which title.
    class Dialogs : public Rux::IFileDialogService
    {
    public:
        int RunFileDialog(CRUXFileDialog& dialog) override
        {
            titles.push_back(dialog.GetPresets().title.GetString());
            return IDCANCEL;
        }
        bool BrowseForFolder(CString&, const CString&, QWidget*, bool) override { return false; }
        std::vector<std::string> titles;
    } dialogs;
    // Declared after dialogs, so the dialog, which is given a plain pointer to that service, is
    // destroyed first.
    DialogFixture f;
    f.dialog->m_fileDialogs = &dialogs;
    ASSERT_TRUE(f.dialog->OnInitDialog());
    EXPECT_FALSE(f.dialog->AddLineDatabase(""));
    ASSERT_EQ(dialogs.titles.size(), 1u);
    EXPECT_EQ(dialogs.titles[0], std::string("Select Linedatabase from ") +
                                     CProjectSettings::Instance().GetLineDataFolder(false).GetString());
    EXPECT_EQ(f.session.GetLineDatabases(nullptr), 0);
    f.dialog->OnCancel();
}

// Templates previewed on the pages read the setup's working copies: the
// session, the vessel of its objects, the job number, the storage database
// typed and the dumping material; the sub-dialogs come from the factories.
TEST(SessionSetupDialog, TemplatesReadTheWorkingCopiesAndSubDialogsComeFromTheFactories)
{
    CProjectSettings& project = CProjectSettings::Instance();
    // The project settings outlive this test, so the number is kept here and put back at the end;
    // otherwise 24-117 would carry over into tests that run later.
    const CString jobBefore = project.GetJobNumber();
    project.SetJobNumber("24-117");
    DialogFixture f;
    CObjDefList objects;
    sObjDef vessel{};
    vessel.id = 1;
    std::snprintf(vessel.name, sizeof vessel.name, "%s", "Seahorse");
    objects.AddTail(new sObjDef(vessel));
    f.dialog->Links().objects = &objects;
    Rux::App::sSessionSetupRun run;
    f.dialog->Dredging().setup.Dumping.Material.Description = "Coarse sand";
    f.dialog->Links().run = &run;
    f.dialog->Storage().databasePath = "/p/Database/Harbour 3.db";
    ASSERT_TRUE(f.dialog->OnInitDialog());

    // One source draws on several places: the vessel comes from the linked object list, the job
    // number from the project settings and the material from the dredging setup. Each was given a
    // distinct value above, so a mix-up would show.
    Rux::FormatSpecifier::FormatSpecifierSourceDiaSessionSetup source(*f.dialog);
    EXPECT_EQ(&f.dialog->SetupSession(), &f.session);
    EXPECT_EQ(source.GetVesselName(), "Seahorse");
    EXPECT_EQ(source.GetJobNumber(), "24-117");
    EXPECT_EQ(source.GetMaterialName(), "Coarse sand");
    EXPECT_EQ(f.dialog->EditedStorageDatabasePath(), "/p/Database/Harbour 3.db");
    EXPECT_EQ(source.GetSteeredNodeName(), "") << "no running document";

    std::unique_ptr<CDiaEditCreateDynamicSurface> surface = f.dialog->m_makeDynamicSurface(&f.dialog->Property());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->parentWidget(), &f.dialog->Property());
    surface->OnInitDialog();
    // The name is derived from this format text. The job number and the vessel in the expected
    // result come from the setup behind the dialog, as nothing was typed into the surface dialog
    // itself.
    surface->FormatEdit()->setText(CDiaEditCreateDynamicSurface::kDefaultFormat);
    EXPECT_EQ(surface->NameEdit()->text().toStdString(), "Dynamic Surface - 24-117 - Seahorse");

    f.dialog->JobNumbers().numbers = {"24-117", "23-090", "24-117"};
    std::unique_ptr<CDiaJobnumberHistory> jobs = f.dialog->m_makeJobNumberHistory(f.dialog.get());
    ASSERT_NE(jobs, nullptr);
    // The factory hands the list over as it stands, order and repeat included; repeats are removed
    // when OK writes the history.
    EXPECT_EQ(jobs->m_jobNumbers, (std::vector<std::string>{"24-117", "23-090", "24-117"}));
    EXPECT_NE(f.dialog->m_makeProgress(f.dialog.get()), nullptr);
    f.dialog->OnCancel();
    project.SetJobNumber(jobBefore);
}

TEST(SessionSetupDialog, FolderWatchAndProcessWait)
{
    CProjectSettings& project = CProjectSettings::Instance();
    const std::string folder = std::string(std::getenv("HOME")) + "/project-watch";
    ASSERT_TRUE(UseProjectIn(project, folder));
    const std::string layouts = GetTemplateFolder(3, &project).GetString();
    std::filesystem::create_directories(layouts);

    // A receiver that counts the timer events 100 the watch posts.
    struct Receiver : QObject
    {
        int events = 0;
        void timerEvent(QTimerEvent* e) override { events += e->timerId() == 100; }
    } receiver;
    // Declared after receiver, so the dialog and its watch are gone before the object they post
    // to.
    DialogFixture f;
    ASSERT_TRUE(f.dialog->OnInitDialog());
    f.dialog->StartFolderWatch(&receiver);
    EXPECT_TRUE(f.dialog->IsFolderWatchRunning());
    std::ofstream(layouts + "/Layout.xml") << "<x/>";
    // At most 50 waits of 20 ms, about one second, ended early by the first event. qWait runs the
    // event loop, without which a posted event would not arrive. Writing one file can cause
    // several notifications, hence the check for more than zero instead of an exact count.
    for (int i = 0; i < 50 && receiver.events == 0; ++i)
        QTest::qWait(20);
    EXPECT_GT(receiver.events, 0);

    // While the process runs the dialog is disabled; afterwards enabled again.
    Rux::SpawnOptions sleeper;
    sleeper.program = "/bin/sh";
    sleeper.args = {"-c", "sleep 0.2"};
    Rux::Process process = Rux::Process::Spawn(sleeper);
    ASSERT_TRUE(process.Valid());
    bool disabledWhileRunning = false;
    // Fires 50 ms into a process that sleeps for 200 ms, so the state is sampled during the wait.
    // This works only if WaitWhileProcessRuns keeps the event loop turning; a blocking wait would
    // leave the flag false.
    QTimer::singleShot(50, f.dialog.get(), [&]() { disabledWhileRunning = !f.dialog->isEnabled(); });
    f.dialog->WaitWhileProcessRuns(nullptr, process);
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_TRUE(f.dialog->isEnabled());
    EXPECT_FALSE(process.IsRunning());

    // OK stops the watch.
    f.dialog->OnOK();
    EXPECT_FALSE(f.dialog->IsFolderWatchRunning());
}

TEST(SessionSetupDialog, EventingTitleAndRebuildOnProjectSettings)
{
    // Both lists are declared before the fixture, so they outlive the dialog that is given
    // pointers to them.
    CSysDefList systems;
    CObsDefList observations;
    auto system = CSysDefList::NewRecord();
    system->id = 4;
    system->type = 23;
    std::strcpy(system->name, "Event Logger");
    systems.Adopt(std::move(system));
    auto obs = CObsDefList::NewRecord();
    obs->id = 4001;
    // Ties the observation to the system above. The title follows this chain: event data 4001
    // finds the observation, its systemId 4 finds the system, and that system's name is shown. The
    // second event's 9999 matches no observation, so the chain breaks at once and the title says
    // "Unknown System".
    obs->systemId = 4;
    obs->type = 61;
    std::strcpy(obs->name, "Events");
    observations.Adopt(std::move(obs));

    DialogFixture f(2, 0x100 | 0x1);
    f.dialog->Links().systems = &systems;
    f.dialog->Links().observations = &observations;
    f.dialog->Bar().events = {{"Logger events", 4001}, {"Lost events", 9999}};
    f.dialog->Bar().initialGroup = 31;
    ASSERT_TRUE(f.dialog->OnInitDialog());
    CShortcutBarCtrl& bar = f.dialog->ShortcutBar();
    // A position in the bar, not the id 31; the calls below take positions. A negative result
    // would mean that the group was not built.
    const int eventing = bar.FindGroupById(31);
    ASSERT_GE(eventing, 0);
    // Item 1 is the first event and item 2 the second, so another item sits at position 0. The
    // host tells the events apart by its data value, here 4001.
    bar.SelectItem(eventing, 1);
    EXPECT_EQ(f.dialog->windowTitle().toStdString(), "Session Setup - Eventing - Event Logger");
    EXPECT_EQ(f.dialog->Property().ShownPage(), 33);
    EXPECT_EQ(f.dialog->Property().ShownData(), 4001);
    bar.SelectItem(eventing, 2);
    EXPECT_EQ(f.dialog->windowTitle().toStdString(), "Session Setup - Eventing - Unknown System");

    // A project-settings change rebuilds the bar and keeps the icon size and the selection.
    f.dialog->OnContextCommand(kCmdSmallIcons);
    // The reference bar and the position in eventing are used again afterwards: the same control
    // is refilled, and group 31 is expected back in the same place.
    f.dialog->OnProjectSettingsChanged();
    EXPECT_EQ(bar.GetOpenGroup(), eventing);
    EXPECT_EQ(bar.GetSelectedItem(), 2);
    EXPECT_TRUE(bar.IsSmallIcons(0));
    EXPECT_EQ(f.dialog->Property().ShownData(), 9999);
    f.dialog->OnCancel();
}
