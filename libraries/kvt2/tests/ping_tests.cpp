// Editing a ping and the operations on whole pings, against hand values; and
// generated pings with every part through their records and back.
#include <stdexcept>

#include <gtest/gtest.h>

#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/tests/ping_fixture.h"

using namespace Rux::KVT2;

namespace
{
// The offsets are raw 16-bit counts whose unit comes from the packing bits of the status. With the
// default status they read as centimetres, so an x of -600 lies 6 m to the negative side of the
// reference.
sValidatedFootPrint Beam(uint16_t id, int16_t x, int16_t y, int16_t z, uint32_t status = CPing::kAccepted)
{
    sValidatedFootPrint b;
    b.beam_id = id;
    b.offset[0] = x;
    b.offset[1] = y;
    b.offset[2] = z;
    b.status = status;
    return b;
}

// A ping with n beams along x, ids 1..n, accepted, with raw footprints.
CPing Swath(size_t n)
{
    CPing p;
    p.flags = CPing::kAccepted;
    // Along x the beams run from -50n in steps of 100, one metre apart: Swath(3) holds -150, -50
    // and 50. The arithmetic is unsigned and wraps below zero; the cast to int16_t brings back the
    // negative value.
    for (size_t i = 0; i < n; ++i)
        p.append_beam(Beam(uint16_t(i + 1), int16_t(100 * i - 50 * n), int16_t(i % 3), int16_t(-1000 - i)),
                      sRawFootPrint());
    // The by-id calls look beams up through this index. With ids 1..n in order, id 3 maps to
    // position 2.
    p.rebuild_beam_index();
    return p;
}

CKVTNodeData Node(double x, double y, double z)
{
    CKVTNodeData n;
    n.SetPosition(3, x, y, z);
    // The tide is in centimetres: once the node is attached GetTide answers 0.37, and detaching
    // leaves 37 in tide_cm.
    n.Tide = 37;
    return n;
}

// Lays a ping out as the blocks a decode starts from: the body first, then the side records, then
// one block for each attribute container. The single ping is returned in a vector, so callers take
// element 0.
std::vector<std::shared_ptr<RawPingMemory>> Records(const CPing& p)
{
    auto memory = std::make_shared<RawPingMemory>();
    memory->Info = std::make_shared<SharedFileInfo>();
    uint16_t stream = 3000;
    auto add = [&](uint16_t type, const Rux::ISerializable& record) {
        RawPingBlock b;
        b.Header.recordType = type;
        // The body gets version 1 as well, since these blocks are decoded by CPing. The tests of
        // the view stamp the body with 7.
        b.Header.recordVersion = 1;
        b.Header.streamId = stream++;
        Rux::serialize_to_bytes(b.Payload, record);
        memory->Blocks.push_back(std::move(b));
    };
    add(kPingBodyRecord, p);
    add(kRawFootprintRecord, p.raw_footprints);
    add(kTpuRecord, p.tpu);
    add(kLaunchAngleRecord, p.launch_angles);
    for (const AttributeContainer& c : p.attribute_containers)
    {
        // An attribute block is tied to its attribute by stream id alone, so the id is registered
        // before add uses it and moves the counter on. The body and three side records take 3000
        // to 3003, which makes the first attribute 3004.
        memory->Info->AttributeByStream[stream] = c.attribute;
        add(kAttributeRecord, c);
    }
    return {memory};
}
} // namespace

TEST(Ping, EmptyAndTimes)
{
    CPing p;
    EXPECT_EQ(p.GetFootprintCount(), 0);
    EXPECT_EQ(p.GetFileIndex(), 0);
    EXPECT_EQ(p.GetSystemId(), 0);
    EXPECT_EQ(p.GetTransducerId(), 0);
    // Ping time zero lies 40587 days before the Unix epoch, at the zero of the Modified Julian
    // Day: 40587 * 86400 = 3506716800 seconds.
    EXPECT_EQ(p.GetUnixTime(), -3506716800.0);
    EXPECT_EQ(p.GetTide(), 0.0f);
    EXPECT_EQ(p.attribute_position.size(), 29u);
    // 40587 whole days lead to the Unix epoch and 3600 seconds remain, so the same value reads as
    // 3600 in Unix time and as day 40587 plus 3600 seconds in the split form.
    p.set_time_seconds(86400.0 * 40587 + 3600);
    EXPECT_EQ(p.GetUnixTime(), 3600.0);
    EXPECT_EQ(p.GetTime().m_day, 40587);
    EXPECT_EQ(p.GetTime().m_seconds, 3600.0);
    // The uncertainty record carries a time of its own, which has to follow whenever the ping's
    // time is set.
    EXPECT_EQ(p.tpu.time, p.time);
    CRUXTime invalid;
    p.set_time(invalid);
    EXPECT_EQ(p.launch_angles.time, 0.0);
}

