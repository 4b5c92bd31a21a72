/*
 * Checks how angles in degrees are split into sexagesimal records, rounded or truncated in place,
 * printed as coordinate pairs and converted to and from packed decimal notations. Rounding is a
 * separate step that has to come before formatting, since the formatter does not carry. The last
 * test covers the named datum sphere: its default unit and area, and equality by radius.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libraries/geo2/transformations/angle_text.h"
#include "libraries/geo2/transformations/sphere.h"

using namespace Rux::geo2;

TEST(AngleText, SplitIntoSexagesimalParts)
{
  struct split_case
  {
    double angle;
    int32_t degrees;
    uint32_t minutes;
    uint32_t seconds;
    double decimal_seconds;
    bool negative;
  };
  // For -0.5 the degrees are 0, so the flag alone carries the sign. -1e-11 degrees is 3.6e-8
  // seconds, less than the micro-arcsecond that is kept, so it counts as not negative although
  // value still holds 1e-11.
  for (const split_case c : {split_case{-0.5, 0, 30, 0, 0.0, true},
                             {-1e-11, 0, 0, 0, 0.0, false},
                             {52.25, 52, 15, 0, 0.0, false},
                             {4.367975, 4, 22, 4, 4.71, false},
                             {-17.666666666666667, 17, 40, 0, 0.0, true},
                             {359.9999, 359, 59, 59, 59.64, false}})
  {
    const dms r(c.angle);
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(r.degrees, c.degrees);
    EXPECT_EQ(r.minutes, c.minutes);
    EXPECT_NEAR(r.decimal_seconds, c.decimal_seconds, 2e-6);
    // Micro-arcseconds are truncated, so 40'00" may come out as 39'59.999999".
    if (c.decimal_seconds > 0.0)
    {
      EXPECT_EQ(r.seconds, c.seconds);
    }
    EXPECT_EQ(r.negative, c.negative);
    EXPECT_EQ(r.value, std::fabs(c.angle));
  }
}

// Values that cannot be split give the empty record rather than an undefined conversion.
TEST(AngleText, UnsplittableAnglesGiveTheEmptyRecord)
{
  // 1e300 and -3e9 are finite but lie outside the range of int32_t, where converting a double is
  // undefined.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e300, -3e9})
  {
    const dms r(bad);
    EXPECT_EQ(r.degrees, 0);
    EXPECT_EQ(r.value, 0.0);
    EXPECT_EQ(r.minutes, 0u);
    EXPECT_EQ(r.decimal_seconds, 0.0);
    EXPECT_FALSE(r.negative);
  }
}

TEST(AngleText, RoundingCarriesIntoTheChosenParts)
{
  dms r(10.999999999);
  // The angle is 10°59'59.9999964". At three decimals the seconds become 60.000, which carries
  // through the minutes into the degrees.
  round_dms(r, 3, dms_precision::seconds);
  EXPECT_EQ(r.degrees, 11);
  EXPECT_EQ(r.minutes, 0u);
  EXPECT_EQ(r.seconds, 0u);
  EXPECT_EQ(r.decimal_seconds, 0.0);
  // Unrounded, the formatter prints the record as it finds it: 60 seconds.
  EXPECT_EQ(format_lat_lon(dms_pair(0.0, 10.999999999)).substr(0, 16), " 10\xC2\xB0"
                                                                       "59'60.000\"N");
  // Degrees are padded to three columns. The literals break after \xB0 because a hex escape would
  // otherwise swallow the digits that follow.
  EXPECT_EQ(format_lat_lon(round_dms(dms_pair(0.0, 10.999999999), 3, dms_precision::seconds)),
            " 11\xC2\xB0"
            "00'00.000\"N   0\xC2\xB0"
            "00'00.000\"E");

  struct degree_case
  {
    double angle;
    int decimals;
    int32_t degrees;
    double value;
  };
  // degrees and value round separately. 359.7 goes to 360 and wraps to degrees 0 while value stays
  // 359.7. 12.49 first becomes 12.5 at one decimal, and degrees follows from that as 13, not 12.
  for (const degree_case c :
       {degree_case{359.7, 3, 0, 359.7}, {360.2, 3, 0, 0.0}, {12.5, 0, 13, 13.0}, {12.49, 1, 13, 12.5}})
  {
    dms d(c.angle);
    round_dms(d, c.decimals, dms_precision::degrees);
    EXPECT_EQ(d.degrees, c.degrees) << c.angle;
    EXPECT_DOUBLE_EQ(d.value, c.value) << c.angle;
  }

  // 1.99999 is 1°59.9994', which is 60.00' at two decimals and carries to 2°00'.
  dms m(1.99999);
  round_dms(m, 2, dms_precision::minutes);
  EXPECT_EQ(m.degrees, 2);
  EXPECT_EQ(m.minutes, 0u);
}

TEST(AngleText, TruncationThenRoundingKeepsTheLowerValue)
{
  // The angle is 4°59'59.9964". Rounding alone would give 5°, but after truncation to 59.99 the
  // same number of decimals leaves nothing to carry.
  dms r(4.999999);
  truncate_dms(r, 2);
  round_dms(r, 2, dms_precision::seconds);
  EXPECT_EQ(r.degrees, 4);
  EXPECT_EQ(r.minutes, 59u);
  EXPECT_DOUBLE_EQ(r.decimal_seconds, 59.99);
  // Pairs take longitude first, so the latitude is 2. Its value drops by half a unit of the third
  // decimal.
  const dms_pair p = truncate_dms(dms_pair(1.0, 2.0), 3);
  EXPECT_EQ(p.latitude.value, 2.0 - 0.0005);
  EXPECT_EQ(p.longitude.decimal_seconds, 0.0);
}

TEST(AngleText, PairTexts)
{
  // The hemisphere letter replaces the sign: latitude -52.25 prints as 52°15' S.
  const dms_pair p(4.5, -52.25);
  EXPECT_EQ(format_lat_lon(p), " 52\xC2\xB0"
                               "15'00.000\"S   4\xC2\xB0"
                               "30'00.000\"E");
  EXPECT_EQ(format_lon_lat(p), "  4\xC2\xB0"
                               "30'00.000\"E  52\xC2\xB0"
                               "15'00.000\"S");
  EXPECT_EQ(format_lat_lon_wide(p), u" 52\u00B015'00.000\"S   4\u00B030'00.000\"E");
  EXPECT_EQ(format_lon_lat_wide(dms_pair(vertex3d{-123.5, 0.0, 0.0})), u"123\u00B030'00.000\"W   0\u00B000'00.000\"N");
}

TEST(AngleText, PackedNotations)
{
  struct packed_case
  {
    double (*to_degrees)(double);
    double packed;
    double degrees;
  };
  // 4.220471 reads as 4°22'04.71" and 42204.71 is the same angle with the point moved behind the
  // seconds. In the degree-minute forms 4.2207 and 422.07 both mean 4°22.07'.
  for (const packed_case c : {packed_case{packed_dms_to_degrees, 4.220471, 4 + 22 / 60.0 + 4.71 / 3600},
                              {packed_dms_to_degrees, -4.220471, -(4 + 22 / 60.0 + 4.71 / 3600)},
                              // 17.4 is 17.39999... in binary: still 17°40'.
                              {packed_dms_to_degrees, -17.4, -(17 + 40 / 60.0)},
                              {packed_dms_to_degrees, 10.43225, 10 + 43 / 60.0 + 22.5 / 3600},
                              {packed_dms_int_to_degrees, 42204.71, 4 + 22 / 60.0 + 4.71 / 3600},
                              {packed_dms_int_to_degrees, -174000.0, -(17 + 40 / 60.0)},
                              {packed_dm_to_degrees, 4.2207, 4 + 22.07 / 60.0},
                              {packed_dm_int_to_degrees, -422.07, -(4 + 22.07 / 60.0)}})
    EXPECT_NEAR(c.to_degrees(c.packed), c.degrees, 1e-12) << c.packed;

  // The second argument counts decimals of the seconds or minutes, so a round trip may lose half a
  // unit of the last one: 0.5e-5 seconds, or 0.5e-6 minutes, expressed in degrees.
  for (double angle : {4.367975, -17.6666666667, 0.0001, 123.456789, -0.5})
  {
    EXPECT_NEAR(packed_dms_to_degrees(degrees_to_packed_dms(angle, 5)), angle, 0.5e-5 / 3600) << angle;
    EXPECT_NEAR(packed_dms_int_to_degrees(degrees_to_packed_dms_int(angle, 5)), angle, 0.5e-5 / 3600) << angle;
    EXPECT_NEAR(packed_dm_to_degrees(degrees_to_packed_dm(angle, 6)), angle, 0.5e-6 / 60) << angle;
    EXPECT_NEAR(packed_dm_int_to_degrees(degrees_to_packed_dm_int(angle, 6)), angle, 0.5e-6 / 60) << angle;
  }
  EXPECT_NEAR(degrees_to_packed_dms(4.367975, 2), 4.220471, 1e-12);
}

TEST(DatumSphere, IdentityUnitAndEquality)
{
  datum_sphere s("Authalic", 6371007.0);
  EXPECT_EQ(s.unit().name, "meter");
  EXPECT_EQ(s.authority.code, -1);
  // Names do not take part in the comparison: 0.05 mm apart is equal, 1 mm apart is not.
  EXPECT_EQ(s, datum_sphere("Other", 6371007.00005));
  EXPECT_NE(s, datum_sphere("Authalic", 6371007.001));
  s.set_default_area();
  EXPECT_EQ(s.area.name, "World");
  EXPECT_EQ(s.area.authority.code, 1262);
  // The bounds of this area are in radians.
  EXPECT_DOUBLE_EQ(s.area.west, -3.141592653589793);
  EXPECT_DOUBLE_EQ(s.area.north, 3.141592653589793 / 2);
  const datum_sphere copy(s);
  EXPECT_EQ(copy.name, "Authalic");
  EXPECT_EQ(copy.radius, 6371007.0);
}
