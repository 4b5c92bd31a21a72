// Colour name files as found on disk: any bytes give entries with a
// non-empty trimmed name and colours in 24 bits.
#include "libraries/ui/base/RgbNames.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<RgbInfo> list;
    LoadRgbText(std::string(reinterpret_cast<const char*>(data), size), list);
    for (const auto& e : list)
        if (e.name.empty() || e.name.front() == ' ' || e.name.back() == '\t' || (e.colour >> 24) != 0)
            __builtin_trap();
    return 0;
}