TEST(Ping, PositionsOfBeams)
{
    CPing p = Swath(2);
    p.reference = {1000, 2000, 10};
    // In the vertical-only packing the y slot is no y offset but the high part of z, counted in
    // steps of 32767: 1 * 32767 + 100 = 32867 cm, or 328.67 m. The y position therefore stays at
    // the reference.
    p.beams[0] = Beam(1, 250, 1, 100, CPing::kAccepted | kVerticalOnly);
    const Position b = p.GetFootprintPosition(0);
    EXPECT_DOUBLE_EQ(b.x, 1002.5);
    EXPECT_DOUBLE_EQ(b.y, 2000.0);
    EXPECT_NEAR(b.z, 10 + 328.67, 1e-9);

    // The depth lies 400 m from the reference at 10, which is 40000 cm and too much for 16 bits.
    // It is split into 1 * 32767 + 7233. With the last argument true the x and y passed in are not
    // used, and x keeps its 0.
    p.set_beam_position(1, 0, 0, 410.0, true);
    EXPECT_EQ(p.beams[1].status & kPackingMask, uint32_t(kVerticalOnly));
    EXPECT_EQ(p.beams[1].offset[0], 0);
    EXPECT_EQ(p.beams[1].offset[1], 1);
    EXPECT_EQ(p.beams[1].offset[2], 7233);
    // All three offsets share one unit, so the 400 m along x push the whole beam to decimetres: x
    // becomes 4000, and z is -1 m, or -10 decimetres, which still reads back as 9.0.
    p.set_beam_position(1, 1400.0, 2000.0, 9.0, false);
    EXPECT_EQ(p.beams[1].status & kPackingMask, uint32_t(kDecimetres)) << "400 m does not fit in centimetres";
    EXPECT_EQ(p.beams[1].offset[0], 4000);
    const Position moved = p.GetFootprintPosition(1);
    EXPECT_NEAR(moved.z, 9.0, 1e-9);

    // Beam offsets are centimetres added to the reference for one beam: 100 moves x from 1000 to
    // 1001, and -50 lowers z by 0.5. The corrected position then takes the vertical offset of 0.25
    // off as well.
    p.beam_offsets = {{100, 0, -50, 0, 0}, {0, 0, 0, 0, 0}};
    p.vertical_offset = 0.25f;
    EXPECT_DOUBLE_EQ(p.GetValidatedReferencePosition(0).x, 1001.0);
    EXPECT_DOUBLE_EQ(p.GetCorrectedReferencePosition(0).z, 10 - 0.5 - 0.25);
    Position byId;
    EXPECT_TRUE(p.beam_position_by_id(2, byId));
    EXPECT_FALSE(p.beam_position_by_id(77, byId));

    p.raw_reference = {1, 2, 3};
    // The offset is taken from the reference of this beam, raw reference plus beam offset: 1 + 1 =
    // 2 along x, so 1.5 is stored as -50 cm. Leaving the beam offset out on either the write or
    // the read would break the round trip.
    p.set_raw_footprint_position(0, 1.5, 2, 3, false);
    EXPECT_EQ(p.raw_footprints.footprints[0].offset[0], -50) << "relative to the reference 1 m along x";
    EXPECT_DOUBLE_EQ(p.GetRawFootprintPosition(0).x, 1.5);
    EXPECT_DOUBLE_EQ(p.GetRawFootprintPosition(0).z, 3.0);
}

