#pragma once
// A byte buffer read from the front with every read checked against what is left, so a count
// taken from outside data is compared with the bytes really there before anything is allocated.
// Numbers are decoded little-endian whatever the host.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "libraries/cad/read_error.h"

namespace Rux
{

class read_checked_buffer
{
public:
    explicit read_checked_buffer(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t remaining() const { return m_bytes.size() - m_position; }
    // n bytes, or end_of_buffer_read_error.
    const unsigned char* take(std::size_t n)
    {
        if (n > remaining())
            throw end_of_buffer_read_error();
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data()) + m_position;
        m_position += n;
        return p;
    }
    std::uint8_t u8() { return *take(1); }
    std::uint32_t u32()
    {
        const unsigned char* p = take(4);
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    std::int32_t i32() { return std::int32_t(u32()); }
    std::uint64_t u64()
    {
        const unsigned char* p = take(8);
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    }
    double f64() { return std::bit_cast<double>(u64()); }
    float f32() { return std::bit_cast<float>(u32()); }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// A counted array: a uint32 count, then count elements decoded by read; array_read_error when the
// elements would run past the end.
template <class T, class Read> std::vector<T> binary_read(read_checked_buffer& in, std::size_t elementSize, Read read)
{
    const std::uint32_t count = in.u32();
    if (std::uint64_t(count) * elementSize > in.remaining())
        throw array_read_error();
    std::vector<T> values;
    values.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        values.push_back(read(in));
    return values;
}

} // namespace Rux
