/*
 * Checks the Rux text conversions and the CString helpers against a file of cases, against inputs
 * that must throw, and against literal results. In the file-driven test, each line names a
 * conversion and gives its input and expected output in hex. The name selects a lambda that turns
 * the hex into code units, runs the conversion and turns the result back into hex, so results of
 * different unit widths compare as plain strings. The other tests call the functions directly and
 * share no state with that run.
 */
#include "platform/mfc/Encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace
{
// Two digits make one byte, so "C3A9" gives C3 and A9. A lone "-" stands for the empty string,
// because a field read with >> cannot itself be empty. The loop bound drops an odd last digit, and
// text such as "GG" makes stoul throw.
std::string EncBytes(const std::string& hex)
{
    std::string out;
    if (hex == "-")
        return out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Four digits make one unit, highest digit first whatever the machine's byte order: "D83DDE00"
// gives D83D and DE00. Surrogates are taken as they come, so ill-formed UTF-16 can be written as
// input too.
std::u16string Units16(const std::string& hex)
{
    std::u16string out;
    if (hex == "-")
        return out;
    for (size_t i = 0; i + 3 < hex.size(); i += 4)
        out += static_cast<char16_t>(std::stoul(hex.substr(i, 4), nullptr, 16));
    return out;
}

// Eight digits make one value, which leaves room for values beyond U+10FFFF such as "00110000".
std::u32string Units32(const std::string& hex)
{
    std::u32string out;
    if (hex == "-")
        return out;
    for (size_t i = 0; i + 7 < hex.size(); i += 8)
        out += static_cast<char32_t>(std::stoul(hex.substr(i, 8), nullptr, 16));
    return out;
}

std::string Hex(const std::string& s)
{
    std::string out;
    char buf[4];
    for (char c : s)
    {
        // Without the cast, a signed char E9 would widen to a negative int and print as FFFFFFE9,
        // cut to "FFF" by the buffer.
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
        out += buf;
    }
    // Writes the same "-" that EncBytes reads, so an empty result matches an expected field of
    // "-".
    return out.empty() ? "-" : out;
}

std::string Hex(const std::u16string& s)
{
    std::string out;
    char buf[8];
    for (char16_t c : s)
    {
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
        out += buf;
    }
    return out.empty() ? "-" : out;
}

std::string Hex(const std::u32string& s)
{
    std::string out;
    char buf[12];
    for (char32_t c : s)
    {
        std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(c));
        out += buf;
    }
    return out.empty() ? "-" : out;
}

using Conversion = std::function<std::string(const std::string&)>;

// The table is built on the first call and the same object is returned afterwards, so an iterator
// from one call may be compared with end() from another. The overload of Hex follows from what the
// conversion returns; the reader of the input has to be chosen by hand to suit its unit width.
const std::map<std::string, Conversion>& Conversions()
{
    static const std::map<std::string, Conversion> table = {
        {"utf8_to_utf16", [](const std::string& in) { return Hex(Rux::utf8_to_utf16(EncBytes(in))); }},
        {"utf8_to_ucs2", [](const std::string& in) { return Hex(Rux::utf8_to_ucs2(EncBytes(in))); }},
        {"utf8_to_utf32", [](const std::string& in) { return Hex(Rux::utf8_to_utf32(EncBytes(in))); }},
        {"utf8_to_latin1", [](const std::string& in) { return Hex(Rux::utf8_to_latin1(EncBytes(in))); }},
        {"utf8_to_cp1252", [](const std::string& in) { return Hex(Rux::utf8_to_cp1252(EncBytes(in))); }},
        {"utf16_to_utf8", [](const std::string& in) { return Hex(Rux::utf16_to_utf8(Units16(in))); }},
        {"utf16_to_utf32", [](const std::string& in) { return Hex(Rux::utf16_to_utf32(Units16(in))); }},
        {"ucs2_to_utf8", [](const std::string& in) { return Hex(Rux::ucs2_to_utf8(Units16(in))); }},
        {"utf32_to_utf16", [](const std::string& in) { return Hex(Rux::utf32_to_utf16(Units32(in))); }},
        {"utf32_to_utf8", [](const std::string& in) { return Hex(Rux::utf32_to_utf8(Units32(in))); }},
        {"latin1_to_utf8", [](const std::string& in) { return Hex(Rux::latin1_to_utf8(EncBytes(in))); }},
        {"cp1252_to_utf8", [](const std::string& in) { return Hex(Rux::cp1252_to_utf8(EncBytes(in))); }},
        {"cp1252_to_utf16", [](const std::string& in) { return Hex(Rux::cp1252_to_utf16(EncBytes(in))); }},
    };
    return table;
}

// utf8_to_utf32 keeps values beyond U+10FFFF and the five- and six-byte forms,
// which Python's strict codec rejects.
const std::map<std::string, std::string> kUtf32Leniency = {
    {"F4908080", "00110000"},
    {"F7BFBFBF", "001FFFFF"},
    {"F888808080", "00200000"},
    {"FC8480808080", "04000000"},
};

TEST(Encoding, MatchesPythonCodecs)
{
    std::ifstream file(std::string(RUX_TESTDATA_DIR) + "/encoding_cases.txt");
    ASSERT_TRUE(file) << "missing encoding_cases.txt";
    std::string line;
    int checked = 0;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string function, input, expected;
        fields >> function >> input >> expected;
        const auto conversion = Conversions().find(function);
        // Stops the test at an unknown name, or at a blank line, before the end iterator would be
        // dereferenced below.
        ASSERT_NE(conversion, Conversions().end()) << line;
        // The input is looked up as text, so the keys must be spelled as in the case file,
        // upper-case digits included. F4908080 decodes to (4 << 18) + (10h << 12) = 110000h, and
        // that replaces the expectation read from the file.
        if (function == "utf8_to_utf32" && kUtf32Leniency.count(input))
            expected = kUtf32Leniency.at(input);
        std::string actual;
        try
        {
            actual = conversion->second(input);
        }
        catch (const Rux::utf_encoding_error&)
        {
            // Both exception types become the same word here; which type belongs to which input is
            // checked in ErrorKindsAndMessages.
            actual = "ERROR";
        }
        catch (const Rux::unicode_plane_error&)
        {
            actual = "ERROR";
        }
        EXPECT_EQ(actual, expected) << function << " " << input;
        ++checked;
    }
    // A file without lines would otherwise pass with nothing compared.
    EXPECT_GT(checked, 0);
}

