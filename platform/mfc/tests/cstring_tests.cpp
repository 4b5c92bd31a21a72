/*
 * Pins down the behaviour of CString: construction, comparison, searching, editing, trimming,
 * formatting and direct buffer access. Many tests walk a table of inputs and stream the input into
 * the failure message, so a failing row can be found. The formatting tests take the C library as
 * the reference and put the same format and arguments through CString::Format and the local
 * Snprintf. Each test builds its own strings, but the locale test changes process-wide state and
 * has to put it back.
 */
#include "platform/mfc/CString.h"
#include "platform/win32/tests/locale_fixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_set>
#include <vector>

namespace
{
TEST(CString, ConstructionAndConversion)
{
    EXPECT_TRUE(CString().IsEmpty());
    // A null pointer stands for the empty string, here and in the assignment at the end of this
    // test.
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_EQ(CString("abcdef", 3), "abc");
    // A negative length gives an empty string instead of being taken as a huge count.
    EXPECT_TRUE(CString("abc", -1).IsEmpty());
    EXPECT_EQ(CString('x', 3), "xxx");
    EXPECT_TRUE(CString('x', 0).IsEmpty());
    EXPECT_EQ(CString(std::string("std")), "std");

    // Three letters and one two-byte UTF-8 character, so the length is 5 and not 4.
    const CString s("caf\xC3\xA9");
    EXPECT_EQ(s.GetLength(), 5); // bytes
    const char* p = s;
    EXPECT_STREQ(p, "caf\xC3\xA9");
    const std::string& ref = s;
    EXPECT_EQ(ref, "caf\xC3\xA9");
    std::string copy = s;
    EXPECT_EQ(copy, s.str());
    // Compares the text behind the two pointers, not their addresses.
    EXPECT_STREQ(s.GetString(), p);

    CString e("x");
    e.Empty();
    EXPECT_TRUE(e.IsEmpty());
    e = 'q';
    EXPECT_EQ(e, "q");
    e = static_cast<const char*>(nullptr);
    EXPECT_TRUE(e.IsEmpty());
}

TEST(CString, ElementAccess)
{
    CString s("abc");
    EXPECT_EQ(s.GetAt(1), 'b');
    EXPECT_EQ(s[2], 'c');
    // Index 3 is the length itself; it and negative indexes read as the terminator.
    EXPECT_EQ(s.GetAt(3), '\0');
    EXPECT_EQ(s.GetAt(-1), '\0');
    s.SetAt(0, 'X');
    // Writes outside the text are ignored and do not extend it, so only the X arrives.
    s.SetAt(5, 'Y');
    s.SetAt(-1, 'Y');
    EXPECT_EQ(s, "Xbc");
}

TEST(CString, ConcatenationAndComparison)
{
    CString a("ab");
    a += "cd";
    a += CString("ef");
    a += 'g';
    a += std::string("h");
    a += static_cast<const char*>(nullptr);
    EXPECT_EQ(a, "abcdefgh");
    // Every operand type is tried on both sides, since a literal or a char on the left cannot call
    // a CString member.
    EXPECT_EQ(CString("x") + "y", "xy");
    EXPECT_EQ("x" + CString("y"), "xy");
    EXPECT_EQ(CString("x") + 'y', "xy");
    EXPECT_EQ('x' + CString("y"), "xy");
    EXPECT_EQ(CString("x") + std::string("y"), "xy");
    EXPECT_EQ(std::string("x") + CString("y"), "xy");
    // The count limits what is appended: only the i of "ij" is taken.
    a.Append("ij", 1);
    a.AppendChar('!');
    EXPECT_EQ(a, "abcdefghi!");

    EXPECT_TRUE(CString("a") == "a");
    EXPECT_TRUE("a" == CString("a"));
    EXPECT_TRUE(CString("a") != "b");
    EXPECT_TRUE(CString("a") == std::string("a"));
    EXPECT_TRUE(std::string("a") == CString("a"));
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString("a") < "b");
    EXPECT_TRUE("a" < CString("b"));
    EXPECT_TRUE(CString("b") > "a");
    EXPECT_TRUE(CString("b") >= CString("b"));

