#pragma once
// Record positions: how the fixed record layouts of the survey database and
// the real-time system (fixed nodes, DGPS sources, node definitions, position
// values, grid and Earth-centred positions, node results) describe a point as
// coordinate kind flags. The transforms themselves are members of
// CGeoTransformBase.
#include <cstdint>

// Kind bits of a record's coordinate-type code: 0 geographic in degrees, 1
// grid, 2 Earth-centred, 9 base grid; 3 to 8 have none; any other value keeps
// only its bits above the low 16.
uint32_t TypeBits(uint32_t type);
// Bits added for a record's height-kind code: 0 -> 0x1000, 1 -> 0x2000, 25 -> 0x8000.
uint16_t HeightKindBits(uint32_t heightKind);
uint16_t KindForRecord(uint32_t type, uint32_t heightKind);
// With the angular unit of the record: unit code 3, 4 and 5 set bits 0x200,
// 0x400 and 0x100.
uint16_t KindForRecordWithUnit(uint32_t type, uint32_t unitCode, uint32_t heightKind);
// The tolerance of a coordinate of this kind: metres 1e-4, radians and
// degrees their equivalents.
double ToleranceForRecordKind(uint16_t kind);

// Fixed kinds of the record positions.
namespace record_kind
{
inline constexpr uint16_t geographic = 0x8212;        // degrees, ellipsoidal height
inline constexpr uint16_t geographic_survey = 0x8222; // degrees, height above the vertical datum
inline constexpr uint16_t grid_ellipsoidal = 0x801C;
inline constexpr uint16_t grid_survey = 0x802C;
inline constexpr uint16_t grid_plain = 0x000C;
inline constexpr uint16_t geocentric = 0x8011;
inline constexpr uint16_t ellipsoidal_height_bit = 0x0010;
inline constexpr uint16_t survey_height_bit = 0x0020;
} // namespace record_kind
