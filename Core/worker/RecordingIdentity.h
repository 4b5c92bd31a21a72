#pragma once
// The recording identity as the modules store it: 16 bytes that are the same
// for every part and every module of one recording. The document keeps it as
// text: a recording started here has a readable, time-ordered text; one read
// back from a replayed database is its 16 stored bytes as 32 hex digits, so
// that a replay stores the very bytes it read.
#include <array>
#include <cstdint>
#include <string>

namespace Rux::App
{
inline std::string RecordingGuidText(const uint8_t* bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (size_t i = 0; i < 16; ++i)
    {
        text[2 * i] = kHex[bytes[i] >> 4];
        text[2 * i + 1] = kHex[bytes[i] & 15];
    }
    return text;
}

inline std::array<uint8_t, 16> RecordingIdBytes(const std::string& text)
{
    std::array<uint8_t, 16> bytes{};
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    bool stored = text.size() == 32;
    for (size_t i = 0; stored && i < 16; ++i)
    {
        const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
        stored = hi >= 0 && lo >= 0;
        if (stored)
            bytes[i] = uint8_t(hi << 4 | lo);
    }
    if (stored)
        return bytes;
    // Our own texts are hashed to 16 bytes (two 64-bit FNV-style mixes).
    uint64_t h1 = 1469598103934665603ull, h2 = 0x9e3779b97f4a7c15ull;
    for (unsigned char c : text)
    {
        h1 = (h1 ^ c) * 1099511628211ull;
        h2 = (h2 ^ c) * 0x100000001b3ull + 0x632be59bd9b4e019ull;
    }
    for (size_t i = 0; i < 8; ++i)
    {
        bytes[i] = uint8_t(h1 >> (8 * i));
        bytes[8 + i] = uint8_t(h2 >> (8 * i));
    }
    return bytes;
}
} // namespace Rux::App