TEST(Ping, PerBeamRecordsAndIds)
{
    CPing p = Swath(3);
    EXPECT_FALSE(p.HasTpu());
    // Without uncertainty values the getter answers 0, even for index 5 of a ping with three
    // beams.
    EXPECT_EQ(p.GetHorizontalTpu(5), 0.0f);
    EXPECT_EQ(p.GetLaunchAzimuth(0), 0.0f);
    // 16384 is a quarter of 65536. Azimuth spreads 360 degrees over that range and depression 180,
    // so the same count reads as 90 and as 45 degrees.
    p.launch_angles.angles = {{16384, 16384}};
    EXPECT_EQ(p.GetLaunchAzimuth(0), 90.0f);
    EXPECT_EQ(p.GetLaunchDepression(0), 45.0f);
    // Travel times are stored as counts of 1e-7, so 12345 reads as 0.0012345.
    p.raw_footprints.footprints[1].travel_time = 12345;
    EXPECT_DOUBLE_EQ(p.GetTravelTime(1), 12345e-7);

    // An unknown id is reported through the return value, false or -1, and not by an exception.
    EXPECT_FALSE(p.set_status_by_id(99, 0));
    EXPECT_EQ(p.status_by_id(99), -1);
    EXPECT_EQ(p.quality_by_id(99), -1);
    EXPECT_EQ(p.value_by_id(99), -1.0f);
    // The stored word differs from the one passed in: 0x1 comes back with 0x30000 added.
    EXPECT_TRUE(p.set_status_by_id(2, 0x1));
    EXPECT_EQ(p.status_by_id(2), 0x30001) << "through the status rule";
    EXPECT_TRUE(p.set_quality_by_id(2, 9));
    EXPECT_EQ(p.quality_by_id(2), 9);

    // Beams 0 and 2 now share id 1. Writing beam_id directly does not touch the index, so it has
    // to be rebuilt before a lookup by id.
    p.beams[2].beam_id = 1;
    p.rebuild_beam_index();
    EXPECT_EQ(p.beam_index.at(1), 2u) << "the later beam wins";
}

TEST(Ping, RemovingBeamsKeepsContainersInStep)
{
    CPing p = Swath(3);
    // Swath leaves the uncertainty arrays empty. Resizing to the same three beams fills them out,
    // so the removal below has a value per beam to take away.
    p.resize_beams(3);
    p.add_attribute(attributes::Quality());
    p.add_attribute(attributes::TPU());
    // A ping holds one container per attribute, so a second add of the same attribute is refused.
    EXPECT_FALSE(p.add_attribute(attributes::Quality()));
    for (size_t i = 0; i < 3; ++i)
        p.attribute_containers[0].data[i] = uint8_t(10 + i);
    // This call takes a position, the later one an id. Dropping position 2 leaves quality values
    // 10 and 11 and cuts the 8-byte uncertainty values from 24 bytes to 16; id 1 is then at
    // position 0, which leaves 11.
    p.remove_beam(2);
    EXPECT_EQ(p.beams.size(), 2u);
    EXPECT_EQ(p.tpu.horizontal.size(), 2u);
    EXPECT_EQ(p.attribute_containers[0].data, (std::vector<uint8_t>{10, 11}));
    EXPECT_EQ(p.attribute_containers[1].data.size(), 16u);
    EXPECT_TRUE(p.remove_beam_by_id(1));
    EXPECT_EQ(p.attribute_containers[0].data, (std::vector<uint8_t>{11}));
    EXPECT_FALSE(p.remove_beam_by_id(1));

    CPing shortOne = Swath(3);
    shortOne.add_attribute(attributes::Quality());
    shortOne.attribute_containers[0].data = {1, 2, 3};
    shortOne.add_attribute(attributes::Intensity());
    // Eight bytes cover the first two beams but not the third, so removing position 2 reaches past
    // the end of this container.
    shortOne.attribute_containers[1].data.resize(8);
    const CPing before = shortOne;
    // The removal is all or nothing. The sizes have to be checked before the first container is
    // cut, or beams and attributes would fall out of step after the exception.
    EXPECT_THROW(shortOne.remove_beam(2), std::out_of_range);
    EXPECT_TRUE(shortOne == before);
    // Equality of pings leaves attribute containers out, so the comparison above would not notice
    // a byte lost here.
    EXPECT_EQ(shortOne.attribute_containers[0].data.size(), 3u) << "nothing lost before the short container";
}

