/*
 * Checks object definitions: their defaults, the values completed from header records, priorities,
 * settings shared between objects, and relations found through nodes, observations and links. The
 * later tests feed hand-built bytes of older layouts through ReadBlock and ReadSettings and
 * compare the resulting fields, and also write current records and read them back. Objects builds
 * a list in argument order, and the tests address its records by that position.
 */
#include <gtest/gtest.h>

#include <climits>

#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/tests/deflist_fixture.h"

using namespace deftest;
using dbtest::DbBuilder;
using dbtest::TempDir;

namespace
{

sObjDef Obj(int id, int type, int priority = -1)
{
    sObjDef o;
    InitObjDef(&o);
    o.id = id;
    o.type = type;
    o.priority = priority;
    std::snprintf(o.name, sizeof o.name, "object %d", id);
    return o;
}

CObjDefList Objects(std::initializer_list<sObjDef> records)
{
    CObjDefList list;
    for (const sObjDef& r : records)
        Add(list, r);
    return list;
}

std::vector<int> Priorities(const CObjDefList& list)
{
    std::vector<int> p;
    for (const sObjDef* o : list)
        p.push_back(o->priority);
    return p;
}

} // namespace

TEST(ObjDef, NewRecordAndTypeFromId)
{
    sObjDef o;
    InitObjDef(&o);
    EXPECT_EQ(o.recordSize, 384u);
    EXPECT_EQ(o.version, 5);
    EXPECT_EQ(o.squatModel, -1);
    EXPECT_EQ(o.settingF3, -1);
    EXPECT_EQ(o.settingH, 5);
    EXPECT_EQ(o.atmosphericPressure, 1.01325f);
    EXPECT_EQ(o.waterDensity, 1000.0f);
    const std::pair<int, int> cases[] = {{-2, 101}, {-1, 102}, {250, 1}, {300, 2}, {499, 3}, {500, 0}, {1, 0}};
    for (auto [id, type] : cases)
        EXPECT_EQ(ObjectTypeFromId(id), type) << id;
}

TEST(ObjDef, CompleteFromHeader)
{
    CObjDefList list = Objects({Obj(250, 0), Obj(251, 0), Obj(1, 0), Obj(2, 0)});
    list.GetAt(2)->squatModel = 0;
    list.GetAt(2)->attitudeObs[0] = 46000120;
    // Heave ids are the attitude ids plus 2. INT32_MAX + 2 would overflow, so this entry gets no
    // heave and the next one moves up: heaveObs[1] is 46000242 and heaveObs[2] stays 0.
    list.GetAt(2)->attitudeObs[1] = INT32_MAX; // no observation's id: no heave beside it
    list.GetAt(2)->attitudeObs[2] = 46000240;
    list.GetAt(2)->waterDensity = 0.0f;
    list.GetAt(1)->vesselFlag = 0;
    CHdrList header;
    // Id 251 alone would mean type 1, but the type 14 in this record takes precedence.
    AddHdr(header, 197, Words({251, 14}, 104));
    Bytes ref1 = Words({1, 10}, 104);
    PutAt(ref1, 12, 2.5f);
    AddHdr(header, 197, ref1);
    AddHdr(header, 213, Words({1, 0, 0, 0, 0, 0, 0, 4}, 32));
    AddHdr(header, 197, Words({2, 10})); // a short record has no reference value
    // Starting from 9.0 shows that a record too short for the value resets the field to 0 and does
    // not leave it alone.
    list.GetAt(3)->referenceValue = 9.0;
    list.CompleteFromHeader(&header);
    EXPECT_EQ(list.GetAt(3)->type, 10);
    EXPECT_EQ(list.GetAt(3)->referenceValue, 0.0);

    EXPECT_EQ(list.GetAt(0)->type, 1);  // a streamer by its id
    EXPECT_EQ(list.GetAt(1)->type, 14); // a towed fish by its reference point
    EXPECT_EQ(list.GetAt(1)->vesselFlag, -1);
    const sObjDef& vessel = *list.GetAt(2);
    EXPECT_EQ(vessel.type, 10);
    EXPECT_EQ(vessel.vesselFlag, 0);
    EXPECT_EQ(vessel.referenceValue, 2.5);
    // A squat model of 0 is replaced by word 7 of record 213, here 4; object 250 starts at -1, has
    // no such record and keeps -1.
    EXPECT_EQ(vessel.squatModel, 4);
    EXPECT_EQ(vessel.heaveObs[0], 46000122);
    EXPECT_EQ(vessel.heaveObs[1], 46000242);
    EXPECT_EQ(vessel.heaveObs[2], 0);
    EXPECT_EQ(vessel.waterDensity, 1000.0f);
    EXPECT_EQ(list.GetAt(0)->squatModel, -1);
}

