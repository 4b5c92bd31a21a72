// Record conversions of the datum engine: node result records, waypoints and
// stations, the WGS 84 fills and dead reckoning, against the same PROJ rows as
// the point conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/tests/datum_grid_reference_rows.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/geodesy/datum/tests/datum_trafo_reference_rows.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/util/LatLonText.h"

using namespace DatumTestLists;

namespace
{
// Comes to about 5.74e-8 degrees. On the ground 1e-9 rad of latitude is some 6 mm, so the angular
// bound is looser than the 1e-3 used for heights and grid coordinates.
constexpr double kAngle = 1e-9 * 180.0 / M_PI + 1e-10; // 1e-9 rad, in degrees

// Gives each test a freshly built engine, because gtest constructs a new fixture per test. Slot 0,
// the primary datum, is ED50 with UTM 31N, and slot 1, the secondary, is WGS 84.
class DatumRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeEd50Utm(list);
        // The ASSERTs are fatal inside SetUp, so a definition that cannot be built skips the test
        // body instead of running it on a half-loaded engine. TearDown still runs then, which is
        // why def starts value-initialised.
        ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
        engine.SetDefinition(&def, 0, 1);
        ASSERT_EQ(engine.GetDefinitionState(), 2);
    }
    // The engine was handed the address of def and still exists here, so nothing may convert with
    // it after this point.
    void TearDown() override { ClearDatumTrafoDef(&def); }

    sDatumTrafoDef def{};
    CHdrList list;
    CDatumTrafo engine;
};

// The id 7 marks a field that has nothing to do with positions, so a conversion that overwrites
// more than its target becomes visible.
sNodeResult Record()
{
    sNodeResult r = sNodeResult::Default();
    r.nodeId = 7;
    return r;
}

// Kinds 0 (latitude, longitude, height) and 1 (easting, northing, height) have a triple in the
// node record. Rows touching a higher kind, such as geocentric 2, cannot go through a record and
// are skipped.
bool IsPositionRow(const DatumTrafoReferenceRow& row)
{
    return row.sourceKind < 2 && row.targetKind < 2;
}
} // namespace

TEST_F(DatumRecordsTest, PositionRecordsMatchProjAndKeepTheirOtherFields)
{
    // Counts the rows that pass the filter. Without the final check, a table holding no position
    // rows would let the test pass without having converted anything.
    int rows = 0;
    for (const DatumTrafoReferenceRow& row : kDatumTrafoReferenceRows)
    {
        if (!IsPositionRow(row))
            continue;
        ++rows;
        SCOPED_TRACE(::testing::Message() << "kind " << row.sourceKind << " slot " << row.sourceSlot << " -> kind "
                                          << row.targetKind << " slot " << row.targetSlot);
        sNodeResult r = Record();
        CDatumTrafo::SetRecordPoint(row.in, r, row.sourceKind, 0);
        // Taken after the source point is stored, so the comparisons below show what the
        // conversion changed and not what the set-up wrote.
        const sNodeResult before = r;
        // -1 names the secondary datum as the source and the primary as the target.
        const int source = row.sourceSlot == 1 ? -1 : 0;
        // The value -1 depends on the argument it stands in: as source it means slot 1, as target
        // slot 0. A row from slot 1 to slot 0 therefore passes -1, -1, and one from slot 0 to slot
        // 1 passes 0, 1.
        const int target = row.targetSlot == 0 ? -1 : 1;
        // Converts in place: the result goes into the triple of the target kind, and the return
        // value is the height change, target height minus source height.
        const double dh = engine.ConvertPositionRecord(&r, row.sourceKind, row.targetKind, source, target);
        double out[3];
        CDatumTrafo::GetRecordPoint(out, r, row.targetKind, 0);
        // Latitude and longitude are in degrees and take the angular bound. Grid coordinates and
        // the height at index 2 are lengths and take 1e-3.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], row.out[i], row.targetKind == 0 && i < 2 ? kAngle : 1e-3) << i;
        EXPECT_NEAR(dh, row.out[2] - row.in[2], 1e-3);
        // The source triple stays when the target is the other kind.
        if (row.sourceKind != row.targetKind)
        {
            // Exact equality is intended, since these values must not be written at all. With
            // equal kinds the result replaces the source triple, so there is nothing to compare.
            double in[3];
            CDatumTrafo::GetRecordPoint(in, r, row.sourceKind, 0);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(in[i], row.in[i]);
        }
        EXPECT_EQ(r.nodeId, before.nodeId);
        // Compares three doubles from wgs84Latitude on, so it relies on the WGS 84 triple lying
        // contiguously in the record. A plain position conversion must leave that triple to the
        // fill functions.
        EXPECT_EQ(std::memcmp(&r.wgs84Latitude, &before.wgs84Latitude, 3 * sizeof(double)), 0);
    }
    EXPECT_GT(rows, 0);
}

