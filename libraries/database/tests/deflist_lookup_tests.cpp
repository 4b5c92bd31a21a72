/*
 * Checks that an observation definition leads to the header record that defines it, and that
 * systems, observations and nodes are arranged into the expected trees. The lookup cases run on
 * Survey, a small header list with matching systems and nodes, and name the wanted record by its
 * position there, so the order of additions is part of the test data. The tree cases build their
 * own lists and compare item counts, images and record pointers.
 */
#include <gtest/gtest.h>

#include "libraries/database/DefTreeItems.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrObservationLookup.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/tests/deflist_fixture.h"

using namespace deftest;

namespace
{

// Size and version stay zero; the id, type, name and three header keys are enough for lookups in
// memory.
sSysDef LookupSys(int id, int type, int key1 = 0, int key2 = 0, int key3 = 0)
{
    auto s = Zeroed<sSysDef>();
    s.id = id;
    s.type = type;
    s.headerKey1 = key1;
    s.headerKey2 = key2;
    s.headerKey3 = key3;
    std::snprintf(s.name, sizeof s.name, "system %d", id);
    return s;
}

struct Survey
{
    CHdrList header;
    CSysDefList systems;
    CNodeDefList nodes;
    Survey()
    {
        Add(systems, LookupSys(3, 12, 7, 8, 9)); // position system of record 205/258 keys
        Add(systems, LookupSys(4, 3, 1, 2));     // attitude sensor of record 226 keys
        Add(nodes, Node(30001, 3, 1, 0, 0, 0, 1));
        Add(nodes, Node(30002, 3, 1, 0, 0, 0, 2));
        sNodeDef sat;
        MakeSatelliteNode(&sat, 12);
        Add(nodes, sat);
        AddHdr(header, 65, Words({0, 6}, 60));           // 0: observation number 6
        AddHdr(header, 65, Words({0, 7}, 60));           // 1: observation number 7
        // Word 0 is 7 here and in the next record, but the other words differ from the keys 7, 8,
        // 9 of system 3, so neither belongs to it.
        AddHdr(header, 205, Words({7, 2, 0}, 40));       // 2: position, node 2, other keys
        AddHdr(header, 205, Words({7, 1, 0}, 40));       // 3: position, node 1, other keys
        AddHdr(header, 258, Words({0, 0, 7, 1, 8}, 60)); // 4: keys 7, 1, 8: no system
        AddHdr(header, 205, Words({7, 8, 9}, 40));       // 5: system 3, word 1 = 8
        AddHdr(header, 129, Words({4, 12}, 40));         // 6: GPS number 4, PRN 12
        AddHdr(header, 226, Words({0, 1, 2}, 40));       // 7: attitude of system 4
        AddHdr(header, 173, Words({9}, 40));             // 8: side scan of system 9
    }
    const sHdrEntry* Find(const sObsDef& o) { return FindObservationHdrEntry(&o, &header, &systems, &nodes); }
};

} // namespace

TEST(HdrObservationLookup, FindsTheDefiningRecord)
{
    Survey s;
    struct Case
    {
        const char* what;
        sObsDef obs;
        int entry; // index in the header list, -1 for none
    };
    auto numbered = [](int type, int number, int system = 0, int from = 0, int to = 0) {
        return Obs(1, system, type, from, to, number);
    };
    // Type 20 needs both its number and the satellite at its end node: number 4 with node 50012
    // means PRN 12 and finds entry 6, while node 30001 is no satellite. For type 74 the number is
    // the record type, so 173 on system 9 finds entry 8 and 172 nothing. Node 30002 has number 2,
    // which word 1 of entry 5 does not match.
    const Case cases[] = {
        {"range 7", numbered(1, 7), 1},
        {"layback 6", numbered(97, 6), 0},
        {"type 0", numbered(0, 7), -1},
        {"derived observation", numbered(1, -7), -1},
        {"unknown number", numbered(1, 8), -1},
        {"GPS pseudo-range", numbered(20, 4, 0, 0, 50012), 6},
        {"GPS of another PRN", numbered(20, 4, 0, 0, 30001), -1},
        {"latitude of node 8 on system 3", numbered(30, 0, 3, 30002), -1},
        {"pitch of system 4", numbered(46, 0, 4), 7},
        {"pitch of system 5", numbered(46, 0, 5), -1},
        {"side scan 173", numbered(74, 173, 9), 8},
        {"side scan not 173", numbered(74, 172, 9), -1},
        {"unsupported type", numbered(14, 1), -1},
    };
    for (const Case& c : cases)
    {
        const sHdrEntry* e = s.Find(c.obs);
        if (c.entry < 0)
        {
            EXPECT_EQ(e, nullptr) << c.what;
        }
        else
        {
            EXPECT_EQ(e, s.header.GetAt(c.entry)) << c.what;
        }
    }

    // A position record is matched by the record's system and the node number.
    Survey p;
    // With number 8 the node fits entry 5, where word 1 is at once the second key of system 3 and
    // the node number.
    p.nodes.GetAt(0)->number = 8;
    p.nodes.GetAt(0)->id = 30008;
    EXPECT_EQ(p.Find(numbered(31, 0, 3, 30008)), p.header.GetAt(5));
    EXPECT_EQ(p.Find(numbered(31, 0, 3, 39999)), nullptr); // no such node
    EXPECT_EQ(FindObservationHdrEntry(nullptr, &p.header, &p.systems, &p.nodes), nullptr);
}

