/*
 * Checks the palettes against two CSV references, a set of pinned values, the range errors and the
 * nearest-index search. The reference tests read one row at a time and stop if the file cannot be
 * opened, while the row counts catch a file that opens but is empty or, for the palette table,
 * short. Error texts are collected through a small helper, so exception type and wording are
 * checked in one comparison.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "libraries/palette/Palette.h"

namespace
{
using Rux::color;

// A plain function pointer is enough because the lambdas passed in capture nothing. Another
// exception type is not caught here and leaves the helper.
std::string ThrownMessage(void (*call)())
{
    try
    {
        call();
    }
    catch (const std::out_of_range& e)
    {
        return e.what();
    }
    return "no exception";
}

// palette.csv and nearest.csv come from tests/testdata/make_palette_reference.py.
TEST(Palette, EntriesEqualTheReferenceTable)
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/palette.csv");
    ASSERT_TRUE(in);
    std::string line;
    int rows = 0;
    while (std::getline(in, line))
    {
        std::stringstream s(line);
        std::string index, ega, vga;
        std::getline(s, index, ',');
        std::getline(s, ega, ',');
        std::getline(s, vga, ',');
        const unsigned i = static_cast<unsigned>(std::stoul(index));
        // An empty ega field skips the check; past index 15 ega_rgb would throw.
        if (!ega.empty())
        {
            EXPECT_EQ(Rux::ega_rgb(i), std::stoul(ega, nullptr, 16)) << i;
        }
        EXPECT_EQ(Rux::vga_rgb(i), std::stoul(vga, nullptr, 16)) << i;
        // A palette colour packs back to its own bytes with alpha FF.
        EXPECT_EQ(Rux::PackArgb(Rux::vga_color(i)), 0xFF000000u | Rux::vga_rgb(i)) << i;
        ++rows;
    }
    EXPECT_EQ(rows, 256);
}

TEST(Palette, ListedEntries)
{
    const color brown = Rux::ega_color(6);
    EXPECT_EQ(brown, (color{0xAA / 255.0f, 0x55 / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Rux::vga_rgb(8), 0x414141u);
    EXPECT_EQ(Rux::vga_color(255), (color{1, 1, 1, 1}));
    struct
    {
        unsigned index;
        std::uint32_t rgb;
    } const pinned[] = {{10, 0xFF0000}, {11, 0xFFAAAA}, {12, 0xBD0000},  {13, 0xBD7E7E}, {14, 0x810000},
                        {15, 0x815656}, {16, 0x680000}, {17, 0x684545},  {18, 0x4F0000}, {19, 0x4F3535},
                        {20, 0xFF3F00}, {21, 0xFFBFAA}, {250, 0x333333}, {254, 0xBEBEBE}};
    for (const auto& p : pinned)
        EXPECT_EQ(Rux::vga_rgb(p.index), p.rgb) << p.index;
    EXPECT_EQ(Rux::PackArgb(Rux::ega_color(1)), 0xFF0000AAu);
}

TEST(Palette, IndexOutsideThePalette)
{
    EXPECT_EQ(ThrownMessage([] { (void)Rux::ega_color(16); }), "ega_color: palette index must be 0..15");
    EXPECT_EQ(ThrownMessage([] { (void)Rux::ega_rgb(16); }), "ega_color: palette index must be 0..15");
    EXPECT_EQ(ThrownMessage([] { (void)Rux::vga_color(256); }), "vga_color: palette index must be 0..255");
    // ~0u is the largest unsigned value, which is also what -1 converts to.
    EXPECT_EQ(ThrownMessage([] { (void)Rux::vga_rgb(~0u); }), "vga_color: palette index must be 0..255");
    // Alpha 0.5 differs from the 1 of the table colours, so the comparison shows that the fallback
    // comes back whole.
    const color fallback{0.25f, 0.5f, 0.75f, 0.5f};
    EXPECT_EQ(Rux::ega_color(16, fallback), fallback);
    EXPECT_EQ(Rux::vga_color(256, fallback), fallback);
    EXPECT_EQ(Rux::ega_rgb(99, 0x123456u), 0x123456u);
    EXPECT_EQ(Rux::vga_rgb(256, 7u), 7u);
    // A valid index ignores its fallback.
    EXPECT_EQ(Rux::ega_rgb(15, 7u), 0xFFFFFFu);
}

TEST(Palette, NearestIndex)
{
    // In exact arithmetic the grey case lies midway between EGA entries 7 and 8. As floats,
    // 170/255 and 85/255 both round up, which leaves 8 slightly nearer, so 8 is expected and the
    // lower-index rule for ties does not apply.
    struct
    {
        color c;
        unsigned ega, vga;
    } const cases[] = {
        {{1, 1, 1, 1}, 15, 7},         // white: the exact match at 7 ends the search before 255
        {{1, 0, 0, 1}, 4, 1},          // AA0000 nearer than FF5555; 1 before its twin at 10
        {{0, 0, 1, 1}, 1, 5},          //
        {{0, 0, 0, 0}, 0, 0},          // alpha ignored
        {{0.5f, 0.5f, 0.5f, 1}, 8, 9}, //
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Rux::ega_color_index(c.c), c.ega) << c.c.red << " " << c.c.green << " " << c.c.blue;
        EXPECT_EQ(Rux::vga_color_index(c.c), c.vga) << c.c.red << " " << c.c.green << " " << c.c.blue;
    }
}

TEST(Palette, NearestIndexEqualsBruteForceReference)
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/nearest.csv");
    ASSERT_TRUE(in);
    std::string line;
    int rows = 0;
    while (std::getline(in, line))
    {
        float r, g, b;
        unsigned ega, vga;
        ASSERT_EQ(std::sscanf(line.c_str(), "%f,%f,%f,%u,%u", &r, &g, &b, &ega, &vga), 5) << line;
        EXPECT_EQ(Rux::ega_color_index({r, g, b, 1}), ega) << line;
        EXPECT_EQ(Rux::vga_color_index({r, g, b, 1}), vga) << line;
        ++rows;
    }
    // An empty reference would run no comparison and pass without this.
    EXPECT_GT(rows, 0);
}
} // namespace
