/*
 * Writes and reads the block that holds computations, a fix definition, output definitions, object
 * settings and a storage record behind a leading layout byte. One fixture owns the lists to write,
 * the other the empty lists to read into; the reader also takes nodes and observations from the
 * first as lookup input. Reading fills settings into objects that already exist, so both sides
 * first create objects with the same ids. The tests cover the round trip, the layout of older
 * builds, blocks cut short and old observation ids.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/database/DbComputationBlock.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/database/tests/adjdef_sample.h"
#include "platform/mfc/MemFile.h"

namespace
{
// The sample template's computations with a fix definition, two output
// definitions, two objects with settings of their own and a storage record.
struct CompBlockFixture
{
    adjtest::Template lists;
    CFixDef fix;
    COutputDefList outputs;
    CObjDefList objects;
    sDbStorageRecord storage{};

    CompBlockFixture()
    {
        adjtest::FillTemplate(lists);
        // These values must differ from a fresh CFixDef: the cut-short test takes an unequal
        // Compare as the sign that the fix definition was not read.
        fix.m_nMode = FIX_MODE_DISTANCE_ALONG;
        fix.m_dInterval = 25.0;
        fix.m_nSOLFix = 7;
        fix.m_nFlags = FIX_FLAG_BEEP;
        for (int system : {15, 16})
        {
            COutputDef d;
            d.m_nSystemId = system;
            d.m_nAdjustmentId = system == 15 ? 1 : -1;
            d.m_nNodeId = 11;
            outputs.Add(d);
        }
        FillObjects(objects);
        for (size_t i = 0; i < sizeof storage.bytes; ++i)
            storage.bytes[i] = BYTE(i * 7);
    }
    // The objects as the header list gives them; the block carries their settings.
    static void FillObjects(CObjDefList& target)
    {
        // The ids must match on both sides, because the settings are looked up by object.
        // release() hands each record over to the list.
        for (int id : {1, 2})
        {
            auto o = CObjDefList::NewRecord();
            o->id = id;
            o->type = 0;
            target.AddTail(o.release());
        }
    }
    std::vector<BYTE> Compose()
    {
        // Set again at each call, so a test with settings of its own must use other fields than
        // object 1's headingObs[0] and object 2's squatModel.
        objects.FindById(1)->headingObs[0] = 1000001;
        objects.FindById(2)->squatModel = 3;
        return DbWriteComputationBlock(lists.computations, fix, outputs, objects, storage);
    }
};

struct CompBlockRead
{
    CAdjDefList computations;
    CFixDef fix;
    COutputDefList outputs;
    CObjDefList objects;
    sDbStorageRecord storage{};
    // Call this once per instance, since each call adds objects 1 and 2 again. The result holds
    // plain pointers into this object and the template, so both must outlive the read.
    sDbComputationLists Lists(const adjtest::Template& t)
    {
        CompBlockFixture::FillObjects(objects);
        sDbComputationLists lists;
        lists.computations = &computations;
        lists.fix = &fix;
        lists.outputs = &outputs;
        lists.objects = &objects;
        lists.nodes = &t.nodes;
        lists.observations = &t.observations;
        lists.storage = &storage;
        return lists;
    }
};
} // namespace

TEST(DbComputationBlock, ComposedBlockReadsBackWhole)
{
    CompBlockFixture f;
    const std::vector<BYTE> block = f.Compose();
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[0], kDbComputationLayout);

    CompBlockRead r;
    // The third argument is the build that wrote the file; together with the block type it decides
    // how the bytes are laid out.
    ASSERT_TRUE(DbReadComputationBlock(kDbComputationBlock, block, 18, r.Lists(f.lists)));
    EXPECT_EQ(r.computations.GetCount(), 3);
    EXPECT_EQ(r.fix.Compare(f.fix), 0);
    EXPECT_TRUE(r.outputs.IsEqual(f.outputs));
    EXPECT_EQ(r.objects.FindById(1)->headingObs[0], 1000001);
    EXPECT_EQ(r.objects.FindById(2)->squatModel, 3);
    EXPECT_EQ(std::memcmp(r.storage.bytes, f.storage.bytes, sizeof f.storage.bytes), 0);
    // Reading brings the computations into order once; from then on a block
    // read and composed again is the same, byte for byte.
    const std::vector<BYTE> again = DbWriteComputationBlock(r.computations, r.fix, r.outputs, r.objects, r.storage);
    CompBlockRead second;
    ASSERT_TRUE(DbReadComputationBlock(kDbComputationBlock, again, 18, second.Lists(f.lists)));
    EXPECT_EQ(DbWriteComputationBlock(second.computations, second.fix, second.outputs, second.objects, second.storage),
              again);
}

TEST(DbComputationBlock, OlderBuildWithoutLayoutFlagGivesPriorityNodes)
{
    // Before build 9 a type-34 block has no layout flag and ends with the
    // objects' priority nodes; the storage record is then all zero.
    CompBlockFixture f;
    std::vector<BYTE> composed = f.Compose();
    const size_t storageAt = composed.size() - sizeof(sDbStorageRecord);
    // Drops the layout byte in front and the storage record at the end, which leaves the parts
    // that both layouts share.
    std::vector<BYTE> old(composed.begin() + 1, composed.begin() + std::ptrdiff_t(storageAt));
    // Read as a count of 2, then pairs of priority and node: (0, 12) sets priority 0 and node 12
    // on object 1, while (0, 999) matches no object and is passed over without failing the read.
    const uint32_t pairs[] = {2, 0, 12, 0, 999}; // node 12 is on object 1; node 999 is unknown
    const BYTE* p = reinterpret_cast<const BYTE*>(pairs);
    old.insert(old.end(), p, p + sizeof pairs);

    CompBlockRead r;
    ASSERT_TRUE(DbReadComputationBlock(kDbComputationBlock, old, 8, r.Lists(f.lists)));
    EXPECT_EQ(r.computations.GetCount(), 3);
    EXPECT_EQ(r.objects.FindById(1)->priority, 0);
    EXPECT_EQ(r.objects.FindById(1)->priorityNode, 12);
    for (BYTE b : r.storage.bytes)
        ASSERT_EQ(b, 0);
    // Recomposed in the current layout, it reads back the same.
    std::vector<BYTE> again = DbWriteComputationBlock(r.computations, r.fix, r.outputs, r.objects, r.storage);
    CompBlockRead back;
    ASSERT_TRUE(DbReadComputationBlock(kDbComputationBlock, again, 18, back.Lists(f.lists)));
    // The node was stored as a separate pair in the old layout; here it has to survive as one of
    // the object's own settings.
    EXPECT_EQ(back.objects.FindById(1)->priorityNode, 12);
    EXPECT_EQ(back.fix.Compare(f.fix), 0);
}

// A false result does not mean that nothing was read: the parts before the cut are already in the
// lists, so a caller must not take them as untouched.
TEST(DbComputationBlock, BlockCutShortIsNotWhole)
{
    CompBlockFixture f;
    const std::vector<BYTE> block = f.Compose();
    // Where the parts end: the computations, then the fix definition's 29 bytes.
    CMemFile computationsOnly;
    f.lists.computations.WriteBlock(computationsOnly);
    // The 1 is the layout byte in front of the computations.
    const size_t afterComputations = 1 + size_t(computationsOnly.GetLength());
    struct Case
    {
        const char* name;
        // Number of bytes kept from the front. Ten bytes short of the computations' end loses only
        // the last of three; ten bytes into the fix definition keeps all three but takes nothing
        // of the fix; a cut in the storage record leaves both whole.
        size_t keep;
        int computations;
        bool fixRead;
    } cases[] = {
        {"empty", 0, 0, false},
        {"inside the computations", afterComputations - 10, 2, false},
        {"inside the fix definition", afterComputations + 10, 3, false},
        {"inside the storage record", block.size() - 100, 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> cut(block.begin(), block.begin() + std::ptrdiff_t(c.keep));
        CompBlockRead r;
        EXPECT_FALSE(DbReadComputationBlock(kDbComputationBlock, cut, 18, r.Lists(f.lists)));
        EXPECT_EQ(r.computations.GetCount(), c.computations);
        EXPECT_EQ(r.fix.Compare(f.fix) == 0, c.fixRead);
    }
    CompBlockRead r;
    // The block itself is whole here; the type alone makes the read fail.
    EXPECT_FALSE(DbReadComputationBlock(23, block, 18, r.Lists(f.lists))) << "not a computation block";
}

TEST(DbComputationBlock, OlderAttitudeAndHeadingIdsBecomeTheirNewObservations)
{
    CompBlockFixture f;
    // System 5 has both attitude types (92 wins), system 6 only 93, system 7
    // none; heading number 7 has a new heading observation, number 8 none.
    deftest::Add(f.lists.observations, deftest::Obs(93000051, 5, 93));
    deftest::Add(f.lists.observations, deftest::Obs(92000050, 5, 92));
    deftest::Add(f.lists.observations, deftest::Obs(93000060, 6, 93));
    deftest::Add(f.lists.observations, deftest::Obs(94000007, 0, 94, 0, 0, 7));
    sObjDef* object = f.objects.FindById(2);
    // An old attitude id is 46000000 plus ten times the system plus a last digit that does not
    // matter: 46000050 is system 5 and becomes 92000050, and 46000061 is system 6 and becomes
    // 93000060. 46000072 has no new observation and stays. 45999999 and 47000000 lie just outside
    // the range and stay too.
    const int32_t attitude[] = {46000050, 46000061, 46000072, 1000001, 45999999, 47000000};
    // An old heading id is 11000000 plus the heading number, so 11000007 becomes 94000007. Number
    // 8 has no match, 10999999 and 12000007 are out of range, and 94000007 is already a new id;
    // these stay as they are.
    const int32_t heading[] = {11000007, 11000008, 10999999, 12000007, 94000007};
    std::memcpy(object->attitudeObs, attitude, sizeof attitude);
    std::memcpy(object->headingObs, heading, sizeof heading);
    // The old ids are written unchanged; it is reading that replaces them.
    const std::vector<BYTE> block = f.Compose();

    CompBlockRead r;
    ASSERT_TRUE(DbReadComputationBlock(kDbComputationBlock, block, 18, r.Lists(f.lists)));
    const sObjDef* read = r.objects.FindById(2);
    const int32_t attitudeAfter[] = {92000050, 93000060, 46000072, 1000001, 45999999, 47000000};
    const int32_t headingAfter[] = {94000007, 11000008, 10999999, 12000007, 94000007};
    for (size_t i = 0; i < std::size(attitudeAfter); ++i)
        EXPECT_EQ(read->attitudeObs[i], attitudeAfter[i]) << "attitude " << i;
    for (size_t i = 0; i < std::size(headingAfter); ++i)
        EXPECT_EQ(read->headingObs[i], headingAfter[i]) << "heading " << i;

    // Without observation definitions the ids are read as stored.
    CompBlockRead bare;
    // Null observations turn the replacement off. The computations are null as well, yet the
    // object settings stored behind them are still reached.
    sDbComputationLists lists = bare.Lists(f.lists);
    lists.observations = nullptr;
    lists.computations = nullptr;
    DbReadComputationBlock(kDbComputationBlock, block, 18, lists);
    EXPECT_EQ(bare.objects.FindById(2)->attitudeObs[0], 46000050);
    EXPECT_EQ(bare.objects.FindById(2)->headingObs[0], 11000007);
}
