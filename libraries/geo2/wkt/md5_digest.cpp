/*
 * Runs the whole 64-byte blocks straight from the input, then one or two padded blocks from a
 * stack buffer, and writes the state words out low byte first; the hex form is built on that
 * digest.
 */
#include "libraries/geo2/wkt/md5_digest.h"

#include <cstring>

#include "libraries/util/MD5.h"

namespace Rux::geo2
{

std::array<uint8_t, 16> md5_digest(std::string_view bytes)
{
  uint32_t state[4] = {kMd5InitialState[0], kMd5InitialState[1], kMd5InitialState[2], kMd5InitialState[3]};
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const std::size_t whole = bytes.size() / 64 * 64;
  for (std::size_t i = 0; i < whole; i += 64)
    Md5Transform(state, data + i, state);

  // The tail, 0x80, zeros to 56 modulo 64 and the length in bits (64-bit, little-endian).
  uint8_t tail[128] = {};
  const std::size_t rest = bytes.size() - whole;
  // An empty view may hold a null pointer, which memcpy must not receive even for zero bytes.
  if (rest)
    std::memcpy(tail, data + whole, rest);
  tail[rest] = 0x80;
  // The 0x80 byte and the length take nine bytes: a rest of 55 still fits one block, 56 needs two.
  const std::size_t tail_size = rest < 56 ? 64 : 128;
  const uint64_t bits = uint64_t(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i)
    tail[tail_size - 8 + i] = uint8_t(bits >> (8 * i));
  for (std::size_t i = 0; i < tail_size; i += 64)
    Md5Transform(state, tail + i, state);

  std::array<uint8_t, 16> digest{};
  for (int w = 0; w < 4; ++w)
    for (int b = 0; b < 4; ++b)
      digest[w * 4 + b] = uint8_t(state[w] >> (8 * b));
  return digest;
}

std::string md5_hex(std::string_view bytes)
{
  static const char hex[] = "0123456789abcdef";
  const auto digest = md5_digest(bytes);
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i)
  {
    // High nibble first: byte 0x0a becomes "0a".
    out[2 * i] = hex[digest[i] >> 4];
    out[2 * i + 1] = hex[digest[i] & 15];
  }
  return out;
}

} // namespace Rux::geo2
