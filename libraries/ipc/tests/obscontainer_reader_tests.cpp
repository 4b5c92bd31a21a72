#include "libraries/ipc/ObservationReader.h"

#include "libraries/core/TimeConversion.h"
#include "platform/win32/Sanitizers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <string>

namespace
{
constexpr int kNav = 11; // block type of general observations, 56-byte records

// A definition shaped like the database's record where the reader looks (id,
// type, a 14-byte code) and with other fields around them; the database's own
// record is attached in the database's tests.
struct TestObsDef
{
    int32_t id;
    int32_t number;
    int32_t systemId;
    char name[61];
    int32_t type;
    char code[14];
    double scale;
};

TestObsDef Definition(int id, int type, const char* code)
{
    TestObsDef def{};
    def.id = id;
    def.number = id % 1000;
    def.type = type;
    std::strncpy(def.code, code, sizeof def.code - 1);
    return def;
}

struct FakeObsDefList
{
    const TestObsDef* FindByAltId(int number) const
    {
        const auto it = m_defs.find(number);
        return it == m_defs.end() ? nullptr : &it->second;
    }
    std::map<int, TestObsDef> m_defs;
};

std::vector<char> NavRecord(int id, const CRUXTime& time, char fill = 0)
{
    std::vector<char> rec(56, fill);
    const SYSTEMTIME st = CRUXTimeToSystemTime(time);
    std::memcpy(rec.data(), &st, sizeof st);
    std::memcpy(rec.data() + 16, &id, 4);
    return rec;
}

// The module's side: one buffer this test writes.
class Module
{
public:
    explicit Module(const char* name) : m_writer(CString(name), 1) {}

    uint32_t AddList(int type, const std::vector<std::vector<char>>& records)
    {
        EXPECT_TRUE(m_writer.Lock());
        auto& buf = m_writer.GetBuffer();
        const uint32_t i = buf.AddBlock(static_cast<uint32_t>(type), 56 * 8, 56);
        for (size_t r = 0; r < records.size(); ++r)
            std::memcpy(buf.GetRecordData(i, static_cast<uint32_t>(r)), records[r].data(), 56);
        buf.SetRecordCount(i, static_cast<uint32_t>(records.size()));
        m_writer.Unlock();
        return i;
    }
    uint32_t AddRing(int type)
    {
        EXPECT_TRUE(m_writer.Lock());
        const uint32_t i = m_writer.GetBuffer().AddRingBlock(static_cast<uint32_t>(type), 56 * 4, 56);
        m_writer.Unlock();
        return i;
    }
    void Push(uint32_t ring, const std::vector<char>& record)
    {
        EXPECT_TRUE(m_writer.Lock());
        m_writer.GetBuffer().AddRingRecord(ring, record.data(), 56);
        m_writer.Unlock();
    }
    void Replace(uint32_t block, int r, const std::vector<char>& record)
    {
        EXPECT_TRUE(m_writer.Lock());
        std::memcpy(m_writer.GetBuffer().GetRecordData(block, static_cast<uint32_t>(r - 1)), record.data(), 56);
        m_writer.Unlock();
    }
    void SetRecordSize(uint32_t block, uint32_t size)
    {
        EXPECT_TRUE(m_writer.Lock());
        m_writer.GetBuffer().SetRecordSize(block, size);
        m_writer.Unlock();
    }
    void SetCount(uint32_t block, uint32_t count)
    {
        EXPECT_TRUE(m_writer.Lock());
        m_writer.GetBuffer().SetRecordCount(block, count);
        m_writer.Unlock();
    }

private:
    CIpcBuffer m_writer;
};

#if RUX_ADDRESS_SANITIZER
#define OBSRD_ALLOCATIONS_SEEN 1
// The sanitizer's allocator calls this on every allocation of the process: the
// largest size asked for while a test watches.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
std::atomic<bool> g_obsrdWatching{false};
std::atomic<size_t> g_obsrdLargest{0};
void ObsrdOnMalloc(const volatile void*, size_t size)
{
    if (g_obsrdWatching.load(std::memory_order_relaxed) && size > g_obsrdLargest.load(std::memory_order_relaxed))
        g_obsrdLargest.store(size, std::memory_order_relaxed);
}
void ObsrdOnFree(const volatile void*)
{}
#endif

const CRUXTime t1(2024, 5, 1, 12, 0, 1.0);
const CRUXTime t2(2024, 5, 1, 12, 0, 2.0);
const CRUXTime t3(2024, 5, 1, 12, 0, 3.0);
} // namespace

