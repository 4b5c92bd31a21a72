/*
 * Pins down the text helpers in the Rux namespace: number conversion, formatting, searching,
 * replacing, path joining and UTF-8 conversion. Most tests compare one call with a literal result,
 * and larger groups run through a table of cases. Parsing helpers take a fallback value that is
 * returned when the text gives no usable number. Several helpers are checked with narrow and
 * UTF-16 text, which must behave alike. One test changes the process locale and has to restore it
 * for the tests that follow.
 */
#include "libraries/core/StringFunctions.h"
#include "platform/win32/tests/locale_fixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace
{
TEST(StringFunctions, NumbersToText)
{
    EXPECT_EQ(Rux::to_string_fixed(2.5, 3), "2.500");
    EXPECT_EQ(Rux::to_string_fixed(1.0, 0), "1");
    EXPECT_EQ(Rux::to_string_fixed(2.5f, 1), "2.5");
    // The meaning of the precision depends on the flags: with none, 2 counts significant digits
    // and gives 1.2e+02; with fixed or scientific it counts digits after the point.
    EXPECT_EQ(Rux::to_string(123.45, 2, std::ios_base::fmtflags{}), "1.2e+02");
    EXPECT_EQ(Rux::to_string(123.45, 2, std::ios_base::fixed), "123.45");
    EXPECT_EQ(Rux::to_string(123.45, 2, std::ios_base::scientific), "1.23e+02");
    EXPECT_EQ(Rux::to_string(0.5f, 3, std::ios_base::fmtflags{}), "0.5");
    EXPECT_EQ(Rux::to_string(-42), "-42");
    EXPECT_EQ(Rux::to_string(9000000000LL), "9000000000");
    EXPECT_EQ(Rux::to_u16string_fixed(2.5, 2), u"2.50");
    EXPECT_EQ(Rux::to_u16string(7), u"7");
}

TEST(StringFunctions, TextToNumbers)
{
    // Leading spaces and one sign are accepted, and parsing stops at the first character that is
    // no digit, so 0x1F gives 0. Text without leading digits, or a number outside the target type,
    // gives the fallback -1: 2147483648 fails as int but not as 64-bit.
    const struct
    {
        const char* text;
        int asInt;
        long long asInt64;
    } cases[] = {
        {" 42abc", 42, 42},
        {"abc", -1, -1},
        {"", -1, -1},
        {"-17", -17, -17},
        {"+8", 8, 8},
        {"99999999999", -1, 99999999999LL},
        {"2147483647", 2147483647, 2147483647LL},
        {"-2147483648", INT32_MIN, -2147483648LL},
        {"2147483648", -1, 2147483648LL},
        {"99999999999999999999", -1, -1},
        {"0x1F", 0, 0},
        {"- 5", -1, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Rux::to_int(c.text, -1), c.asInt) << c.text;
        EXPECT_EQ(Rux::to_int64(c.text, -1), c.asInt64) << c.text;
    }
    EXPECT_EQ(Rux::to_unsigned("4000000000", 7u), 7u); // parsed as a 32-bit int
    // The text is a valid int, so the fallback 7 is not used and the conversion to unsigned wraps
    // -1 to 4294967295.
    EXPECT_EQ(Rux::to_unsigned("-1", 7u), 4294967295u);
    EXPECT_EQ(Rux::to_unsigned("12", 7u), 12u);
    EXPECT_DOUBLE_EQ(Rux::to_double("1e3", -1), 1000.0);
    EXPECT_DOUBLE_EQ(Rux::to_double("  -2.25xyz", -1), -2.25);
    EXPECT_DOUBLE_EQ(Rux::to_double("x", -1), -1.0);
    // A number too large for a double gives the fallback, whereas infinity spelled out as a word
    // is accepted below.
    EXPECT_DOUBLE_EQ(Rux::to_double("1e999", -1), -1.0);
    EXPECT_TRUE(std::isinf(Rux::to_double("inf", -1)));
    EXPECT_TRUE(std::isnan(Rux::to_double("nan", -1)));
    EXPECT_EQ(Rux::to_int(u" 42", -1), 42);
    EXPECT_EQ(Rux::to_int(u"\x0663", -1), -1); // non-ASCII digits are not digits here
    EXPECT_DOUBLE_EQ(Rux::to_double(u"0.5", -1), 0.5);
}

TEST(StringFunctions, NumberTextsIgnoreTheProcessLocale)
{
    // The GUI may set a locale with a decimal comma; number texts must not follow.
    if (!RuxTest::UseCompiledGermanLocale())
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The returned pointer refers to storage that later setlocale calls may overwrite, so the name
    // is copied.
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    char raw[16];
    // The plain snprintf follows the locale and serves as the control: without its decimal comma
    // the other results would prove nothing.
    std::snprintf(raw, sizeof raw, "%.1f", 1.5);
    const std::string processFormat = raw;
    const std::string formatted = Rux::format("%.2f", 1.5);
    const std::u16string wideFormatted = Rux::format(u"%.2f", 1.5);
    const double parsed = Rux::to_double("1.5", 0);
    const double parsedWide = Rux::to_double(u"2.5", 0);
    const std::string fixed = Rux::to_string_fixed(1.5, 1);
    // Results are collected first and the locale is put back before the checks, so neither they
    // nor later tests run with the decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(processFormat, "1,5"); // the locale really is in effect
    EXPECT_EQ(formatted, "1.50");
    EXPECT_EQ(wideFormatted, u"1.50");
    EXPECT_DOUBLE_EQ(parsed, 1.5);
    EXPECT_DOUBLE_EQ(parsedWide, 2.5);
    EXPECT_EQ(fixed, "1.5");
}

TEST(StringFunctions, LastNumber)
{
    // The last run of digits counts: a12b345c gives 345, and 07 is read as decimal 7. A line break
    // before that run gives the fallback, as does a number too large for an int.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"ETRS89 / ITRF2005", 2005}, {"a12b345c", 345}, {"345", 345}, {"no digits", -1}, {"", -1}, {"year 07.", 7},
        {"first\nsecond 12", -1}, // line break before the last digits
        {"12 then\n", 12},        // line break after them is fine
        {"x99999999999", -1},     // out of range
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rux::last_number(c.text, -1), c.expected) << c.text;
    // Long names from files are scanned, not matched recursively.
    EXPECT_EQ(Rux::last_number(std::string(1000000, 'a').append("2020").append(1000000, '-'), -1), 2020);
}

