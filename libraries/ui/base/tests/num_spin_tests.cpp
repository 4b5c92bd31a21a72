/*
 * Tests the arithmetic and text handling behind a numeric spin control, without creating a window.
 * A range and a step are turned into whole button positions, values are mapped onto those
 * positions, clicks move a value by one step, and values are converted to text and back. Settings
 * stay in the object between calls, so several tests reuse one object on purpose to see what a
 * later call keeps or replaces.
 */
#include <gtest/gtest.h>

#include <string>

#include "libraries/ui/base/NumSpin.h"

TEST(NumSpinLogic, RangeGivesButtonPositions)
{
    // Steps are the width of the range divided by the step, with the fraction dropped: 49.9 / 0.5
    // is 99.8 and gives 99. The count is capped at 32767, a reversed range counts by its width,
    // and a step wider than the range gives 0.
    struct Case
    {
        double min, max, step;
        int steps;
    } cases[] = {
        {0, 100, 0.5, 200}, {0, 1e9, 1, 32767}, {0.1, 50, 0.5, 99}, {10, 0, 1, 10}, {0, 1, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.max);
        CNumSpinLogic spin;
        spin.SetRangeAndStep(c.min, c.max, c.step);
        EXPECT_EQ(spin.GetSteps(), c.steps);
    }

    // Step 0 keeps the positions; the numbers are still stored.
    CNumSpinLogic spin;
    spin.SetRangeAndStep(0, 100, 0.5);
    spin.SetRangeAndStep(0, 10, 0);
    EXPECT_EQ(spin.GetSteps(), 200);
    double min, max, step;
    spin.GetRangeAndStep(min, max, step);
    EXPECT_EQ(max, 10);
    EXPECT_EQ(step, 0);

    // The range is set again because the call with step 0 left 200 positions beside a maximum of
    // 10.
    spin.SetRangeAndStep(0, 100, 0.5);
    EXPECT_EQ(spin.IntegerPos(-1), 0);
    EXPECT_EQ(spin.IntegerPos(101), 200);
    EXPECT_EQ(spin.IntegerPos(25.2), 50); // 50.4 + 0.5
    EXPECT_EQ(spin.IntegerPos(25.3), 51);
    spin.SetRangeAndStep(5, 5, 1);
    EXPECT_FALSE(spin.IntegerPos(5).has_value()) << "an empty range has no position";
}

TEST(NumSpinLogic, Formatting)
{
    struct Case
    {
        int decimals;
        bool trim;
        double value;
        const char* text;
    } cases[] = {
        {2, true, 1.5, "1.5"},         {2, true, 2.0, "2"},      {2, false, 1.5, "1.50"},  {2, false, 2.0, "2.00"},
        {3, false, 1e-7, "1.000e-07"}, {3, true, 1e-7, "1e-07"}, {-1, true, 0.25, "0.25"}, {-1, true, 1e20, "1e+20"},
        {0, true, 3.7, "4"},           {2, true, 100.0, "100"},  {1, true, -0.04, "-0"},   {2, false, 0.1, "0.10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CNumSpinLogic spin;
        // Fixes the decimal character, so the expected texts don't depend on the regional
        // settings.
        spin.m_chDecimal = '.';
        spin.SetDecimals(c.decimals);
        spin.SetTrimZeros(c.trim);
        EXPECT_EQ(spin.BuddyText(c.value), c.text);
    }

    // A caller's format replaces the decimals; one that does not take a
    // single number is not used.
    CNumSpinLogic spin;
    // Gives "2.25" as the fallback, which is how the loops below recognise a refused format.
    spin.SetDecimals(2);
    spin.SetFormatString("%.1f m");
    EXPECT_EQ(spin.BuddyText(2.25), "2.2 m");
    // These take a string, an integer, two numbers, a pointer to write to, an extra width
    // argument, or no argument at all. Each would make snprintf read arguments that don't match
    // the one double passed, or ignore the value.
    for (const char* refused : {"%s", "%d", "%f %f", "%n", "%*f", "plain"})
    {
        SCOPED_TRACE(refused);
        spin.SetFormatString(refused);
        EXPECT_EQ(spin.BuddyText(2.25), "2.25");
    }
    spin.SetFormatString("%5.2f%%");
    EXPECT_EQ(spin.BuddyText(2.25), " 2.25%");

    // Width and precision are well formed and bounded: a huge width would
    // have snprintf produce (and the control allocate) that many characters.
    struct FormatCase
    {
        const char* format;
        const char* text; // "2.25" where the format is refused
    } formats[] = {
        {"%661116168f", "2.25"}, {"%2147483648f", "2.25"}, {"%.661116168f", "2.25"}, {"%..f", "2.25"},
        {"%1.2.3f", "2.25"},     {"%65f", "2.25"},         {"%.101f", "2.25"},       {"%.f", "2"},
        {"%6.f", "     2"},      {"%-4.1f|", "2.2 |"},     {"%08.3f", "0002.250"},
    };
    for (const FormatCase& c : formats)
    {
        SCOPED_TRACE(c.format);
        spin.SetFormatString(c.format);
        EXPECT_EQ(spin.BuddyText(2.25), c.text);
    }
    spin.SetFormatString("%64.100f");
    // One digit, the point and 100 decimals make 102 characters, more than the width of 64, which
    // is only a minimum.
    EXPECT_EQ(spin.BuddyText(2.25).size(), 102u) << "the largest width and precision are taken";
    spin.SetFormatString(nullptr);
    EXPECT_EQ(spin.BuddyText(2.25), "2.25");
}

TEST(NumSpinLogic, ClicksClampOrWrapWithinATolerance)
{
    CNumSpinLogic spin;
    spin.SetRangeAndStep(0, 100, 0.5);
    // A step past the end stops at the limit or, with wrap, goes to the other end: 99.8 + 0.5 is
    // 100.3 and gives 100 or 0. It doesn't wrap by the excess, so the result is exactly the
    // opposite limit.
    struct Case
    {
        double current;
        int delta;
        bool wrap;
        double next;
    } cases[] = {
        {99.8, 1, false, 100},
        {99.8, 1, true, 0},
        {100, 1, false, 100},
        {100, 1, true, 0},
        {0.2, -1, false, 0},
        {0.2, -1, true, 100},
        {50, 1, false, 50.5},
        {50, -1, true, 49.5},
        // 100.0000000001 lies within the tolerance of the maximum.
        {99.5000000001, 1, false, 100.0000000001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.current);
        EXPECT_DOUBLE_EQ(spin.DeltaValue(c.current, c.delta, c.wrap), c.next);
    }
}

TEST(NumSpinLogic, TextReadsAsTheRunTimeReadsNumbers)
{
    struct Case
    {
        const char* text;
        double value;
    } cases[] = {{"1.25", 1.25}, {" 7", 7}, {"abc", 0}, {"3x", 3}, {"", 0}, {"-0.5e1", -5}};
    for (const Case& c : cases)
    {
        // ParseValue takes a pointer so that null can stand for a missing edit field. Leading
        // blanks are skipped and reading stops at the first character that doesn't fit, so "3x"
        // gives 3 and "abc" gives 0.
        const std::string text = c.text;
        EXPECT_DOUBLE_EQ(CNumSpinLogic::ParseValue(&text), c.value) << c.text;
    }
    EXPECT_EQ(CNumSpinLogic::ParseValue(nullptr), 0.0) << "no edit";
}
