#pragma once
// Fixed sets of EPSG codes that steer conversions: the geographic systems whose datums count as
// WGS 84 for conversion purposes, and a few families the conversions treat apart. A code matches
// only when its high 32 bits are 0.

#include <cstdint>

namespace Rux::geo2
{

bool is_wgs84_compatible_code(int64_t code);
bool is_harn(int64_t code);
bool is_nad83_us_realisation(int64_t code);
bool is_nad83_csrs(int64_t code);
bool is_british_national_grid(int64_t code);

// Coordinate-kind flags from 8-bit option flags: the byte itself, 0x100 for bit 0x2 and 0x1000
// for bit 0x4 or 0x20.
uint16_t complete_kind_flags(uint8_t options);

} // namespace Rux::geo2
