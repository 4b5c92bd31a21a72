/*
 * Builds the two colour tables at compile time and converts between index, packed 0xRRGGBB and
 * float colour. The sixteen-entry table is written out, while the larger one is computed from hue,
 * brightness and paleness between two short literal runs. Lookups without a fallback go through
 * the checked packed getter, and the reverse lookup scans a table for the smallest squared
 * distance. Nothing here changes at run time, so calls share no mutable state.
 */
#include "libraries/palette/Palette.h"

#include <array>
#include <stdexcept>

namespace Rux
{
namespace
{
constexpr std::array<std::uint32_t, kEgaPaletteSize> kEgaEntries = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Entries 10..249 are 24 hues 15 degrees apart from red, each as five pairs of
// a full colour and a paler one (a third of the saturation) at falling
// brightness; the rising or falling channel of a hue is truncated and the floor
// of the paler colours rounded, which reproduces the published table.
constexpr std::uint32_t VgaHueEntry(int hueStep, int level, bool pale)
{
    // Worked case, index 21: hueStep 1, level 0, pale. v is 255, low is 511 / 3 = 170 and quarter
    // is 1, so rising is 170 + 85 / 4 = 191 and sector 0 gives FFBFAA.
    constexpr int kLevels[5] = {0xFF, 0xBD, 0x81, 0x68, 0x4F};
    const int v = kLevels[level];
    const int low = pale ? (v * 2 + 1) / 3 : 0; // round(v * 2 / 3)
    const int sector = hueStep / 4;             // 60 degrees per sector, four steps each
    const int quarter = hueStep % 4;
    const int rising = low + (v - low) * quarter / 4;
    const int falling = low + (v - low) * (4 - quarter) / 4;
    int r = 0, g = 0, b = 0;
    switch (sector)
    {
    case 0: r = v, g = rising, b = low; break;
    case 1: r = falling, g = v, b = low; break;
    case 2: r = low, g = v, b = rising; break;
    case 3: r = low, g = falling, b = v; break;
    case 4: r = rising, g = low, b = v; break;
    default: r = v, g = low, b = falling; break;
    }
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

constexpr std::array<std::uint32_t, kVgaPaletteSize> MakeVgaEntries()
{
    std::array<std::uint32_t, kVgaPaletteSize> e{};
    constexpr std::uint32_t kFirst[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                          0x0000FF, 0xFF00FF, 0xFFFFFF, 0x414141, 0x808080};
    constexpr std::uint32_t kGreys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
    for (int i = 0; i < 10; ++i)
        e[i] = kFirst[i];
    // Ten entries share a hue: index 13 is offset 3, so hue 0, level 1 and, being odd, pale, which
    // gives BD7E7E.
    for (int i = 10; i < 250; ++i)
        e[i] = VgaHueEntry((i - 10) / 10, (i - 10) % 10 / 2, (i - 10) % 2 == 1);
    for (int i = 0; i < 6; ++i)
        e[250 + i] = kGreys[i];
    return e;
}
constexpr std::array<std::uint32_t, kVgaPaletteSize> kVgaEntries = MakeVgaEntries();
// These pin the truncation and rounding of the generator; a change to either stops the build.
static_assert(kVgaEntries[10] == 0xFF0000 && kVgaEntries[11] == 0xFFAAAA && kVgaEntries[13] == 0xBD7E7E);
static_assert(kVgaEntries[17] == 0x684545 && kVgaEntries[19] == 0x4F3535);
static_assert(kVgaEntries[20] == 0xFF3F00 && kVgaEntries[21] == 0xFFBFAA);

color ColourOfRgb(std::uint32_t rgb)
{
    return color{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

template <std::size_t N> unsigned NearestPaletteIndex(const std::array<std::uint32_t, N>& entries, const color& c)
{
    unsigned best = 0;
    float bestDistance = 0.0f;
    for (unsigned i = 0; i < N; ++i)
    {
        const color p = ColourOfRgb(entries[i]);
        const float dr = p.red - c.red, dg = p.green - c.green, db = p.blue - c.blue;
        const float d = dr * dr + dg * dg + db * db;
        // Duplicate entries exist, such as red at 1 and 10; returning at once gives the lower
        // index.
        if (d == 0.0f)
            return i;
        // Entry 0 is taken unconditionally. With a NaN channel no comparison holds afterwards, so
        // the result is 0 and stays inside the table.
        if (i == 0 || d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
} // namespace

color ega_color(unsigned index)
{
    return ColourOfRgb(ega_rgb(index));
}

color ega_color(unsigned index, const color& fallback)
{
    return index < kEgaPaletteSize ? ColourOfRgb(kEgaEntries[index]) : fallback;
}

std::uint32_t ega_rgb(unsigned index)
{
    // ega_color without a fallback ends up here too, so both share this message, which the tests
    // compare word for word.
    if (index >= kEgaPaletteSize)
        throw std::out_of_range("ega_color: palette index must be 0..15");
    return kEgaEntries[index];
}

std::uint32_t ega_rgb(unsigned index, std::uint32_t fallback)
{
    return index < kEgaPaletteSize ? kEgaEntries[index] : fallback;
}

unsigned ega_color_index(const color& c)
{
    return NearestPaletteIndex(kEgaEntries, c);
}

color vga_color(unsigned index)
{
    return ColourOfRgb(vga_rgb(index));
}

color vga_color(unsigned index, const color& fallback)
{
    return index < kVgaPaletteSize ? ColourOfRgb(kVgaEntries[index]) : fallback;
}

std::uint32_t vga_rgb(unsigned index)
{
    if (index >= kVgaPaletteSize)
        throw std::out_of_range("vga_color: palette index must be 0..255");
    return kVgaEntries[index];
}

std::uint32_t vga_rgb(unsigned index, std::uint32_t fallback)
{
    return index < kVgaPaletteSize ? kVgaEntries[index] : fallback;
}

unsigned vga_color_index(const color& c)
{
    return NearestPaletteIndex(kVgaEntries, c);
}

std::uint32_t PackArgb(const color& c)
{
    // The product is taken in double: 170/255 in float times 255 must give 170 back.
    auto channel = [](float v) {
        // The small addition lifts products that land just under a whole number before truncation;
        // 0.5 still becomes 127, not 128.
        const double x = static_cast<double>(v) * 255.0 + 1e-4;
        if (!(x > 0.0))
            return 0u; // NaN and negative channels
        // Clamping comes before the cast, since converting a floating value beyond the integer
        // range is undefined; infinity becomes 255.
        return x >= 255.0 ? 255u : static_cast<std::uint32_t>(x);
    };
    return channel(c.alpha) << 24 | channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}
} // namespace Rux