TEST(ObjDef, FindVesselObject)
{
    // Type 10 wins over list position. The list is a temporary, so the id has to be read within
    // the same statement.
    EXPECT_EQ(Objects({Obj(3, 0), Obj(1, 10)}).FindVesselObject()->id, 1);
    EXPECT_EQ(Objects({Obj(3, 0), Obj(1, 14)}).FindVesselObject()->id, 3);
    EXPECT_EQ(Objects({Obj(5, 1)}).FindVesselObject()->id, 5);
    EXPECT_EQ(CObjDefList().FindVesselObject(), nullptr);
}

TEST(ObjDef, NormalisePriorities)
{
    CObjDefList a = Objects({Obj(1, 10, 0), Obj(2, 1, 0), Obj(3, 2, 7)});
    a.NormalisePriorities();
    // The type 10 object already has priority 0 and keeps it; the others, a second 0 and a 7, drop
    // to -1.
    EXPECT_EQ(Priorities(a), (std::vector<int>{0, -1, -1}));

    CObjDefList b = Objects({Obj(4, 1, -1), Obj(2, 10, 5), Obj(3, 2, 9)});
    b.NormalisePriorities();
    // No object holds 0 here, so the type 10 object gets it and the others are numbered 1 and 2 in
    // list order, whatever they had before.
    EXPECT_EQ(Priorities(b), (std::vector<int>{1, 0, 2}));

    CObjDefList c = Objects({Obj(4, 1, 6)});
    c.NormalisePriorities();
    EXPECT_EQ(Priorities(c), (std::vector<int>{0}));

    EXPECT_EQ(b.GetMaxPriority(), 2);
    // List a is 0, -1, -1 by now: entries of -1 are left out, otherwise the minimum would be -1.
    EXPECT_EQ(a.GetMinPriority(), 0);
    EXPECT_EQ(CObjDefList().GetMaxPriority(), INT_MIN);
    EXPECT_EQ(b.FindByPriority(0)->id, 2);
    EXPECT_EQ(b.FindByPriority(-1), nullptr);
}

TEST(ObjDef, SharedSettings)
{
    CObjDefList defaults = Objects({Obj(1, 10), Obj(2, 1)});
    EXPECT_EQ(defaults.CopyDraftSettingsToAll(nullptr), 0);
    EXPECT_EQ(defaults.GetAt(1)->waterDensity, 1000.0f);

    CObjDefList draft = Objects({Obj(1, 10), Obj(2, 1), Obj(3, 2)});
    // Values that differ from the defaults make object 2 the source, though it is neither the
    // first nor the type 10 object. Without such values, as in the list above, nothing is copied
    // and the result is 0.
    draft.GetAt(1)->waterDensity = 1025.0f;
    draft.GetAt(1)->draftSetting1 = 3;
    EXPECT_EQ(draft.CopyDraftSettingsToAll(nullptr), 1);
    EXPECT_EQ(draft.GetAt(0)->waterDensity, 1025.0f);
    EXPECT_EQ(draft.GetAt(2)->draftSetting1, 3);

    CObjDefList tide = Objects({Obj(1, 10), Obj(2, 1), Obj(3, 2)});
    // Here -1 marks an unset tide priority, which leaves object 2 as the one source of settings.
    for (sObjDef* o : tide)
        o->tidePriority[0] = -1;
    tide.GetAt(1)->tidePriority[0] = 42;
    tide.GetAt(1)->tidePriority[1] = 43;
    EXPECT_EQ(tide.CopyTideSettingsToAll(nullptr), 1);
    EXPECT_EQ(tide.GetAt(0)->tidePriority[1], 43);
    EXPECT_EQ(tide.GetAt(2)->tidePriority[0], 42);
    EXPECT_EQ(CObjDefList().CopyTideSettingsToAll(nullptr), 0);
}

