// Colours reach the palettes from files and settings as raw floats, NaN and
// infinities included: the nearest index must stay inside the palette.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "libraries/palette/Palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Rux::color c;
    if (size < sizeof c)
        return 0;
    std::memcpy(&c, data, sizeof c);
    if (Rux::ega_color_index(c) >= Rux::kEgaPaletteSize || Rux::vga_color_index(c) >= Rux::kVgaPaletteSize)
        std::abort();
    (void)Rux::PackArgb(c);
    return 0;
}
