// Status words, offset packing, the two footprint types and their records,
// against the reference tool's values and bytes.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "libraries/kvt2/Footprint.h"
#include "libraries/kvt2/tests/reference.h"

using namespace Rux::KVT2;
using kvt2_test::Cases;
using kvt2_test::Hex;
using kvt2_test::ToHex;

namespace
{
// Runs read over the bytes and returns the code of the archive exception it throws, or -1 if it
// throws none. The text may be null and is written only on a throw; other exceptions pass through
// to the test.
int ArchiveError(const std::vector<char>& bytes, const std::function<void(Rux::IArchive&)>& read, std::string* text)
{
    Rux::ByteVectorArchive archive(bytes);
    try
    {
        read(archive);
    }
    catch (const Rux::IArchiveException& e)
    {
        if (text)
            *text = e.what();
        return e.code();
    }
    return -1;
}
} // namespace

TEST(FootprintStatus, UpdateRuleTruthTable)
{
    const auto& rule = Cases()["status"]["rule"];
    // An empty or missing case list would let the loop pass without checking anything, so the
    // number of cases is asserted first.
    ASSERT_GT(rule.size(), 1000u);
    for (const auto& c : rule)
    {
        // Columns 0 and 1 hold the status pair before the update, 2 and 3 the arguments, 4 and 5
        // the pair expected afterwards, and 6 whether a change is reported. The pair is copied to
        // locals because the update works in place.
        uint32_t s = c[0].asUInt(), e = c[1].asUInt();
        const bool changed = FootprintStatusUpdate(s, e, c[2].asUInt(), c[3].asUInt());
        ASSERT_EQ(s, c[4].asUInt()) << c;
        ASSERT_EQ(e, c[5].asUInt()) << c;
        ASSERT_EQ(changed, c[6].asInt() != 0) << c;
    }
}

TEST(FootprintStatus, EditOperations)
{
    using Op = bool (*)(uint32_t&, uint32_t&, bool);
    // One signature lets the reference pick an operation by name. The two lock operations take no
    // flag, so lambdas accept it and drop it.
    const std::map<std::string, Op> ops = {
        {"ClearRejection", FootprintStatus::ClearRejection},
        {"SetRejection", FootprintStatus::SetRejection},
        {"RequestReject", FootprintStatus::RequestReject},
        {"WithdrawKeep", FootprintStatus::WithdrawKeep},
        {"RequestKeep", FootprintStatus::RequestKeep},
        {"LockValid", [](uint32_t& s, uint32_t& e, bool) { return FootprintStatus::LockValid(s, e); }},
        {"LockRejected", [](uint32_t& s, uint32_t& e, bool) { return FootprintStatus::LockRejected(s, e); }},
    };
    const auto& cases = Cases()["status"]["ops"];
    ASSERT_GT(cases.size(), 500u);
    for (const auto& c : cases)
    {
        uint32_t s = c[1].asUInt(), e = c[2].asUInt();
        // With at(), a reference operation missing from the table throws and fails the test
        // instead of being passed over.
        const bool changed = ops.at(c[0].asString())(s, e, c[3].asInt() != 0);
        ASSERT_EQ(s, c[4].asUInt()) << c;
        ASSERT_EQ(e, c[5].asUInt()) << c;
        ASSERT_EQ(changed, c[6].asInt() != 0) << c;
    }
    // A locked pair keeps its valid bit as given.
    StatusPair p = StatusPair::Make(0x80000000, 0x100);
    EXPECT_EQ(p.status, 0x80000000u);
    uint32_t s = 0x40000, e = 0;
    // The lock replaces 0x40000 with 0x30000 and adds 0x80000000, so 0x40000 becomes 0x80030000.
    FootprintStatus::LockRejected(s, e);
    EXPECT_EQ(s, 0x80030000u);
}

TEST(FootprintPacking, AgainstReference)
{
    for (const auto& c : Cases()["packing"])
    {
        const double x = c["in"][0].asDouble(), y = c["in"][1].asDouble(), z = c["in"][2].asDouble();
        // The limit column chooses the function: 16 means offsets stored in int16_t, anything else
        // goes through pack_position with int32_t. Both return the resolution bits really used,
        // which are checked apart from the bits asked for.
        if (c["limit"].asInt() == 16)
        {
            int16_t out[3];
            const uint32_t bits = EncodeFootPrintOffsets(x, y, z, c["bits"].asUInt(), out);
            EXPECT_EQ(bits, c["used"].asUInt()) << c;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(out[i], c["out"][i].asInt()) << c;
        }
        else
        {
            int32_t out[3];
            const uint32_t bits = pack_position(x, y, z, c["bits"].asUInt(), out);
            EXPECT_EQ(bits, c["used"].asUInt()) << c;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(out[i], c["out"][i].asInt()) << c;
        }
    }
}

