// Uncertainty, launch-angle and pipe-marker records against the reference bytes.
#include <functional>

#include <gtest/gtest.h>

#include "libraries/kvt2/PingRecords.h"
#include "libraries/kvt2/tests/reference.h"

using namespace Rux::KVT2;
using kvt2_test::Cases;
using kvt2_test::Hex;
using kvt2_test::ReadError;
using kvt2_test::Save;
using kvt2_test::ToHex;

namespace
{
const Json::Value& Records()
{
    return Cases()["records"];
}

} // namespace

TEST(TpuContainer, BytesAndValuesFromReference)
{
    const auto& ref = Records()["tpu"];
    CTpuContainer tpu;
    tpu.ping_id = 9;
    tpu.time = 4.5e9;
    for (int i = 0; i < 3; ++i)
    {
        tpu.horizontal.push_back(ref["horizontal"][i].asFloat());
        tpu.vertical.push_back(ref["vertical"][i].asFloat());
    }
    EXPECT_EQ(SelectTpuScale(tpu.horizontal), 100);
    EXPECT_EQ(ToHex(Save(tpu)), ref["hex"].asString());
    CTpuContainer back;
    Rux::deserialize_from_bytes(back, Hex(ref["hex"].asString()));
    EXPECT_EQ(back.ping_id, 9u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(back.horizontal[i], ref["read_h"][i].asFloat()) << i;
        EXPECT_EQ(back.vertical[i], ref["read_v"][i].asFloat()) << i;
    }

    CTpuContainer empty;
    EXPECT_EQ(ToHex(Save(empty)), Records()["tpu_empty"].asString());

    // Beyond the stored range: saturated, not wrapped; a short vertical list is padded.
    CTpuContainer big;
    big.ping_id = 1;
    big.time = 2.0;
    big.horizontal = {100000.0f, -1.0f, 5.0f};
    big.vertical = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(ToHex(Save(big)), Records()["tpu_big"]["hex"].asString());
    big.vertical.resize(1);
    CTpuContainer padded;
    Rux::deserialize_from_bytes(padded, Save(big));
    EXPECT_EQ(padded.vertical.size(), 3u);
    EXPECT_EQ(padded.vertical[2], 0.0f);
}

TEST(TpuContainer, BadRecordsRaiseTheTag)
{
    CTpuContainer tpu;
    tpu.horizontal = {1.0f, 2.0f};
    tpu.vertical = {1.0f, 2.0f};
    auto cut = Save(tpu);
    cut.pop_back();
    auto negative = Save(tpu);
    negative[13] = char(0xFE), negative[14] = char(0xFF), negative[15] = char(0xFF), negative[16] = char(0xFF);
    const std::pair<std::vector<char>, std::string> cases[] = {
        {Hex(Records()["tpu_v2"].asString()), "KVT TPU CONTAINER"},
        {negative, "KVT TPU CONTAINER"},
        {cut, "KVT TPU CONTAINER"}};
    for (const auto& [bytes, tag] : cases)
    {
        CTpuContainer r = tpu;
        std::string text;
        EXPECT_EQ(ReadError(r, bytes, text), 7);
        EXPECT_NE(text.find(tag), std::string::npos) << text;
        EXPECT_EQ(r.horizontal.size(), 2u);
    }
}

TEST(LaunchAngles, RecordAndLimits)
{
    LaunchAngles la;
    la.time = 1.5;
    la.ping_id = -3;
    la.angles = {{-32768, 32768}, {16384, 16384}, {1, 0}};
    EXPECT_EQ(ToHex(Save(la)), Records()["launch"].asString());
    LaunchAngles back;
    Rux::deserialize_from_bytes(back, Hex(Records()["launch"].asString()));
    EXPECT_EQ(back.version, 1);
    EXPECT_TRUE(back == la);

    LaunchAngles many;
    many.angles.resize(40000);
    many.angles.back().azimuth = 5;
    const auto bytes = Save(many);
    EXPECT_EQ(bytes.size(), 15u + 4u * 32767u);
    LaunchAngles reread;
    Rux::deserialize_from_bytes(reread, bytes);
    EXPECT_EQ(reread.angles.size(), 32767u);

    auto negative = Save(la);
    negative[13] = char(0xFF), negative[14] = char(0xFF);
    for (const auto& body : {Hex(Records()["launch_v2"].asString()), negative})
    {
        std::string text;
        LaunchAngles r = la;
        EXPECT_EQ(ReadError(r, body, text), 7);
        EXPECT_NE(text.find("KVT LaunchAngles"), std::string::npos) << text;
        EXPECT_EQ(r.angles.size(), 3u);
    }
}

TEST(PipeMarkers, RecordIterationAndEquality)
{
    FootPrintInfo::Container c, reversed;
    const auto& entries = Records()["pipe_entries"];
    for (const auto& e : entries)
        c.Add(int8_t(e[0].asInt()), e[1].asInt(), e[2].asInt(), e[3].asInt(), uint16_t(e[4].asUInt()),
              uint8_t(e[5].asUInt()));
    // Entries of one list keep their order; different keys may come in any order.
    const int order[] = {1, 3, 0, 2};
    for (int i : order)
    {
        const auto& e = entries[i];
        reversed.Add(int8_t(e[0].asInt()), e[1].asInt(), e[2].asInt(), e[3].asInt(), uint16_t(e[4].asUInt()),
                     uint8_t(e[5].asUInt()));
    }
    EXPECT_TRUE(c == reversed);
    EXPECT_EQ(ToHex(Save(c)), Records()["pipe"].asString());
    FootPrintInfo::Container back;
    back.Add(9, 9, 9, 9, 9, 9);
    Rux::deserialize_from_bytes(back, Hex(Records()["pipe"].asString()));
    EXPECT_TRUE(back == c);
    EXPECT_EQ(back.sources.begin()->first, -5);

    FootPrintInfo::ContainerIterator it(c);
    std::vector<std::array<int, 6>> walked;
    int8_t k1;
    int32_t k2, k3, k4;
    uint16_t number;
    uint8_t flag;
    while (it.Next(k1, k2, k3, k4, number, flag))
        walked.push_back({k1, k2, k3, k4, number, flag});
    const std::vector<std::array<int, 6>> expected = {
        {-5, -1, 7, 8, 12, 2}, {-5, 2, 3, 4, 10, 1}, {-5, 2, 3, 4, 11, 0}, {1, 0, 0, 0, 65535, 255}};
    EXPECT_EQ(walked, expected);
    EXPECT_TRUE(it.Reset());
    FootPrintInfo::Container empty;
    FootPrintInfo::ContainerIterator none(empty);
    EXPECT_FALSE(none.Next(k1, k2, k3, k4, number, flag));

    auto huge = Save(c);
    huge[1] = char(0x7F); // a first-level count far past the bytes
    for (const auto& body : {Hex(Records()["pipe_v2"].asString()), huge})
    {
        std::string text;
        FootPrintInfo::Container r = c;
        EXPECT_EQ(ReadError(r, body, text), 7);
        EXPECT_NE(text.find("KVT PIPE MARKER SOURCE INFO"), std::string::npos) << text;
        EXPECT_TRUE(r == c);
    }
}
