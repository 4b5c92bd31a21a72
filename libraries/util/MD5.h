#pragma once
// The MD5 compression function over one 64-byte block. Padding, the length
// block and the digest's presentation belong to the caller.
#include <cstdint>

namespace Rux
{
// The RFC 1321 initial values of A, B, C, D.
constexpr std::uint32_t kMd5InitialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// outState = inState + compress(inState, block), word by word modulo 2^32.
// inState is read in full before outState is written, so both may be the
// same array. The block is sixteen little-endian 32-bit words.
void Md5Transform(std::uint32_t outState[4], const std::uint8_t block[64], const std::uint32_t inState[4]);
} // namespace Rux
