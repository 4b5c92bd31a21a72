// Node data records and nodes: every stored version from reference bytes,
// interpolation, tide and the time index.
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/tests/reference.h"

using namespace Rux::KVT2;
using kvt2_test::Cases;
using kvt2_test::Hex;
using kvt2_test::ReadError;
using kvt2_test::Save;
using kvt2_test::ToHex;

namespace
{
const Json::Value& Nodes()
{
    return Cases()["nodes"];
}

// Because j is const, a field missing from the JSON reads as null and converts to 0 instead of
// raising an error, so a misspelt key shows up as a zero value.
CKVTNodeData FromJson(const Json::Value& j)
{
    CKVTNodeData d;
    d.Time.SetTotalSeconds(j["time"].asDouble());
    d.ObjectId = j["object"].asInt();
    d.AdjustmentId = j["adjustment"].asInt();
    d.NodeId = j["node"].asInt();
    for (int i = 0; i < 3; ++i)
    {
        d.RawPosition[i] = j["raw"][i].asInt();
        d.ValidatedPosition[i] = j["validated"][i].asInt();
        d.AppliedShift[i] = j["shift"][i].asInt();
    }
    d.Tide = int16_t(j["tide"].asInt());
    d.Heading = j["heading"].asFloat();
    d.Pitch = j["pitch"].asFloat();
    d.Roll = j["roll"].asFloat();
    d.Heave = j["heave"].asFloat();
    d.DepthBelowWaterline = j["dbw"].asFloat();
    d.Status = j["status"].asUInt();
    d.NodeStatus = j["node_status"].asUInt();
    d.PositionMode = j["position_mode"].asInt();
    d.Update = uint8_t(j["update"].asUInt());
    return d;
}

} // namespace

TEST(NodeData, EveryVersionFromReferenceBytes)
{
    // One set of field values serves all versions; the checks below spell out which of them a
    // version stores and what the others become.
    const CKVTNodeData full = FromJson(Nodes()["fields"]);
    for (const auto& r : Nodes()["records"])
    {
        const int version = r["version"].asInt();
        SCOPED_TRACE(version);
        CKVTNodeData d;
        // Neither value is a default, so the checks can tell a field that is left alone from one
        // that is reset. Before version 2 NodeStatus keeps 0xABCD, while before version 3
        // PositionMode goes from 99 to 0.
        d.NodeStatus = 0xABCD;
        d.PositionMode = 99;
        Rux::deserialize_from_bytes(d, Hex(r["hex"].asString()));
        EXPECT_EQ(d.TimeSeconds(), full.TimeSeconds());
        EXPECT_EQ(d.ValidatedPosition[1], -210);
        EXPECT_EQ(d.AppliedShift[2], 3);
        EXPECT_EQ(d.Pitch, 1.25f) << "stored as heading, pitch, roll";
        EXPECT_EQ(d.Roll, -2.5f);
        EXPECT_EQ(d.Status, full.Status | CKVTNodeData::kValid) << "valid derived from the rejected bits";
        EXPECT_EQ(d.NodeStatus, version >= 2 ? full.NodeStatus : 0xABCDu);
        EXPECT_EQ(d.PositionMode, version >= 3 ? 4 : 0);
        // The ids are stored from version 4 on. Older records give object 0 but adjustment -1, so
        // the two fallbacks differ.
        EXPECT_EQ(d.ObjectId, version == 4 ? 3 : 0);
        EXPECT_EQ(d.AdjustmentId, version == 4 ? -2 : -1);
        EXPECT_EQ(d.DepthBelowWaterline, version == 4 ? 4.5f : 0.0f);
        EXPECT_EQ(d.Update, version == 4 ? 0xA5 : 0);
        if (version >= 3)
        {
            std::vector<char> out;
            Rux::ByteVectorArchive archive(out);
            // Passing 0 writes the current version, as the result has to equal the version 4
            // bytes. Versions below 3 can be read but not written, which is why they skip this
            // step.
            full.serialize_to(archive, version == 4 ? 0 : 3);
            EXPECT_EQ(ToHex(out), r["hex"].asString());
        }
    }
    CKVTNodeData rejected;
    // The valid bit is set together with a rejected bit. After a round trip just 0x10000 is left,
    // so a stored valid bit never overrides a rejection.
    rejected.Status = 0x10000 | CKVTNodeData::kValid;
    std::vector<char> bytes;
    Rux::serialize_to_bytes(bytes, rejected);
    CKVTNodeData back;
    Rux::deserialize_from_bytes(back, bytes);
    EXPECT_EQ(back.Status, 0x10000u);
}

