/*
 * Checks a single computation: its record defaults and repairs, its entries, and the texts made
 * from status bits. The fixture tests add observations through AddObs, switch them with
 * EnableObservation and DisableObservation, and then ask the computation what it uses. The lists
 * must be handed over with SetLists first, since nodes and systems are looked up there.
 * UpdateObsKinds and UpdateSystemStates are called after the switching, as the record's kinds and
 * trigger system are brought up to date by them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/database/AdjustDef.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/tests/deflist_fixture.h"

using deftest::Node;
using deftest::Obs;

namespace
{

// One vessel (object 1) with a transducer node and a movable beacon on it, a
// fixed node on object 2, a USBL dX observation and its offset-X twin.
struct AdjFixture : ::testing::Test
{
    CObsDefList observations;
    CNodeDefList nodes;
    CObjDefList objects;
    CSysDefList systems;
    // Declared after the lists so that it is destroyed before the observations its entries point
    // to.
    CAdjustDef adj{5, CString("Main")};

    // Returns the record held by the list, so the pointer stays good for the whole test. The 0.5
    // and 3.0 are the values a new entry is expected to take over.
    sObsDef* AddObs(int id, int system, int type, int from, int to)
    {
        sObsDef* o = observations.Adopt(CObsDefList::NewCopy(Obs(id, system, type, from, to)));
        o->stdDev = 0.5f;
        o->timeout = 3.0f;
        return o;
    }
    void SetUp() override
    {
        nodes.Adopt(CNodeDefList::NewCopy(Node(30001, 3, 1)));
        nodes.Adopt(CNodeDefList::NewCopy(Node(40001, 4, 1)));
        nodes.Adopt(CNodeDefList::NewCopy(Node(20001, 2, 2)));
        adj.SetLists(&objects, &systems, &observations, &nodes, nullptr, nullptr);
    }
};

} // namespace

TEST(AdjustDefRecord, NewComputationHoldsDefaults)
{
    CAdjustDef adj(CString("Alpha"));
    const sAdjustDef& r = adj.Record();
    EXPECT_EQ(adj.GetName(), "Alpha");
    EXPECT_EQ(r.id, 0);
    // A new computation is off the priority list: its priority is negative and its status is not
    // 0.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.priority, -1);
    EXPECT_EQ(r.triggerSystem, -1);
    EXPECT_EQ(r.options, 0x11u);
    EXPECT_EQ(r.iterationThreshold, 10);
    EXPECT_EQ(r.redundancyMinimum, 1);
    EXPECT_FLOAT_EQ(r.powerOfTest, 80.0f);
    EXPECT_FLOAT_EQ(r.significance, 1.0f);
    EXPECT_TRUE(adj.Entries().empty());
}

TEST(AdjustDefRecord, LongNameIsCutAndTerminated)
{
    std::string name(80, 'n');
    sAdjustDef r;
    InitAdjustRecord(&r, 3, name.c_str());
    // The field keeps 49 characters and the terminator; the other 31 of the 80 are dropped.
    EXPECT_EQ(std::strlen(r.name), 49u);
}

TEST(AdjustDefRecord, LoadCheckRepairs)
{
    struct Case
    {
        // Priority decides the status: 3 or 0 forces status 0, a negative priority turns status 0
        // into 1 and leaves 2 alone. The age limit is not clamped: 5 and 60 are kept, while 4 and
        // 61 become 0.
        int priority, status, wantStatus;
        float lower, wantLower;
    } cases[] = {{3, 2, 0, 4.0f, 0.0f}, {-4, 0, 1, 5.0f, 5.0f}, {-1, 2, 2, 61.0f, 0.0f}, {0, 1, 0, 60.0f, 60.0f}};
    for (const Case& c : cases)
    {
        sAdjustDef r;
        InitAdjustRecord(&r, 1, "x");
        r.priority = c.priority;
        r.status = c.status;
        r.lowerLimitMaxAge = c.lower;
        ValidateAdjustRecord(&r);
        EXPECT_EQ(r.status, c.wantStatus) << c.priority;
        EXPECT_FLOAT_EQ(r.lowerLimitMaxAge, c.wantLower);
        EXPECT_EQ(r.refFormatFlag, 1);
        EXPECT_EQ(r.refKind, 2);
        EXPECT_EQ(r.refSetting1, 10000);
        EXPECT_EQ(r.refSetting4, -2);
    }
    // A geocentric point near the earth's surface clears format byte 130.
    sAdjustDef r;
    InitAdjustRecord(&r, 1, "x");
    r.refX = 6371000.0;
    ValidateAdjustRecord(&r);
    EXPECT_EQ(r.refFormat1, 0);
}

TEST(AdjustDefEntries, SdModeNormalisedOnInsert)
{
    struct Case
    {
        // For type 1, bit 0x20 pushes out the others (0x35 becomes 0x20), and without it 0x14
        // stays. Type 30 with 0x20 gains bit 0. For type 40 the a-priori deviation counts: mode
        // 0x20 becomes 0x21 with 0.0 but stays 0x20 with 2.0.
        int type;
        uint32_t mode, want;
        float sd;
    } cases[] = {{1, 0x35, 0x20, 1.0f},  {1, 0x14, 0x14, 1.0f},  {30, 0x20, 0x21, 1.0f},
                 {40, 0x24, 0x21, 1.0f}, {40, 0x20, 0x21, 0.0f}, {40, 0x20, 0x20, 2.0f}};
    for (const Case& c : cases)
    {
        // The entry keeps a plain pointer to this local, so it is declared before adj and outlives
        // it.
        sObsDef obs = Obs(100, 1, c.type);
        CAdjustDef adj(1, CString("m"));
        auto* e = new sAdjObsEntry;
        InitObsEntry(e);
        e->obs = &obs;
        e->sdMode = c.mode;
        e->aprioriSd = c.sd;
        ASSERT_EQ(adj.InsertEntry(e), 1);
        EXPECT_EQ(e->sdMode, c.want) << c.type << " " << c.mode;
    }
}

TEST_F(AdjFixture, AddEntryRefusesSecondAndTakesObservationValues)
{
    sObsDef* o = AddObs(1000001, 1, 1, 30001, 40001);
    ASSERT_EQ(adj.AddEntry(o, nullptr), 1);
    EXPECT_EQ(adj.AddEntry(o, nullptr), 0);
    const sAdjObsEntry* e = adj.FindEntry(o->id);
    ASSERT_NE(e, nullptr);
    // A new entry starts disabled, so an observation counts as used only after EnableObservation.
    EXPECT_EQ(e->state, 2);
    EXPECT_FLOAT_EQ(e->aprioriSd, 0.5f);
    EXPECT_FLOAT_EQ(e->maxAge, 3.0f);
    EXPECT_TRUE(adj.IsObservationDisabled(o));
    adj.RemoveEntriesOf(o);
    EXPECT_FALSE(adj.HasEntry(o));
    EXPECT_THROW(adj.RemoveEntryAt(0), std::invalid_argument);
}

TEST_F(AdjFixture, KindsFollowActiveEntries)
{
    sObsDef* gps = AddObs(20000001, 1, 20, 30001, 0);
    sObsDef* dcs = AddObs(33000001, 1, 33, 0, 0);
    adj.EnableObservation(gps);
    adj.EnableObservation(dcs);
    adj.UpdateObsKinds();
    // Type 20 sets bit 0 and type 33 bit 1; disabling the first must clear its bit and leave the
    // other.
    EXPECT_EQ(adj.Record().obsKinds & 3u, 3u);
    adj.DisableObservation(gps);
    adj.UpdateObsKinds();
    EXPECT_EQ(adj.Record().obsKinds & 3u, 2u);
}

// The per-system states follow the active entries: the kinds, and a trigger
// system that no active observation comes from gives way to a used one that
// can trigger (a system type that cannot trigger is never chosen).
TEST_F(AdjFixture, SystemStatesFollowActiveEntries)
{
    auto addSystem = [&](int id, int type) {
        sSysDef s{};
        s.id = id;
        s.type = type;
        systems.Adopt(CSysDefList::NewCopy(s));
    };
    addSystem(1, 11);
    addSystem(2, 3);
    addSystem(3, 12);
    sObsDef* gps = AddObs(20000001, 1, 20, 30001, 0);
    sObsDef* other = AddObs(1000002, 2, 30, 30001, 0);
    adj.EnableObservation(gps);
    adj.EnableObservation(other);
    adj.Record().triggerSystem = 3;
    adj.Record().obsKinds = kAdjKindDcs;

    adj.UpdateSystemStates();
    // System 3 has no active observation yet. Systems 1 and 2 are both in use, but type 3 of
    // system 2 cannot trigger, which leaves system 1. The wrong kind set above is replaced as
    // well.
    EXPECT_EQ(adj.Record().triggerSystem, 1);
    EXPECT_EQ(adj.Record().obsKinds & 3u, kAdjKindGps);

    // A trigger system still in use is kept.
    sObsDef* position = AddObs(1000003, 3, 30, 30001, 0);
    adj.EnableObservation(position);
    adj.Record().triggerSystem = 3;
    adj.DisableObservation(gps);
    adj.UpdateSystemStates();
    EXPECT_EQ(adj.Record().triggerSystem, 3);
    // The active observations left are both of type 30, which sets neither of the two low bits.
    EXPECT_EQ(adj.Record().obsKinds & 3u, 0u);
}

TEST_F(AdjFixture, ReferencesAndUsesObject)
{
    sObsDef* o = AddObs(1000001, 1, 1, 30001, 40001);
    adj.DisableObservation(o);
    // A disabled entry still references the object, but doesn't use it.
    EXPECT_TRUE(adj.ReferencesObject(1, &nodes));
    EXPECT_FALSE(adj.UsesObject(1, &nodes, FALSE));
    adj.EnableObservation(o);
    EXPECT_TRUE(adj.UsesObject(1, &nodes, TRUE));
    // The to node on object 2 is fixed: it does not touch that object.
    sObsDef* toFixed = AddObs(1000002, 1, 1, 30001, 20001);
    adj.EnableObservation(toFixed);
    EXPECT_FALSE(adj.ReferencesObject(2, &nodes));
    EXPECT_FALSE(adj.ReferencesObject(0, &nodes));
}

TEST_F(AdjFixture, UsesSystemWithObject)
{
    sObsDef* o = AddObs(1000001, 7, 1, 20001, 40001);
    adj.EnableObservation(o);
    // Object 0 means that the object doesn't matter. System 0, by contrast, matches nothing.
    EXPECT_TRUE(adj.UsesSystem(7, 0, TRUE));
    EXPECT_TRUE(adj.UsesSystem(7, 1, TRUE)); // through the to node
    EXPECT_FALSE(adj.UsesSystem(7, 3, TRUE));
    EXPECT_FALSE(adj.UsesSystem(0, 0, FALSE));
}

TEST_F(AdjFixture, HeightModePrefersAiding)
{
    sObsDef* h = AddObs(32000001, 4, 32, 30001, 0);
    sObsDef* a = AddObs(40000001, 4, 40, 30001, 0);
    // -1 means no active height entry, 0 a type 32 entry and 1 a type 40 entry. With both active
    // the answer is 1, and setting mode 0 disables the type 40 one.
    EXPECT_EQ(adj.GetHeightMode(4), -1);
    adj.EnableObservation(h);
    EXPECT_EQ(adj.GetHeightMode(4), 0);
    adj.EnableObservation(a);
    EXPECT_EQ(adj.GetHeightMode(4), 1);
    adj.SetHeightMode(4, 0);
    EXPECT_TRUE(adj.IsObservationActive(h));
    EXPECT_TRUE(adj.IsObservationDisabled(a));
}

TEST_F(AdjFixture, UsblSuspendsAndReleasesOffset)
{
    sObsDef* offset = AddObs(37000001, 2, 37, 30001, 40001);
    sObsDef* usbl = AddObs(43000001, 2, 43, 30001, 40001);
    adj.EnableObservation(offset);
    adj.EnableObservation(usbl);
    // Suspended differs from disabled: once the USBL observation of the same system and nodes is
    // switched off, the offset becomes active again by itself.
    EXPECT_TRUE(adj.IsObservationSuspended(offset));
    adj.DisableObservation(usbl);
    EXPECT_TRUE(adj.IsObservationActive(offset));
}

TEST(AdjustDefCompare, DifferencesByGroup)
{
    CAdjustDef a(1, CString("Same")), b(1, CString("Same"));
    EXPECT_EQ(a.Compare(b), 0);
    b.Record().refX = 1.0;
    // The result tells what differs: 888 for the reference point, 999 for another setting, and the
    // sign of the text order for names. refX is set back first so that the second difference
    // stands alone.
    EXPECT_EQ(a.Compare(b), 888);
    b.Record().refX = 0.0;
    b.Record().maxTriggerRate = 5;
    EXPECT_EQ(a.Compare(b), 999);
    CAdjustDef c(1, CString("Samf"));
    EXPECT_LT(a.Compare(c), 0);
}

TEST(AdjustDefTexts, StatusTexts)
{
    CString adj = GetAdjustStatusText(0x11, 7, 0.0f, CString(" | "));
    // 0x11 holds two bits and so gives two texts, joined by the separator; the 7 is the node named
    // in the second one.
    EXPECT_EQ(adj, "No degrees of freedom | LSA singular at node 7");
    EXPECT_EQ(GetAdjustStatusText(0, 0, 0.0f, CString(",")), "OK");
    EXPECT_EQ(GetObsStatusText(0x10000004, CString(", ")), "[Predicted], Disabled");
    EXPECT_EQ(GetResultStatusText(-5), "Reset");
    EXPECT_EQ(GetDopName(6), "RTCM");
    EXPECT_EQ(GetDopName(7), "");
    // The same status passes at level 2 and fails at level 1, while a predicted result passes at
    // level 1 already.
    EXPECT_TRUE(IsResultAcceptable(2, 0x200000));
    EXPECT_FALSE(IsResultAcceptable(1, 0x200000));
    EXPECT_TRUE(IsResultAcceptable(1, 0x10000000));
}