TEST(Encoding, ErrorKindsAndMessages)
{
    // C0 80 is an over-long form of NUL and ED A0 80 spells the surrogate D800: both are encoding
    // errors. F4 90 80 80 is well formed but means U+110000, so it is a plane error instead.
    EXPECT_THROW(Rux::utf8_to_utf16("\xC0\x80"), Rux::utf_encoding_error);
    EXPECT_THROW(Rux::utf8_to_utf16("\xED\xA0\x80"), Rux::utf_encoding_error);
    EXPECT_THROW(Rux::utf8_to_utf16("\xF4\x90\x80\x80"), Rux::unicode_plane_error);
    EXPECT_THROW(Rux::utf8_to_utf16("\xF8\x88\x80\x80\x80"), Rux::unicode_plane_error);
    // Surrogates and over-long forms are refused by every decoder.
    EXPECT_THROW(Rux::utf8_to_ucs2("\xED\xA0\x80"), Rux::utf_encoding_error);
    EXPECT_THROW(Rux::utf8_to_utf32("\xED\xBF\xBF"), Rux::utf_encoding_error);
    EXPECT_THROW(Rux::utf8_to_utf32("\xE0\x80\xAF"), Rux::utf_encoding_error);
    EXPECT_THROW(Rux::utf8_to_utf32("\xF8\x80\x80\x80\xAF"), Rux::utf_encoding_error);
    // A surrogate given as a UTF-32 value counts as a plane error, unlike one spelled out in
    // UTF-8.
    EXPECT_THROW(Rux::utf32_to_utf16(std::u32string(1, 0xD800)), Rux::unicode_plane_error);
    EXPECT_THROW(Rux::utf32_to_utf8(std::u32string(1, 0x110000)), Rux::unicode_plane_error);
    EXPECT_THROW(Rux::utf16_to_utf8(u"\xDFFF"), Rux::utf_encoding_error);
    // C4 80 is U+0100, the first value that does not fit in Latin-1.
    EXPECT_THROW(Rux::utf8_to_latin1("\xC4\x80"), Rux::utf_encoding_error);

    EXPECT_STREQ(Rux::utf_encoding_error().what(), "invalid UTF encoding");
    EXPECT_STREQ(Rux::unicode_plane_error().what(), "character value is outside the Unicode plane");
    const Rux::utf_encoding_error copy = Rux::utf_encoding_error();
    EXPECT_STREQ(copy.what(), "invalid UTF encoding");
    // Binding the reference compiles only while the class derives publicly from
    // std::runtime_error, which handlers of that base type depend on.
    const std::runtime_error& base = copy;
    EXPECT_STREQ(base.what(), "invalid UTF encoding");
}