TEST(ObsReader, TakesTheFirstMatchingRecordAndOnlyNewTimes)
{
    Module module("OBSRD_LIST");
    module.AddList(40, {NavRecord(11000001, t3)}); // another block type is never looked at
    const uint32_t list = module.AddList(kNav, {NavRecord(11000002, t1), NavRecord(11000001, t1)});

    QObsReader reader;
    reader.Attach(Definition(11000001, 1, "OBSRD_LIST"));
    EXPECT_EQ(reader.GetBlockType(), kNav);
    EXPECT_EQ(reader.Read(), 1);
    EXPECT_EQ(reader.m_latest.m_obsId, 11000001);
    EXPECT_EQ(reader.m_latest.m_recordNumber, 2);
    EXPECT_EQ(reader.m_latest.m_recordTime, t1);
    EXPECT_EQ(reader.m_latest.m_payload.size(), 56u);

    // The same record time again is nothing new, even with other contents.
    module.Replace(list, 2, NavRecord(11000001, t1, 'z'));
    EXPECT_EQ(reader.Read(), 0);
    EXPECT_EQ(reader.m_latest.m_payload[20], 0);

    module.Replace(list, 2, NavRecord(11000001, t2));
    EXPECT_EQ(reader.Read(), 1);
    EXPECT_EQ(reader.m_latest.m_recordTime, t2);

    // A count beyond the block's capacity reads only what the block holds.
    module.SetCount(list, 1000);
    module.Replace(list, 2, NavRecord(11000001, t3));
    EXPECT_EQ(reader.Read(), 1);
    EXPECT_EQ(reader.m_latest.m_recordTime, t3);
}

TEST(ObsReader, RingBlocksOfferOnlyTheirNewestRecord)
{
    Module module("OBSRD_RING");
    const uint32_t ring = module.AddRing(kNav);
    QObsReader reader;
    reader.Attach(Definition(11000001, 1, "OBSRD_RING"));
    EXPECT_EQ(reader.Read(), 0); // no record yet

    module.Push(ring, NavRecord(11000001, t1));
    module.Push(ring, NavRecord(11000009, t2));
    EXPECT_EQ(reader.Read(), 0); // the newest belongs to another observation
    EXPECT_FALSE(reader.m_latest.m_recordTime.IsValid());

    module.Push(ring, NavRecord(11000001, t3));
    EXPECT_EQ(reader.Read(), 1);
    EXPECT_EQ(reader.m_latest.m_recordTime, t3);
    EXPECT_EQ(reader.m_latest.m_recordNumber, 3);
}

// A record size the module claims beyond its block is no record: the reader reads
// nothing and never sizes a copy by it (a claim near 4 GB ended in bad_alloc).
TEST(ObsReader, RecordSizeBeyondTheBlockIsRefused)
{
#ifdef OBSRD_ALLOCATIONS_SEEN
    static const int installed = __sanitizer_install_malloc_and_free_hooks(ObsrdOnMalloc, ObsrdOnFree);
    ASSERT_NE(installed, 0);
#endif
    Module module("OBSRD_HUGE");
    const uint32_t ring = module.AddRing(kNav);
    module.Push(ring, NavRecord(11000001, t1));
    module.Push(ring, NavRecord(11000001, t2)); // the newest is record 2 whatever the slots
    QObsReader reader;
    reader.Attach(Definition(11000001, 1, "OBSRD_HUGE"));
    for (uint32_t size : {56u * 4 + 1, 0x6a000000u})
    {
        module.SetRecordSize(ring, size);
#ifdef OBSRD_ALLOCATIONS_SEEN
        g_obsrdLargest = 0;
        g_obsrdWatching = true;
#endif
        EXPECT_EQ(reader.Read(), 0) << size;
#ifdef OBSRD_ALLOCATIONS_SEEN
        g_obsrdWatching = false;
        EXPECT_LT(g_obsrdLargest.load(), size_t(1) << 20) << size;
#endif
        EXPECT_FALSE(reader.m_latest.m_recordTime.IsValid());
    }
    // Within the block again, the record reads.
    module.SetRecordSize(ring, 56);
    EXPECT_EQ(reader.Read(), 1);
}