TEST(FootprintPacking, ResolutionCodesAndVerticalForm)
{
    // The last entry combines 0x10000000 with 0x01800000. Such a mix has no code of its own and
    // gives 2, the same as no bits at all.
    const std::pair<uint32_t, uint8_t> table[] = {{0x10000000, 1}, {0, 2},          {0x00800000, 3},
                                                  {0x01000000, 4}, {0x01800000, 5}, {0x11800000, 2}};
    for (const auto& [bits, code] : table)
        EXPECT_EQ(ResolutionCodeFromBits(bits), code) << bits;
    // Codes 0 and 6 lie outside 1 to 5 and give the same bits as code 2, which is zero.
    for (uint8_t code : {0, 6, 2})
        EXPECT_EQ(ResolutionBitsFromCode(code), 0u) << int(code);

    sRawFootPrint raw;
    // The vertical form spreads one value in centimetres over two fields, with offset[1] counting
    // steps of 32767 and offset[2] holding the rest: -40000 = -1 * 32767 - 7233. Decoded, that is
    // -400 metres.
    raw.SetVerticalOffset(-40000);
    EXPECT_EQ(raw.resolution, 5);
    EXPECT_EQ(raw.offset[1], -1);
    EXPECT_EQ(raw.offset[2], -7233);
    EXPECT_NEAR(raw.Offsets().z, -400.0, 1e-9);
    // In centimetres 400 metres would be 40000, more than an int16_t can hold. The packing moves
    // to steps of 0.1 metre, which gives 4000 and code 3.
    raw.SetOffsetsFromMetres(400, 0, 0, 0);
    EXPECT_EQ(raw.resolution, 3);
    EXPECT_EQ(raw.offset[0], 4000);

    sValidatedFootPrint v;
    v.status = 0x10000000 | 0x5;
    v.SetVerticalOffset(40000);
    // For a validated footprint the resolution is part of the status word. The old bits 0x10000000
    // give way to 0x01800000, while the low bits 0x5 stay.
    EXPECT_EQ(v.status, 0x01800005u);
    EXPECT_EQ(v.offset[1], 1);
    EXPECT_EQ(v.offset[2], 7233);
    const int16_t ext[3] = {250, 1, 100};
    // Here x is 250 / 100 = 2.5 and z is (1 * 32767 + 100) / 100 = 328.67. The y value is 0
    // because its field carries the steps of z.
    const Position p = DecodeFootPrintOffsets(ext, kVerticalOnly);
    EXPECT_DOUBLE_EQ(p.x, 2.5);
    EXPECT_DOUBLE_EQ(p.y, 0.0);
    EXPECT_NEAR(p.z, 328.67, 1e-9);
    const int16_t any[3] = {1, 2, 3};
    EXPECT_EQ(DecodeFootPrintOffsets(any, 0x11800000), Position{});
}

TEST(FootprintTypes, EqualityAndInterpolation)
{
    sValidatedFootPrint a;
    // The intensity is compared as a float, and NaN is unequal to itself, so such a footprint does
    // not even equal itself.
    a.intensity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(a == a);
    a.intensity = 1.0f;
    a.beam_id = 3;
    a.offset[0] = 100;
    a.offset[2] = -50;
    a.status = 0x40000;
    sValidatedFootPrint b = a;
    b.offset[0] = 200;
    b.offset[2] = -60;
    sValidatedFootPrint out;
    // Time 2.5 is a quarter of the way from 0 to 10: 100 + 0.25 * 100 = 125, and -50 - 0.25 * 10 =
    // -52.5, stored as -52.
    ASSERT_TRUE(InterpolateFootPrint(out, a, b, 0.0, 10.0, 2.5));
    EXPECT_EQ(out.offset[0], 125);
    EXPECT_EQ(out.offset[2], -52) << "truncated toward zero";
    // Time 30 gives a factor of 3, so 100 + 3 * 100 = 400. The time is not clamped to the
    // interval.
    ASSERT_TRUE(InterpolateFootPrint(out, a, b, 0.0, 10.0, 30.0)) << "extrapolates";
    EXPECT_EQ(out.offset[0], 400);
    b.status = 0x30000;
    EXPECT_FALSE(InterpolateFootPrint(out, a, b, 0, 1, 0.5));
    // Starting again from a copy of a makes the beam id the only difference, so the refusal below
    // can come from nothing else.
    b = a;
    b.beam_id = 4;
    EXPECT_FALSE(InterpolateFootPrint(out, a, b, 0, 1, 0.5));
}

