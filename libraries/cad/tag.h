#pragma once
// Property keys and block tags: four ASCII characters packed with the first one in the most
// significant byte, so 'name' is 0x6E616D65. A few keys are plain small numbers.
#include <cstdint>

namespace Rux::cad
{

constexpr std::uint32_t tag(const char (&code)[5])
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// Numbered keys with a fixed meaning.
constexpr std::uint32_t next_free_id_key = 1500;     // on the root: highest identifier + 1
constexpr std::uint32_t cloud_flag_key = 1021;       // on a point cloud: its block carried flag bit 1
constexpr std::uint32_t cloud_decimation_key = 1024; // on a point cloud: its 'decm' value

static_assert(tag("grup") == 0x67727570);

} // namespace Rux::cad