TEST(ObsReader, MissingBufferReadsNothingAndResetGoesIdle)
{
    QObsReader reader;
    EXPECT_EQ(reader.Read(), 0);
    reader.Attach(Definition(11000001, 1, "OBSRD_NONE"));
    EXPECT_TRUE(reader.HasBuffer());
    EXPECT_EQ(reader.Read(), 0);
    reader.Reset();
    EXPECT_EQ(reader.GetObservationId(), 0);
    EXPECT_FALSE(reader.HasBuffer());
}

TEST(ObsReader, KeepsTheDefinitionAndBoundsItsCode)
{
    TestObsDef def = Definition(11000001, 1, "");
    std::memset(def.code, 'Q', sizeof def.code); // no terminating NUL
    def.scale = 2.5;
    QObsReader reader;
    reader.Attach(def);
    EXPECT_STREQ(reader.GetSource().code, "QQQQQQQQQQQQQ"); // 13 characters, never past the field
    const TestObsDef back = reader.GetDefinition<TestObsDef>();
    EXPECT_EQ(back.id, def.id);
    EXPECT_EQ(back.number, def.number);
    EXPECT_EQ(std::memcmp(back.code, def.code, sizeof def.code), 0);
    EXPECT_EQ(back.scale, 2.5);
    reader.Reset();
    EXPECT_EQ(reader.GetDefinition<TestObsDef>().scale, 0.0);
}

TEST(ObsReader, ListAddsFindsAndReads)
{
    Module module("OBSRD_SET");
    module.AddList(kNav, {NavRecord(11000001, t2), NavRecord(11000002, t1)});
    FakeObsDefList defs;
    defs.m_defs[1] = Definition(11000001, 1, "OBSRD_SET");
    defs.m_defs[2] = Definition(11000002, 1, "OBSRD_SET");
    defs.m_defs[3] = Definition(11000003, 1, "OBSRD_SET");

    QObsReaderList readers;
    EXPECT_EQ(readers.AddByNumber(defs, 1), 0);
    EXPECT_EQ(readers.AddByNumber(defs, 2), 1);
    EXPECT_EQ(readers.AddByNumber(defs, 1), 0);
    EXPECT_EQ(readers.AddByNumber(defs, 9), -1);
    EXPECT_EQ(readers.GetSize(), 2);
    EXPECT_EQ(readers.IndexOfLatest(), -1);
    EXPECT_TRUE(readers.AllAttached());

    readers.Resize(3); // an idle reader
    EXPECT_FALSE(readers.AllAttached());
    ASSERT_TRUE(readers.GetAt(2)->AttachByNumber(defs, 3));
    EXPECT_EQ(readers.IndexOf(11000003), 2);
    EXPECT_EQ(readers.IndexOf(11000099), -1);

    std::vector<int> changed;
    EXPECT_TRUE(readers.ReadAll(&changed));
    EXPECT_EQ(changed, (std::vector<int>{0, 1}));
    EXPECT_EQ(readers.IndexOfLatest(), 0);
    EXPECT_EQ(readers.IndexOfEarliest(), 1);
    EXPECT_FALSE(readers.ReadAll(nullptr));

    readers.Resize(1);
    EXPECT_EQ(readers.GetSize(), 1);
    readers.DeleteAll();
    EXPECT_EQ(readers.GetSize(), 0);
}
