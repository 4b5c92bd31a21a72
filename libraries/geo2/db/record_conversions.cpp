/*
 * Maps EPSG method codes to the stored shift codes and method numbers, and converts angles between
 * decimal degrees, the stored degree-minute-second form and radians. Two methods are settled by
 * the model name before the table is searched. In the stored angle the sign lives in the
 * hemisphere letter, so both directions treat the number and the letter separately.
 */
#include "libraries/geo2/db/record_conversions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace Rux::geo2::db
{
namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
// The largest single-precision value below 60: seconds from here on print as 60.
const float kSecondsCarry = std::nextafter(60.0f, 0.0f);

// Lowers the case of the text but not of the part, so the part must be passed in lower case.
bool Contains(std::string_view text, std::string_view part)
{
  auto lower = [](unsigned char c) { return char(std::tolower(c)); };
  std::string t(text.size(), '\0');
  std::transform(text.begin(), text.end(), t.begin(), lower);
  return t.find(part) != std::string::npos;
}

struct MethodCodes
{
  int32_t epsg;
  int32_t shiftCode;
  int32_t methodNumber;
};

// The methods whose codes do not depend on the model's name.
constexpr MethodCodes kMethods[] = {
    {0, 0, 0},      {1031, 0, 0},    {1032, 0, 0},   {1033, 0, 0},   {1034, 100, 10}, {1061, 100, 10}, {1041, 54, 7},
    {9648, 54, 7},  {1053, 60, 20},  {1056, 60, 20}, {1450, 1, 1},   {1612, 201, 1},  {7952, 53, 6},   {7953, 55, 16},
    {8653, 101, 1}, {9281, 159, 19}, {9282, 59, 9},  {9605, 61, 11}, {9615, -1, 12},
};
} // namespace

// For 9613 and a name holding "HPGN" the method number is 3, otherwise 2, and the shift code is -1
// either way. A table row may hold -1 too: 9615 has method number 12 but no shift code.
int32_t shift_code_of_epsg_method(int32_t epsgMethod, std::string_view modelName, bool methodNumber)
{
  if (epsgMethod == 9613) // NADCON: HARN grids are HPGN files
    return methodNumber ? (Contains(modelName, "hpgn") ? 3 : 2) : -1;
  if (epsgMethod == 9633) // OSTN: the 2002 grids are a method of their own
  {
    const bool ostn02 = Contains(modelName, "ostn02");
    return methodNumber ? (ostn02 ? 6 : 16) : (ostn02 ? 53 : 55);
  }
  for (const MethodCodes& m : kMethods)
    if (m.epsg == epsgMethod)
      return methodNumber ? m.methodNumber : m.shiftCode;
  return -1;
}

// The magnitude alone is split, and a set sign bit then overwrites the letter.
sDMS degrees_to_dms(double degrees, bool isLatitude)
{
  sDMS dms;
  DegreesToDms(std::fabs(degrees), isLatitude, dms, kSecondsCarry);
  if (std::signbit(degrees))
    dms.hemisphere = isLatitude ? 'S' : 'W';
  return dms;
}

// For example 52 degrees 30 minutes 36 seconds S is 52 + 0.5 + 0.01 = 52.51 degrees, which gives
// about -0.9165 radians.
double dms_to_radians(const sDMS& dms)
{
  const double r = (dms.degrees + dms.minutes / 60.0 + dms.seconds / 3600.0) / kDegreesPerRadian;
  const char letter = char(std::tolower(static_cast<unsigned char>(dms.hemisphere)));
  return letter == 'w' || letter == 's' ? -r : r;
}

Rux::vertex<double> dms_pair_to_radians(const sDMS& latitude, const sDMS& longitude)
{
  return {dms_to_radians(longitude), dms_to_radians(latitude)};
}

} // namespace Rux::geo2::db