TEST(Ping, NodeDataAndShifts)
{
    CPing p = Swath(1);
    p.raw_reference = {100.25, 200.5, -3.75};
    p.reference = {101.0, 201.0, -4.0};
    p.tide_cm = 12;
    const Position raw = p.GetRawPosition(), validated = p.GetValidatedPosition();
    const CKVTNodeData node = Node(50.5, 60.25, 1.5);
    // Attaching takes the node's offset out of the stored references, so reference plus node still
    // gives the old position. Repeating it would subtract the offset twice, which is why the
    // second call is refused.
    EXPECT_TRUE(p.attach_node_data(&node));
    EXPECT_FALSE(p.attach_node_data(&node));
    // The node's tide replaces the ping's own 12 cm, which is cleared and does not return on
    // detaching.
    EXPECT_EQ(p.tide_cm, 0);
    EXPECT_NEAR(p.GetTide(), 0.37f, 1e-6);
    EXPECT_NEAR(p.GetRawPosition().x, raw.x, 1e-9);
    EXPECT_NEAR(p.GetValidatedPosition().z, validated.z, 1e-9);
    // Detaching adds the node's offset back into the references and keeps the node's tide of 37
    // cm.
    p.detach_node_data();
    EXPECT_EQ(p.tide_cm, 37);
    EXPECT_NEAR(p.raw_reference.y, raw.y, 1e-9);
    EXPECT_NEAR(p.reference.z, validated.z, 1e-9);

    // The shift is remembered in centimetres, 0.5 as 50, so that removing it can restore the
    // reference and clear the record of it.
    p.apply_reference_shift(0.5, -0.25, 1.0);
    EXPECT_EQ(p.reference_shift[0], 50);
    EXPECT_NEAR(p.reference.x, 101.5, 1e-9);
    p.remove_reference_shift();
    EXPECT_NEAR(p.reference.x, 101.0, 1e-9);
    EXPECT_EQ(p.reference_shift[2], 0);
}

TEST(Ping, StatusPropagationAndMarkers)
{
    CPing p = Swath(2);
    p.flags = 0x10000 | 0x1000;
    p.propagate_status();
    EXPECT_EQ(p.flags & CPing::kAccepted, 0u);
    EXPECT_EQ(p.beams[0].status & 0x1000, 0x1000u) << "the ping's reason passes to its beams";
    EXPECT_EQ(p.beams[0].status & CPing::kAccepted, 0u);
    EXPECT_EQ(p.count_accepted_beams(), 0);
    // The opposite case: no reason against the ping and accepted beams, so propagation sets the
    // ping's accepted bit.
    CPing clean = Swath(2);
    clean.flags = 0;
    clean.propagate_status();
    EXPECT_EQ(clean.flags & CPing::kAccepted, CPing::kAccepted);
    EXPECT_EQ(clean.count_accepted_beams(), 2);

    // On this two-beam ping a call adds 2 even when the bit is already set, so two calls give 4.
    // One clear takes 2 off and drops the bit, leaving a count of 2 without the marker.
    p.set_marker_a();
    p.set_marker_a();
    EXPECT_EQ(p.marker_count, 4);
    EXPECT_TRUE(p.beams[1].status & CPing::kMarkerA);
    p.clear_marker_a();
    EXPECT_EQ(p.marker_count, 2);
    EXPECT_FALSE(p.flags & CPing::kMarkerA);
    p.set_marker_b();
    EXPECT_TRUE(p.beams[0].status & CPing::kMarkerB);
    StatusMask lock{0x80000000, 0, 0x80000000, 0};
    p.ApplyStatusMask(lock);
    EXPECT_TRUE(p.beams[0].status & 0x80000000);
}

