/*
 * Takes the computation list through shared memory and through the choice of a computation for a
 * node. The IPC tests write a filled template into a locked CIpcBuffer, check raw bytes, then read
 * the list back in a child process and here. The select tests lay out results with WriteResults
 * and ask the list which computation answers for a node at a given level. The remaining tests
 * cover relinking to rebuilt lists, priorities and lookups. CIpcBuffer counts blocks and records
 * from 1, the MultiIPCBuffer behind it from 0, so one block goes by two numbers.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "libraries/database/FilterDefs.h"
#include "libraries/database/tests/adjdef_sample.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/tests/ipc_test_folder.h"
#include "platform/mfc/MemFile.h"

// posix_spawn takes the child's environment as an argument; passing environ gives the child the
// same variables as this process.
extern char** environ;

namespace
{

// The initialiser registers the environment before main runs, so it is set up before the first
// test. GoogleTest takes ownership, so g_env must not be deleted here.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new IpcTest::IpcFolderEnvironment);

// The process id keeps overlapping test runs from opening the same shared memory. Within one
// process only the word tells the names apart: "LIST" in process 4321 gives ADJTEST_LIST_4321.
CString UniqueName(const char* what)
{
    CString s;
    s.Format("ADJTEST_%s_%d", what, int(getpid()));
    return s;
}

// Starts args[0] and blocks until it ends. The answer is the exit code, or -1 when the spawn fails
// or a signal ends the child. args must hold at least the program's path, which is used as given
// and not searched for in PATH.
int RunChild(const std::vector<std::string>& args)
{
    // argv needs writable char pointers, so they point into a local copy. The copy must not change
    // once the pointers are taken.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives the list in its block file form, so that two lists can be compared byte for byte.
dbtest::Bytes BlockBytes(CAdjDefList& list)
{
    CMemFile file;
    list.WriteBlock(file);
    const auto size = size_t(file.GetLength());
    dbtest::Bytes bytes(size);
    // Writing leaves the position at the end of the file; without the seek, Read would find
    // nothing and the bytes would stay zero.
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(size));
    return bytes;
}

// Copies the value out with memcpy, so the offset need not be aligned for T. The caller must keep
// offset + sizeof(T) within the record.
template <class T> T At(const void* p, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const uint8_t*>(p) + offset, sizeof v);
    return v;
}

struct NodeResult
{
    int node;
    // Bit flags, stored at byte 12 of the node record; the level passed to SelectComputation
    // decides which of them are acceptable.
    uint32_t status;
};
struct ComputationResult
{
    int computation;
    std::vector<NodeResult> nodes;
};

// The adjustment module's results buffer: per computation a header block
// (one 40-byte record, id at byte 32) and a block of 496-byte node records.
void WriteResults(CIpcBuffer& buffer, const std::vector<ComputationResult>& results)
{
    for (const auto& c : results)
    {
        const int types[] = {1, 2};
        // Leaves room for one node record more than is used, so a computation without nodes still
        // gets a block that is not empty: no nodes give 496 bytes, two give 1488.
        const int sizes[] = {kAdjResultHeaderSize, int(kAdjResultRecordSize * (c.nodes.size() + 1))};
        const int recordSizes[] = {kAdjResultHeaderSize, kAdjResultRecordSize};
        // last is the number, from 1, of the second block added. In an empty buffer that is 2: the
        // header is block 1 for WriteRecord but index 0 for SetRecordCount, the node records block
        // 2 and index 1.
        const int last = buffer.AddBlocks(2, types, sizes, recordSizes);
        uint8_t head[kAdjResultHeaderSize] = {};
        std::memcpy(head + 32, &c.computation, 4);
        buffer.WriteRecord(last - 1, 1, head);
        buffer.GetBuffer().SetRecordCount(uint32_t(last - 2), 1);
        int r = 0;
        for (const auto& n : c.nodes)
        {
            uint8_t rec[kAdjResultRecordSize] = {};
            const uint32_t size = kAdjResultRecordSize;
            std::memcpy(rec, &size, 4);
            std::memcpy(rec + 8, &n.node, 4);
            std::memcpy(rec + 12, &n.status, 4);
            rec[400] = uint8_t(c.computation); // marks whose record was copied out
            buffer.WriteRecord(last, ++r, rec);
        }
        buffer.GetBuffer().SetRecordCount(uint32_t(last - 1), uint32_t(r));
    }
}

} // namespace

// Pointers mean nothing in another process, so entries travel as observation and node ids, and the
// reader binds them again to its own lists.
TEST(AdjDefListIpc, AnotherProcessReadsTheSameList)
{
    adjtest::Template t;
    adjtest::FillTemplate(t);
    const CString name = UniqueName("LIST");
    CIpcBuffer buffer(name, 1);
    ASSERT_TRUE(buffer.Lock());
    // Another list's block comes first: the computations start at block 2.
    const int types[] = {1};
    const int sizes[] = {8};
    const int recordSizes[] = {8};
    buffer.AddBlocks(1, types, sizes, recordSizes);
    ASSERT_EQ(t.computations.WriteToIpc(buffer), 1);
    // The lock must be given up before RunChild, which blocks until the child ends: a child
    // waiting for a lock held here would never finish.
    ASSERT_TRUE(buffer.Unlock());

    // The blocks as the modules see them, read from the bytes and not through
    // the structures: a record block, then the entries with ids.
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    // One leading block plus a pair for each of three computations. By index, 1 and 2 belong to
    // computation 1, 3 and 4 to computation 4, 5 and 6 to computation 7.
    ASSERT_EQ(shared.GetBlockCount(), 7u);
    EXPECT_EQ(shared.GetBlockType(1), 16u);
    EXPECT_EQ(shared.GetRecordSize(1), 176u);
    EXPECT_STREQ(static_cast<const char*>(shared.GetRecordData(1, 0)), "Vessel");
    EXPECT_EQ(At<int32_t>(shared.GetRecordData(3, 0), 52), 4);
    EXPECT_EQ(At<uint8_t>(shared.GetRecordData(3, 0), 172), 25);
    EXPECT_EQ(shared.GetBlockType(4), 18u);
    EXPECT_EQ(shared.GetRecordSize(4), 80u);
    ASSERT_EQ(shared.GetRecordCount(4), 2u);
    // Entries keep the order in which FillTemplate added them, so the USBL entry is record 0
    // although computation 4 also holds the smaller id 1000001.
    const void* usbl = shared.GetRecordData(4, 0);
    EXPECT_EQ(At<int32_t>(usbl, 32), 1000004);
    EXPECT_EQ(At<int32_t>(usbl, 36), 11);
    EXPECT_EQ(At<int32_t>(usbl, 40), 21);
    // Computation 7 has no entries but still writes its entry block, with a count of 0, which
    // keeps the blocks in pairs.
    EXPECT_EQ(shared.GetRecordCount(6), 0u);

    dbtest::TempDir dir;
    const std::string out = (dir.path / "child.bin").string();
    // The arguments are the buffer name, the first block to read and the output file, whose bytes
    // must equal the block form of the original list.
    EXPECT_EQ(RunChild({RUX_DB_ADJDEF_IPC_CHILD, static_cast<const char*>(name), "2", out}), 0);
    EXPECT_EQ(dbtest::TempDir::Read(out), BlockBytes(t.computations));

    // Read back here too: the node references come from the ids.
    ASSERT_TRUE(buffer.Lock());
    CAdjDefList back;
    ASSERT_EQ(back.ReadFromIpc(buffer, 2, &t.observations, &t.nodes), 1);
    buffer.Unlock();
    EXPECT_EQ(back.Compare(t.computations), 0);
    const sAdjObsEntry* e = back.FindById(4)->FindEntry(1000004);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->toNode, t.nodes.FindById(21));
}

// Reading is all or nothing: a failed read returns 0 and the earlier content stays. With no
// leading block, indexes 0 and 1 are the record and entries of computation 1, and index 2 is the
// record of computation 4. Cutting from index 5 takes away the last entry block; the added type 16
// block is a seventh, with no entry block after it.
TEST(AdjDefListIpc, DamagedBlocksLeaveTheListUnchanged)
{
    adjtest::Template t;
    adjtest::FillTemplate(t);
    struct Case
    {
        const char* what;
        void (*damage)(Rux::MultiIPCBuffer&);
    } cases[] = {
        {"entry count beyond the block", [](Rux::MultiIPCBuffer& b) { b.SetRecordCount(1, 1000000); }},
        {"entry records too short", [](Rux::MultiIPCBuffer& b) { b.SetRecordSize(1, 40); }},
        {"record block missing its record", [](Rux::MultiIPCBuffer& b) { b.SetRecordCount(2, 0); }},
        {"a pair cut in half", [](Rux::MultiIPCBuffer& b) { b.RemoveBlocksFrom(5); }},
        {"blocks of another list", [](Rux::MultiIPCBuffer& b) { b.AddBlock(16, 176, 176); }},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CString name;
        // The running number gives each case its own buffer, so one case's damage can't reach the
        // next.
        name.Format("ADJTEST_DMG%d_%d", n++, int(getpid()));
        CIpcBuffer buffer(name, 1);
        ASSERT_TRUE(buffer.Lock());
        ASSERT_EQ(t.computations.WriteToIpc(buffer), 1);
        c.damage(buffer.GetBuffer());
        CAdjDefList back;
        back.AddTail(new CAdjustDef(9, CString("kept")));
        // EXPECT and not ASSERT, because an ASSERT that failed here would leave the test before
        // Unlock.
        EXPECT_EQ(back.ReadFromIpc(buffer, 1, &t.observations, &t.nodes), 0);
        buffer.Unlock();
        ASSERT_EQ(back.GetCount(), 1);
        EXPECT_EQ(back.GetAt(0)->GetId(), 9);
    }
}

// Computation 1 has four entries and keeps one, computation 4 has two and keeps one, and
// computation 7 stays although it has none. Without a node list the node pointers are null, which
// is no error.
TEST(AdjDefListIpc, EntriesOfUnknownObservationsAreSkipped)
{
    adjtest::Template t;
    adjtest::FillTemplate(t);
    CIpcBuffer buffer(UniqueName("SKIP"), 1);
    ASSERT_TRUE(buffer.Lock());
    ASSERT_EQ(t.computations.WriteToIpc(buffer), 1);
    CObsDefList fewer;
    deftest::Add(fewer, *t.observations.FindById(1000001));
    CAdjDefList back;
    ASSERT_EQ(back.ReadFromIpc(buffer, 1, &fewer, nullptr), 1);
    buffer.Unlock();
    ASSERT_EQ(back.GetCount(), 3);
    ASSERT_EQ(back.GetAt(0)->Entries().size(), 1u);
    EXPECT_EQ(back.GetAt(0)->Entries()[0]->obs, fewer.FindById(1000001));
    EXPECT_EQ(back.GetAt(0)->Entries()[0]->fromNode, nullptr);
    EXPECT_EQ(back.GetAt(1)->Entries().size(), 1u);
}

TEST(AdjDefListSelect, PicksTheComputationWithAnAcceptableResult)
{
    // Priority list: computation 1 (priority 0), 4 (priority 1); 7 is not on it.
    CAdjDefList list;
    for (auto [id, status, priority] : {std::tuple{1, 0, 0}, {4, 0, 1}, {7, 2, -2}})
    {
        auto* a = new CAdjustDef(id, CString("c"));
        a->Record().status = status;
        a->Record().priority = priority;
        list.AddTail(a);
    }
    constexpr uint32_t kOld = 0x20000000, kPredicted = 0x10000000, kNoRotation = 0x200000, kDiverged = 0x4;
    struct Case
    {
        const char* what;
        // The order in the buffer carries no weight: with computation 4 written before 1, priority
        // 0 still wins. A status of 1 passes at level 1, and kPredicted passes even with kOld set.
        std::vector<ComputationResult> results;
        // -1 walks the priority list until a result is acceptable; 0 tries the priority 0
        // computation alone, without falling back to the next; another value names a computation
        // by id, on the priority list or not.
        int computationId;
        int level;
        int expected; // 0: none
    } cases[] = {
        {"no results at all", {}, -1, 1, 0},
        {"none acceptable", {{1, {{11, kDiverged}}}, {4, {{11, kOld}}}}, -1, 1, 0},
        {"level 0 takes any status", {{1, {{11, kDiverged}}}, {4, {{11, 0}}}}, -1, 0, 1},
        {"both acceptable: priority 0 wins", {{4, {{11, 0}}}, {1, {{12, 0}, {11, 1}}}}, -1, 1, 1},
        {"first priority stale, second used", {{1, {{11, kOld}}}, {4, {{11, 0}}}}, -1, 1, 4},
        {"first priority lacks the node", {{1, {{12, 0}}}, {4, {{11, 0}}}}, -1, 1, 4},
        {"predicted results are acceptable", {{1, {{11, kPredicted | kOld}}}}, -1, 1, 1},
        {"no rotation only from level 2", {{1, {{11, kNoRotation}}}, {4, {{11, kNoRotation}}}}, -1, 1, 0},
        {"no rotation at level 2", {{1, {{11, kNoRotation}}}}, -1, 2, 1},
        {"id 0 is the priority computation only", {{1, {{11, kOld}}}, {4, {{11, 0}}}}, 0, 1, 0},
        {"id 0 with a good result", {{1, {{11, 0}}}}, 0, 1, 1},
        {"an explicit id off the priority list", {{1, {{11, 0}}}, {7, {{11, 0}}}}, 7, 1, 7},
        {"an id that does not exist", {{1, {{11, 0}}}}, 5, 1, 0},
        {"a node nobody computes", {{1, {{11, 0}}}, {4, {{11, 0}}}}, -1, 1, 0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CString name;
        name.Format("ADJTEST_SEL%d_%d", n++, int(getpid()));
        CIpcBuffer buffer(name, 1);
        ASSERT_TRUE(buffer.Lock());
        WriteResults(buffer, c.results);
        // The case is picked by its text, so changing that text in the table would make it ask for
        // node 11 and get computation 1 instead of none.
        const int node = std::strcmp(c.what, "a node nobody computes") == 0 ? 99 : 11;
        uint8_t header[kAdjResultHeaderSize];
        uint8_t record[kAdjResultRecordSize];
        const CAdjustDef* got = list.SelectComputation(&buffer, c.computationId, node, header, record, c.level);
        buffer.Unlock();
        EXPECT_EQ(got ? got->GetId() : 0, c.expected);
        if (got)
        {
            EXPECT_EQ(At<int32_t>(header, 32), c.expected);
            EXPECT_EQ(At<int32_t>(record, 8), node);
            // Byte 400 was set by WriteResults to the computation's id, so this shows that the
            // record came from the chosen computation and not from another one holding the same
            // node.
            EXPECT_EQ(record[400], uint8_t(c.expected));
        }
        else
        {
            // The caller gets the record of an unknown node.
            EXPECT_EQ(At<uint32_t>(record, 0), 496u);
            // These values are expected for every case that ends with no computation, also when
            // the buffer has no blocks at all.
            EXPECT_EQ(At<uint16_t>(record, 4), 258u);
            EXPECT_EQ(At<uint32_t>(record, 12), 2u);
            EXPECT_EQ(At<double>(record, 344), 1.0);
            EXPECT_EQ(At<double>(record, 352), 1.0);
        }
    }
}

TEST(AdjDefListSelect, IdListAndEmptyPriorityList)
{
    CAdjDefList list;
    for (int id : {3, 5})
    {
        auto* a = new CAdjustDef(id, CString("c"));
        a->Record().status = 2;
        a->Record().priority = -id;
        list.AddTail(a);
    }
    CIpcBuffer buffer(UniqueName("IDS"), 1);
    ASSERT_TRUE(buffer.Lock());
    WriteResults(buffer, {{3, {{11, kAdjEntryActive}}}, {5, {{11, 0}}}});
    // Both priorities are negative, so no computation has priority 0 and id 0 finds nothing. Null
    // header and record pointers are allowed when the caller wants only the computation.
    EXPECT_EQ(list.SelectComputation(&buffer, 0, 11, nullptr, nullptr, 1), nullptr);
    uint8_t record[kAdjResultRecordSize];
    EXPECT_FALSE(list.PriorityListHasResult(&buffer, 11, record, 1));
    EXPECT_EQ(At<uint32_t>(record, 12), 2u);
    // The ids are tried in the order given: 0, -1 and 9 yield nothing, and 5 is taken before 3
    // because it comes first.
    const std::vector<DWORD> ids = {0, DWORD(-1), 9, 5, 3};
    const CAdjustDef* got = list.SelectFromIdList(&buffer, ids, 11, nullptr, nullptr, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetId(), 5);
    EXPECT_EQ(list.SelectComputation(nullptr, -1, 11, nullptr, nullptr, 1), nullptr);
    buffer.Unlock();
}

TEST(AdjDefList, RelinkAfterTheListsWereRebuilt)
{
    adjtest::Template t;
    adjtest::FillTemplate(t);
    // Must run while the old lists are alive, since it takes the ids from the records the entries
    // point to. RelinkByIds then looks those ids up in the new lists and drops an entry whose
    // observation is gone.
    t.computations.PointersToIds();
    // New copies of the lists, one observation gone.
    CNodeDefList nodes(&t.nodes);
    CObsDefList observations;
    for (const sObsDef* o : t.observations)
        if (o->id != 1000002)
            deftest::Add(observations, *o);
    t.computations.RelinkByIds(&nodes, &observations);
    const CAdjustDef* first = t.computations.GetAt(0);
    EXPECT_EQ(first->FindEntry(1000002), nullptr);
    for (const sAdjObsEntry* e : first->Entries())
    {
        EXPECT_EQ(e->obs, observations.FindById(e->obs->id));
        if (e->fromNode)
        {
            EXPECT_EQ(e->fromNode, nodes.FindById(e->fromNode->id));
        }
    }
    const sAdjObsEntry* usbl = t.computations.GetAt(1)->FindEntry(1000004);
    EXPECT_EQ(usbl->toNode, nodes.FindById(21));

    // By pointer: the old records are still alive; nodes follow the new
    // observation's.
    CObsDefList moved(&observations);
    // The entry pointed to node 21 until now; Relink must take node 12 from the new observation
    // and not carry the old pointer over.
    moved.FindById(1000004)->toNode = 12;
    t.computations.Relink(&nodes, &moved);
    usbl = t.computations.GetAt(1)->FindEntry(1000004);
    EXPECT_EQ(usbl->obs, moved.FindById(1000004));
    EXPECT_EQ(usbl->toNode, nodes.FindById(12));
}

TEST(AdjDefList, UpgradePrioritiesFollowsTheFiltersObject)
{
    adjtest::Template t;
    adjtest::FillTemplate(t);
    for (int i = 0; i < t.computations.GetCount(); ++i)
    {
        t.computations.GetAt(i)->Record().priority = -1;
        t.computations.GetAt(i)->Record().status = 2;
    }
    // Computation 4 references object 2 (the fish) by its USBL observation
    // only; its filter names computation 4 and object 2. A filter of
    // computation 1 whose computation id happens to be an object id must not
    // tie computation 1 to object 1 by the wrong key.
    CFiltDefList filters;
    sFiltDef f{};
    InitFilterDef(&f);
    f.computationId = 4;
    f.objectId = 2;
    f.priority = 0;
    deftest::Add(filters, f);
    f.computationId = 1;
    // Computation 1 has no observation on object 2, so this filter must not raise it although the
    // priority is still 0 from the filter above.
    f.objectId = 2;
    deftest::Add(filters, f);
    t.computations.UpgradePriorities(&filters, &t.observations, &t.nodes);
    EXPECT_EQ(t.computations.FindById(4)->Record().priority, 0);
    EXPECT_EQ(t.computations.FindById(4)->Record().status, 0);
    EXPECT_EQ(t.computations.FindById(1)->Record().priority, -1);
    // Computation 4 moves up to 0 and the two left over, both set to -1 above, end with places of
    // their own: -1 for computation 1 and -2 for computation 7.
    EXPECT_EQ(t.computations.FindById(7)->Record().priority, -2);
    EXPECT_EQ(t.computations.GetVersion(), 6);
}

TEST(AdjDefList, FixedNodeComputationAtTheHead)
{
    adjtest::Template t;
    adjtest::FillTemplate(t);
    const int before = t.observations.GetCount();
    // Node 31 is the one fixed node of the template. It gets an observation with the node's own
    // id, which is added to the caller's observation list as well as to the new computation.
    EXPECT_EQ(t.computations.AddFixedNodeComputation(&t.nodes, &t.observations), 1);
    ASSERT_EQ(t.computations.GetCount(), 4);
    const CAdjustDef* fixed = t.computations.GetAt(0);
    EXPECT_EQ(fixed->GetId(), -1);
    EXPECT_EQ(fixed->GetName(), CString("[Fixed Nodes]"));
    ASSERT_EQ(fixed->Entries().size(), 1u);
    const sAdjObsEntry* e = fixed->Entries()[0];
    EXPECT_EQ(e->state, 0);
    EXPECT_EQ(e->obs->id, 31);
    EXPECT_EQ(e->obs->fromNode, 31);
    EXPECT_EQ(e->fromNode, t.nodes.FindById(31));
    EXPECT_EQ(t.observations.GetCount(), before + 1);

    CNodeDefList movable;
    deftest::Add(movable, deftest::Node(5, 1, 1));
    CAdjDefList none;
    // With no fixed node the call still returns 1 but adds no computation, so the return value
    // doesn't tell whether the list grew.
    EXPECT_EQ(none.AddFixedNodeComputation(&movable, &t.observations), 1);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(AdjDefList, PrimaryComputationAndEntryLookups)
{
    adjtest::Template t;
    adjtest::FillTemplate(t);
    CFiltDefList filters;
    sFiltDef f{};
    InitFilterDef(&f);
    f.computationId = 4;
    f.objectId = 1;
    f.priority = 0;
    f.priorityNode = 12;
    deftest::Add(filters, f);
    int id = 0, node = 0;
    // Both computations reference the vessel; 1 has the smaller priority.
    t.computations.FindById(4)->Record().priority = 1;
    t.computations.FindById(4)->Record().status = 0;
    ASSERT_TRUE(t.computations.GetPrimaryComputation(&filters, &t.nodes, &id, &node));
    EXPECT_EQ(id, 1);
    // The two answers have different sources: the computation is the one with the smaller
    // priority, while node 12 is the priorityNode of a filter that names computation 4.
    EXPECT_EQ(node, 12);
    EXPECT_EQ(t.computations.FindEntryInComputation(1000004, 0), nullptr);
    EXPECT_NE(t.computations.FindEntryInComputation(1000004, 4), nullptr);
    EXPECT_NE(t.computations.FindEntryInComputation(t.observations.FindById(1000001), -3), nullptr);
}

TEST(AdjDefListSelect, FarPrioritiesFromAnotherProcessAreWalkedInOrder)
{
    // A list read from shared memory is taken as written: places far apart
    // (and the most negative word) must neither hang the walk nor overflow.
    CAdjDefList list;
    for (auto [id, priority] : {std::pair{1, INT32_MIN}, {2, INT32_MAX - 1}, {3, 0}})
    {
        auto* a = new CAdjustDef(id, CString("c"));
        a->Record().status = 0;
        a->Record().priority = priority;
        list.AddTail(a);
    }
    CIpcBuffer buffer(UniqueName("FAR"), 1);
    ASSERT_TRUE(buffer.Lock());
    // The acceptable results belong to computations 1 and 2 only. The walk starts at priority 0,
    // finds computation 3 stale, and must go straight on to 2147483646.
    WriteResults(buffer, {{1, {{11, 0}}}, {2, {{11, 0}}}, {3, {{11, 0x20000000}}}});
    const CAdjustDef* got = list.SelectComputation(&buffer, -1, 11, nullptr, nullptr, 1);
    buffer.Unlock();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetId(), 2);
    // INT32_MIN has no positive counterpart in 32 bits, so its place is taken as INT32_MAX, and
    // FindByPriority finds computation 1 there.
    EXPECT_EQ(list.GetMaxPriority(0), INT32_MAX);
    EXPECT_EQ(list.FindByPriority(INT32_MAX, 0)->GetId(), 1);
    list.NormalisePriorities();
    std::vector<CAdjustDef*> order;
    // Only computations 3 and 2 have priorities that are not negative; computation 1 stays off the
    // list.
    EXPECT_EQ(list.GetPriorityOrder(order), 2);
}