TEST_F(DatumRecordsTest, ImpossibleRecordConversionsWriteNothing)
{
    // The row just supplies numbers to leave alone. They are stored as kind 0 whatever kind the
    // row has, because no conversion is expected to happen.
    const DatumTrafoReferenceRow& row = kDatumTrafoReferenceRows[0];
    sNodeResult r = Record();
    CDatumTrafo::SetRecordPoint(row.in, r, 0, 0);
    const sNodeResult before = r;
    // Each case pairs an engine with the kinds to request, so a missing definition and unsupported
    // kinds go through the same checks.
    struct Case
    {
        const char* name;
        CDatumTrafo* engine;
        int sourceKind, targetKind;
    };
    CDatumTrafo empty;
    const Case cases[] = {
        {"nothing loaded", &empty, 0, 1},
        {"geocentric target", &engine, 0, 2},
        {"base grid source", &engine, 9, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A return of 0.0 is also a possible height change, so it does not prove a refusal by
        // itself. The byte comparison of the whole record does.
        EXPECT_EQ(c.engine->ConvertPositionRecord(&r, c.sourceKind, c.targetKind, 0, 0), 0.0);
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    }
    EXPECT_EQ(engine.ConvertPositionRecord(nullptr, 0, 1, 0, 0), 0.0);
}

TEST_F(DatumRecordsTest, Wgs84FillsAndHeightChange)
{
    for (const DatumTrafoReferenceRow& row : kDatumTrafoReferenceRows)
    {
        // Keeps rows from the primary datum to geographic WGS 84, starting from either a
        // geographic or a grid position.
        if (row.sourceSlot != 0 || row.targetSlot != 1 || row.targetKind != 0 || row.sourceKind > 1)
            continue;
        SCOPED_TRACE(::testing::Message() << "from kind " << row.sourceKind << " at " << row.in[0]);
        sNodeResult r = Record();
        CDatumTrafo::SetRecordPoint(row.in, r, row.sourceKind, 0);
        // Writes the WGS 84 triple and returns the height change. The two calls further down must
        // report the same change by other routes: one from the record, one from a bare point.
        const double dh = engine.FillWgs84Position(&r, row.sourceKind, 0);
        EXPECT_NEAR(r.wgs84Latitude, row.out[0], kAngle);
        EXPECT_NEAR(r.wgs84Longitude, row.out[1], kAngle);
        EXPECT_NEAR(r.wgs84Height, row.out[2], 1e-3);
        EXPECT_NEAR(dh, row.out[2] - row.in[2], 1e-3);
        // Runs on the record that has just been filled, so it can match only if the fill left the
        // source position in place.
        EXPECT_NEAR(engine.ConvertPositionToWgs84(&r, row.sourceKind, 0), row.out[2] - row.in[2], 1e-3);
        EXPECT_NEAR(engine.GetWgs84HeightChange(row.in, row.sourceKind, 0, 0), row.out[2] - row.in[2], 1e-3);
    }

    // Without a WGS 84 datum the triple is only cleared.
    CHdrList ed50;
    // Adds one datum and no shift record, which leaves the engine without anything that leads to
    // WGS 84.
    Add(ed50, 13, Ed50());
    AddUtm31(ed50);
    sDatumTrafoDef single{};
    ASSERT_TRUE(BuildDatumTrafoDef(&single, &ed50, nullptr, 0));
    // Index 1 asks for a second datum that this list does not hold.
    CDatumTrafo one(&single, 0, 1);
    sNodeResult r = Record();
    r.latitude = 52.0;
    r.longitude = 3.0;
    // Stale values, so that the zeros expected below must come from the call and not from the
    // record's defaults.
    r.wgs84Latitude = r.wgs84Longitude = r.wgs84Height = 9.0;
    EXPECT_EQ(one.FillWgs84Position(&r, 0, 0), 0.0);
    EXPECT_EQ(r.wgs84Latitude, 0.0);
    EXPECT_EQ(r.wgs84Longitude, 0.0);
    EXPECT_EQ(r.wgs84Height, 0.0);
    // The fixture's TearDown clears its own def, so this local definition has to be released here.
    ClearDatumTrafoDef(&single);
}

// A record with one kind of position on the survey datum gets the other and
// its WGS 84 position, as PROJ gives them; what it carried stays, and so do
// grid factors it was given, or a WGS 84 position.
TEST_F(DatumRecordsTest, CompletedRecordsMatchProj)
{
    int rows = 0;
    for (const DatumTrafoReferenceRow& row : kDatumTrafoReferenceRows)
    {
        // Both ends lie on the primary datum and 1 - sourceKind picks the opposite kind: 0 pairs
        // with 1 and 1 with 0.
        if (row.sourceSlot != 0 || row.targetSlot != 0 || row.sourceKind > 1 || row.targetKind != 1 - row.sourceKind)
            continue;
        // Finds the row that takes the same input to geographic WGS 84. The inputs are matched bit
        // for bit, so the two table rows must spell their coordinates identically.
        const DatumTrafoReferenceRow* wgs84 = nullptr;
        for (const DatumTrafoReferenceRow& w : kDatumTrafoReferenceRows)
            if (w.sourceKind == row.sourceKind && w.sourceSlot == 0 && w.targetKind == 0 && w.targetSlot == 1 &&
                std::memcmp(w.in, row.in, sizeof w.in) == 0)
                wgs84 = &w;
        // Fatal, because wgs84 is dereferenced below.
        ASSERT_NE(wgs84, nullptr);
        ++rows;
        SCOPED_TRACE(::testing::Message() << "from kind " << row.sourceKind << " at " << row.in[0]);
        sNodeResult r = Record();
        CDatumTrafo::SetRecordPoint(row.in, r, row.sourceKind, 0);
        ASSERT_TRUE(engine.CompletePositionRecord(&r));
        double out[3], in[3];
        CDatumTrafo::GetRecordPoint(out, r, row.targetKind, 0);
        CDatumTrafo::GetRecordPoint(in, r, row.sourceKind, 0);
        // Covers the two horizontal values, computed ones within tolerance and given ones exactly.
        // Heights are not compared here.
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_NEAR(out[i], row.out[i], row.targetKind == 0 ? kAngle : 1e-3) << i;
            EXPECT_EQ(in[i], row.in[i]) << i;
        }
        EXPECT_NEAR(r.wgs84Latitude, wgs84->out[0], kAngle);
        EXPECT_NEAR(r.wgs84Longitude, wgs84->out[1], kAngle);
        // 1.0 is the neutral factor that a cleared record holds. The UTM factor runs from 0.9996
        // on the central meridian through 1 at roughly 180 km to either side, so a row should not
        // sit exactly there.
        EXPECT_NE(r.scale1, 1.0) << "the projection's scale factor at the point";

        // Same position, but with grid factors and a WGS 84 position already present. The numbers
        // are arbitrary; a recomputation would replace them and fail the exact comparisons.
        sNodeResult given = Record();
        CDatumTrafo::SetRecordPoint(row.in, given, row.sourceKind, 0);
        given.convergence = 1.5f;
        given.scale1 = given.scale2 = 0.9996;
        given.wgs84Latitude = 10.0;
        given.wgs84Longitude = 20.0;
        ASSERT_TRUE(engine.CompletePositionRecord(&given));
        EXPECT_EQ(given.convergence, 1.5f);
        EXPECT_EQ(given.scale1, 0.9996);
        EXPECT_EQ(given.wgs84Latitude, 10.0);
        EXPECT_EQ(given.wgs84Longitude, 20.0);
    }
    EXPECT_GE(rows, 2) << "both directions";
}

