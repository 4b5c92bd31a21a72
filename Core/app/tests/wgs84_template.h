#pragma once
// Geodetic header records of the demonstration survey: WGS 84 (datum 1) with
// UTM zone 31N, so that the GNSS positions need no datum shift and lines are
// measured on the grid of the zone.
#include <cstring>

#include "Core/app/tests/ed50_template.h"

namespace wgs84_template
{
inline void AddWgs84Utm31(CHdrList& header)
{
    using ed50_template::AddRecord;
    AddRecord(header, 13, ed50_template::DatumRecord(1, "WGS84", "WGS84", 6378137.0, 298.257223563));
    sHdrProjectionRecord p{};
    p.type = 1;
    p.metresPerUnit = 1.0;
    std::strcpy(p.name, "UTM zone 31N");
    AddRecord(header, 16, p);
    sHdrTransverseMercatorRecord tm{};
    tm.utmZone = 31;
    tm.latitudeOfOrigin.hemisphere = 'N';
    tm.centralMeridian.degrees = 3;
    tm.centralMeridian.hemisphere = 'E';
    tm.falseEasting = 500000.0;
    tm.scaleFactor = 0.9996;
    AddRecord(header, 17, tm);
}
} // namespace wgs84_template