TEST(ObjDef, RelationsThroughNodesObservationsAndLinks)
{
    CObjDefList objects = Objects({Obj(1, 10), Obj(2, 14), Obj(3, 13), Obj(4, 3)});
    objects.GetAt(0)->referenceNode = 30001;
    CNodeDefList nodes;
    Add(nodes, Node(30001, 3, 1, 0, 0, 0, 1));
    Add(nodes, Node(40002, 4, 2, 0, 0, 0, 2));
    Add(nodes, Node(30003, 3, 3, 0, 0, 0, 3));
    Add(nodes, Node(30004, 3, 4, 0, 0, 0, 4));
    Add(nodes, Node(20005, 2, -2, 0, 0, 0, 5));
    CObsDefList obs;
    Add(obs, Obs(1000001, 8, 1, 20005, 30001)); // from a fixed node
    Add(obs, Obs(1000002, 8, 1, 40002, 30001));
    Add(obs, Obs(1000003, 9, 1, 20005, 40002));
    CHdrList header;
    AddHdr(header, 230, Words({3, 4}, 112));
    AddHdr(header, 230, Words({1, 3}, 112));

    EXPECT_EQ(objects.FindObjectOfNode(40002, &nodes)->id, 2);
    // The first observation of system 8 starts at node 20005, which is on no listed object, so the
    // second decides: node 40002 on object 2. System 9 has just a fixed start node, and its end
    // node on object 2 does not count.
    EXPECT_EQ(objects.FindObjectOfSystem(8, &obs, &nodes)->id, 2);
    EXPECT_EQ(objects.FindObjectOfSystem(9, &obs, &nodes), nullptr);
    // Node 40002 starts an observation to node 30001 on object 1, while the fixed node 20005 is
    // passed over. An object that is not in the list, such as 9, gives 0 and not -1.
    EXPECT_EQ(objects.FindConnectingNode(1, 0, &nodes, &obs), 40002);
    EXPECT_EQ(objects.FindConnectingNode(1, 4, &nodes, &obs), -1);
    EXPECT_EQ(objects.FindConnectingNode(9, 0, &nodes, &obs), 0);
    EXPECT_EQ(objects.CountLinkedObjects(3, &nodes, &header), 2);
    EXPECT_EQ(objects.GetObjectAttribute(1), 30001);
    EXPECT_EQ(objects.GetObjectType(0), -1);
    EXPECT_TRUE(objects.IsReferenceNode(30001));
    EXPECT_EQ(objects.FindReferenceNodeOfObject(1, &nodes)->id, 30001);
    EXPECT_EQ(nodes.FindReferenceNode(30001, &objects)->id, 30001);

    CObjDefList target;
    EXPECT_TRUE(CObjDefList::CopyObservingObjects(&target, 1, &objects, &nodes, &obs, FALSE));
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(target.GetAt(0)->id, 2);
    EXPECT_TRUE(CObjDefList::CopyPipeBundles(&target, &objects, &nodes, &header, FALSE));
    std::vector<int> ids;
    for (const sObjDef* o : target)
        ids.push_back(o->id);
    // FALSE has dropped object 2 from the target. The bundle, object 3 of type 13, comes first,
    // then its partners in record order: 4 from record 3-4 and 1 from record 1-3.
    EXPECT_EQ(ids, (std::vector<int>{3, 4, 1}));
    EXPECT_FALSE(CObjDefList::CopyLinkedObjects(&target, 99, &objects, &nodes, &header, TRUE));
    EXPECT_TRUE(CObjDefList::CopyObjectsOfType(&target, 14, &objects, TRUE));
    // Object 2 has just been appended, so the same request copies nothing and returns FALSE.
    EXPECT_FALSE(CObjDefList::CopyObjectsOfType(&target, 14, &objects, TRUE));
}

