// The buffer client (1-based blocks and records, writer and reader roles) and
// the named event wrapper.
#include "ipc_test_support.h"

#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcEvent.h"
#include "platform/win32/IpcFolder.h"

#include <cstring>
#include <filesystem>

using namespace IpcTest;

namespace
{

// A writer with blocks of (type, size, record size), locked.
struct Filled
{
    // Role 1 makes the writer. The lock is checked with EXPECT because an ASSERT macro returns
    // from its function, which a constructor does not allow. Blocks go in one per call, so their
    // order in the list gives their numbers.
    Filled(const char* name, std::initializer_list<std::array<int, 3>> blocks) : writer(name, 1)
    {
        EXPECT_TRUE(writer.Lock());
        for (const auto& b : blocks)
            writer.AddBlocks(1, &b[0], &b[1], &b[2]);
    }
    // Runs at the end of each test, so a test that unlocks the writer early takes the lock again
    // before it ends.
    ~Filled() { writer.Unlock(); }
    CIpcBuffer writer;
};

} // namespace

TEST(ipc_client, ReaderOfAnUnfilledBufferGetsNoLock)
{
    CIpcBuffer reader("C_empty", 0);
    EXPECT_FALSE(reader.Lock());
    EXPECT_FALSE(reader.GetBuffer().IsLocked());
    EXPECT_FALSE(reader.IsAvailable());
    // A second lock object on the buffer's name: a zero time-out succeeds only when nobody holds
    // the lock at that moment.
    Rux::NamedRWLock probe("C_empty");
    EXPECT_TRUE(probe.LockExclusive(0)); // the failed Lock left it free
    probe.UnlockExclusive();

    // The constructor leaves the writer locked, so the reader can get in only after the explicit
    // Unlock.
    Filled w("C_empty", {{{1, 8, 8}}});
    w.writer.Unlock();
    EXPECT_TRUE(reader.IsAvailable());
    ASSERT_TRUE(reader.Lock());
    EXPECT_TRUE(reader.IsAvailable()); // already locked: only counts
    reader.Unlock();
    EXPECT_TRUE(w.writer.Lock());
}

TEST(ipc_client, ExistsOnAnUnusedNameLeavesNothingBehind)
{
    EXPECT_FALSE(CIpcBuffer::Exists("C_nobody"));
    // Asking whether a buffer exists must not create it, so neither the management object nor the
    // first data object may appear in the folder.
    EXPECT_FALSE(std::filesystem::exists(Rux::Win32::ObjectPath("map", "C_nobody_MNGT")));
    EXPECT_FALSE(std::filesystem::exists(Rux::Win32::ObjectPath("map", "C_nobody_1")));
    Filled w("C_some", {{{1, 8, 8}}});
    w.writer.Unlock();
    EXPECT_TRUE(CIpcBuffer::Exists("C_some"));
    EXPECT_TRUE(w.writer.Lock());
}

