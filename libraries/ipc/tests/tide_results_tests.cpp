/*
 * Checks how tide results are stored: single strategy and source results first, then their
 * containers, and last the named buffers that carry them from a writer to a reader. Expected bytes
 * are written out by hand, including older versions, whose missing fields must come back as
 * defaults. Containers are compared regardless of order, and results are found by their keys or
 * source id. In the buffer test the writer has to be created before the reader can open.
 */
#include "libraries/core/Archive.h"
#include "libraries/ipc/TideResults.h"
#include "libraries/ipc/tests/archive_test_support.h"

#include <gtest/gtest.h>

using namespace Rux::Tides;
using ArchiveTest::Bytes;
using ArchiveTest::ReadFrom;
using ArchiveTest::ToBytes;

namespace
{
// Fields left out here keep their defaults, which then show in the expected bytes as -1 for an
// index and 0.0 for a value.
CTideStrategyResult sample_strategy_result()
{
    CTideStrategyResult r;
    r.time = CRUXTime(sMjdTime{60000, 3600.5});
    r.first_key = 3;
    r.second_key = 1;
    r.first_index = 2;
    r.value1 = 1.25;
    r.value7 = -0.5;
    r.fourth_index = 9;
    r.second_time = CRUXTime(sMjdTime{60000, 3500.0});
    r.third_key = 7;
    r.fourth_key = 8;
    return r;
}

// Has no version in front, so one block can follow version 1, 0 or the refused 3. The values are
// in two groups, 1 to 3 and 4 to 7, with two indexes between them.
Bytes strategy_v1_fields()
{
    return std::move(Bytes()
                         .i32(60000)
                         .f64(10.0)
                         .u32(4)
                         .u32(5)
                         .i32(-1)
                         .i32(1)
                         .f64(1.0)
                         .f64(2.0)
                         .f64(3.0)
                         .i32(-1)
                         .i32(-1)
                         .f64(4.0)
                         .f64(5.0)
                         .f64(6.0)
                         .f64(7.0));
}
} // namespace

TEST(TideResults, StrategyResultBytesAndVersions)
{
    const auto r = sample_strategy_result();
    // Version 2 adds the second time and the third and fourth key at the end, so its front part
    // has the same order as the older versions.
    const auto expected = Bytes()
                              .i32(2)
                              .i32(60000)
                              .f64(3600.5)
                              .u32(3)
                              .u32(1)
                              .i32(2)
                              .i32(-1)
                              .f64(1.25)
                              .f64(0.0)
                              .f64(0.0)
                              .i32(-1)
                              .i32(9)
                              .f64(0.0)
                              .f64(0.0)
                              .f64(0.0)
                              .f64(-0.5)
                              .i32(60000)
                              .f64(3500.0)
                              .u32(7)
                              .u32(8)
                              .data;
    EXPECT_EQ(ToBytes(r), expected);
    CTideStrategyResult back;
    ASSERT_EQ(ReadFrom(back, expected), 0);
    EXPECT_TRUE(back == r);
    EXPECT_TRUE(*r.clone() == r);

    // Versions 1 and 0 stop after value 7; version 3 is refused.
    for (int32_t version : {1, 0})
    {
        // Starting from a filled sample matters: its second time and its keys 7 and 8 are not in
        // the old data and must be reset by the read, not left over.
        CTideStrategyResult old = sample_strategy_result();
        ASSERT_EQ(ReadFrom(old, Bytes().i32(version).append(strategy_v1_fields()).data), 0) << version;
        EXPECT_FALSE(old.second_time.IsValid());
        EXPECT_EQ(old.third_key, 0u);
        EXPECT_EQ(old.fourth_key, 0u);
        EXPECT_EQ(old.first_key, 4u);
        EXPECT_EQ(old.value7, 7.0);
    }
    std::string message;
    CTideStrategyResult refused;
    EXPECT_EQ(ReadFrom(refused, Bytes().i32(3).append(strategy_v1_fields()).data, &message), 7);
    EXPECT_NE(message.find("Unsupported version in Rux::Tides::CTideStrategyResult::serialize_from"),
              std::string::npos);
}

