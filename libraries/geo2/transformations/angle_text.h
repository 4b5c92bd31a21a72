#pragma once
// Sexagesimal angles: splitting decimal degrees into degrees, minutes and seconds, rounding the
// split value with carries, writing a longitude-latitude pair with hemisphere letters, and the
// packed notations of geodetic tables (DDD.MMSSsss, DDDMMSS.sss, DDD.MMmmm, DDDMM.mmm).

#include <cstdint>
#include <string>

#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

// An angle split into sexagesimal parts, all of its absolute value.
struct dms
{
  dms() = default;
  // Splits decimal degrees. A non-finite angle, or one whose degrees do not fit the record,
  // gives the empty record (all parts 0, not negative).
  explicit dms(double angle);

  int32_t degrees = 0;
  double value = 0.0;
  uint32_t minutes = 0;
  double decimal_minutes = 0.0;
  uint32_t seconds = 0;
  double decimal_seconds = 0.0;
  bool negative = false;
};

struct dms_pair
{
  dms_pair() = default;
  dms_pair(double lon, double lat) : longitude(lon), latitude(lat) {}
  explicit dms_pair(const vertex3d& point) : dms_pair(point.x, point.y) {}

  dms longitude;
  dms latitude;
};

namespace dms_precision
{
inline constexpr int degrees = 1;
inline constexpr int minutes = 2;
inline constexpr int seconds = 3;
} // namespace dms_precision

// Rounds the decimal parts to `decimals` and carries into the whole parts of `precision` and above.
void round_dms(dms& record, int decimals, int precision);
dms_pair round_dms(const dms_pair& pair, int decimals, int precision);
// Lowers the decimal parts by half a unit of the last kept decimal, so that a following
// `round_dms` with the same decimals truncates.
void truncate_dms(dms& record, int decimals);
dms_pair truncate_dms(const dms_pair& pair, int decimals);

// "ddd°mm'ss.sss"H" texts; the caller rounds first.
std::string format_lat_lon(const dms_pair& pair);
std::string format_lon_lat(const dms_pair& pair);
std::u16string format_lat_lon_wide(const dms_pair& pair);
std::u16string format_lon_lat_wide(const dms_pair& pair);

double packed_dms_to_degrees(double x);     // DDD.MMSSsss
double packed_dms_int_to_degrees(double x); // DDDMMSS.sss
double packed_dm_to_degrees(double x);      // DDD.MMmmm
double packed_dm_int_to_degrees(double x);  // DDDMM.mmm

double degrees_to_packed_dms(double angle, int decimals);
double degrees_to_packed_dms_int(double angle, int decimals);
double degrees_to_packed_dm(double angle, int decimals);
double degrees_to_packed_dm_int(double angle, int decimals);

} // namespace Rux::geo2