TEST(Encoding, DocumentedValues)
{
    // U+1F600 less 10000h is F600h; its upper ten bits, 3Dh, give D83D and its lower ten, 200h,
    // give DE00.
    EXPECT_EQ(Rux::utf8_to_utf16("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
    // The explicit length keeps the NUL in the input, where a bare literal would end at "A". The
    // conversion drops the NUL.
    EXPECT_EQ(Rux::utf8_to_utf16(std::string("A\0B", 3)), u"AB");
    EXPECT_EQ(Rux::utf8_to_utf32(std::string("A\0B", 3)), U"AB");
    // Each surrogate is encoded by itself as three bytes; the pair is not joined into one
    // character.
    EXPECT_EQ(Rux::ucs2_to_utf8(u"\xD83D\xDE00"), "\xED\xA0\xBD\xED\xB8\x80");
    // UCS-2 keeps the low 16 bits: 1F600h becomes F600h.
    EXPECT_EQ(Rux::utf8_to_ucs2("\xF0\x9F\x98\x80"), std::u16string(1, 0xF600));
    EXPECT_EQ(Rux::utf8_to_cp1252("\xE2\x82\xAC"), "\x80");
    // U+4E2D has no place in code page 1252 and is left out. The literal is split because "\xADb"
    // would be read as one long hex escape.
    EXPECT_EQ(Rux::utf8_to_cp1252("a\xE4\xB8\xAD"
                                  "b"),
              "ab");
    EXPECT_EQ(Rux::latin1_to_utf8("\xE9"), "\xC3\xA9");
    EXPECT_EQ(Rux::utf8_to_utf32("\xFD\xBF\xBF\xBF\xBF\xBF"), std::u32string(1, 0x7FFFFFFF));
    EXPECT_EQ(Rux::utf32_to_utf8(std::u32string(1, 0xDC00)), "\xED\xB0\x80");
    EXPECT_TRUE(Rux::is_valid_utf8(std::string("a\0\xC3\xA9", 4)));
    EXPECT_FALSE(Rux::is_valid_utf8("\xC3"));
}

TEST(Encoding, CStringBoundary)
{
    // ASCII and well-formed UTF-8 pass unchanged; other bytes are code page 1252.
    EXPECT_EQ(AnsiToUtf8(CString("plain")), "plain");
    // E9 alone is not well-formed UTF-8, so it is taken as code page 1252, unlike the C3 A9 pair
    // in the next check.
    EXPECT_EQ(AnsiToUtf8(CString("\xE9")), "\xC3\xA9");
    EXPECT_EQ(AnsiToUtf8(CString("caf\xC3\xA9")), "caf\xC3\xA9");
    EXPECT_EQ(AnsiToUtf8(CString("\x80 5")), "\xE2\x82\xAC 5");
    EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9"), CString("caf\xC3\xA9"));
    EXPECT_THROW(Utf8ToAnsi("caf\xC3"), std::range_error);

    // With no code page given, the bytes are read as UTF-8, and the stray FF becomes U+FFFD
    // instead of an exception.
    EXPECT_EQ(AnsiToWide(CString("\xC3\xA9\xFF"
                                 "a")),
              u"\x00E9\xFFFD"
              "a");
    EXPECT_EQ(AnsiToWide(CString("\x80\xE9"), CP_WINDOWS_1252), u"\x20AC\x00E9");
    EXPECT_EQ(AnsiToWide(CString("\x80\xE9"), CP_LATIN1), u"\x0080\x00E9");
    EXPECT_EQ(AnsiToWide(CString("a\xE9"), CP_ASCII), u"a?");
    // An unknown code page gives an empty string and does not throw.
    EXPECT_EQ(AnsiToWide(CString("abc"), 12345), u"");
    EXPECT_EQ(WideToAnsi(u"\x20AC\x00E9"), CString("\xE2\x82\xAC\xC3\xA9"));
    // A character without a place in the target page becomes "?" here, whereas utf8_to_cp1252
    // leaves it out.
    EXPECT_EQ(WideToAnsi(u"\x20AC\x00E9\x4E2D", CP_WINDOWS_1252), CString("\x80\xE9?"));
    EXPECT_EQ(WideToAnsi(u"\x20AC\x00E9", CP_LATIN1), CString("?\xE9"));
    EXPECT_EQ(WideToAnsi(u"a\xD800"
                         "b"),
              CString("a\xEF\xBF\xBD"
                      "b"));
    // The bytes pass unchanged in both directions, even though E9 alone is not valid UTF-8.
    EXPECT_EQ(ToStdString(CString("x\xE9")), "x\xE9");
    EXPECT_EQ(ToCString("x\xE9"), CString("x\xE9"));
}
} // namespace