TEST(TideResults, InvalidTimeReadsBackInvalid)
{
    std::vector<char> bytes;
    {
        Rux::ByteVectorArchive archive(bytes);
        archive.write_int32(51544);
        // Negative seconds mark the time as invalid, whatever the day. Zero seconds, as in the
        // second time written, are midnight and valid.
        archive.write_double(-1.0);
        archive.write_int32(51544);
        archive.write_double(0.0);
    }
    // The cast to a const vector selects the archive constructor used for reading; the writing
    // archive above takes the vector as non-const.
    Rux::ByteVectorArchive archive(static_cast<const std::vector<char>&>(bytes));
    const CRUXTime invalid = read_time(archive);
    EXPECT_FALSE(invalid.IsValid());
    // A default time is written as day 0 with -1 seconds, as SourceResult shows, yet the one read
    // with day 51544 equals it: the day makes no difference once the time is invalid.
    EXPECT_TRUE(invalid == CRUXTime());
    const CRUXTime midnight = read_time(archive);
    EXPECT_TRUE(midnight.IsValid());
    EXPECT_EQ(midnight.m_day, 51544);
}

TEST(TideResults, SourceResult)
{
    CTideSourceResult r;
    r.time = CRUXTime(sMjdTime{60001, 1.0});
    r.source_id = 12;
    r.alternative_value = 2.5;
    r.value = 1.5;
    r.standard_deviation = 0.25f;
    r.quality = 3.0f;
    r.status = 2;
    // The second time is unset and appears as day 0 and -1 seconds. The alternative value 2.5 is
    // stored ahead of the value 1.5, against the order one might expect.
    const auto expected =
        Bytes().i32(2).i32(60001).f64(1.0).i32(0).f64(-1.0).u32(12).f64(2.5).f64(1.5).f32(0.25f).f32(3.0f).u32(2).data;
    EXPECT_EQ(ToBytes(r), expected);
    CTideSourceResult back;
    ASSERT_EQ(ReadFrom(back, expected), 0);
    EXPECT_TRUE(back == r);

    const struct
    {
        uint32_t status;
        bool has;
        // Status 1 selects the value, 2 and 3 the alternative value. For 0 and 4 get_value still
        // returns 1.5, so callers have to ask has_value first.
        double value;
    } cases[] = {{0, false, 1.5}, {1, true, 1.5}, {2, true, 2.5}, {3, true, 2.5}, {4, false, 1.5}};
    for (const auto& c : cases)
    {
        r.status = c.status;
        EXPECT_EQ(r.has_value(), c.has) << c.status;
        EXPECT_EQ(r.get_value(), c.value) << c.status;
    }

    // Version 1 carries neither the second time nor the quality.
    CTideSourceResult v1;
    ASSERT_EQ(ReadFrom(v1, Bytes().i32(1).i32(60001).f64(5.0).u32(4).f64(1.0).f64(2.0).f32(0.5f).u32(1).data), 0);
    EXPECT_EQ(v1.source_id, 4u);
    EXPECT_EQ(v1.quality, 0.0f);
    EXPECT_EQ(v1.status, 1u);
    EXPECT_FALSE(v1.second_time.IsValid());
    std::string message;
    // Version 0 is refused here, while a strategy result accepts it. Since code 7 can also mean
    // data that ran out, the message check is what shows that the version was the reason.
    EXPECT_EQ(ReadFrom(v1, Bytes().i32(0).data, &message), 7);
    EXPECT_NE(message.find("Unsupported version in Rux::Tides::CTideSourceResult::serialize_from"), std::string::npos);
}

