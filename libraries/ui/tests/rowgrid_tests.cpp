// Row containers shown in a program grid and read back, with the
// visibility rules deciding which rows the grid shows.
#include "libraries/ui/RowGrid.h"
#include "libraries/ui/tests/ui_test_support.h"

#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

namespace
{

// Row "2" is shown only while row "1" holds the value 1. Mode keeps its default, Off (0), so three
// of the four rows are visible at first. The ids are the keys for FindById, and the casts in the
// tests rely on the type each id has here.
CGridRowContainer RowGridFixture()
{
    CGridRowContainer c;
    auto mode = std::make_unique<QGridRowEnum>();
    mode->m_strId = "1";
    mode->m_strName = "Mode";
    mode->AddOption("Off", 0);
    mode->AddOption("On", 1);
    mode->m_strTooltip = "Switches the pinger";
    c.Add(std::move(mode));
    auto level = std::make_unique<QGridRowInt>();
    level->m_strId = "2";
    level->m_strName = "Level";
    level->m_nMin = 0;
    level->m_nMax = 10;
    level->m_strVisibilityRow = "1";
    level->m_strVisibilityValue = "1";
    c.Add(std::move(level));
    auto serial = std::make_unique<QGridRowInt>();
    serial->m_strId = "3";
    serial->m_strName = "Serial";
    serial->m_bReadOnly = true;
    serial->m_nValue = 4711;
    serial->m_bUseCustomText = true;
    serial->m_crCustomText = 0x0000FF;
    c.Add(std::move(serial));
    auto draft = std::make_unique<QGridRowDouble>();
    draft->m_strId = "4";
    draft->m_strName = "Draft";
    draft->m_nPrecision = 3;
    draft->m_dValue = 2.5;
    c.Add(std::move(draft));
    return c;
}

} // namespace

TEST(RowGrid, FillShowsVisibleRowsWithTheirCells)
{
    ShownGrid s;
    auto rows = RowGridFixture();
    FillRowGrid(s.grid, rows);
    ASSERT_EQ(s.grid.GetRowCount(), 3); // "Level" hidden while Mode is Off
    ASSERT_EQ(s.grid.GetColumnCount(), 2);
    EXPECT_EQ(s.grid.GetItemText(0, 0), "Mode");
    EXPECT_EQ(s.grid.GetItemText(0, 1), "Off");
    EXPECT_STREQ(s.grid.GetCell(0, 1)->GetClassName(), "CGridCellCombo");
    EXPECT_EQ(s.grid.GetItemText(1, 1), "4711");
    EXPECT_EQ(s.grid.GetCell(1, 1)->GetBackClr(), s.grid.GetSysColor(COLOR_INFOBK));
    EXPECT_TRUE(s.grid.GetCell(1, 1)->IsReadOnly());
    EXPECT_EQ(s.grid.GetCell(1, 1)->GetTextClr(), 0x0000FFu);
    EXPECT_EQ(s.grid.GetItemText(2, 1), "2.500");
    // Grid row 2 is the container's fourth row, as the hidden one takes no grid row. The item data
    // of the value cell holds the row id, which ties the two together.
    EXPECT_EQ(s.grid.GetCell(2, 1)->GetItemData(), 4u);
    EXPECT_EQ(s.grid.GetColumnWidth(0) + s.grid.GetColumnWidth(1), s.grid.viewport()->width());

    // The name cell's own tooltip.
    QPoint p = s.grid.GetCellRect(0, 0).center();
    // The event is sent straight to the viewport, where a scroll area gets its help events, so no
    // hover delay has to pass.
    QHelpEvent tip(QEvent::ToolTip, p, s.grid.viewport()->mapToGlobal(p));
    QApplication::sendEvent(s.grid.viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), "Switches the pinger");
    // The tooltip is shared by the whole application and could still be up in the next test.
    QToolTip::hideText();
}

TEST(RowGrid, EditsReadBackAndVisibilityFollows)
{
    ShownGrid s;
    auto rows = RowGridFixture();
    FillRowGrid(s.grid, rows);
    s.grid.SetItemText(0, 1, "On");
    s.grid.SetItemText(2, 1, "7.25");
    // Visibility is judged as it was before the edit: three grid rows still match three visible
    // rows, so 7.25 reaches "Draft" although Mode turns On in the same read.
    EXPECT_TRUE(ReadRowGrid(s.grid, rows));
    EXPECT_EQ(static_cast<QGridRowEnum*>(rows.FindById("1"))->m_nValue, 1u);
    EXPECT_DOUBLE_EQ(static_cast<QGridRowDouble*>(rows.FindById("4"))->m_dValue, 7.25);
    EXPECT_FALSE(ReadRowGrid(s.grid, rows)); // grid no longer has one row per visible row
    FillRowGrid(s.grid, rows);
    ASSERT_EQ(s.grid.GetRowCount(), 4);
    EXPECT_EQ(s.grid.GetItemText(1, 0), "Level");

    // One row after an end of edit: grid row 1 is "Level" by the fill's rule.
    s.grid.SetItemText(1, 1, "15");
    CString id;
    EXPECT_TRUE(ReadRowGridRow(1, id, s.grid, rows));
    EXPECT_EQ(id, "2");
    RefreshRowGridRow(1, s.grid, rows);
    EXPECT_EQ(s.grid.GetItemText(1, 1), "10");

    // An enumeration whose value matches no option shows its first option.
    static_cast<QGridRowEnum*>(rows.FindById("1"))->m_nValue = 9;
    UpdateRowValueCell(0, s.grid, rows.FindById("1"));
    EXPECT_EQ(s.grid.GetItemText(0, 1), "Off");
    // "Serial" is read-only and gets the info flag, in line with its COLOR_INFOBK background after
    // a fill.
    EXPECT_EQ(GetRowValueCellFlags(*rows.FindById("3")), GCD_EDIT | GCD_INFO);
    EXPECT_EQ(GetRowValueCellFlags(*rows.FindById("1")), GCD_COMBO);
}
