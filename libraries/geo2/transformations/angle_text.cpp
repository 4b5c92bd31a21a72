/*
 * Turns decimal degrees into sexagesimal records, rounds or truncates those records, and converts
 * between degrees, text and packed table numbers. A record carries three parallel decimal readings
 * of one angle (value, decimal_minutes, decimal_seconds) beside its whole parts, and rounding
 * treats each reading on its own. The writers to packed form build a record, round it at the
 * precision they print, then reassemble it and put the sign back. The text functions do not round,
 * so a pair has to pass through round_dms at seconds precision first.
 */
#include "libraries/geo2/transformations/angle_text.h"

#include <boost/format.hpp>
#include <cmath>

#include "platform/mfc/Encoding.h"

namespace Rux::geo2
{

dms::dms(double angle)
{
  // The comparison is negated so that NaN, which fails any ordering test, also leaves here with
  // the empty record.
  const double magnitude = std::fabs(angle);
  // Beyond this the whole degrees overflow their field; the record stays empty.
  if (!(magnitude < 2147483648.0))
    return;
  value = magnitude;
  degrees = static_cast<int32_t>(std::floor(magnitude));
  // Micro-arcseconds within the degree; below 3.6e9, so they fit the unsigned word.
  const auto u = static_cast<uint32_t>((magnitude - degrees) * 60.0 * 60.0 * 1000000.0);
  // Both remainders come from the same integer, so minutes and seconds cannot disagree. For
  // 17.515625, u is 1856250000, which gives 56.25 seconds and 30.9375 minutes, hence 30 whole
  // minutes.
  decimal_seconds = static_cast<double>(u % 60000000u) / 1000000.0;
  seconds = static_cast<uint32_t>(decimal_seconds);
  decimal_minutes = static_cast<double>(u % 3600000000u) / 60000000.0;
  minutes = static_cast<uint32_t>(decimal_minutes);
  // The sign lives only in this flag; angles from -1e-10 up to zero count as not negative.
  negative = angle < -1e-10;
}

namespace
{

double rounded(double x, double factor)
{
  return std::round(std::fabs(x) * factor) * (x < 0.0 ? -1.0 : 1.0) / factor;
}

} // namespace

// The precision decides which whole part absorbs the rounding; whole parts finer than it are left
// as they were. Carries do not reach the other decimal readings, so afterwards read the decimal
// field that matches the precision.
void round_dms(dms& r, int decimals, int precision)
{
  const double factor = decimals == 2 ? 100.0 : std::pow(10.0, decimals);

  const double s = rounded(r.decimal_seconds, factor);
  // Catches seconds that round up to a full minute: 10°59'59.9996" at 3 decimals becomes
  // 11°00'00.000" instead of showing 60 seconds.
  if (s >= 60.0)
  {
    r.decimal_seconds = 0.0;
    if (precision == dms_precision::seconds)
    {
      r.seconds = 0;
      if (++r.minutes == 60)
      {
        r.minutes = 0;
        ++r.degrees;
      }
      // Wrapping happens only on a carry, so a record that already holds 400 degrees keeps them
      // unless its seconds roll over.
      if (r.degrees >= 360)
        r.degrees = 0;
    }
  }
  else
  {
    r.decimal_seconds = s;
    if (precision == dms_precision::seconds)
      r.seconds = s >= 59.5 ? 0 : static_cast<uint32_t>(s + 0.5);
  }

  const double m = rounded(r.decimal_minutes, factor);
  if (m >= 60.0)
  {
    r.decimal_minutes = 0.0;
    if (precision == dms_precision::minutes)
    {
      r.minutes = 0;
      if (++r.degrees >= 360)
        r.degrees = 0;
    }
  }
  else
  {
    r.decimal_minutes = m;
    if (precision == dms_precision::minutes)
      r.minutes = m >= 59.5 ? 0 : static_cast<uint32_t>(m + 0.5);
  }

  const double v = rounded(r.value, factor);
  if (v >= 360.0)
  {
    r.value = 0.0;
    if (precision == dms_precision::degrees)
      r.degrees = 0;
  }
  else
  {
    r.value = v;
    if (precision == dms_precision::degrees)
      r.degrees = v >= 359.5 ? 0 : static_cast<int32_t>(v + 0.5);
  }
}

dms_pair round_dms(const dms_pair& pair, int decimals, int precision)
{
  dms_pair result = pair;
  round_dms(result.longitude, decimals, precision);
  round_dms(result.latitude, decimals, precision);
  return result;
}

void truncate_dms(dms& r, int decimals)
{
  const double half = 0.5 / std::pow(10.0, decimals);
  // Whole parts stay as they are until the next round_dms. With 2 decimals, 12.348 drops to 12.343
  // and then rounds to 12.34. The guard keeps small values from turning negative.
  for (double* x : {&r.decimal_seconds, &r.decimal_minutes, &r.value})
    if (*x > half)
      *x -= half;
}

dms_pair truncate_dms(const dms_pair& pair, int decimals)
{
  dms_pair result = pair;
  truncate_dms(result.longitude, decimals);
  truncate_dms(result.latitude, decimals);
  return result;
}

namespace
{

// Arguments by position: 1-7 the latitude record, 8-14 the longitude record.
std::string format_pair(const char* pattern, const dms_pair& pair)
{
  // boost::format throws when fed more arguments than the pattern refers to, so a pattern has to
  // mention position 14 even if it skips others.
  boost::format f(pattern);
  const dms& lat = pair.latitude;
  const dms& lon = pair.longitude;
  f % lat.degrees % lat.value % lat.minutes % lat.decimal_minutes % lat.seconds % lat.decimal_seconds %
      (lat.negative ? "S" : "N");
  f % lon.degrees % lon.value % lon.minutes % lon.decimal_minutes % lon.seconds % lon.decimal_seconds %
      (lon.negative ? "W" : "E");
  return f.str();
}

// The seconds field is six characters wide with zero padding, so a latitude of 5.5 prints as "
// 5°30'00.000"N". The degree sign is spelled as its two UTF-8 bytes.
constexpr const char* lat_lon_pattern = "%1$3d\xC2\xB0%3$02d'%6$06.3f\"%7$s %8$3d\xC2\xB0%10$02d'%13$06.3f\"%14$s";
constexpr const char* lon_lat_pattern = "%8$3d\xC2\xB0%10$02d'%13$06.3f\"%14$s %1$3d\xC2\xB0%3$02d'%6$06.3f\"%7$s";

} // namespace

std::string format_lat_lon(const dms_pair& pair)
{
  return format_pair(lat_lon_pattern, pair);
}

std::string format_lon_lat(const dms_pair& pair)
{
  return format_pair(lon_lat_pattern, pair);
}

std::u16string format_lat_lon_wide(const dms_pair& pair)
{
  return utf8_to_utf16(format_lat_lon(pair));
}

std::u16string format_lon_lat_wide(const dms_pair& pair)
{
  return utf8_to_utf16(format_lon_lat(pair));
}

namespace
{

// Splits |packed| = DDD.MMSSsss scaled by `scale` (1 or 1e-4) into degrees, minutes and seconds.
// The minutes are taken with a margin far below the last digit of any table, since 17.4 is
// 17.39999999999999857891 in binary and plain truncation would read 17°39'100".
double split_packed_dms(double x, double scale)
{
  const double v = std::fabs(x) * scale;
  const double d = std::floor(v);
  const double r = (v - d) * 100.0;
  const double m = std::floor(r + 1e-8);
  // When the margin has lifted the minutes, as for 17.4, this is a tiny negative number that the
  // sum below absorbs.
  const double s = (r - m) * 100.0;
  const double degrees = d + m / 60.0 + s / 3600.0;
  return x < 0.0 ? -degrees : degrees;
}

} // namespace

double packed_dms_to_degrees(double x)
{
  return split_packed_dms(x, 1.0);
}

double packed_dms_int_to_degrees(double x)
{
  return split_packed_dms(x, 1e-4);
}

double packed_dm_to_degrees(double x)
{
  // Truncation toward zero keeps degrees and minutes on the same sign: -17.30 splits into -17 and
  // -30 minutes, giving -17.5, with no separate sign step.
  const double d = std::trunc(x);
  return d + (100.0 * x - 100.0 * d) / 60.0;
}

double packed_dm_int_to_degrees(double x)
{
  const double d = std::trunc(x / 100.0);
  return d + (x - 100.0 * d) / 60.0;
}

// The decimals count those of the seconds, not of the packed number: 17.515625 with 2 decimals
// gives 17.305625. A non-finite angle yields 0 through the empty record.
double degrees_to_packed_dms(double angle, int decimals)
{
  dms r(angle);
  round_dms(r, decimals, dms_precision::seconds);
  const double packed = r.degrees + r.minutes / 100.0 + r.decimal_seconds / 10000.0;
  return r.negative ? -packed : packed;
}

double degrees_to_packed_dms_int(double angle, int decimals)
{
  return degrees_to_packed_dms(angle, decimals) * 10000.0;
}

// Rounds at minutes precision because the result is built from decimal_minutes; minutes that reach
// 60 have then already moved into the degrees.
double degrees_to_packed_dm(double angle, int decimals)
{
  dms r(angle);
  round_dms(r, decimals, dms_precision::minutes);
  const double packed = r.degrees + r.decimal_minutes / 100.0;
  return r.negative ? -packed : packed;
}

double degrees_to_packed_dm_int(double angle, int decimals)
{
  return degrees_to_packed_dm(angle, decimals) * 100.0;
}

} // namespace Rux::geo2