TEST(PingOperations, OutermostBeamsAndNadir)
{
    CPing p = Swath(12);
    // Ten offsets for twelve beams limit the answer to positions 0 to 9, although beam 11 lies
    // furthest along x.
    p.beam_offsets.resize(10);
    int32_t first, last;
    p.outermost_beams(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 9);
    p.beam_offsets.clear();
    // After the swap x = -600 sits at position 5 and 500 at position 11, so without beam offsets
    // the search must go by x and not by position.
    std::swap(p.beams[0], p.beams[5]);
    p.outermost_beams(first, last);
    EXPECT_EQ(first, 5) << "smallest x";
    EXPECT_EQ(last, 11) << "largest x";
    Position a, b;
    StatusPair s;
    EXPECT_TRUE(p.outermost_beam_positions(a, b, &s));
    EXPECT_DOUBLE_EQ(a.x, -6.0);
    // A ping that is not accepted yields no outermost positions, even though its beams still are.
    p.flags = 0;
    EXPECT_FALSE(p.outermost_beam_positions(a, b));

    CPing n = Swath(3);
    n.reference = {0, 0, -2.0};
    n.beams[0] = Beam(1, 300, 0, -1500);
    n.beams[1] = Beam(2, -20, 10, -1234);
    // At 5 cm by 5 cm this beam is the closest to the nadir, but its status is not accepted, so
    // the second beam gives the depth.
    n.beams[2] = Beam(3, 5, 5, -1100, 0x30000);
    EXPECT_DOUBLE_EQ(n.nadir_depth(false), 2.0 + 12.34) << "accepted beam nearest the nadir";
    n.raw_reference = {0, 0, 1.0};
    // The raw depth comes from the third footprint although its beam is not accepted: 9 m below a
    // reference at +1 is a depth of 8. The other raw footprints are as default-constructed and are
    // passed over.
    n.raw_footprints.footprints[2].offset[2] = -900;
    n.raw_footprints.footprints[2].offset[0] = 1;
    EXPECT_DOUBLE_EQ(n.nadir_depth(true), -1.0 + 9.0);
    CPing flat = Swath(2);
    for (auto& beam : flat.beams)
        beam.offset[0] = beam.offset[1] = beam.offset[2] = 0;
    EXPECT_EQ(flat.nadir_depth(false), 0.0);
    // The shift compares footprint offsets alone: -12.34 less a raw offset of 0. The references,
    // at -2 and +1, do not enter, or the result would be 3 m lower.
    const Position shift = n.validation_shift(1);
    EXPECT_DOUBLE_EQ(shift.z, -12.34);
}

TEST(PingOperations, Equality)
{
    CPing a = Swath(3), b = Swath(3);
    // File offset, uncertainties and attributes stay outside the comparison, so a test that cares
    // about them must compare them separately.
    b.file_offset = 77;
    b.tpu.horizontal = {1, 2, 3};
    b.add_attribute(attributes::Quality());
    EXPECT_TRUE(a == b);
    // Coordinates are compared after rounding to six decimals. 1.0000001 and 1.0000004 both round
    // to 1.000000, while 1.0000004 and 1.0000006 are closer together but round to different
    // values.
    const std::tuple<double, double, bool> refs[] = {
        {1.0000001, 1.0000004, true}, {1.0000004, 1.0000006, false}, {-2.5, -2.5000004, true}};
    for (const auto& [x, y, equal] : refs)
    {
        a.reference.x = x;
        b.reference.x = y;
        EXPECT_EQ(a == b, equal) << x << " " << y;
    }
    b.reference.x = a.reference.x;
    b.beams[1].status_ex = 1;
    EXPECT_TRUE(a != b);
    b = a;
    const CKVTNodeData node = Node(1, 2, 3);
    // Setting the pointer directly leaves the stored references equal, so the node is the one
    // difference.
    b.node = &node;
    EXPECT_TRUE(a != b);
}

TEST(PingOperations, Interpolation)
{
    CPing first = Swath(3), second = Swath(3);
    first.set_time_seconds(100.0);
    second.set_time_seconds(110.0);
    first.raw_reference = {5, 5, 5};
    first.reference = {10, 20, -1};
    second.reference = {20, 40, -3};
    first.tide_cm = 10;
    second.tide_cm = 31;
    // Beam 0 of the second ping lies 1 m further along x, so halfway between the pings it must
    // have moved by 50 cm.
    second.beams[0].offset[0] += 100;
    second.beams[2].beam_id = 9; // not in first: dropped
    second.rebuild_beam_index();
    const CKVTNodeData node = Node(1.0, 2.0, 0.5);
    first.attach_node_data(&node);
    // With the node's offset added, the validated position is again (10, 20, -1), which keeps the
    // expected values below simple. The tide now comes from the node, 37 cm, and no longer from
    // tide_cm.
    first.reference = {10 - 1.0, 20 - 2.0, -1 - 0.5};

    CPing at;
    at.interpolate(first, second, 0.0, 10.0, 0.0);
    EXPECT_EQ(at.time, 100.0);
    EXPECT_NEAR(at.GetValidatedPosition().x, 10.0, 1e-12);
    // The raw reference comes from the validated position less node offset 1,
    // not from the first ping's raw reference.
    EXPECT_NEAR(at.raw_reference.x, 10.0 - 1.0, 1e-12);
    EXPECT_NEAR(at.raw_reference.z, -1.0 - 0.5, 1e-12);

    CPing mid;
    mid.interpolate(first, second, 0.0, 10.0, 5.0);
    EXPECT_EQ(mid.time, 105.0);
    EXPECT_EQ(mid.tpu.time, 105.0);
    EXPECT_NEAR(mid.GetValidatedPosition().y, 30.0, 1e-12);
    EXPECT_EQ(mid.tide_cm, 34) << "the node's 0.37 and 0.31 meet at 0.34";
    ASSERT_EQ(mid.beams.size(), 2u);
    EXPECT_EQ(mid.beams[0].offset[0], first.beams[0].offset[0] + 50);
    EXPECT_EQ(mid.raw_footprints.footprints.size(), 2u);
    // Both pings hold default raw footprints, so the raw offsets of the result come from its
    // interpolated validated beams.
    EXPECT_EQ(mid.raw_footprints.footprints[0].offset[0], mid.beams[0].offset[0]);
    EXPECT_EQ(mid.beam_index.size(), 2u);

    CPing same;
    // An empty interval would divide by zero; the weight is then one half wherever x lies, here 7.
    same.interpolate(first, second, 3.0, 3.0, 7.0);
    EXPECT_EQ(same.time, 105.0) << "equal x0 and x1 give the means";
}