TEST(FootprintRecord, EveryVersionFromReferenceBytes)
{
    for (const auto& r : Cases()["footprint"]["records"])
    {
        const int version = r["version"].asInt();
        SCOPED_TRACE(version);
        const auto bytes = Hex(r["hex"].asString());
        sValidatedFootPrint v;
        // These odd starting values show what a read does with fields a version lacks: status_ex
        // is reset to 0, while quality keeps 77 below version 2 and travel_time keeps 5 below
        // version 4.
        v.status_ex = 0xFFFF;
        v.quality = 77;
        sRawFootPrint raw;
        raw.travel_time = 5;
        Rux::ByteVectorArchive archive(bytes);
        ReadFootPrintRecord(archive, v, raw);
        EXPECT_EQ(archive.remaining(), 0u);
        EXPECT_EQ(v.beam_id, 513);
        EXPECT_EQ(v.offset[0], -4);
        EXPECT_EQ(raw.offset[1], -2);
        EXPECT_EQ(v.status, 0x00840007u);
        EXPECT_EQ(v.status_ex, 0u);
        // The status 0x00840007 contains 0x00800000, which is code 3, and the raw footprint takes
        // its resolution from there.
        EXPECT_EQ(raw.resolution, 3) << "from the status bits";
        EXPECT_EQ(v.quality, version >= 2 ? 9 : 77);
        EXPECT_EQ(raw.travel_time, version == 4 ? 123456u : 5u);
        EXPECT_EQ(raw.tilt_angle, version == 4 ? -8 : 0);
        // The writer takes no version and produces version 4, so only that record can be compared
        // byte for byte.
        if (version == 4)
        {
            std::vector<char> written;
            Rux::ByteVectorArchive out(written);
            WriteFootPrintRecord(out, v, raw);
            EXPECT_EQ(ToHex(written), r["hex"].asString());
            EXPECT_EQ(written.size(), kFootPrintRecordSize);
        }
    }
    std::string text;
    sValidatedFootPrint v;
    sRawFootPrint raw;
    EXPECT_EQ(ArchiveError(
                  Hex(Cases()["footprint"]["record5"].asString()),
                  [&](Rux::IArchive& a) { ReadFootPrintRecord(a, v, raw); }, &text),
              7);
    EXPECT_NE(text.find("KVT FOOTPRINT RAW"), std::string::npos);
}

TEST(FootprintRecord, RawCollection)
{
    const auto bytes = Hex(Cases()["footprint"]["collection"].asString());
    CRawFootPrintCollection c;
    Rux::deserialize_from_bytes(c, bytes);
    EXPECT_EQ(c.time, 5e9 + 0.25);
    EXPECT_EQ(c.ping_id, 77u);
    ASSERT_EQ(c.footprints.size(), 2u);
    EXPECT_EQ(c.footprints[1].resolution, 5);
    EXPECT_EQ(c.footprints[1].offset[2], -7233);
    EXPECT_EQ(c.footprints[0].travel_time, 7u);
    std::vector<char> written;
    Rux::serialize_to_bytes(written, c);
    EXPECT_EQ(ToHex(written), Cases()["footprint"]["collection"].asString());

    CRawFootPrintCollection copy = c;
    EXPECT_TRUE(copy == c);
    // Removing the first footprint moves the second, with resolution 5, to the front of the copy.
    // The original keeps both, which the loop below relies on.
    copy.Remove(0);
    EXPECT_FALSE(copy == c);
    EXPECT_EQ(copy.footprints[0].resolution, 5);
    copy.Clear();
    // At() accepts an index past the end, whereas indexing footprints directly would be out of
    // range on the emptied list.
    EXPECT_EQ(copy.At(3).resolution, 2) << "the default footprint stands in";

    // Unknown version, a negative count and a count past the bytes: error 7 with the tag.
    std::vector<char> negative = written, past = written;
    // The count starts at byte 13, after one version byte, an 8-byte time and a 4-byte ping id.
    // Four bytes of 0xFF make it -1; a 3 in the low byte claims one footprint more than the two
    // stored.
    negative[13] = char(0xFF), negative[14] = char(0xFF), negative[15] = char(0xFF), negative[16] = char(0xFF);
    past[13] = 3;
    for (const auto& body : {Hex(Cases()["footprint"]["collection_v2"].asString()), negative, past})
    {
        std::string text;
        // The target starts with two footprints, so a size still at 2 after the error shows that
        // the count is refused before the list is resized.
        CRawFootPrintCollection r = c;
        EXPECT_EQ(ArchiveError(
                      body, [&](Rux::IArchive& a) { r.serialize_from(a); }, &text),
                  7);
        EXPECT_NE(text.find("KVT PING RAW FOOTPRINT"), std::string::npos) << text;
        EXPECT_EQ(r.footprints.size(), 2u) << "nothing sized by a bad count";
    }
}
