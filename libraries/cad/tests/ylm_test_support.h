#pragma once
// Hand-made block bytes for the reader tests: each helper spells out one block the way the file
// format lays it down, independent of the writer.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "libraries/cad/tag.h"

namespace ylm_test
{

inline std::string le32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[std::size_t(i)] = char((v >> (8 * i)) & 0xff);
    return s;
}
inline std::string le16(std::uint16_t v)
{
    return std::string{char(v & 0xff), char(v >> 8)};
}
inline std::string f64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return le32(std::uint32_t(bits)) + le32(std::uint32_t(bits >> 32));
}
inline std::string f32(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return le32(bits);
}
inline std::string header_bytes()
{
    return std::string("\x81YLM\r\n\x1a\n", 8);
}
// A long-form block.
inline std::string block(std::uint32_t tag, const std::string& payload, std::uint16_t flags = 0)
{
    return le32(tag) + le16(flags) + le32(std::uint32_t(payload.size())) + payload;
}
inline std::string container(std::uint32_t tag, const std::string& payload)
{
    return block(tag, payload, 1);
}
// A fixed-size block: the tag alone before its payload.
inline std::string fixed(std::uint32_t tag, const std::string& payload)
{
    return le32(tag) + payload;
}
inline std::string file_of(const std::string& blocks)
{
    return header_bytes() + blocks;
}
inline std::string read_binary(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
inline std::string testdata(const std::string& name)
{
    return std::string(RUX_TESTDATA_DIR) + "/" + name;
}

} // namespace ylm_test
