// The colour name file's fixed columns, comments and trimming, and the
// nearness rule.
#include "libraries/ui/base/RgbNames.h"

#include <gtest/gtest.h>

TEST(RgbNames, LinesOfTheFile)
{
    struct Case
    {
        const char* line;
        bool ok;
        const char* name;
        std::uint32_t colour;
    };
    // Red lies in the low byte, so 255 250 250 gives 0x00FAFAFF. Numbers outside 0 to 255 are cut
    // to their low byte: 300 becomes 0x2C and -1 becomes 0xFF, hence 0x00FF052C.
    const Case cases[] = {
        {"255 250 250\t\tsnow", true, "snow", 0x00FAFAFF},
        {"  0   0 128 \tnavy blue  ", true, "navy blue", 0x00800000},
        {"! comment 255 0 0 red", false, "", 0},
        {"", false, "", 0},
        {" 10  20  30   \t ", false, "", 0},
        {"300   5", false, "", 0},
        {"300   5  -1 odd\r", true, "odd", 0x00FF052C},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        RgbInfo info;
        EXPECT_EQ(ParseRgbLine(c.line, info), c.ok);
        // Name and colour count only for accepted lines; the refused rows carry fillers.
        if (c.ok)
        {
            EXPECT_EQ(info.name, c.name);
            EXPECT_EQ(info.colour, c.colour);
        }
    }
    std::vector<RgbInfo> list;
    EXPECT_EQ(LoadRgbFile("/nonexistent/Rgb.txt", list), 0);
    EXPECT_EQ(LoadRgbText("  1   2   3 a\n  1   2   3 a\n", list), 2); // duplicates stay
}

TEST(RgbNames, Nearness)
{
    EXPECT_TRUE(IsColorNear(0x00102030, 0xFF102030, 2)); // top byte ignored
    EXPECT_TRUE(IsColorNear(0x00102030, 0x00112131, 2));
    // The tolerance is exclusive: a difference of 2 fails at 2, while 1 in each channel passes
    // above.
    EXPECT_FALSE(IsColorNear(0x00102030, 0x00102032, 2));
    EXPECT_FALSE(IsColorNear(0x00000000, 0x00000001, 0));
    // Equal colours are near even at 0, where a strict less-than alone would refuse them.
    EXPECT_TRUE(IsColorNear(0x00000000, 0x00000000, 0));
}
