// The processed-data file object: single records, history, node data, pings
// and their attribute streams, counts and the ping stream table.
#include <array>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "libraries/kvt2/History.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/tests/ping_fixture.h"

using namespace Rux::KVT2;
namespace fs = std::filesystem;

namespace
{

// Gives each test a data file of its own and two helpers: one reads raw payloads back from the
// container, the other encodes an object in memory. Comparing the two checks the stored bytes
// without the read methods of KVTFile.
class KVTFileTest : public ::testing::Test
{
protected:
    // gtest makes a new fixture object for each test, with the current test already set, so this
    // initializer can ask for its name. The process id keeps runs side by side in one temporary
    // directory apart.
    fs::path path =
        fs::temp_directory_path() / ("kvtfile_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".kvt");
    // Runs after the test body has returned, when the KVTFile objects local to it are gone. A path
    // that was never created is no error: fs::remove then returns false.
    void TearDown() override { fs::remove(path); }

    // The payload stored at each record of a stream, in chain order.
    static std::vector<std::vector<char>> Payloads(KVTFile& f, const Rux::GenBin2::StreamKey& key)
    {
        std::vector<std::vector<char>> out;
        Rux::GenBin2::StreamRecordList list;
        f.container().GetStreamRecords(key, list);
        for (const auto& at : list.records)
        {
            Rux::GenBin2::RecordHeader h;
            // The order is fixed: the seek finds the record, reading the header moves on to the
            // payload, and ReadBytes goes on from there. ASSERT would not compile here, since it
            // returns without a value.
            EXPECT_TRUE(f.container().SeekToRecord(at.position) && f.container().ReadRecordHeader(h));
            std::vector<char> bytes(h.payloadSize);
            EXPECT_TRUE(f.container().ReadBytes(bytes.data(), h.payloadSize));
            out.push_back(bytes);
        }
        return out;
    }

    // The object is an untyped pointer, so the caller has to pair the record type with the right
    // struct, such as kTpuRecord with &p.tpu.
    static std::vector<char> Encoded(const KVTFile& f, uint16_t type, const void* object)
    {
        std::vector<char> bytes;
        ::Json::Value meta;
        f.format().Encode(object, type, 1, bytes, meta);
        return bytes;
    }
};

// Each item lasts 60 seconds, so one that starts at 2000 ends at 2060.
CHistoryItem Item(int32_t action, double start, const std::string& comment)
{
    CRUXTime s;
    s.SetTotalSeconds(start);
    CRUXTime e;
    e.SetTotalSeconds(start + 60);
    return CHistoryItem(action, s, e, "user", comment);
}

} // namespace

TEST_F(KVTFileTest, ModesAndClosedFile)
{
    KVTFile f;
    MetaData m;
    EXPECT_FALSE(f.read_metadata(m));
    EXPECT_FALSE(f.write_metadata(m));
    // A refused open must leave the object fit for use, since the same f is opened for creating
    // right after.
    EXPECT_FALSE(f.open(path.string(), 3));
    EXPECT_FALSE(f.open(path.string(), KVTFile::kOpenRead)); // does not exist
    ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenCreate));
    EXPECT_TRUE(f.write_metadata(m));
    f.close();
    ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenRead));
    EXPECT_TRUE(f.read_metadata(m));
    EXPECT_FALSE(f.write_metadata(m)); // read-only
    EXPECT_FALSE(f.append_ping(1, 1, CPing(), 5));
}

TEST_F(KVTFileTest, SingleRecordsReplaceAndHistoryRewrites)
{
    {
        KVTFile f;
        ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenCreate));
        MetaData m;
        m.split_sequence_number = 1;
        ASSERT_TRUE(f.write_metadata(m));
        // The second write replaces the first: the count below stays 1, and the reopened file
        // gives 2.
        m.split_sequence_number = 2;
        ASSERT_TRUE(f.write_metadata(m));
        EXPECT_EQ(f.count_records(kMetaDataStream, -1, -1), 1);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(f.append_history_item(Item(i == 2 ? Recording : 5, 1000.0 * i, "item " + std::to_string(i))));
    }
    KVTFile f;
    ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenAppend));
    MetaData m;
    ASSERT_TRUE(f.read_metadata(m));
    EXPECT_EQ(m.split_sequence_number, 2);

    // The recording item is the third: its times come out.
    CRUXTime start;
    CRUXTime end;
    ASSERT_TRUE(f.get_recording_span(start, end));
    EXPECT_DOUBLE_EQ(start.GetTotalSeconds(), 2000.0);
    EXPECT_DOUBLE_EQ(end.GetTotalSeconds(), 2060.0);

    // More, equal and fewer items than stored: the read gives exactly the written list.
    for (size_t n : {4u, 4u, 2u, 0u, 1u})
    {
        // The file starts with the 3 appended items, so the length goes from 3 to 4, stays at 4,
        // shrinks to 2 and 0, then grows from empty to 1. The text holds the list size and the
        // index, so an item left over from a list of another length would not compare equal.
        CHistory h;
        for (size_t i = 0; i < n; ++i)
            h.items.push_back(Item(7, double(i), "rewrite " + std::to_string(n) + "/" + std::to_string(i)));
        ASSERT_TRUE(f.write_history(h)) << n;
        CHistory back;
        ASSERT_TRUE(f.read_history(back));
        EXPECT_EQ(back, h) << n;
        EXPECT_EQ(f.count_records(kHistoryStream, 0, 0), int64_t(n)) << n;
    }
    f.close();
    ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenRead));
    CHistory back;
    ASSERT_TRUE(f.read_history(back));
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].comment, "rewrite 1/0");
    // The rewrites replaced the whole history, the recording item included. The one item left has
    // action 7, so there is no span to report.
    EXPECT_FALSE(f.get_recording_span(start, end));
}

