#pragma once
// What the archive-form tests of this library share: expected byte images built
// item by item (little-endian, strings with a uint32 length), independent of
// the archive under test, and the round trip of an object through a byte
// archive with the error the archive raised.
#include "libraries/core/Archive.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ArchiveTest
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

// The object's stored form as written with the flags.
inline std::vector<char> ToBytes(const Rux::ISerializable& object, int32_t flags = 0)
{
    std::vector<char> bytes;
    Rux::ByteVectorArchive archive(bytes);
    object.serialize_to(archive, flags);
    return bytes;
}

// Reads the bytes into the object; returns the archive error code, or 0 on success.
inline int ReadFrom(Rux::ISerializable& object, const std::vector<char>& bytes, std::string* message = nullptr)
{
    Rux::ByteVectorArchive archive(bytes);
    try
    {
        object.serialize_from(archive);
        return 0;
    }
    catch (const Rux::IArchiveException& e)
    {
        if (message)
            *message = e.what();
        return e.code();
    }
}
} // namespace ArchiveTest
