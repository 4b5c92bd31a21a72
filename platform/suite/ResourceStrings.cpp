#include "platform/suite/ResourceStrings.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{

struct Entry
{
    UINT id;
    const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    // File-name format specifiers: headings of the help text
    {4900, "Format specifiers that can be used in the name:"},
    {4901, "General:"},
    {4902, "Date and time:"},
    // File-name format specifiers: general
    {5000, "#C or #c\tCounter number (4 digits)"},
    {5001, "#E or #e\tEchosounder control settings name"},
    {5002, "#J or #j\tJob number"},
    {5003, "#G or #g\tName of the first grid"},
    {5004, "#H or #h\tName of the second grid"},
    {5005, "#L or #l\tLine name"},
    {5006, "#M or #m\tMaterial name"},
    {5007, "#N or #n\tSteered node name"},
    {5008, "#P or #p\tProject name"},
    {5009, "#Q or #q\tPrefix sequence number (4 digits)"},
    {5010, "#S or #s\tStorage database file name"},
    {5011, "#T or #t\tTrigger system name"},
    {5012, "#U or #u\tUser name"},
    {5013, "#V or #v\tVessel name"},
    {5014, "#X or #x\tXML file name"},
    // Dialog system-menu commands
    {5076, "Advanced User"},
    // File-name format specifiers: date and time
    {5500, "%j\tDay of the year (001-366)"},
    {5501, "%d\tDay of the month (01-31)"},
    {5502, "%m\tMonth (01-12)"},
    {5503, "%y\tYear without century (00-99)"},
    {5504, "%Y\tYear with century"},
    {5505, "%a\tAbbreviated weekday name"},
    {5506, "%A\tFull weekday name"},
    {5507, "%b\tAbbreviated month name"},
    {5508, "%B\tFull month name"},
    {5509, "%c\tDate and time representation of the locale"},
    {5510, "%x\tDate representation of the locale"},
    {5511, "%X\tTime representation of the locale"},
    {5512, "%H\tHour in 24-hour format (00-23)"},
    {5513, "%I\tHour in 12-hour format (01-12)"},
    {5514, "%M\tMinute (00-59)"},
    {5515, "%S\tSecond (00-59)"},
    {5516, "%p\tAM/PM indicator"},
    {5517, "%z\tTime zone offset"},
    {5518, "%%\tPercent sign"},
    {5519, "%w\tWeekday as a number (0-6, Sunday is 0)"},
    {5520, "%W\tWeek of the year, weeks starting on Monday (00-53)"},
    {5521, "%U\tWeek of the year, weeks starting on Sunday (00-53)"},
    // Generic logger state in the status view
    {8001, "Enabled"},
    {8002, "Disabled"},
    // Where a position filter's course, speed and rate of turn come from.
    {19999, "Not Used"},
    // Echosounder processing: despike and reduction methods, despike
    // directions and bottom types, the velocity-profile switch (also the
    // method texts of the quality-management reports).
    {20021, "Single Spike"},
    {20022, "Seabed Slope"},
    {20025, "Cross Validation"},
    {20027, "Adaptive Bin Filter"},
    {20040, "Bin Size Reduction"},
    {20041, "Single Swath Reducer"},
    {20042, "Upwards"},
    {20043, "Downwards"},
    {20044, "Both Directions"},
    {20045, "Very Flat"},
    {20046, "Flat"},
    {20047, "Normal"},
    {20048, "Rough"},
    {20049, "Very Rough"},
    // Heading and attitude sources of an object that are not observations.
    {20068, "Manual Speed"},
    {20069, "Manual Course"},
    {20072, "Computed from Positions"},
    {20074, "Course Made Good"},
    {20077, "Bearing"},
    {20078, "Computed Pitch and Roll"},
    {20081, "Enabled"},
    // Tide strategy types and tide status texts.
    {20082, "Disabled"},
    // Height status and standard-deviation sources of the satellite pages.
    {20083, "Height Observations"},
    {20086, "Height Aiding"},
    {20087, "Not Available"},
    {20091, "Default Value"},
    {20092, "Computation Value"},
    {20093, "Observation Value"},
    {20096, "Manual Vertical Speed"},
    {20100, "Tide Gauge"},
    {20101, "Tide File"},
    {20115, "Mean Water Level Model"},
    {20141, "Manual Rate of Turn"},
    {20151, "OK"},
    {20154, "Unknown"},
    {20157, "Unknown Status"},
    // Dynamic a-priori SD of the position system page.
    {20164, "From Receiver SD"},
    {20166, "From Receiver Quality"},
    {20192, "Linked Object Heading"},
    {20193, "Linked Object Attitude"},
    {20195, "Computed Heading"},
    {20196, "Computed Attitude"},
    // Status view: labels, run modes and states
    {20400, "Run State:"},
    {20401, "Events:"},
    {20402, "Steered Node:"},
    {20403, "Previous %s:"},
    {20404, "Current %s:"},
    {20405, "Next %s:"},
    {20406, "Storage Database:"},
    {20407, "DTM File:"},
    {20408, "Sounding Grids:"},
    {20409, "I/O System:"},
    {20410, "Free Disk Space:"},
    {20413, "Replay Database:"},
    {20414, "Please wait..."},
    {20415, "Replay:"},
    {20416, "Generic Logger:"},
    {20418, "No computation defined"},
    {20419, "Stopped (no steered node)"},
    {20420, "Replay"},
    {20421, "Online"},
    {20422, "Paused"},
    {20423, "Not Recording"},
    {20424, "Recording"},
    {20425, "Playing"},
    {20426, "Stopped"},
    {20427, "Paused"},
    {20429, "Steered node not found"},
    {20430, "Running"},
    {20431, "No DTM storage"},
    {20432, "Reset pending"},
    {20437, "Data Transfer:"},
    {20438, "Backup"},
    {20450, "Redundancy OK"},
    {20451, "Redundancy Warning"},
    {20452, "Redundancy Failure"},
    {20461, "None"},
    {20464, "Closest Tide Gauge"},
    {20465, "Computed Tide"},
    {20466, "No Data"},
    {20467, "Time-out"},
    {20468, "Out of Range"},
    {20469, "Interpolated"},
    {20470, "Extrapolated"},
    {20471, "Filtered"},
    {20472, "Gauge Missing"},
    {20473, "File Missing"},
    {20474, "Computation Failed"},
    {20482, "Predicted"},
    {20484, "Manual"},
    // Geodetic definition listings: labels and values
    {42177, "Survey Datum"},
    {42178, "Conversion factor to meters"},
    {42179, "Datum"},
    {42180, "Inverse flattening (1/f)"},
    {42181, "Datum name"},
    {42182, "Datum option"},
    {42183, "Semi-major axis (a)"},
    {42184, "Semi-minor axis (b)"},
    {42185, "Spheroid name"},
    {42213, "Second Datum"},
    {42215, "Coordinate frame rotation"},
    {42216, "From datum to datum"},
    {42218, "Datumshift"},
    {42220, "Datumshift option"},
    {42221, "Position vector rotation"},
    {42222, "Rotation center point"},
    {42223, "Rotation convention"},
    {42224, "Scale correction"},
    {42226, "X rotation (Rx)"},
    {42227, "X rotation point (Xp)"},
    {42228, "X shift (dX)"},
    {42229, "Y rotation (Ry)"},
    {42230, "Y rotation point (Yp)"},
    {42231, "Y shift (dY)"},
    {42232, "Z rotation (Rz)"},
    {42233, "Z rotation point (Zp)"},
    {42234, "Z shift (dZ)"},
    {42236, "Survey Datum"},
    // Projection type names
    {42446, "Not Applicable"},
    {42447, "Cassini-Soldner"},
    {42448, "Equirectangular (Spherical Earth)"},
    {42449, "Laborde Oblique Mercator"},
    {42450, "Hotine Oblique Mercator (Variant A)"},
    {42451, "Lambert Conic Conformal (One Standard Parallel)"},
    {42452, "Lambert Conic Conformal (Two Standard Parallels)"},
    {42453, "Transverse Mercator (South Orientated)"},
    {42454, "Geographical Grid (Lat/Lon)"},
    {42455, "Lambert Conic Conformal (1SP West Orientated)"},
    {42456, "Lambert Conic Conformal (2SP Belgium)"},
    {42457, "Lambert Conic Conformal (2SP Michigan)"},
    {42458, "Mercator"},
    {42459, "New Zealand Map Grid"},
    {42460, "Hotine Oblique Mercator (Variant B)"},
    {42461, "Plate Carr\xC3\xA9"
            "e (Spherical Earth)"},
    {42462, "Stereographic (RDNAPTRANS)"},
    {42463, "Lambert Azimuthal Equal Area"},
    {42464, "Albers Equal Area"},
    {42465, "Krovak"},
    {42466, "American Polyconic"},
    {42467, "Tunisia Mining Grid"},
    {42468, "Stereographic"},
    {42469, "Tangent Plane"},
    {42470, "Transverse Mercator (North Orientated)"},
    {42471, "Transverse Mercator (South Hemisphere)"},
    {42472, "Universal Transverse Mercator (North Hemisphere)"},
    {42473, "Universal Transverse Mercator (South Hemisphere)"},
    {42474, "Any Other Projection"},
    {42623, "Defined"},
    {42710, "None"},
    {42719, "Not Defined"},
    {42721, "Not Used"},
    {42756, "No Files Found"},
    {42806, "Undefined"},
    {42841, "Local Grid (Point and Azimuth)"},
    {42842, "Local Grid (Two Common Points)"},
    {42843, "Local Grid (P6 Seismic Bin Grid)"},
    {42844, "Vertical Perspective"},
    {42850, "Referenz Epoch (t0)"},
    {42851, "Fixed Transformation Epoch (t)"},
    {42852, "Dynamic Transformation Epoch (t)"},
    {42854, "Prime Meridian"},
    // About boxes: credits (library line, copyright line), support information
    {50700, "Qt is copyright The Qt Company Ltd. and other contributors."},
    {50701, "This program uses the Qt toolkit. "},
    {50702, "PROJ is copyright its contributors (MIT licence)."},
    {50703, "This program uses the PROJ library. "},
    {50704, "Boost is distributed under the Boost Software License 1.0."},
    {50705, "This program uses the Boost libraries. "},
    {50726, "Support Information:"},
    {50727, "Netherlands:"},
    {50728, "North America:"},
    {50729, "United Kingdom:"},
};

static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }),
              "the string table is kept sorted by id");

const char* Find(UINT id)
{
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const Entry& e, UINT wanted) { return e.id < wanted; });
    return it != std::end(kStrings) && it->id == id ? it->text : nullptr;
}

} // namespace

bool CRuxResourceStrings::LoadString(UINT id, CString& text)
{
    const char* found = Find(id);
    text = found ? found : "";
    return found != nullptr;
}

std::string CRuxResourceStrings::GetString(UINT id)
{
    const char* found = Find(id);
    return found ? found : "";
}

int LoadRuxString(UINT id, char* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    const char* found = Find(id);
    if (!found)
    {
        buffer[0] = '\0';
        return 0;
    }
    const std::size_t n = std::min(std::strlen(found), static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, found, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
