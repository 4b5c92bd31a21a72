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

CRUXTime PublishedTime(int k)
{
    return CRUXTime(sMjdTime{60000, 7200.0}) + k * 0.1;
}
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

// The current record of an observation, found in the record type it is
// published in and converted to a navigation record.
TEST(ReaderRingBuffer, CurrentRecordsOfEachType)
{
    const std::string name = "RC" + std::to_string(getpid() % 100000);
    CIpcBuffer writer(CString(name.c_str()), 1);
    const int types[] = {11, 35, 48, 40};
    const int sizes[] = {56 * 2, 256, 80, 120};
    const int recordSizes[] = {56, 256, 80, 120};
    ASSERT_TRUE(writer.Lock());
    writer.AddBlocks(4, types, sizes, recordSizes);
    auto& shared = writer.GetBuffer();
    const SYSTEMTIME st = CRUXTimeToSystemTime(PublishedTime(3));
    sNavBufEntry nav{};
    nav.time = st;
    nav.obsId = 21;
    nav.value = 4.5;
    nav.stdDev = -1.0f; // invalid
    std::memcpy(shared.GetRecordData(0, 1), &nav, sizeof nav);
    shared.SetRecordCount(0, 2);
    uint8_t position[256] = {};
    std::memcpy(position, &st, sizeof st);
    for (int i = 0; i < 16; ++i)
        position[16 + i] = static_cast<uint8_t>(0xA0 + i);
    const int32_t ids[] = {31, 32, 33};
    std::memcpy(position + 32, &ids[0], 4);
    std::memcpy(position + 48, &ids[1], 4);
    std::memcpy(position + 64, &ids[2], 4);
    const double easting = 512345.25;
    const float sd = 0.75f;
    std::memcpy(position + 72, &easting, 8);
    std::memcpy(position + 180, &sd, 4);
    std::memcpy(shared.GetRecordData(1, 0), position, sizeof position);
    shared.SetRecordCount(1, 1);
    uint8_t single[80] = {};
    std::memcpy(single + 2, &st, sizeof st);
    const int32_t singleId = 41;
    const double depth = 17.125;
    const double depthSd = 0.05;
    std::memcpy(single + 20, &singleId, 4);
    std::memcpy(single + 40, &depth, 8);
    std::memcpy(single + 48, &depthSd, 8);
    std::memcpy(shared.GetRecordData(2, 0), single, sizeof single);
    shared.SetRecordCount(2, 1);
    sVRUBufEntry vru{};
    vru.time = st;
    vru.pitchId = 51;
    vru.pitch = 1.5;
    vru.validity = 4;
    std::memcpy(shared.GetRecordData(3, 0), &vru, sizeof vru);
    shared.SetRecordCount(3, 1);
    writer.Unlock();

    CIpcBuffer reader(CString(name.c_str()), 0);
    sNavBufEntry out{};
    ASSERT_TRUE(FindNavRecord(21, reader, out));
    EXPECT_EQ(out.value, 4.5);
    EXPECT_FALSE(FindNavRecord(22, reader, out));
    // Any of the three ids finds the position record; the id taken is the last one.
    ASSERT_TRUE(FindNavRecord(32, reader, out, 35));
    EXPECT_EQ(out.obsId, 33);
    EXPECT_EQ(out.value, easting);
    EXPECT_EQ(out.stdDev, sd);
    EXPECT_EQ(out.carried[0], 0xA0);
    EXPECT_EQ(out.carried[15], 0xAF);
    EXPECT_EQ(CRUXTime(SystemTimeToMjdTime(out.time)), PublishedTime(3));
    ASSERT_TRUE(FindNavRecord(41, reader, out, 48));
    EXPECT_EQ(out.value, depth);
    EXPECT_FLOAT_EQ(out.stdDev, 0.05f);
    EXPECT_EQ(CRUXTime(SystemTimeToMjdTime(out.time)), PublishedTime(3));
    EXPECT_FALSE(FindNavRecord(41, reader, out, 86));

    // Adding from the buffer: an invalid record is refused under "skip invalid".
    CNavRingBuffer ring(4);
    sNavBufEntry found{};
    EXPECT_EQ(ring.AddFromIpc(21, reader, &found), 0);
    EXPECT_EQ(found.value, 4.5);
    EXPECT_EQ(ring.GetCount(), 0);
    EXPECT_EQ(ring.AddFromIpc(31, reader, &found, 35), 1);
    EXPECT_EQ(ring.GetCount(), 1);
    CVRURingBuffer attitude(4);
    sVRUBufEntry vout{};
    EXPECT_EQ(attitude.AddFromIpc(51, reader, &vout), 1);
    EXPECT_EQ(vout.pitch, 1.5);
    EXPECT_EQ(attitude.AddFromIpc(52, reader, &vout), 0);
}
