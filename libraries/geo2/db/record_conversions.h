#pragma once
// The conversions every reader and writer of the geodetic header records
// shares: decimal degrees, radians and the stored sDMS angle, and the mapping
// of an EPSG operation-method code onto the two code spaces of the datum-shift
// methods (the shift code stored with a shift, and the shift method number).
#include <cstdint>
#include <string_view>

#include "libraries/util/LatLonText.h"
#include "libraries/util/vertex.h"

namespace Rux::geo2::db
{

// The shift code (methodNumber false) or the shift method number (true) of an
// EPSG operation method; -1 when it has none. The model name tells the OSTN02
// and HPGN grids from their siblings, ignoring case.
int32_t shift_code_of_epsg_method(int32_t epsgMethod, std::string_view modelName, bool methodNumber);

// The stored angle of a decimal-degree value: seconds that round to 60 in
// single precision carry into the minutes and on into the degrees; the sign
// bit (so -0.0 too) gives the southern or western letter.
sDMS degrees_to_dms(double degrees, bool isLatitude);

// Radians of a stored angle; 's' and 'w' in either case make it negative.
double dms_to_radians(const sDMS& dms);

// A stored latitude and longitude as a point in radians, longitude first.
Rux::vertex<double> dms_pair_to_radians(const sDMS& latitude, const sDMS& longitude);

} // namespace Rux::geo2::db
