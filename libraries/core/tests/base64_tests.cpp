/*
 * Checks the Base64 routines against literal encodings, size limits and round trips, through the
 * CString, CByteArray, raw buffer and file variants. Two helpers turn std::string into the
 * library's containers, so expected values can be written as plain text. The file test takes the
 * in-memory encoder as its reference, so its result means little while the encoding test fails.
 * Buffers from the Alloc functions belong to the caller and are released with std::free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "libraries/core/Base64.h"

namespace
{
CByteArray ArrayOf(const std::string& s)
{
    CByteArray a;
    a.vector().assign(s.begin(), s.end());
    return a;
}

std::string Encode(const std::string& s)
{
    CString out;
    Base64Encode(out, ArrayOf(s));
    return out.str();
}

TEST(Base64, EncodesGroupsPaddingAndLineBreaks)
{
    struct Case
    {
        std::string in;
        std::string out;
    } cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"\xFF\xFE\xFD", "//79"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.out, Encode(c.in)) << c.in;

    // 57 input bytes give 57 / 3 * 4 = 76 characters, one full line, and its line break is written
    // even when no data follows: 78 in all.
    std::string e57 = Encode(std::string(57, 'x'));
    EXPECT_EQ(78u, e57.size());
    EXPECT_EQ("\r\n", e57.substr(76));
    // The 58th byte opens a second line of one padded group, 78 + 4 = 82; this short line gets no
    // break.
    std::string e58 = Encode(std::string(58, 'x'));
    EXPECT_EQ(82u, e58.size());
    EXPECT_EQ("\r\n", e58.substr(76, 2));
    EXPECT_EQ("==", e58.substr(80));

    // Exact for whole lines; an upper bound (room for a line break) otherwise.
    for (int n : {0, 1, 2, 3, 56, 57, 58, 113, 114, 115, 1000})
    {
        int produced = static_cast<int>(Encode(std::string(static_cast<size_t>(n), 'q')).size());
        // A computed size below the produced length would let a caller's buffer overflow.
        EXPECT_LE(produced, Base64EncodedSize(n)) << n;
        EXPECT_GE(produced + 2, Base64EncodedSize(n)) << n;
        CByteArray arr;
        Base64Encode(arr, ArrayOf(std::string(static_cast<size_t>(n), 'q')));
        EXPECT_EQ(produced, arr.GetSize()) << n; // no trailing zero bytes
    }
    EXPECT_EQ(78, Base64EncodedSize(57));
    EXPECT_EQ(156, Base64EncodedSize(114));

    CByteArray arr;
    Base64Encode(arr, ArrayOf("abc"));
    EXPECT_EQ("YWJj", std::string(arr.vector().begin(), arr.vector().end()));
    char* buffer = nullptr;
    // The reported size of 4 is one padded group without a terminator, yet the string comparison
    // below also needs a zero behind it.
    int size = Base64AllocEncodeBuffer(2, &buffer);
    ASSERT_EQ(4, size);
    Base64Encode(reinterpret_cast<const BYTE*>("ab"), 2, buffer);
    EXPECT_STREQ("YWI=", buffer);
    std::free(buffer);
}

TEST(Base64, DecodesSkippingStrayCharacters)
{
    struct Case
    {
        std::string in;
        std::string out;
    } cases[] = {{"YWJj", "abc"}, {"YW\r\nJj", "abc"},  {"YWJjZ", "abc"},   {"YQ==", "a"},
                 {"YWI=", "ab"},  {" Y W J j ", "abc"}, {"YQ==YWI=", "aab"}};
    // In "YWJjZ" the fifth character carries 6 bits, too few for a byte, and is dropped.
    // "YQ==YWI=" shows that padding ends a group and not the input: "a" and "ab" are joined.
    for (const Case& c : cases)
    {
        CByteArray out;
        Base64Decode(out, CString(c.in));
        EXPECT_EQ(c.out, std::string(out.vector().begin(), out.vector().end())) << c.in;

        BYTE* buffer = nullptr;
        Base64AllocDecodeBuffer(c.in.c_str(), &buffer);
        int n = Base64Decode(c.in.c_str(), buffer);
        EXPECT_EQ(c.out, std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n))) << c.in;
        std::free(buffer);
    }
    // Three characters without padding decode to nothing, and the destination then keeps its old
    // content.
    CByteArray untouched = ArrayOf("keep");
    Base64Decode(untouched, CString("YWJ"));
    EXPECT_EQ(ArrayOf("keep"), untouched);

    EXPECT_EQ(3, Base64DecodedSize("YWJj"));
    EXPECT_EQ(1, Base64DecodedSize("YQ=="));
    EXPECT_EQ(2, Base64DecodedSize("YWI="));

    // All 256 byte values, zero included; the encoded text also spans several lines, so the
    // decoder has to pass over the breaks.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    CByteArray round;
    Base64Decode(round, CString(Encode(all)));
    EXPECT_EQ(ArrayOf(all), round);
}

TEST(Base64, FilesRoundTripAndReportMissingInput)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("base64_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string data;
    // The cast keeps the low 8 bits, and as 31 is odd, each run of 256 steps gives every byte
    // value once.
    for (int i = 0; i < 1000; ++i)
        data += static_cast<char>(i * 31);
    std::ofstream((dir / "in.bin").string(), std::ios::binary) << data;

    ASSERT_EQ(BASE64_FILE_OK, Base64EncodeFile((dir / "in.bin").c_str(), (dir / "enc.txt").c_str()));
    std::ifstream enc((dir / "enc.txt").string(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(enc)), {});
    EXPECT_EQ(Encode(data), text);
    // This function returns true on failure, as the missing input below shows.
    EXPECT_FALSE(Base64DecodeFile((dir / "enc.txt").c_str(), (dir / "dec.bin").c_str()));
    std::ifstream dec((dir / "dec.bin").string(), std::ios::binary);
    EXPECT_EQ(data, std::string((std::istreambuf_iterator<char>(dec)), {}));

    EXPECT_EQ(BASE64_FILE_INPUT_FAILED, Base64EncodeFile((dir / "missing").c_str(), (dir / "x").c_str()));
    EXPECT_TRUE(Base64DecodeFile((dir / "missing").c_str(), (dir / "y").c_str()));
    EXPECT_EQ(BASE64_FILE_OUTPUT_FAILED, Base64EncodeFile((dir / "in.bin").c_str(), "/proc/nope/out"));
    fs::remove_all(dir);
}
} // namespace