TEST(StringFunctions, Substrings)
{
    const std::string s = "abcde";
    EXPECT_EQ(Rux::left(s, 2), "ab");
    // A count larger than the text is clipped, so the whole string comes back.
    EXPECT_EQ(Rux::left(s, 10), s);
    EXPECT_EQ(Rux::right(s, 2), "de");
    EXPECT_EQ(Rux::right(s, 10), s);
    EXPECT_EQ(Rux::right(s, 0), "");
    EXPECT_EQ(Rux::mid(s, 1, 3), "bcd");
    EXPECT_EQ(Rux::mid(s, 3, 10), "de");
    // A start beyond the end gives an empty string, where std::string::substr would throw.
    EXPECT_EQ(Rux::mid(s, 10, 1), "");
    EXPECT_EQ(Rux::mid(s, 10), "");
    EXPECT_EQ(Rux::mid(s, 2), "cde");
}

TEST(StringFunctions, Format)
{
    EXPECT_EQ(Rux::format("%s", ""), "");
    // 2.25 is exact in binary and lies halfway between 2.2 and 2.3, so rounding goes to the even
    // digit.
    EXPECT_EQ(Rux::format("%d-%s-%.1f", 3, "x", 2.25), "3-x-2.2");
    // Results of 1000 and 5000 characters must come back complete, so the output cannot be limited
    // to a small fixed buffer. The width pads on the left, which leaves the digit at the end.
    const std::string long1000 = Rux::format("%1000d", 1);
    EXPECT_EQ(long1000.size(), 1000u);
    EXPECT_EQ(long1000.back(), '1');
    EXPECT_EQ(Rux::format("%s", std::string(5000, 'z').c_str()).size(), 5000u);
    // With a UTF-16 format, %s still takes narrow UTF-8 text, and the two bytes C3 A9 become the
    // single unit 00E9.
    EXPECT_EQ(Rux::format(u"%d:%s", 5, "\xC3\xA9"), u"5:\x00E9");
    EXPECT_EQ(Rux::format(u""), u"");
}

