// Stored angles against python's single-precision split, and the EPSG method
// mapping against the table of shift codes and shift method numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/geo2/db/record_conversions.h"
#include "libraries/geo2/db/tests/dms_reference_rows.h"

namespace
{
using namespace Rux::geo2::db;

TEST(RecordConversions, DegreesToDmsAndBackMatchPython)
{
  // The comparisons are exact on purpose: seconds are stored in single precision, and the
  // reference rows went through the same split.
  for (const DmsReferenceRow& row : kDmsReferenceRows)
  {
    SCOPED_TRACE(row.degrees);
    const sDMS dms = degrees_to_dms(row.degrees, row.latitude);
    EXPECT_EQ(dms.degrees, row.d);
    EXPECT_EQ(dms.minutes, row.m);
    EXPECT_EQ(dms.seconds, row.s);
    EXPECT_EQ(dms.hemisphere, row.letter);
    EXPECT_EQ(dms.unused[0] | dms.unused[1] | dms.unused[2], 0);
    EXPECT_EQ(dms_to_radians(dms), row.radians);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of a zero angle needs its own check.
    EXPECT_EQ(std::signbit(dms_to_radians(dms)), std::signbit(row.radians));
  }
}

TEST(RecordConversions, HemisphereLettersInEitherCase)
{
  sDMS a;
  a.degrees = 52;
  a.minutes = 9;
  a.seconds = 22.178f;
  // The seconds must be the float literal, as in the record, for the exact comparison to hold; the
  // result is about 0.9103 radians.
  const double r = (52 + 9 / 60.0 + 22.178f / 3600.0) / 57.29577951308232;
  struct Case
  {
    char letter;
    // S and W negate in either case; a zero byte or an unknown letter counts as positive.
    double sign;
  } cases[] = {{'N', 1}, {'n', 1}, {'E', 1}, {0, 1}, {'X', 1}, {'S', -1}, {'s', -1}, {'W', -1}, {'w', -1}};
  for (const Case& c : cases)
  {
    a.hemisphere = c.letter;
    EXPECT_EQ(dms_to_radians(a), c.sign * r) << int(c.letter);
  }
  sDMS lon = a;
  lon.degrees = 4;
  lon.hemisphere = 'w';
  a.hemisphere = 'n';
  // Latitude goes in first, but the result has longitude in x and latitude in y.
  const Rux::vertex<double> p = dms_pair_to_radians(a, lon);
  EXPECT_EQ(p.x, dms_to_radians(lon));
  EXPECT_EQ(p.y, r);
}

TEST(RecordConversions, EpsgMethodsMapToShiftCodesAndMethodNumbers)
{
  struct Case
  {
    int epsg;
    const char* name;
    int code, method;
  } cases[] = {
      {0, "", 0, 0},
      {1031, "", 0, 0},
      {1032, "", 0, 0},
      {1033, "", 0, 0},
      {1034, "", 100, 10},
      {1061, "", 100, 10},
      {1041, "", 54, 7},
      {9648, "", 54, 7},
      {1053, "", 60, 20},
      {1056, "", 60, 20},
      {1450, "", 1, 1},
      {1612, "", 201, 1},
      {7952, "", 53, 6},
      {7953, "", 55, 16},
      {8653, "", 101, 1},
      {9281, "", 159, 19},
      {9282, "", 59, 9},
      {9605, "", 61, 11},
      {9615, "ntf_r93", -1, 12},
      {9613, "conus", -1, 2},
      {9613, "FLHPGN", -1, 3},
      {9613, "wohpgn.las", -1, 3},
      {9633, "OSTN02_NTv2", 53, 6},
      {9633, "ostn02", 53, 6},
      {9633, "OSTN15", 55, 16},
      {9633, "", 55, 16},
      {9607, "", -1, -1},
      {-1, "", -1, -1},
  };
  // The flag picks the shift code or the shift method number. The name matters for 9613 and 9633,
  // in either case; for 9633 anything but OSTN02, even an empty name, gives 55 and 16. A pair of
  // -1 means that there is no mapping.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.epsg) + " " + c.name);
    EXPECT_EQ(shift_code_of_epsg_method(c.epsg, c.name, false), c.code);
    EXPECT_EQ(shift_code_of_epsg_method(c.epsg, c.name, true), c.method);
  }
}
} // namespace
