// The view over a ping's stored records answers every question of the ping
// interface exactly as the decoded ping does over the same bytes, checks each
// record once, and writes back into the shared bytes.
#include <cstring>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/PingIterator.h"
#include "libraries/kvt2/PingView.h"
#include "libraries/kvt2/tests/ping_fixture.h"

using namespace Rux::KVT2;

namespace
{
// The records of one ping as a file holds them; side records are left out by
// the bits of drop (1 raw, 2 uncertainty, 4 launch angles, 8 attributes).
std::shared_ptr<RawPingMemory> ViewRecords(const CPing& p, unsigned drop = 0, bool attributeTwice = false)
{
    auto memory = std::make_shared<RawPingMemory>();
    // System, transducer and file index differ from each other and from 0, the answer of an empty
    // ping, so a getter that mixes them up or falls back to a default shows.
    memory->SystemId = 3;
    memory->TransducerId = 7;
    memory->Info = std::make_shared<SharedFileInfo>();
    memory->Info->FileIndex = 5;
    uint16_t stream = 3000;
    uint32_t position = 4096;
    auto add = [&](uint16_t type, const Rux::ISerializable& record, uint16_t id) {
        RawPingBlock b;
        b.FileIndex = 5;
        // Blocks get positions 100 apart from 4096 on, so a record index taken from the wrong
        // block would differ.
        b.Position = position;
        position += 100;
        b.Header.recordType = type;
        // The view takes a body of version 7 and refuses 6; the side records are written as
        // version 1.
        b.Header.recordVersion = type == kPingBodyRecord ? 7 : 1;
        b.Header.streamId = id;
        Rux::serialize_to_bytes(b.Payload, record);
        memory->Blocks.push_back(std::move(b));
    };
    add(kPingBodyRecord, p, stream++);
    if (!(drop & 1))
        add(kRawFootprintRecord, p.raw_footprints, stream++);
    if (!(drop & 2))
        add(kTpuRecord, p.tpu, stream++);
    if (!(drop & 4))
        add(kLaunchAngleRecord, p.launch_angles, stream++);
    if (!(drop & 8))
        for (const AttributeContainer& c : p.attribute_containers)
        {
            // Registered under the id that the next block uses. Here add takes the id as an
            // argument and does not advance it, so a repeated attribute shares one stream id, and
            // the counter moves on after both copies.
            memory->Info->AttributeByStream[stream] = c.attribute;
            add(kAttributeRecord, c, stream);
            if (attributeTwice)
                add(kAttributeRecord, c, stream);
            ++stream;
        }
    return memory;
}

// Exact equality, with no tolerance: the view has to apply the same steps in the same order as the
// decoded ping, since even a rounding difference counts as a failure.
void ExpectSame(const Position& a, const Position& b, const std::string& what)
{
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}

// Fractions, a negative coordinate and a negative tide make a lost sign or a skipped term visible.
// Pings and views are given the node's address, so the tests keep it alive as long as they use it.
CKVTNodeData Node()
{
    CKVTNodeData n;
    n.SetPosition(3, 12.5, -40.25, 3.0);
    n.Tide = -83;
    return n;
}
} // namespace