TEST(DefTree, SystemObservationTree)
{
    CSysDefList systems;
    Add(systems, LookupSys(1, 18)); // time synchronisation: never shown
    Add(systems, LookupSys(2, 16)); // offset system
    Add(systems, LookupSys(3, 11)); // no observations: removed again
    Add(systems, LookupSys(4, 5));
    CObsDefList obs;
    Add(obs, Obs(1000001, 1, 1));
    Add(obs, Obs(37000001, 2, 37));
    Add(obs, Obs(46000040, 4, 46));
    Add(obs, Obs(47000041, 4, 47));

    CDefTree tree;
    // Of the four systems just system 4 remains, with its two observations: TRUE also leaves out
    // the offset system 2 and its observation.
    FillSystemObservationTree(0, CDefTree::kRoot, &tree, &obs, &systems, TRUE);
    ASSERT_EQ(tree.GetCount(), 3);
    EXPECT_EQ(tree.GetAt(0).text, CString("system 4"));
    EXPECT_EQ(tree.GetAt(0).image, 40 + 5);
    EXPECT_EQ(tree.GetAt(0).kind, eDefTreeKind::System);
    EXPECT_EQ(tree.GetAt(1).parent, 0);
    EXPECT_EQ(tree.GetAt(1).image, 87 + GetObsTypeImageIndex(46));
    EXPECT_EQ(tree.GetAt(2).record, obs.GetAt(3));

    tree.Clear();
    FillSystemObservationTree(0, CDefTree::kRoot, &tree, &obs, &systems, FALSE);
    // FALSE brings back system 2 and its one observation: 3 + 2 items.
    EXPECT_EQ(tree.GetCount(), 5);
    tree.Clear();
    FillSystemObservationTree(1, CDefTree::kRoot, &tree, &obs, &systems, FALSE);
    EXPECT_EQ(tree.GetCount(), 4);
    // The tree is not cleared before this call: mode 5 adds nothing, and the result equals the 4
    // items already present.
    EXPECT_EQ(FillSystemObservationTree(5, CDefTree::kRoot, &tree, &obs, &systems, FALSE), 4);
    EXPECT_EQ(tree.GetCount(), 4);
}

TEST(DefTree, ListTreesAndObjectHelpers)
{
    CNodeDefList nodes;
    Add(nodes, Node(10001, 1, -2));
    Add(nodes, Node(30001, 3, 1));
    Add(nodes, Node(30002, 3, 2));
    CObsDefList obs;
    Add(obs, Obs(33001001, 6, 33, 10001, 0));
    Add(obs, Obs(33001002, 6, 33, 10001, 0));
    Add(obs, Obs(1000001, 6, 1, 30001, 30002));
    Add(obs, Obs(1000002, 7, 1, 30002, 30001));

    CDefTree tree;
    // System 6 has three observations, but the two of type 33 share start node 10001 and become
    // one node item, which leaves two items.
    EXPECT_EQ(AddSystemObservationsToTree(obs, &tree, CDefTree::kRoot, 6, 87, &nodes, 20), 2);
    EXPECT_EQ(tree.GetAt(0).kind, eDefTreeKind::Node); // the reference station, once
    EXPECT_EQ(tree.GetAt(0).image, 20 + GetNodeTypeImageIndex(1, FALSE, FALSE));
    EXPECT_EQ(AddNodeObservationsToTree(obs, &tree, 0, 10001, 87), 0); // corrections are left out
    // Node 30001 starts one observation and ends another, yet one item is added.
    EXPECT_EQ(AddNodeObservationsToTree(obs, &tree, 0, 30001, 87), 1);
    EXPECT_EQ(AddObjectNodesToTree(nodes, &tree, 0, 1, 10), 1);

    CObjDefList objects;
    sObjDef o;
    InitObjDef(&o);
    o.id = 2;
    o.type = 13;
    Add(objects, o);
    CSysDefList systems;
    Add(systems, LookupSys(6, 1));
    Add(systems, LookupSys(7, 38));
    EXPECT_TRUE(is_bundle_or_pipe_observation(obs.GetAt(3), &nodes, &objects, &systems)); // from the bundle
    // Ending on the bundle is not enough: this one starts on object 1 and ends at node 30002 on
    // object 2.
    EXPECT_FALSE(is_bundle_or_pipe_observation(obs.GetAt(2), &nodes, &objects, &systems));
    // Object 1 is not in the object list and there is no end node, so type 38 of system 7 decides.
    auto bundleSensor = Obs(1000003, 7, 1, 30001, 0);
    EXPECT_TRUE(is_bundle_or_pipe_observation(&bundleSensor, &nodes, &objects, &systems));

    const sSysDef six = LookupSys(6, 1), none = LookupSys(9, 1);
    EXPECT_EQ(GetSystemObjectId(&six, &obs, &nodes), -2); // its first observation starts at a station
    // A system without observations gives 0, whereas a null observation list gives -1.
    EXPECT_EQ(GetSystemObjectId(&none, &obs, &nodes), 0);
    EXPECT_EQ(GetSystemObjectId(&six, nullptr, &nodes), -1);
}
