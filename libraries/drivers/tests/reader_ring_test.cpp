#include "libraries/drivers/RingBuffer.h"

#include "libraries/core/TimeConversion.h"
#include "libraries/ipc/ObservationReader.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace
{
sObsDef ReaderDef(int id, int type, const std::string& code)
{
    sObsDef def{};
    def.id = id;
    def.number = id;
    def.type = type;
    def.scaleFactor = 1.0;
    std::strncpy(def.code, code.c_str(), sizeof def.code - 1);
    return def;
}

CRUXTime PublishedTime(int k) { return CRUXTime(sMjdTime{60000, 7200.0}) + k * 0.1; }
} // namespace

// A module in another process publishes records one by one; the readers follow
// them while it writes, and their ring buffers end with the last eight history
// records in time order, the foreign history block before them passed over.
TEST(ReaderRingBuffer, FollowsAModuleInAnotherProcess)
{
    const std::string name = "RB" + std::to_string(getpid() % 100000);
    QObsReaderList readers(MakeReaderRingBuffer);
    const int nav = readers.AddByDefinition(ReaderDef(501, 1, name));
    const int vru = readers.AddByDefinition(ReaderDef(601, 46, name));
    const int none = readers.AddByDefinition(ReaderDef(701, 2, name)); // keeps no ring buffer
    ASSERT_NE(readers.GetAt(nav)->GetRingBuffer(), nullptr);
    ASSERT_NE(readers.GetAt(vru)->GetRingBuffer(), nullptr);
    EXPECT_EQ(readers.GetAt(none)->GetRingBuffer(), nullptr);

    constexpr int kCount = 60;
    Rux::SpawnOptions o;
    o.program = RUX_OBS_PUBLISHER;
    o.args = {name, "501", "601", std::to_string(kCount)};
    Rux::Process child = Rux::Process::Spawn(o);
    ASSERT_TRUE(child.Valid());
    int taken = 0;
    while (!child.Wait(1))
    {
        std::vector<int> changed;
        readers.ReadAll(&changed);
        taken += static_cast<int>(changed.size());
        // Whatever the moment, what the ring holds is in time order.
        const auto* ring = dynamic_cast<const CNavRingBuffer*>(readers.GetAt(nav)->GetRingBuffer());
        for (int i = 1; i < ring->GetCount(); ++i)
            ASSERT_LT(ring->TimeAt(i - 1), ring->TimeAt(i));
    }
    ASSERT_EQ(child.ExitCode().value_or(99), 0u);
    readers.ReadAll(nullptr);
    readers.UpdateAllRingBuffers();
    EXPECT_GT(taken, 0);

    const auto* navRing = dynamic_cast<const CNavRingBuffer*>(readers.GetAt(nav)->GetRingBuffer());
    const auto* vruRing = dynamic_cast<const CVRURingBuffer*>(readers.GetAt(vru)->GetRingBuffer());
    ASSERT_NE(navRing, nullptr);
    ASSERT_NE(vruRing, nullptr);
    ASSERT_EQ(navRing->GetCount(), 8);
    ASSERT_EQ(vruRing->GetCount(), 8);
    for (int i = 0; i < 8; ++i)
    {
        const int k = kCount - 7 + i;
        EXPECT_EQ(navRing->TimeAt(i), PublishedTime(k)) << i;
        EXPECT_EQ(navRing->At(i)->value, k) << i;
        EXPECT_EQ(vruRing->TimeAt(i), PublishedTime(k)) << i;
        EXPECT_EQ(vruRing->At(i)->pitch, k) << i;
    }
    // The worker's use of it: the value between the two newest records.
    double v = 0;
    const sObsDef def = ReaderDef(501, 1, name);
    ASSERT_TRUE(navRing->InterpolateValue(PublishedTime(kCount) - 0.05, &def, v, 0, 0, -1));
    EXPECT_NEAR(v, kCount - 0.5, 1e-9);
    EXPECT_EQ(readers.GetAt(nav)->m_latest.m_recordTime, PublishedTime(kCount));
}

// The fill hands the reader's lock over: after it the buffer is unlocked, so a
// writer gets its exclusive lock at once.
TEST(ReaderRingBuffer, FillReleasesTheHeldLock)
{
    const std::string name = "RL" + std::to_string(getpid() % 100000);
    CIpcBuffer writer(CString(name.c_str()), 1);
    const int types[] = {86};
    const int sizes[] = {56 * 4};
    const int recordSizes[] = {56};
    ASSERT_TRUE(writer.Lock());
    writer.AddBlocks(1, types, sizes, recordSizes);
    sNavBufEntry e{};
    e.obsId = 9;
    e.time = CRUXTimeToSystemTime(PublishedTime(1));
    std::memcpy(writer.GetBuffer().GetRecordData(0, 0), &e, sizeof e);
    writer.GetBuffer().SetRecordCount(0, 1);
    writer.Unlock();

    CIpcBuffer reader(CString(name.c_str()), 0);
    CNavRingBuffer ring(4);
    for (int key : {9, 10})
    {
        CIpcBufferLock lock(reader);
        ASSERT_TRUE(lock.Holds());
        EXPECT_EQ(ring.LoadFromIpcBlock(key, reader, std::move(lock)), key == 9);
        EXPECT_FALSE(lock.Holds());
        ASSERT_TRUE(writer.Lock()) << "the reader's lock was not released";
        writer.Unlock();
    }
    EXPECT_EQ(ring.GetCount(), 1);
    // A lock of another buffer is no lock of this one.
    EXPECT_FALSE(ring.LoadFromIpcBlock(9, reader, CIpcBufferLock()));
}
