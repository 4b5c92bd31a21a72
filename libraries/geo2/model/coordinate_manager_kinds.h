#pragma once
// The numbers a coordinate manager's callers and parts name its components, its reference datums,
// its special datum indices and the coordinate kinds of its graph's own operations by.

#include <cstdint>

namespace Rux::geo2
{

// The components that carry a name and an authority, picked by callers through these numbers.
namespace item_kind
{
inline constexpr int survey_datum = 2;
inline constexpr int projection = 4;
inline constexpr int engineering_datum = 8;
inline constexpr int planar_system = 12;
inline constexpr int vertical_datum = 32;
inline constexpr int crs = 255;
} // namespace item_kind

// How the datum that plays WGS 84 was found.
namespace reference_kind
{
inline constexpr int undetermined = -1;
inline constexpr int added = 11;      // added by the manager, or the survey datum standing in
inline constexpr int wgs84_name = 12; // a datum or ellipsoid name holding "WGS" and "84"
inline constexpr int itrf_name = 22;  // a datum or ellipsoid name holding "ITRF"
inline constexpr int grs80 = 33;      // a datum on GRS 1980
} // namespace reference_kind

// Special datum indices.
namespace datum_ref
{
inline constexpr int survey = -1;
inline constexpr int wgs84 = -2;
inline constexpr int grs80 = -3;
} // namespace datum_ref

// Coordinate kinds the graph's own operations use at their ends.
namespace coordinate_kind
{
inline constexpr uint16_t geocentric = 0x1011;
inline constexpr uint16_t geographic = 0x0112;
inline constexpr uint16_t projected = 0x1014;
inline constexpr uint16_t engineering = 0x1018;
inline constexpr uint16_t vertical = 0x1024;
} // namespace coordinate_kind

} // namespace Rux::geo2
