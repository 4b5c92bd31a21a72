/*
 * Exercises the geodetic lookups and repairs that work on a header list: ellipsoids, datum shifts,
 * projections, GNSS systems, height models and units. Each test adds hand-built records to a
 * CHdrList, calls the function and inspects the records in the list itself. Records refer to each
 * other by number, and height models hold an ellipsoid's index, which is its number less 1, so
 * many checks follow such a reference through several records. Records are counted from 1 within
 * their id, whereas GetAt counts entries from 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/database/HdrGeodetic.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/tests/hdr_hex_fixture.h"

namespace
{

using Rec = std::vector<BYTE>;

// Overwrites bytes in place and never grows the record, so offset plus sizeof(T) must fit its
// size.
template <typename T> void GeoSet(Rec& r, size_t offset, T v)
{
    std::memcpy(r.data() + offset, &v, sizeof v);
}
template <typename T> T GeoGet(const void* p, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const BYTE*>(p) + offset, sizeof v);
    return v;
}

// Builds a zeroed record and stores each 32-bit value at its byte offset, not at a word index: {4,
// 3} fills bytes 4 to 7.
Rec GeoWords(size_t size, std::initializer_list<std::pair<size_t, int32_t>> words)
{
    Rec r(size, 0);
    for (auto [off, v] : words)
        GeoSet(r, off, v);
    return r;
}

// The arguments name the ellipsoid before the datum, but the record stores the datum first. The
// datum at 4 has room for 18 characters and a terminator before the ellipsoid name at 23, which in
// turn must end before the axis at 48.
Rec Ellipsoid(int number, double axis, double invf, const char* ell, const char* datum)
{
    Rec r(72, 0);
    GeoSet<int32_t>(r, 0, number);
    std::strcpy(reinterpret_cast<char*>(r.data()) + 4, datum);
    std::strcpy(reinterpret_cast<char*>(r.data()) + 23, ell);
    GeoSet(r, 48, axis);
    GeoSet(r, 56, 1.0);
    GeoSet(r, 64, invf);
    return r;
}
Rec Wgs84(int n)
{
    return Ellipsoid(n, 6378137.0, 298.257223563, "WGS 1984", "WGS84");
}
// Shares its axis with Wgs84, and the inverse flattenings differ by less than 0.000002, so the two
// are close in numbers but distinct in name.
Rec Grs80(int n, const char* datum = "ETRS89")
{
    return Ellipsoid(n, 6378137.0, 298.257222101, "GRS 1980", datum);
}

// The size passed on is the vector's, so a test makes a truncated record by resizing it first.
void GeoAdd(CHdrList& list, int id, const Rec& r, int link = -1)
{
    list.AddRecord(id, int(r.size()), r.data(), link);
}

// Type 12 is what lets the GNSS lookups accept the system; the same keys with type 3 find no
// ellipsoid. The three keys are compared with those of the position records.
sSysDef GnssSystem(int k1, int k2, int k3)
{
    sSysDef s{};
    s.type = 12;
    s.headerKey1 = k1;
    s.headerKey2 = k2;
    s.headerKey3 = k3;
    return s;
}

} // namespace

TEST(HdrGeodetic, EllipsoidClassificationLookups)
{
    {
        CHdrList list;
        GeoAdd(list, 13, Wgs84(3));
        GeoAdd(list, 13, Grs80(1));
        // The result is the ellipsoid's number less 1, not its place in the list: number 3 gives 2
        // although it was added first.
        EXPECT_EQ(GetWgs84EllipsoidIndex(list, FALSE), 2);
        EXPECT_EQ(GetWgs84EllipsoidIndex(list, TRUE), 2);
        int n = 0;
        EXPECT_TRUE(FindGrs80Ellipsoid(list, n, FALSE));
        // Unlike the index lookup above, this one hands back the number itself.
        EXPECT_EQ(n, 1);
        EXPECT_TRUE(HasEllipsoidOne(list));
        EXPECT_EQ(EllipsoidOneStatus(list), 0);
        // The search goes by number 3, while FindRecord counts records, so number 3 is record 1.
        // Equal pointers show that the list's own record is returned.
        EXPECT_EQ(FindEllipsoid(list, 3), list.FindRecord(13, 1));
        EXPECT_EQ(FindEllipsoid(list, 5), nullptr);
    }
    {
        CHdrList list;
        GeoAdd(list, 13, Grs80(4));
        // With TRUE a GRS 1980 ellipsoid may stand in when no WGS 84 exists, so number 4 gives 3.
        // With FALSE the same list gives -1.
        EXPECT_EQ(GetWgs84EllipsoidIndex(list, TRUE), 3);
        EXPECT_EQ(GetWgs84EllipsoidIndex(list, FALSE), -1);
        EXPECT_FALSE(HasEllipsoidOne(list));
        EXPECT_EQ(EllipsoidOneStatus(list), -1);
    }
    {
        // A GRS 1980 with an ITRF datum is preferred over the plain one as WGS 84 stand-in,
        // and found by ITRF name; the non-ITRF search takes it only when allowed.
        CHdrList list;
        GeoAdd(list, 13, Grs80(2, "ITRF2014"));
        int n = 0;
        EXPECT_FALSE(FindGrs80Ellipsoid(list, n, FALSE));
        EXPECT_TRUE(FindGrs80Ellipsoid(list, n, TRUE));
        EXPECT_EQ(n, 2);
        EXPECT_TRUE(FindItrfEllipsoid(list, n, "ITRF2014"));
        EXPECT_EQ(n, 2);
        EXPECT_FALSE(FindItrfEllipsoid(list, n, "ITRF2008"));
    }
    {
        // A truncated record 13 is never classified.
        CHdrList list;
        Rec shortRec = Wgs84(1);
        // Forty bytes keep both names but lose the axis at 48 and the flattening at 64, so
        // matching names are not enough.
        shortRec.resize(40);
        GeoAdd(list, 13, shortRec);
        EXPECT_EQ(GetWgs84EllipsoidIndex(list, TRUE), -1);
    }
}

TEST(HdrGeodetic, DatumName)
{
    CHdrList list;
    // The padding must be trimmed at both ends of the stored name.
    GeoAdd(list, 13, Ellipsoid(2, 6378137.0, 298.257223563, "WGS 1984", "  ED50  "));
    EXPECT_STREQ(GetDatumName(list, 2).GetString(), "ED50");
    // No ellipsoid has number 9, so a fixed default name is returned instead of an empty one.
    EXPECT_STREQ(GetDatumName(list, 9).GetString(), "Survey Datum");
}

TEST(HdrGeodetic, DatumShiftsMatchEitherOrderAndAreCompleted)
{
    CHdrList list;
    GeoAdd(list, 206, GeoWords(88, {{0, 2}, {4, 3}, {8, 77}}));
    // Holds the pair of the 206 in reverse order. The two still count as one shift, so completing
    // adds no second 188.
    GeoAdd(list, 188, GeoWords(40, {{0, 3}, {4, 2}}));
    EXPECT_TRUE(HasDatumShift(list, 3, 2));
    EXPECT_TRUE(HasDatumShiftValues(list, 2, 3));
    EXPECT_FALSE(HasDatumShift(list, 2, 4));
    // Looking up an epoch does not create it: none is found until CompleteDatumShifts has run.
    EXPECT_EQ(FindDatumEpoch(list, 2, 3), nullptr);

    CompleteDatumShifts(list);
    EXPECT_EQ(list.CountRecords(188), 1);
    ASSERT_EQ(list.CountRecords(246), 1);
    ASSERT_EQ(list.CountRecords(247), 1);
    const void* epoch = FindDatumEpoch(list, 3, 2);
    ASSERT_NE(epoch, nullptr);
    EXPECT_EQ(GeoGet<int32_t>(epoch, 8), 77); // first 32 bytes come from the shift
    // Offset 40 lies beyond the 32 bytes taken from the shift and must be zero.
    EXPECT_EQ(GeoGet<int32_t>(epoch, 40), 0);
    EXPECT_EQ(FindDatumEpochValues(list, 2, 3), list.FindRecord(247, 1));
    EXPECT_EQ(list.GetAt(list.GetCount() - 1)->RecId, 247);

    CompleteDatumShifts(list); // nothing more to add
    EXPECT_EQ(list.GetCount(), 4);

    // Without its 206 the shift is gone, and the 188, 246 and 247 left behind are all removed by
    // the next completion.
    list.RemoveRecord(206, 1);
    CompleteDatumShifts(list);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(HdrGeodetic, DefaultDatumShift)
{
    CHdrList list;
    GeoAdd(list, 13, Wgs84(4));
    AddDefaultDatumShift(list);
    // A shift needs two ellipsoids, so with one the list stays as it was.
    EXPECT_EQ(list.GetCount(), 1);
    GeoAdd(list, 13, Grs80(7));
    AddDefaultDatumShift(list);
    // Two ellipsoids plus the four records of a shift. These are appended in the order of ids
    // below, starting at entry 2.
    ASSERT_EQ(list.GetCount(), 6);
    const int ids[] = {206, 188, 246, 247};
    const int sizes[] = {88, 40, 88, 40};
    for (int i = 0; i < 4; ++i)
    {
        const sHdrEntry* e = list.GetAt(2 + i);
        EXPECT_EQ(e->RecId, ids[i]);
        EXPECT_EQ(int(e->Size), sizes[i]);
        EXPECT_EQ(e->Link, -1);
        // The pair follows the order of the ellipsoids in the list: 4, then 7.
        EXPECT_EQ(GeoGet<int32_t>(e->data(), 0), 4);
        EXPECT_EQ(GeoGet<int32_t>(e->data(), 4), 7);
    }
    AddDefaultDatumShift(list); // a shift exists now
    EXPECT_EQ(list.GetCount(), 6);
}

TEST(HdrGeodetic, SetDatumEpoch)
{
    // The list holds two records of kind 2, with epochs 0 and 2010, and one of kind 1. Without
    // all, just the epoch still at 0 is filled; with all, 2010 is replaced too. The epoch 1899 is
    // refused, so nothing changes and FALSE is returned.
    struct Case
    {
        double epoch;
        BOOL all;
        BOOL changed;
        double first, second, third;
    } cases[] = {
        {2024.5, FALSE, TRUE, 2024.5, 2010.0, 0.0},
        {2024.5, TRUE, TRUE, 2024.5, 2024.5, 0.0},
        {1899.0, TRUE, FALSE, 0.0, 2010.0, 0.0},
    };
    for (const Case& c : cases)
    {
        CHdrList list;
        for (auto [kind, epoch] : {std::pair{2, 0.0}, {2, 2010.0}, {1, 0.0}})
        {
            Rec r = GeoWords(40, {{8, kind}});
            GeoSet(r, 32, epoch);
            GeoAdd(list, 247, r);
        }
        EXPECT_EQ(SetDatumEpoch(list, c.epoch, c.all), c.changed);
        EXPECT_EQ(GeoGet<double>(list.FindRecord(247, 1), 32), c.first);
        EXPECT_EQ(GeoGet<double>(list.FindRecord(247, 2), 32), c.second);
        EXPECT_EQ(GeoGet<double>(list.FindRecord(247, 3), 32), c.third); // kind 1 is never touched
    }
    CHdrList list;
    GeoAdd(list, 247, GeoWords(40, {{8, 2}}));
    EXPECT_TRUE(SetCurrentDatumEpoch(list, FALSE));
    // The value depends on the clock, so the test checks a lower bound and no exact date.
    EXPECT_GT(GeoGet<double>(list.FindRecord(247, 1), 32), 2000.0);
    // A record too short to hold the epoch is left alone.
    CHdrList shortList;
    // Twelve bytes hold the kind at 8, but the epoch would need bytes 32 to 39.
    GeoAdd(shortList, 247, GeoWords(12, {{8, 2}}));
    EXPECT_FALSE(SetDatumEpoch(shortList, 2024.5, TRUE));
}

TEST(HdrGeodetic, UpgradeLambertRecord)
{
    // Two angles in degrees, minutes and seconds with a letter for the sign, then filler and a
    // scale. 52 30 0 S is -52.5, and 4 15 36 N is 4 + 0.25 + 0.01 = 4.26. Bytes 32 to 79 hold
    // their own offsets, so a converted record shows where each came from.
    auto lambert = [] {
        Rec r(88, 0);
        GeoSet<int32_t>(r, 0, 52);
        GeoSet<int32_t>(r, 4, 30);
        GeoSet<float>(r, 8, 0.0f);
        r[12] = 'S';
        GeoSet<int32_t>(r, 16, 4);
        GeoSet<int32_t>(r, 20, 15);
        GeoSet<float>(r, 24, 36.0f);
        r[28] = 'N';
        for (size_t i = 32; i < 80; ++i)
            r[i] = BYTE(i);
        GeoSet(r, 80, 0.9996);
        return r;
    };
    {
        CHdrList list;
        // Projection type 13 turns the Lambert record 19 into a record 20, and type 12 into a
        // record 21.
        GeoAdd(list, 16, GeoWords(80, {{0, 13}}));
        GeoAdd(list, 19, lambert());
        UpgradeProjection(list);
        EXPECT_EQ(list.CountRecords(19), 0);
        const sHdrEntry* e = list.FindEntry(20, 1);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->Size, 104u);
        // Old byte 32 now opens the record and old byte 48 sits at 16. The converted angles at 64
        // and 72 come between these and old byte 64, now at 80.
        EXPECT_EQ(e->data()[0], 32);
        EXPECT_EQ(e->data()[16], 48);
        EXPECT_EQ(e->data()[40], 0);
        EXPECT_DOUBLE_EQ(GeoGet<double>(e->data(), 64), -52.5);
        EXPECT_DOUBLE_EQ(GeoGet<double>(e->data(), 72), 4.26);
        EXPECT_EQ(e->data()[80], 64);
        EXPECT_EQ(GeoGet<double>(e->data(), 96), 0.9996);

        BYTE proj[80], grid[176], params[64];
        // Succeeds without a record 236, so the local grid is optional; its number then reads as
        // -1.
        EXPECT_TRUE(GetProjection(list, proj, grid, params));
        EXPECT_EQ(GeoGet<int32_t>(proj, 0), 13);
        // The parameters start at offset 4 of the common form: byte 0 of record 20 lands at 4,
        // byte 16 at 20 and the scale from 96 at 56.
        EXPECT_EQ(params[4], 32);
        EXPECT_EQ(params[20], 48);
        EXPECT_EQ(GeoGet<double>(params, 56), 0.9996);
        EXPECT_EQ(GetProjectionType(list), 13);
        EXPECT_EQ(GetLocalGridNumber(list), -1);
    }
    {
        CHdrList list;
        GeoAdd(list, 16, GeoWords(80, {{0, 12}}));
        GeoAdd(list, 19, lambert());
        UpgradeProjection(list);
        const sHdrEntry* e = list.FindEntry(21, 1);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->Size, 72u);
        // Record 21 takes the first angle times 1000: -52.5 becomes -52500.
        EXPECT_DOUBLE_EQ(GeoGet<double>(e->data(), 32), -52500.0);
        EXPECT_EQ(e->data()[48], 64);
        EXPECT_EQ(GeoGet<double>(e->data(), 64), 0.9996);
    }
    {
        // Other projection types keep their Lambert record; a short one is read as zeros.
        CHdrList list;
        GeoAdd(list, 16, GeoWords(80, {{0, 5}}));
        GeoAdd(list, 19, lambert());
        UpgradeProjection(list);
        EXPECT_EQ(list.CountRecords(19), 1);
        CHdrList shortList;
        GeoAdd(shortList, 16, GeoWords(80, {{0, 13}}));
        // Ends before the second angle. The missing bytes and the empty sign letter count as zero,
        // so 10 degrees stays positive.
        GeoAdd(shortList, 19, GeoWords(20, {{0, 10}}));
        UpgradeProjection(shortList);
        ASSERT_NE(shortList.FindRecord(20, 1), nullptr);
        EXPECT_DOUBLE_EQ(GeoGet<double>(shortList.FindRecord(20, 1), 64), 10.0);
    }
}

TEST(HdrGeodetic, ProjectionParameterForms)
{
    BYTE proj[80], grid[176], params[64];
    CHdrList none;
    // A projection needs both a record 16 and a parameter record; with either one missing the call
    // returns FALSE.
    EXPECT_FALSE(GetProjection(none, proj, grid, params));
    CHdrList list;
    GeoAdd(list, 16, GeoWords(80, {{0, 1}}));
    EXPECT_FALSE(GetProjection(list, proj, grid, params)); // no parameter record
    GeoAdd(list, 236, GeoWords(176, {{0, 6}}));
    Rec r18(88, 0);
    r18[0] = 1;
    r18[16] = 2;
    GeoSet(r18, 32, 1.5);
    GeoSet(r18, 48, 2.5);
    GeoAdd(list, 18, r18);
    GeoAdd(list, 22, GeoWords(88, {{0, 99}})); // the first in the search order wins
    EXPECT_TRUE(GetProjection(list, proj, grid, params));
    EXPECT_EQ(GeoGet<int32_t>(grid, 0), 6);
    EXPECT_EQ(GetLocalGridNumber(list), 6);
    EXPECT_EQ(params[4], 1);
    EXPECT_EQ(params[20], 2);
    EXPECT_EQ(GeoGet<double>(params, 40), 1.5);
    // The source offset depends on the record id: record 18 supplies this value from 48, whereas
    // record 20 supplied it from 96.
    EXPECT_EQ(GeoGet<double>(params, 56), 2.5);
}

// With two ellipsoids the valid indices are 0 and 1, and anything higher is reset to 0. Record 258
// holds such indices at 32, 36 and 308; in record 205 they sit 16 bytes lower.
TEST(HdrGeodetic, ResetEllipsoidIndices)
{
    CHdrList list;
    GeoAdd(list, 13, Wgs84(1));
    GeoAdd(list, 13, Grs80(2));
    GeoAdd(list, 71, GeoWords(84, {{0, 40}, {16, 1}}));
    GeoAdd(list, 258, GeoWords(712, {{8, 5}, {32, 2}, {36, 1}, {308, 3}}));
    GeoAdd(list, 258, GeoWords(712, {{8, 6}, {32, 1}}));
    GeoAdd(list, 258, GeoWords(700, {{32, 9}})); // other sizes are not touched
    GeoAdd(list, 205, GeoWords(664, {{0, 5}, {16, 1}, {20, 4}}));
    GeoAdd(list, 204, GeoWords(688, {{32, 7}}));
    EXPECT_TRUE(ResetEllipsoidIndices(list, 258));
    const void* a = list.FindRecord(258, 1);
    EXPECT_EQ(GeoGet<int32_t>(a, 32), 0);
    // Resetting the index at 32 also moves the record to GNSS system 40, the one that refers to
    // ellipsoid 1. The next record's index was valid, so it keeps system 6.
    EXPECT_EQ(GeoGet<int32_t>(a, 8), 40);
    EXPECT_EQ(GeoGet<int32_t>(a, 36), 1);
    EXPECT_EQ(GeoGet<int32_t>(a, 308), 0);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(258, 2), 32), 1);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(258, 2), 8), 6);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(258, 3), 32), 9);
    EXPECT_TRUE(ResetEllipsoidIndices(list, 205));
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(205, 1), 0), 5); // index at 16 was valid
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(205, 1), 20), 0);
    EXPECT_TRUE(ResetEllipsoidIndices(list, 204));
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(204, 1), 32), 0);
    // The result tells whether anything changed: the first call has already repaired the index.
    EXPECT_FALSE(ResetEllipsoidIndices(list, 204));

    CHdrList noEllipsoids;
    GeoAdd(noEllipsoids, 204, GeoWords(688, {{32, 7}}));
    // With no ellipsoid in the list there is nothing to point to, so the invalid 7 is not
    // repaired.
    EXPECT_FALSE(ResetEllipsoidIndices(noEllipsoids, 204));
}

// The value 3 serves both as an ellipsoid and as a GNSS system number, so each renumbering must
// change its own fields and leave the other's alone.
TEST(HdrGeodetic, RenumberEllipsoidAndGnssSystem)
{
    CHdrList list;
    GeoAdd(list, 13, Wgs84(3));
    GeoAdd(list, 71, GeoWords(84, {{0, 3}, {16, 3}}));
    GeoAdd(list, 206, GeoWords(88, {{0, 1}, {4, 3}}));
    GeoAdd(list, 200, GeoWords(40, {{20, 3}}));
    GeoAdd(list, 205, GeoWords(664, {{0, 3}, {16, 2}, {20, 3}, {292, 2}}));
    GeoAdd(list, 258, GeoWords(712, {{8, 3}, {32, 2}, {308, 2}}));
    RenumberEllipsoid(list, 3, 5);
    EXPECT_NE(FindEllipsoid(list, 5), nullptr);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(71, 1), 0), 3);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(71, 1), 16), 5);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(206, 1), 0), 1);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(206, 1), 4), 5);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(200, 1), 20), 5);
    // Position records hold the index, so changing ellipsoid 3 to 5 turns 2 into 4. The 3 at
    // offset 20 is the index of ellipsoid 4 and stays.
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(205, 1), 16), 4);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(205, 1), 20), 3);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(205, 1), 292), 4);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(258, 1), 308), 4);

    RenumberGnssSystem(list, 3, 8);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(71, 1), 0), 8);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(205, 1), 0), 8);
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(258, 1), 8), 8);
    // The ellipsoid keeps the 5 it was given above, as system numbers are a separate series.
    EXPECT_EQ(GeoGet<int32_t>(list.FindRecord(13, 1), 0), 5);
}

TEST(HdrGeodetic, SystemEllipsoidAndHeightModels)
{
    CHdrList list;
    GeoAdd(list, 13, Wgs84(1));
    GeoAdd(list, 13, Grs80(2));
    GeoAdd(list, 71, GeoWords(84, {{0, 7}, {16, 2}}));
    Rec pos205 = GeoWords(664, {{0, 7}, {4, 3}, {8, 4}});
    pos205[16] = 0xA5;
    GeoAdd(list, 205, pos205);
    sSysDef sys = GnssSystem(7, 3, 4);
    EXPECT_EQ(GetGnssSystemNumber(list, &sys), 7);
    // The system's keys 7, 3, 4 match the 205 record, which leads to GNSS system 7 in record 71
    // and from there to ellipsoid 2.
    EXPECT_EQ(GetSystemEllipsoidNumber(list, &sys), 2);
    EXPECT_EQ(GetSystemEllipsoidIndex(list, &sys), 1);
    EXPECT_EQ(FindSystemEllipsoid(list, &sys), list.FindRecord(13, 2));

    sSysDef other = sys;
    other.type = 3;
    EXPECT_EQ(GetSystemEllipsoidNumber(list, &other), -1);
    // The index falls back to 0, the first ellipsoid, where the number reports -1. Callers that
    // must notice a failed lookup need the number.
    EXPECT_EQ(GetSystemEllipsoidIndex(list, &other), 0);
    EXPECT_EQ(GetGnssSystemNumber(list, nullptr), -1);
    sSysDef unmatched = GnssSystem(7, 3, 5);
    EXPECT_EQ(GetGnssSystemNumber(list, &unmatched), -1);

    BYTE model[576];
    // 10003 modulo 10000 is 3, which matches the second key; 4 matches the third.
    EXPECT_TRUE(GetGnssHeightModel(list, model, 10003, 4)); // system numbers count modulo 10000
    EXPECT_EQ(model[0], 0xA5);
    EXPECT_TRUE(GetGnssHeightModel(list, model, &sys));
    EXPECT_FALSE(GetGnssHeightModel(list, model, &unmatched));
    // A failed lookup clears the buffer, so the 0xA5 of the previous call does not linger.
    EXPECT_EQ(model[0], 0);

    // Once records 258 exist only they are searched.
    Rec pos258 = GeoWords(712, {{8, 7}, {12, 3}, {16, 9}});
    pos258[32] = 0x5A;
    GeoAdd(list, 258, pos258);
    // A third key of -1 matches any value, here the 9 stored in the record.
    EXPECT_TRUE(GetGnssHeightModel(list, model, 3, -1));
    EXPECT_EQ(model[0], 0x5A);
    EXPECT_FALSE(GetGnssHeightModel(list, model, &sys));
    // The first matching position record in list order decides.
    EXPECT_EQ(GetGnssSystemNumber(list, &sys), 7);
}

TEST(HdrGeodetic, ChartDatumAndSurveyUnit)
{
    CHdrList list;
    BYTE model[576];
    EXPECT_FALSE(GetChartDatumModel(list, model, FALSE));
    Rec chart(1192, 0);
    // Two height models lie back to back, at 16 and at 16 + 576 = 592; the flag selects the
    // second.
    chart[16] = 1;
    chart[592] = 2;
    GeoAdd(list, 228, chart);
    EXPECT_TRUE(GetChartDatumModel(list, model, FALSE));
    EXPECT_EQ(model[0], 1);
    EXPECT_TRUE(GetChartDatumModel(list, model, TRUE));
    EXPECT_EQ(model[0], 2);

    BYTE unit[48];
    EXPECT_FALSE(GetSurveyUnitRecord(list, unit));
    // The name has a default even though the record lookup has just failed.
    EXPECT_FALSE(GetSurveyUnitName(list).IsEmpty());
    Rec rec153(48, 0);
    std::memset(rec153.data(), 'x', 40); // a name without terminator stops at the factor
    GeoSet(rec153, 40, 0.3048);
    GeoAdd(list, 153, rec153);
    EXPECT_TRUE(GetSurveyUnitRecord(list, unit));
    EXPECT_EQ(GeoGet<double>(unit, 40), 0.3048);
    EXPECT_EQ(GetSurveyUnitName(list).GetLength(), 40);

    // Compares the last twelve characters, the leading space included, so the wording before them
    // is left open.
    EXPECT_EQ(CoordinateKindText(0, TRUE).Right(12), CString(" Coordinates"));
}

// The records start with links 40 and 80, so finding -1 in both proves that the links were cleared
// and not merely defaulted.
TEST(HdrGeodetic, ClearLinks)
{
    CHdrList list;
    GeoAdd(list, 13, Wgs84(1), 40);
    GeoAdd(list, 206, GeoWords(88, {}), 80);
    ClearLinks(list);
    EXPECT_EQ(list.GetAt(0)->Link, -1);
    EXPECT_EQ(list.GetAt(1)->Link, -1);
}

// Geodetic records as a file stores them, written out by hand.
TEST(HdrGeodetic, RecordsFromStoredBytes)
{
    using hdrhex::Bytes;
    using hdrhex::FromHex;
    using hdrhex::SparseRecord;
    CHdrList list;
    // Ellipsoids 1 and 2: datum "ETRS89" on "GRS 1980", axis 6378137 m.
    for (const char* number : {"01000000", "02000000"})
        GeoAdd(list, 13,
               SparseRecord(72, {{0, number},
                                 {4, "455452533839"},
                                 {23, "4752532031393830"},
                                 {48, "00000040a6545841 000000000000f03f a8f9eb941da47240"}}));
    // GNSS system 7 on ellipsoid 2, and its position record 258 with keys 7, 8, 9.
    GeoAdd(list, 71, SparseRecord(84, {{0, "07000000"}, {16, "02000000"}}));
    GeoAdd(list, 258, SparseRecord(712, {{8, "07000000 08000000 09000000"}}));
    EXPECT_STREQ(GetDatumName(list, 2).GetString(), "ETRS89");
    const sSysDef gnss = GnssSystem(7, 8, 9);
    // The keys 7, 8, 9 match the 258 record, its system 7 is the 71 record, and that one names
    // ellipsoid 2.
    EXPECT_EQ(GetSystemEllipsoidNumber(list, &gnss), 2);
    EXPECT_EQ(GetGnssSystemNumber(list, &gnss), 7);

    // The default shift joins the first two ellipsoids: each new record holds
    // the pair and zeros.
    AddDefaultDatumShift(list);
    const struct
    {
        int id;
        size_t size;
    } added[] = {{206, 88}, {188, 40}, {246, 88}, {247, 40}};
    for (const auto& a : added)
    {
        SCOPED_TRACE(a.id);
        const sHdrEntry* e = list.FindEntry(a.id, 1);
        ASSERT_NE(e, nullptr);
        // Comparing whole records proves that nothing but the pair 1 and 2 is filled in.
        EXPECT_EQ(Bytes(e->data(), e->data() + e->Size), SparseRecord(a.size, {{0, "01000000 02000000"}}));
    }

    // A shift without its epoch records: the new 246 opens with the shift's
    // first 32 bytes; the 247 of kind 2 takes the epoch at 32.
    CHdrList shifts;
    const Bytes shift = SparseRecord(
        88, {{0, "02000000 01000000 01000000 01000000 0000000000000000 ffffffff"}, {32, "000000000000f03f"}});
    GeoAdd(shifts, 206, shift);
    CompleteDatumShifts(shifts);
    const sHdrEntry* epoch = shifts.FindEntry(246, 1);
    ASSERT_NE(epoch, nullptr);
    // The 1.0 at offset 32 of the shift lies just past the copied part, so the new record has
    // zeros there.
    Bytes want(shift.begin(), shift.begin() + 32);
    want.resize(88, 0);
    EXPECT_EQ(Bytes(epoch->data(), epoch->data() + epoch->Size), want);
    sHdrEntry* values = shifts.FindEntry(247, 1);
    ASSERT_NE(values, nullptr);
    // SetDatumEpoch skips records of other kinds, so the kind is set by hand. Writing its low byte
    // is enough, as the rest of the word is zero.
    values->data()[8] = 2;
    EXPECT_TRUE(SetDatumEpoch(shifts, 2020.5, FALSE));
    EXPECT_EQ(Bytes(values->data(), values->data() + values->Size),
              SparseRecord(40, {{0, "02000000 01000000 02000000"}, {32, "0000000000929f40"}}));
}
