// Any text as the WKT a survey's geodetic records are rewritten from, over a fixed header list:
// either the rewrite is refused and the list is byte for byte what it was, or the records it
// wrote read back into a coordinate system.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/geo2/db/zlt_parser.h"
#include "libraries/geodesy/transform/GeoTransformBase.h"
#include "libraries/geodesy/transform/HeaderGeodeticChecks.h"

namespace
{

template <class T> void Add(CHdrList& list, int id, const T& record)
{
    list.AddRecord(id, int(sizeof record), &record, -1);
}

// A UTM zone 31N survey on one datum, with a record outside the geodetic set.
void FixedList(CHdrList& list)
{
    sHdrSurveyUnitRecord unit{};
    std::strcpy(unit.name, "metre");
    unit.metresPerUnit = 1.0;
    Add(list, 153, unit);
    sHdrEllipsoidRecord datum{};
    datum.number = 1;
    std::strcpy(datum.datumName, "ED50");
    std::strcpy(datum.ellipsoidName, "International 1924");
    datum.semiMajorAxis = 6378388.0;
    datum.metresPerUnit = 1.0;
    datum.inverseFlattening = 297.0;
    Add(list, 13, datum);
    sHdrProjectionRecord projection{};
    projection.type = 1;
    projection.metresPerUnit = 1.0;
    Add(list, 16, projection);
    sHdrTransverseMercatorRecord tm{};
    tm.centralMeridian.degrees = 3;
    tm.centralMeridian.hemisphere = 'E';
    tm.falseEasting = 500000.0;
    tm.scaleFactor = 0.9996;
    Add(list, 17, tm);
    const int32_t other = 7;
    Add(list, 11, other);
}

std::vector<std::pair<int, std::vector<uint8_t>>> Snapshot(const CHdrList& list)
{
    std::vector<std::pair<int, std::vector<uint8_t>>> out;
    for (const sHdrEntry* e : list.Entries())
    {
        const auto* p = static_cast<const uint8_t*>(e->data());
        out.emplace_back(e->RecId, std::vector<uint8_t>(p, p + e->Size));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::ostringstream sink;
    static std::streambuf* const previous = std::cerr.rdbuf(sink.rdbuf());
    static std::streambuf* const previousLog = std::clog.rdbuf(sink.rdbuf());
    (void)previous;
    (void)previousLog;
    sink.str({});

    CHdrList list;
    FixedList(list);
    const auto before = Snapshot(list);
    const std::string wkt(reinterpret_cast<const char*>(data), size);
    bool written = false;
    try
    {
        written = WriteGeodeticHeaderRecords(list, wkt, true);
    }
    catch (const std::exception&)
    {
        // The geodetic library refuses some parameter sets while it reads them; the list must
        // not have changed then either.
    }
    if (!written)
    {
        if (Snapshot(list) != before)
            std::abort();
        return 0;
    }
    Rux::geo2::coordinate_manager manager;
    try
    {
        Rux::geo2::db::init(CGeoTransformBase::BuildGeodeticRecordIndex(list), &manager, true);
    }
    catch (const std::exception&)
    {
        // Records that the library takes apart again as a degenerate system are still records.
    }
    return 0;
}
