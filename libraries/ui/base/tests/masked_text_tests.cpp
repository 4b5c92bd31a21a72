// Masked layouts: masks and formats by kind, printing and parsing angles,
// dates and times, and the overwrite-mode key handling.
#include "libraries/ui/base/MaskedText.h"

#include <gtest/gtest.h>

namespace
{
// The kind has to be set before the mask: a mask given to an object without a kind is dropped, as
// the end of the next test shows.
CMaskedText Layout(int kind, const std::string& mask, bool high = false)
{
    CMaskedText m;
    m.SetKind(kind);
    m.SetMask(mask, high);
    return m;
}
} // namespace

TEST(MaskedText, MasksAndFormatsByKind)
{
    struct Case
    {
        int kind;
        const char* maskIn;
        bool high;
        const char* mask;
        const char* format;
        const char* text; // current text after SetMask (angles: zero angle)
    };
    // For angles the input is only a letter, which selects the latitude or longitude layout: S
    // gives the N mask and W the E mask. The high flag adds decimals. The width in a format counts
    // digits and point, so %08.5f is 2 + 1 + 5 characters. In the plain number and text kinds the
    // printed width is one less than the mask is long, as in "####" and %3d.
    const Case cases[] = {
        {5, "N", true, "##;##;##.##### N", "%2d;%2.2d;%08.5f %c", " 0;00;00.00000 N"},
        {6, "S", false, "##;##;##.### N", "%2d;%2.2d;%06.3f %c", " 0;00;00.000 N"},
        {5, "E", false, "###;##;##.### E", "%3d;%2.2d;%06.3f %c", "  0;00;00.000 E"},
        {7, "N", false, "##;##.##### N", "%2d;%08.5f %c", " 0;00.00000 N"},
        {7, "W", true, "###;##.####### E", "%3d;%010.7f %c", "  0;00.0000000 E"},
        {8, "E", false, "###.####### E", "%011.7f %c", "000.0000000 E"},
        {8, "N", true, "##.######### N", "%012.9f %c", "00.000000000 N"},
        {9, "x", false, "##-##-####", "%2.2d-%2.2d-%4.4d", ""},
        {10, "", false, "##:##", "%02d:%02d", ""},
        {2, "####", false, "####", "%3d", ""},
        {4, "###.##", false, "###.##", "%3.2f", ""},
        {4, "#####", false, "#####", "%4.2lf", ""},
        {2, "+###", false, "+###", "%+3d", ""},
        {3, "##.#+", false, "##.#+", "%+3.1f", ""},
        {1, "???", false, "???", "%2s", ""},
    };
    for (const auto& c : cases)
    {
        auto m = Layout(c.kind, c.maskIn, c.high);
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.maskIn);
        EXPECT_EQ(m.GetMask(), c.mask);
        EXPECT_EQ(m.GetFormat(), c.format);
        EXPECT_EQ(m.GetText(), c.text);
    }
    CMaskedText none;
    none.SetMask("###", false);
    EXPECT_EQ(none.GetMask(), "");
}

TEST(MaskedText, NumbersPrintInTheirWidthAndAreCutToTheMask)
{
    auto i = Layout(2, "####");
    EXPECT_EQ(i.FormatInt(42), " 42");
    // The format doesn't limit long numbers, so the printed text is cut to the four places of the
    // mask and loses its last digits.
    EXPECT_EQ(i.FormatInt(123456), "1234");
    auto d = Layout(4, "###.##");
    EXPECT_EQ(d.FormatDouble(3.14159), "3.14");
    EXPECT_EQ(d.SetValueText("2.5"), "2.50");
    auto s = Layout(2, "+###");
    EXPECT_EQ(s.FormatInt(5), " +5");
    // Infinity has no digits to put into the mask and is printed as zero.
    EXPECT_EQ(d.FormatDouble(1.0 / 0.0), "0.00");
}