// Nothing to complete from, or nothing to complete with: the record stays as
// it came.
TEST_F(DatumRecordsTest, IncompletableRecordsStayAsTheyCame)
{
    CDatumTrafo empty;
    // This record has a grid position to complete from, so when it is refused the cause is the
    // empty engine and not the record.
    sNodeResult grid = Record();
    grid.easting = 500000.0;
    grid.northing = 5800000.0;
    struct Case
    {
        const char* name;
        CDatumTrafo* engine;
        sNodeResult record;
    } const cases[] = {
        {"no position", &engine, Record()},
        {"nothing loaded", &empty, grid},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Works on a copy, so c.record remains as the reference for the byte comparison.
        sNodeResult r = c.record;
        EXPECT_FALSE(c.engine->CompletePositionRecord(&r));
        EXPECT_EQ(std::memcmp(&r, &c.record, sizeof r), 0);
    }
    EXPECT_FALSE(engine.CompletePositionRecord(nullptr));
}

TEST_F(DatumRecordsTest, WaypointsGetTheOtherPositionInTheirDatum)
{
    for (const DatumTrafoReferenceRow& row : kDatumTrafoReferenceRows)
    {
        // Keeps rows that stay on the primary datum and change between geographic and grid, which
        // is the one thing a waypoint conversion adds.
        if (row.sourceSlot != row.targetSlot || row.sourceSlot != 0 || !IsPositionRow(row) ||
            row.sourceKind == row.targetKind)
            continue;
        SCOPED_TRACE(::testing::Message() << "kind " << row.sourceKind << " at " << row.in[0]);
        sHdrFixedNodeRecord w{};
        // Must be set before the point is stored: passing -1 as the kind below makes the accessor
        // take it from this field.
        w.coordinateKind = uint8_t(row.sourceKind);
        CDatumTrafo::SetRecordPointEx(row.in, w, -1, 0);
        engine.ConvertWaypoint(&w);
        double out[3];
        // A return of 0 means the record had a point of the requested kind. It is asserted because
        // out would otherwise hold no result worth comparing.
        ASSERT_EQ(CDatumTrafo::GetRecordPointEx(out, w, row.targetKind, 0), 0);
        // DMS seconds are stored as float: about 1e-6 of a second.
        EXPECT_NEAR(out[0], row.out[0], row.targetKind == 0 ? 1e-9 : 1e-3);
        EXPECT_NEAR(out[1], row.out[1], row.targetKind == 0 ? 1e-9 : 1e-3);
        // Geographic and grid position share a single height, which must come through the
        // conversion bit for bit.
        EXPECT_EQ(w.height, row.in[2]);
        if (row.targetKind == 0)
        {
            // The sign lives in the hemisphere letter, with zero counted as north and east.
            EXPECT_EQ(w.geographicX.hemisphere, row.out[0] >= 0 ? 'N' : 'S');
            EXPECT_EQ(w.geographicY.hemisphere, row.out[1] >= 0 ? 'E' : 'W');
        }
    }

    // A geographic waypoint of another datum keeps no grid position.
    sHdrFixedNodeRecord w{};
    w.heightModel.horizontal_datum = 1;
    const double p[3] = {52.0, 3.0, 5.0};
    CDatumTrafo::SetRecordPointEx(p, w, 0, 0);
    // Nonzero values make the clearing visible. If they stayed, the record would pair a grid
    // position with a geographic one it does not belong to.
    w.gridX = w.gridY = 1.0;
    engine.ConvertWaypoint(&w);
    EXPECT_EQ(w.gridX, 0.0);
    EXPECT_EQ(w.gridY, 0.0);

    // Seconds that would print as 60 carry into the minutes and degrees.
    const double nearly[3] = {52.0 + 59.0 / 60.0 + 59.999998 / 3600.0, -(1.0 + 59.0 / 60.0 + 59.9999999 / 3600.0), 0};
    // The latitude 52° 59' 59.999998" must be stored as 53° 0' 0", carrying twice. The longitude
    // -(1° 59' 59.9999999") becomes 2° with the letter W, so the rounding works on the magnitude
    // and the sign is kept apart.
    CDatumTrafo::SetRecordPointEx(nearly, w, 0, 0);
    EXPECT_EQ(w.geographicX.degrees, 53);
    EXPECT_EQ(w.geographicX.minutes, 0);
    EXPECT_EQ(w.geographicX.seconds, 0.0f);
    EXPECT_EQ(w.geographicY.degrees, 2);
    EXPECT_EQ(w.geographicY.hemisphere, 'W');

    // A kind without a point reads as zero and reports it.
    double q[3] = {1, 2, 3};
    w.coordinateKind = 2;
    // The -1 looks up the record's own kind, now 2. Since q started as 1, 2, 3, the zero must have
    // been written by the call.
    EXPECT_NE(CDatumTrafo::GetRecordPointEx(q, w, -1, 0), 0);
    EXPECT_EQ(q[0], 0.0);
    EXPECT_EQ(engine.ConvertWaypoint(&w), 0.0);
}

