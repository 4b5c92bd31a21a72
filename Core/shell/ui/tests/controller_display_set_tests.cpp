// The display set the operator had open when the program was closed opens
// again at its next start: the Controller started in this process online on
// the demonstration project, a set of the project's picked in the main
// window's display-set list, File > Exit, and a second start on what the
// first left (its settings store and the active display set file). Every
// close keeps the set that is open: the window's, File > Exit, the remote
// close, and the desktop's (SIGTERM, the program started as a surveyor
// starts it).
#include "Core/displays/DisplaySet.h"
#include "Core/displays/ui/ToolbarCombos.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "libraries/core/ProjectFolders.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/RunState.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "libraries/core/RUXSettings.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace
{
using controller_in_process::ExitFromTheMenu;
using controller_in_process::RemoteWhileRunning;
using controller_in_process::RunUntil;

// The program's settings store, as it left it.
std::string StoredLastActiveSet(controller_in_process::RunningController& run)
{
    CString name;
    if (!run.app.m_programRegistry || !run.app.m_programRegistry->ReadString("Last Active Display Set", name))
        return "(none)";
    return name.GetString();
}

std::string DisplaySettingsFolder()
{
    return CProjectSettings::Instance().GetFolder(kProjectFolderDisplaySettings, false).GetString();
}

// The operator steps through the toolbar's list with the arrow keys until
// the set is the one shown.
void PickDisplaySet(controller_in_process::RunningController& run, const CString& name)
{
    CDisplaySetComboBox& combo = run.frame->ToolBars().m_displaySetCombo;
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Home);
    for (int i = 0; i < combo.count() && combo.GetSelectedSetName() != name; ++i)
        QTest::keyClick(&combo, Qt::Key_Down);
    ASSERT_EQ(combo.GetSelectedSetName(), name) << run.Messages();
    ASSERT_EQ(run.Doc().Displays().GetActiveDisplaySetName(), name.GetString()) << run.Messages();
}

// The last active set the settings store open now names; "(none)" without one.
std::string StoredSet()
{
    CString stored;
    return CRUXRegistry("Controller", 2, 1).ReadString("Last Active Display Set", stored)
               ? std::string(stored.GetString())
               : std::string("(none)");
}

// The "ActiveSet" of the active display set file in the folder; "(none)"
// without a file.
std::string ActiveSetInFile(const std::string& folder)
{
    std::string active = "(none)";
    Rux::App::ReadActiveDisplaySetFile(folder, "fallback", active);
    return active;
}
} // namespace

TEST(ControllerDisplaySets, TheSetOpenAtExitOpensAgainAtTheNextStart)
{
    const std::string folder = "display-set-restart";
    {
        controller_in_process::RunningController run(folder);
        ASSERT_TRUE(run.started);
        ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
        const std::string displays =
            CProjectSettings::Instance().GetFolder(kProjectFolderDisplaySettings, false).GetString();
        ASSERT_EQ(dm::CreateDefaultDisplaySet(displays.c_str(), "Walk Set", "Walk", "", "Controller"),
                  CString("Walk Set"));
        run.frame->FillDisplaySetCombo(displays, run.Doc().Displays().GetActiveDisplaySetName());
        PickDisplaySet(run, "Walk Set");
        // Launch the last selected set on start-up.
        EXPECT_EQ(run.Doc().Displays().State().retrieveMode, 1);
        ExitFromTheMenu(run);
        EXPECT_EQ(StoredLastActiveSet(run), "Walk Set");
    }
    {
        controller_in_process::RunningController run(folder, true);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.Doc().Displays().GetActiveDisplaySetName(), "Walk Set");
        EXPECT_EQ(run.frame->ToolBars().m_displaySetCombo.GetSelectedSetName(), CString("Walk Set"))
            << "the toolbar shows the set the program opened";
        ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
        ExitFromTheMenu(run);
        EXPECT_EQ(StoredLastActiveSet(run), "Walk Set") << "kept for the start after";
    }
}

