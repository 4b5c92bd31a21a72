// The stored ping body of every version and the records of one ping, against
// the reference tool's bytes.
#include <gtest/gtest.h>

#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/tests/ping_fixture.h"
#include "libraries/kvt2/tests/reference.h"

using namespace Rux::KVT2;
using namespace kvt2_test;

namespace
{
const Json::Value& Pings()
{
    return Cases()["pings"];
}

std::vector<char> Body(const CPing& p, int32_t version)
{
    std::vector<char> bytes;
    Rux::ByteVectorArchive archive(bytes);
    p.serialize_to(archive, version);
    return bytes;
}

CPing Read(const std::vector<char>& bytes)
{
    CPing p;
    p.skip_indexing = true;
    Rux::deserialize_from_bytes(p, bytes);
    return p;
}

template <class T> T At(const std::vector<char>& bytes, size_t offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}
} // namespace

TEST(PingFormat, Version7BytesAndOffsets)
{
    const CPing p = PingFromJson(Pings()["ping"]);
    const auto bytes = Body(p, 0);
    EXPECT_EQ(ToHex(bytes), Pings()["v7"].asString());
    EXPECT_EQ(ToHex(Body(p, 7)), Pings()["v7"].asString());

    const CPing back = Read(bytes);
    ASSERT_EQ(back.beams.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(back.beams[i].intensity, Pings()["v7_values"][int(i)].asFloat()) << i;
    EXPECT_EQ(back.beams[2].status_ex, 0x400u);
    EXPECT_EQ(back.beam_offsets, p.beam_offsets);
    EXPECT_TRUE(back.footprint_info == p.footprint_info);
    EXPECT_EQ(back.raw_footprints.time, p.time);
    EXPECT_EQ(back.raw_footprints.ping_id, p.ping_id);
}

// The stored bytes that readers elsewhere (the ping view, other programs) rely
// on, each at its place in a body written by this code.
TEST(PingFormat, ByteCases)
{
    const auto body = [](const char* name) { return Body(PingFromJson(Pings()[name]["ping"]), 0); };
    const auto v7 = Body(PingFromJson(Pings()["ping"]), 0);
    CPing many = PingFromJson(Pings()["empty"]["ping"]);
    many.beam_offsets.resize(70000);
    const auto five = Body(many, 5);
    CPing withAttributes = PingFromJson(Pings()["ping"]);
    withAttributes.add_attribute(attributes::Quality());
    withAttributes.add_attribute(attributes::PositionRaw());
    const auto quality = Save(withAttributes.attribute_containers[0]);
    const auto positionRaw = Save(withAttributes.attribute_containers[1]);
    struct Row
    {
        const char* what;
        std::vector<char> bytes;
        long offset; // from the end when negative
        const char* hex;
    };
    const Row rows[] = {
        {"version 7: sound velocity word at 83", v7, 83, "9d3a"},
        {"version 7: vertical offset at 91", v7, 91, "0000403f"},
        {"version 7: count of beam offsets at 95", v7, 95, "02000000"},
        {"empty ping: min FLT_MAX, scale -0.0", body("empty"), -8, "ffff7f7f00000080"},
        {"all beam values 0: no values", body("zeros"), -1, "00"},
        {"all beam values 5: scale 0, words 0", body("equal"), -13, "010000a0400000000000000000"},
        {"values 0.0 and 1.0: scale 65535, words 0 and 65535", body("unit"), -12, "0000000000ff7f470000ffff"},
        {"version 5, 70000 offsets: count repeat", five, 67, "70110100ffff70110100"},
        {"Quality, 3 beams: 3 bytes of data", quality, 4, "03000000000000"},
        {"PositionRaw, 3 beams: 72 bytes of data", positionRaw, 4, "03000000"},
    };
    for (const Row& row : rows)
    {
        const size_t n = std::string(row.hex).size() / 2;
        const size_t at = row.offset < 0 ? row.bytes.size() - size_t(-row.offset) : size_t(row.offset);
        ASSERT_LE(at + n, row.bytes.size()) << row.what;
        EXPECT_EQ(ToHex(std::vector<char>(row.bytes.begin() + long(at), row.bytes.begin() + long(at + n))), row.hex)
            << row.what;
    }
    EXPECT_EQ(quality.size(), 8u + 3u);
    EXPECT_EQ(positionRaw.size(), 8u + 72u);
    for (const char* name : {"equal", "unit"})
    {
        const CPing p = PingFromJson(Pings()[name]["ping"]);
        const CPing back = Read(body(name));
        for (size_t i = 0; i < p.beams.size(); ++i)
            EXPECT_EQ(back.beams[i].intensity, p.beams[i].intensity) << name << " read back exactly";
    }
}

TEST(PingFormat, BeamValueEncodings)
{
    for (const char* name : {"empty", "zeros", "equal", "unit"})
    {
        SCOPED_TRACE(name);
        const auto& ref = Pings()[name];
        const CPing p = PingFromJson(ref["ping"]);
        const auto bytes = Body(p, 0);
        EXPECT_EQ(ToHex(bytes), ref["hex"].asString());
        const CPing back = Read(bytes);
        EXPECT_EQ(back.beams.size(), p.beams.size());
        for (size_t i = 0; i < p.beams.size(); ++i)
            EXPECT_EQ(back.beams[i].intensity, p.beams[i].intensity) << "read back exactly";
    }
}

TEST(PingFormat, Version5AndEveryOlderVersion)
{
    const auto& ref = Pings()["ping"];
    const CPing p = PingFromJson(ref);
    EXPECT_EQ(ToHex(Body(p, 5)), Pings()["v5"].asString());
    const auto& far = Pings()["v5_far"];
    EXPECT_EQ(ToHex(Body(PingFromJson(far["ping"]), 5)), far["hex"].asString());
    const CPing farBack = Read(Hex(far["hex"].asString()));
    EXPECT_EQ(farBack.reference.x, -2147483647.0) << "3.0e9 does not fit even in metres";
    EXPECT_EQ(farBack.reference.y, 30000000.0);
    EXPECT_NEAR(farBack.raw_reference.x, far["expect"]["raw"][0].asDouble(), 1e-9) << "raw read in its own unit";

    struct Old
    {
        int version;
        std::string hex;
        Json::Value expect;
    };
    std::vector<Old> bodies;
    for (const auto& o : Pings()["old"])
        bodies.push_back({o["version"].asInt(), o["hex"].asString(), o["expect"]});
    bodies.push_back({5, Pings()["v5"].asString(), Pings()["v5_expect"]});
    bodies.push_back({6, Pings()["v6"].asString(), Json::Value()});
    for (const Old& o : bodies)
    {
        SCOPED_TRACE(o.version);
        const CPing back = Read(Hex(o.hex));
        EXPECT_EQ(back.time, p.time);
        EXPECT_EQ(back.tide_cm, p.tide_cm);
        ASSERT_EQ(back.beams.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(back.beams[i].beam_id, p.beams[i].beam_id);
            EXPECT_EQ(back.beams[i].offset[2], p.beams[i].offset[2]);
            EXPECT_EQ(back.beams[i].status, p.beams[i].status);
            EXPECT_EQ(back.beams[i].status_ex, 0u) << "older forms have no extended status";
            EXPECT_EQ(back.beams[i].quality, o.version >= 2 ? p.beams[i].quality : 0);
        }
        if (o.version <= 5)
        {
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_NEAR((&back.raw_reference.x)[k], o.expect["raw"][k].asDouble(), 1e-9);
                EXPECT_NEAR((&back.reference.x)[k], o.expect["reference"][k].asDouble(), 1e-9);
            }
            EXPECT_EQ(back.flags, o.expect["flags"].asUInt());
            EXPECT_EQ(back.raw_footprints.footprints.size(), 3u);
            EXPECT_EQ(back.raw_footprints.footprints[0].offset[1], p.raw_footprints.footprints[0].offset[1]);
            EXPECT_EQ(back.raw_footprints.footprints[1].resolution, 3) << "code from the beam's mode";
            EXPECT_EQ(back.raw_footprints.footprints[0].travel_time, o.version >= 4 ? 1000u : 0u);
            EXPECT_EQ(back.reference_shift[0], o.version >= 2 ? 1 : 0);
            EXPECT_EQ(back.ping_id, o.version >= 3 ? p.ping_id : 0u);
            EXPECT_EQ(back.ping_number, back.ping_id);
            EXPECT_EQ(back.scaled_block.heading, o.version >= 4 ? 31415 : 0);
        }
        else
            EXPECT_EQ(back.ping_number, p.ping_number);
    }
}