// Needs no fixture, because these accessors work on the record alone without a loaded definition.
TEST(DatumRecordPoints, AccessorsAndClears)
{
    sNodeResult r = sNodeResult::Default();
    const double g[3] = {0.9, 0.05, 12.5}; // radians
    // The last argument 1 says that the caller's angles are in radians, while the record keeps
    // degrees: 0.9 rad is stored as about 51.566. The height passes unscaled.
    CDatumTrafo::SetRecordPoint(g, r, 0, 1);
    EXPECT_DOUBLE_EQ(r.latitude, 0.9 * 180.0 / M_PI);
    double back[3];
    CDatumTrafo::GetRecordPoint(back, r, 0, 1);
    EXPECT_DOUBLE_EQ(back[0], 0.9);
    EXPECT_EQ(back[2], 12.5);
    const double grid[3] = {500000.0, 5800000.0, 3.0};
    CDatumTrafo::SetRecordPoint(grid, r, 1, 1);
    r.convergence = 1.5f;
    r.scale1 = r.scale2 = 0.9996;
    // Clearing the grid kind also resets what belongs to a grid position: convergence to 0 and
    // both scales to the neutral 1.0. The latitude has to survive until kind 0 is cleared in turn.
    ClearPositionRecordTriple(r, 1);
    EXPECT_EQ(r.easting, 0.0);
    EXPECT_EQ(r.gridHeight, 0.0);
    EXPECT_EQ(r.convergence, 0.0f);
    EXPECT_EQ(r.scale1, 1.0);
    EXPECT_EQ(r.scale2, 1.0);
    EXPECT_NE(r.latitude, 0.0);
    ClearPositionRecordTriple(r, 0);
    EXPECT_EQ(r.latitude, 0.0);
    EXPECT_EQ(r.ellipsoidalHeight, 0.0);
    // A node record has no triple for kind 2. back[0] still held 0.9, so the zero shows that the
    // output is written even then.
    CDatumTrafo::GetRecordPoint(back, r, 2, 0);
    EXPECT_EQ(back[0], 0.0);

    sHdrDgpsSourceRecord station{};
    const double s[3] = {-0.6, 2.6, 40.0}; // radians, south and east
    // The angles are about -34.38 and 148.97 degrees. They are split into degrees, minutes,
    // seconds and a letter, hence the 1e-10 rad allowed on the way back.
    SetStationPoint(s, station, 0, 1);
    EXPECT_EQ(station.geographicX.hemisphere, 'S');
    EXPECT_EQ(station.geographicY.hemisphere, 'E');
    GetStationPoint(back, station, 0, 1);
    EXPECT_NEAR(back[0], -0.6, 1e-10);
    EXPECT_NEAR(back[1], 2.6, 1e-10);
    EXPECT_EQ(back[2], 40.0);
    sHdrDgpsSourceRecord untouched{};
    // Stations take no grid point. Had kind 1 been accepted, the height would now be 40.
    SetStationPoint(s, untouched, 1, 1);
    EXPECT_EQ(untouched.height, 0.0);
}