// The operator switches back to the project's own set and the program is
// closed another way: the next start shows the set that was open then, not
// the one of the close before.
TEST(ControllerDisplaySets, EveryCloseKeepsTheSetThatIsOpen)
{
    struct sClose
    {
        const char* name;
        std::function<void(controller_in_process::RunningController&)> close;
    };
    const sClose closes[] = {
        {"window", [](controller_in_process::RunningController& run) { run.frame->close(); }},
        {"exit", ExitFromTheMenu},
        {"remote",
         [](controller_in_process::RunningController&) { EXPECT_TRUE(controller_in_process::SendRemote(14)); }},
    };
    for (const sClose& c : closes)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = std::string("display-set-close-") + c.name;
        std::string projectSet;
        {
            controller_in_process::RunningController run(folder);
            ASSERT_TRUE(run.started);
            ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
            projectSet = run.Doc().Displays().GetActiveDisplaySetName();
            ASSERT_FALSE(projectSet.empty()) << "a first start opens the project's set";
            ASSERT_EQ(
                dm::CreateDefaultDisplaySet(DisplaySettingsFolder().c_str(), "Walk Set", "Walk", "", "Controller"),
                CString("Walk Set"));
            run.frame->FillDisplaySetCombo(DisplaySettingsFolder(), projectSet);
            PickDisplaySet(run, "Walk Set");
            ExitFromTheMenu(run);
        }
        {
            controller_in_process::RunningController run(folder, true);
            ASSERT_TRUE(run.started);
            ASSERT_EQ(run.Doc().Displays().GetActiveDisplaySetName(), "Walk Set");
            ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
            PickDisplaySet(run, CString(projectSet.c_str()));
            c.close(run);
            ASSERT_TRUE(RunUntil([&] { return !run.frame->isVisible(); }));
            EXPECT_EQ(ActiveSetInFile(DisplaySettingsFolder()), projectSet);
        }
        {
            controller_in_process::RunningController run(folder, true);
            ASSERT_TRUE(run.started);
            EXPECT_EQ(run.Doc().Displays().GetActiveDisplaySetName(), projectSet);
        }
    }
}

// Closed by the desktop, the program keeps the set it had open in the
// active display set file too, and the next start opens it.
TEST(ControllerDisplaySets, TheDesktopsCloseKeepsTheSetThatIsOpen)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/display-set-sigterm";
    const std::string displays = root + "/project/Settings/Display";
    controller_run::ControllerRun run(root);
    ASSERT_EQ(ActiveSetInFile(displays), "(none)");
    std::set<pid_t> children;
    EXPECT_EQ(run.RunFor(std::chrono::seconds(2), children), std::optional<uint32_t>(0u));
    const std::string shown = StoredSet();
    ASSERT_NE(shown, "(none)");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(ActiveSetInFile(displays), shown);

    controller_run::ControllerRun restart(root, controller_run::ControllerRun::Existing{});
    EXPECT_EQ(restart.RunFor(std::chrono::seconds(2), children), std::optional<uint32_t>(0u));
    EXPECT_EQ(StoredSet(), shown) << "the next start opened another set";
    EXPECT_EQ(ActiveSetInFile(displays), shown);
}

// A start on another settings store (a relative settings folder is passed
// over for the one under the home) knows no set of the project's and opens
// none: its close leaves the project's active display set file as it was,
// and the next start on the project's own store opens the set it names.
TEST(ControllerDisplaySets, ARunThatOpenedNoSetLeavesTheFileAsItWas)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/display-set-other-store";
    const std::string displays = root + "/project/Settings/Display";
    const std::string file = displays + "/" + Rux::App::kActiveDisplaySetFileName;
    controller_run::ControllerRun run(root);
    std::set<pid_t> children;
    EXPECT_EQ(run.RunFor(std::chrono::seconds(2), children), std::optional<uint32_t>(0u));
    const std::string shown = StoredSet();
    ASSERT_NE(shown, "(none)");
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(ActiveSetInFile(displays), shown);
    const std::string before = controller_run::ReadAll(file);

    const std::string otherHome = root + "/other-home";
    const std::string otherStore = otherHome + "/.config/rux/registry.db";
    {
        const shell_test::ScopedSettingsStore store(otherHome + "/.config");
        controller_run::ControllerRun::GiveTheFirstAnswersTime();
    }
    // What the log holds from here on, and the children, are this start's own.
    const size_t logged = controller_run::ReadAll(run.Log()).size();
    children.clear();
    Rux::Process other;
    ASSERT_TRUE(run.StartOnline(other, children, {{"XDG_CONFIG_HOME", "demo-project/settings"}, {"HOME", otherHome}}));
    EXPECT_EQ(controller_run::ControllerRun::Close(other), std::optional<uint32_t>(0u));
    EXPECT_NE(controller_run::ReadAll(run.Log()).find("Settings store: " + otherStore, logged), std::string::npos)
        << controller_run::ReadAll(run.Log());
    EXPECT_EQ(controller_run::ReadAll(file), before) << "a run that opened no set rewrote the file";

    controller_run::ControllerRun restart(root, controller_run::ControllerRun::Existing{});
    EXPECT_EQ(restart.RunFor(std::chrono::seconds(2), children), std::optional<uint32_t>(0u));
    EXPECT_EQ(StoredSet(), shown) << "the next start opened another set";
    EXPECT_EQ(ActiveSetInFile(displays), shown);
}