TEST(TideResults, ContainersLookupsAndComparison)
{
    CTideSourceResultsContainer sources;
    for (uint32_t id : {5u, 6u, 5u})
    {
        auto r = std::make_unique<CTideSourceResult>();
        r->source_id = id;
        sources.push_back(std::move(r));
    }
    EXPECT_FALSE(sources.remove(9));
    EXPECT_EQ(sources.size(), 3u);
    // One call removes both results with source id 5, taking the size from 3 to 1.
    EXPECT_TRUE(sources.remove(5));
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources.find(6)->source_id, 6u);
    EXPECT_EQ(sources.find(5), nullptr);

    CTideStrategyResultsContainer a, b;
    auto r1 = sample_strategy_result();
    auto r2 = sample_strategy_result();
    // The two results share first key 3 and differ only in the second, so find and remove need
    // both keys to pick one.
    r2.second_key = 2;
    a.push_back(r1.clone());
    a.push_back(r2.clone());
    b.push_back(r2.clone());
    b.push_back(r1.clone());
    EXPECT_TRUE(a == b) << "order does not matter";
    b.find(3, 2)->value3 = 1.0;
    EXPECT_TRUE(a != b);

    const auto bytes = ToBytes(a);
    // Version 1 and a count of 2 precede the results.
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + 8), Bytes().i32(1).u32(2).data);
    CTideStrategyResultsContainer back;
    // The result already in the container must be replaced by the read; otherwise back would hold
    // three and differ from a.
    back.push_back(r1.clone());
    ASSERT_EQ(ReadFrom(back, bytes), 0);
    EXPECT_TRUE(back == a);
    EXPECT_TRUE(back.remove(3, 1));
    EXPECT_FALSE(back.remove(3, 1));

    std::string message;
    EXPECT_EQ(ReadFrom(back, Bytes().i32(2).u32(0).data, &message), 7);
    EXPECT_NE(message.find("Rux::Tides::CTideStrategyResultsContainer::serialize_from"), std::string::npos);
    EXPECT_EQ(ReadFrom(sources, Bytes().i32(0).u32(0).data, &message), 7);
    EXPECT_NE(message.find("Rux::Tides::CTideSourceResultsContainer::serialize_from"), std::string::npos);
    // A count beyond the data keeps what was read.
    const auto one = ToBytes(r1);
    // The count announces 100000 results but the data holds one. The read reports an error and
    // keeps that one, and what back held before is gone.
    EXPECT_NE(ReadFrom(back, Bytes().i32(1).u32(100000).raw(one.data(), one.size()).data), 0);
    EXPECT_EQ(back.size(), 1u);
}

TEST(TideResults, ThroughTheirBuffers)
{
    CResultsChannel reader;
    EXPECT_FALSE(OpenTideResultsReader(reader, kTideSourceResultsBuffer)) << "no writer yet";
    CResultsChannel other;
    // The writer is created only for known tide buffers; another name is refused.
    EXPECT_FALSE(CreateTideResultsWriter(other, "SOME_OTHER_BUFFER"));

    CResultsChannel writer;
    ASSERT_TRUE(CreateTideResultsWriter(writer, kTideStrategyResultsBuffer));
    // The block type follows from the buffer name: 129 for strategy results here, 131 for source
    // results below.
    EXPECT_EQ(writer.GetClient()->GetBuffer().GetBlockType(0), 129u);
    CTideStrategyResultsContainer results;
    // Enough results to grow the block past its first 1024 bytes.
    for (uint32_t i = 1; i <= 12; ++i)
    {
        auto r = std::make_unique<CTideStrategyResult>(sample_strategy_result());
        // Distinct first keys keep the twelve results apart. One takes 116 bytes, so with the 8
        // bytes of version and count they need 12 x 116 + 8 = 1400; the ninth already passes 1024.
        r->first_key = i;
        results.push_back(std::move(r));
    }
    ASSERT_TRUE(WriteTideResults(writer, results, CRUXTime(sMjdTime{60000, 1.0})));

    // The same reader object failed to open at the start of the test, so a failed attempt does not
    // prevent a later one.
    ASSERT_TRUE(OpenTideResultsReader(reader, kTideStrategyResultsBuffer));
    CTideStrategyResultsContainer read;
    // Starts as false so that the first read has to set it.
    bool changed = false;
    ASSERT_TRUE(ReadTideResults(reader, read, changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(read == results);

    CResultsChannel sources;
    ASSERT_TRUE(CreateTideResultsWriter(sources, kTideSourceResultsBuffer));
    EXPECT_EQ(sources.GetClient()->GetBuffer().GetBlockType(0), 131u);
}
