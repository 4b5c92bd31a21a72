/*
 * Checks node and system definitions: how ids are formed, how older blocks are converted on
 * reading, how nodes are sorted, copied and linked through header records, and how systems are
 * compared and their driver codes brought up to date. Records come from Node and Sys, are copied
 * into lists, and are read back either directly or through a database image in a temporary
 * directory. Many results depend on list order, so the order of the additions matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "libraries/database/HdrConverters.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/SystemDriverCodes.h"
#include "libraries/database/tests/deflist_fixture.h"

using namespace deftest;
using dbtest::DbBuilder;
using dbtest::TempDir;

namespace
{

// Version 2 is the default because migration leaves the driver code of such a record alone;
// version 0 makes it go through the conversion.
sSysDef Sys(int id, int type, int driver = 0, int version = 2)
{
    auto s = Zeroed<sSysDef>();
    s.recordSize = sizeof(sSysDef);
    s.version = int16_t(version);
    s.id = id;
    s.type = type;
    s.driverCode = driver;
    std::snprintf(s.name, sizeof s.name, "system %d", id);
    return s;
}

} // namespace

TEST(NodeDef, IdsAndSatelliteNodes)
{
    auto fixed = Node(0, 2, -2);
    fixed.number = 7;
    // The id is type * 10000 + number, so type 2 and number 7 give 20007; type 0 has no id and
    // gives -1.
    EXPECT_EQ(MakeNodeId(fixed), 20007);
    fixed.type = 0;
    EXPECT_EQ(MakeNodeId(fixed), -1);

    sNodeDef sat;
    MakeSatelliteNode(&sat, 12);
    EXPECT_EQ(sat.id, 50012);
    EXPECT_STREQ(sat.name, "GNSS PRN 12");
    // The id of a satellite node is 50000 + PRN and does not come from its number, which is -1.
    EXPECT_EQ(sat.number, -1);
    EXPECT_EQ(sat.objectId, -1);
    EXPECT_EQ(sat.referenceIndex, -2);

    CNodeDefList nodes;
    Add(nodes, sat);
    Add(nodes, Node(20007, 2, -2));
    Add(nodes, Node(40003, 4, 1));
    EXPECT_EQ(nodes.GetNodeIdByNumber(20007), 20007);
    EXPECT_EQ(nodes.GetNodeIdByNumber(0), -1);
    EXPECT_EQ(nodes.GetSatellitePrn(50012), 12);
    EXPECT_EQ(nodes.GetSatellitePrn(20007), -1);
    EXPECT_EQ(nodes.GetSatellitePrn(0), 0);
    EXPECT_EQ(nodes.GetSatelliteNodeId(12, 21), 50012);
    // The second argument decides as well: for the same PRN, 21 gives the satellite node and 1
    // gives -1.
    EXPECT_EQ(nodes.GetSatelliteNodeId(12, 1), -1);
    EXPECT_EQ(nodes.GetObjectOfNode(40003), 1);
    EXPECT_EQ(nodes.CountNodesOfObject(1), 1);
    EXPECT_EQ(nodes.CountNodesOfObject(0), -1);
}

TEST(NodeDef, OldBlockConvertsAndGetsAttributeDefaults)
{
    TempDir dir;
    Bytes old(112, 0);
    PutAt(old, 0, int32_t(40002));
    PutAt(old, 4, int32_t(2));
    std::memcpy(old.data() + 12, "Crane tip", 9);
    PutAt(old, 76, int32_t(4));
    PutAt(old, 80, int32_t(1));
    PutAt(old, 88, 1.5);
    PutAt(old, 104, -2.0);
    CFile in(dir.Write("n.db", DbBuilder().Add(6, old).Image()).c_str(), CFile::modeRead);
    // Skips the 4-byte block count so that ReadBlock starts at the block header.
    in.Seek(4, CFile::begin);
    CNodeDefList nodes;
    ASSERT_EQ(nodes.ReadBlock(in), 1);
    ASSERT_EQ(nodes.GetCount(), 1);
    const sNodeDef& n = *nodes.GetAt(0);
    EXPECT_EQ(n.id, 40002);
    EXPECT_STREQ(n.name, "Crane tip");
    EXPECT_EQ(n.type, 4);
    EXPECT_EQ(n.objectId, 1);
    // Neither this -1 nor the unit code 25 below is stored in the old record; the conversion
    // supplies them.
    EXPECT_EQ(n.referenceIndex, -1);
    EXPECT_EQ(n.x, 1.5);
    EXPECT_EQ(n.z, -2.0);
    EXPECT_EQ(n.attribute0, 1);
    EXPECT_EQ(n.unitCode, 25);
    EXPECT_EQ(n.coordinateKind, 2);
}

TEST(NodeDef, GeometryKeepsToTheObjectAndTolerance)
{
    CNodeDefList nodes;
    Add(nodes, Node(30001, 3, 1, 0, 5, 1));
    Add(nodes, Node(30002, 3, 2, 9, 5, 1));      // same Y, Z on another object
    Add(nodes, Node(30003, 3, 1, 4, 5.0004, 1)); // within 1 mm
    // Alignment along axis 0 means that the other two coordinates agree: Y 5 and Y 5.0004 differ
    // by 0.4 mm. The node itself is not counted, so the count is 1.
    EXPECT_EQ(nodes.FindAlignedNode(30001, 0)->id, 30003);
    EXPECT_EQ(nodes.CountAlignedNodes(30001, 0), 1);
    EXPECT_EQ(nodes.FindAlignedNode(30001, 1), nullptr);
    EXPECT_EQ(nodes.CountAlignedNodes(99, 0), 0);

    // X differs by half a millimetre: Y decides.
    CNodeDefList sort;
    Add(sort, Node(30001, 3, 1, 1.0005, 3, 0));
    Add(sort, Node(30002, 3, 1, 1.0, 1, 0));
    Add(sort, Node(30003, 3, 1, -4, 9, 0));
    ASSERT_EQ(sort.SortByAxis(0, FALSE), 1);
    EXPECT_EQ(sort.GetAt(0)->id, 30003);
    EXPECT_EQ(sort.GetAt(1)->id, 30002);
    EXPECT_EQ(sort.GetAt(2)->id, 30001);
    sort.SortByAxis(0, TRUE);
    EXPECT_EQ(sort.GetAt(0)->id, 30001);

    CObjDefList objects;
    sObjDef o;
    InitObjDef(&o);
    // Object 2 is added before object 1 so that list order can be told from id order in the result
    // below.
    o.id = 2;
    Add(objects, o);
    o.id = 1;
    Add(objects, o);
    CNodeDefList grouped;
    Add(grouped, Node(20001, 2, -2, 0, 0, 0));
    Add(grouped, Node(30005, 3, 1, 5, 0, 0));
    Add(grouped, Node(30006, 3, 2, 1, 0, 0));
    Add(grouped, Node(30004, 3, 1, 2, 0, 0));
    ASSERT_EQ(grouped.SortByObjectAndAxis(&objects, 0, FALSE), 1);
    std::vector<int> ids;
    for (const sNodeDef* n : grouped)
        ids.push_back(n->id);
    // Groups follow the object list: 30006 of object 2, then object 1 by X (2 before 5), and last
    // 20001, whose object -2 is not in the list.
    EXPECT_EQ(ids, (std::vector<int>{30006, 30004, 30005, 20001}));
}

TEST(NodeDef, LinksAndDredgingNodesFromTheHeader)
{
    CNodeDefList nodes;
    Add(nodes, Node(30001, 3, 1, 0, 0, 0, 1));
    Add(nodes, Node(30002, 3, 2, 0, 0, 0, 2));
    Add(nodes, Node(30003, 3, 2, 0, 0, 0, 3));
    Add(nodes, Node(30004, 3, 1, 0, 0, 0, 4));

    CHdrList header;
    // An empty header list gives -1; once it has records, an object without a link gives 0.
    EXPECT_EQ(nodes.FindLinkNodeOnObject(1, &header), -1);
    AddHdr(header, 230, Words({1, 4}, 112)); // same object: not a link between objects
    AddHdr(header, 230, Words({2, 4}, 112));
    AddHdr(header, 230, Words({3, 1}, 112));
    // Record 1-4 is passed over because both nodes are on object 1. In record 2-4 the end on
    // object 1 is node 4, hence 30004.
    EXPECT_EQ(nodes.FindLinkNodeOnObject(1, &header), 30004);
    EXPECT_EQ(nodes.FindLinkNode(2, &header)->id, 30002);
    EXPECT_EQ(nodes.FindLinkNodeOnObject(7, &header), 0);
    EXPECT_EQ(nodes.CountObjectLinks(1, &header), 2);

    CNodeDefList linked;
    // Node number 4 occurs in records 1-4 and 2-4. Here the link within one object counts too, so
    // nodes 1 and 2 are copied.
    EXPECT_TRUE(CNodeDefList::CopyLinkedNodes(&linked, 4, &nodes, &header, FALSE));
    std::vector<int> ids;
    for (const sNodeDef* n : linked)
        ids.push_back(n->id);
    EXPECT_EQ(ids, (std::vector<int>{30001, 30002}));
    EXPECT_FALSE(CNodeDefList::CopyLinkedNodes(&linked, 99, &nodes, &header, TRUE));

    Bytes dredge = Words({5, 0, 1, 2}, 552);
    PutAt(dredge, 44, int32_t(1));
    AddHdr(header, 207, dredge);
    AddHdr(header, 217, Words({0, 0, 0, 3}, 200));
    AddHdr(header, 217, Words({0, 0, 0, 0}, 200));
    CNodeDefList dredging;
    // Node numbers 1, 2 and 3 stand in the records and make up the result; the last record is all
    // zero and adds none. The argument 5 matches word 0 of record 207, -1 gives the same count,
    // and 6 matches nothing.
    EXPECT_EQ(nodes.CopyDredgingNodes(&dredging, 5, &header), 3);
    EXPECT_EQ(nodes.CopyDredgingNodes(&dredging, -1, &header), 3);
    EXPECT_EQ(nodes.CopyDredgingNodes(&dredging, 6, &header), 0);
}

TEST(NodeDef, CopiesSkipHeldIdsAndViewsPointIntoTheSource)
{
    CNodeDefList source;
    Add(source, Node(30001, 3, 1));
    Add(source, Node(30002, 3, 2));
    Add(source, Node(20001, 2, -2));
    CNodeDefList target;
    EXPECT_TRUE(CNodeDefList::CopyNodesOfObject(&target, 1, &source, FALSE));
    // TRUE appends instead of replacing, but node 30001 is already held, so nothing is copied and
    // the result is FALSE.
    EXPECT_FALSE(CNodeDefList::CopyNodesOfObject(&target, 1, &source, TRUE));
    EXPECT_TRUE(CNodeDefList::CopyNodesOfType(&target, 2, &source, TRUE));
    EXPECT_EQ(target.GetCount(), 2);

    CNodeDefView view;
    EXPECT_TRUE(CNodeDefList::ViewNodesOfObject(&view, 2, &source, FALSE));
    EXPECT_TRUE(CNodeDefList::ViewNodesOfObject(&view, 2, &source, TRUE)); // already present still counts
    ASSERT_EQ(view.GetCount(), 1);
    EXPECT_EQ(view.GetAt(0), source.GetAt(1));

    CNodeDefList ofObject(1, &source, FALSE);
    EXPECT_EQ(ofObject.GetCount(), 1);
    CNodeDefList appended(&source, FALSE);
    // Unlike the filtered copies above, Assign does not skip ids already held: 3 + 3 records.
    appended.Assign(&source, TRUE);
    EXPECT_EQ(appended.GetCount(), 6);

    std::vector<CNodeDefList::sChoice> choices;
    int selected = 0;
    EXPECT_EQ(source.GetNodeChoices(choices, 30002, 0, &selected), 3);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(choices[1].text, CString("node 30002"));
}

TEST(SysDef, ChangeMask)
{
    const sSysDef a = Sys(4, 11, 110001);
    EXPECT_EQ(CompareSystemDefs(a, a), 0);
    struct Case
    {
        const char* what;
        void (*change)(sSysDef&);
        int mask;
    };
    const Case cases[] = {
        {"name", [](sSysDef& s) { std::strcpy(s.name, "other"); }, 0x80},
        {"setting 4 from -1", [](sSysDef& s) { s.interface4 = 3; }, 0},
        {"setting 5", [](sSysDef& s) { s.interface5 = 3; }, 0x04 | 0x08},
        {"header key", [](sSysDef& s) { s.headerKey3 = 1; }, 0x01},
        {"driver", [](sSysDef& s) { s.driverCode = 1; }, 0x02},
        {"value B NaN", [](sSysDef& s) { s.valueB = std::numeric_limits<float>::quiet_NaN(); }, 0x20},
        {"setting E", [](sSysDef& s) { s.settingE = 1; }, 0x200},
    };
    // With -1 on the left side a change of interface4 is not reported, which is why that case has
    // mask 0.
    sSysDef base = a;
    base.interface4 = -1;
    for (const Case& c : cases)
    {
        sSysDef b = base;
        c.change(b);
        EXPECT_EQ(CompareSystemDefs(base, b), c.mask) << c.what;
        sSysDef copy = base;
        // Copies the groups named by the mask, after which a second comparison must no longer
        // report them. Bit 0x20 is exempt because valueB is NaN in one case, and NaN is unequal
        // even to itself.
        CopySystemFields(copy, b, c.mask);
        if (c.mask)
        {
            EXPECT_EQ(CompareSystemDefs(copy, b) & c.mask & ~0x20, 0) << c.what;
        }
    }
    sSysDef nan = base;
    nan.valueB = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(CompareSystemDefs(nan, nan), 0x20);
}

TEST(SysDef, FindersAndHeaderRecordOwners)
{
    CSysDefList systems;
    auto pos = Sys(3, 12);
    pos.headerKey1 = 7;
    pos.headerKey2 = 8;
    pos.headerKey3 = 9;
    Add(systems, pos);
    auto usbl = Sys(4, 2);
    usbl.headerKey1 = 1;
    usbl.headerKey2 = 2;
    Add(systems, usbl);
    auto offset = Sys(5, 16);
    offset.headerKey1 = 1;
    Add(systems, offset);
    Add(systems, Sys(1, 11));
    Add(systems, Sys(9, 45));

    EXPECT_EQ(systems.GetSystemType(4), 2);
    EXPECT_EQ(systems.GetSystemType(0), 0);
    EXPECT_TRUE(systems.HasSatelliteNavigation());
    EXPECT_EQ(systems.GetIdByType(99), -1);
    // Ids 1, 3, 4, 5 and 9 are taken, so 2 is the lowest free one.
    EXPECT_EQ(systems.GetFreeId(), 2);
    EXPECT_EQ(systems.GetIdByName("system 9"), 9);
    EXPECT_EQ(systems.FindOffsetSystem(1)->id, 5);
    EXPECT_EQ(systems.FindOffsetSystem(0), nullptr);

    CHdrList header;
    Bytes r65(60, 0);
    PutAt(r65, 44, int32_t(77)); // no such system: still the answer
    AddHdr(header, 65, r65);
    AddHdr(header, 73, Words({7, 8, 9}, 40));
    AddHdr(header, 258, Words({0, 0, 7, 8, 9}, 40));
    AddHdr(header, 128, Words({1, 2}, 40));
    AddHdr(header, 262, Words({0, 9}, 40));
    AddHdr(header, 70, Words({0, 0, 6}, 40));
    AddHdr(header, 999, Words({1}, 4));
    // Records 65 (offset 44), 262 (word 1) and 70 (word 2) name their system directly, even one
    // that is not listed, such as 77 or 6. Records 73, 258 and 128 are matched by keys: system 5
    // shares the first key of 128, but system 4 has both, 1 and 2. Record 999 gives -1.
    const int expected[] = {77, 3, 3, 4, 9, 6, -1};
    for (int i = 0; i < header.GetCount(); ++i)
        EXPECT_EQ(systems.GetSystemOfHeaderRecord(header.GetAt(i)), expected[i]) << header.GetAt(i)->RecId;

    systems.RenumberPositionKey(7, 70);
    EXPECT_EQ(systems.FindById(3)->headerKey1, 70);

    CSysDefList empty;
    systems.CopyInPlace(&empty);
    EXPECT_EQ(systems.GetCount(), 0);
    CSysDefList two;
    Add(two, Sys(1, 1));
    Add(two, Sys(2, 2));
    systems.CopyInPlace(&two);
    EXPECT_EQ(systems.Compare(two), 0);
}

TEST(SysDef, ReadBlockPrefersTheNewestBlockAndMigratesDriverCodes)
{
    TempDir dir;
    // Block 43 with a version-0 record of an old driver code, and a record of
    // a retired code.
    Bytes current;
    for (const sSysDef& s : {Sys(1, 5, 1055, 0), Sys(2, 15, 1503, 0), Sys(3, 18, 180083, 2), Sys(4, 5, 1055, 2)})
        current.insert(current.end(), reinterpret_cast<const uint8_t*>(&s),
                       reinterpret_cast<const uint8_t*>(&s) + sizeof s);
    Bytes older(512, 0);
    {
        CFile in(dir.Write("s.db", DbBuilder().Add(27, older).Add(43, current).Image()).c_str(), CFile::modeRead);
        CSysDefList systems;
        // The file is still at position 0, because ReadBlock has to choose among the blocks: 27
        // comes first in the image, yet the four records are those of block 43.
        ASSERT_EQ(systems.ReadBlock(in), 1);
        ASSERT_EQ(systems.GetCount(), 4);
        EXPECT_EQ(systems.GetAt(0)->driverCode, 300001);
        EXPECT_EQ(systems.GetAt(0)->type, 30);
        EXPECT_EQ(systems.GetAt(1)->driverCode, 150003);
        // The replacement of obsolete ids does not depend on the version: this version 2 record
        // changes from 180083 to 180076.
        EXPECT_EQ(systems.GetAt(2)->driverCode, 180076);
        EXPECT_EQ(systems.GetAt(3)->driverCode, 1055); // version 2 keeps its code
    }
    {
        // Only the 148-byte layout: converted, then migrated.
        sSysDef s = Sys(6, 15, 1503, 0);
        Bytes old148(148, 0);
        ConvertSystem776To148(old148.data(), &s);
        CFile in(dir.Write("s2.db", DbBuilder().Add(2, old148).Image()).c_str(), CFile::modeRead);
        CSysDefList systems;
        ASSERT_EQ(systems.ReadBlock(in), 1);
        ASSERT_EQ(systems.GetCount(), 1);
        EXPECT_EQ(systems.GetAt(0)->id, 6);
    }
    {
        CFile in(dir.Write("s3.db", DbBuilder().Add(33, Bytes(4)).Image()).c_str(), CFile::modeRead);
        CSysDefList systems;
        // Four bytes are less than one record; reading still succeeds and leaves an empty list.
        EXPECT_EQ(systems.ReadBlock(in), 1);
        EXPECT_EQ(systems.GetCount(), 0);
    }
}

TEST(SysDef, DriverCodeMigration)
{
    struct Case
    {
        int version, code, type, newCode, newType;
        bool result;
    };
    // The result is true where the record was already current and false where it had an old
    // version, even if its code stays the same, as 150133 does. A four-digit code is split in two:
    // 1503 becomes 15 * 10000 + 3 = 150003, and 1072 becomes 100072. Code 1055 has a mapping of
    // its own that also changes the type.
    const Case cases[] = {
        {2, 1055, 5, 1055, 5, true},
        {0, 1055, 5, 300001, 30, false},
        {0, 1503, 15, 150003, 15, false},
        {0, 150133, 15, 150133, 15, false},
        {0, 100072, 7, 312001, 7, false},
        {0, 1072, 10, 100072, 10, false},
        // Negative codes read from a damaged file (little-endian 00000080 and
        // ffffffff) are kept without arithmetic on them.
        {0, int(0x80000000u), 5, int(0x80000000u), 5, false},
        {0, int(0xffffffffu), 5, int(0xffffffffu), 5, false},
    };
    for (const Case& c : cases)
    {
        sSysDef s = Sys(1, c.type, c.code, c.version);
        EXPECT_EQ(MigrateSystemDriverCode(&s), c.result) << c.code;
        EXPECT_EQ(s.driverCode, c.newCode) << c.code;
        EXPECT_EQ(s.type, c.newType) << c.code;
    }
    EXPECT_FALSE(MigrateSystemDriverCode(nullptr));
}

TEST(SysDef, ObsoleteDriverIdsAreReplacedOnce)
{
    struct Case
    {
        int code, newCode;
    };
    // The successor of an obsolete id is never replaced again, and current ids stay.
    const Case cases[] = {{200188, 200057}, {180083, 180076}, {120245, 120231}, {50203, 50185},
                          {30181, 30169},   {200057, 200057}, {1055, 1055},     {0, 0}};
    CSysDefList systems;
    for (const Case& c : cases)
        systems.Adopt(CSysDefList::NewCopy(Sys(int(systems.GetCount()) + 1, c.code / 10000, c.code)));
    // TRUE reports that at least one id was replaced; a second run finds nothing left to replace
    // and gives FALSE.
    EXPECT_TRUE(ReplaceObsoleteDriverIds(systems));
    for (int i = 0; i < systems.GetCount(); ++i)
        EXPECT_EQ(systems.GetAt(i)->driverCode, cases[i].newCode) << cases[i].code;
    EXPECT_FALSE(ReplaceObsoleteDriverIds(systems));
    CSysDefList empty;
    EXPECT_FALSE(ReplaceObsoleteDriverIds(empty));
}
