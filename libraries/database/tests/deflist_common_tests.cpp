/*
 * Checks the behaviour that the definition lists have in common: lookup by key, comparison,
 * copying, and transport through database blocks and shared memory. The block tests turn a list
 * into a file image, reopen it, skip the four bytes in front of the first block and read it into
 * another list. The shared memory tests lock the buffer and add its blocks before a list is
 * written, and unlock it at the end. CObsDefList serves for most cases, with node and system lists
 * where another record type is needed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <unistd.h>

#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/tests/deflist_fixture.h"
#include "libraries/ipc/IpcBuffer.h"

using namespace deftest;
using dbtest::DbBuilder;
using dbtest::TempDir;

namespace
{

// Every call builds new records with equal contents, so a test can change one list and compare it
// with the result of another call.
CObsDefList ThreeObservations()
{
    CObsDefList list;
    Add(list, Obs(1000001, 5, 1, 20001, 20002, 1));
    Add(list, Obs(11000002, 5, 11, 20001, 0, 2));
    Add(list, Obs(46000050, 5, 46));
    return list;
}

// Shared memory names are visible to other processes. The process id keeps two test runs at the
// same time from opening each other's buffer.
CString CommonUniqueName(const char* what)
{
    CString s;
    s.Format("DEFTEST_%s_%d", what, int(getpid()));
    return s;
}

} // namespace

TEST(DefList, FindByIdIgnoresKeysOfZeroAndBelow)
{
    CNodeDefList nodes;
    Add(nodes, Node(0, 0, 1));
    Add(nodes, Node(-5, 0, 1));
    Add(nodes, Node(20007, 2, -2));
    // The records with keys 0 and -5 are in the list, but a lookup never returns them.
    EXPECT_EQ(nodes.FindById(0), nullptr);
    EXPECT_EQ(nodes.FindById(-5), nullptr);
    ASSERT_NE(nodes.FindById(20007), nullptr);
    EXPECT_EQ(nodes.FindById(20007)->type, 2);
    nodes.RemoveAll();
}

TEST(DefList, CompareIsByKeyAndBytes)
{
    const CObsDefList a = ThreeObservations();

    CObsDefList reversed;
    for (int i = a.GetCount() - 1; i >= 0; --i)
        Add(reversed, *a.GetAt(i));
    // Records are matched by key, so their order in the list plays no part.
    EXPECT_EQ(a.Compare(reversed), 0);

    CObsDefList five = ThreeObservations();
    Add(five, Obs(1000003, 5, 1));
    Add(five, Obs(1000004, 5, 1));
    // Lists of different length give the difference of their counts, here 3 - 5 = -2, and the
    // reverse call gives 2.
    EXPECT_EQ(a.Compare(five), -2);
    EXPECT_EQ(five.Compare(a), 2);

    CObsDefList zeroKey;
    Add(zeroKey, Obs(0, 1, 1));
    CObsDefList zeroKeyCopy(&zeroKey);
    // Even an exact copy does not compare as equal here: a key of 0 cannot be looked up, and a
    // record without a partner gives 999.
    EXPECT_EQ(zeroKey.Compare(zeroKeyCopy), 999);

    CObsDefList other = ThreeObservations();
    other.GetAt(2)->id = 46000060;
    EXPECT_EQ(a.Compare(other), 999);

    CObsDefList changed = ThreeObservations();
    changed.GetAt(1)->name[0] = char(a.GetAt(1)->name[0] + 1);
    // When the keys match, the bytes decide. The first name byte is one higher in changed, so a
    // sorts before it and the reverse call gives 1.
    EXPECT_EQ(a.Compare(changed), -1);
    EXPECT_EQ(changed.Compare(a), 1);

    // The transient mark takes part.
    CObsDefList marked = ThreeObservations();
    marked.GetAt(0)->mark = 1;
    EXPECT_NE(a.Compare(marked), 0);
}

TEST(DefList, CopiesAreIndependentAndAssignHandlesNullAndViews)
{
    CObsDefList a = ThreeObservations();
    CObsDefList copy(&a);
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_NE(copy.GetAt(0), a.GetAt(0));
    copy.GetAt(0)->valueP = 4.0;
    EXPECT_EQ(a.GetAt(0)->valueP, 0.0);

    // Null leaves the list as it is and does not empty it.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.GetCount(), 3);

    // A view into the list itself, assigned back, yields the same records.
    CObsDefView view;
    for (sObsDef* o : a)
        view.AddTail(o);
    CObsDefList before(&a);
    // The view points at the records that the list itself owns. Assign must copy them before it
    // releases the old ones, or it would read freed memory.
    a.Assign(&view);
    EXPECT_EQ(a.Compare(before), 0);
    EXPECT_EQ(a.GetAt(0)->id, 1000001);
}

TEST(DefList, EmptyListWritesAnEmptyBlockAndReadingAppends)
{
    TempDir dir;
    CObsDefList empty;
    const Bytes image = WriteBlockImage(dir, "e.db", [&](CFile& f) { EXPECT_EQ(empty.WriteBlock(f), 1); });
    EXPECT_EQ(BlockType(image), 40u);
    EXPECT_TRUE(BlockData(image).empty());

    CObsDefList held = ThreeObservations();
    CFile in(dir.Write("e2.db", image).c_str(), CFile::modeRead);
    // Blocks begin behind the four-byte block count at the start of the file.
    in.Seek(4, CFile::begin);
    EXPECT_EQ(held.ReadBlock(in), 1);
    // Reading adds to what the list holds and does not replace it, so an empty block leaves the
    // three records alone.
    EXPECT_EQ(held.GetCount(), 3);

    const CObsDefList source = ThreeObservations();
    CObsDefList copy(&source);
    const Bytes full = WriteBlockImage(dir, "f.db", [&](CFile& f) { copy.WriteBlock(f); });
    CFile in2(dir.Write("f2.db", full).c_str(), CFile::modeRead);
    in2.Seek(4, CFile::begin);
    CObsDefList target;
    Add(target, Obs(99000001, 9, 99));
    EXPECT_EQ(target.ReadBlock(in2), 1);
    // One record held plus three read, with the new ones behind the old one.
    ASSERT_EQ(target.GetCount(), 4);
    EXPECT_EQ(target.GetAt(0)->id, 99000001);
    EXPECT_EQ(target.GetAt(1)->id, 1000001);
}

TEST(DefList, BlockRoundTripIsByteIdenticalAndClearsTheMark)
{
    TempDir dir;
    CObsDefList list = ThreeObservations();
    list.GetAt(1)->mark = 7;
    list.GetAt(1)->correction1 = 0.25;
    const Bytes first = WriteBlockImage(dir, "a.db", [&](CFile& f) { list.WriteBlock(f); });
    // Writing resets the mark in the list itself and not just in the file. The comparison below
    // depends on that, since Compare also looks at the mark.
    EXPECT_EQ(list.GetAt(1)->mark, 0);
    ASSERT_EQ(BlockData(first).size(), 3 * sizeof(sObsDef));

    CFile in(dir.Write("b.db", first).c_str(), CFile::modeRead);
    in.Seek(4, CFile::begin);
    CObsDefList read;
    ASSERT_EQ(read.ReadBlock(in), 1);
    EXPECT_EQ(read.Compare(list), 0);
    const Bytes second = WriteBlockImage(dir, "c.db", [&](CFile& f) { read.WriteBlock(f); });
    EXPECT_EQ(first, second);
}

TEST(DefList, DamagedBlocksStopTheRead)
{
    TempDir dir;
    const sObsDef one = Obs(1000001, 1, 1);
    Bytes two(2 * sizeof(sObsDef));
    std::memcpy(two.data(), &one, sizeof one);
    std::memcpy(two.data() + sizeof one, &one, sizeof one);

    struct Case
    {
        const char* what;
        uint32_t type;
        Bytes data;
        int64_t lengthOverride;
        int result;
        int count;
    };
    Bytes partial = two;
    // One whole record and 17 bytes of the next. The whole one is not kept either: the block is
    // read completely or not at all.
    partial.resize(sizeof(sObsDef) + 17);
    const Case cases[] = {
        {"length past the end of the file", 40, two, 100000, 0, 0},
        {"trailing partial record", 40, partial, -1, 0, 0}, // a failed read adds nothing
        {"unknown block type", 41, two, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        DbBuilder b;
        b.Add(c.type, c.data);
        // The value -1 is passed by the cases in which the length is not what is being tested.
        b.blocks.back().lengthOverride = c.lengthOverride;
        CFile in(dir.Write("d.db", b.Image()).c_str(), CFile::modeRead);
        in.Seek(4, CFile::begin);
        CObsDefList list;
        EXPECT_EQ(list.ReadBlock(in), c.result) << c.what;
        EXPECT_EQ(list.GetCount(), c.count) << c.what;
        list.RemoveAll();
    }
}

TEST(DefListIpc, ListsTravelThroughSharedMemory)
{
    CIpcBuffer buffer(CommonUniqueName("DEF"), 1);
    ASSERT_TRUE(buffer.Lock());
    const int types[] = {1, 2, 3};
    // Each block has room for four records, so the lists of three fit and the list of five further
    // down does not.
    const int sizes[] = {int(4 * sizeof(sObsDef)), int(4 * sizeof(sSysDef)), int(4 * sizeof(sObsDef))};
    const int recordSizes[] = {int(sizeof(sObsDef)), int(sizeof(sSysDef)), int(sizeof(sObsDef))};
    ASSERT_NE(buffer.AddBlocks(3, types, sizes, recordSizes), 0);

    CObsDefList obs = ThreeObservations();
    obs.GetAt(0)->mark = 3;
    EXPECT_EQ(obs.WriteToIpc(buffer, 1), 1);
    // The mark is reset here just as it is when writing to a file.
    EXPECT_EQ(obs.GetAt(0)->mark, 0);
    // Blocks are written by type but counted by index: type 1 is index 0 and type 3 is index 2.
    EXPECT_EQ(buffer.GetBuffer().GetRecordCount(0), 3u);
    CObsDefList back;
    EXPECT_EQ(back.ReadFromIpc(buffer, 1), 1);
    EXPECT_EQ(back.Compare(obs), 0);

    CSysDefList systems;
    // Starting from zeroed memory gives the unused bytes a defined value, which the memcmp below
    // needs.
    auto sys = Zeroed<sSysDef>();
    sys.id = 12;
    sys.type = 11;
    std::strcpy(sys.name, "GNSS");
    Add(systems, sys);
    systems.WriteToIpc(buffer, 2);
    CSysDefList sysBack;
    sysBack.ReadFromIpc(buffer, 2);
    ASSERT_EQ(sysBack.GetCount(), 1);
    EXPECT_EQ(std::memcmp(sysBack.GetAt(0), systems.GetAt(0), sizeof(sSysDef)), 0);
    EXPECT_EQ(sysBack.GetAt(0)->version, 0); // written unchanged

    CObsDefList empty;
    empty.WriteToIpc(buffer, 3);
    EXPECT_EQ(buffer.GetBuffer().GetRecordCount(2), 0u);

    // No block of type 9 was added, and a missing type is reported by an exception and not by a
    // return value.
    EXPECT_THROW(back.ReadFromIpc(buffer, 9), std::out_of_range);
    EXPECT_EQ(back.GetCount(), 3); // the failed read added nothing

    // Five records do not fit a block of four: nothing is written, and the
    // block keeps the three records it held.
    CObsDefList five = ThreeObservations();
    for (int i = 0; i < 2; ++i)
    {
        auto o = *five.GetAt(i);
        // Moves the copied ids by 100, so that all five records have different keys.
        o.id += 100;
        Add(five, o);
    }
    EXPECT_EQ(five.WriteToIpc(buffer, 1), 0);
    EXPECT_EQ(buffer.GetBuffer().GetRecordCount(0), 3u);
    CObsDefList still;
    still.ReadFromIpc(buffer, 1);
    EXPECT_EQ(still.Compare(obs), 0);
    ASSERT_TRUE(buffer.Unlock());
}

TEST(DefListIpc, AnotherRecordSizeIsNeverOverrun)
{
    // A block that another process sized differently: reading copies at most
    // the block's records, writing at most the list's records.
    CIpcBuffer buffer(CommonUniqueName("DEFSIZE"), 1);
    ASSERT_TRUE(buffer.Lock());
    const int types[] = {1, 2};
    // Both blocks hold two records, one kind larger than a node record and the other smaller.
    const int sizes[] = {2 * 1000, 2 * 100};
    const int recordSizes[] = {1000, 100};
    ASSERT_NE(buffer.AddBlocks(2, types, sizes, recordSizes), 0);
    CNodeDefList nodes;
    Add(nodes, Node(20001, 2, -2, 1, 2, 3));
    Add(nodes, Node(20002, 2, -2, 4, 5, 6));
    nodes.WriteToIpc(buffer, 1);
    nodes.WriteToIpc(buffer, 2);
    CNodeDefList wide, narrow;
    wide.ReadFromIpc(buffer, 1);
    narrow.ReadFromIpc(buffer, 2);
    ASSERT_EQ(wide.GetCount(), 2);
    // The extra bytes of the wide records are left out, so the nodes come back unchanged.
    EXPECT_EQ(wide.Compare(nodes), 0);
    ASSERT_EQ(narrow.GetCount(), 2);
    EXPECT_EQ(narrow.GetAt(1)->x, 4.0); // the first 100 bytes came over
    EXPECT_EQ(narrow.GetAt(1)->sdX, 0.0f);
    ASSERT_TRUE(buffer.Unlock());
}
