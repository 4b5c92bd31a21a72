/*
 * Pins down the text helpers by example: splitting, field access, separator guessing, hex and
 * caseless comparison, padding, unique names and sorting. Most tests feed literals to a function
 * and compare the whole result, with tables of cases where flags combine. Output arrays are often
 * filled with old content first, to show that a call replaces it instead of appending. The
 * separator test swaps the shared locale service and must restore it for the tests that follow.
 */
#include <gtest/gtest.h>

#include "libraries/util/TextSplit.h"
#include "platform/win32/LocaleService.h"

namespace
{
// Converts to standard strings so that a whole result can be compared with a braced list in one
// check.
std::vector<std::string> Std(const CStringArray& a)
{
    return ToStdStringVector(a);
}
using SplitV = std::vector<std::string>;
} // namespace

TEST(TextSplitTest, BetweenFieldsAndCounts)
{
    EXPECT_EQ(TextBetween("f(x)", '(', ')'), "x");
    EXPECT_EQ(TextBetween("f()", '(', ')'), "");
    // The closing character has to come after the opening one. A wrong order or a missing end
    // gives empty text, just like an empty pair.
    EXPECT_EQ(TextBetween(")x(", '(', ')'), "");
    EXPECT_EQ(TextBetween("f(x", '(', ')'), "");
    EXPECT_EQ(GetField("a;b;c", 2, ';'), "c");
    EXPECT_EQ(GetField("a;b;c", 0, ';'), "a");
    // Fields count from 0. A position past the end gives the same empty text as an empty field, so
    // callers cannot tell the two apart.
    EXPECT_EQ(GetField("a;b;c", 3, ';'), "");
    EXPECT_EQ(GetField("a;;c", 1, ';'), "");
    EXPECT_EQ(CountChar("a;b;;", ';'), 3);
    EXPECT_EQ(Rux::count_char("", ';'), 0);
    EXPECT_EQ(FormatWithDetail("Error", "disk full"), "Error (disk full)");
    EXPECT_EQ(FormatWithDetail("Error", nullptr), "Error");
}

TEST(TextSplitTest, SplitString)
{
    struct Case
    {
        const char* text;
        bool skip;
        SplitV parts;
    } cases[] = {
        {"a;;b", false, {"a", "", "b"}},
        {"a;;b", true, {"a", "b"}},
        {"a;", false, {"a", ""}},
        {";a", false, {"", "a"}},
        {"", false, {}},
        {";;", true, {}},
        {"abc", false, {"abc"}},
    };
    // Without skip, n separators give n + 1 parts, so "a;" ends with an empty one. Empty text is
    // the exception and gives no parts.
    for (const auto& c : cases)
    {
        CStringArray parts{CString("stale")};
        EXPECT_EQ(SplitString(c.text, parts, ';', c.skip), static_cast<int>(c.parts.size())) << c.text;
        EXPECT_EQ(Std(parts), c.parts) << c.text;
    }
}

TEST(TextSplitTest, SplitStringAny)
{
    struct Case
    {
        const char* text;
        bool keep, trim;
        SplitV parts;
    } cases[] = {
        {"a,b;;c", false, false, {"a", "b", "c"}},
        {"a,b;;c", true, false, {"a", "b", "", "c"}},
        {"  a,  b ;c ", false, true, {"a", "b", "c"}},
        {"a,", true, false, {"a", ""}},
        {"   ", true, true, {}},
    };
    // The blank is itself a separator here. Text of blanks alone gives no parts even though keep
    // is set, because trim is set too.
    for (const auto& c : cases)
    {
        CStringArray parts;
        EXPECT_EQ(SplitStringAny(c.text, parts, ",; ", c.keep, c.trim), static_cast<int>(c.parts.size())) << c.text;
        EXPECT_EQ(Std(parts), c.parts) << c.text;
    }
}

TEST(TextSplitTest, StdSplit)
{
    EXPECT_EQ(Rux::split("a;b;", ';'), (SplitV{"a", "b", ""}));
    EXPECT_EQ(Rux::split("", ';'), SplitV{});
    EXPECT_EQ(Rux::split(";", ';'), (SplitV{"", ""}));
    EXPECT_EQ(Rux::split_any("a,b;c", ",;"), (SplitV{"a", "b", "c"}));
}

TEST(TextSplitTest, GuessSeparator)
{
    auto previous = Rux::GetLocaleService();
    // Default locale data makes the outcome independent of the machine's regional settings.
    Rux::SetLocaleService(std::make_shared<Rux::LocaleService>(Rux::LocaleData{}));
    struct Case
    {
        const char* text;
        bool ok;
        char sep;
    } cases[] = {
        {"1.5;2.5;3.5", true, ';'}, {"1 2 3\t4", true, ' '}, {"123", false, 0}, {"", false, 0},
        {"1,2;3", true, ','}, // a tie goes to the lowest code
    };
    // In "1.5;2.5;3.5" the dot occurs three times and the semicolon twice, yet the semicolon wins,
    // so dots inside numbers are not candidates. In "1,2;3" both occur once, and the comma has the
    // lower code, 44 against 59.
    for (const auto& c : cases)
    {
        // Starting from 'x' shows that a failed guess sets the separator to 0.
        char sep = 'x';
        EXPECT_EQ(GuessSeparator(sep, c.text), c.ok) << c.text;
        EXPECT_EQ(sep, c.sep) << c.text;
    }
    Rux::SetLocaleService(previous);
}

