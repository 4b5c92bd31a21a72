// Writes into a module's settings buffer stay inside the block they name: a
// write into a missing block, past the block's records or longer than its
// record is refused and logged, and the neighbouring blocks keep their bytes.
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/tests/worker_fixture.h"
#include "libraries/ipc/tests/ipc_test_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace
{
std::string WriterBufferName()
{
    static int n = 0;
    return "WriterTest_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
}
} // namespace

TEST(SettingsWriter, RefusesWritesOutsideTheirBlock)
{
    worker_fixture::LogCapture log;
    CIpcBuffer buffer(CString(WriterBufferName().c_str()), 1);
    const CIpcBufferLock lock = Rux::Worker::LockSettingsBuffer(&buffer);
    ASSERT_TRUE(lock.Holds());
    Rux::Worker::CSettingsWriter w(buffer, "WriterTest");
    const int names = w.AppendNames({"ABCDEFGHIJKLMNOPQ", "B"}, 3);
    const int values = w.Append(36, 4, 2, 0);
    ASSERT_EQ(names, 1);
    ASSERT_EQ(values, 2);
    const int32_t sentinel[2] = {0x11111111, 0x22222222};
    ASSERT_TRUE(w.WriteRecord(values, 1, &sentinel[0], 4));
    ASSERT_TRUE(w.WriteRecord(values, 2, &sentinel[1], 4));

    const uint8_t big[20] = {1, 2, 3};
    const struct
    {
        int block, record;
        size_t size;
        const char* reason;
    } refused[] = {
        {0, 1, 4, "no such block"},         {3, 1, 4, "no such block"},
        {-1, 1, 4, "no such block"},        {names, 4, 4, "no such record"},
        {names, 0, 4, "no such record"},    {values, 3, 4, "no such record"},
        {values, 1, 5, "record too small"}, {names, 1, sizeof big, "record too small"},
    };
    for (const auto& c : refused)
    {
        const size_t before = log.CountContaining(c.reason);
        EXPECT_FALSE(w.WriteRecord(c.block, c.record, big, c.size)) << c.block << "/" << c.record;
        EXPECT_EQ(log.CountContaining(c.reason), before + 1) << c.reason;
    }
    EXPECT_FALSE(w.SetCount(values, 3));
    EXPECT_FALSE(w.SetCount(9, 1));
    EXPECT_FALSE(w.WriteText(4, 1, "x"));

    int32_t back[2] = {};
    buffer.ReadRecord(values, 1, &back[0]);
    buffer.ReadRecord(values, 2, &back[1]);
    EXPECT_EQ(back[0], sentinel[0]);
    EXPECT_EQ(back[1], sentinel[1]);

    // Names are cut to the 13 characters of their record; texts keep their
    // terminator.
    char name[14];
    buffer.ReadRecord(names, 1, name);
    EXPECT_EQ(std::string(name, strnlen(name, sizeof name)), "ABCDEFGHIJKLM");
    EXPECT_EQ(buffer.GetBuffer().GetRecordCount(0), 2u);
    const int text = w.AppendText(3, std::string(300, 'x'), 260);
    char stored[260];
    buffer.ReadRecord(text, 1, stored);
    EXPECT_EQ(strnlen(stored, sizeof stored), 259u);
}

// A settings write whose block removal the folder of the named objects
// refuses (it is full, say): the write ends at that step with false and a
// log entry naming its writer and the reason, the blocks stay as they were,
// and the buffer's lock is given back.
TEST(SettingsWriter, AStepTheFolderRefusesEndsTheWriteAndIsLogged)
{
    using Rux::Worker::CSettingsWriter;
    worker_fixture::LogCapture log;
    const std::string name = WriterBufferName();
    CIpcBuffer buffer(CString(name.c_str()), 1);
    ASSERT_TRUE(Rux::Worker::WriteSettings(&buffer, "WriterTest", [](CSettingsWriter& w) {
        w.Append(36, 4, 2, 0);
        w.Append(37, 4, 1, 0);
    }));
    bool wentOn = false;
    {
        const IpcTest::RefusedGrowth full(name);
        EXPECT_FALSE(Rux::Worker::WriteSettings(&buffer, "WriterTest", [&wentOn](CSettingsWriter& w) {
            w.Buffer().GetBuffer().RemoveBlocksFrom(1);
            wentOn = true;
        }));
    }
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(log.CountContaining("WriterTest: Failed to create shared memory"), 1u);
    const CIpcBufferLock lock = Rux::Worker::LockSettingsBuffer(&buffer);
    ASSERT_TRUE(lock.Holds());
    EXPECT_EQ(buffer.GetBuffer().GetBlockCount(), 2u);
}