TEST(MaskedText, AnglesParseAndPrint)
{
    struct Case
    {
        int kind;
        const char* hemi;
        const char* text;
        int deg, min;
        float sec;
        char h;
    };
    // The fraction of the last field is carried into the smaller units: 30.5 minutes give 30
    // minutes and 30 seconds, and 4.25 degrees give 4 degrees and 15 minutes. The third case shows
    // that the letter in the text counts, not the one the layout was made with.
    const Case cases[] = {
        {7, "N", "52;30.50000 N", 52, 30, 30.0f, 'N'},
        {8, "E", "4.2500000 E", 4, 15, 0.0f, 'E'},
        {5, "N", "12;34;56.789 S", 12, 34, 56.789f, 'S'},
        {8, "S", "10.5000000 S", 10, 30, 0.0f, 'S'},
    };
    for (const auto& c : cases)
    {
        auto m = Layout(c.kind, c.hemi);
        m.SetText(c.text);
        sAngleValue a;
        m.GetAngleValue(a);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(a.degrees, c.deg);
        EXPECT_EQ(a.minutes, c.min);
        // Seconds are a float worked out from decimal text, so they are compared with a tolerance.
        EXPECT_NEAR(a.seconds, c.sec, 1e-3);
        EXPECT_EQ(a.hemisphere, c.h);
    }
    auto lat = Layout(5, "N");
    // A blank or zero hemisphere is replaced by the letter of the layout, N here and E below.
    EXPECT_EQ(lat.FormatAngle(5, 0, 0.0f, ' '), " 5;00;00.000 N");
    auto lon = Layout(5, "E");
    EXPECT_EQ(lon.FormatAngle(5, 0, 0.0f, 0), "  5;00;00.000 E");
    auto deg = Layout(8, "S");
    EXPECT_EQ(deg.FormatAngle(10, 30, 0.0f, 'S'), "10.5000000 S");
    CMaskedText empty;
    // Filled with other values first, to show that an object without a layout overwrites them with
    // zeros instead of leaving them.
    sAngleValue z{1, 2, 3.0f, 'x'};
    empty.GetAngleValue(z);
    EXPECT_EQ(z.degrees, 0);
    EXPECT_EQ(z.hemisphere, 0);
}

TEST(MaskedText, DatesAndTimesRoundTrip)
{
    auto d = Layout(9, "");
    // The day comes first, so this is the 7th of March.
    EXPECT_EQ(d.SetValueText("07-03-2024"), "07-03-2024");
    sDateValue v;
    d.GetDateValue(v);
    EXPECT_EQ(v.day, 7);
    EXPECT_EQ(v.month, 3);
    EXPECT_EQ(v.year, 2024);
    auto t = Layout(10, "");
    // Single digits are accepted and padded with zeros when the text is rebuilt.
    EXPECT_EQ(t.SetValueText("9:5"), "09:05");
    sTimeValue tv;
    t.GetTimeValue(tv);
    EXPECT_EQ(tv.hour, 9);
    EXPECT_EQ(tv.minute, 5);
}

TEST(MaskedText, TypingInOverwriteMode)
{
    // Positions in this text: degrees at 0 and 1, separators at 2 and 5, the decimal point at 8,
    // the hemisphere letter at 13. The longitude layout has one more degree digit, which moves its
    // letter to 14.
    auto lat = Layout(5, "N"); // " 0;00;00.000 N"
    struct Case
    {
        int pos;
        char c;
        bool accepted;
    };
    // A lower-case s is accepted at the letter position and stored as S, while E is refused
    // because the layout is a latitude.
    const Case cases[] = {{1, 'x', false}, {1, '7', true}, {13, 's', true}, {13, 'E', false}, {0, '-', true}};
    for (const auto& c : cases)
    {
        // Works on a copy, so a key accepted in one case doesn't change the text for the next.
        auto m = lat;
        auto st = m.OnChar(c.c, c.pos, c.pos);
        EXPECT_EQ(st.handled, c.accepted) << c.pos << c.c;
        if (c.accepted)
        {
            EXPECT_EQ(st.selStart, c.pos + 1);
        }
    }
    auto m = lat;
    m.OnChar('s', 13, 13);
    EXPECT_EQ(m.GetText(), " 0;00;00.000 S");
    auto lon = Layout(5, "E");
    EXPECT_FALSE(lon.OnChar('N', 14, 14).handled);
    // This layout has degrees only and no ";" in its mask, so there is no separator to jump to.
    auto deg = Layout(8, "N");
    EXPECT_FALSE(deg.OnChar(';', 0, 0).handled);
    // ";" jumps behind the next separator.
    auto st = lat.OnChar(';', 0, 0);
    EXPECT_EQ(st.selStart, 3);
    // Backspace writes a zero at the previous digit position.
    auto b = Layout(5, "N");
    // The 2 at position 1 turns into 0, so 12 degrees become 10. The text keeps its length, and
    // the caret stops on the digit that was changed.
    b.SetValueText("12;34;56.000 N");
    auto bs = b.OnChar('\b', 3, 3); // before the separator at 2 -> position 1
    EXPECT_EQ(b.GetText(), "10;34;56.000 N");
    EXPECT_EQ(bs.selStart, 1);
    CMaskedText nothing;
    EXPECT_FALSE(nothing.OnChar('1', 0, 0).handled);
    EXPECT_FALSE(nothing.OnKeyDown(CMaskedText::KeyDelete, 0, 0).handled);
}