TEST(ObjDef, BlockVersionsByPeek)
{
    TempDir dir;
    // A version 3 header with the size of version 4 is read as version 2.
    Bytes v2(kObjDefVersion2Size, 0);
    PutAt(v2, 0, uint32_t(kObjDefVersion4Size));
    v2[4] = 3;
    PutAt(v2, 8, int32_t(250));
    std::memcpy(v2.data() + 12, "Streamer", 8);
    PutAt(v2, 28056, int32_t(11000001));
    PutAt(v2, 29256, int32_t(2)); // squat model
    PutAt(v2, 29288, int32_t(1)); // priority

    Bytes v4(kObjDefVersion4Size, 0);
    PutAt(v4, 0, uint32_t(kObjDefVersion4Size));
    v4[4] = 4;
    v4[6] = 8;
    PutAt(v4, 8, int32_t(7));
    PutAt(v4, 52, int32_t(11000002));
    PutAt(v4, 1280, int32_t(3));
    PutAt(v4, 1340, int32_t(14));
    PutAt(v4, 1360, 1025.0f);

    sObjDef v5 = Obj(9, 10, 0);
    const auto* v5b = reinterpret_cast<const uint8_t*>(&v5);

    Bytes data = v2;
    // Records of three different sizes stand back to back in one block, so the length has to be
    // found from the header of the record at hand; passing TRUE to ReadBlock asks for that.
    data.insert(data.end(), v4.begin(), v4.end());
    data.insert(data.end(), v5b, v5b + sizeof v5);
    CFile in(dir.Write("o.db", DbBuilder().Add(5, data).Image()).c_str(), CFile::modeRead);
    in.Seek(4, CFile::begin);
    CObjDefList list;
    ASSERT_EQ(list.ReadBlock(in, TRUE), 1);
    ASSERT_EQ(list.GetCount(), 3);
    const sObjDef& a = *list.GetAt(0);
    EXPECT_EQ(a.id, 250);
    EXPECT_STREQ(a.name, "Streamer");
    EXPECT_EQ(a.headingObs[0], 11000001);
    EXPECT_EQ(a.squatModel, 2);
    EXPECT_EQ(a.priority, 1);
    EXPECT_EQ(a.type, 1); // from the id
    // A record from an older layout is raised to version 5 in memory.
    EXPECT_EQ(a.version, 5);
    const sObjDef& b = *list.GetAt(1);
    EXPECT_EQ(b.attribute1, 8);
    EXPECT_EQ(b.headingObs[0], 11000002);
    EXPECT_EQ(b.priority, 3);
    EXPECT_EQ(b.type, 14);
    EXPECT_EQ(b.waterDensity, 1025.0f);
    EXPECT_EQ(std::memcmp(list.GetAt(2), &v5, sizeof v5), 0);

    // A sub-version, a short record.
    Bytes sub = v4;
    // The byte after the version number is 0 in the accepted records; a 1 makes the block fail and
    // leaves the list empty.
    sub[5] = 1;
    CFile in2(dir.Write("o2.db", DbBuilder().Add(5, sub).Image()).c_str(), CFile::modeRead);
    in2.Seek(4, CFile::begin);
    CObjDefList rejected;
    EXPECT_EQ(rejected.ReadBlock(in2, TRUE), 0);
    EXPECT_EQ(rejected.GetCount(), 0);
    CFile in3(dir.Write("o3.db", DbBuilder().Add(5, v4).Image()).c_str(), CFile::modeRead);
    in3.Seek(4, CFile::begin);
    EXPECT_EQ(rejected.ReadBlock(in3, FALSE), 0); // without peek: version 2, too short

    // Block write and read give the same bytes.
    const Bytes image = WriteBlockImage(dir, "w.db", [&](CFile& f) { list.WriteBlock(f); });
    CFile in4(dir.Write("w2.db", image).c_str(), CFile::modeRead);
    in4.Seek(4, CFile::begin);
    CObjDefList back;
    ASSERT_EQ(back.ReadBlock(in4, TRUE), 1);
    EXPECT_EQ(back.Compare(list), 0);
}

