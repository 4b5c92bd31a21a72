#pragma once
// The two fixed colour palettes of the system: the 16-colour palette that CAD
// files, settings and drawings store as small indices, and the 256-colour
// palette of drawing exchange files. Each turns an index into a colour and a
// colour back into the index of the nearest entry.
#include <cstdint>

#include "libraries/util/ColourScale.h"

namespace Rux
{
constexpr unsigned kEgaPaletteSize = 16;
constexpr unsigned kVgaPaletteSize = 256;

// Colours of the entries; an index past the palette throws std::out_of_range.
color ega_color(unsigned index);
color ega_color(unsigned index, const color& fallback);
std::uint32_t ega_rgb(unsigned index); // packed 0xRRGGBB
std::uint32_t ega_rgb(unsigned index, std::uint32_t fallback);
unsigned ega_color_index(const color& c); // nearest entry, alpha ignored, lower index on ties

color vga_color(unsigned index);
color vga_color(unsigned index, const color& fallback);
std::uint32_t vga_rgb(unsigned index);
std::uint32_t vga_rgb(unsigned index, std::uint32_t fallback);
unsigned vga_color_index(const color& c);

// The colour as stored by readers: alpha in the top byte, then red, green, blue;
// each channel times 255, truncated.
std::uint32_t PackArgb(const color& c);
} // namespace Rux
