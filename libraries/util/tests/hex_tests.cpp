/*
 * Checks the byte, hex-text and wildcard helpers of Hex.h against fixed inputs, with weight on the
 * edges: empty input, odd lengths, positions past the end and sizes that would wrap. Byte vectors
 * are written as integer lists through one small helper, which keeps casts out of the
 * expectations. Where many inputs share a check, a local table is looped over. The editing test
 * changes one vector through several calls, so the order of its statements matters.
 */
#include "libraries/util/Hex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>

namespace
{
// Narrows each int to char explicitly. A braced list holding 0xFF could not initialise a vector of
// char directly where char is signed, because that is a narrowing conversion.
std::vector<char> V(std::initializer_list<int> bytes)
{
    std::vector<char> out;
    for (int b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

TEST(Hex, DigitsAndBytes)
{
    EXPECT_EQ(Rux::HexDigitValue('0'), 0);
    EXPECT_EQ(Rux::HexDigitValue('f'), 15);
    EXPECT_EQ(Rux::HexDigitValue('A'), 10);
    EXPECT_THROW(Rux::HexDigitValue('g'), Rux::hex_error);
    EXPECT_THROW(Rux::HexDigitValue('\0'), Rux::hex_error);

    EXPECT_EQ(Rux::HexToBytes("0aFF"), V({0x0A, 0xFF}));
    // With an odd number of digits the first one forms a byte alone: "abc" reads as 0a bc, not ab
    // 0c.
    EXPECT_EQ(Rux::HexToBytes("abc"), V({0x0A, 0xBC}));
    EXPECT_EQ(Rux::HexToBytes(""), V({}));
    EXPECT_THROW(Rux::HexToBytes("0g"), Rux::hex_error);
    EXPECT_THROW(Rux::HexToBytes("x"), Rux::hex_error);
    EXPECT_EQ(Rux::BytesToHex(V({0x0A, 0xFF, 0x00})), "0AFF00");
    EXPECT_EQ(Rux::BytesToHex({}), "");
    // Holds each byte value from 0 to 255 once, so the round trip also covers those that are
    // negative as signed char.
    const std::vector<char> all = [] {
        std::vector<char> v;
        for (int i = 0; i < 256; ++i)
            v.push_back(static_cast<char>(i));
        return v;
    }();
    EXPECT_EQ(Rux::HexToBytes(Rux::BytesToHex(all)), all);
}

TEST(Hex, UInt32)
{
    // No leading zeros are written, yet zero still gives one digit.
    EXPECT_EQ(Rux::UInt32ToHex(255), "FF");
    EXPECT_EQ(Rux::UInt32ToHex(0), "0");
    EXPECT_EQ(Rux::UInt32ToHex(4294967295u), "FFFFFFFF");
    EXPECT_EQ(Rux::UInt32ToHex(0x10), "10");
    EXPECT_EQ(Rux::HexToUInt32("ffffffff"), 4294967295u);
    EXPECT_EQ(Rux::HexToUInt32("00000010"), 16u);
    EXPECT_EQ(Rux::HexToUInt32(""), 0u);
    // Nine digits with the value 2^32, one more than 32 bits can hold.
    EXPECT_THROW(Rux::HexToUInt32("100000000"), Rux::hex_overflow);
    EXPECT_THROW(Rux::HexToUInt32("zzzzzzzzz"), Rux::hex_overflow); // length is checked first
    EXPECT_THROW(Rux::HexToUInt32("12 3"), Rux::hex_error);
    EXPECT_STREQ(Rux::hex_error().what(), "illegal character in hex conversion");
    EXPECT_STREQ(Rux::hex_overflow().what(), "value overflow in hex conversion");
}

TEST(Hex, ByteVectors)
{
    // Least significant byte first; the incomplete last word does not count.
    EXPECT_EQ(Rux::ToBigEndianBytes(V({0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09})), V({0x02, 0x01}));
    // Leading zero bytes are dropped, so a word of zero leaves an empty vector, not a single 0.
    EXPECT_EQ(Rux::ToBigEndianBytes(V({0x00, 0x00, 0x00, 0x00})), V({}));
    EXPECT_EQ(Rux::ToBigEndianBytes(V({0x7F, 0x00, 0x00})), V({}));
    // Here 0x80 is the top byte of the word, so the three zeros after it are significant and stay.
    EXPECT_EQ(Rux::ToBigEndianBytes(V({0x00, 0x00, 0x00, 0x80})), V({0x80, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Rux::ToBigEndianBytes(nullptr, 4), V({}));

    EXPECT_TRUE(Rux::EqualBytes(V({1, 2}), V({1, 2})));
    EXPECT_FALSE(Rux::EqualBytes(V({1, 2}), V({1, 2, 0})));

    // Bits count from the most significant bit of the first byte: 0x80 sets bit 0, and 0x01 in the
    // second byte is bit 8 + 7 = 15. Positions past the end read as clear.
    const auto bits = V({0x80, 0x01});
    EXPECT_TRUE(Rux::TestBit(bits, 0));
    EXPECT_TRUE(Rux::TestBit(bits, 15));
    EXPECT_FALSE(Rux::TestBit(bits, 1));
    EXPECT_FALSE(Rux::TestBit(bits, 16));
    EXPECT_FALSE(Rux::TestBit({}, 0));

    auto data = V({0x00, 0xFF, 0x0F});
    // The key repeats over the data: 00^FF = FF, FF^0F = F0, then 0F^FF = F0 with the first key
    // byte again. An empty key changes nothing.
    Rux::XorWithKey(data, V({0xFF, 0x0F}));
    EXPECT_EQ(data, V({0xFF, 0xF0, 0xF0}));
    Rux::XorWithKey(data, {});
    EXPECT_EQ(data, V({0xFF, 0xF0, 0xF0}));

    // The sign is the reverse of memcmp: 1 means that a sorts before b. The first difference
    // decides, so {2} against {1, 0xFF} gives -1; without one, the shorter vector sorts first.
    const struct
    {
        std::vector<char> a, b;
        int expected;
    } compares[] = {
        {V({1, 2}), V({1, 2, 3}), 1},  {V({2}), V({1, 0xFF}), -1},
        {V({1, 2}), V({1, 2}), 0},     {V({0x7F}), V({0x80}), 1}, // unsigned bytes
        {V({1, 2, 3}), V({1, 2}), -1}, {{}, {}, 0},
    };
    for (const auto& c : compares)
        EXPECT_EQ(Rux::CompareBytes(c.a, c.b), c.expected);
}

TEST(Hex, EditingAndSearching)
{
    auto v = V({1, 2, 3, 4, 5});
    // The second argument is the length to keep and the result is the number of bytes removed.
    EXPECT_EQ(Rux::TruncateBytes(v, 7), 0u);
    EXPECT_EQ(Rux::TruncateBytes(v, 5), 0u);
    EXPECT_EQ(Rux::TruncateBytes(v, 3), 2u);
    EXPECT_EQ(v, V({1, 2, 3}));

    v = V({1, 2, 3, 4, 5});
    EXPECT_EQ(Rux::EraseBytes(v, 1, 2), 2u);
    EXPECT_EQ(v, V({1, 4, 5}));
    // Offset 2 plus count 2 reaches past the three bytes, so nothing is removed, not even the one
    // byte that is in range.
    EXPECT_EQ(Rux::EraseBytes(v, 2, 2), 0u);
    EXPECT_EQ(Rux::EraseBytes(v, SIZE_MAX, 2), 0u); // no wrap-around
    EXPECT_EQ(Rux::EraseBytes(v, 1, SIZE_MAX), 0u);
    EXPECT_EQ(v, V({1, 4, 5}));

    std::vector<char> out = V({9});
    Rux::AppendByteRange(out, V({1, 2, 3, 4}), 1, 2);
    EXPECT_EQ(out, V({9, 2, 3}));
    Rux::AppendByteRange(out, {}, 0, 2);
    Rux::AppendByteRange(out, V({1}), 0, 0);
    Rux::AppendByteRange(out, V({1, 2}), 1, 5); // outside the source: nothing
    EXPECT_EQ(out, V({9, 2, 3}));

    const auto hay = V({5, 6, 7, 6});
    // The last argument is where the search starts; the result still counts from the front of the
    // vector.
    EXPECT_EQ(Rux::FindByte(hay, 6, 0), 1);
    EXPECT_EQ(Rux::FindByte(hay, 6, 2), 3);
    EXPECT_EQ(Rux::FindByte(hay, 9, 0), -1);
    EXPECT_EQ(Rux::FindByte(hay, 5, 4), -1);
    EXPECT_EQ(Rux::FindAnyByte(hay, V({7, 6}), 0), 1);
    EXPECT_EQ(Rux::FindAnyByte(hay, V({7}), 3), -1);
    EXPECT_EQ(Rux::FindAnyByte(hay, {}, 0), -1);
}

TEST(Hex, TextTests)
{
    // Empty text passes the alpha, hex and identifier tests but not the number tests. The decimal
    // test does not count points or ask for a digit, so "1.2.3" and "-." pass while a lone "-"
    // fails.
    const struct
    {
        const char* text;
        bool integer, decimal, alpha, hex, identifier;
    } cases[] = {
        {"", false, false, true, true, true},
        {"-", false, false, false, false, false},
        {"-12", true, true, false, false, false},
        {"12", true, true, false, true, true},
        {"1.5", false, true, false, false, false},
        {"1.2.3", false, true, false, false, false},
        {"-.", false, true, false, false, false},
        {"abc", false, false, true, true, true},
        {"a_1", false, false, false, false, true},
        {"12-", false, false, false, false, false},
        {"\xC3\xA9", false, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Rux::IsIntegerText(c.text), c.integer) << c.text;
        EXPECT_EQ(Rux::IsDecimalText(c.text), c.decimal) << c.text;
        EXPECT_EQ(Rux::IsAlphaText(c.text), c.alpha) << c.text;
        EXPECT_EQ(Rux::IsHexText(c.text), c.hex) << c.text;
        EXPECT_EQ(Rux::IsIdentifierText(c.text), c.identifier) << c.text;
    }
    // The typed variables select the character width, which a bare nullptr would leave open. Null
    // fails the alpha and hex tests although empty text passes them.
    const char* none = nullptr;
    const char16_t* wnone = nullptr;
    EXPECT_FALSE(Rux::IsIntegerText(none));
    EXPECT_FALSE(Rux::IsAlphaText(none));
    EXPECT_FALSE(Rux::IsHexText(wnone));
    EXPECT_TRUE(Rux::IsIntegerText(u"-42"));
    EXPECT_FALSE(Rux::IsIntegerText(u"-"));
    EXPECT_TRUE(Rux::IsDecimalText(u"3.14"));
    EXPECT_TRUE(Rux::IsHexText(u"0aF"));
    EXPECT_TRUE(Rux::IsIdentifierText(u"x_9"));
    EXPECT_FALSE(Rux::IsAlphaText(u"a b"));
    EXPECT_TRUE(Rux::AllCharacters("ABC", [](int c) { return std::isupper(c); }));
    EXPECT_FALSE(Rux::AllCharacters("AbC", [](int c) { return std::isupper(c); }));
}

TEST(Hex, WildcardToRegex)
{
    const struct
    {
        const char* pattern;
        const char* regex;
    } cases[] = {
        {"*.txt", ".*\\.txt"},
        {"a?b", "a.b"},
        {"", ".*"},
        {"f(1)[2]{3}", "f\\(1\\)\\[2\\]\\{3\\}"},
        {"a+b|c^$", "a\\+b\\|c\\^\\$"},
        {"dir/x", "dir\\/x"},
        {"a\\b", "a\\\\b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rux::WildcardToRegex(c.pattern), c.regex) << c.pattern;

    // The result is a valid expression that matches what the wildcard means.
    const struct
    {
        const char* pattern;
        const char* name;
        bool matches;
    } matches[] = {
        {"*.txt", "notes.txt", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.txt", "notesXtxt", false},
        {"grid{1}.bin", "grid{1}.bin", true},
        {"grid{1}.bin", "grid1.bin", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"(x)*", "(x)yz", true},
    };
    for (const auto& m : matches)
    {
        // regex_match must cover the whole name, so "*.txt" refuses "notes.txt.bak" although the
        // expression carries no anchors.
        const std::regex rx(Rux::WildcardToRegex(m.pattern));
        EXPECT_EQ(std::regex_match(m.name, rx), m.matches) << m.pattern << " ~ " << m.name;
    }
}
} // namespace
