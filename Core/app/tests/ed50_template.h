#pragma once
// Geodetic header records for test templates: ED50 (datum 1) on the
// International 1924 ellipsoid with UTM zone 31N, WGS 84 (datum 2), and the
// seven-parameter shift between them stored from datum 1 to datum 2 (the
// parameters of the datum library's tools/make_datum_trafo_references.py).
#include <cstring>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"

namespace ed50_template
{
template <class T> inline void AddRecord(CHdrList& header, int id, const T& record)
{
    header.AddRecord(id, int(sizeof record), &record, -1);
}

inline sHdrEllipsoidRecord DatumRecord(int number, const char* name, const char* spheroid, double a, double rf)
{
    sHdrEllipsoidRecord d{};
    d.number = number;
    std::strncpy(d.datumName, name, sizeof d.datumName - 1);
    std::strncpy(d.ellipsoidName, spheroid, sizeof d.ellipsoidName - 1);
    d.semiMajorAxis = a;
    d.metresPerUnit = 1.0;
    d.inverseFlattening = rf;
    return d;
}

// ED50 (datum 1) / UTM 31N, WGS 84 (datum 2), the shift stored from 1 to 2.
inline void AddEd50Utm31(CHdrList& header)
{
    AddRecord(header, 13, DatumRecord(1, "ED50", "International 1924", 6378388.0, 297.0));
    AddRecord(header, 13, DatumRecord(2, "WGS84", "WGS84", 6378137.0, 298.257223563));
    sHdrDatumShiftRecord s{};
    s.sourceDatum = 1;
    s.targetDatum = 2;
    s.translation[0] = -89.5;
    s.translation[1] = -93.8;
    s.translation[2] = -123.1;
    s.rotation[2] = -0.156;
    s.scale = 1.2;
    AddRecord(header, 206, s);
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
} // namespace ed50_template
