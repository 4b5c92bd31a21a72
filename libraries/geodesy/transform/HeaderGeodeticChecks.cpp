/*
 * Converts a header list's coordinate system between its two stored forms, the geodetic records
 * and a WKT text. One direction parses the records into a coordinate manager and stores the text
 * written from it; the other reads the text, formats new records and puts them in place of the old
 * ones. The chart datum record is merged instead of replaced, because its second definition, the
 * mean water level model, can differ from the first. Both directions finish the library work under
 * a counted hold before they change the list, so a text or system that is refused leaves the list
 * as it was.
 */
#include "libraries/geodesy/transform/HeaderGeodeticChecks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "libraries/core/TimeConversion.h"
#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrGeodetic.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HeightModel.h"
#include "libraries/geo2/db/zlt_parser.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"
#include "libraries/geodesy/datum/GeodeticLibrary.h"
#include "libraries/geodesy/transform/GeoTransformBase.h"

namespace g2 = Rux::geo2;

namespace
{

constexpr int kChartDatumId = 228;
constexpr int kHeaderNoData = -999;

// The records the datum, projection and local-grid steps write: without them the survey would
// lose its projection, so a rewrite that cannot produce them is refused.
constexpr uint32_t kEssentialSteps = g2::db::zlt_formatter::step_datums | g2::db::zlt_formatter::step_projection |
                                     g2::db::zlt_formatter::step_engineering_grid;

// Word 0 is left to the caller. The same three values are written again as raw bytes after a
// rewrite, so both places must agree.
void SetHeaderWords(sHdrChartDatumRecord& r)
{
    r.head[1] = 0;
    r.head[2] = kHeaderNoData;
    r.head[3] = 0;
}

// Whether the mean-water-level model `e2` gives way to the new chart datum `n` (`e1` the old one).
bool WaterLevelTakesNew(const sDatumDef& n, const sDatumDef& e1, const sDatumDef& e2)
{
    if (n.geoid_model == 0)
        return e2.geoid_model == 0;
    // A water level model of type 1 follows the chart datum only if it was in step with the old
    // one: offsets 1.2000 and 1.2004 count as equal, 1.2 and 1.5 do not. Any other type passes
    // this test.
    const bool offsetOnly =
        e2.geoid_model != 1 || (e1.geoid_model == 1 && std::fabs(e2.fixed_offset - e1.fixed_offset) < 0.001);
    const bool differs = e2.geoid_model != n.geoid_model || (e2.level_model != n.level_model && e2.level_model > 1000);
    return offsetOnly && differs;
}

void MergeChartDatum(CHdrList& list, const std::vector<uint8_t>& payload)
{
    sHdrChartDatumRecord given{};
    // A payload shorter than the layout leaves the rest of the record zero, and a longer one is
    // cut.
    std::memcpy(&given, payload.data(), std::min(payload.size(), sizeof given));
    const sDatumDef& n = given.datumDefs[0];
    if (void* existing = list.FindRecord(kChartDatumId, 1))
    {
        const sHdrEntry* entry = list.FindEntry(kChartDatumId, 1);
        if (entry && entry->Size >= sizeof(sHdrChartDatumRecord))
        {
            sHdrChartDatumRecord e{};
            std::memcpy(&e, existing, sizeof e);
            // The comparison needs the old chart datum, so it must run before datumDefs[0] is
            // overwritten.
            if (WaterLevelTakesNew(n, e.datumDefs[0], e.datumDefs[1]))
                e.datumDefs[1] = n;
            e.datumDefs[0] = n;
            std::memcpy(existing, &e, sizeof e);
            return;
        }
        // A record too short for the layout is replaced whole.
        list.RemoveRecord(kChartDatumId, 1);
    }
    sHdrChartDatumRecord r{};
    SetHeaderWords(r);
    r.head[0] = 0;
    // A new record starts with both models equal, so the water level follows the chart datum until
    // one of them is changed.
    r.datumDefs[0] = n;
    r.datumDefs[1] = n;
    list.AddRecord(kChartDatumId, int(sizeof r), &r, -1);
}

} // namespace

const std::vector<int>& GeodeticRecordIds()
{
    static const std::vector<int> ids{153, 13, 206, 188, 246, 247, 16, 228, 236, 17, 18, 19, 20, 21, 22, 237};
    return ids;
}

// The result of the acquire is remembered, so a hold that was not obtained is not given back.
GeoLibraryGuard::GeoLibraryGuard() : m_held(AcquireGeodeticLibrary())
{}

GeoLibraryGuard::~GeoLibraryGuard()
{
    Release();
}

// Clearing the flag makes a second call harmless: after an early release the destructor does
// nothing.
void GeoLibraryGuard::Release()
{
    if (m_held)
        ReleaseGeodeticLibrary();
    m_held = false;
}

