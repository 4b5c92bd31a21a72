// The back ends: opening rules, positions, the read-after-write rules of the
// file stream, the mapping's bounds, and the shared window of the C-file back
// end, which must write out every byte written into it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "libraries/genbin2/FileIO.h"
#include "libraries/genbin2/tests/test_support.h"

namespace
{
using namespace Rux::GenBin2;
using namespace genbin2_test;

std::vector<char> Pattern(size_t n, int seed)
{
    std::vector<char> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = char((i * 7 + size_t(seed)) % 251);
    return bytes;
}

TEST(ContainerBackEnds, OpenRules)
{
    TempDir dir;
    for (int kind : {0, 1, 2})
    {
        SCOPED_TRACE(kind);
        const std::string path = dir.File("f" + std::to_string(kind));
        auto io = MakeFileIO(kind);
        bool existed = true;
        EXPECT_FALSE(io->Open(path, true, false, existed));
        EXPECT_FALSE(existed);
        EXPECT_EQ(io->Open(path, false, false, existed), kind != 2);
        EXPECT_FALSE(existed);
        io->Close();
        std::ofstream(path, std::ios::binary) << "0123456789";
        EXPECT_EQ(io->Open(path, false, false, existed), kind != 2); // the mapping refuses writers
        EXPECT_TRUE(existed);
        io->Close();
        EXPECT_EQ(io->Open(path, true, true, existed), kind != 2); // and truncation
        io->Close();
        ASSERT_TRUE(io->Open(path, true, false, existed));
        EXPECT_EQ(io->GetFileName(), path);
        char buffer[11] = {};
        EXPECT_EQ(io->Seek(4, 0), 4);
        EXPECT_EQ(io->Read(buffer, 6), 6u);
        EXPECT_EQ(std::string(buffer, 6), "456789");
        io->Seek(5, 0);
        EXPECT_NE(io->Read(buffer, 6), 6u); // one past the end
        if (kind != 0)
        {
            EXPECT_EQ(io->Read(buffer, 6), 0u);
        }
        EXPECT_FALSE(io->Write("x", 1)); // read-only
    }
    FileIO_mapped mapped;
    bool existed = false;
    ASSERT_TRUE(mapped.Open(dir.File("f2"), true, false, existed));
    mapped.Seek(5, 0);
    char buffer[8];
    EXPECT_EQ(mapped.Read(buffer, 6), 0u);
    EXPECT_EQ(mapped.GetPosition(), 5u); // unchanged by the refused read
    EXPECT_EQ(mapped.Seek(100, 0), 10);
    EXPECT_EQ(mapped.Seek(-100, 1), 0);
}

TEST(ContainerBackEnds, InterleavedReadsAndWritesMeetTheSameBytes)
{
    TempDir dir;
    for (int kind : {0, 1})
    {
        SCOPED_TRACE(kind);
        const std::string path = dir.File("f" + std::to_string(kind));
        auto io = MakeFileIO(kind);
        bool existed = false;
        ASSERT_TRUE(io->Open(path, false, true, existed));
        const std::vector<char> first = Pattern(100, 1);
        ASSERT_TRUE(io->Write(first.data(), first.size()));
        // back by 80 and read what was just written
        EXPECT_EQ(io->Seek(-80, 1), 20);
        std::vector<char> read(80);
        ASSERT_EQ(io->Read(read.data(), 80), 80u);
        EXPECT_TRUE(std::equal(read.begin(), read.end(), first.begin() + 20));
        // a read followed by a write lands where the read ended
        io->Seek(10, 0);
        ASSERT_EQ(io->Read(read.data(), 5), 5u);
        ASSERT_TRUE(io->Write("ABC", 3));
        EXPECT_EQ(io->GetPosition(), 18u);
        // a write that passes the window in one go
        const std::vector<char> big = Pattern(70000, 2);
        io->Seek(0, 2);
        ASSERT_TRUE(io->Write(big.data(), big.size()));
        EXPECT_EQ(io->SeekToEnd(), 100 + 70000);
        io->Close();
        std::vector<char> expected = first;
        std::copy_n("ABC", 3, expected.begin() + 15);
        expected.insert(expected.end(), big.begin(), big.end());
        EXPECT_EQ(ReadAll(path), expected);
    }
}

// Seeks among the bytes a back end read last, back and forward, mixed with
// seeks far away and with writes: every read meets the bytes of a plain
// model of the file, and the file holds the model's bytes at the end.
TEST(ContainerBackEnds, SeeksAmongTheBytesReadLastMeetTheModel)
{
    TempDir dir;
    const std::vector<char> content = Pattern(50000, 3);
    struct Step
    {
        int64_t offset;
        int origin;
        uint32_t read;     // bytes read after the seek
        const char* write; // then written, or null
    };
    const Step steps[] = {
        {0, 0, 20, nullptr},     {100, 0, 20, nullptr},   // forward in the bytes read
        {40, 0, 20, nullptr},    {-50, 1, 8, nullptr},    // back, absolute and relative
        {30000, 0, 20, nullptr}, {29990, 0, 30, nullptr}, // far, then back across the refill
        {-10, 1, 4, "WXYZ"},     {29995, 0, 40, nullptr}, // a write after a move in the bytes read
        {16384, 0, 20, nullptr}, {16380, 0, 8, "Q"},      // at the buffer's edge
        {0, 2, 0, "tail"},       {49990, 0, 14, nullptr},
    };
    for (int kind : {0, 1})
    {
        SCOPED_TRACE(kind);
        const std::string path = dir.File("seek" + std::to_string(kind));
        {
            auto io = MakeFileIO(kind);
            bool existed = false;
            ASSERT_TRUE(io->Open(path, false, true, existed));
            ASSERT_TRUE(io->Write(content.data(), content.size()));
        }
        std::vector<char> model = content;
        auto io = MakeFileIO(kind);
        bool existed = false;
        ASSERT_TRUE(io->Open(path, false, false, existed));
        int64_t position = 0;
        for (const Step& step : steps)
        {
            SCOPED_TRACE(std::to_string(step.offset) + "/" + std::to_string(step.origin));
            const int64_t base = step.origin == 0 ? 0 : step.origin == 1 ? position : int64_t(model.size());
            position = base + step.offset;
            ASSERT_EQ(io->Seek(step.offset, step.origin), position);
            if (step.read)
            {
                std::vector<char> got(step.read);
                ASSERT_EQ(io->Read(got.data(), got.size()), got.size());
                EXPECT_TRUE(std::equal(got.begin(), got.end(), model.begin() + position));
                position += step.read;
            }
            EXPECT_EQ(io->GetPosition(), uint32_t(position));
            if (step.write)
            {
                const size_t n = std::strlen(step.write);
                ASSERT_TRUE(io->Write(step.write, n));
                if (size_t(position) + n > model.size())
                    model.resize(size_t(position) + n);
                std::copy_n(step.write, n, model.begin() + position);
                position += int64_t(n);
                EXPECT_EQ(io->GetPosition(), uint32_t(position));
            }
        }
        io->Close();
        EXPECT_EQ(ReadAll(path), model);
    }
}

TEST(ContainerBackEnds, WindowWritesOutUpToTheFurthestByteWritten)
{
    TempDir dir;
    const std::string path = dir.File("f");
    FILE* file = std::fopen(path.c_str(), "wb+");
    ASSERT_NE(file, nullptr);
    {
        SeekFileBuffer buffer(file, 32768);
        const std::vector<char> bytes = Pattern(100, 3);
        ASSERT_EQ(buffer.sputn(bytes.data(), 100), 100);
        // back inside the window, then a write-out: all 100 bytes must land
        EXPECT_EQ(buffer.pubseekoff(10, std::ios::beg), 10);
        ASSERT_EQ(buffer.pubsync(), 0);
        EXPECT_EQ(ReadAll(path), bytes);
        // rewrite 4 bytes in the middle, seek outside the window, read back
        ASSERT_EQ(buffer.sputn("WXYZ", 4), 4);
        EXPECT_EQ(buffer.pubseekoff(5000, std::ios::beg), 5000);
        EXPECT_EQ(buffer.pubseekoff(0, std::ios::beg), 0);
        char back[20];
        ASSERT_EQ(buffer.sgetn(back, 20), 20);
        EXPECT_EQ(std::string(back + 10, 4), "WXYZ");
        EXPECT_EQ(buffer.EndOfFile(), 100);
    }
    std::fclose(file);
}

} // namespace
