// Any bytes as a text file: byte-order marks, odd UTF-16 lengths and broken
// surrogates must give text or a standard exception, never a crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "libraries/core/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try
    {
        std::string text = Rux::ReadText(in);
        (void)text;
    }
    catch (const std::exception&)
    {}
    return 0;
}
