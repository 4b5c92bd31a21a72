// The planning pages in the running program: the Controller started online
// on the demonstration project (two line databases, their lines selected),
// in this process so that the test works the modal session setup as an
// operator does. The planning group lists the demonstration's line
// databases; the last line of the planning grid made first and OK becomes
// the current line of the document, of the worker's first line record and
// of the session buffer the modules read; "Send" writes the waypoint file
// in the folder the program started in, and closing the program removes it.
#include "Core/session/Session.h"
#include "Core/session/SessionChannel.h"
#include "Core/setup/session/PlanningOrder.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionLineDatabases.h"
#include "Core/setup/session/ui/SessionLinePlanning.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SetupPage.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/worker/DocumentMutex.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/QGridCtrl.h"
#include "Core/app/LineCommands.h"
#include "Core/app/RunState.h"

#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
const auto* g_planningHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using controller_in_process::ReadText;
using controller_in_process::RunningController;
using controller_in_process::RunUntil;

std::string CurrentLineOf(const CSession& session)
{
    const CSurveyLine* line = session.GetCurrentLine();
    return line ? line->GetLineName() : std::string();
}
} // namespace

// The program writes the waypoint file into the folder it starts in and
// removes it when it closes: the test starts it in a folder of its own, as
// the other program tests run beside it start in the build folder.
struct StartFolder
{
    std::filesystem::path before = std::filesystem::current_path();
    explicit StartFolder(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    ~StartFolder() { std::filesystem::current_path(before); }
};

TEST(SessionPlanningProgram, ALineMadeFirstBecomesTheCurrentLineAndSendWritesTheWaypointFile)
{
    const StartFolder start(shell_test::PrivateHome::Dir() + "/session-planning-start");
    RunningController c{"session-planning"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    const std::string waypoints = Rux::SessionSetup::LineCoordinatesPath();
    EXPECT_EQ(std::filesystem::path(waypoints).filename(), "DpCoordinates.rux");

    std::string moved;
    int databases = 0;
    bool sent = false;
    QString opened;
    c.frame->SessionSetup()->m_runModal = [&](Rux::SessionSetup::CDiaSessionSetup& d) {
        // The planning group opens on the line databases.
        if (QWidget* shown = d.Property().GetContent())
            opened = shown->objectName();
        if (auto* page = qobject_cast<Rux::SessionSetup::CSessionLineDatabases*>(d.Property().GetContent()))
            databases = page->FileList().GetRowCount() - 1;
        d.Property().ShowPage(0, 7, 0, true);
        auto* page = qobject_cast<Rux::SessionSetup::CSessionLinePlanning*>(d.Property().GetContent());
        EXPECT_NE(page, nullptr);
        if (!page)
        {
            d.OnCancel();
            return d.result();
        }
        QGridCtrl& g = page->Grid();
        const int last = g.GetRowCount() - 1;
        EXPECT_GE(last, 2);
        moved = g.GetItemText(last, 1).toStdString();
        g.SetFocusCell(last, 1);
        g.SetSelectedRange(last, 0, last, g.GetColumnCount() - 1);
        page->OnGridClick(last, 1);
        page->OnCommand(Rux::SessionSetup::CSessionLinePlanning::kCmdMakeFirst);
        EXPECT_EQ(g.GetItemText(1, 1).toStdString(), moved);
        page->OnSend(); // the headless boxes answer OK and Yes
        sent = std::filesystem::exists(waypoints);
        d.OnOK();
        return d.result();
    };
    ASSERT_TRUE(c.frame->RunCommand(3201));
    EXPECT_EQ(opened, "CSessionLineDatabases");
    EXPECT_EQ(databases, 2);
    ASSERT_FALSE(moved.empty());
    ASSERT_TRUE(sent);
    const std::string file = ReadText(waypoints);
    EXPECT_NE(file.find("PRO="), std::string::npos);
    EXPECT_NE(file.find(", " + moved + ","), std::string::npos) << file;

    // The document, the worker's line record and the modules' session buffer.
    {
        Rux::App::CDocumentMutex& mutex = c.Doc().Mutex();
        ASSERT_TRUE(mutex.Wait(false));
        EXPECT_EQ(CurrentLineOf(c.Doc().Session()), moved);
        mutex.Release();
    }
    EXPECT_TRUE(RunUntil([&] {
        Rux::App::CDocumentMutex& mutex = c.Doc().Mutex();
        if (!mutex.Wait(false))
            return false;
        const std::string name = c.Doc().Lines().LineRecord(0).name;
        mutex.Release();
        return name == moved;
    })) << "the worker's line record";
    EXPECT_TRUE(RunUntil([&] {
        CSessionChannel channel(CSessionChannel::kSessionBuffer);
        CSession module;
        return channel.Open(true) && channel.Read(module) && CurrentLineOf(module) == moved;
    })) << "the session buffer";

    c.frame->CloseWithoutConfirmation();
    QApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(waypoints));
}

// Removing a line database and adding it again, as the bar's menu does: the
// right pane shows the Planning page both times, not a placeholder.
TEST(SessionPlanningProgram, PlanningPageFollowsRemoveAndAddOfALineDatabase)
{
    const StartFolder start(shell_test::PrivateHome::Dir() + "/session-planning-databases");
    RunningController c{"session-planning-databases"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));

