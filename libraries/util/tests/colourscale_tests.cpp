/*
 * Checks the parsing of a text such as "0000FF|10:00FF00|FF0000" into a map from value to colour.
 * The first and last fields are the colours below and above the range, and the fields between pair
 * a value with a colour. Expected keys are computed in float with the same offset of 0.00001,
 * since the lookups need exact matches.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <iterator>
#include <string>
#include <vector>

#include "libraries/util/ColourScale.h"
#include "libraries/util/Hex.h"

namespace
{
using Rux::color;

// The map is sorted, so the first key is the below colour's and the last the above colour's.
std::vector<float> Keys(const std::map<float, color>& scale)
{
    std::vector<float> keys;
    for (const auto& entry : scale)
        keys.push_back(entry.first);
    return keys;
}

TEST(ColourScale, ColoursFromHex)
{
    // Hex 80 is 128, hence 128/255 for green. Alpha is 1 although the text has no digits for it.
    EXPECT_EQ(Rux::ColourFromHex("FF8000"), (color{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
    // The top byte of an eight-digit colour is ignored.
    EXPECT_EQ(Rux::ColourFromHex("7F0000ff"), Rux::ColourFromHex("0000FF"));
    EXPECT_EQ(Rux::ColourFromHex(""), (color{0, 0, 0, 1}));
}

TEST(ColourScale, TwoFieldsOrFewerGiveNothing)
{
    // The shortest useful scale has three fields: below, one value and above. Fewer give an empty
    // map, not an error.
    for (const char* text : {"", "FF0000", "000000|FFFFFF", "|"})
        EXPECT_TRUE(Rux::ParseColourScale(text).empty()) << text;
}

TEST(ColourScale, OneValueGetsItsOuterColours)
{
    auto scale = Rux::ParseColourScale("0000FF|10:00FF00|FF0000");
    ASSERT_EQ(scale.size(), 3u);
    std::vector<float> keys = Keys(scale);
    // Floats near 10 are about 0.000001 apart, so the offset of 0.00001 gives a key distinct from
    // 10 itself.
    EXPECT_EQ(keys[0], 10.0f - 0.00001f);
    EXPECT_EQ(keys[1], 10.0f);
    EXPECT_EQ(keys[2], 10.0f + 0.00001f);
    EXPECT_EQ(scale[keys[0]], Rux::ColourFromHex("0000FF"));
    EXPECT_EQ(scale[10.0f], Rux::ColourFromHex("00FF00"));
    EXPECT_EQ(scale[keys[2]], Rux::ColourFromHex("FF0000"));
}

TEST(ColourScale, ValuesInAnyOrderAndSeparators)
{
    auto scale = Rux::ParseColourScale(" 000000 |30 ; 0000FF|-5,FF0000|  12.5 x 00FF00 |FFFFFF ");
    // Three values and two outer colours.
    ASSERT_EQ(scale.size(), 5u);
    std::vector<float> keys = Keys(scale);
    EXPECT_EQ(keys.front(), -5.0f - 0.00001f);
    EXPECT_EQ(keys[1], -5.0f);
    EXPECT_EQ(keys[2], 12.5f);
    EXPECT_EQ(keys[3], 30.0f);
    EXPECT_EQ(keys.back(), 30.0f + 0.00001f);
    EXPECT_EQ(scale[12.5f], Rux::ColourFromHex("00FF00"));
    EXPECT_EQ(scale.begin()->second, (color{0, 0, 0, 1}));
    EXPECT_EQ(scale.rbegin()->second, (color{1, 1, 1, 1}));
}

TEST(ColourScale, RepeatedValueMakesASharpStep)
{
    // The above colour lands on max + 0.00001 too and replaces the second colour.
    auto scale = Rux::ParseColourScale("000000|5:FF0000|5:00FF00|FFFFFF");
    ASSERT_EQ(scale.size(), 3u);
    EXPECT_EQ(scale[5.0f], Rux::ColourFromHex("FF0000"));
    EXPECT_EQ(scale[5.0f + 0.00001f], Rux::ColourFromHex("FFFFFF"));
    EXPECT_EQ(scale[5.0f - 0.00001f], Rux::ColourFromHex("000000"));

    // Now 9 is the largest value, so the above colour lands just over 9 and the second colour at 5
    // survives.
    auto inner = Rux::ParseColourScale("000000|5:FF0000|5:00FF00|9:0000FF|FFFFFF");
    EXPECT_EQ(inner[5.0f + 0.00001f], Rux::ColourFromHex("00FF00"));
}

TEST(ColourScale, NumbersIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    std::string saved = previous ? previous : "C";
    // The German locale writes a decimal comma, under which a locale-dependent parser would stop
    // at the point in "2.5". Where it is not installed the test runs under "C".
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "C");
    auto scale = Rux::ParseColourScale("000000|2.5:FF0000|FFFFFF");
    // Restored before the expectation, as the locale is shared by the whole process.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(scale.count(2.5f), 1u);
}

TEST(ColourScale, MalformedTextsAreRejected)
{
    EXPECT_THROW(Rux::ParseColourScale("zz|1:FF0000|FFFFFF"), Rux::hex_error);
    // Nine hex digits do not fit into 32 bits, which is reported apart from characters that are
    // not hex.
    EXPECT_THROW(Rux::ParseColourScale("000000|1:FF0000|123456789"), Rux::hex_overflow);
    EXPECT_THROW(Rux::ParseColourScale("000000|1:GG0000|FFFFFF"), Rux::hex_error);
    // Faults in a value field have their own error type: an empty field, no number, no colour, a
    // blank colour, and 1e39, which is beyond the largest float of about 3.4e38.
    struct Bad
    {
        const char* text;
    } bad[] = {{"000000||FFFFFF"},
               {"000000|abc:FF0000|FFFFFF"},
               {"000000|5|FFFFFF"},
               {"000000|5 :   |FFFFFF"},
               {"000000|1e39:FF0000|FFFFFF"}};
    for (const Bad& b : bad)
        EXPECT_THROW(Rux::ParseColourScale(b.text), Rux::colour_scale_error) << b.text;
}

} // namespace
