// Arbitrary bytes as the window properties other programs set: the first
// byte chooses the format, the rest is the value. Decoders must stay within
// the bytes, keep their bounds and give valid UTF-8 titles.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/win32/x11/X11Properties.h"

namespace
{
bool ValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();)
    {
        const uint8_t b = uint8_t(s[i]);
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((uint8_t(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::X11;
    if (size < 2)
        return 0;
    const uint8_t formats[4] = {8, 16, 32, 0};
    // A copy of exactly the value's bytes, so that reading past it is caught.
    std::vector<uint8_t> value(data + 2, data + size);
    sProperty p{0, formats[data[0] & 3], value.data(), value.size()};

    for (bool latin1 : {false, true})
    {
        const std::string title = DecodeTitle(p, latin1);
        if (!ValidUtf8(title) || title.size() > kMaxTitleBytes)
            std::abort();
    }
    if (const auto pid = DecodePid(p); pid && *pid == 0)
        std::abort();
    if (const auto e = DecodeFrameExtents(p); e && (e->left > 4096 || e->bottom > 4096 || e->left < 0))
        std::abort();
    if (const auto area = DecodeWorkArea(p, data[1] % 8);
        area && (area->right <= area->left || area->bottom <= area->top))
        std::abort();
    const std::vector<uint32_t> windows = DecodeWindowList(p);
    if (windows.size() > kMaxClientWindows || windows.size() > value.size() / 4)
        std::abort();
    for (uint32_t w : windows)
        if (w == 0)
            std::abort();
    return 0;
}