    std::vector<std::string> shown;
    c.frame->SessionSetup()->m_runModal = [&](Rux::SessionSetup::CDiaSessionSetup& d) {
        std::vector<CString> files;
        d.Links().session->GetLineDatabases(&files);
        EXPECT_EQ(files.size(), 2u);
        if (files.empty())
        {
            d.OnCancel();
            return d.result();
        }
        const CString removed = files[0];
        const auto shownNow = [&] {
            QWidget* content = d.Property().GetContent();
            const bool placeholder = qobject_cast<Rux::SessionSetup::CPlaceholderPage*>(content) != nullptr;
            shown.push_back(!content ? std::string()
                                     : (placeholder ? "placeholder " : "") + content->objectName().toStdString());
        };
        d.OnLineDatabaseCommand(Rux::SessionSetup::CDiaSessionSetup::kCmdRemoveFirst); // the boxes answer Yes
        shownNow();
        EXPECT_TRUE(d.AddLineDatabase(removed));
        shownNow();
        d.OnCancel();
        return d.result();
    };
    ASSERT_TRUE(c.frame->RunCommand(3201));
    EXPECT_EQ(shown, (std::vector<std::string>{"CSessionPlanning", "CSessionPlanning"}));
    c.frame->CloseWithoutConfirmation();
    QApplication::processEvents();
}

// Line Planning on the demonstration, opened with Ctrl+L: each selected line
// of each of its two line databases is one row, and no row shows the line of
// another (the second database holds cross lines of its own).
TEST(SessionPlanningProgram, TheDemonstrationListsEachLineOnce)
{
    const StartFolder start(shell_test::PrivateHome::Dir() + "/session-planning-once");
    RunningController c{"session-planning-once"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));

    std::vector<std::string> rows, names;
    bool opened = false;
    c.frame->SessionSetup()->m_runModal = [&](Rux::SessionSetup::CDiaSessionSetup& d) {
        opened = true;
        d.Property().ShowPage(0, 7, 0, true);
        auto* page = qobject_cast<Rux::SessionSetup::CSessionLinePlanning*>(d.Property().GetContent());
        EXPECT_NE(page, nullptr);
        if (page)
        {
            QGridCtrl& g = page->Grid();
            for (int row = g.GetFixedRowCount(); row < g.GetRowCount(); ++row)
            {
                // The line as the row shows it: all but its place in the
                // order and the file it comes from.
                std::string text;
                for (int col = 0; col < g.GetColumnCount(); ++col)
                {
                    const QString header = g.GetItemText(0, col).trimmed();
                    if (!header.startsWith("Priority") && header != "File Name")
                        text += g.GetItemText(row, col).toStdString() + "|";
                }
                rows.push_back(text);
                names.push_back(g.GetItemText(row, 1).toStdString());
            }
        }
        d.OnCancel();
        return d.result();
    };
    QWidget* focus = c.frame->focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(c.frame.get()), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(RunUntil([&] { return opened; }, std::chrono::seconds(20)));
    std::set<std::string> distinct(rows.begin(), rows.end());
    EXPECT_EQ(distinct.size(), rows.size()) << ::testing::PrintToString(rows);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Cross 1", "Cross 2", "Cross 3", "Line 1", "Line 2", "Line 3", "Line 4",
                                               "Route A"}));
    c.frame->CloseWithoutConfirmation();
    QApplication::processEvents();
}