TEST(StringFunctions, ComparisonsAndSearches)
{
    EXPECT_TRUE(Rux::equals("Abc", "aBC", true));
    EXPECT_FALSE(Rux::equals("Abc", "aBC", false));
    EXPECT_FALSE(Rux::equals("Abc", "Ab", true));
    // The third argument ignores case and the fifth ignores hyphens; the fourth alone does not
    // help with a hyphen. The last comparison also has to skip a space and sets all three.
    EXPECT_TRUE(Rux::equals("North-East 1", "NorthEast 1", false, false, true));
    EXPECT_FALSE(Rux::equals("North-East 1", "NorthEast 1", false, true, false));
    EXPECT_TRUE(Rux::equals("North- East", "northeast", true, true, true));

    EXPECT_TRUE(Rux::contains("abc", "", false));
    EXPECT_TRUE(Rux::contains("abc", "BC", true));
    EXPECT_FALSE(Rux::contains("abc", "BC", false));
    EXPECT_FALSE(Rux::contains("ab", "abc", true));

    const std::vector<std::string> none;
    const std::vector<std::string> parts = {"WGS", "84"};
    // The third argument asks for all parts instead of any. With an empty list, all is true and
    // any is false, as usual for empty sets.
    EXPECT_TRUE(Rux::contains_all_or_any("x", none, true, false));
    EXPECT_FALSE(Rux::contains_all_or_any("x", none, false, false));
    EXPECT_TRUE(Rux::contains_all_or_any("wgs 84", parts, true, true));
    EXPECT_FALSE(Rux::contains_all_or_any("wgs 72", parts, true, true));
    EXPECT_TRUE(Rux::contains_all_or_any("wgs 72", parts, false, true));
    EXPECT_FALSE(Rux::contains_all_or_any("ed50", parts, false, true));

    EXPECT_TRUE(Rux::starts_with("abc", "", false));
    EXPECT_TRUE(Rux::starts_with("Abc", "aB", true));
    EXPECT_FALSE(Rux::starts_with("Abc", "aB", false));
    // A prefix longer than the text is a plain mismatch, even where the characters present agree.
    EXPECT_FALSE(Rux::starts_with("a", "ab", true));
    EXPECT_TRUE(Rux::ends_with("file.TXT", ".txt", true));
    EXPECT_FALSE(Rux::ends_with("file.TXT", ".txt", false));
    EXPECT_TRUE(Rux::ends_with("abc", "", false));
    EXPECT_FALSE(Rux::ends_with("c", "abc", true));
    EXPECT_TRUE(Rux::starts_with_any("EPSG:4326", {"ESRI:", "epsg:"}, true));
    // Without candidates there is nothing to match, unlike the empty prefix above, which matches
    // any text.
    EXPECT_FALSE(Rux::starts_with_any("EPSG:4326", {}, true));
    EXPECT_TRUE(Rux::ends_with_any("grid.GSB", {".gtx", ".gsb"}, true));
    EXPECT_FALSE(Rux::ends_with_any("grid.GSB", {}, true));
}

