// Colour scale texts from settings and files: any input either parses or throws
// one of the documented errors; the map is ordered and finite-keyed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libraries/util/ColourScale.h"
#include "libraries/util/Hex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        auto scale = Rux::ParseColourScale(text);
        for (const auto& [key, c] : scale)
        {
            if (std::isnan(key))
                std::abort();
            if (c.alpha != 1.0f || c.red < 0.0f || c.red > 1.0f || c.green < 0.0f || c.green > 1.0f || c.blue < 0.0f ||
                c.blue > 1.0f)
                std::abort();
        }
    }
    catch (const Rux::hex_error&)
    {}
    catch (const Rux::hex_overflow&)
    {}
    catch (const Rux::colour_scale_error&)
    {}
    return 0;
}