TEST(ipc_client, RecordsAndBlocksCountFromOne)
{
    // Capacities follow from size / record size: 40 / 8 = 5 records in block 1 and 30 / 10 = 3 in
    // block 3. Block 2 is given record size 0.
    Filled w("C_rec", {{{16, 40, 8}}, {{85, 12, 0}}, {{18, 30, 10}}});
    CIpcBuffer& b = w.writer;
    const uint64_t a = 0x1122334455667788ull;
    b.WriteRecord(1, 5, &a);
    // The client numbers blocks from 1 but the buffer beneath it from 0, so index 0 here is the
    // block just written as block 1.
    b.GetBuffer().SetRecordCount(0, 5);
    uint64_t back = 0;
    EXPECT_EQ(b.ReadRecord(1, 5, &back), 1);
    EXPECT_EQ(back, a);
    // A slot beyond the records in use is copied but reported as no record.
    b.GetBuffer().SetRecordCount(0, 4);
    back = 0;
    EXPECT_EQ(b.ReadRecord(1, 5, &back), 0);
    EXPECT_EQ(back, a);
    b.GetBuffer().SetRecordCount(0, 5);
    EXPECT_THROW(b.ReadRecord(1, 6, &back), std::out_of_range); // capacity 5
    EXPECT_THROW(b.ReadRecord(1, 0, &back), std::out_of_range);
    EXPECT_THROW(b.ReadRecord(4, 1, &back), std::out_of_range);
    EXPECT_THROW(b.ReadRecord(0, 1, &back), std::out_of_range);

    EXPECT_EQ(b.GetBlockDataLength(1), 40u); // records in use x record size
    EXPECT_EQ(b.GetBlockDataLength(2), 12u); // type 85: the whole block
    EXPECT_EQ(b.GetBlockDataLength(3), 0u);
    // Index 2 is block 3. The length would be 1000 x 10 = 10000 bytes, but it is capped at the
    // block's 30.
    b.GetBuffer().SetRecordCount(2, 1000); // more than the block holds
    EXPECT_EQ(b.GetBlockDataLength(3), 30u);

    // WriteBlock copies only what the block holds; the next block stays.
    const char text[] = "0123456789ABCDEFGHIJ";
    // sizeof counts the terminating null, so 21 bytes are offered to a block of 12.
    b.WriteBlock(2, text, sizeof text);
    char out[32] = {};
    b.ReadBlock(2, out);
    EXPECT_EQ(std::string(out, 12), "0123456789AB");
    const auto& cb = static_cast<const Rux::MultiIPCBuffer&>(b.GetBuffer());
    EXPECT_EQ(static_cast<const char*>(cb.GetBlockData(2))[0], 0);
    // The offset counts bytes from 0: 10 + 2 = 12 just fits, while 11 + 2 = 13 in the call below
    // passes the end and throws.
    b.WriteBlockAt(2, 10, "xy", 2);
    b.ReadBlock(2, out);
    EXPECT_EQ(std::string(out, 12), "0123456789xy");
    EXPECT_THROW(b.WriteBlockAt(2, 11, "xy", 2), std::out_of_range);

    b.Unlock();
    CIpcBuffer reader("C_rec", 0);
    EXPECT_EQ(reader.GetBlockDataLength(2), 0u); // no lock: nothing
    // The fill pattern shows that a read without the lock leaves the caller's memory untouched.
    std::memset(out, '#', sizeof out);
    reader.ReadBlock(2, out);
    EXPECT_EQ(out[0], '#');
    ASSERT_TRUE(b.Lock());
}

TEST(ipc_client, LastRecordNumberOfRingsAndLists)
{
    Filled w("C_last", {{{1, 100, 10}}});
    CIpcBuffer& b = w.writer;
    auto& buf = b.GetBuffer();
    // 560 / 56 gives 10 slots. The returned index counts from 0, hence the + 1 in the client
    // calls.
    const uint32_t ring = buf.AddRingBlock(2, 560, 56);
    EXPECT_EQ(b.GetLastRecordNumber(static_cast<int>(ring) + 1), 0);
    uint8_t rec[56] = {};
    for (int i = 0; i < 12; ++i)
        buf.AddRingRecord(ring, rec, sizeof rec);
    // Records 1 to 10 fill the slots, the 11th wraps to slot 1 and the 12th to slot 2. For a ring
    // the result is the newest slot, not the number of records added.
    EXPECT_EQ(b.GetLastRecordNumber(static_cast<int>(ring) + 1), 2);
    EXPECT_EQ(b.GetLastRecordNumber(1), 0);
    buf.SetRecordCount(0, 4);
    EXPECT_EQ(b.GetLastRecordNumber(1), 4);
}

