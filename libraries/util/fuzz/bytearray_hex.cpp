// The hex parser of the byte arrays takes text from files and operators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libraries/util/ByteArrayEx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string c_text = text.c_str(); // as far as the first zero, like any C text
    CByteArrayEx bytes;
    bytes.FromHexString(text);
    if (static_cast<size_t>(bytes.GetSize()) != c_text.size() / 2)
        abort();

    // Hex written by ToHexString reads back to the same bytes.
    std::string hex;
    bytes.ToHexString(hex, 0, false);
    CByteArrayEx again;
    again.FromHexString(hex);
    if (!(again == bytes))
        abort();

    std::string dump;
    bytes.ToHexString(dump, size % 37, (size & 1) != 0);
    CByteArrayExArray parts;
    parts.SplitSequence(bytes, CByteArrayEx("\x0d\x0a"), static_cast<INT>(size % 5) - 1);
    return 0;
}