TEST(ObjDef, SettingsStream)
{
    TempDir dir;
    CObjDefList list = Objects({Obj(1, 10, 0), Obj(2, 14, 1)});
    list.GetAt(0)->headingObs[0] = 11000001;
    list.GetAt(0)->tidePriority[0] = 5;
    list.GetAt(0)->valueG = 3.5;
    list.GetAt(0)->settingF3 = 9; // not read back: the header list gives it
    list.GetAt(1)->waterDensity = 1025.0f;
    const std::string path = (dir.path / "s.bin").string();
    {
        CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        list.WriteSettings(out);
    }
    // One version byte, a 4-byte count, then for both objects a 4-byte id and 328 bytes of
    // settings: 669 bytes in all.
    EXPECT_EQ(TempDir::Read(path).size(), 1 + 4 + 2 * (4 + 328));

    CObjDefList read = Objects({Obj(2, 14), Obj(1, 10)}); // order does not matter
    CFile in(path.c_str(), CFile::modeRead);
    ASSERT_EQ(read.ReadSettings(in, TRUE, nullptr), 1);
    EXPECT_EQ(read.GetAt(1)->headingObs[0], 11000001);
    EXPECT_EQ(read.GetAt(1)->tidePriority[0], 5);
    EXPECT_EQ(read.GetAt(1)->valueG, 3.5);
    EXPECT_EQ(read.GetAt(1)->priority, 0);
    EXPECT_EQ(read.GetAt(1)->settingF3, -1);
    EXPECT_EQ(read.GetAt(0)->waterDensity, 1025.0f);

    // Unknown objects are consumed and dropped; a cut stream fails.
    CObjDefList one = Objects({Obj(2, 14)});
    CFile in2(path.c_str(), CFile::modeRead);
    // Object 1 comes first in the stream. Its settings must be read past although the list lacks
    // it, or those of object 2 would be taken from the wrong place.
    ASSERT_EQ(one.ReadSettings(in2, TRUE, nullptr), 1);
    EXPECT_EQ(one.GetAt(0)->waterDensity, 1025.0f);
    Bytes cut = TempDir::Read(path);
    // The cut falls within the record of object 2, the last one in the stream.
    cut.resize(cut.size() - 10);
    CFile in3(dir.Write("cut.bin", cut).c_str(), CFile::modeRead);
    EXPECT_EQ(one.ReadSettings(in3, TRUE, nullptr), 0);
}

TEST(ObjDef, OlderSettingsStreamImportsTheTideRecord)
{
    TempDir dir;
    Bytes s;
    // The leading byte is the stream version; 4 selects an older layout that carries a whole tide
    // record per object.
    s.push_back(4);
    dbtest::Put(s, int32_t(1));
    dbtest::Put(s, int32_t(1)); // object id
    Bytes heading(40, 0);
    PutAt(heading, 0, int32_t(11000004));
    s.insert(s.end(), heading.begin(), heading.end());
    s.insert(s.end(), 80, 0);    // attitude, heave
    // The tide record is not contiguous: it starts here with -2 and -1, and its three extra words
    // 11, 12 and 13 follow much later, after the water density.
    dbtest::Put(s, int32_t(-2)); // tide record
    dbtest::Put(s, int32_t(-1));
    s.insert(s.end(), 8 + 16 + 1044, 0);
    for (int32_t v : {3, 4, 5}) // squat, F1, F2
        dbtest::Put(s, v);
    s.insert(s.end(), 12, 0);
    dbtest::Put(s, 6.5);               // value G
    for (int32_t v : {0, -1, 0, 5, 0}) // priority .. setting I
        dbtest::Put(s, v);
    s.insert(s.end(), 40 + 8, 0);
    dbtest::Put(s, int32_t(2)); // draft setting 1
    dbtest::Put(s, 1.02f);
    // A single byte puts the fields after it off 4-byte alignment, so they have to be read one by
    // one at their exact widths.
    s.push_back(7); // draft setting 2, one byte
    dbtest::Put(s, 1020.0f);
    s.insert(s.end(), 20, 0);
    for (int32_t v : {11, 12, 13})
        dbtest::Put(s, v);
    s.insert(s.end(), 27, 0);

    CObjDefList list = Objects({Obj(1, 10)});
    CFile in(dir.Write("v4.bin", s).c_str(), CFile::modeRead);
    sObjTideRecord seen;
    // The callback receives the assembled tide record, and the 77 it returns becomes the first
    // tide priority of the object.
    ASSERT_EQ(list.ReadSettings(in, TRUE,
                                [&](const sObjTideRecord& t) {
                                    seen = t;
                                    return 77;
                                }),
              1);
    // Reading must stop exactly at the end: 1 + 4 + 4 bytes up to the object id and 1368 bytes of
    // settings, 1377 in all. A field read with the wrong width would show here.
    EXPECT_EQ(in.GetPosition(), in.GetLength());
    const sObjDef& o = *list.GetAt(0);
    EXPECT_EQ(o.headingObs[0], 11000004);
    EXPECT_EQ(o.squatModel, 3);
    EXPECT_EQ(o.settingF2, 5);
    EXPECT_EQ(o.valueG, 6.5);
    EXPECT_EQ(o.draftSetting1, 2);
    EXPECT_EQ(o.draftSetting2, 7);
    EXPECT_EQ(o.waterDensity, 1020.0f);
    EXPECT_EQ(o.tidePriority[0], 77);
    EXPECT_EQ(seen.word0, -2);
    EXPECT_EQ(seen.extra[2], 13);
}
