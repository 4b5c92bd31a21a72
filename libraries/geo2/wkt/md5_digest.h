#pragma once
// The MD5 digest of a byte string (RFC 1321), for fingerprints of WKT texts. It
// identifies texts; it is not used for anything that needs a secure hash.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Rux::geo2
{

std::array<uint8_t, 16> md5_digest(std::string_view bytes);

// The digest as 32 lowercase hexadecimal digits.
std::string md5_hex(std::string_view bytes);

} // namespace Rux::geo2