TEST(NodeData, VersionErrors)
{
    std::string text;
    CKVTNodeData d;
    EXPECT_EQ(ReadError(d, Hex(Nodes()["v5"].asString()), text), 7);
    EXPECT_NE(text.find("KVT NODE DATA"), std::string::npos);
    // The versions on either side of the writable ones, 3 and 4. ADD_FAILURE is reached just when
    // serialize_to does not throw.
    for (int version : {2, 5})
    {
        std::vector<char> out;
        Rux::ByteVectorArchive archive(out);
        try
        {
            d.serialize_to(archive, version);
            ADD_FAILURE() << version;
        }
        catch (const Rux::IArchiveException& e)
        {
            EXPECT_EQ(e.code(), 7);
            // The writer spells the name without spaces, unlike the reader's message checked
            // above.
            EXPECT_NE(std::string(e.what()).find("KVTNODEDATA"), std::string::npos);
        }
    }
    CKVTNode node;
    EXPECT_EQ(ReadError(node, Hex(Nodes()["node_v3"].asString()), text), 7);
    EXPECT_NE(text.find("KVT NODE"), std::string::npos);
    // Two status bits at once, 0x10000 and 0x20000, match no text and give the fallback.
    d.NodeStatus = 0x30000;
    EXPECT_STREQ(d.GetNodeStatusText(), "Unhandled Status");
    d.NodeStatus = 0x20000000;
    EXPECT_STREQ(d.GetNodeStatusText(), "Too Old");
}

TEST(NodeData, NodeRecordDropsRepeatedTimesAndChecksCounts)
{
    const auto bytes = Hex(Nodes()["node_v2"].asString());
    CKVTNode node;
    Rux::deserialize_from_bytes(node, bytes);
    EXPECT_EQ(node.Identifier, 11u);
    EXPECT_EQ(node.NodeId, 7u);
    ASSERT_EQ(node.Records.size(), 2u) << "the second record of one time is dropped";
    EXPECT_EQ(node.Records[0].ObjectId, 3) << "the first one is kept";
    EXPECT_EQ(node.FindIndexAt(1.0), 1);
    // The lookup wants an exact time: 2.0 has no record, and the result is -1 rather than the
    // nearest index.
    EXPECT_EQ(node.FindIndexAt(2.0), -1);

    std::vector<char> out;
    Rux::serialize_to_bytes(out, node);
    CKVTNode again;
    Rux::deserialize_from_bytes(again, out);
    // Compared as nodes and not with the input bytes, because the repeated record was dropped on
    // reading and is not written again.
    EXPECT_TRUE(again == node);

    auto huge = bytes;
    huge[12] = 0x7F;
    std::string text;
    // A failed read must leave its target as it was: kept starts as a copy of node and has to
    // equal it after the error.
    CKVTNode kept = node;
    EXPECT_EQ(ReadError(kept, huge, text), 7);
    EXPECT_NE(text.find("KVT NODE"), std::string::npos);
    EXPECT_TRUE(kept == node);
}

TEST(NodeData, InterpolationAgainstReference)
{
    const auto& ref = Nodes()["interp"];
    const CKVTNodeData a = FromJson(ref["a"]), b = FromJson(ref["b"]);
    CKVTNodeData r;
    CKVTNodeData::Interpolate(r, ref["t"].asDouble(), a, b);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(r.RawPosition[i], ref["result"]["raw"][i].asInt()) << i;
        EXPECT_EQ(r.ValidatedPosition[i], ref["result"]["validated"][i].asInt()) << i;
    }
    EXPECT_EQ(r.Status, ref["result"]["status"].asUInt());
    // A plain average would give (359 + 1) / 2 = 180, the opposite direction, so the blend has to
    // take the short way across north.
    EXPECT_EQ(r.Heading, ref["result"]["heading"].asFloat()) << "359 and 1 give 0";
    EXPECT_EQ(r.Tide, 10);
    EXPECT_EQ(r.TimeSeconds(), 1005.0);
    CKVTNodeData::Interpolate(r, 1000.0, a, b);
    EXPECT_TRUE(r == a);
    CKVTNodeData::Interpolate(r, 2000.0, a, b);
    EXPECT_TRUE(r == b);

    CKVTNode node;
    // An empty node has nothing to blend and reports false.
    EXPECT_FALSE(node.InterpolateAt(r, 5.0));
    node.Add(a);
    node.Add(b);
    // Add refuses a record whose time is already present, so times stay unique within a node.
    EXPECT_FALSE(node.Add(a));
    ASSERT_TRUE(node.InterpolateAt(r, 1005.0));
    EXPECT_EQ(r.RawPosition[0], ref["result"]["raw"][0].asInt());
    // A time ahead of both records gives the first one unchanged; nothing is extrapolated.
    node.InterpolateAt(r, 10.0);
    EXPECT_TRUE(r == a);
}