// A display set whose file is cut short opens nothing: the start says which
// file and why, and a remote re-apply of
// the set (code 18) is refused with that reason. A set the operator opens
// after it is re-applied again.
TEST(ControllerDisplaySets, ASetThatCannotBeReadIsToldAndNotReapplied)
{
    const std::string folder = "display-set-cut";
    std::string name, setFile;
    {
        // The first start makes the project's set.
        controller_in_process::RunningController first(folder);
        ASSERT_TRUE(first.started);
        ASSERT_TRUE(RunUntil([&] { return first.Doc().RunState().IsStarted(); }));
        name = first.Doc().Displays().GetActiveDisplaySetName();
        ASSERT_FALSE(name.empty());
        setFile = DisplaySettingsFolder() + "/" + name + "/Settings.Displays." + name + ".xml";
        ExitFromTheMenu(first);
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(setFile)) << setFile;
    std::filesystem::resize_file(setFile, 40);
    controller_in_process::RunningController run(folder, true);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
    const std::string told =
        "he display set " + name + " could not be opened: its file " + setFile + " is damaged or cut short";
    EXPECT_NE(run.Messages().find("T" + told), std::string::npos) << run.Messages();
    EXPECT_EQ(run.Doc().Displays().GetActiveDisplaySetName(), "");

    std::string said;
    EXPECT_EQ(RemoteWhileRunning({"cmd", "18"}, said), 3) << said;
    // The remote reply record holds 227 characters, so a long temporary
    // path may be cut there; the log and the box hold the whole text.
    EXPECT_NE(said.find("command 18 refused: the display set " + name + " could not be opened"), std::string::npos)
        << said;

    ASSERT_EQ(dm::CreateDefaultDisplaySet(DisplaySettingsFolder().c_str(), "Walk Set", "Walk", "", "Controller"),
              CString("Walk Set"));
    run.frame->FillDisplaySetCombo(DisplaySettingsFolder(), "");
    PickDisplaySet(run, "Walk Set");
    EXPECT_EQ(RemoteWhileRunning({"cmd", "18"}, said), 0) << said;
}

// The operator closes the set this run opened (the toolbar's list, no set):
// every close then says in the active display set file that no set was
// active, and the next start opens none.
TEST(ControllerDisplaySets, ASetTheOperatorClosedIsNotNamedByTheClose)
{
    struct sClose
    {
        const char* name;
        std::function<void(controller_in_process::RunningController&)> close;
    };
    const sClose closes[] = {
        {"exit", ExitFromTheMenu},
        {"remote",
         [](controller_in_process::RunningController&) { EXPECT_TRUE(controller_in_process::SendRemote(14)); }},
    };
    for (const sClose& c : closes)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = std::string("display-set-closed-") + c.name;
        std::string projectSet;
        {
            controller_in_process::RunningController run(folder);
            ASSERT_TRUE(run.started);
            ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
            projectSet = run.Doc().Displays().GetActiveDisplaySetName();
            ASSERT_FALSE(projectSet.empty()) << "a first start opens the project's set";
            ExitFromTheMenu(run);
            ASSERT_EQ(ActiveSetInFile(DisplaySettingsFolder()), projectSet);
        }
        {
            controller_in_process::RunningController run(folder, true);
            ASSERT_TRUE(run.started);
            ASSERT_EQ(run.Doc().Displays().GetActiveDisplaySetName(), projectSet);
            ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
            run.frame->FillDisplaySetCombo(DisplaySettingsFolder(), projectSet);
            PickDisplaySet(run, CString());
            c.close(run);
            ASSERT_TRUE(RunUntil([&] { return !run.frame->isVisible(); }));
            EXPECT_EQ(ActiveSetInFile(DisplaySettingsFolder()), "") << "the file names a set that was closed";
        }
        {
            controller_in_process::RunningController run(folder, true);
            ASSERT_TRUE(run.started);
            EXPECT_EQ(run.Doc().Displays().GetActiveDisplaySetName(), "");
        }
    }
}
