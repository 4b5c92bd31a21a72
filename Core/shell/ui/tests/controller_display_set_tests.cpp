// The display set the operator had open when the program was closed opens
// again at its next start: the Controller started in this process online on
// the demonstration project, a set of the project's picked in the main
// window's display-set list, File > Exit, and a second start on what the
// first left (its settings store and the active display set file).
#include "Core/displays/DisplaySet.h"
#include "Core/displays/ui/ToolbarCombos.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "libraries/core/ProjectFolders.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/RunState.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace
{
using controller_in_process::ExitFromTheMenu;
using controller_in_process::RunUntil;

// The program's settings store, as it left it.
std::string StoredLastActiveSet(controller_in_process::RunningController& run)
{
    CString name;
    if (!run.app.m_programRegistry || !run.app.m_programRegistry->ReadString("Last Active Display Set", name))
        return "(none)";
    return name.GetString();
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
        // The operator steps through the toolbar's list with the arrow keys
        // until the new set is the one shown.
        CDisplaySetComboBox& combo = run.frame->ToolBars().m_displaySetCombo;
        combo.setFocus();
        QTest::keyClick(&combo, Qt::Key_Home);
        for (int i = 0; i < combo.count() && combo.GetSelectedSetName() != CString("Walk Set"); ++i)
            QTest::keyClick(&combo, Qt::Key_Down);
        ASSERT_EQ(combo.GetSelectedSetName(), CString("Walk Set")) << run.Messages();
        ASSERT_EQ(run.Doc().Displays().GetActiveDisplaySetName(), "Walk Set") << run.Messages();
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
