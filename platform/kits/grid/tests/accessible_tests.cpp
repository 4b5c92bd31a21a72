// The grid as screen readers see it: child ids, names, values, states,
// hit testing and the focus child.
#include "platform/kits/grid/GridAccessible.h"
#include "platform/kits/grid/GridCtrl.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

TEST(GridAccessibility, ChildIdsNamesAndStates)
{
    CGridCtrl g(3, 4);
    g.resize(400, 200);
    g.show();
    (void)QTest::qWaitForWindowExposed(&g);
    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(&g);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->role(), QAccessible::Table);
    EXPECT_EQ(acc->text(QAccessible::Name), "MFCGridCtrl");
    EXPECT_EQ(acc->text(QAccessible::Description), "RUX Grid Control");
    EXPECT_EQ(acc->childCount(), 12);
    struct Named
    {
        int id;
        const char* name;
    };
    for (const Named& n : {Named{6, "Row1Col1"}, Named{12, "Row2Col3"}, Named{1, "Row0Col0"}})
    {
        QAccessibleInterface* c = acc->child(n.id - 1);
        ASSERT_NE(c, nullptr) << n.id;
        EXPECT_EQ(c->text(QAccessible::Name), n.name);
        EXPECT_EQ(c->role(), QAccessible::Cell);
        EXPECT_EQ(c->text(QAccessible::Description), "Grid Control Cell");
        EXPECT_EQ(acc->indexOfChild(c), n.id - 1);
    }
    EXPECT_EQ(acc->child(12), nullptr); // id 13 is not a cell
    int row, col;
    EXPECT_FALSE(GridAcc::CellOfId(13, 3, 4, row, col));
    EXPECT_FALSE(GridAcc::CellOfId(0, 3, 4, row, col));

    g.SetItemText(1, 2, "value");
    EXPECT_EQ(acc->child(GridAcc::ChildId(1, 2, 4) - 1)->text(QAccessible::Value), "value");

    // Read-only: 0x300040; focused and selected as well: 0x300046.
    g.GetCell(2, 1)->SetState(GVIS_READONLY);
    EXPECT_EQ(GridAcc::CellState(g, 2, 1), 0x300040u);
    g.SetFocusCell(2, 1);
    g.SetSelectedRange(2, 1, 2, 1);
    EXPECT_EQ(GridAcc::CellState(g, 2, 1), 0x300046u);
    QAccessibleInterface* focus = acc->focusChild();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(acc->indexOfChild(focus) + 1, 10);
    EXPECT_TRUE(focus->state().readOnly);
    EXPECT_TRUE(focus->state().focused);
    // Row 0 and column 0 are read-only when the whole grid is.
    EXPECT_EQ(GridAcc::CellState(g, 0, 3) & GridAcc::STATE_READONLY, 0u);
    g.SetEditable(false);
    EXPECT_EQ(GridAcc::CellState(g, 0, 3) & GridAcc::STATE_READONLY, GridAcc::STATE_READONLY);

    // Hit tests: a cell, the empty grid area, and outside the client area.
    QRect r = g.GetCellRect(1, 2);
    EXPECT_EQ(GridAcc::HitTest(g, r.center()), 7);
    QPoint global = g.viewport()->mapToGlobal(r.center());
    QAccessibleInterface* hit = acc->childAt(global.x(), global.y());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text(QAccessible::Name), "Row1Col2");
    EXPECT_EQ(hit->rect(), QRect(g.viewport()->mapToGlobal(r.topLeft()), r.size()));
    EXPECT_EQ(GridAcc::HitTest(g, QPoint(g.viewport()->width() - 2, g.viewport()->height() - 2)), 0);
    EXPECT_EQ(GridAcc::HitTest(g, QPoint(-1, 5)), -1);
}
