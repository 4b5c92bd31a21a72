/*
 * Lists the names and notations of format codes from one constant table, and validates and
 * converts codes by rules kept apart from it. Both listing functions scan the table and add to the
 * caller's map without clearing it, so the results of several calls can gather in one map.
 * Longitude has no rows of its own and is mapped to Latitude before the comparison. The ranges in
 * NormaliseFormatType are written out by hand, so a code added to the table alone would still be
 * replaced by the default there.
 */
#include "libraries/ascii/format/FormatCodes.h"

namespace Rux::Format::ASCII
{
namespace
{
// A code is unique only within its type: 24 stands under both Time and Date, so a search has to
// compare the type as well.
struct sFormatCode
{
    int type;
    int code;
    const char* name;
    const char* notation; // null: none
    // Null when a longitude uses the same notation as the other values of the row.
    const char* longitudeNotation;
};

// Latitude and longitude share their codes; the longitude column differs only
// in the width of the degrees.
constexpr sFormatCode kFormatCodes[] = {
    {Real, 30, "x", "%.0lf", nullptr},
    {Real, 31, "x.x", "%.1lf", nullptr},
    {Real, 32, "x.xx", "%.2lf", nullptr},
    {Real, 33, "x.xxx", "%.3lf", nullptr},
    {Real, 34, "x.xxxx", "%.4lf", nullptr},
    {Real, 35, "x.xxxxx", "%.5lf", nullptr},
    {Time, 20, "Sec since 1970", "%.2lf", nullptr},
    {Time, 21, "HHMMSS", "%H:%M:%S", nullptr},
    {Time, 24, "Local settings", "%X", nullptr},
    {Time, 100, "HHMMSS", "%H%M%S", nullptr},
    {Time, 101, "HH:MM:SS", "%H:%M:%S", nullptr},
    {Time, 102, "HH/MM/SS", "%H/%M/%S", nullptr},
    {Time, 103, "Seconds since 1970", "%lf", nullptr},
    {Time, 104, "HHMM", "%H%M", nullptr},
    {Time, 105, "HH:MM", "%H:%M", nullptr},
    {Time, 106, "HH/MM", "%H/%M", nullptr},
    {Date, 22, "DDMMYY(YY)", "%d/%m/%Y", nullptr},
    {Date, 23, "(YY)YYMMDD", "%Y/%m/%d", nullptr},
    {Date, 24, "Local settings", "%x", nullptr},
    {Date, 50, "DD/MM/YYYY", "%d/%m/%Y", nullptr},
    {Date, 51, "DD-MM-YYYY", "%d-%m-%Y", nullptr},
    {Date, 52, "DD:MM:YYYY", "%d:%m:%Y", nullptr},
    {Date, 53, "MM/DD/YYYY", "%m/%d/%Y", nullptr},
    {Date, 54, "MM-DD-YYYY", "%m-%d-%Y", nullptr},
    {Date, 55, "MM:DD:YYYY", "%m:%d:%Y", nullptr},
    {Date, 56, "YYYY/MM/DD", "%Y/%m/%d", nullptr},
    {Date, 57, "YYYY-MM-DD", "%Y-%m-%d", nullptr},
    {Date, 58, "YYYY:MM:DD", "%Y:%m:%d", nullptr},
    {Array, 40, "X,Y", nullptr, nullptr},
    {Array, 41, "X,Y,Z", nullptr, nullptr},
    {Array, 42, "Lat,Lon", nullptr, nullptr},
    {Array, 43, "Lon,Lat", nullptr, nullptr},
    {Color, 200, "Integer", "%d", nullptr},
    {Color, 201, "A,R,G,B", "%1c,%1c,%1c,%1c", nullptr},
    {Color, 202, "R,G,B,A", "%1c,%1c,%1c,%1c", nullptr},
    {Color, 203, "R,G,B", "%1c,%1c,%1c", nullptr},
    {Color, 204, "EGA (0-15)", "%d", nullptr},
    {Color, 205, "VGA (0-255)", "%d", nullptr},
    {Latitude, 10, "Auto Detect", nullptr, nullptr},
    {Latitude, 11, "NMEA", "%02d%10.7lf,%1c", "%03d%10.7lf,%1c"},
    {Latitude, 12, "DMS", "%2d;%02.2d;%08.5lf %1c", "%3d;%02.2d;%08.5lf %1c"},
    {Latitude, 13, "DMM", "%2d;%010.7lf %1c", "%3d;%010.7lf %1c"},
    {Latitude, 14, "DDD", "%13.9lf", "%14.9lf"},
    {Latitude, 15, "Radians", "%12.10lf", "%12.10lf"},
    {Latitude, 150, "DDD.ddd", "%13.9lf", "%14.9lf"},
    {Latitude, 151, "DDD.dddH", "%13.9lf %1c", "%14.9lf %1c"},
    {Latitude, 152, "Radians", "%12.10lf", "%12.10lf"},
    {Latitude, 153, "Radians Hemisphere", "%12.10lf %1c", "%12.10lf %1c"},
    {Latitude, 154, "DDD;MM;SS.ss", "%2d;%02.2d;%08.5lf", "%3d;%02.2d;%08.5lf"},
    {Latitude, 155, "DDD;MM.mm", "%2d;%010.7lf", "%3d;%010.7lf"},
    {Latitude, 156, "DDD;MM;SS.ssH", "%2d;%02.2d;%08.5lf %1c", "%3d;%02.2d;%08.5lf %1c"},
    {Latitude, 157, "DDD;MM.mmH", "%2d;%010.7lf %1c", "%3d;%010.7lf %1c"},
    {Latitude, 158, "DDD:MM:SS.ss", "%2d:%02.2d:%08.5lf", "%3d:%02.2d:%08.5lf"},
    {Latitude, 159, "DDD:MM.mm", "%2d:%010.7lf", "%3d:%010.7lf"},
    {Latitude, 160, "DDD:MM:SS.ssH", "%2d:%02.2d:%08.5lf %1c", "%3d:%02.2d:%08.5lf %1c"},
    {Latitude, 161, "DDD:MM.mmH", "%2d:%010.7lf %1c", "%3d:%010.7lf %1c"},
    {Latitude, 162, "DDD/MM/SS.ss", "%2d/%02.2d/%08.5lf", "%3d/%02.2d/%08.5lf"},
    {Latitude, 163, "DDD/MM.mm", "%2d/%010.7lf", "%3d/%010.7lf"},
    {Latitude, 164, "DDD/MM/SS.ssH", "%2d/%02.2d/%08.5lf %1c", "%3d/%02.2d/%08.5lf %1c"},
    {Latitude, 165, "DDD/MM.mmH", "%2d/%010.7lf %1c", "%3d/%010.7lf %1c"},
};

// Without this mapping a search for Longitude would match no row.
int TableTypeOf(int valueType)
{
    return valueType == Longitude ? Latitude : valueType;
}
} // namespace

bool GetFormatTypeNames(int valueType, std::map<int, std::string>& names)
{
    for (const sFormatCode& f : kFormatCodes)
        if (f.type == TableTypeOf(valueType))
            names[f.code] = f.name;
    // Judges the whole map, not what this call added: for Text, which has no rows, an empty map
    // gives false and a map that already held an entry gives true.
    return !names.empty();
}

bool GetFormatTypeStrings(int valueType, std::map<int, std::string>& notations)
{
    for (const sFormatCode& f : kFormatCodes)
    {
        // Latitude 10 and the four Array codes have a name but no notation, so they are passed
        // over here.
        if (f.type != TableTypeOf(valueType) || !f.notation)
            continue;
        // For code 14 a latitude gets %13.9lf and a longitude %14.9lf.
        notations[f.code] = valueType == Longitude && f.longitudeNotation ? f.longitudeNotation : f.notation;
    }
    // True even when nothing was added, as for Array; the caller has to look at the map to find
    // out.
    return true;
}

int NormaliseFormatType(int valueType, int code)
{
    // Being in the table is not enough: Latitude 10 has a row but becomes 156. Time 22 is a Date
    // code and becomes 101.
    switch (valueType)
    {
    case Real: return code >= 30 && code <= 35 ? code : 32;
    case Time: return code == 20 || code == 21 || code == 24 || (code >= 100 && code <= 106) ? code : 101;
    case Date: return code == 22 || code == 23 || code == 24 || (code >= 50 && code <= 58) ? code : 56;
    case Latitude:
    case Longitude: return (code >= 11 && code <= 15) || (code >= 150 && code <= 165) ? code : 156;
    case Array: return code >= 40 && code <= 43 ? code : 40;
    case Color: return code >= 200 && code <= 205 ? code : 200;
    // Skip, Integer, Text and unknown type numbers end here, so their stored code is dropped.
    default: return 0;
    }
}

bool ConvertLegacyFormatType(int code, int& current)
{
    // No replacement is itself an old code, so a second conversion finds nothing: 12 becomes 156,
    // and 156 has no pair.
    constexpr int kLegacy[][2] = {{12, 156}, {13, 157}, {14, 150}, {15, 152}, {20, 103}, {21, 101}, {22, 50}, {23, 56}};
    for (const auto& pair : kLegacy)
    {
        if (pair[0] == code)
        {
            current = pair[1];
            return true;
        }
    }
    return false;
}
} // namespace Rux::Format::ASCII
