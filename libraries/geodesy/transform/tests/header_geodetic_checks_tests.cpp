// Header geodetic checks: the WKT record generated from the geodetic records, the records
// regenerated from a WKT text, and the chart-datum merge.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/geo2/db/tests/crs_reference_rows.h"
#include "libraries/geo2/db/tests/crs_systems.h"
#include "libraries/geo2/db/zlt_formatter.h"
#include "libraries/geo2/db/zlt_parser.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geodesy/transform/GeoTransformBase.h"
#include "libraries/geodesy/transform/HeaderGeodeticChecks.h"
#include "platform/win32/Clock.h"

namespace
{
using namespace db_test;
namespace g2 = Rux::geo2;

// Every entry of the list as (id, payload bytes), in order.
std::vector<std::pair<int, std::vector<uint8_t>>> Snapshot(const CHdrList& list)
{
    // The payload bytes are copied out, so a snapshot stays valid after the list changes.
    // Comparing two snapshots checks ids, sizes, bytes and entry order at once.
    std::vector<std::pair<int, std::vector<uint8_t>>> out;
    for (const sHdrEntry* e : list.Entries())
    {
        const auto* p = static_cast<const uint8_t*>(e->data());
        out.emplace_back(e->RecId, std::vector<uint8_t>(p, p + e->Size));
    }
    return out;
}

// Fields not set here stay zero, so two definitions built from the same three values can be
// compared whole with memcmp.
sDatumDef Def(int geoid, int level, double offset)
{
    sDatumDef d{};
    d.geoid_model = geoid;
    d.level_model = level;
    d.fixed_offset = offset;
    return d;
}

// Slot 0 takes the chart datum and slot 1 the water level. The head words 5 and 6 differ from the
// 0, 0 that a newly made record gets, so a kept head can be told from a fresh one.
std::vector<uint8_t> ChartBytes(const sDatumDef& chart, const sDatumDef& water)
{
    sHdrChartDatumRecord r{};
    r.head[0] = 5;
    r.head[1] = 6;
    r.datumDefs[0] = chart;
    r.datumDefs[1] = water;
    std::vector<uint8_t> b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

sHdrChartDatumRecord Chart(const CHdrList& list)
{
    // The copy needs a record 228 of at least sizeof r bytes in the list, so callers must have
    // added or merged one first.
    sHdrChartDatumRecord r{};
    std::memcpy(&r, list.FindRecord(228, 1), sizeof r);
    return r;
}

// The list's geodetic records as a manager converts them from WGS 84 into the grid.
g2::vertex3d ToGrid(g2::coordinate_manager& manager, const CrsReferenceRow& row)
{
    // A setup failure is reported but does not stop the caller, so a failed setup can be followed
    // by coordinate mismatches from the same row. The input order is longitude, latitude, height.
    g2::coordinate_transform t;
    EXPECT_EQ(t.use_manager(manager), 0);
    EXPECT_TRUE(t.set_up_wgs84_to_grid());
    return t.apply({row.lon, row.lat, row.h});
}

} // namespace

// Each row merges a new definition n, given for both slots, into a record holding e1 and e2. The
// chart slot takes n in every row; the water slot takes it only where water_takes_new is set.
TEST(HeaderGeodeticChecks, ChartDatumMergeRule)
{
    struct row
    {
        const char* name;
        sDatumDef e1, e2, n;
        bool water_takes_new;
    };
    // The first two rows bracket the offset tolerance: 0.5004 against 0.5 differs by 0.0004 and
    // counts as the chart's offset, while 0.502 differs by 0.002 and counts as the water level's
    // own, so it is kept.
    const row rows[] = {
        {"offset-only model with the chart's offset", Def(1, 1000, 0.5004), Def(1, 1000, 0.5), Def(5, 1000, 0), true},
        {"offset-only model with an offset of its own", Def(1, 1000, 0.502), Def(1, 1000, 0.5), Def(5, 1000, 0), false},
        {"another level model", Def(5, 1001, 0), Def(5, 1001, 0), Def(5, 1002, 0), true},
        {"the same level model", Def(5, 1001, 0), Def(5, 1001, 0), Def(5, 1001, 0), false},
        {"no geoid: a model of its own stays", Def(7, 1000, 0), Def(7, 1000, 0), Def(0, 1000, 0), false},
        {"no geoid over no geoid", Def(0, 1000, 0), Def(0, 1000, 0), Def(0, 1000, 0.2), true},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CHdrList list;
        const std::vector<uint8_t> existing = ChartBytes(r.e1, r.e2);
        list.AddRecord(228, int(existing.size()), existing.data(), -1);
        Rux::geo2::db::zlt_record_map out;
        // The map holds a list of payloads for each record id, in the raw byte form that the merge
        // reads.
        out[228].push_back(ChartBytes(r.n, r.n));
        ReplaceGeodeticHeaderRecords(list, out);
        ASSERT_EQ(list.CountRecords(228), 1);
        const sHdrChartDatumRecord c = Chart(list);
        EXPECT_EQ(0, std::memcmp(&c.datumDefs[0], &r.n, sizeof(sDatumDef)));
        // When the water level is not replaced it must still equal e2 in full, so a partial
        // overwrite fails here too.
        EXPECT_EQ(0, std::memcmp(&c.datumDefs[1], r.water_takes_new ? &r.n : &r.e2, sizeof(sDatumDef)));
        EXPECT_EQ(c.head[0], 5); // the header words are the caller's to reset
    }

    // Without a record 228 the new one has both definitions and header words 0, 0, -999, 0.
    CHdrList list;
    Rux::geo2::db::zlt_record_map out;
    out[228].push_back(ChartBytes(Def(5, 1001, 0.25), Def(0, 1000, 0)));
    ReplaceGeodeticHeaderRecords(list, out);
    const sHdrChartDatumRecord c = Chart(list);
    EXPECT_EQ(c.head[0], 0);
    EXPECT_EQ(c.head[1], 0);
    EXPECT_EQ(c.head[2], -999);
    EXPECT_EQ(c.head[3], 0);
    // The water slot of the new payload had level model 1000, but the stored record has 1001: with
    // no earlier record to keep, the water level is given the chart datum's definition.
    EXPECT_EQ(c.datumDefs[1].level_model, 1001);
    EXPECT_TRUE(IsWaterLevelModelSameAsChartDatum(list));
}

TEST(HeaderGeodeticChecks, EnsureAddsAWktThatReadsBackToTheSameSystem)
{
    // The clock is fixed before the first text is built, because the comparison with a second text
    // at the end holds only if both see the same time.
    Rux::platform::ManualClockService clock;
    clock.SetUnixSeconds(1700000000.0);
    Rux::platform::ScopedClockService fixed(clock);

    CHdrList list;
    db_test::ed50_utm31().add_to(list);
    ASSERT_TRUE(EnsureCrsWktRecord(list));
    ASSERT_EQ(list.CountRecords(kWktRecordId), 1);
    std::string wkt;
    int blob = -1;
    list.GetCrsWkt(wkt, blob);
    ASSERT_FALSE(wkt.empty());

    // The WKT reads back to a system that converts as the records do.
    g2::coordinate_manager from_wkt;
    g2::wkt::wkt_reader reader;
    ASSERT_TRUE(reader.read(wkt, from_wkt, true)) << reader.error_text();
    g2::coordinate_manager from_records;
    g2::db::init(CGeoTransformBase::BuildGeodeticRecordIndex(list), &from_records, true);
    for (const CrsReferenceRow& row : kCrsReferenceRows)
    {
        // The table mixes several systems, so rows of the others are skipped. Wrapping the name in
        // a std::string compares the text and not the pointers.
        if (std::string(row.crs) != "ed50_utm31_helmert")
            continue;
        const g2::vertex3d a = ToGrid(from_wkt, row);
        EXPECT_NEAR(a.x, row.x, 0.001);
        EXPECT_NEAR(a.y, row.y, 0.001);
        EXPECT_NEAR(a.z, row.z, 0.001);
    }

    // A second call changes nothing.
    const auto before = Snapshot(list);
    EXPECT_FALSE(EnsureCrsWktRecord(list));
    EXPECT_EQ(Snapshot(list), before);

    // With the clock fixed the text is the same every time.
    CHdrList again;
    // This list holds only the geodetic records and no WKT record, so the text has to be built
    // from them and cannot be a stored copy.
    db_test::ed50_utm31().add_to(again);
    std::string second;
    ASSERT_TRUE(BuildCrsWktFromHeader(again, second));
    EXPECT_EQ(second, wkt);
}

TEST(HeaderGeodeticChecks, WktRewritesTheRecordsOrLeavesTheListAlone)
{
    // This list serves only to produce a valid text; the rewriting is done on a separate list
    // below.
    CHdrList source;
    db_test::ed50_utm31().add_to(source);
    std::string wkt;
    ASSERT_TRUE(BuildCrsWktFromHeader(source, wkt));

    // Another system's list takes the records of the WKT; records outside the set stay.
    CHdrList list;
    systems().at("lcc_west")().add_to(list);
    const int32_t other = 77;
    // Record 11 is not one of the geodetic records that get replaced, so its count must still be 1
    // after the rewrite.
    list.AddRecord(11, 4, &other, -1);
    ASSERT_TRUE(WriteGeodeticHeaderRecords(list, wkt, true));
    EXPECT_EQ(list.CountRecords(19), 0);
    EXPECT_EQ(list.CountRecords(17), 1);
    EXPECT_EQ(list.CountRecords(11), 1);
    g2::coordinate_manager written;
    // The manager is built from the rewritten list and not from the text, so the check covers the
    // records as they were stored.
    g2::db::init(CGeoTransformBase::BuildGeodeticRecordIndex(list), &written, true);
    for (const CrsReferenceRow& row : kCrsReferenceRows)
    {
        if (std::string(row.crs) != "ed50_utm31_helmert")
            continue;
        const g2::vertex3d a = ToGrid(written, row);
        EXPECT_NEAR(a.x, row.x, 0.001);
        EXPECT_NEAR(a.y, row.y, 0.001);
    }

    // Bad, empty and unsupported texts leave the list byte-identical.
    const char* const refused[] = {
        "",
        "PROJCS[",
        "not a coordinate system",
        R"(PROJCS["WGS 84 / Pseudo-Mercator",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
        R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Mercator_1SP"],)"
        R"(PARAMETER["central_meridian",0],PARAMETER["scale_factor",1],PARAMETER["false_easting",0],)"
        R"(PARAMETER["false_northing",0],UNIT["metre",1],EXTENSION["PROJ4","+proj=merc +a=6378137 +b=6378137"],)"
        R"(AUTHORITY["EPSG","3857"]])",
    };
    for (const char* text : refused)
    {
        SCOPED_TRACE(text);
        // Each text gets a fresh target, so a change made by one refused text cannot carry over
        // into the next check.
        CHdrList target;
        systems().at("lcc_west")().add_to(target);
        const auto before = Snapshot(target);
        // The text must be judged before the first record is removed or added; otherwise a refusal
        // would leave a half-written list, which the snapshot comparison would show.
        EXPECT_FALSE(WriteGeodeticHeaderRecords(target, text, true));
        EXPECT_EQ(Snapshot(target), before);
    }
}