TEST(ipc_client, BlockOperations)
{
    Filled w("C_ops", {{{1, 8, 8}}, {{2, 8, 8}}, {{3, 8, 8}}, {{4, 8, 8}}, {{5, 8, 8}}});
    CIpcBuffer& b = w.writer;
    // Drops block 3 and those after it, leaving two of the five.
    b.RemoveBlocksFrom(3);
    EXPECT_EQ(b.GetBuffer().GetBlockCount(), 2u);
    b.RemoveBlocksFrom(5); // fewer blocks: unchanged
    EXPECT_EQ(b.GetBuffer().GetBlockCount(), 2u);
    EXPECT_THROW(b.RemoveBlocksFrom(0), std::out_of_range);

    // 10 records of 40 bytes grow to 60 bytes each, keeping their first 40.
    const int t = 9, s = 400, r = 40;
    EXPECT_EQ(b.AddBlocks(1, &t, &s, &r), 3);
    uint8_t old[40];
    std::memset(old, 0x21, sizeof old);
    // The last record is the telling one: growing must move it from byte 9 x 40 = 360 to 9 x 60 =
    // 540 without losing its content.
    b.WriteRecord(3, 10, old);
    b.GetBuffer().SetRecordCount(2, 10);
    uint8_t wide[60];
    std::memset(wide, 0x42, sizeof wide);
    b.WriteRecordGrow(3, 1, wide, 60);
    EXPECT_EQ(b.GetBuffer().GetBlockSize(2), 600u);
    EXPECT_EQ(b.GetBuffer().GetRecordSize(2), 60u);
    uint8_t back[60];
    b.ReadRecord(3, 10, back);
    EXPECT_EQ(back[39], 0x21);
    // The 20 bytes added to each older record read as zero.
    EXPECT_EQ(back[40], 0);
    b.ReadRecord(3, 1, back);
    EXPECT_EQ(back[59], 0x42);

    b.GrowBlock(1, 32);
    EXPECT_EQ(b.GetBuffer().GetBlockSize(0), 32u);
    EXPECT_EQ(b.GetBuffer().GetRecordSize(0), 8u);
    // Index 1 is block 2; the check after clearing looks at the last of these 8 bytes.
    std::memset(b.GetBuffer().GetBlockData(1), 0x55, 8);
    EXPECT_EQ(b.ClearBlocks(), 3);
    EXPECT_EQ(static_cast<const uint8_t*>(static_cast<const Rux::MultiIPCBuffer&>(b.GetBuffer()).GetBlockData(1))[7],
              0);
}

TEST(ipc_client, TimesAsSystemTimes)
{
    Filled w("C_time", {{{1, 8, 8}}, {{2, 8, 8}}});
    CIpcBuffer& b = w.writer;
    SYSTEMTIME none{};
    b.GetBufferTime(&none);
    EXPECT_EQ(none.wYear, 0);

    const SYSTEMTIME st{2023, 11, 0, 30, 23, 59, 58, 125};
    // The weekday is passed as 0 and comes back as 4, so it is worked out from the date and not
    // stored.
    b.SetBlockTime(1, &st);
    SYSTEMTIME back{};
    b.GetBlockTime(1, &back);
    EXPECT_EQ(back.wYear, 2023);
    EXPECT_EQ(back.wMonth, 11);
    EXPECT_EQ(back.wDay, 30);
    EXPECT_EQ(back.wDayOfWeek, 4); // a Thursday
    EXPECT_EQ(back.wHour, 23);
    EXPECT_EQ(back.wMinute, 59);
    EXPECT_EQ(back.wSecond, 58);
    EXPECT_EQ(back.wMilliseconds, 125);
    // Setting a block's time also moves the time of the whole buffer.
    b.GetBufferTime(&back);
    EXPECT_EQ(back.wDay, 30);

    b.SetBlockTimeNow(2);
    EXPECT_GT(b.GetBlockTime(2).GetMjdTime().day, 60000);
    EXPECT_EQ(b.GetBufferTime().GetMjdTime().day, b.GetBlockTime(2).GetMjdTime().day);
}

TEST(ipc_client, EventIsManualResetAndShared)
{
    CIpcEvent a("C_evt");
    CIpcEvent b("C_evt");
    ASSERT_NE(a.m_hEvent, nullptr);
    EXPECT_EQ(Rux::Win32::WaitForSingleObject(b.m_hEvent, 0), WAIT_TIMEOUT);
    Rux::Win32::SetEvent(a.m_hEvent);
    EXPECT_EQ(Rux::Win32::WaitForSingleObject(b.m_hEvent, 0), WAIT_OBJECT_0);
    // A second wait still succeeds because the first did not consume the signal, as it would with
    // an auto-reset event.
    EXPECT_EQ(Rux::Win32::WaitForSingleObject(b.m_hEvent, 0), WAIT_OBJECT_0);
    Rux::Win32::ResetEvent(b.m_hEvent);
    EXPECT_EQ(Rux::Win32::WaitForSingleObject(a.m_hEvent, 10), WAIT_TIMEOUT);
    EXPECT_EQ(a.GetName(), CString("C_evt"));
}
