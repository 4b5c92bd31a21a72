// The customisable toolbar's own frame painting and the docking helpers.
#include "libraries/ui/DynamicToolBar.h"

#include <QApplication>
#include <QMainWindow>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

namespace cz = Rux::UI::Customizable;

// A frame with toolbars A and B in the top row and C in the row below.
struct DockFramePlan
{
    DockFramePlan()
    {
        frame.resize(900, 300);
        for (auto* bar : {a, b, c})
        {
            bar->addAction(QStringLiteral("one"));
            bar->addAction(QStringLiteral("two"));
        }
        a->setObjectName("A");
        b->setObjectName("B");
        c->setObjectName("C");
        frame.addToolBar(Qt::TopToolBarArea, a);
        frame.addToolBar(Qt::TopToolBarArea, b);
        frame.addToolBarBreak(Qt::TopToolBarArea);
        frame.addToolBar(Qt::TopToolBarArea, c);
        frame.show();
        Settle();
    }
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    QMainWindow frame;
    QToolBar* a = new QToolBar(&frame);
    QToolBar* b = new QToolBar(&frame);
    QToolBar* c = new QToolBar(&frame);
};

} // namespace

TEST(DynamicToolBarFrame, PaintsFlatFrameAndDashedGripper)
{
    QMainWindow frame;
    auto* bar = new cz::CDynamicToolBar(&frame);
    bar->Create(&frame, 135);
    bar->addAction(QStringLiteral("Go"));
    frame.addToolBar(Qt::TopToolBarArea, bar);
    frame.resize(400, 200);
    frame.show();
    QApplication::processEvents();
    const QImage picture = bar->grab().toImage();
    const QRect client = bar->FrameClientRect();
    ASSERT_GT(client.left(), client.top()); // horizontal: gripper on the left
    const QColor shadow = bar->palette().color(QPalette::Mid);
    const QColor face = bar->palette().color(QPalette::Button);
    const QColor fill(std::min(255, int(face.red() * 1.1)), std::min(255, int(face.green() * 1.1)),
                      std::min(255, int(face.blue() * 1.1)));
    EXPECT_EQ(picture.pixelColor(5, 6).rgb(), shadow.rgb());                // a gripper dash
    EXPECT_EQ(picture.pixelColor(5, 7).rgb(), fill.rgb());                  // the gap between dashes
    EXPECT_EQ(picture.pixelColor(bar->width() / 2, 0).rgb(), shadow.rgb()); // the top line
    EXPECT_EQ(picture.pixelColor(bar->width() / 2, bar->height() - 2).rgb(), shadow.rgb());
    EXPECT_EQ(picture.pixelColor(1, 7).rgb(), fill.rgb());
}

TEST(DynamicToolBarFrame, DockRightOfBelowAndIfRoom)
{
    DockFramePlan plan;
    ASSERT_EQ(plan.a->y(), plan.b->y());
    ASSERT_GT(plan.c->y(), plan.a->y());

    cz::DockControlBarRightOf(plan.frame, plan.c, plan.a);
    plan.Settle();
    EXPECT_EQ(plan.c->y(), plan.a->y());
    EXPECT_GT(plan.c->x(), plan.a->x());
    EXPECT_LT(plan.c->x(), plan.b->x()); // immediately right of A, before B

    cz::DockControlBarBelow(plan.frame, plan.b, plan.a);
    plan.Settle();
    EXPECT_GT(plan.b->y(), plan.a->y());
    EXPECT_EQ(plan.c->y(), plan.a->y());

    // No room: a frame narrower than A's right edge plus B's width.
    plan.frame.resize(plan.a->x() + plan.a->width() + plan.b->sizeHint().width() / 2, 300);
    plan.Settle();
    const QPoint before = plan.b->pos();
    EXPECT_FALSE(cz::DockControlBarRightOfIfRoom(plan.frame, plan.b, plan.a));
    plan.Settle();
    EXPECT_EQ(plan.b->pos(), before);
    plan.frame.resize(1200, 300);
    plan.Settle();
    EXPECT_TRUE(cz::DockControlBarRightOfIfRoom(plan.frame, plan.b, plan.a));
    plan.Settle();
    EXPECT_EQ(plan.b->y(), plan.a->y());
}
