#pragma once
// Builds expected byte images item by item (little-endian, strings with a
// uint32 length), independent of the archive under test.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tide_test
{
class Bytes
{
public:
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& u32(uint32_t v) { return raw(&v, 4); }
    Bytes& u16(uint16_t v) { return raw(&v, 2); }
    Bytes& f32(float v) { return raw(&v, 4); }
    Bytes& f64(double v) { return raw(&v, 8); }
    Bytes& b(bool v)
    {
        const uint8_t byte = v ? 1 : 0;
        return raw(&byte, 1);
    }
    Bytes& str(const std::string& s)
    {
        u32(static_cast<uint32_t>(s.size()));
        return raw(s.data(), s.size());
    }
    Bytes& raw(const void* p, size_t n)
    {
        const char* c = static_cast<const char*>(p);
        data.insert(data.end(), c, c + n);
        return *this;
    }
    Bytes& append(const Bytes& other) { return raw(other.data.data(), other.data.size()); }
    std::vector<char> data;
};
} // namespace tide_test
