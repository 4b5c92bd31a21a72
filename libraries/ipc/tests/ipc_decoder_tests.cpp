// An independent reader (a Python script with mmap and struct) decodes a
// buffer written by this code.
#include "ipc_test_support.h"

#include "libraries/ipc/IpcBuffer.h"
#include "platform/win32/IpcFolder.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace
{

// Runs the command through the shell and collects its standard output until end of file. If the
// pipe cannot be opened the result is empty, which the caller's comparison reports as a mismatch.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

} // namespace

TEST(ipc_decoder, PythonReadsHeaderDescriptorsAndRecords)
{
    CIpcBuffer buffer("DecodeMe", 1);
    ASSERT_TRUE(buffer.Lock());
    const int types[] = {16, 85};
    const int sizes[] = {24, 6};
    // Record size 0 makes the whole block one record, so the decoder is expected to print 6 for
    // the second block.
    const int records[] = {8, 0};
    ASSERT_EQ(buffer.AddBlocks(2, types, sizes, records), 2);
    const uint8_t r1[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t r2[8] = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87};
    buffer.WriteRecord(1, 1, r1);
    buffer.WriteRecord(1, 2, r2);
    buffer.GetBuffer().SetRecordCount(0, 2);
    buffer.WriteBlock(2, "abcdef", 6);
    SYSTEMTIME st{2024, 3, 0, 15, 12, 30, 45, 250};
    buffer.SetBlockTime(1, &st);
    buffer.Unlock();

    // Values that depend on the run, such as the generation and the write counters, are read back
    // under the lock instead of being written as literals.
    ASSERT_TRUE(buffer.Lock());
    const auto& b = static_cast<const Rux::MultiIPCBuffer&>(buffer.GetBuffer());
    std::ostringstream expected;
    char line[512];
    std::snprintf(line, sizeof line, "size %u generation %u\n", b.GetViewSize(), b.GetGeneration());
    expected << line;
    const sMjdTime t = b.GetTime().GetMjdTime();
    std::snprintf(line, sizeof line, "blocks 2 changes %u time %d %.3f\n", b.GetChangeCounter(), t.day, t.seconds);
    expected << line;
    // The buffer's time serves for block 0 too, since setting that block's time also set the
    // buffer's.
    std::snprintf(line, sizeof line,
                  "block 0 type 16 size 24 writes %u time %d %.3f used 2 next 0 record 8 flags 0 offset 0\n",
                  b.GetBlockWriteCount(0), t.day, t.seconds);
    expected << line;
    expected << "record 0 0 0102030405060708\n";
    expected << "record 0 1 f0e1d2c3b4a59687\n";
    // This block was never given a time, so day 0 and -1 seconds are expected. Its data starts at
    // offset 24, right behind the 24 bytes of block 0.
    std::snprintf(line, sizeof line,
                  "block 1 type 85 size 6 writes %u time 0 -1.000 used 0 next 0 record 6 flags 0 offset 24\n",
                  b.GetBlockWriteCount(1));
    expected << line;
    buffer.Unlock();
    EXPECT_EQ(t.day, 60384); // 2024-03-15
    // 12 x 3600 + 30 x 60 + 45 = 45045 seconds, plus 250 ms.
    EXPECT_DOUBLE_EQ(t.seconds, 45045.25);

    const std::string mngt = Rux::Win32::ObjectPath("map", "DecodeMe_MNGT");
    // The quotes keep the path a single shell argument.
    const std::string out = RunCommand(std::string(RUX_PYTHON3) + " " + RUX_IPC_DECODER + " '" + mngt + "'");
    EXPECT_EQ(out, expected.str());
}
