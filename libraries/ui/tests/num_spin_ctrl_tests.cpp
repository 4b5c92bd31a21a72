/*
 * Drives a numeric spin control from outside and reads the result from the text of its edit.
 * Decimals, range and step are set first. Each arrow key then takes the text as a number, moves it
 * by one step and writes it back formatted.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "libraries/ui/NumSpinCtrl.h"

// The bin-size control of the dynamic surface dialog: two decimals kept,
// 0.1 to 50 in steps of 0.5, driven through its edit and its arrow keys.
TEST(NumSpinCtrl, StepsTheTextOfItsEdit)
{
    CNumSpinCtrl spin;
    spin.SetDecimals(2);
    spin.SetTrimZeros(false);
    spin.SetRangeAndStep(0.1, 50.0, 0.5);
    // (50.0 − 0.1) / 0.5 = 99.8, of which the whole steps count.
    EXPECT_EQ(spin.GetSteps(), 99);
    spin.SetValue(1.0);
    EXPECT_EQ(spin.Buddy()->text(), "1.00");
    EXPECT_EQ(spin.GetPos(), 2); // (0.9 / 49.9) × 99 + 0.5

    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.Buddy()->text(), "1.50");
    EXPECT_DOUBLE_EQ(spin.GetValue(), 1.5);

    struct Case
    {
        const char* typed;
        Qt::Key key;
        bool wrap;
        const char* shown;
    } cases[] = {
        {"49.8", Qt::Key_Up, false, "50.00"}, {"50", Qt::Key_Up, false, "50.00"},   {"50", Qt::Key_Up, true, "0.10"},
        {"0.3", Qt::Key_Down, false, "0.10"}, {"0.1", Qt::Key_Down, true, "50.00"}, {"abc", Qt::Key_Up, false, "0.50"},
    };
    // "abc" reads as 0, so one step up gives 0.50; it is not raised to 0.1 first.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        spin.setWrapping(c.wrap);
        spin.Buddy()->setText(c.typed);
        QTest::keyClick(&spin, c.key);
        EXPECT_EQ(spin.Buddy()->text(), c.shown);
    }
    spin.Buddy()->setText("not a number");
    EXPECT_EQ(spin.GetValue(), 0.0);
}
