/*
 * Checks how an object entry edits the source slots of one object definition: pushing, ranking,
 * refreshing and clearing invalid settings. Apart from the plain slot comparison, the tests take
 * an object from a sample vessel and wrap it in an entry. Where active sources matter, a
 * computation naming the observations in use is added first, since levels and candidates follow
 * from it. Results are read from the entry's lookups and from the object's own arrays, which
 * change without the test calling WriteBack.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObjectEntry.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/tests/deflist_fixture.h"
#include "libraries/database/tests/vessel_sample.h"

using namespace vesseltest;

TEST(ObjectEntry, SlotOrder)
{
    // The result is the slot of a minus the slot of b: 5 in slot 9 against 7 in slot 0 gives 9. A
    // value missing on either side gives 10, one more than the largest real distance. Zero counts
    // at its first slot, 2.
    const int slots[10] = {7, 3, 0, 9, -2, 0, 0, 0, 0, 5};
    const struct
    {
        int a, b, expected;
    } cases[] = {{7, 3, -1}, {3, 7, 1}, {5, 7, 9}, {-2, -2, 0}, {7, 4, 10}, {4, 7, 10}, {0, 9, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CompareSlotOrder(slots, c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(ObjectEntry, LoadPushAndWriteBack)
{
    Vessel v;
    sObjDef* vessel = v.objects.FindById(1);
    // Fills all ten slots, so pushing 42 later moves 1000 to 1008 up by one and loses 1009.
    for (int i = 0; i < 10; ++i)
        vessel->headingObs[i] = 1000 + i;
    vessel->computedAttitude[0] = 77;
    {
        CObjectEntry e(vessel);
        EXPECT_EQ(e.FindHeadingSlot(1003), 3);
        EXPECT_EQ(e.SystemWords()[0], 77);
        e.PushHeadingSource(1003); // present: nothing moves
        EXPECT_EQ(vessel->headingObs[0], 1000);
        e.PushHeadingSource(42); // new on a full run: the tenth slot goes
        EXPECT_EQ(vessel->headingObs[0], 42);
        EXPECT_EQ(vessel->headingObs[1], 1000);
        EXPECT_EQ(vessel->headingObs[9], 1008);
        e.PushHeaveSource(5);
        EXPECT_EQ(vessel->heaveObs[0], 5);
        EXPECT_EQ(vessel->heaveObs[1], 0);
    }
    // Destroying the entry leaves the object as it was written.
    EXPECT_EQ(vessel->headingObs[0], 42);
    EXPECT_EQ(vessel->computedAttitude[0], 77);

    // Object 3 takes no heading source: its first slot stays 0 after the push. An entry without an
    // object has nothing to write, and WriteBack returns 0.
    CObjectEntry streamer(v.objects.FindById(3));
    streamer.PushHeadingSource(9);
    EXPECT_EQ(v.objects.FindById(3)->headingObs[0], 0);
    CObjectEntry detached;
    EXPECT_EQ(detached.WriteBack(), 0);
}

TEST(ObjectEntry, PositionLevels)
{
    const struct
    {
        const char* what;
        std::vector<int> active;
        int object;
        int expected;
    } cases[] = {
        {"nothing active", {}, 1, 1},
        {"one antenna", kAntennaA, 1, 1},
        {"two antennas", Join({kAntennaA, kAntennaB}), 1, 2},
        {"two antennas and a used linked node", Join({kAntennaA, kAntennaB, kUsbl}), 1, 3},
        {"USBL fixes the fish once", kUsbl, 2, 1},
        {"a streamer", kAntennaA, 3, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vessel v;
        const CAdjustDef* a = v.Computation(c.active);
        CObjectEntry e(v.objects.FindById(c.object));
        EXPECT_EQ(e.GetPositionLevel(&v.systems, &v.observations, &v.nodes, a), c.expected);
        // The maximum over the list must equal the level of the computation added here, so one
        // expected value covers both calls.
        EXPECT_EQ(e.GetMaxPositionLevel(&v.computations, &v.systems, &v.observations, &v.nodes), c.expected);
    }
    Vessel v;
    CObjectEntry e(v.objects.FindById(1));
    // A missing system list gives -1, which cannot be mistaken for a level, as those start at 1
    // here.
    EXPECT_EQ(e.GetPositionLevel(nullptr, &v.observations, &v.nodes, nullptr), -1);
    // Without a computation every observation counts.
    EXPECT_EQ(e.GetPositionLevel(&v.systems, &v.observations, &v.nodes, nullptr), 3);
}

TEST(ObjectEntry, PositionSystems)
{
    // The count runs over the whole list of computations. The fish gets one system from the USBL;
    // the vessel gets none, although an antenna is active in both.
    Vessel v;
    v.Computation(Join({kAntennaA, kUsbl}));
    v.Computation(kAntennaB);
    EXPECT_EQ(CObjectEntry(v.objects.FindById(2))
                  .CountPositionSystems(&v.computations, &v.systems, &v.observations, &v.nodes),
              1);
    EXPECT_EQ(CObjectEntry(v.objects.FindById(1))
                  .CountPositionSystems(&v.computations, &v.systems, &v.observations, &v.nodes),
              0);
}

TEST(ObjectEntry, RefreshKeepsTheBearingOnlyWithTwoAntennas)
{
    for (bool twoAntennas : {true, false})
    {
        SCOPED_TRACE(twoAntennas ? "two antennas" : "one antenna");
        Vessel v;
        v.Computation(twoAntennas ? Join({kAntennaA, kAntennaB}) : kAntennaA);
        sObjDef* vessel = v.objects.FindById(1);
        // The fish's heading is no candidate for the vessel, so Refresh drops it and the gyro
        // moves up from slot 1 to 0.
        vessel->headingObs[0] = Vessel::kFishHeading; // starts on the fish
        vessel->headingObs[1] = Vessel::kGyro;
        vessel->headingObs[2] = -2;
        CObjectEntry e(vessel);
        e.Refresh(&v.computations, &v.systems, &v.observations, &v.nodes, &v.objects, nullptr);
        EXPECT_EQ(e.GetLevel(), twoAntennas ? 2 : 1);
        EXPECT_EQ(e.FindHeadingSlot(Vessel::kFishHeading), -1);
        EXPECT_EQ(e.FindHeadingSlot(Vessel::kGyro), 0);
        EXPECT_EQ(e.FindHeadingSlot(Vessel::kBearing), twoAntennas ? 1 : -1);
        // With two antennas the bearing holds slot 1 and pushes the course further back, so the
        // check only asks that the course comes behind the gyro.
        EXPECT_GE(e.FindHeadingSlot(Vessel::kCourse), 1);
        EXPECT_EQ(e.SystemWords()[0], Vessel::kCourse);
        EXPECT_EQ(e.SystemWords()[1], twoAntennas ? Vessel::kBearing : 0);
        EXPECT_EQ(vessel->headingObs[0], Vessel::kGyro);
        // Pitch needs level 3: neither level keeps it.
        EXPECT_EQ(e.FindAttitudeSlot(Vessel::kPitch), -1);
    }
}

TEST(ObjectEntry, RefreshOffersTheObjectTheFishHangsOn)
{
    Vessel v;
    v.Computation(Join({kAntennaA, kUsbl}));
    sObjDef* fish = v.objects.FindById(2);
    fish->headingObs[0] = 3; // an object that is no candidate
    CObjectEntry e(fish);
    e.Refresh(&v.computations, &v.systems, &v.observations, &v.nodes, &v.objects, nullptr);
    EXPECT_EQ(e.FindHeadingSlot(3), -1);
    // The fish has no computed-attitude system: its course stays the -1
    // placeholder, then the vessel it hangs on.
    EXPECT_EQ(e.FindHeadingSlot(-1), 0);
    EXPECT_EQ(e.FindHeadingSlot(1), 1);
    // A candidate fills one run only.
    EXPECT_EQ(e.FindAttitudeSlot(1), -1);
}

TEST(ObjectEntry, UpdateSourcesWithoutSystemRemovesOnlyRovDepth)
{
    Vessel v;
    CAdjustDef* a = v.Computation({Vessel::kFishHeading, Vessel::kRovDepth});
    sObjDef* fish = v.objects.FindById(2);
    CObjectEntry e(fish, FALSE);
    e.UpdateSources(a, nullptr, nullptr, &v.computations, &v.systems, &v.observations, &v.nodes, &v.objects, nullptr,
                    FALSE);
    EXPECT_EQ(e.FindHeadingSlot(Vessel::kFishHeading), 0);
    // Stops here if the depth was never added, because its absence further down would then prove
    // nothing.
    ASSERT_EQ(fish->heaveObs[0], Vessel::kRovDepth);

    // Only the computation stops using the two observations; their definitions stay in the list.
    // The next call passes no system and so keeps the unused heading.
    a->DisableObservation(v.observations.FindById(Vessel::kFishHeading));
    a->DisableObservation(v.observations.FindById(Vessel::kRovDepth));
    e.UpdateSources(a, nullptr, nullptr, &v.computations, &v.systems, &v.observations, &v.nodes, &v.objects, nullptr,
                    FALSE);
    EXPECT_EQ(e.FindHeadingSlot(Vessel::kFishHeading), 0);
    EXPECT_EQ(e.FindHeaveSlot(Vessel::kRovDepth), -1);

    // With the system given, a source that is no longer used goes.
    e.UpdateSources(a, v.systems.FindById(40), nullptr, &v.computations, &v.systems, &v.observations, &v.nodes,
                    &v.objects, nullptr, FALSE);
    EXPECT_EQ(e.FindHeadingSlot(Vessel::kFishHeading), -1);
}

TEST(ObjectEntry, Validation)
{
    Vessel v;
    sObjDef* vessel = v.objects.FindById(1);
    vessel->priorityNode = 999;
    vessel->squatModel = 7;
    vessel->settingF1 = 555;
    vessel->settingF2 = Vessel::kGyro;
    vessel->vesselFlag = 1;
    vessel->settingJ[0] = 555;
    vessel->settingJ[3] = Vessel::kGyro;
    vessel->settingI = 2;
    CObjectEntry e(vessel);
    auto origin = deftest::Node(100, 3, 1);
    Add(v.nodes, origin);
    e.ValidatePriorityNode(&v.nodes);
    e.ValidateSquatSettings(&v.observations);
    e.ValidateObservationBlock(&v.observations);
    EXPECT_EQ(vessel->squatModel, -1);
    EXPECT_EQ(vessel->settingF1, 0);
    EXPECT_EQ(vessel->settingF2, Vessel::kGyro);
    EXPECT_EQ(vessel->settingJ[0], 0);
    // A valid id keeps its index: slot 0 is cleared, but the gyro does not move down from slot 3.
    // settingI falls from 2 to 1, matching the one id left.
    EXPECT_EQ(vessel->settingJ[3], Vessel::kGyro);
    EXPECT_EQ(vessel->settingI, 1);
    EXPECT_EQ(vessel->vesselFlag, 1);
    // The flag changes on the object after the entry was built, and the check still sees it. A
    // flag of 1 was kept, but 2 becomes -1 and empties the block, the valid gyro included.
    vessel->vesselFlag = 2;
    e.ValidateObservationBlock(&v.observations);
    EXPECT_EQ(vessel->vesselFlag, -1);
    EXPECT_EQ(vessel->settingI, 0);
    EXPECT_EQ(vessel->settingJ[3], 0);
}
