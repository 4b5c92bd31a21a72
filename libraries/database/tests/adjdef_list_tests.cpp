/*
 * Tests the list of computation definitions as a container, as a stored block and as the place
 * where settings shared by its computations are kept consistent. The stream tests write a block by
 * hand or with WriteBlock, rewind the file and let ReadBlock rebuild the list, including older
 * versions and damaged data. The others fill a list through NewAdj and check lookups, priority
 * numbering, ages, height modes and the reference point. Status and priority belong together
 * throughout: status 0 takes places from 0 upwards, the other statuses negative ones.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/tests/deflist_fixture.h"
#include "libraries/core/UnitFrontEnd.h"
#include "platform/mfc/MemFile.h"
#include "platform/suite/UnitLibrary.h"

#include <algorithm>
#include <cmath>

using deftest::Obs;

namespace
{

// Builds a computation for a list. The tests hand the pointer over with AddTail and do not delete
// it themselves.
CAdjustDef* NewAdj(int id, int status, int priority)
{
    auto* a = new CAdjustDef(id, CString("c"));
    a->Record().status = status;
    a->Record().priority = priority;
    return a;
}

} // namespace

// A free id is the smallest unused one counted from 1, so the gap in 1, 2, 4 gives 3. Lookups that
// fail return -1 or null and do not raise an error.
TEST(AdjDefList, FreeIdAndLookups)
{
    CAdjDefList list;
    EXPECT_EQ(list.GetFreeId(), 1);
    for (int id : {1, 2, 4})
        list.AddTail(NewAdj(id, 2, -1));
    EXPECT_EQ(list.GetFreeId(), 3);
    EXPECT_EQ(list.GetIndexOfId(4), 2);
    EXPECT_EQ(list.GetIndexOfId(9), -1);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.FindById(0), nullptr);
}

TEST(AdjDefList, PrioritiesNormalisedAndFound)
{
    CAdjDefList list;
    list.AddTail(NewAdj(1, 0, 0));
    list.AddTail(NewAdj(2, 1, -1));
    list.AddTail(NewAdj(3, 2, -1));
    // The two computations that share -1 are told apart by their order in the list: the earlier
    // one keeps -1 and the later one becomes -2.
    list.NormalisePriorities();
    EXPECT_EQ(list.GetAt(1)->Record().priority, -1);
    EXPECT_EQ(list.GetAt(2)->Record().priority, -2);
    EXPECT_EQ(list.FindByPriority(1, 0), nullptr);
    // The place is given without its sign: 1 finds the computation whose stored priority is -1.
    EXPECT_EQ(list.FindByPriority(1, 1), list.GetAt(1));
    EXPECT_EQ(list.GetIdByPriority(0, 0), 1);
}

// A stored list may hold any priority word: the largest place there is must not
// step past INT32_MAX when the list is read and its priorities normalised (found
// by the fuzzer: priority 0x7fffffff in a stored computation block).
TEST(AdjDefList, StoredPrioritiesAtTheLastPlace)
{
    struct
    {
        // Standby places carry on the count of the enabled ones with the sign turned, so an
        // enabled 0 is followed by -1 whatever was stored. After INT32_MAX there is no next place,
        // so the count stays there and the standby computation gets -INT32_MAX.
        int32_t enabled, standby;
        int32_t wantEnabled, wantStandby;
    } const cases[] = {
        {INT32_MAX, -1, INT32_MAX, -INT32_MAX},
        {INT32_MIN, -1, INT32_MIN, -INT32_MAX},
        {0, -5, 0, -1}, // an ordinary list numbers on as before
    };
    for (const auto& c : cases)
    {
        CMemFile file;
        // A block starts with one version byte and a 4-byte count. Each computation follows as a
        // 176-byte record and its own entry count, here 0, so the next record comes directly after
        // it.
        const uint8_t version = 6;
        const uint32_t count = 2, entries = 0;
        file.Write(&version, 1);
        file.Write(&count, 4);
        for (int k = 0; k < 2; ++k)
        {
            sAdjustDef r;
            InitAdjustRecord(&r, k + 1, "p");
            r.status = k;
            r.priority = k == 0 ? c.enabled : c.standby;
            file.Write(&r, 176);
            file.Write(&entries, 4);
        }
        // Writing leaves the position at the end of the file, so without this the reader would
        // find no data.
        file.SeekToBegin();
        CObsDefList observations;
        CAdjDefList list;
        // The priorities come back normalised from the read itself; the test makes no separate
        // call for it.
        list.ReadBlock(file, nullptr, &observations, TRUE);
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetAt(0)->Record().priority, c.wantEnabled) << c.enabled;
        EXPECT_EQ(list.GetAt(1)->Record().priority, c.wantStandby) << c.enabled;
    }
}

// Entries are stored by observation id and matched against the observation list when read. An id
// that is no longer in that list loses its entry, while the other entries keep their state.
TEST(AdjDefList, BlockRoundTripDropsUnknownObservations)
{
    CObsDefList observations;
    sObsDef* kept = observations.Adopt(CObsDefList::NewCopy(Obs(1000001, 1, 1, 0, 0)));
    sObsDef* gone = observations.Adopt(CObsDefList::NewCopy(Obs(1000002, 1, 1, 0, 0)));
    CAdjDefList list;
    CAdjustDef* a = NewAdj(1, 0, 0);
    a->AddEntry(kept, nullptr);
    a->AddEntry(gone, nullptr);
    a->EnableObservation(kept);
    list.AddTail(a);
    CMemFile file;
    list.WriteBlock(file);
    // Removed only after the block has been written, so the stream still holds two entries and the
    // reader has to drop one.
    observations.RemoveAt(1);
    file.SeekToBegin();
    CAdjDefList back;
    back.ReadBlock(file, nullptr, &observations, TRUE);
    ASSERT_EQ(back.GetCount(), 1);
    CAdjustDef* b = back.GetAt(0);
    ASSERT_EQ(b->Entries().size(), 1u);
    EXPECT_TRUE(b->IsObservationActive(kept));
    EXPECT_EQ(b->GetName(), "c");
}

// Both records are stored with status 0. After the read only the first keeps status 0 with place
// 0, and the second is turned into a standby with priority -1.
TEST(AdjDefList, VersionOneStreamGetsPriorityList)
{
    // Version 1: 168-byte records, 48-byte entries, no legacy words.
    CMemFile file;
    const uint8_t version = 1;
    const uint32_t count = 2, entries = 0;
    file.Write(&version, 1);
    file.Write(&count, 4);
    for (int id : {1, 2})
    {
        sAdjustDef r;
        InitAdjustRecord(&r, id, "old");
        r.status = 0;
        // Only the first 168 bytes of today's record are written, as a longer one would shift the
        // entry count behind it.
        file.Write(&r, 168);
        file.Write(&entries, 4);
    }
    file.SeekToBegin();
    CAdjDefList list;
    list.ReadBlock(file, nullptr, nullptr, TRUE);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->Record().status, 0);
    EXPECT_EQ(list.GetAt(0)->Record().priority, 0);
    EXPECT_EQ(list.GetAt(1)->Record().status, 1);
    EXPECT_EQ(list.GetAt(1)->Record().priority, -1);
}

TEST(AdjDefList, TruncatedStreamKeepsWhatWasRead)
{
    CMemFile file;
    const uint8_t version = 6;
    const uint32_t count = 5;
    file.Write(&version, 1);
    file.Write(&count, 4);
    sAdjustDef r;
    InitAdjustRecord(&r, 1, "one");
    file.Write(&r, sizeof r);
    // The stream ends right behind this count: it promises 1000 entries and, through the header,
    // four more computations, none of which are there. The computation already read is kept and
    // counted.
    const uint32_t entries = 1000;
    file.Write(&entries, 4);
    file.SeekToBegin();
    CAdjDefList list;
    EXPECT_EQ(list.ReadBlock(file, nullptr, nullptr, TRUE), 1);
    EXPECT_EQ(list.GetCount(), 1);
}

// The same observation has an entry in both computations but is enabled only in the second, which
// lets the searches and the age setter be told apart.
TEST(AdjDefList, EntriesAcrossComputations)
{
    sObsDef obs = Obs(1000001, 1, 1, 0, 0);
    CAdjDefList list;
    for (int id : {1, 2})
    {
        CAdjustDef* a = NewAdj(id, 0, id - 1);
        a->Record().lowerLimitMaxAge = 10.0f;
        a->AddEntry(&obs, nullptr);
        list.AddTail(a);
    }
    list.GetAt(1)->EnableObservation(&obs);
    // The entry of the second computation is returned although the first one comes earlier and has
    // an entry too, because the observation is enabled only there.
    EXPECT_EQ(list.FindEntryOfObsId(obs.id, 0), list.GetAt(1)->FindEntry(obs.id));
    EXPECT_TRUE(list.AnyUsesObservation(&obs, -1, -1));
    // Leaving out computation 2 removes the only user. Computation 1 still holds the entry
    // disabled, which the next check finds.
    EXPECT_FALSE(list.AnyUsesObservation(&obs, 2, -1));
    EXPECT_TRUE(list.AnyDisabled(&obs, 2, 0));

    // An age below 5 s sets the entries but not the lower limits; 6 s lowers them.
    sAdjObsEntry* last = list.SetMaxAge(obs.id, 4.0f, 1);
    // The entry returned is that of the last computation changed. With 1 as last argument the skew
    // age gets the same value as the maximum age, and with 0, further down, it is reset to 0.
    EXPECT_EQ(last, list.GetAt(1)->FindEntry(obs.id));
    EXPECT_FLOAT_EQ(last->maxAge, 4.0f);
    EXPECT_FLOAT_EQ(last->skewAge, 4.0f);
    EXPECT_FLOAT_EQ(list.GetAt(0)->Record().lowerLimitMaxAge, 10.0f);
    list.SetMaxAge(obs.id, 6.0f, 0);
    EXPECT_FLOAT_EQ(list.GetAt(0)->Record().lowerLimitMaxAge, 6.0f);
    EXPECT_FLOAT_EQ(last->skewAge, 0.0f);
}

// A reference point that is set in one computation is carried over to those without one.
TEST(AdjDefList, ReferencePointSharedByAll)
{
    CAdjDefList list;
    double xyz[3] = {};
    EXPECT_EQ(list.SetReferencePoint(xyz, 0, 0, 0), 0);
    list.AddTail(NewAdj(1, 0, 0));
    list.AddTail(NewAdj(2, 1, -1));
    list.GetAt(1)->Record().refX = 100.0;
    list.GetAt(1)->Record().refNode = 30001;
    EXPECT_EQ(list.SyncReferencePoint(nullptr), 1);
    // The start values differ from the expected results, so each output is known to have been
    // written.
    int node = 0, kind = -1, format = -1;
    list.GetAt(0)->GetReferencePoint(xyz, &node, &kind, &format);
    EXPECT_DOUBLE_EQ(xyz[0], 100.0);
    EXPECT_EQ(node, 30001);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(format, 25);
}

// Lists before version 6 hold the position SD in another unit. The version number guards the
// conversion: it moves from 5 to 6 with the first call, so a second call changes nothing and the
// factor is not applied twice.
TEST(AdjDefList, OlderListConvertsPositionSdOnce)
{
    CObsDefList observations;
    sObsDef* pos = observations.Adopt(CObsDefList::NewCopy(Obs(30000001, 3, 30, 0, 0)));
    sObsDef* height = observations.Adopt(CObsDefList::NewCopy(Obs(32000001, 3, 32, 0, 0)));
    height->unitCode = 1; // feet
    CAdjDefList list;
    CAdjustDef* a = NewAdj(1, 0, 0);
    a->AddEntry(pos, nullptr);
    a->FindEntry(pos->id)->aprioriSd = 2.0f;
    list.AddTail(a);
    // Taken from the unit library and not written as a number. A ratio of 1 or 0 means there is
    // nothing to convert, and the expectations below then ask for a count of 0 and an unchanged
    // SD.
    const double ratio = GetUnitRatio(25, 1);
    list.SetVersion(5);
    EXPECT_EQ(list.ConvertPositionSdUnits(&observations), ratio == 1.0 || ratio == 0.0 ? 0 : 1);
    EXPECT_FLOAT_EQ(a->FindEntry(pos->id)->aprioriSd, float(2.0 * (ratio == 0.0 ? 1.0 : ratio)));
    EXPECT_EQ(list.GetVersion(), 6);
    EXPECT_EQ(list.ConvertPositionSdUnits(&observations), 0);
}

TEST(AdjDefList, HeightModeOverComputations)
{
    sObsDef h = Obs(32000001, 4, 32, 0, 0);
    sObsDef aid = Obs(40000001, 4, 40, 0, 0);
    CAdjDefList list;
    CAdjustDef* a = NewAdj(1, 0, 0);
    CAdjustDef* b = NewAdj(2, 1, -1);
    a->EnableObservation(&h);
    b->EnableObservation(&aid);
    list.AddTail(a);
    list.AddTail(b);
    // One computation uses the height and the other the aiding, and aiding in any of them makes
    // the answer 1. Once the second is left out, by its id 2 or by asking for status 0, only the
    // height remains and the answer is 0. A system without either gives -1.
    EXPECT_EQ(list.GetHeightModeAll(4, -1, -1), 1);
    EXPECT_EQ(list.GetHeightModeAll(4, 2, -1), 0);
    EXPECT_EQ(list.GetHeightModeAll(4, -1, 0), 0);
    EXPECT_EQ(list.GetHeightModeAll(0, -1, -1), -1);
    std::vector<CString> names;
    std::vector<DWORD> ids;
    list.GetNames(names, ids);
    // One row more than there are computations: the first stands for the priority list and has no
    // computation id, hence DWORD(-1).
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Priority (Computation Setup)");
    EXPECT_EQ(ids[0], DWORD(-1));
    EXPECT_EQ(ids[2], 2u);
}

// Status is compared before priority. The enabled places 1 and 3 close up to 0 and 1, then the
// standby at -5 becomes -2. The computation with status 2 comes last at -3, although its stored -1
// was the nearer place.
TEST(AdjDefList, PriorityOrderCompactsAndRenumbers)
{
    CAdjDefList list;
    CAdjustDef* c1 = NewAdj(1, 1, -5);
    CAdjustDef* c2 = NewAdj(2, 0, 3);
    CAdjustDef* c3 = NewAdj(3, 0, 1);
    CAdjustDef* c4 = NewAdj(4, 2, -1);
    for (CAdjustDef* c : {c1, c2, c3, c4})
        list.AddTail(c);
    std::vector<CAdjustDef*> order;
    // The result is the last place and not the number of computations: 3 for four of them, and so
    // -1 for an empty list.
    EXPECT_EQ(list.GetPriorityOrder(order), 3);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], c3);
    EXPECT_EQ(order[1], c2);
    EXPECT_EQ(order[2], c1);
    EXPECT_EQ(order[3], c4);
    EXPECT_EQ(c3->Record().priority, 0);
    EXPECT_EQ(c2->Record().priority, 1);
    EXPECT_EQ(c1->Record().priority, -2);
    EXPECT_EQ(c4->Record().priority, -3);
    CAdjDefList empty;
    EXPECT_EQ(empty.GetPriorityOrder(order), -1);
}

// Expected values from python3's math module: the geocentric point's
// latitude atan2(Z, 0.99330562000986 * hypot(X, Y)) and longitude atan2(Y, X),
// and plane metres over 0.3048 for international feet.
TEST(AdjDefList, ReferencePointForDisplay)
{
    struct Case
    {
        int kind;
        double xyz[3];
        BOOL convert;
        double a, b;
    } const cases[] = {
        {2, {3875000.0, 332000.0, 5029000.0}, TRUE, 0.9157632519700384, 0.08546869608341491},
        {2, {3875000.0, 332000.0, 5029000.0}, FALSE, 52.46936937105857, 4.896995566065983},
        {0, {1234.5, -50.0, 7.0}, FALSE, 1234.5, -50.0},
        {0, {1234.5, -50.0, 7.0}, TRUE, 4050.1968503937005, -164.04199475065616},
        {1, {1234.5, -50.0, 7.0}, TRUE, 0.0, 0.0},
    };
    // The units are settings shared by the whole process, so the length unit is put back to metres
    // after the loop.
    SetUnit(UNIT_FEET);
    SetAngUnit(ANGUNIT_DEGREES);
    for (const Case& c : cases)
    {
        CAdjDefList list;
        list.AddTail(NewAdj(1, 2, -1)); // no point: skipped
        list.AddTail(NewAdj(2, 2, -1));
        const double xyz[3] = {c.xyz[0], c.xyz[1], c.xyz[2]};
        list.GetAt(1)->Record().refX = xyz[0];
        list.GetAt(1)->Record().refY = xyz[1];
        list.GetAt(1)->Record().refZ = xyz[2];
        list.GetAt(1)->Record().refKind = static_cast<decltype(list.GetAt(1)->Record().refKind)>(c.kind);
        double a = -1.0, b = -1.0;
        list.GetReferencePointLatLon(&a, &b, c.convert);
        // The tolerance grows with the expected value but does not fall below 1e-9, which keeps
        // the comparison with 0.0 meaningful.
        EXPECT_NEAR(a, c.a, 1e-9 * std::max(1.0, std::fabs(c.a))) << c.kind << " " << c.convert;
        EXPECT_NEAR(b, c.b, 1e-9 * std::max(1.0, std::fabs(c.b))) << c.kind << " " << c.convert;
    }
    SetUnit(UNIT_METERS);
    CAdjDefList empty;
    double a = -1.0, b = -1.0;
    empty.GetReferencePointLatLon(&a, &b, TRUE);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
}

// A version 3 entry keeps two old floats as whole numbers; a damaged file may
// hold any float there (found by the fuzzer: 1.7e31 at offset 72).
TEST(AdjDefList, VersionThreeFloatsOutOfIntRangeAreHeld)
{
    CObsDefList observations;
    observations.Adopt(CObsDefList::NewCopy(Obs(1000001, 1, 1, 0, 0)));
    struct Case
    {
        uint32_t a, b; // float images at entry offsets 72 and 76
        int32_t wantA, wantB;
    };
    const Case cases[] = {
        {0x72da0000u, 0xf2da0000u, INT32_MAX, INT32_MIN}, // +-8.6e30
        {0x7fc00000u, 0x7f800000u, 0, INT32_MAX},         // NaN, +infinity
        {0x42f60000u, 0xc2f60000u, 123, -123},            // in range: truncated as before
    };
    for (const Case& c : cases)
    {
        CMemFile file;
        const uint8_t version = 3;
        const uint32_t count = 1, entries = 1;
        file.Write(&version, 1);
        file.Write(&count, 4);
        sAdjustDef r;
        InitAdjustRecord(&r, 1, "v3");
        file.Write(&r, 176);
        file.Write(&entries, 4);
        // A version 3 entry is 80 bytes long. Its observation id at offset 32 must be one from the
        // list above, or the entry would be dropped and there would be nothing to check.
        uint8_t entry[80] = {};
        const int32_t obsId = 1000001;
        std::memcpy(entry + 32, &obsId, 4);
        std::memcpy(entry + 72, &c.a, 4);
        std::memcpy(entry + 76, &c.b, 4);
        file.Write(entry, sizeof entry);
        file.SeekToBegin();
        CAdjDefList list;
        list.ReadBlock(file, nullptr, &observations, TRUE);
        ASSERT_EQ(list.GetCount(), 1);
        ASSERT_EQ(list.GetAt(0)->Entries().size(), 1u);
        const sAdjObsEntry* e = list.GetAt(0)->Entries()[0];
        int32_t a = 0, b = 0;
        // The two whole numbers are read back bytewise from the entry's reserved area, where they
        // lie next to each other at 8 and 12.
        std::memcpy(&a, e->reserved52 + 8, 4);
        std::memcpy(&b, e->reserved52 + 12, 4);
        EXPECT_EQ(a, c.wantA) << std::hex << c.a;
        EXPECT_EQ(b, c.wantB) << std::hex << c.b;
    }
}
