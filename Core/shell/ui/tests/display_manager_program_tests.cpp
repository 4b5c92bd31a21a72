// The Display Manager in the running program, at this system's fonts: the
// Controller started online in this process on the demonstration project, a
// set of displays of the kinds with the longest names made active, the
// manager opened with its key in the main window and each display picked with
// a click in its list. The panel shows each display's kind whole, and the
// options it offers show their texts whole too.
#include "Core/app/ControllerDoc.h"
#include "Core/displays/DisplaySet.h"
#include "Core/displays/ui/DiaDMSettings.h"
#include "Core/displays/ui/DiaDisplayManager.h"
#include "Core/shell/ui/DiaDM.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/cut_texts.h"
#include "Core/shell/ui/tests/display_kinds_support.h"
#include "Core/shell/ui/tests/task_panel_mouse.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/ipc/DisplayPrograms.h"
#include "libraries/ui/WndDirectUI.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

namespace
{
using controller_in_process::RunUntil;

// Kinds whose names are among the longest the manager shows.
constexpr int kKindComputationStatus = 6;
constexpr int kKindObservationPhysics = 14;
constexpr int kKindPositioningSystem = 16;

using task_panel_mouse::ClickLink;
using task_panel_mouse::PaintPanel;

// Opens the Display Manager with Ctrl+D in the main window.
Rux::Shell::CDiaDM* OpenWithTheKey(controller_in_process::RunningController& run)
{
    QWidget* focus = run.frame->focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(run.frame.get()), Qt::Key_D, Qt::ControlModifier);
    Rux::Shell::CDisplayManagerHost* host = run.frame->DisplayManager();
    if (!RunUntil([&] { return host && host->IsOpen() && host->Dialog()->isVisible(); }, std::chrono::seconds(20)))
        return nullptr;
    return host->Dialog();
}
} // namespace

TEST(DisplayManagerProgram, ThePanelShowsEachDisplaysKindWhole)
{
    controller_in_process::RunningController run("dm-panel-texts");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
    // The demonstration installs no display program: every kind is offered
    // here so that the set's displays are listed.
    display_kinds_support::OfferEveryKind(run.Doc());
    const std::string displays =
        CProjectSettings::Instance().GetFolder(kProjectFolderDisplaySettings, true).GetString();
    {
        dm::CSet set("Long Names", "", false);
        for (int kind : {kKindObservationPhysics, kKindPositioningSystem, kKindComputationStatus})
            set.AddDisplay(dm::CDisplay(kind, GetDisplayKindCaption(kind), false, true));
        ASSERT_TRUE(set.Save(displays.c_str(), true));
    }
    ASSERT_TRUE(run.Doc().Displays().SetActiveDisplaySet("Long Names", true));

    Rux::Shell::CDiaDM* dialog = OpenWithTheKey(run);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTreeWidget* list = dialog->DisplayList();
    CWndDirectUI& panel = *dialog->TaskPanel();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    std::string cut;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
    {
        QTreeWidgetItem* item = list->topLevelItem(row);
        const QRect at = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
        ASSERT_TRUE(RunUntil([&] { return item->isSelected(); }, std::chrono::seconds(10)));
        PaintPanel(panel);
        ASSERT_EQ(panel.GetGroupCount(), 3) << "the selected display's group";
        const CString kind = panel.GetGroup(2)->GetItem(0)->GetText();
        cut += cut_texts::CutPanelTexts(panel, "display " + std::string(kind.GetString()));
    }
    EXPECT_EQ(cut, "");

    // "Change Options", clicked in the panel, shows its options whole.
    cut.clear();
    bool shown = false;
    run.frame->DisplayManager()->m_runModal = [&](::QDialog& d) {
        auto* options = dynamic_cast<CDiaDMSettings*>(&d);
        if (!options)
            return int(::QDialog::Rejected);
        options->OnInitDialog();
        options->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(options));
        shown = true;
        cut += cut_texts::CutTexts(*options, "Display Options");
        options->hide();
        return int(::QDialog::Rejected);
    };
    ClickLink(panel, CDiaDisplayManager::ID_CHANGE_OPTIONS);
    EXPECT_TRUE(shown);
    EXPECT_EQ(cut, "");
    dialog->OnCancel();
}
