// The planning settings page in the dialog: rows shown by the settings,
// edits through the grid's cells, and the line information window's text,
// placement and shown bit.
#include <gtest/gtest.h>

#include "Core/setup/session/ui/SessionInfo.h"
#include "Core/setup/session/ui/SessionPlanningSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/ColorCells.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/UnitLibrary.h"

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
CSessionPlanningSettings* OpenSettingsPage(DialogFixture& f)
{
    f.dialog->Bar().initialGroup = 0;
    f.dialog->Bar().initialPage = 8;
    if (!f.dialog->OnInitDialog())
        return nullptr;
    return qobject_cast<CSessionPlanningSettings*>(f.dialog->Property().GetContent());
}

std::vector<bool> VisibleRows(QGridCtrl& grid)
{
    std::vector<bool> rows;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        rows.push_back(grid.GetRowHeight(row) > 0);
    return rows;
}
} // namespace

TEST(PlanningSettingsPage, RowsFollowTheSettingsAndEditsStoreAtOnce)
{
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    DialogFixture f;
    CSessionPlanningSettings* page = OpenSettingsPage(f);
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    ASSERT_EQ(g.GetRowCount(), 9);
    EXPECT_EQ(g.GetCell(0, 0)->GetText(), "Lock Priority Order:");
    EXPECT_EQ(g.GetCell(0, 1)->GetText(), "Yes");
    EXPECT_EQ(g.GetCell(6, 1)->GetText(), "Full Search (Recommended)");
    // No permission to switch the history off, speed mode 0, full search.
    EXPECT_EQ(VisibleRows(g), (std::vector<bool>{true, false, true, false, true, true, true, false, false}));

    // "Use Nominal Speed Value" shows the nominal speed row at once.
    g.SetItemText(2, 1, "Use Nominal Speed Value");
    page->OnEndLabelEdit(2, 1);
    EXPECT_EQ(f.history.GetStats().SpeedMode, 1);
    EXPECT_TRUE(page->Grid().GetRowHeight(3) > 0);
    // The speed is typed in knots, kept in metres per second, shown in knots.
    page->Grid().SetItemText(3, 1, "6");
    page->OnEndLabelEdit(3, 1);
    EXPECT_NEAR(f.history.GetStats().Values[SessionHistory::CStats::SetSpeed], 6 * 1852.0 / 3600.0, 1e-9);
    EXPECT_TRUE(page->Grid().GetCell(3, 1)->GetText().startsWith("6.00 "));

    // "Narrow Search" shows its two rows; the values take their clamps.
    page->Grid().SetItemText(6, 1, "Narrow Search");
    page->OnEndLabelEdit(6, 1);
    EXPECT_FALSE(f.dialog->LineOffset().fullSearch);
    EXPECT_EQ(VisibleRows(page->Grid())[7], true);
    page->Grid().SetItemText(7, 1, "-3");
    page->OnEndLabelEdit(7, 1);
    EXPECT_EQ(page->Grid().GetCell(7, 1)->GetText(), "3.00 m");
    page->Grid().SetItemText(8, 1, "-2");
    page->OnEndLabelEdit(8, 1);
    EXPECT_DOUBLE_EQ(f.dialog->LineOffset().maxDistanceAcross, 2.0);

    // The priority lock is the document's, changed at once.
    page->Grid().SetItemText(0, 1, "No");
    page->OnEndLabelEdit(0, 1);
    EXPECT_EQ(f.planning.nPlanningFlags & kPlanningPriorityLocked, 0u);
    // Notifications of row or column -1 and of the caption column are ignored.
    page->OnEndLabelEdit(-1, 1);
    page->OnEndLabelEdit(0, -1);
    page->OnEndLabelEdit(0, 0);
    EXPECT_EQ(f.history.GetState() & 1, 1);
    f.dialog->OnCancel();
}

TEST(PlanningSettingsPage, SurveyedColourOwnColourEntry)
{
    DialogFixture f;
    f.planning.nPlanningFlags |= kPlanningHistoryMayBeOff;
    CSessionPlanningSettings* page = OpenSettingsPage(f);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Grid().GetRowHeight(1) > 0) << "tracking may be switched off";
    auto* colour = dynamic_cast<CGridCellComboColor*>(page->Grid().GetCell(4, 1));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->GetColor(), 20);
    colour->SetColor(-1);
    page->OnEndLabelEdit(4, 1);
    EXPECT_EQ(f.history.GetColors().Colors[1], -1);
    f.dialog->OnCancel();
}

TEST(LineInformationWindow, ShowsLinesAndComesBackWhereItWasLeft)
{
    DialogFixture f;
    CSurveyLine line(sLineInfo{"/data/Lines/Demo.ldb", "L1", 1, 3, 4});
    line.SetSection(1000, 2000, 0, 1000, 2100, 0, 0, 100, 0, 0, 0);
    ASSERT_NE(f.session.AddLineCopy(line, false), nullptr);
    ASSERT_TRUE(f.dialog->OnInitDialog());

    f.dialog->ShowLineInfo(true);
    CSessionInfo* info = f.dialog->InfoWindow();
    ASSERT_NE(info, nullptr);
    info->ShowLine(0);
    EXPECT_EQ(info->windowTitle(), "Single Line Properties");
    EXPECT_EQ(info->IconId(), 146);
    EXPECT_FALSE(info->windowIcon().isNull());
    EXPECT_EQ(std::string(info->Text().GetString()).rfind("Folder:  \t/data/Lines/\r\n", 0), 0u);
    info->ShowLine(7); // outside the lines: the text stays
    EXPECT_FALSE(info->Text().IsEmpty());
    info->ShowLine(-1);
    EXPECT_TRUE(info->Text().IsEmpty());

    info->setGeometry(120, 130, 400, 200);
    f.planning.nPlanningFlags |= kPlanningLineInfoShown;
    f.dialog->ShowLineInfo(false);
    EXPECT_EQ(f.dialog->InfoWindow(), nullptr);
    EXPECT_EQ(f.planning.nPlanningFlags & kPlanningLineInfoShown, 0u);
    EXPECT_EQ(f.planning.rcLineInfo.left, 120);
    EXPECT_EQ(f.planning.rcLineInfo.bottom - f.planning.rcLineInfo.top, 200);

    f.dialog->ShowLineInfo(true);
    ASSERT_NE(f.dialog->InfoWindow(), nullptr);
    EXPECT_EQ(f.dialog->InfoWindow()->geometry(), QRect(120, 130, 400, 200));
    f.dialog->OnCancel();
    EXPECT_EQ(f.dialog->InfoWindow(), nullptr) << "the window closes with the dialog";
}