TEST_F(KVTFileTest, NodeDataEntriesAndTimeSpan)
{
    KVTFile f;
    ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenCreate));
    CRUXTime start;
    CRUXTime end;
    EXPECT_FALSE(f.get_ref_node_time_span(start, end));
    EXPECT_FALSE(start.IsValid());
    EXPECT_FALSE(end.IsValid());
    CKVTNodeData d;
    for (double t : {500.0, 400.0, 900.0})
    {
        d.Time.SetTotalSeconds(t);
        // A second id of -1 is stored as 0: the count below asks for (3, 0), and the entry for 3
        // has key.third 0.
        ASSERT_TRUE(f.append_ref_node_data(3, -1, d));
    }
    d.Time.SetTotalSeconds(100.0);
    ASSERT_TRUE(f.append_ref_node_data(1, 2, d));
    d.Time.SetTotalSeconds(300.0);
    ASSERT_TRUE(f.append_ref_node_data(1, 2, d));
    EXPECT_EQ(f.count_records(kRefNodeStream, 3, 0), 3);
    // Entries come in key order, not in the order of writing: 1 was appended after 3 but is listed
    // first, and its range is the one read_first_ref_node_range gives.
    const auto entries = f.get_ref_node_entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key.second, 1u);
    EXPECT_EQ(f.get_ref_node_entry(3).key.third, 0u);
    EXPECT_EQ(f.get_ref_node_entry(7).recordCount, 0u);
    CKVTNodeData first;
    CKVTNodeData last;
    ASSERT_TRUE(f.read_first_ref_node_range(first, last));
    EXPECT_DOUBLE_EQ(first.TimeSeconds(), 100.0);
    EXPECT_DOUBLE_EQ(last.TimeSeconds(), 300.0);
    EXPECT_FALSE(f.read_ref_node_range(7, first, last));
    // The start is the smallest first time, min(100, 500) = 100, and the end the largest last
    // time, max(300, 900) = 900.
    ASSERT_TRUE(f.get_ref_node_time_span(start, end));
    // First records 100 and 500, last records 300 and 900.
    EXPECT_DOUBLE_EQ(start.GetTotalSeconds(), 100.0);
    EXPECT_DOUBLE_EQ(end.GetTotalSeconds(), 900.0);
}

TEST_F(KVTFileTest, PingsReadBackRecordByRecordWithAttributeStreamsOnce)
{
    std::mt19937 rng(17);
    std::vector<CPing> pings;
    {
        KVTFile f;
        ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenCreate));
        for (int i = 0; i < 6; ++i)
        {
            pings.push_back(kvt2_test::GeneratedPing(rng, 5 + i));
            if (i == 3) // a later ping with another attribute order registers nothing new
            {
                CPing& p = pings.back();
                std::swap(p.attributes_present[0], p.attributes_present[1]);
            }
            // Pings 0 to 3 go to transducer 2, pings 4 and 5 to transducer 3, hence the counts of
            // 4 and 2 further down.
            ASSERT_TRUE(f.append_whole_ping(1, i < 4 ? 2 : 3, pings.back()));
        }
        EXPECT_EQ(f.count_records(kValidatedPingStream, -1, -1), 6);
        // Two attributes for each of two transducers make 4 entries; later pings add none.
        EXPECT_EQ(f.list_attributes().size(), 4u);
    }
    KVTFile f;
    ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenRead));
    const auto attrs = f.list_attributes();
    ASSERT_EQ(attrs.size(), 4u);
    EXPECT_EQ(attrs[0]->attribute, attributes::Quality());
    EXPECT_EQ(attrs[1]->attribute, attributes::PositionRaw());
    EXPECT_EQ(f.count_attribute_records(1), 12);
    EXPECT_EQ(f.count_attribute_records(attributes::Quality(), 1, 2), 4);
    EXPECT_EQ(f.count_attribute_records(attributes::Quality(), 1, 3), 2);

    for (int t : {2, 3})
    {
        const auto body = Payloads(f, {kValidatedPingStream, 1, uint32_t(t)});
        const auto raw = Payloads(f, {kRawPingStream, 1, uint32_t(t)});
        const auto tpu = Payloads(f, {kTpuStream, 1, uint32_t(t)});
        const auto angles = Payloads(f, {kLaunchAngleStream, 1, uint32_t(t)});
        // The base stream holds the attribute registered first, Quality. Ping 3 has its attributes
        // swapped, so placing its data by position would put the wrong bytes here; the last check
        // in the loop looks up Quality by attribute and would show that.
        const auto quality = Payloads(f, {kAttributeStreamBase, 1, uint32_t(t)});
        const size_t first = t == 2 ? 0 : 4;
        ASSERT_EQ(body.size(), t == 2 ? 4u : 2u);
        for (size_t i = 0; i < body.size(); ++i)
        {
            const CPing& p = pings[first + i];
            EXPECT_EQ(body[i], Encoded(f, kPingBodyRecord, &p));
            EXPECT_EQ(raw[i], Encoded(f, kRawFootprintRecord, &p.raw_footprints));
            EXPECT_EQ(tpu[i], Encoded(f, kTpuRecord, &p.tpu));
            EXPECT_EQ(angles[i], Encoded(f, kLaunchAngleRecord, &p.launch_angles));
            EXPECT_EQ(quality[i], Encoded(f, kAttributeRecord, p.attribute_container(attributes::Quality())));
        }
    }
}