TEST_F(DatumRecordsTest, DeadReckoningMovesAlongTheCourse)
{
    for (const RecordDeadReckonRow& row : kRecordDeadReckonRows)
    {
        SCOPED_TRACE(row.course);
        sNodeResult r = Record();
        r.easting = row.easting;
        r.northing = row.northing;
        // The record holds speed and course as float, while the expected easting uses the row's
        // values at 1e-9. New rows therefore need numbers that a float represents exactly, such as
        // 2.5 but not 0.1.
        r.speed = float(row.speed);
        r.course = float(row.course);
        ASSERT_TRUE(engine.DeadReckonPosition(&r, row.time));
        const double d = row.speed * row.time;
        // The course counts clockwise from grid north, so the easting grows with the sine: course
        // 90 moves the point due east by the whole distance d.
        EXPECT_NEAR(r.easting, row.easting + d * std::sin(row.course * M_PI / 180.0), 1e-9);
        EXPECT_NEAR(r.latitude, row.latitude, kAngle);
        EXPECT_NEAR(r.longitude, row.longitude, kAngle);
        EXPECT_NEAR(r.scale1, 0.9996, 1e-3);
        // The WGS 84 triple follows the new position.
        double w[3] = {r.latitude, r.longitude, r.ellipsoidalHeight};
        // Converts the record's new geographic position from slot 0 to slot 1 in place. A WGS 84
        // triple left over from before the move would differ.
        engine.Convert(w, 0, 0, 0, 1, 0);
        EXPECT_NEAR(r.wgs84Latitude, w[0], kAngle);
        EXPECT_NEAR(r.wgs84Longitude, w[1], kAngle);
    }
    sNodeResult still = Record();
    still.easting = 500000.0;
    EXPECT_FALSE(engine.DeadReckonPosition(&still, 10.0)); // no speed
    // With a speed set, the second refusal can be due to the zero time alone.
    still.speed = 3.0f;
    EXPECT_FALSE(engine.DeadReckonPosition(&still, 0.0));
    EXPECT_EQ(still.easting, 500000.0);
}

// Runs over the whole table without the position filter, since bare points are not limited to the
// kinds a record can store.
TEST_F(DatumRecordsTest, ConversionsOfOneTargetDatumMatchConvert)
{
    for (const DatumTrafoReferenceRow& row : kDatumTrafoReferenceRows)
    {
        SCOPED_TRACE(::testing::Message() << "kind " << row.sourceKind << " slot " << row.sourceSlot << " -> kind "
                                          << row.targetKind << " slot " << row.targetSlot);
        double p[3] = {row.in[0], row.in[1], row.in[2]};
        // The method called fixes the target datum, and this flag says whether the source is the
        // other one. ConvertToPrimary with true starts from slot 1, with false it only changes the
        // kind within slot 0.
        const bool change = row.sourceSlot != row.targetSlot;
        const double dh = row.targetSlot == 0 ? engine.ConvertToPrimary(p, row.sourceKind, row.targetKind, change, 0)
                                              : engine.ConvertToSecondary(p, row.sourceKind, row.targetKind, change, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], row.out[i], row.targetKind == 0 && i < 2 ? kAngle : 1e-3) << i;
        EXPECT_NEAR(dh, row.out[2] - row.in[2], 1e-3);
    }
}