// Every slot of the interface, over pings with and without node data, beam
// offsets, side records, footprint information and intensities.
TEST(PingView, EverySlotEqualsTheDecodedPing)
{
    // A variation of the generated ping: shape edits it before it is serialised, drop leaves out
    // side records, and node attaches node data to both readers.
    struct Case
    {
        const char* name;
        unsigned drop;
        bool node;
        std::function<void(CPing&)> shape;
    };
    const Case cases[] = {
        {"complete", 0, false, [](CPing&) {}},
        {"node data", 0, true, [](CPing&) {}},
        {"no side records", 15, false, [](CPing&) {}},
        {"short raw and angle records", 0, false,
         [](CPing& p) {
             // Three raw footprints and two angles for nine beams: past the end of a side record
             // the view has to give the same answer as the decoded ping.
             p.raw_footprints.footprints.resize(3);
             p.launch_angles.angles.resize(2);
         }},
        {"few beam offsets", 0, true,
         [](CPing& p) {
             // Four offsets for nine beams, so beams 4 to 8 have none and both readers must fall
             // back alike.
             p.beam_offsets.assign(4, {-7, 9, 250, 1, 2});
         }},
        {"no beam offsets", 0, false, [](CPing& p) { p.beam_offsets.clear(); }},
        {"pipe markers", 0, false,
         [](CPing& p) {
             p.footprint_info.Add(1, 2, 3, 4, 5, 6);
             p.footprint_info.Add(1, 2, 9, 4, 7, 8);
             p.footprint_info.Add(-3, 70000, 3, 4, 5, 6);
         }},
        {"equal non-zero intensities", 0, false,
         [](CPing& p) {
             for (auto& b : p.beams)
                 b.intensity = 17.25f;
         }},
        {"spread intensities, no quality", 0, false,
         [](CPing& p) {
             // Intensities run from -2.0 at beam 0 to 27.6 at beam 8, so they are distinct,
             // fractional and partly negative, while the quality is zero throughout.
             for (size_t i = 0; i < p.beams.size(); ++i)
             {
                 p.beams[i].intensity = float(i) * 3.7f - 2.0f;
                 p.beams[i].quality = 0;
             }
         }},
        {"zero intensities", 0, false,
         [](CPing& p) {
             for (auto& b : p.beams)
                 b.intensity = 0.0f;
         }},
        {"no beams", 0, false, [](CPing& p) { p.resize_beams(0); }},
    };
    // One generator runs through all cases, so each gets a different ping. Adding or moving a case
    // changes the data of those after it.
    std::mt19937 rng(11);
    const CKVTNodeData node = Node();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPing source = kvt2_test::GeneratedPing(rng, 9);
        c.shape(source);
        const auto memory = ViewRecords(source, c.drop);
        CPing decoded(memory, false);
        PingView view(memory);
        if (c.node)
        {
            // The pointer is set directly because attach_node_data would take the node's offset
            // out of the references and hold the position still, whereas the view's AttachNodeData
            // moves it.
            decoded.node = &node;
            view.AttachNodeData(&node);
        }
        EXPECT_EQ(view.GetFileIndex(), decoded.GetFileIndex());
        EXPECT_EQ(view.GetRecordIndex(), decoded.GetRecordIndex());
        EXPECT_EQ(view.GetSystemId(), decoded.GetSystemId());
        EXPECT_EQ(view.GetTransducerId(), decoded.GetTransducerId());
        EXPECT_EQ(view.GetPingId(), decoded.GetPingId());
        EXPECT_EQ(view.GetPingNumber(), decoded.GetPingNumber());
        EXPECT_EQ(view.GetTime().GetTotalSeconds(), decoded.GetTime().GetTotalSeconds());
        EXPECT_EQ(view.GetTimeSeconds(), decoded.GetTimeSeconds());
        EXPECT_EQ(view.GetUnixTime(), decoded.GetUnixTime());
        EXPECT_EQ(view.GetAuxTenths1(), decoded.GetAuxTenths1());
        EXPECT_EQ(view.GetAuxTenths2(), decoded.GetAuxTenths2());
        ExpectSame(view.GetRawPosition(), decoded.GetRawPosition(), "raw position");
        ExpectSame(view.GetValidatedPosition(), decoded.GetValidatedPosition(), "validated position");
        EXPECT_EQ(view.GetTpuInput(), decoded.GetTpuInput());
        EXPECT_EQ(view.GetAuxFloat(), decoded.GetAuxFloat());
        EXPECT_EQ(view.GetStatus(), decoded.GetStatus());
        EXPECT_EQ(view.GetTide(), decoded.GetTide());
        EXPECT_EQ(view.GetNodeData(), decoded.GetNodeData());
        // Ends the test if the counts differ, so the loop below does not ask either reader for a
        // footprint it lacks.
        ASSERT_EQ(view.GetFootprintCount(), decoded.GetFootprintCount());
        EXPECT_EQ(view.HasTpu(), decoded.HasTpu());
        EXPECT_EQ(view.HasLaunchAngles(), decoded.HasLaunchAngles());
        // Steps of 2 and 5 pass over some of the nine beams, so both readers have to choose the
        // same ones.
        for (int32_t step : {1, 2, 5})
            EXPECT_EQ(view.GetMeanDepth(step), decoded.GetMeanDepth(step)) << step;
        for (int32_t i = 0; i < view.GetFootprintCount(); ++i)
        {
            SCOPED_TRACE(i);
            ExpectSame(view.GetRawReferencePosition(i), decoded.GetRawReferencePosition(i), "raw reference");
            ExpectSame(view.GetValidatedReferencePosition(i), decoded.GetValidatedReferencePosition(i), "reference");
            ExpectSame(view.GetRawFootprintOffset(i), decoded.GetRawFootprintOffset(i), "raw offset");
            ExpectSame(view.GetFootprintOffset(i), decoded.GetFootprintOffset(i), "offset");
            ExpectSame(view.GetCorrectedReferencePosition(i), decoded.GetCorrectedReferencePosition(i), "transducer");
            ExpectSame(view.GetRawFootprintPosition(i), decoded.GetRawFootprintPosition(i), "raw footprint");
            ExpectSame(view.GetFootprintPosition(i), decoded.GetFootprintPosition(i), "footprint");
            EXPECT_EQ(view.GetBeamId(i), decoded.GetBeamId(i));
            EXPECT_EQ(view.GetFootprintStatus(i)[0], decoded.GetFootprintStatus(i)[0]);
            EXPECT_EQ(view.GetFootprintStatus(i)[1], decoded.GetFootprintStatus(i)[1]);
            EXPECT_EQ(view.GetQuality(i), decoded.GetQuality(i));
            EXPECT_EQ(view.GetIntensity(i), decoded.GetIntensity(i));
            EXPECT_EQ(view.GetTravelTime(i), decoded.GetTravelTime(i));
            // Asked only when the record is there; that both readers agree on its presence has
            // been checked above.
            if (view.HasTpu())
            {
                EXPECT_EQ(view.GetHorizontalTpu(i), decoded.GetHorizontalTpu(i));
                EXPECT_EQ(view.GetVerticalTpu(i), decoded.GetVerticalTpu(i));
            }
            EXPECT_EQ(view.GetLaunchAzimuth(i), decoded.GetLaunchAzimuth(i));
            EXPECT_EQ(view.GetLaunchDepression(i), decoded.GetLaunchDepression(i));
            for (const AttributeContainer& a : decoded.attribute_containers)
            {
                // Returns a pointer to the bytes of one value. The decoded container packs its
                // values one after another, so value i begins at i times the value size and can be
                // compared byte by byte.
                const char* v = view.AttributeValue(a.attribute, i);
                ASSERT_NE(v, nullptr) << a.attribute->name;
                EXPECT_EQ(std::memcmp(v, a.data.data() + size_t(i) * a.value_size(), a.value_size()), 0);
            }
        }
        // The loop over the decoded containers cannot see an attribute that only the view reports;
        // the count does. Without side records both must be 0.
        EXPECT_EQ(view.Attributes().size(), decoded.attribute_containers.size());
    }
}

