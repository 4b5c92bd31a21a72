#include "platform/win32/x11/X11Properties.h"

#include <cstring>

namespace Rux::X11
{
namespace
{
std::vector<uint32_t> Words(const sProperty& p, size_t limit)
{
    std::vector<uint32_t> words;
    if (p.format != 32 || p.data == nullptr)
        return words;
    const size_t count = std::min(p.length / 4, limit);
    words.resize(count);
    if (count > 0)
        std::memcpy(words.data(), p.data, count * 4);
    return words;
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += char(c);
    else
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
}
} // namespace

std::string DecodeTitle(const sProperty& p, bool latin1)
{
    std::string out;
    if (p.format != 8 || p.data == nullptr)
        return out;
    const size_t n = std::min(p.length, kMaxTitleBytes);
    if (latin1)
    {
        for (size_t i = 0; i < n && p.data[i] != 0 && out.size() + 2 <= kMaxTitleBytes; ++i)
            AppendUtf8(out, p.data[i]);
        return out;
    }
    // Keep whole, valid UTF-8 sequences only.
    size_t i = 0;
    while (i < n && p.data[i] != 0)
    {
        const uint8_t b = p.data[i];
        size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k)
            ok = (p.data[i + k] & 0xC0) == 0x80;
        if (ok && len > 1)
        {
            // Refuse overlong forms and surrogates.
            uint32_t c = b & (0x7F >> len);
            for (size_t k = 1; k < len; ++k)
                c = (c << 6) | (p.data[i + k] & 0x3F);
            static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = c >= kMin[len] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        }
        // Each bad byte becomes U+FFFD (3 bytes): the text kept, not the
        // bytes read, is what the bound holds.
        const size_t add = ok ? len : 3;
        if (out.size() + add > kMaxTitleBytes)
            break;
        if (!ok)
        {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p.data + i), len);
        i += len;
    }
    return out;
}

std::optional<uint32_t> DecodePid(const sProperty& p)
{
    const std::vector<uint32_t> w = Words(p, 1);
    if (w.empty() || w[0] == 0)
        return std::nullopt;
    return w[0];
}

std::optional<sFrameExtents> DecodeFrameExtents(const sProperty& p)
{
    const std::vector<uint32_t> w = Words(p, 4);
    if (w.size() != 4)
        return std::nullopt;
    for (uint32_t v : w)
        if (v > 4096)
            return std::nullopt;
    return sFrameExtents{int32_t(w[0]), int32_t(w[1]), int32_t(w[2]), int32_t(w[3])};
}

std::optional<RECT> DecodeWorkArea(const sProperty& p, uint32_t desktop)
{
    if (desktop > 1024)
        return std::nullopt;
    const std::vector<uint32_t> w = Words(p, size_t(desktop + 1) * 4);
    if (w.size() < size_t(desktop + 1) * 4)
        return std::nullopt;
    const uint32_t* q = w.data() + size_t(desktop) * 4;
    // Coordinates are 16-bit on the wire's geometry; anything larger is not a screen.
    if (q[2] == 0 || q[3] == 0 || q[0] > 0x7FFF || q[1] > 0x7FFF || q[2] > 0x7FFF || q[3] > 0x7FFF)
        return std::nullopt;
    return RECT{int32_t(q[0]), int32_t(q[1]), int32_t(q[0] + q[2]), int32_t(q[1] + q[3])};
}

std::vector<uint32_t> DecodeWindowList(const sProperty& p)
{
    std::vector<uint32_t> w = Words(p, kMaxClientWindows);
    std::erase(w, 0u);
    return w;
}

std::vector<uint32_t> DecodeAtomList(const sProperty& p)
{
    return Words(p, 1024);
}
} // namespace Rux::X11
