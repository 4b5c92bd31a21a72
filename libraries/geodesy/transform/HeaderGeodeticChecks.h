#pragma once
// Keeps the two forms of a survey's coordinate reference system in its header list consistent:
// the geodetic records (datums, shifts, projection, local grid, chart datum) and the WKT of
// record 272. A list without WKT gets one generated from its records; a WKT given for the survey
// has its records regenerated from it. The chart-datum record is merged, not replaced, so that a
// mean-water-level model of its own survives a new definition unless the merge rule lets that
// through.
//
// Free functions over a CHdrList, run on the thread that owns it; each holds the geodetic
// library for the duration of its call.
#include <string>
#include <vector>

#include "libraries/database/HdrList.h"
#include "libraries/geo2/db/zlt_formatter.h"

// The header record ids of the geodetic definition, in the order in which a rewrite removes
// them: 153, 13, 206, 188, 246, 247, 16, 228, 236, 17, 18, 19, 20, 21, 22, 237.
const std::vector<int>& GeodeticRecordIds();

// Holds the counted start of the geodetic library for a scope.
class GeoLibraryGuard
{
public:
    GeoLibraryGuard();
    ~GeoLibraryGuard();
    GeoLibraryGuard(const GeoLibraryGuard&) = delete;
    GeoLibraryGuard& operator=(const GeoLibraryGuard&) = delete;
    // Gives the count back before the scope ends.
    void Release();

private:
    bool m_held = false;
};

// Generates the WKT of the list's geodetic records and stores it as record 272 (keeping the
// record's blob id when there is one). Errors of the library or the writer are thrown; the list
// is then unchanged.
bool BuildCrsWktFromHeader(CHdrList& list, std::string& wkt);
// False when record 272 exists; otherwise generates and stores the WKT and returns true.
bool EnsureCrsWktRecord(CHdrList& list);
bool UpdateCrsWktRecord(CHdrList& list);

// Rewrites the geodetic records from a WKT text: false, the list untouched, for an empty text,
// a text the reader refuses (or the library refuses to build), or a system whose datums,
// projection or local grid cannot be written as records.
bool WriteGeodeticHeaderRecords(CHdrList& list, const std::string& wkt, bool fixReferences);
// The same from the WKT the list stores (record 272 and its blob).
bool RebuildGeodeticHeaderRecords(CHdrList& list, bool fixReferences);
// Replaces the geodetic records by the formatter's output, merging the chart datum.
void ReplaceGeodeticHeaderRecords(CHdrList& list, const Rux::geo2::db::zlt_record_map& records);

// True without a record 228; else whether its mean-water-level model equals its chart datum.
bool IsWaterLevelModelSameAsChartDatum(const CHdrList& list);
// Copies the chart datum over the mean-water-level model of record 228; its payload, or null.
void* CopyChartDatumToWaterLevelModel(CHdrList& list);