TEST(PingFormat, VersionsAndCountsRaiseTheTag)
{
    const CPing p = PingFromJson(Pings()["ping"]);
    for (int version : {1, 6, 8})
    {
        std::vector<char> bytes;
        Rux::ByteVectorArchive archive(bytes);
        try
        {
            p.serialize_to(archive, version);
            ADD_FAILURE() << version;
        }
        catch (const Rux::IArchiveException& e)
        {
            EXPECT_EQ(e.code(), 7);
            EXPECT_NE(std::string(e.what()).find("KVT PING"), std::string::npos);
        }
    }
    auto v7 = Hex(Pings()["v7"].asString());
    auto offsets = v7;
    offsets[98] = 0x10; // offset count far past the bytes
    auto beams = v7;
    const size_t beamCount = 99 + 10 * p.beam_offsets.size() + Save(p.footprint_info).size() + 16;
    ASSERT_EQ(At<int32_t>(v7, beamCount), 3);
    beams[beamCount + 3] = char(0x80); // negative
    for (const auto& body : {Hex(Pings()["v8"].asString()), offsets, beams})
    {
        CPing r = p;
        std::string text;
        EXPECT_EQ(ReadError(r, body, text), 7);
        EXPECT_NE(text.find("KVT PING"), std::string::npos) << text;
        EXPECT_TRUE(r == p) << "nothing of a bad body is taken";
    }
    // A version-5 body with 70000 beam offsets repeats the count as FF FF and a 32-bit count.
    CPing many = PingFromJson(Pings()["empty"]["ping"]);
    many.beam_offsets.resize(70000);
    const auto five = Body(many, 5);
    EXPECT_EQ(At<int32_t>(five, 67), 70000);
    EXPECT_EQ(At<uint16_t>(five, 71), 0xFFFF);
    EXPECT_EQ(At<uint32_t>(five, 73), 70000u);
    EXPECT_EQ(ToHex(std::vector<char>(five.begin(), five.begin() + 80)), Pings()["many_offsets_v5_head"].asString());
    EXPECT_EQ(Read(five).beam_offsets.size(), 70000u);
}

