// The S-52 and VGA tables against a CSV typed from their description.
#include "libraries/ui/base/VgaColours.h"
#include "libraries/util/S52Colours.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Splits at each comma, without support for quotes; an empty field after a last comma is not
// returned.
std::vector<std::string> SplitCsv(const std::string& line)
{
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string x;
    while (std::getline(ss, x, ','))
        f.push_back(x);
    return f;
}
// Reads three fields in a row, from position at on.
std::uint32_t Rgb(const std::vector<std::string>& f, std::size_t at)
{
    return Rux::ColourRGB(static_cast<std::uint8_t>(std::stoi(f[at])), static_cast<std::uint8_t>(std::stoi(f[at + 1])),
                          static_cast<std::uint8_t>(std::stoi(f[at + 2])));
}
} // namespace

TEST(ColourTables, MatchTheTypedCsv)
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/colour_tables.csv");
    ASSERT_TRUE(in);
    std::string line;
    int s52 = 0, vga = 0;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        auto f = SplitCsv(line);
        auto idx = static_cast<std::uint32_t>(std::stoul(f[1]));
        if (f[0] == "s52")
        {
            ++s52;
            EXPECT_EQ(GetS52ColorName(idx), f[2]);
            // The four schemes follow the name as triples, starting at fields 3, 6, 9 and 12.
            for (std::uint32_t scheme = 0; scheme < 4; ++scheme)
                EXPECT_EQ(GetS52ColorRGB(idx, scheme), Rgb(f, 3 + 3 * scheme)) << idx << " " << scheme;
            EXPECT_EQ(GetS52ColorRGBScheme1(idx), Rgb(f, 6));
        }
        else
        {
            ++vga;
            // These rows hold two names, so the colour starts at field 4.
            EXPECT_EQ(GetVGAColorName(idx), f[2]);
            EXPECT_EQ(GetVGACellColorName(idx), f[3]);
            EXPECT_EQ(GetVGAColorRGB(static_cast<std::int32_t>(idx)), Rgb(f, 4));
        }
    }
    // The totals make a shortened file fail instead of passing with fewer rows compared.
    EXPECT_EQ(s52, 24);
    EXPECT_EQ(vga, 16);
}

TEST(ColourTables, OutOfRangeLookups)
{
    // Index 24 is the first one past the table, and the fallback depends on the scheme: green for
    // 1, 0 for 0, and the first entry for 2 and 3.
    EXPECT_EQ(GetS52ColorRGB(24, 1), Rux::ColourRGB(0, 255, 0));
    EXPECT_EQ(GetS52ColorRGB(24, 0), 0u);
    EXPECT_EQ(GetS52ColorRGB(24, 2), GetS52ColorRGB(0, 2));
    EXPECT_EQ(GetS52ColorRGB(0xFFFFFFFFu, 3), GetS52ColorRGB(0, 3));
    // An unknown scheme gives 0 even for a valid index.
    EXPECT_EQ(GetS52ColorRGB(5, 4), 0u);
    EXPECT_EQ(GetS52ColorRGBScheme1(100), Rux::ColourRGB(0, 255, 0));
    EXPECT_STREQ(GetS52ColorName(24), "");
    EXPECT_STREQ(GetVGAColorName(16), "");
    // Here 17 gives the colour of 1, while the name lookup above returns an empty text past the
    // end.
    EXPECT_EQ(GetVGAColorRGB(17), GetVGAColorRGB(1));
    EXPECT_EQ(GetVGAColorRGB(17), Rux::ColourRGB(0, 0, 128));
    EXPECT_EQ(GetVGAColorRGB(-1), 0u);
    // The smallest value has no positive counterpart, so taking its absolute value would overflow.
    EXPECT_EQ(GetVGAColorRGB(INT32_MIN), 0u);
}