TEST(PingOperations, Merging)
{
    CPing target = Swath(2), other = Swath(3);
    target.raw_reference = {0, 0, 0};
    target.reference = {0, 0, 0};
    other.raw_reference = {1, 0, 0};
    other.reference = {0, 2, 0};
    other.set_time_seconds(55);
    other.footprint_info.Add(1, 2, 3, 4, 5, 6);
    // Kept from before the merge. The value is 1, and other's reference lies 2 m further along y,
    // so the merged beam holds 201 and stays at the same place relative to the target's reference.
    const int16_t y2 = other.beams[1].offset[1];
    CPing empty = Swath(2);
    empty.raw_footprints.footprints.clear();
    const CPing before = target;
    target.merge_from(empty, true);
    EXPECT_TRUE(target == before) << "nothing merges without raw footprints";

    target.merge_from(other, true);
    EXPECT_EQ(target.time, 55.0);
    // Ids 1 and 2 occur in both pings, so the result has three beams and not five.
    ASSERT_EQ(target.beams.size(), 3u);
    EXPECT_EQ(target.beams[1].offset[1], y2 + 200) << "rebased by the difference of the references";
    EXPECT_EQ(target.raw_footprints.footprints[2].offset[0], 100);
    EXPECT_EQ(target.beam_index.at(3), 2u);
    EXPECT_TRUE(target.footprint_info == other.footprint_info);
}

TEST(PingOperations, GeneratedPingsThroughTheirRecords)
{
    // A fixed seed gives the same pings on every run, so a failure can be repeated.
    std::mt19937 rng(20261218);
    for (size_t beams : {0u, 1u, 7u, 256u})
    {
        SCOPED_TRACE(beams);
        const CPing p = kvt2_test::GeneratedPing(rng, beams);
        const CPing back(Records(p)[0], false);
        // This covers the ping body; launch angles, uncertainties and attributes are compared one
        // by one below because equality does not report them.
        EXPECT_TRUE(back == p);
        EXPECT_TRUE(back.launch_angles == p.launch_angles);
        ASSERT_EQ(back.tpu.horizontal.size(), p.tpu.horizontal.size());
        for (size_t i = 0; i < beams; ++i)
        {
            EXPECT_NEAR(back.tpu.horizontal[i], p.tpu.horizontal[i], 1e-3) << "stored to the millimetre";
            EXPECT_EQ(back.tpu.vertical[i], p.tpu.vertical[i]);
        }
        ASSERT_EQ(back.attribute_containers.size(), p.attribute_containers.size());
        for (size_t i = 0; i < p.attribute_containers.size(); ++i)
            EXPECT_TRUE(back.attribute_containers[i] == p.attribute_containers[i]);

        // The embedded form keeps beams and footprints too.
        std::vector<char> five;
        Rux::ByteVectorArchive archive(five);
        p.serialize_to(archive, 5);
        CPing embedded;
        // Set before the read, which is when it takes effect. The checks below go by position and
        // need no id index.
        embedded.skip_indexing = true;
        Rux::deserialize_from_bytes(embedded, five);
        ASSERT_EQ(embedded.beams.size(), p.beams.size());
        for (size_t i = 0; i < beams; ++i)
        {
            EXPECT_EQ(embedded.beams[i].status, p.beams[i].status);
            EXPECT_EQ(embedded.raw_footprints.footprints[i].travel_time, p.raw_footprints.footprints[i].travel_time);
        }
    }
}
