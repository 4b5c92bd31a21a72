// The tip window's size, its position codes and the automatic choice.
#include "libraries/ui/TipWindow.h"
#include "libraries/ui/tests/ui_test_support.h"

#include <gtest/gtest.h>

// Checks a tip window from both ends: as a real child of a shown widget, where its lines decide
// whether it appears and how high it is, and through its static placement functions, which need no
// window. A position code picks the side of the point on which the tip goes.
TEST(TipWindow, SizeAndShowing)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    CTipWindow tip;
    ASSERT_TRUE(tip.Create(&parent));
    EXPECT_FALSE(tip.isVisible());
    tip.ShowAt(10, 10, 1);
    EXPECT_FALSE(tip.isVisible()); // no lines: stays hidden
    const int h = QFontMetrics(tip.font()).height();
    EXPECT_EQ(tip.AddLine("", "1500.2 m/s"), 1);
    tip.AddLine("", "12.0 m");
    tip.AddLine("", "8.5 C");
    EXPECT_EQ(tip.ComputeSize().height(), 3 * h + 2); // three lines of 13 give 41
    tip.ShowAt(10, 10, 1);
    EXPECT_TRUE(tip.isVisible());
    // Code 1 puts the tip 10 to the right of the point, so (10, 10) becomes (20, 10) in the
    // parent, then a screen position.
    EXPECT_EQ(tip.geometry().topLeft(), parent.mapToGlobal(QPoint(20, 10)));
    tip.ClearLines();
    tip.ShowAt(10, 10, 1);
    EXPECT_FALSE(tip.isVisible());
}

TEST(TipWindow, PositionCodes)
{
    struct Case
    {
        int code;
        QPoint corner;
    };
    const int x = 100, y = 50, w = 40, h = 21; // h/2 rounds down to 10
    const Case cases[] = {{0, {50, 50}},  {1, {110, 50}}, {2, {100, 30}}, {3, {100, 70}}, {4, {50, 30}},
                          {5, {110, 30}}, {6, {50, 70}},  {7, {110, 70}}, {9, {100, 50}}};
    for (const auto& c : cases)
        EXPECT_EQ(CTipWindow::Corner(c.code, x, y, w, h), c.corner) << c.code;
    QRect parent(0, 0, 200, 100);
    // The tip goes towards the roomier side: a point near the top left gets code 7, below and to
    // the right.
    EXPECT_EQ(CTipWindow::ChoosePosition(parent, 10, 10), 7);
    EXPECT_EQ(CTipWindow::ChoosePosition(parent, 190, 90), 4);
    EXPECT_EQ(CTipWindow::ChoosePosition(parent, 190, 10), 6);
    EXPECT_EQ(CTipWindow::ChoosePosition(parent, 10, 90), 5);
}
