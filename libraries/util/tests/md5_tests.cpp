#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/util/MD5.h"

namespace
{
// The digest the way the text digest forms it: whole blocks straight from the
// message, then the padded tail in one or two blocks.
std::string Md5Hex(const std::string& message)
{
    std::uint32_t state[4];
    std::copy(std::begin(Rux::kMd5InitialState), std::end(Rux::kMd5InitialState), state);
    const auto* data = reinterpret_cast<const std::uint8_t*>(message.data());
    const std::size_t whole = message.size() / 64 * 64;
    for (std::size_t i = 0; i < whole; i += 64)
        Rux::Md5Transform(state, data + i, state);
    std::uint8_t tail[128] = {};
    const std::size_t rest = message.size() - whole;
    std::copy(data + whole, data + message.size(), tail);
    tail[rest] = 0x80;
    const std::size_t blocks = rest >= 56 ? 2 : 1;
    const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
    for (int i = 0; i < 8; ++i)
        tail[blocks * 64 - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t b = 0; b < blocks; ++b)
        Rux::Md5Transform(state, tail + 64 * b, state);
    std::string hex;
    char buf[3];
    for (auto word : state)
        for (int i = 0; i < 4; ++i)
        {
            std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned>((word >> (8 * i)) & 0xFF));
            hex += buf;
        }
    return hex;
}
} // namespace

TEST(Md5Test, Rfc1321Suite)
{
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : suite)
        EXPECT_EQ(Md5Hex(text), digest) << text;
}

TEST(Md5Test, InAndOutStateMayDiffer)
{
    std::uint8_t block[64] = {0x80};
    std::uint32_t out[4] = {};
    Rux::Md5Transform(out, block, Rux::kMd5InitialState);
    // Empty message: one padded block.
    EXPECT_EQ(out[0], 0xd98c1dd4u);
}

TEST(Md5Test, MatchesMd5sumAcrossPaddingBoundaries)
{
    const auto dir = std::filesystem::temp_directory_path() / ("md5_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::mt19937 rng(20261217);
    // 55 pads into one block, 56 to 63 into two; the rest are random lengths.
    std::vector<std::size_t> lengths = {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128};
    for (int i = 0; i < 8; ++i)
        lengths.push_back(rng() % 5000);
    for (std::size_t len : lengths)
    {
        std::string data(len, '\0');
        for (auto& c : data)
            c = static_cast<char>(rng());
        const auto file = dir / "sample.bin";
        std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        const std::string cmd = "md5sum '" + file.string() + "'";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char out[64] = {};
        ASSERT_EQ(std::fread(out, 1, 32, p), 32u);
        ::pclose(p);
        EXPECT_EQ(Md5Hex(data), std::string(out, 32)) << "length " << len;
    }
    std::filesystem::remove_all(dir);
}