TEST(StringFunctions, ChangingText)
{
    std::string s = "aaa";
    // The search continues behind the inserted text. Looking at it again would find the new
    // letters and not come to an end.
    Rux::replace_all(s, "a", "aa");
    EXPECT_EQ(s, "aaaaaa");
    s = "abc";
    Rux::replace_all(s, "x", "y");
    EXPECT_EQ(s, "abc");
    // An empty search text would match at every position, so it leaves the string alone.
    Rux::replace_all(s, "", "y");
    EXPECT_EQ(s, "abc");
    s = "a.b.c";
    Rux::replace_all(s, ".", "");
    EXPECT_EQ(s, "abc");
    std::u16string w = u"xx";
    Rux::replace_all(w, u"x", u"yx");
    EXPECT_EQ(w, u"yxyx");

    s = "grid.GSB";
    // The suffix is found regardless of case, and the result tells whether anything was replaced.
    // The second call finds .bin and changes nothing.
    EXPECT_TRUE(Rux::replace_suffix(s, ".gsb", ".bin"));
    EXPECT_EQ(s, "grid.bin");
    EXPECT_FALSE(Rux::replace_suffix(s, ".gsb", ".bin"));
    EXPECT_EQ(s, "grid.bin");

    // Lowering is limited to ASCII letters, so the capital É stays as it is in both encodings.
    EXPECT_EQ(Rux::to_lower("AbC \xC3\x89"), "abc \xC3\x89");
    EXPECT_EQ(Rux::to_lower(u"AbC \x00C9"), u"abc \x00C9");
}

TEST(StringFunctions, Paths)
{
    // Outer blanks go first, then backslashes become slashes. The flag decides whether the path
    // ends in one slash or none, whatever the input had.
    EXPECT_EQ(Rux::normalize_path("  C:\\data\\ ", true), "C:/data/");
    EXPECT_EQ(Rux::normalize_path("  C:\\data\\ ", false), "C:/data");
    EXPECT_EQ(Rux::normalize_path("C:\\data", true), "C:/data/");
    // A blank path stays empty even when a final slash is requested, since a lone slash would mean
    // the root folder.
    EXPECT_EQ(Rux::normalize_path(" \t ", true), "");
    EXPECT_EQ(Rux::normalize_path(u" a\\b\\", false), u"a/b");

    // The separator follows the style of the base and is not doubled. A base that already ends in
    // the name, in any case, is returned unchanged, but only if the name is a whole component:
    // myfile.txt does not count as file.txt. If one side is empty, the other is the result.
    const struct
    {
        const char* base;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\data", "file.txt", "C:\\data\\file.txt"},
        {"/data", "file.txt", "/data/file.txt"},
        {"/data/", "file.txt", "/data/file.txt"},
        {"C:\\data\\", "file.txt", "C:\\data\\file.txt"},
        {"C:\\data\\FILE.TXT", "file.txt", "C:\\data\\FILE.TXT"},
        {"/data/file.txt", "file.txt", "/data/file.txt"},
        {"file.txt", "file.txt", "file.txt"},
        {"C:\\data\\myfile.txt", "file.txt", "C:\\data\\myfile.txt\\file.txt"},
        {"/data/profile", "file", "/data/profile/file"},
        {"", "file.txt", "file.txt"},
        {"/data", "", "/data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rux::join_path(c.base, c.name), c.joined) << c.base << " + " << c.name;
    EXPECT_EQ(Rux::join_path(u"C:\\d", u"f"), u"C:\\d\\f");
}

TEST(StringFunctions, Utf8AndWide)
{
    EXPECT_EQ(Rux::to_utf8(u"caf\x00E9"), "caf\xC3\xA9");
    EXPECT_EQ(Rux::from_utf8("caf\xC3\xA9"), u"caf\x00E9");
    // The explicit length keeps the zero in the middle; conversion must not stop there as it would
    // for a C string.
    EXPECT_EQ(Rux::from_utf8(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
    // C3 announces a second byte that is absent, and D800 below is half of a surrogate pair. Both
    // throw instead of producing a replacement character.
    EXPECT_THROW(Rux::from_utf8("\xC3"), std::range_error);
    EXPECT_THROW(Rux::to_utf8(u"\xD800"), std::range_error);
}
} // namespace
