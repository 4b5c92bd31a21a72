/*
 * Exercises the text file reader, which picks a decoder by the byte order mark and returns UTF-8,
 * along with helpers for binary files, temporary files and size texts. The file tests write exact
 * bytes into a temporary tree and read them back through wide paths. Errors are checked by
 * exception type and, in several cases, by message. The byte order tests write and read the same
 * file, so the order of their steps fixes the expected positions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "libraries/core/file_open_error.h"
#include "libraries/core/TextFile.h"
#include "platform/win32/tests/folders_fixture.h"

namespace
{

std::u16string wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end()); // ASCII paths in these tests
}

// Collects bytes one at a time, so zeros stay in the string; a literal passed as a C string would
// end at the first one.
std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

class TextFiles : public rux_test::TempTree
{};

} // namespace

TEST_F(TextFiles, ReadTextByMark)
{
    // FF FE means little-endian and FE FF big-endian UTF-16, and an odd last byte is dropped. The
    // units D83D DE00 form one character, written as F0 9F 98 80. Without a complete mark the
    // bytes pass through unchanged, so EF BB alone, line ends and a lone E9 are kept.
    struct Case
    {
        std::string content;
        std::string text;
    } cases[] = {
        {bytes({0xEF, 0xBB, 0xBF}), ""},
        {bytes({0xEF, 0xBB, 0xBF, 0x41}), "A"},
        {bytes({0xFF, 0xFE, 0x41, 0x00}), "A"},
        {bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}), "AB"},
        {bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42, 0x00}), "AB"},
        {bytes({0xFF, 0xFE, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}), "é\xF0\x9F\x98\x80"},
        {"Z", "Z"},
        {bytes({0xEF, 0xBB}), bytes({0xEF, 0xBB})},
        {bytes({0xFF, 0xFE}), ""},
        {"", ""},
        {"plain\r\nlatin \xE9", "plain\r\nlatin \xE9"},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        std::string name = "f" + std::to_string(i++);
        EXPECT_EQ(Rux::ReadTextFile(wide(Write(name, c.content))), c.text) << name;
    }
}

TEST_F(TextFiles, ReadTextErrors)
{
    // These bytes also start with the UTF-16 mark FF FE, so the longer mark has to be recognised
    // first or the file would be read as UTF-16.
    EXPECT_THROW(Rux::ReadTextFile(wide(Write("u32", bytes({0xFF, 0xFE, 0x00, 0x00, 0x41, 0, 0, 0})))),
                 std::runtime_error);
    try
    {
        Rux::ReadTextFile(wide(Write("u32be", bytes({0x00, 0x00, 0xFE, 0xFF, 0, 0, 0, 0x41}))));
        // Reached only if nothing was thrown, which would otherwise pass unnoticed.
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "UTF32 is not supported yet");
    }
    // A lone surrogate is not UTF-16.
    EXPECT_THROW(Rux::ReadTextFile(wide(Write("bad16", bytes({0xFF, 0xFE, 0x00, 0xD8, 0x41, 0x00})))),
                 std::range_error);
    try
    {
        Rux::ReadTextFile(wide(Path("missing.txt")));
        FAIL();
    }
    catch (const Rux::file_open_error& e)
    {
        // The exception carries the path twice: as narrow text in the message and as the wide
        // original.
        EXPECT_EQ(std::string(e.what()), "cannot open " + Path("missing.txt"));
        EXPECT_EQ(e.path(), wide(Path("missing.txt")));
    }
    std::istringstream failed("abc");
    // A stream that has already failed must raise an error; returning empty text would look like
    // an empty file.
    failed.setstate(std::ios::failbit);
    try
    {
        Rux::ReadText(failed);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "cannot read text from stream");
    }
}

TEST(TextStream, ReadsFromTheCurrentPosition)
{
    std::istringstream in("xx\xEF\xBB\xBFrest");
    // The mark is expected at the current position, here offset 2, not at the start of the stream.
    in.seekg(2);
    EXPECT_EQ(Rux::ReadText(in), "rest");
}

TEST(TextEncodingTable, DetectAndLength)
{
    const unsigned char u32le[4] = {0xFF, 0xFE, 0x00, 0x00};
    const unsigned char u16le[4] = {0xFF, 0xFE, 0x41, 0x00};
    const unsigned char none[4] = {0x41, 0x42, 0x43, 0x44};
    // The two arrays share FF FE and differ in the next two bytes, so detection needs all four.
    EXPECT_EQ(Rux::DetectEncoding(u32le), Rux::kEncodingUtf32LE);
    EXPECT_EQ(Rux::DetectEncoding(u16le), Rux::kEncodingUtf16LE);
    EXPECT_EQ(Rux::DetectEncoding(none), Rux::kEncodingNone);
    EXPECT_EQ(Rux::GetBomLength(Rux::kEncodingUtf8), 3u);
    EXPECT_EQ(Rux::GetBomLength(Rux::kEncodingUtf32BE), 4u);
    EXPECT_EQ(Rux::GetBomLength(Rux::kEncodingNone), 0u);
}

TEST(ByteOrder, Reverse)
{
    unsigned char b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The arguments are element size and count: two groups of four are reversed separately, not
    // the eight bytes as a whole.
    Rux::ReverseByteOrder(b, 4, 2);
    const unsigned char want[8] = {4, 3, 2, 1, 8, 7, 6, 5};
    EXPECT_EQ(std::memcmp(b, want, 8), 0);
    Rux::ReverseByteOrder(b, 1, 8);
    EXPECT_EQ(std::memcmp(b, want, 8), 0);
    std::vector<unsigned char> big(65 * 2);
    // Had the 65-byte elements been reversed, the 7 would have moved from index 0 to index 64.
    big[0] = 7;
    Rux::ReverseByteOrder(big.data(), 65, 2); // refused: larger than 64 bytes
    EXPECT_EQ(big[0], 7);
}

TEST_F(TextFiles, ReadAndWriteWithByteOrder)
{
    const std::string p = Path("order.bin");
    FILE* f = Rux::OpenFileWide(wide(p), "wb");
    ASSERT_NE(f, nullptr);
    const uint32_t values[2] = {0x01020304u, 0x0A0B0C0Du};
    EXPECT_EQ(Rux::WriteWithByteOrder(values, 4, 2, f, 0), 2u);
    EXPECT_EQ(values[0], 0x01020304u); // the caller's buffer is not changed
    EXPECT_EQ(Rux::WriteWithByteOrder(values, 4, 1, f, 1), 1u);
    // An unknown order writes nothing and reports zero elements, so the position below is 8 + 4 =
    // 12 bytes.
    EXPECT_EQ(Rux::WriteWithByteOrder(values, 4, 1, f, 2), 0u);
    EXPECT_EQ(Rux::Tell64(f), 12);
    std::fclose(f);

    f = Rux::OpenFileWide(wide(p), "rb");
    ASSERT_NE(f, nullptr);
    uint32_t back[3] = {};
    EXPECT_EQ(Rux::ReadWithByteOrder(back, 4, 2, f, 0), 2u);
    EXPECT_EQ(back[0], 0x01020304u);
    EXPECT_EQ(back[1], 0x0A0B0C0Du);
    EXPECT_EQ(Rux::Seek64(f, 0, SEEK_SET), 0);
    unsigned char raw[4];
    // Elements of one byte have nothing to swap, so this shows the bytes exactly as they lie in
    // the file.
    EXPECT_EQ(Rux::ReadWithByteOrder(raw, 1, 4, f, 1), 4u);
    EXPECT_EQ(raw[0], 0x01); // big-endian on disk
    EXPECT_EQ(Rux::ReadWithByteOrder(raw, 1, 4, f, 7), 0u);
    std::fclose(f);
    // A file that cannot be opened gives a null pointer here, whereas ReadTextFile throws.
    EXPECT_EQ(Rux::OpenFileWide(wide(Path("none/x")), "rb"), nullptr);
}

TEST_F(TextFiles, TempFilesAreCreatedInTheFirstVariableFolder)
{
    MakeDir("okl");
    MakeDir("tmp");
    // The variables are set or removed explicitly, so the result does not depend on the machine's
    // environment.
    SetEnv("OKLTMP", std::nullopt);
    SetEnv("TMP", Path("tmp"));
    // TEMP points to a different folder than TMP, which makes visible that TMP is preferred.
    SetEnv("TEMP", Path("okl"));
    SetEnv("TMPDIR", std::nullopt);
    EXPECT_EQ(Rux::GetTempVariableName(), "TMP");
    const std::string a = Rux::MakeTempFileName("svp");
    const std::string b = Rux::MakeTempFileName("svp");
    EXPECT_NE(a, b);
    EXPECT_EQ(std::filesystem::path(a).parent_path(), std::filesystem::path(Path("tmp")));
    EXPECT_EQ(std::filesystem::path(a).filename().string().rfind("svp", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(a)); // made, not only named
    EXPECT_TRUE(Rux::PathExists(a));
    // A prefix with a parent step must not move the file out of the chosen folder.
    EXPECT_EQ(std::filesystem::path(Rux::MakeTempFileName("../x")).parent_path(), std::filesystem::path(Path("tmp")));

    // Once set, OKLTMP wins over both of the others.
    SetEnv("OKLTMP", Path("okl"));
    EXPECT_EQ(Rux::GetTempVariableName(), "OKLTMP");
    SetEnv("OKLTMP", std::nullopt);
    SetEnv("TMP", std::nullopt);
    SetEnv("TEMP", std::nullopt);
    EXPECT_EQ(Rux::GetTempVariableName(), std::nullopt);
    const std::string fallback = Rux::MakeTempFileName("rux");
    EXPECT_EQ(std::filesystem::path(fallback).parent_path(), std::filesystem::path("/tmp"));
    // This file lies outside the test's own tree, so it is deleted by hand.
    std::filesystem::remove(fallback);
}

TEST(FileSizeText, Units)
{
    // The next unit starts just above the limit: 1048576 bytes are still 1024.0 KB, and one byte
    // more gives 1.0 MB. KB is the smallest unit, even for zero, and a negative size keeps its
    // sign.
    struct Case
    {
        int64_t size;
        const char* text;
    } cases[] = {
        {1536, "1.5 KB"},         {1048576, "1024.0 KB"}, {1048577, "1.0 MB"}, {1073741824, "1024.0 MB"},
        {5368709120LL, "5.0 GB"}, {-2048, "-2.0 KB"},     {0, "0.0 KB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rux::FormatFileSize(c.size), c.text) << c.size;
}

TEST(PfmBanner, Version)
{
    // The version is scaled by ten, so V6.2 becomes 62; the cast compares the whole part alone.
    // Text without a version gives -1.
    EXPECT_EQ(static_cast<int>(Rux::GetPfmLibraryVersion("PFM Software - PFM I/O library V6.2 - 2011")), 62);
    EXPECT_FLOAT_EQ(Rux::GetPfmLibraryVersion("Software - PFM I/O library V5.0"), 50.05f);
    EXPECT_EQ(Rux::GetPfmLibraryVersion("no banner here"), -1.0f);
}
