#pragma once
// The S-52 colour table: 24 named colours in four schemes (day, the bright
// scheme 1, dusk and night renderings of the same names). Charts, anchor
// handling, reports and the colour cells all draw from it, passing the scheme
// the project settings keep. Colours are 0x00BBGGRR words: red in the lowest
// byte, as stored files and peers hold them.

#include <cstdint>

namespace Rux
{
constexpr std::uint32_t ColourRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}
} // namespace Rux

constexpr std::uint32_t kS52ColourCount = 24;

// Out of range: scheme 0 black, scheme 1 pure green, schemes 2 and 3 their
// index 0; a scheme above 3 gives black for every index.
std::uint32_t GetS52ColorRGB(std::uint32_t index, std::uint32_t scheme);
// The scheme 1 column; pure green out of range.
std::uint32_t GetS52ColorRGBScheme1(std::uint32_t index);
// The colour's name; empty out of range.
const char* GetS52ColorName(std::uint32_t index);