TEST_F(KVTFileTest, UpdatePingFindsItsRecordByPingId)
{
    KVTFile f;
    ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenCreate));
    std::mt19937 rng(5);
    std::vector<CPing> pings;
    for (uint32_t id : {10u, 30u, 20u})
    {
        pings.push_back(kvt2_test::GeneratedPing(rng, 4));
        // The ids are not ascending, and the ping numbers 70, 210 and 140 match neither ids nor
        // record positions, so just a real comparison of ids finds the record.
        pings.back().set_ping_id(id);
        pings.back().ping_number = id * 7; // not 0..n-1
        ASSERT_TRUE(f.append_ping(4, 1, pings.back(), kPingPartBody));
    }
    pings[1].sound_velocity_dm = 15000;
    ASSERT_TRUE(f.update_ping(4, 1, pings[1]));
    CPing added = kvt2_test::GeneratedPing(rng, 4);
    added.set_ping_id(40);
    // No record has id 40, so the update appends a fourth one and still returns true.
    ASSERT_TRUE(f.update_ping(4, 1, added));
    pings.push_back(added);
    const auto body = Payloads(f, {kValidatedPingStream, 4, 1});
    ASSERT_EQ(body.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(body[i], Encoded(f, kPingBodyRecord, &pings[i])) << i;
}

TEST_F(KVTFileTest, PingTableMatchesSideStreamsByTransducer)
{
    KVTFile f;
    ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenCreate));
    EXPECT_TRUE(f.build_ping_table().empty());
    CPing p;
    // Raw data for (4, 1) and (4, 2); uncertainty only for (4, 2); (5, 1) has
    // a validated stream and no side streams, (6, 1) only a raw stream.
    for (auto [s, t, part, n] : std::vector<std::array<int, 4>>{{4, 2, kPingPartBody, 2},
                                                                {4, 1, kPingPartBody, 3},
                                                                {4, 1, kPingPartRaw, 3},
                                                                {4, 2, kPingPartRaw, 2},
                                                                {4, 2, kPingPartTpu, 2},
                                                                {5, 1, kPingPartBody, 1},
                                                                {6, 1, kPingPartRaw, 1}})
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(f.append_ping(s, t, p, part));
    // Asks the container for the id it gave the stream. The result is dereferenced at once, so the
    // key must name a stream written above.
    const auto id = [&](uint32_t type, uint32_t s, uint32_t t) {
        return int32_t(f.container().FindStream({type, s, t})->id);
    };
    const auto rows = f.build_ping_table();
    ASSERT_EQ(rows.size(), 3u);
    struct Expect
    {
        int32_t s, t;
        PingStreamRef body, raw, tpu, angles;
    };
    // A pair {0, 0} stands for a stream that does not exist. Row (4, 1) has no uncertainty stream
    // of its own and is expected to refer to that of (4, 2) in the same system, with its count of
    // 2. System 5 has no side streams to refer to, and (6, 1) gets no row because it has no
    // validated stream.
    const Expect expected[] = {
        {4, 1, {id(2010, 4, 1), 3}, {id(2011, 4, 1), 3}, {id(2012, 4, 2), 2}, {0, 0}},
        {4, 2, {id(2010, 4, 2), 2}, {id(2011, 4, 2), 2}, {id(2012, 4, 2), 2}, {0, 0}},
        {5, 1, {id(2010, 5, 1), 1}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Expect& e = expected[i];
        EXPECT_EQ(rows[i].system_id, e.s);
        EXPECT_EQ(rows[i].transducer_id, e.t);
        // A row lists all four stream types, present or not. The at() calls below rely on that,
        // since at() throws on a missing key.
        EXPECT_EQ(rows[i].streams.size(), 4u);
        const std::pair<int32_t, PingStreamRef> refs[] = {
            {2010, e.body}, {2011, e.raw}, {2012, e.tpu}, {2013, e.angles}};
        for (const auto& [stream, ref] : refs)
        {
            EXPECT_EQ(rows[i].streams.at(stream).entry_number, ref.entry_number) << i << " " << stream;
            EXPECT_EQ(rows[i].streams.at(stream).record_count, ref.record_count) << i << " " << stream;
        }
    }
}