bool BuildCrsWktFromHeader(CHdrList& list, std::string& wkt)
{
    GeoLibraryGuard guard;
    // The index holds views into the list, so the list must not change until the parser has read
    // them; the text is stored only after that.
    const g2::db::record_index index = CGeoTransformBase::BuildGeodeticRecordIndex(list);
    g2::db::zlt_parser parser;
    g2::db::init(index, &parser.manager(), false);

    g2::wkt::wkt_writer writer(1);
    writer.context.name = "general";
    writer.context.timestamp = GetCurrentUtcTime().ToSimpleString();
    std::string text = writer.crs_text(parser.manager(), false);
    guard.Release();
    // An empty text would store a record 272 that reads back as no system at all.
    if (text.empty())
        throw std::runtime_error("the coordinate system of the header records cannot be written as WKT");
    list.SetCrsWkt(text, -1);
    // The caller's string is assigned last, so an exception on the way leaves it unchanged.
    wkt = std::move(text);
    return true;
}

// False here means that a WKT record was already present, not that writing failed; failures arrive
// as exceptions.
bool EnsureCrsWktRecord(CHdrList& list)
{
    if (list.FindRecord(kWktRecordId, 1))
        return false;
    std::string scratch;
    BuildCrsWktFromHeader(list, scratch);
    return true;
}

bool UpdateCrsWktRecord(CHdrList& list)
{
    std::string scratch;
    return BuildCrsWktFromHeader(list, scratch);
}

bool WriteGeodeticHeaderRecords(CHdrList& list, const std::string& wkt, bool fixReferences)
{
    if (wkt.empty())
        return false;
    GeoLibraryGuard guard;
    g2::db::zlt_record_map records;
    // The block ends the lives of the manager, reader and formatter before the library hold is
    // released; only the formatted records outlive it.
    try
    {
        g2::coordinate_manager manager;
        g2::wkt::wkt_reader reader;
        reader.set_options(0);
        if (!reader.read(wkt, manager, true))
            return false;
        g2::db::zlt_formatter formatter;
        formatter.convert_geo_hdrlist(manager, records);
        // Failures in other steps are accepted, and the records that were produced are still
        // written.
        if (formatter.failed_steps() & kEssentialSteps)
            return false;
    }
    catch (const std::exception& e)
    {
        // A system the library refuses while building it is a text that does not describe one.
        std::cerr << "WriteGeodeticHeaderRecords (const std::string& wkt) - " << e.what() << '\n';
        return false;
    }
    guard.Release();

    // This is the first change to the list; every refusal above returns before it.
    ReplaceGeodeticHeaderRecords(list, records);
    if (void* chart = list.FindRecord(kChartDatumId, 1))
    {
        const sHdrEntry* entry = list.FindEntry(kChartDatumId, 1);
        // The three words fill bytes 4 to 15, so a record of 16 bytes is long enough even if it
        // lacks the datum definitions.
        if (entry && entry->Size >= 16)
        {
            const int32_t words[3] = {0, kHeaderNoData, 0};
            std::memcpy(static_cast<uint8_t*>(chart) + 4, words, sizeof words);
        }
    }
    AddDefaultDatumShift(list);
    if (fixReferences)
        for (int recId : {258, 205, 204})
            ResetEllipsoidIndices(list, recId);
    return true;
}

bool RebuildGeodeticHeaderRecords(CHdrList& list, bool fixReferences)
{
    std::string wkt;
    int blobId = -1;
    list.GetCrsWkt(wkt, blobId);
    return WriteGeodeticHeaderRecords(list, wkt, fixReferences);
}

void ReplaceGeodeticHeaderRecords(CHdrList& list, const g2::db::zlt_record_map& records)
{
    std::vector<int> ids = GeodeticRecordIds();
    // The chart datum id must stay in GeodeticRecordIds, since erasing at the end iterator is
    // undefined.
    ids.erase(std::find(ids.begin(), ids.end(), kChartDatumId));
    for (int id : ids)
        while (list.CountRecords(id) > 0)
            list.RemoveRecord(id, 1);
    for (const auto& [id, payloads] : records)
    {
        if (id == kChartDatumId)
        {
            // Only the first payload counts, and without one the existing chart datum record stays
            // as it is.
            if (!payloads.empty())
                MergeChartDatum(list, payloads.front());
            continue;
        }
        for (const std::vector<uint8_t>& p : payloads)
            list.AddRecord(id, int(p.size()), p.data(), -1);
    }
}

// A missing or short record answers true, so callers cannot take true as proof that a water level
// model exists.
bool IsWaterLevelModelSameAsChartDatum(const CHdrList& list)
{
    const void* chart = list.FindRecord(kChartDatumId, 1);
    const sHdrEntry* entry = list.FindEntry(kChartDatumId, 1);
    if (!chart || !entry || entry->Size < sizeof(sHdrChartDatumRecord))
        return true;
    const auto* bytes = static_cast<const uint8_t*>(chart);
    // The chart datum definition starts at byte 16, after the header words, and the water level
    // model at 592. The size test above keeps both inside the record.
    return EqualHeightModels(bytes + 592, bytes + 16);
}

// Works in place and returns the list's own record, not a copy; null means there was no record of
// full length and nothing changed.
void* CopyChartDatumToWaterLevelModel(CHdrList& list)
{
    void* chart = list.FindRecord(kChartDatumId, 1);
    const sHdrEntry* entry = list.FindEntry(kChartDatumId, 1);
    if (!chart || !entry || entry->Size < sizeof(sHdrChartDatumRecord))
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(chart);
    std::memmove(bytes + 592, bytes + 16, sizeof(sDatumDef));
    return chart;
}