TEST(PingFormat, RecordsOfOnePing)
{
    const CPing p = PingFromJson(Pings()["ping"]);
    auto info = std::make_shared<SharedFileInfo>();
    info->FileIndex = 4;
    info->AttributeByStream[3001] = attributes::Quality();
    info->AttributeByStream[3002] = attributes::PositionRaw();
    auto memory = std::make_shared<RawPingMemory>();
    memory->SystemId = 2;
    memory->TransducerId = 5;
    memory->Info = info;
    auto add = [&](uint16_t type, uint16_t stream, uint8_t version, std::vector<char> payload, uint32_t position) {
        RawPingBlock b;
        b.Header.recordType = type;
        b.Header.streamId = stream;
        b.Header.recordVersion = version;
        b.Position = position;
        b.Payload = std::move(payload);
        memory->Blocks.push_back(std::move(b));
    };
    add(kPingBodyRecord, 10, 7, Body(p, 0), 4096);
    add(kAttributeRecord, 3001, 1, Hex(Pings()["attr_quality"].asString()), 5000);
    add(kAttributeRecord, 3002, 1, Hex(Pings()["attr_position_raw"].asString()), 5100);
    add(kAttributeRecord, 3999, 1, {1, 2, 3}, 5200); // no attribute known for it: skipped
    add(99, 11, 1, {}, 5300);                        // not a ping record: skipped

    CPing loaded(memory, true);
    EXPECT_EQ(loaded.file_offset, 4096u);
    EXPECT_EQ(loaded.GetFileIndex(), 4);
    EXPECT_EQ(loaded.GetSystemId(), 2);
    EXPECT_EQ(loaded.GetTransducerId(), 5);
    const AttributeContainer* quality = loaded.attribute_container(attributes::Quality());
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->data.size(), 3u);
    EXPECT_EQ(quality->ping_id, 4242u);
    const AttributeContainer* position = loaded.attribute_container(attributes::PositionRaw());
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->data.size(), 72u);
    EXPECT_EQ(loaded.attribute_record_size, 25);
    EXPECT_EQ(loaded.attribute_offset[attributes::kPositionRaw], 1);

    // Written back, the containers give the reference bytes.
    std::vector<char> bytes;
    Rux::serialize_to_bytes(bytes, *quality);
    EXPECT_EQ(ToHex(bytes), Pings()["attr_quality"].asString());
    Rux::serialize_to_bytes(bytes, *position);
    EXPECT_EQ(ToHex(bytes), Pings()["attr_position_raw"].asString());

    // A record version other than 1 stops the load with the container's tag.
    memory->Blocks[1].Header.recordVersion = 2;
    try
    {
        CPing bad(memory, true);
        ADD_FAILURE();
    }
    catch (const Rux::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 7);
        EXPECT_NE(std::string(e.what()).find("KVT Attribute Container"), std::string::npos);
    }
}