TEST(TextSplitTest, HexCompareAndFind)
{
    EXPECT_EQ(HexTextToInt("ff"), 255u);
    // 1*256 + 10*16 + 2 = 418.
    EXPECT_EQ(HexTextToInt("1A2"), 418u);
    EXPECT_EQ(HexTextToIntUpper("FF"), 255u);
    // Nine digits do not fit: the first one is shifted out and the last eight remain.
    EXPECT_EQ(HexTextToInt("FFFFFFFF1"), 0xFFFFFFF1u); // 32-bit arithmetic
    EXPECT_EQ(Rux::compare_no_case("abc", "ABD"), -1);
    EXPECT_EQ(Rux::compare_no_case("abc", "ABC"), 0);
    EXPECT_EQ(Rux::compare_no_case("ab", "abc"), -1);
    EXPECT_EQ(Rux::compare_no_case("b", "A"), 1);
    EXPECT_EQ(CompareNoCase("Alpha", "ALPHA"), 0);
    // Only the sign is checked here, whereas Rux::compare_no_case above is held to exactly -1, 0
    // or 1.
    EXPECT_LT(CompareNoCase("alpha", "BETA"), 0);
    EXPECT_EQ(FindNoCase("Survey Line", "LINE"), 7);
    EXPECT_EQ(FindNoCase("Survey", "x"), -1);
    EXPECT_EQ(Rux::to_binary_string(0), "0");
    EXPECT_EQ(Rux::to_binary_string(5), "101");
    EXPECT_EQ(Rux::to_binary_string(0x80000000u), "1" + std::string(31, '0'));
}

TEST(TextSplitTest, PadAndTruncate)
{
    EXPECT_EQ(PadText("abc", 5, false, false), "abc  ");
    EXPECT_EQ(PadText("abc", 5, false, true), "  abc");
    // Text that is too long stays whole unless the third argument allows cutting. The fourth pads
    // on the left and, when cutting, keeps the end of the text.
    EXPECT_EQ(PadText("abcdef", 3, false, false), "abcdef");
    EXPECT_EQ(PadText("abcdef", 3, true, false), "abc");
    EXPECT_EQ(PadText("abcdef", 3, true, true), "def");
    // The first 12 characters are "the quick br", so the cut moves back to the blank before the
    // broken word. At 15 the limit falls right after "brown", which stays. Text without a blank is
    // cut at the limit itself.
    EXPECT_EQ(TruncateAtWord("the quick brown fox", 12), "the quick");
    EXPECT_EQ(TruncateAtWord("the quick brown fox", 15), "the quick brown");
    EXPECT_EQ(TruncateAtWord("abcdefghijklmnopqrst", 12), "abcdefghijkl");
    EXPECT_EQ(TruncateAtWord("short", 12), "short");
}

TEST(TextSplitTest, UniqueNamesAndSorting)
{
    const CStringArray names{CString("Set"), CString("Set1")};
    // Ignoring case, "set" and "set1" are both taken, so the number goes on to 2. With case
    // respected, "set" is free and comes back unchanged.
    EXPECT_EQ(MakeUniqueName(names, false, "set"), "set2");
    EXPECT_EQ(MakeUniqueName(names, true, "set"), "set");
    EXPECT_EQ(MakeUniqueName(names, true, "Set"), "Set2");

    CStringArray n{CString("zeta"), CString("beta"), CString("Alpha"), CString("gamma")};
    CDWordArray d{1, 2, 3, 4};
    // With true the first entry keeps its place and only the rest is sorted. The numbers move with
    // their strings: "Alpha" takes its 3 along to the second place.
    SortStringsWithData(n, d, true);
    EXPECT_EQ(Std(n), (SplitV{"zeta", "Alpha", "beta", "gamma"}));
    EXPECT_EQ(d, (CDWordArray{1, 3, 2, 4}));
    SortStringsWithData(n, d, false);
    EXPECT_EQ(Std(n), (SplitV{"Alpha", "beta", "gamma", "zeta"}));
    EXPECT_EQ(d, (CDWordArray{3, 2, 4, 1}));
    CDWordArray shorter{1};
    SortStringsWithData(n, shorter, false); // counts differ: untouched
    EXPECT_EQ(Std(n), (SplitV{"Alpha", "beta", "gamma", "zeta"}));

    CStringArray back{CString("old")};
    ToCStringArray({"x", "y"}, back);
    EXPECT_EQ(Std(back), (SplitV{"x", "y"}));
}
