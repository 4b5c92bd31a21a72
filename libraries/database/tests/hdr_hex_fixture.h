#pragma once
// Header records written out by hand in hex, as a file stores them: the
// tests' reference for the record layouts, independent of the layout structs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace hdrhex
{

using Bytes = std::vector<uint8_t>;

// Pairs of hex digits; spaces and line breaks between them are ignored.
inline Bytes FromHex(const char* hex)
{
    Bytes b;
    for (const char* p = hex; *p;)
    {
        if (*p == ' ' || *p == '\n')
        {
            ++p;
            continue;
        }
        b.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return b;
}

// A span of stored bytes at its offset in a record.
struct HexSpan
{
    size_t offset;
    const char* hex;
};

// A record of the given size, zero but for the spans.
inline Bytes SparseRecord(size_t size, std::initializer_list<HexSpan> spans)
{
    Bytes b(size, 0);
    for (const HexSpan& s : spans)
    {
        const Bytes part = FromHex(s.hex);
        EXPECT_LE(s.offset + part.size(), size);
        if (s.offset < size)
            std::memcpy(b.data() + s.offset, part.data(), std::min(part.size(), size - s.offset));
    }
    return b;
}

} // namespace hdrhex
