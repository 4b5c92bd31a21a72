// The Base64 decoders on arbitrary text, each checked against the others.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libraries/core/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());

    CByteArray fromString;
    Base64Decode(fromString, CString(text));
    BYTE* buffer = nullptr;
    Base64AllocDecodeBuffer(text.c_str(), &buffer);
    if (!buffer)
        return 0;
    int n = Base64Decode(text.c_str(), buffer);
    if (text.size() >= 4 && (n != fromString.GetSize() || (n > 0 && std::memcmp(buffer, fromString.GetData(), n) != 0)))
        __builtin_trap();
    std::free(buffer);

    // Whatever decodes must encode and decode to the same bytes.
    CString encoded;
    Base64Encode(encoded, fromString);
    CByteArray again;
    Base64Decode(again, encoded);
    if (fromString.GetSize() >= 3 && !(again == fromString))
        __builtin_trap();
    return 0;
}