TEST(NodeData, TideApplyAndRemove)
{
    const auto& ref = Nodes()["tide"];
    CKVTNodeData d;
    for (int i = 0; i < 3; ++i)
        d.ValidatedPosition[i] = ref["start"][i].asInt();
    // The argument is in metres and the result in centimetres: 0.25 * 100 = 25.
    EXPECT_EQ(d.ApplyTide(0.25), 25);
    EXPECT_EQ(d.ApplyTide(0.25), 25) << "applying again replaces, never adds";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.ValidatedPosition[i], ref["applied"][i].asInt());
    EXPECT_TRUE(d.Status & CKVTNodeData::kTideApplied);
    d.RemoveTide();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.ValidatedPosition[i], ref["start"][i].asInt());
    EXPECT_EQ(d.Tide, 0);

    EXPECT_EQ(d.ShiftValidatedPosition(0, 0, 1.5), 150);
    EXPECT_EQ(d.AppliedShift[2], 150);
    // Returns the vertical shift it took back, 150, and the position is again the -4000 it was
    // before the shift.
    EXPECT_EQ(d.UndoShifts(), 150);
    EXPECT_EQ(d.ValidatedPosition[2], -4000);

    // In centimetres this is 3 000 000 000, above the 32-bit limit of 2 147 483 647. In decimetres
    // it is 300 000 000 and fits, so the resolution changes with the value.
    d.SetPosition(3, 30000000.0, 0, 0);
    EXPECT_EQ(d.Resolution(), uint32_t(kDecimetres)) << "30 000 km leaves centimetres";
    EXPECT_EQ(d.RawPosition[0], 300000000);
}

TEST(NodeData, NodeLists)
{
    NodeList list;
    CKVTNode n;
    n.NodeId = 4;
    n.Identifier = 9;
    CKVTNodeData r;
    r.Time.SetTotalSeconds(10.0);
    n.Add(r);
    EXPECT_TRUE(MergeNode(list, n));
    EXPECT_FALSE(MergeNode(list, n)) << "nothing new to add";
    r.Time.SetTotalSeconds(11.0);
    n.Add(r);
    // The node is already listed, so just its record at 11.0 is new: the list keeps one node, now
    // with two records. The result says whether anything was added.
    EXPECT_TRUE(MergeNode(list, n));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Records.size(), 2u);
    // The find functions return a plain pointer to a node the list owns, so it must not be used
    // after DeleteAll.
    EXPECT_EQ(FindNode(list, 4), list[0].get());
    EXPECT_EQ(FindNode(list, -1), nullptr);
    EXPECT_EQ(FindNodeByIdentifier(list, 9), list[0].get());
    DeleteAll(list);
    EXPECT_TRUE(list.empty());
}

// Found by the fuzz entry point: node records whose interpolated applied shift
// lies outside the 32-bit range (the shift of one record decoded in metres,
// scaled back to centimetres).
TEST(NodeData, InterpolatedShiftOutOfRangeSaturates)
{
    CKVTNodeData a, b;
    a.Time.SetTotalSeconds(0.0);
    b.Time.SetTotalSeconds(10.0);
    // In metres this is 200 000 000 000 centimetres. Halfway to the other record's 2 000 000 000
    // lies 101 000 000 000, far above the 32-bit range, so the result stops at 2147483647.
    a.AppliedShift[0] = 2000000000;
    b.AppliedShift[0] = 2000000000;
    a.Status = kMetres;
    b.Status = 0; // centimetres: the blend ends at centimetres
    CKVTNodeData r;
    CKVTNodeData::Interpolate(r, 5.0, a, b);
    EXPECT_EQ(r.AppliedShift[0], 2147483647);

    // There is no value to expect here; the call just has to return. A weight worked out from NaN
    // is NaN too, and converting that to an integer is undefined in C++.
    a.Time.SetTotalSeconds(std::nan(""));
    CKVTNodeData::Interpolate(r, 5.0, a, b);
}

TEST(NodeData, FuzzInputOfAnOutOfRangeShift)
{
    // The whole input of the fuzz entry point (selector 6: a node record).
    const std::string hex =
        "06020b0000000700000003000000040000781f050040600000feff070000006400000038ffffff6e0000010000002c2effffff3601"
        "0000010000000200000003000000190000c0b3430000a03f000020c00000003e00009040000088000000010004000000a5030000c8"
        "00a3e1f1416400000038ffffff2c0100006e0000002effffff36010000010000000200c1ff69003061000000c0b3430000a03f0000"
        "20c0436c61737369666963000100040000000450696e674e756d6265000000000000f0ffff3f032929292929292929292929292929"
        "29292929292929292929292929292929292929292929292929292929292929292929292929292929292929292929c8feff07000000"
        "6400000038ffffff2c0100006e0000002effffff3601001d000000000200000003000000190000c0b3430000a03f000020c0000000"
        "6e3300002effffff36010000010004000000a5";
    const auto bytes = Hex(hex);
    CKVTNode node;
    std::string text;
    // The first byte is the selector and not part of the record, so it is left out. Whether the
    // read succeeds does not matter: the interpolation below must cope with whatever node results,
    // even an empty one.
    ReadError(node, std::vector<char>(bytes.begin() + 1, bytes.end()), text);
    CKVTNodeData state;
    node.InterpolateAt(state, 1.0e9);
}
