// Dialog units against the font's own measures, and the anchor rules of a
// resized dialog against rectangles worked out by hand.
#include "libraries/ui/DialogLayout.h"

#include <QFontMetrics>
#include <QPushButton>

#include <gtest/gtest.h>

// Converts dialog units to pixels for three font sizes, then places controls by their anchors,
// first as plain arithmetic on rectangles and then on live widgets. The expected pixels come from
// the same font's metrics, so the checks do not depend on how wide the font turns out. Placement
// adds the growth of the client area to a recorded rectangle, either to its position or to its
// size.
TEST(DialogLayout, DialogUnitsFollowTheFont)
{
    for (int points : {8, 9, 12})
    {
        QFont font("DejaVu Sans", points);
        const QFontMetrics fm(font);
        // The base width is a whole number while this average over 52 letters is not, hence the
        // tolerance of half a pixel below.
        const double average = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
        const QSize base = DialogBaseUnits(font);
        EXPECT_NEAR(base.width(), average, 0.5) << points;
        EXPECT_EQ(base.height(), fm.height());
        // 4 units across make one average character, 8 down one line.
        EXPECT_EQ(DialogUnitsToPixelsX(font, 4), base.width());
        EXPECT_EQ(DialogUnitsToPixelsY(font, 8), base.height());
        EXPECT_EQ(DialogUnitsToPixelsX(font, -4), -base.width());
        // 8 / 4 = 2 and 40 / 4 = 10 widths across, 16 / 8 = 2 and 24 / 8 = 3 heights down.
        const QRect r = MapDialogRect(font, QRect(8, 16, 40, 24));
        EXPECT_EQ(r.x(), 2 * base.width());
        EXPECT_EQ(r.y(), 2 * base.height());
        EXPECT_EQ(r.width(), 10 * base.width());
        EXPECT_EQ(r.height(), 3 * base.height());
    }
}

TEST(DialogLayout, AnchorRules)
{
    // Recorded in a 400 x 300 client, applied in 500 x 360 (+100, +60).
    struct AnchorCase
    {
        unsigned anchors;
        // Keeping the right distance moves x, 10 + 100 = 110; stretching widens instead, 80 + 100
        // = 180. Down the dialog the same gives 20 + 60 = 80 or 30 + 60 = 90.
        QRect want;
    } const cases[] = {
        {CAnchorLayout::KeepPosition, QRect(10, 20, 80, 30)},
        {CAnchorLayout::KeepRightDistance, QRect(110, 20, 80, 30)},
        {CAnchorLayout::KeepBottomDistance, QRect(10, 80, 80, 30)},
        {CAnchorLayout::KeepRightDistance | CAnchorLayout::KeepBottomDistance, QRect(110, 80, 80, 30)},
        {CAnchorLayout::StretchWidth, QRect(10, 20, 180, 30)},
        {CAnchorLayout::StretchBoth, QRect(10, 20, 180, 90)},
        {CAnchorLayout::StretchWidth | CAnchorLayout::KeepBottomDistance, QRect(10, 80, 180, 30)},
    };
    // In the shrinking check after the loop the width would be 80 - 200 = -120 and the height 30 -
    // 200 = -170; both stop at 0.
    for (const auto& c : cases)
        EXPECT_EQ(CAnchorLayout::Place(QRect(10, 20, 80, 30), QSize(400, 300), QSize(500, 360), c.anchors), c.want)
            << c.anchors;
    // Shrinking below the recorded size never gives a negative size.
    EXPECT_EQ(CAnchorLayout::Place(QRect(10, 20, 80, 30), QSize(400, 300), QSize(200, 100), CAnchorLayout::StretchBoth),
              QRect(10, 20, 0, 0));

    QWidget dialog;
    dialog.resize(400, 300);
    auto* close = new QPushButton("Close", &dialog);
    close->setGeometry(300, 260, 80, 25);
    auto* list = new QWidget(&dialog);
    list->setGeometry(10, 10, 380, 240);
    CAnchorLayout layout;
    // Record takes the geometry as it stands, so it has to follow setGeometry and come before the
    // resize.
    layout.Record(close, CAnchorLayout::KeepRightDistance | CAnchorLayout::KeepBottomDistance);
    layout.Record(list, CAnchorLayout::StretchBoth);
    dialog.resize(600, 450);
    layout.Apply(dialog.size());
    // The dialog grew by 200 and 150: the button moves to 300 + 200 and 260 + 150, the list grows
    // to 380 + 200 and 240 + 150.
    EXPECT_EQ(close->geometry(), QRect(500, 410, 80, 25));
    EXPECT_EQ(list->geometry(), QRect(10, 10, 580, 390));
    delete close;
    layout.Apply(QSize(400, 300)); // a destroyed control is skipped
    EXPECT_EQ(list->geometry(), QRect(10, 10, 380, 240));
}