    // Results must be exactly -1, 0 or 1. "_" (0x5F) sorts after "A" (0x41) but before "a" (0x61),
    // which shows that CompareNoCase folds to lower case. The byte 0xC3 must compare as unsigned
    // to sort after "e", and null compares as empty.
    const struct
    {
        const char* a;
        const char* b;
        int compare;
        int noCase;
    } cases[] =
        {
            {"abc", "abc", 0, 0},  {"abc", "ABC", 1, 0}, {"ABC", "abd", -1, -1},
            {"ab", "abc", -1, -1}, {"", "", 0, 0},       {"\xC3\xA9", "e", 1, 1},
            {"a", nullptr, 1, 1},  {"_", "A", 1, -1},    {"[", "a", -1, -1}, // folds to lower case
        };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CString(c.a).Compare(c.b), c.compare) << c.a;
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.noCase) << c.a;
    }

    // The map needs operator<, and the set below needs a hash that agrees with ==, so that the
    // second "x" is dropped.
    std::map<CString, int> ordered{{"b", 2}, {"a", 1}};
    EXPECT_EQ(ordered.begin()->first, "a");
    std::unordered_set<CString> hashed{"x", "x", "y"};
    EXPECT_EQ(hashed.size(), 2u);
}

TEST(CString, ExtractionClamps)
{
    const CString s("abcdef");
    // A start below 0 becomes 0 with the count left whole, so {-3, 2} gives "ab" and not an empty
    // string. A count past the end is cut, and a start at or past the end gives nothing.
    const struct
    {
        int first, count;
        const char* mid;
    } mids[] = {
        {0, 3, "abc"}, {2, 2, "cd"},  {4, 10, "ef"}, {6, 1, ""},
        {10, 2, ""},   {-3, 2, "ab"}, {1, -1, ""},   {0, 6, "abcdef"},
    };
    for (const auto& m : mids)
        EXPECT_EQ(s.Mid(m.first, m.count), m.mid) << m.first << "," << m.count;
    EXPECT_EQ(s.Mid(3), "def");
    EXPECT_EQ(s.Mid(-1), "abcdef");
    EXPECT_EQ(s.Mid(9), "");

    // Counts below 0 act as 0, and counts above the length give the whole text.
    const struct
    {
        int n;
        const char* left;
        const char* right;
    } ends[] = {{2, "ab", "ef"}, {0, "", ""}, {-4, "", ""}, {6, "abcdef", "abcdef"}, {99, "abcdef", "abcdef"}};
    for (const auto& e : ends)
    {
        EXPECT_EQ(s.Left(e.n), e.left) << e.n;
        EXPECT_EQ(s.Right(e.n), e.right) << e.n;
    }

    // SpanIncluding stops at the first character outside the set, SpanExcluding at the first one
    // inside it; with no such character the whole text comes back.
    EXPECT_EQ(CString("123abc").SpanIncluding("0123456789"), "123");
    EXPECT_EQ(CString("abc").SpanIncluding("0123456789"), "");
    EXPECT_EQ(CString("key=value").SpanExcluding("=;"), "key");
    EXPECT_EQ(CString("novalue").SpanExcluding("=;"), "novalue");
}

TEST(CString, Tokenize)
{
    const CString s(";;a;bb;;c;");
    std::vector<std::string> tokens;
    int pos = 0;
    // pos becomes -1 only on the call that finds no token, so "c" is still collected. Leading,
    // doubled and trailing separators give no empty tokens.
    for (CString t = s.Tokenize(";", pos); pos != -1; t = s.Tokenize(";", pos))
        tokens.push_back(t.str());
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "bb", "c"}));
    EXPECT_EQ(pos, -1);

    pos = 0;
    EXPECT_EQ(CString("a b").Tokenize(" ", pos), "a");
    // The position returned lies one past the separator at index 1.
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(CString("a b").Tokenize(" ", pos), "b");
    // "b" ends at index 3, the end of the text, and the step past a separator is still added. The
    // 4 lies beyond the text, so the next call ends the walk.
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(CString("a b").Tokenize(" ", pos), "");
    EXPECT_EQ(pos, -1);

    pos = 0;
    EXPECT_EQ(CString(";;;").Tokenize(";", pos), "");
    EXPECT_EQ(pos, -1);
    pos = -5;
    EXPECT_EQ(CString("abc").Tokenize(";", pos), "");
    EXPECT_EQ(pos, -1);
    // With no separators, everything from the position on is one token.
    pos = 1;
    EXPECT_EQ(CString("abc").Tokenize("", pos), "bc");
}