// Writes go through the same rules as the decoded ping's, land in the shared
// bytes, and read back alike through a second view and a fresh decode.
TEST(PingView, WritesReachTheSharedRecord)
{
    std::mt19937 rng(5);
    CPing source = kvt2_test::GeneratedPing(rng, 6);
    const auto memory = ViewRecords(source);
    // Decoded before the view writes, so both start from the same state and can be given the same
    // edits.
    CPing decoded(memory, false);
    PingView view(memory);

    // The return values are compared as well, since the status rule may store something other than
    // what was passed.
    EXPECT_EQ(view.SetFootprintStatus(1, 0x40000, 0x3), decoded.SetFootprintStatus(1, 0x40000, 0x3));
    // Applied after the single status, so the mask works on footprint 1 as already changed. The
    // order must be the same for both readers.
    const StatusMask mask{0x40000, 0x1, 0x40000, 0x1};
    view.ApplyStatusMask(mask);
    decoded.ApplyStatusMask(mask);
    view.SetFootprintPosition(2, 1e5, -2e4, 35.0, false);
    decoded.SetFootprintPosition(2, 1e5, -2e4, 35.0, false);
    view.SetFootprintOffset(3, 0.011, -0.5, 12.0, false);
    decoded.SetFootprintOffset(3, 0.011, -0.5, 12.0, false);

    // A new decode and a new view know nothing but the shared bytes, so a change held back inside
    // the first view would show as a difference here.
    const CPing reread(memory, false);
    PingView second(memory);
    for (int32_t i = 0; i < view.GetFootprintCount(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(reread.beams[size_t(i)].status, decoded.beams[size_t(i)].status);
        EXPECT_EQ(reread.beams[size_t(i)].status_ex, decoded.beams[size_t(i)].status_ex);
        ExpectSame(reread.GetFootprintPosition(i), decoded.GetFootprintPosition(i), "decoded");
        ExpectSame(second.GetFootprintPosition(i), decoded.GetFootprintPosition(i), "second view");
    }
}

// Checks the 16-bit numbers and the unit that a write leaves in the stored body, by decoding the
// body afterwards.
TEST(PingView, OffsetEncodingInPlace)
{
    struct Case
    {
        // Offsets in metres. The unit is chosen for the three together: 400 m is 40000 cm, above
        // 32767, so (10, 20, 400) goes to decimetres as 100, 200 and 4000.
        double dx, dy, dz;
        // When true, x and y keep their stored 1 and 2 and the centimetre unit stays, so 2.5 m
        // becomes 250.
        bool verticalOnly;
        // Expected stored numbers. A million metres exceeds even the metre unit and is held at
        // 32767. In the vertical-only case -700.006 m rounds to -70001 cm, of which the low 16
        // bits remain: -70001 + 65536 = -4465.
        int16_t x, y, z;
        uint32_t bits;
    };
    // From a centimetre footprint holding (1, 2, 3).
    const Case cases[] = {
        {10, 20, 400, false, 100, 200, 4000, kDecimetres},           {10, 20, 2.5, true, 1, 2, 250, kCentimetres},
        {0.5, -0.25, 1, false, 50, -25, 100, kCentimetres},          {1e6, 0, 0, false, 32767, 0, 0, kMetres},
        {0, 0, -700.006, true, 1, 2, int16_t(-70001), kCentimetres},
    };
    for (const Case& c : cases)
    {
        CPing p;
        p.resize_beams(1);
        p.beams[0].offset[0] = 1;
        p.beams[0].offset[1] = 2;
        p.beams[0].offset[2] = 3;
        p.beams[0].status = 0x40000 | kCentimetres;
        // The side records are left out, since the write concerns the body alone.
        const auto memory = ViewRecords(p, 15);
        PingView view(memory);
        view.SetFootprintOffset(0, c.dx, c.dy, c.dz, c.verticalOnly);
        const CPing back(memory, false);
        EXPECT_EQ(back.beams[0].offset[0], c.x) << c.dz;
        EXPECT_EQ(back.beams[0].offset[1], c.y) << c.dz;
        EXPECT_EQ(back.beams[0].offset[2], c.z) << c.dz;
        // Only the packing bits may change; the 0x40000 of the status has to survive the write.
        EXPECT_EQ(back.beams[0].status, 0x40000 | c.bits) << c.dz;
    }
}

// Any validated record cut short fails when the view is made, never later;
// cuts of the side records likewise.
TEST(PingView, CutRecordsAreRefused)
{
    std::mt19937 rng(3);
    CPing source = kvt2_test::GeneratedPing(rng, 5);
    // Footprint information, beam offsets and differing intensities give the body its optional
    // parts, so the cuts below fall inside them too.
    source.footprint_info.Add(1, 2, 3, 4, 5, 6);
    source.beam_offsets.assign(5, {1, 2, 3, 4, 5});
    for (size_t i = 0; i < source.beams.size(); ++i)
        source.beams[i].intensity = float(i);
    const auto full = ViewRecords(source);
    for (size_t block = 0; block < full->Blocks.size(); ++block)
    {
        const size_t size = full->Blocks[block].Payload.size();
        // Tries every length from 0 to one byte short of the full record, in the body and in the
        // side records.
        for (size_t cut = 0; cut < size; ++cut)
        {
            // Copying the memory copies its blocks and their payloads, so a cut does not carry
            // over to the next round or to the full records.
            auto memory = std::make_shared<RawPingMemory>(*full);
            memory->Blocks[block].Payload.resize(cut);
            // Shrunk to fit, so that a read past the end is seen by the sanitiser.
            memory->Blocks[block].Payload.shrink_to_fit();
            EXPECT_THROW(PingView view(memory), Rux::View::memory_range_error) << block << " cut at " << cut;
        }
    }
    // The control: the uncut records are accepted, so the exceptions above come from the cuts.
    EXPECT_NO_THROW(PingView view(full));

    // Counts that claim more than the bytes hold, negative ones included.
    for (int32_t n : {-1, 1 << 30, INT32_MIN})
    {
        auto memory = std::make_shared<RawPingMemory>(*full);
        // Overwrites the stored count in place; memcpy is used because the field need not be
        // aligned within a char buffer. For 1 << 30, even four-byte entries would need 2^32 bytes,
        // which a size kept in 32 bits would turn into 0.
        std::memcpy(memory->Blocks[0].Payload.data() + PingData::kOffsetCount, &n, 4);
        EXPECT_THROW(PingView view(memory), Rux::View::memory_range_error) << n;
    }
}

TEST(PingView, IndexChecksTimesAndAttributes)
{
    std::mt19937 rng(8);
    CPing source = kvt2_test::GeneratedPing(rng, 4);
    // Exactly 40587 days, the distance from the zero of ping time to the Unix epoch, so the Unix
    // time is 0.
    source.set_time_seconds(40587.0 * 86400.0);
    const auto memory = ViewRecords(source, 0, true);
    PingView view(memory);
    EXPECT_EQ(view.GetUnixTime(), 0.0);
    // With four footprints, 4 is the first index past the end. The index is signed, so -1 has to
    // be refused as well.
    EXPECT_THROW(view.GetQuality(4), std::out_of_range);
    EXPECT_THROW(view.GetIntensity(-1), std::out_of_range);
    EXPECT_THROW(view.GetHorizontalTpu(4), std::out_of_range);
    EXPECT_THROW(view.GetVerticalTpu(4), std::out_of_range);
    // Each attribute stored twice is one attribute of the ping, laid out once.
    ASSERT_EQ(view.Attributes().size(), source.attribute_containers.size());
    // The layout places one value of each attribute side by side. Its attributes are listed in
    // order, while index and offset are looked up by the attribute's own index.
    const PingView::AttributeLayout& layout = view.Layout();
    // Values follow each other without padding: a 1-byte attribute followed by an 8-byte one would
    // give offsets 0 and 1 and a size of 9.
    int32_t total = 0;
    for (size_t i = 0; i < layout.attributes.size(); ++i)
    {
        const Attribute* a = layout.attributes[i];
        EXPECT_EQ(layout.index[size_t(a->index)], int32_t(i));
        EXPECT_EQ(layout.offset[size_t(a->index)], total);
        total += a->size;
    }
    EXPECT_EQ(layout.size, total);
}

// The ping holder of the iteration builds the view, and refuses records the
// view cannot read; the stored ping still reads older ones.
TEST(PingView, HolderBuildsTheView)
{
    std::mt19937 rng(21);
    const CPing source = kvt2_test::GeneratedPing(rng, 4);
    const auto memory = ViewRecords(source);
    PingHolder holder;
    holder.SetPing(memory, false, false);
    ASSERT_TRUE(holder.AsView());
    // Together with AsView this fixes the rule callers rely on: the view pointer is set exactly
    // when the records were accepted.
    ASSERT_NE(holder.View(), nullptr);
    EXPECT_EQ(holder.View()->GetPingId(), source.ping_id);
    EXPECT_EQ(holder.View()->GetFootprintCount(), 4);

    // A copy with its own blocks, so the version change does not reach the records of the first
    // ping.
    auto older = std::make_shared<RawPingMemory>(*memory);
    older->Blocks.front().Header.recordVersion = 6;
    holder.SetPing(older, false, false);
    EXPECT_FALSE(holder.AsView());
    // The holder had a view of the previous ping. After a refusal it must answer null and not go
    // on offering that one.
    EXPECT_EQ(holder.View(), nullptr);

    auto cut = std::make_shared<RawPingMemory>(*memory);
    cut->Blocks.front().Payload.resize(cut->Blocks.front().Payload.size() - 1);
    // A single missing byte makes the PingView constructor throw. The holder does not pass the
    // exception on but reports that it has no view.
    holder.SetPing(cut, false, false);
    EXPECT_FALSE(holder.AsView());
    EXPECT_EQ(holder.View(), nullptr);
}

// One holder walks many pings with one view, reset over each ping's records:
// after pings with other attributes, node data or records that failed their
// checks, every answer equals a view made afresh over the same records.
TEST(PingView, HolderViewReusedOverPingsAnswersAsAFreshView)
{
    // One ping in the walk. What a step leaves out or attaches matters mostly for the next one,
    // where leftovers of the reused view would show.
    struct Step
    {
        const char* name;
        unsigned drop; // side records left out, as ViewRecords takes them
        bool attributeTwice;
        bool cut;  // the validated ping one byte short: refused
        bool node; // node data attached to the holder's view afterwards
    };
    // The order carries the test: node data comes before a refusal, attributes before a ping
    // without them, and a full ping follows the second refusal to show that the view recovers.
    const Step steps[] = {
        {"all records, node data", 0, false, false, true}, {"refused", 0, false, true, false},
        {"no attributes", 8, false, false, false},         {"attributes twice, node data", 0, true, false, true},
        {"no side records", 15, false, false, false},      {"refused, no side records", 15, false, true, false},
        {"all records again", 0, false, false, false},
    };
    std::mt19937 rng(33);
    const CKVTNodeData node = Node();
    PingHolder holder;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        // Three to eight footprints, so the count changes along the walk and a stale one would be
        // noticed.
        CPing source = kvt2_test::GeneratedPing(rng, 3 + int32_t(rng() % 6));
        auto memory = ViewRecords(source, s.drop, s.attributeTwice);
        if (s.cut)
            memory->Blocks.front().Payload.pop_back();
        holder.SetPing(memory, false, false);
        ASSERT_EQ(holder.AsView(), !s.cut);
        if (s.cut)
        {
            EXPECT_EQ(holder.View(), nullptr);
            continue;
        }
        PingView& reused = *holder.View();
        // Made from the same records but without a past, so any difference comes from what the
        // reused view kept.
        const PingView fresh(memory);
        // The first and fourth steps attach a node. It belongs to that ping alone and must be gone
        // after the next reset.
        EXPECT_EQ(reused.GetNodeData(), nullptr);
        ExpectSame(reused.GetValidatedPosition(), fresh.GetValidatedPosition(), "validated position");
        ASSERT_EQ(reused.GetFootprintCount(), fresh.GetFootprintCount());
        ASSERT_EQ(reused.Attributes().size(), fresh.Attributes().size());
        EXPECT_EQ(reused.Layout().attributes, fresh.Layout().attributes);
        // The lookup table is compared as a whole, because an entry left from an earlier ping
        // would give an attribute that this one lacks.
        EXPECT_EQ(reused.Layout().index, fresh.Layout().index);
        EXPECT_EQ(reused.Layout().offset, fresh.Layout().offset);
        EXPECT_EQ(reused.Layout().size, fresh.Layout().size);
        for (int32_t i = 0; i < fresh.GetFootprintCount(); ++i)
        {
            ExpectSame(reused.GetFootprintPosition(i), fresh.GetFootprintPosition(i), "footprint");
            EXPECT_EQ(reused.HasTpu(), fresh.HasTpu());
            EXPECT_EQ(reused.GetTravelTime(i), fresh.GetTravelTime(i));
            EXPECT_EQ(reused.GetLaunchAzimuth(i), fresh.GetLaunchAzimuth(i));
            // Goes through the source's attributes, including those left out of the records. In
            // those steps both views must answer null.
            for (const AttributeContainer& a : source.attribute_containers)
                EXPECT_EQ(reused.AttributeValue(a.attribute, i) != nullptr,
                          fresh.AttributeValue(a.attribute, i) != nullptr);
        }
        if (s.node)
        {
            // Attached node data moves the validated position, as on a fresh view.
            PingView attached(memory);
            // A second new view takes the node, so the one above stays without node data.
            attached.AttachNodeData(&node);
            reused.AttachNodeData(&node);
            ExpectSame(reused.GetValidatedPosition(), attached.GetValidatedPosition(), "with node data");
            for (int32_t i = 0; i < fresh.GetFootprintCount(); ++i)
                ExpectSame(reused.GetFootprintPosition(i), attached.GetFootprintPosition(i), "footprint, node data");
        }
    }
    // The view lets go of the last ping's records with the holder.
    const std::weak_ptr<RawPingMemory> last = holder.Memory();
    // The weak pointer does not keep the records alive, and the loop's own pointer is gone, so the
    // holder and its view are the remaining owners. If Clear left the view holding on, the pointer
    // would not expire.
    holder.Clear();
    EXPECT_TRUE(last.expired());
}
