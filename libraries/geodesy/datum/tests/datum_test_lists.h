#pragma once
// Header lists the datum engine tests assemble from the stored record
// layouts: ED50 / UTM 31N with the Helmert shift to WGS 84 that the reference
// scripts in tools/ state.
#include <cstring>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"

namespace DatumTestLists
{
inline sHdrEllipsoidRecord Datum(int number, const char* datum, const char* spheroid, double a, double rf)
{
    sHdrEllipsoidRecord d{};
    d.number = number;
    std::strncpy(d.datumName, datum, sizeof d.datumName - 1);
    std::strncpy(d.ellipsoidName, spheroid, sizeof d.ellipsoidName - 1);
    d.semiMajorAxis = a;
    d.metresPerUnit = 1.0;
    d.inverseFlattening = rf;
    return d;
}

inline sHdrEllipsoidRecord Ed50(int number = 1)
{
    return Datum(number, "ED50", "International 1924", 6378388.0, 297.0);
}
inline sHdrEllipsoidRecord Wgs84(int number = 2)
{
    return Datum(number, "WGS84", "WGS84", 6378137.0, 298.257223563);
}

// ED50 to WGS 84, as the reference script states it.
inline sHdrDatumShiftRecord Helmert(int from, int to)
{
    sHdrDatumShiftRecord s{};
    s.sourceDatum = from;
    s.targetDatum = to;
    s.translation[0] = -89.5;
    s.translation[1] = -93.8;
    s.translation[2] = -123.1;
    s.rotation[2] = -0.156;
    s.scale = 1.2;
    return s;
}

inline sDMS Dms(double degrees, char hemisphere)
{
    sDMS d{};
    d.degrees = int(degrees);
    d.minutes = int((degrees - d.degrees) * 60.0);
    d.seconds = float(((degrees - d.degrees) * 60.0 - d.minutes) * 60.0);
    d.hemisphere = hemisphere;
    return d;
}

template <class T> void Add(CHdrList& list, int id, const T& record)
{
    list.AddRecord(id, int(sizeof record), &record, -1);
}

inline void AddUtm31(CHdrList& list)
{
    sHdrProjectionRecord p{};
    p.type = 1;
    p.metresPerUnit = 1.0;
    std::strcpy(p.name, "UTM zone 31N");
    Add(list, 16, p);
    sHdrTransverseMercatorRecord tm{};
    tm.utmZone = 31;
    tm.latitudeOfOrigin = Dms(0.0, 'N');
    tm.centralMeridian = Dms(3.0, 'E');
    tm.falseEasting = 500000.0;
    tm.scaleFactor = 0.9996;
    Add(list, 17, tm);
}

// ED50 / UTM 31N as datum 1, WGS 84 as datum 2, the shift stored from 1 to 2.
inline void MakeEd50Utm(CHdrList& list)
{
    Add(list, 13, Ed50());
    Add(list, 13, Wgs84());
    Add(list, 206, Helmert(1, 2));
    AddUtm31(list);
}

} // namespace DatumTestLists