TEST(CString, Searching)
{
    const CString s("abcabc");
    // A start of -3 searches from 0. Empty text is found at the start itself, even at 6, the end
    // of the string, while a start of 7 finds nothing.
    const struct
    {
        const char* sub;
        int start;
        int found;
    } finds[] = {
        {"bc", 0, 1}, {"bc", 2, 4}, {"bc", 5, -1}, {"x", 0, -1}, {"", 0, 0}, {"", 6, 6}, {"c", 7, -1}, {"a", -3, 0},
    };
    for (const auto& f : finds)
        EXPECT_EQ(s.Find(f.sub, f.start), f.found) << f.sub << "@" << f.start;
    EXPECT_EQ(s.Find('c'), 2);
    EXPECT_EQ(s.Find('c', 3), 5);
    EXPECT_EQ(s.Find('c', 6), -1);
    EXPECT_EQ(s.Find(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(s.ReverseFind('a'), 3);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    // Gives the first position in the string that holds any of the characters, whatever their
    // order in the argument.
    EXPECT_EQ(s.FindOneOf("xc"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.FindOneOf(""), -1);
}

TEST(CString, Editing)
{
    CString s("a.b.c");
    EXPECT_EQ(s.Replace('.', '/'), 2);
    EXPECT_EQ(s, "a/b/c");
    s = "aaa";
    EXPECT_EQ(s.Replace("a", "aa"), 3); // no re-scan of inserted text
    EXPECT_EQ(s, "aaaaaa");
    // An empty pattern matches nothing, so the call returns 0 and changes nothing.
    EXPECT_EQ(s.Replace("", "x"), 0);
    // A null replacement deletes: six letters hold three separate pairs.
    EXPECT_EQ(s.Replace("aa", nullptr), 3);
    EXPECT_TRUE(s.IsEmpty());
    s = "x-y-z";
    EXPECT_EQ(s.Remove('-'), 2);
    EXPECT_EQ(s, "xyz");

    // Insert and Delete return the new length, here 3 + 1. An index past the end inserts at the
    // end, a negative one at the front.
    EXPECT_EQ(s.Insert(1, '+'), 4);
    EXPECT_EQ(s, "x+yz");
    EXPECT_EQ(s.Insert(99, "!"), 5);
    EXPECT_EQ(s, "x+yz!");
    EXPECT_EQ(s.Insert(-2, "<"), 6);
    EXPECT_EQ(s, "<x+yz!");
    EXPECT_EQ(s.Delete(1, 2), 4);
    EXPECT_EQ(s, "<yz!");
    // Only one character follows index 3, so the count of 10 removes that one and leaves 3.
    EXPECT_EQ(s.Delete(3, 10), 3);
    EXPECT_EQ(s, "<yz");
    EXPECT_EQ(s.Delete(5), 3);
    EXPECT_EQ(s.Delete(0, 0), 3);
    // A negative index deletes from the front, and the default count is 1: "<yz" becomes "yz".
    EXPECT_EQ(s.Delete(-1), 2);
    EXPECT_EQ(s, "yz");
    s.Truncate(1);
    EXPECT_EQ(s, "y");
    // Truncate never lengthens the text.
    s.Truncate(5);
    EXPECT_EQ(s, "y");
}

// Case changes touch only ASCII letters; the bytes of the accented characters pass through.
// Literals are split before a "b" because a hex escape would otherwise take that letter as another
// digit.
TEST(CString, CaseAndReverse)
{
    CString s("Abc \xC3\xA9\xC3\x89 z");
    EXPECT_EQ(CString(s).MakeUpper(), "ABC \xC3\xA9\xC3\x89 Z");
    EXPECT_EQ(CString(s).MakeLower(), "abc \xC3\xA9\xC3\x89 z");
    // Multi-byte characters stay whole when reversed.
    EXPECT_EQ(CString("a\xC3\xA9"
                      "b\xE2\x82\xAC\xF0\x9F\x98\x80")
                  .MakeReverse(),
              "\xF0\x9F\x98\x80\xE2\x82\xAC"
              "b\xC3\xA9"
              "a");
    EXPECT_EQ(CString("abc").MakeReverse(), "cba");
    EXPECT_EQ(CString("").MakeReverse(), "");
    EXPECT_EQ(CString("\x80\xC3").MakeReverse(), "\xC3\x80"); // stray bytes just swap
}

TEST(CString, Trimming)
{
    // Spaces, tabs, CR and LF go from the ends, while the blank between a and b stays.
    EXPECT_EQ(CString(" \t a b \r\n").Trim(), "a b");
    EXPECT_EQ(CString(" \t a b \r\n").TrimLeft(), "a b \r\n");
    EXPECT_EQ(CString(" \t a b \r\n").TrimRight(), " \t a b");
    EXPECT_EQ(CString("xxaxx").Trim('x'), "a");
    EXPECT_EQ(CString("xxaxx").TrimLeft('x'), "axx");
    EXPECT_EQ(CString("xxaxx").TrimRight('x'), "xxa");
    EXPECT_EQ(CString("xxxx").Trim('x'), "");
    // The argument is a set of characters, not a sequence, so "-=" goes from the left as well as
    // "=-" from the right.
    EXPECT_EQ(CString("-=a=-").Trim("=-"), "a");
    EXPECT_EQ(CString("-=a=-").TrimLeft("=-"), "a=-");
    EXPECT_EQ(CString("-=a=-").TrimRight("=-"), "-=a");
    EXPECT_EQ(CString("  ").Trim(), "");
    EXPECT_EQ(CString("abc").Trim(""), "abc");
}

TEST(CString, Format)
{
    CString s;
    // 3.14159 with %5.2f becomes 3.14, padded to five places by one blank.
    s.Format("%d|%5.2f|%s|%c|%x", 42, 3.14159, "txt", 'z', 255);
    EXPECT_EQ(s, "42| 3.14|txt|z|ff");
    s.AppendFormat("+%03d", 7);
    EXPECT_EQ(s, "42| 3.14|txt|z|ff+007");
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
    const std::string big(3000, 'q');
    s.Format("<%s>", big.c_str());
    EXPECT_EQ(s.GetLength(), 3002);
    EXPECT_EQ(s.Mid(1, 3000), big);
    CString self("abc");
    // Both pointers lead into the string being replaced, so its old text must last until the
    // arguments have been read.
    self.Format("%s%s", self.GetString(), self.GetString()); // own text as an argument
    EXPECT_EQ(self, "abcabc");
}

// Integer, text and character conversions are formatted without the C
// library; every spelling of them must give what snprintf gives, and those it
// does not handle (precision, '+', ' ', '#', '*', floats) must still reach it.
std::string Snprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Gives the C library's own result for a format. vsnprintf returns the full length even when it
// cuts the text, so callers must stay below 8192 bytes; the widest field used here is 600.
std::string Snprintf(const char* fmt, ...)
{
    char buf[8192];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return n < 0 ? std::string("<error>") : std::string(buf, static_cast<size_t>(n));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
TEST(CString, FormatAgreesWithSnprintf)
{
    // Nine flag spellings and eight widths make 72 prefixes, among them repeated flags and both
    // orders of "-" and "0", which must mean the same.
    const char* const flags[] = {"", "-", "0", "-0", "0-", "+", " ", "#", "00"};
    const char* const widths[] = {"", "1", "3", "12", "*", ".2", "5.0", "600"};
    // The values sit at the limits of 8, 16, 32 and 64 bits. The lowest ones are written as a sum
    // because the minus sign is not part of a literal, and 9223372036854775808 does not fit long
    // long.
    const long long values[] = {0,
                                1,
                                -1,
                                7,
                                -42,
                                255,
                                65535,
                                65536,
                                2147483647,
                                -2147483647 - 1,
                                4294967295LL,
                                -9223372036854775807LL - 1,
                                9223372036854775807LL};
    struct Conversion
    {
        const char* length;
        char conversion;
    };
    const Conversion integers[] = {{"", 'd'},   {"", 'i'},  {"", 'u'},   {"", 'x'},  {"", 'X'},   {"h", 'd'},
                                   {"hh", 'd'}, {"h", 'u'}, {"hh", 'x'}, {"l", 'd'}, {"l", 'u'},  {"ll", 'd'},
                                   {"ll", 'X'}, {"z", 'u'}, {"z", 'd'},  {"l", 'x'}, {"ll", 'u'}, {"L", 'd'}};
    for (const char* flag : flags)
        for (const char* width : widths)
        {
            for (const Conversion& c : integers)
                for (long long v : values)
                {
                    // Flag "-", width "12", length "l" and conversion d give "<%-12ld>". The
                    // brackets make leading and trailing blanks count in the comparison.
                    const std::string fmt = std::string("<") + "%" + flag + width + c.length + c.conversion + ">";
                    const bool star = std::strchr(width, '*') != nullptr;
                    const std::string ll(c.length);
                    CString ours;
                    std::string theirs;
                    // A variadic call must receive exactly the type its format names, so each
                    // length modifier gets its own cast. glibc reads L before an integer
                    // conversion as ll.
                    if (ll == "ll" || ll == "L")
                    {
                        if (star)
                            continue;
                        ours.Format(fmt.c_str(), v);
                        theirs = Snprintf(fmt.c_str(), v);
                    }
                    else if (ll == "l" || ll == "z")
                    {
                        if (star)
                        {
                            ours.Format(fmt.c_str(), 6, static_cast<long>(v));
                            theirs = Snprintf(fmt.c_str(), 6, static_cast<long>(v));
                        }
                        else
                        {
                            ours.Format(fmt.c_str(), static_cast<long>(v));
                            theirs = Snprintf(fmt.c_str(), static_cast<long>(v));
                        }
                    }
                    else if (star)
                    {
                        // A negative width passed through * means left-justified: the value 7 with
                        // %*d gives 7 and five blanks.
                        ours.Format(fmt.c_str(), -6, static_cast<int>(v));
                        theirs = Snprintf(fmt.c_str(), -6, static_cast<int>(v));
                    }
                    else
                    {
                        // The cast wraps 4294967295 to -1, and h and hh narrow further inside the
                        // conversion: 65536 with %hd prints 0.
                        ours.Format(fmt.c_str(), static_cast<int>(v));
                        theirs = Snprintf(fmt.c_str(), static_cast<int>(v));
                    }
                    EXPECT_EQ(std::string(ours), theirs) << fmt << " with " << v;
                }
            // The null entry must come out as snprintf prints it, also when a precision cuts it.
            const char* const texts[] = {"", "a", "text", "a longer piece of text", nullptr};
            for (const char* text : texts)
            {
                const std::string fmt = std::string("[%") + flag + width + "s]";
                if (std::strchr(width, '*'))
                    continue;
                CString ours;
                ours.Format(fmt.c_str(), text);
                EXPECT_EQ(std::string(ours), Snprintf(fmt.c_str(), text)) << fmt;
            }
            // 0x7F is a control character and 0xE9 lies above ASCII; both must go out as one
            // unchanged byte.
            for (int ch : {int('q'), int(' '), 0x7F, 0xE9})
            {
                const std::string fmt = std::string("[%") + flag + width + "c]";
                if (std::strchr(width, '*'))
                    continue;
                CString ours;
                ours.Format(fmt.c_str(), ch);
                EXPECT_EQ(std::string(ours), Snprintf(fmt.c_str(), ch)) << fmt;
            }
        }

    // Formats without a conversion, such as "%%d", ignore the extra 2.5, as the C standard allows.
    for (const char* fmt : {"100%%", "%%d", "%.3f", "[%8.2e]", "%g%%"})
    {
        CString ours;
        ours.Format(fmt, 2.5);
        EXPECT_EQ(std::string(ours), Snprintf(fmt, 2.5)) << fmt;
    }
}
#pragma GCC diagnostic pop

TEST(CString, FormatMixedAndLong)
{
    CString s;
    s.Format("%s;%d;%05u;%-4x|%c%%", "id", -12, 42u, 0xABu, 'Z');
    EXPECT_EQ(s, "id;-12;00042;ab  |Z%");
    // Longer than any one pass holds: formatted again into its exact size.
    const std::string big(5000, 'w');
    s.Format("%s%d", big.c_str(), 7);
    EXPECT_EQ(s.GetLength(), 5001);
    EXPECT_EQ(s.Right(2), "w7");
    // Appending the string's own text: the argument is read before it moves.
    CString self("0123456789");
    // Each round appends the text to itself plus one digit, so a length of n becomes 2n + 1.
    for (int i = 0; i < 6; ++i)
        self.AppendFormat("%s%d", self.GetString(), i);
    EXPECT_EQ(self.GetLength(), 703); // 10, 21, 43, 87, 175, 351, 703
    EXPECT_EQ(self.Left(10), "0123456789");
    EXPECT_EQ(self.Right(1), "5");
}

TEST(CString, FormatIgnoresTheProcessLocale)
{
    if (!RuxTest::UseCompiledGermanLocale())
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the string setlocale returns may be overwritten by the next call.
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    CString s;
    // German writes the decimal point as a comma, so a formatter that followed the locale would
    // give "2,500".
    s.Format("%.3f", 2.5);
    s.AppendFormat(" %g", 0.25);
    // Restored before the check, so that later tests meet the locale they expect.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(s, "2.500 0.25");
}

TEST(CString, Buffers)
{
    CString s("hello");
    char* p = s.GetBuffer(32);
    std::strcpy(p, "hi there");
    // Without an argument the length is taken up to the terminator strcpy wrote, which gives 8.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hi there");
    EXPECT_EQ(s.GetLength(), 8);

    p = s.GetBuffer();
    p[0] = 'H';
    // An explicit length cuts the text there, so "Hi there" becomes "Hi".
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "Hi");

    p = s.GetBufferSetLength(4);
    // memcpy writes no terminator, so the length has to be given to ReleaseBuffer.
    std::memcpy(p, "abcd", 4);
    s.ReleaseBuffer(4);
    EXPECT_EQ(s, "abcd");
    s.ReleaseBuffer(10); // longer than the text: no change
    EXPECT_EQ(s, "abcd");
    EXPECT_GE(s.GetAllocLength(), 4);
}
} // namespace

namespace
{
// Chains through temporaries, and a string joined with itself from either side.
TEST(CString, ConcatenationThroughTemporaries)
{
    const CString a("alpha"), b("beta");
    const std::string s("std");
    EXPECT_EQ("alpha-beta:std|alpha.", a + "-" + b + ':' + s + '|' + a + ".");
    EXPECT_EQ("<alpha>", '<' + (a + ">"));
    EXPECT_EQ("stdalphabeta", s + (a + b));
    EXPECT_EQ("x-alpha", "x-" + CString(a));
    EXPECT_EQ("alphabeta", CString(a) + CString(b));
    EXPECT_EQ("alpha", CString(a) + static_cast<const char*>(nullptr));
    EXPECT_EQ("alpha", static_cast<const char*>(nullptr) + CString(a));
    CString self("ab");
    // One object is both the left operand and the movable right one. An operator that built its
    // result in the right operand's storage could destroy the left text before copying it.
    EXPECT_EQ("abab", self + std::move(self));
    CString other("cd");
    EXPECT_EQ("cdcd", std::move(other) + other);
}

// Texts below, at and beyond the one-pass buffer, also when an argument
// points into the string being appended to.
TEST(CString, LongFormatAndAppendFormat)
{
    // The formatted text is n + 5 bytes long, so 255 gives 260 and 4095 gives 4100; 0 covers an
    // empty argument.
    for (size_t n : {0u, 255u, 256u, 4095u, 4096u, 10000u})
    {
        const std::string body(n, 'q');
        CString s;
        s.Format("[%s|%d]", body.c_str(), 42);
        EXPECT_EQ("[" + body + "|42]", s.str()) << n;
        CString self(body);
        // The argument is the string being appended to, so the result is 2n + 3 bytes: the text
        // twice and "2.5".
        self.AppendFormat("%s%.1f", self.GetString(), 2.5);
        EXPECT_EQ(body + body + "2.5", self.str()) << n;
        // Here the string is replaced by a longer text that contains it, 2n + 5 bytes in all, or
        // 20005 for the largest n.
        self.Format("<%s>", self.GetString());
        EXPECT_EQ("<" + body + body + "2.5>", self.str()) << n;
    }
}
} // namespace
