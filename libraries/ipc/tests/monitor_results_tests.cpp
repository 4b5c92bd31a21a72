/*
 * Checks that monitor results turn into exact bytes, come back from them, and keep their state
 * when a read fails. Expected streams are put together by hand with Bytes and compared with what
 * ToBytes gives, so a change of field order or width shows up here. ReadFrom goes the other way
 * and returns 0 on success. Type number 6 stands for the moon pool kind and 7 for the seabed kind,
 * both in the factory and in front of an entry in a collection. The last test sends a collection
 * through the named buffer instead of a plain byte stream.
 */
#include "libraries/core/Archive.h"
#include "libraries/ipc/MonitorResults.h"
#include "libraries/ipc/tests/archive_test_support.h"

#include <gtest/gtest.h>

using namespace Rux::Monitor;
using ArchiveTest::Bytes;
using ArchiveTest::ReadFrom;
using ArchiveTest::ToBytes;

namespace
{
// Builds the 25 leading bytes that both result kinds share: version 1 (4), id (4), valid flag (1)
// and the raw SYSTEMTIME (16). Callers append three counted message lists, then the version and
// the fields of the kind itself.
Bytes base_part(uint32_t id, bool valid, const SYSTEMTIME& time)
{
    Bytes b;
    b.i32(1).u32(id).b(valid);
    b.raw(&time, sizeof time);
    return b;
}
} // namespace

TEST(MonitorResults, LevelsAndColours)
{
    struct Case
    {
        bool l1, l2, l3;
        int level;
        Colour colour;
    };
    // The level is the highest one holding a message, but the colour does not follow the level
    // alone: with messages at levels 1 and 2 the level is 2, while the colour stays the orange of
    // level 1. A level 3 message overrides both.
    const Case cases[] = {
        {false, false, false, 0, {0.0f, 0.5f, 0.0f, 1.0f}}, {true, false, false, 1, {1.0f, 0.647f, 0.0f, 1.0f}},
        {false, true, false, 2, {1.0f, 0.0f, 0.0f, 1.0f}},  {true, true, false, 2, {1.0f, 0.647f, 0.0f, 1.0f}},
        {true, true, true, 3, {0.5f, 0.0f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        CSeabedCollisionResults r;
        if (c.l1)
            r.add_level1_message("one");
        if (c.l2)
        {
            EXPECT_EQ(r.add_level2_message("two"), 1u);
        }
        if (c.l3)
            r.add_level3_message("three");
        EXPECT_EQ(r.get_level(), c.level);
        EXPECT_EQ(r.get_colour(), c.colour) << c.level;
    }
}

TEST(MonitorResults, MoonPoolBytesAndDistance)
{
    CDynamicMoonPoolResults r;
    SYSTEMTIME t{2026, 12, 4, 17, 1, 2, 3, 456};
    r.set_id(4);
    r.set_valid(true);
    r.set_time(t);
    r.add_level2_message("close");
    r.set_second_point({4.0, 5.0});
    r.set_third_point({1.0, 1.0});

    // After the base part come the message lists of levels 1 to 3, here with counts 0, 1 and 0.
    // Then follow the kind's own version 1, three points as six doubles (the first point was not
    // set and is written as zeros) and the count of the point list.
    const auto expected = base_part(4, true, t)
                              .u32(0)
                              .u32(1)
                              .str("close")
                              .u32(0)
                              .i32(1)
                              .f64(0)
                              .f64(0)
                              .f64(4)
                              .f64(5)
                              .f64(1)
                              .f64(1)
                              .u32(0)
                              .data;
    EXPECT_EQ(ToBytes(r), expected) << "an empty point list writes a count of 0 and no points";
    EXPECT_EQ(expected.size(), 4u + 4 + 1 + 16 + 4 + 4 + 4 + 5 + 4 + 4 + 48 + 4);

    double distance = 0.0;
    // The points (4,5) and (1,1) differ by 3 and 4, so they are 5 apart. The level 2 message makes
    // the distance negative, and clearing it turns the sign back.
    ASSERT_TRUE(r.get_signed_distance(distance));
    EXPECT_DOUBLE_EQ(distance, -5.0);
    r.clear_level2_messages();
    ASSERT_TRUE(r.get_signed_distance(distance));
    EXPECT_DOUBLE_EQ(distance, 5.0);
    // These points are also 5 apart, yet with the third point at the origin the getter reports no
    // distance.
    r.set_second_point({3.0, 4.0});
    r.set_third_point({0.0, 0.0});
    EXPECT_FALSE(r.get_signed_distance(distance));

    r.set_points({{1, 2}, {3, 4}});
    CDynamicMoonPoolResults back;
    ASSERT_EQ(ReadFrom(back, ToBytes(r)), 0);
    std::vector<sPoint2D> points;
    ASSERT_TRUE(back.get_points(points));
    EXPECT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], (sPoint2D{3, 4}));
    EXPECT_EQ(back.get_time().wMilliseconds, 456);

    // Not valid: the getters give nothing.
    back.set_valid(false);
    // The 9s show that a refused getter leaves the caller's variable untouched.
    sPoint2D p{9, 9};
    EXPECT_FALSE(back.get_second_point(p));
    EXPECT_EQ(p, (sPoint2D{9, 9}));
    EXPECT_FALSE(back.get_signed_distance(distance));
}

TEST(MonitorResults, SeabedRoundTripAndCollection)
{
    auto seabed = std::make_unique<CSeabedCollisionResults>();
    seabed->set_id(2);
    seabed->set_valid(true);
    seabed->set_first_point({1, 2, 3});
    seabed->set_third_value(7.5);
    seabed->add_level3_message("hit");
    const auto seabed_bytes = ToBytes(*seabed);
    // The sum is 144: 25 for the base part, 12 for the three message counts, 4 + 3 for "hit", 4
    // for the own version, 72 for three points of three doubles and 24 for three single values.
    EXPECT_EQ(seabed_bytes.size(), 4u + 4 + 1 + 16 + 4 + 4 + 4 + 4 + 3 + 4 + 72 + 24);

    CMonitorResultsCollection collection;
    collection.add(std::move(seabed));
    auto pool = std::make_unique<CDynamicMoonPoolResults>();
    pool->set_id(1);
    collection.add(std::move(pool));
    const auto bytes = ToBytes(collection);
    // Version 1, count 2, then type 7: entries are written in the order they were added, so the
    // seabed result comes first despite its higher id.
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + 12), Bytes().i32(1).u32(2).i32(7).data);

    CMonitorResultsCollection back;
    ASSERT_EQ(ReadFrom(back, bytes), 0);
    ASSERT_EQ(back.size(), 2u);
    double value = 0.0;
    // The cast gives null if the type number in the stream led to the wrong class.
    auto* read_seabed = dynamic_cast<CSeabedCollisionResults*>(back.find(2));
    ASSERT_NE(read_seabed, nullptr);
    ASSERT_TRUE(read_seabed->get_third_value(value));
    EXPECT_EQ(value, 7.5);
    EXPECT_EQ(read_seabed->get_level3_messages(), std::vector<std::string>{"hit"});
    EXPECT_EQ(back.at(1)->get_type(), 6);
    // at() takes a position while find() takes an id: position 2 is past the end of two entries,
    // although id 2 exists.
    EXPECT_EQ(back.at(2), nullptr);

    // Remove hands the result over instead of deleting it.
    auto taken = back.remove(2);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->get_id(), 2u);
    EXPECT_EQ(back.size(), 1u);
    EXPECT_EQ(back.remove(2), nullptr);
}

TEST(MonitorResults, ReadErrors)
{
    const SYSTEMTIME t{};
    struct Case
    {
        std::unique_ptr<Rux::ISerializable> object;
        std::vector<char> bytes;
        const char* text;
    };
    // Each stream ends at the value that must be refused, so the error has to be raised before
    // anything further is read.
    Case cases[] = {
        {CreateMonitorResults(6), Bytes().i32(0).data,
         "Unsupported version in Rux::Monitor::CMonitorResults::serialize_from"},
        {CreateMonitorResults(6), base_part(1, true, t).u32(0).u32(0).u32(0).i32(2).data,
         "Unsupported version in Rux::Monitor::CDynamicMoonPoolResults::serialize_from"},
        {CreateMonitorResults(7), base_part(1, true, t).u32(0).u32(0).u32(0).i32(2).data,
         "Unsupported version in Rux::Monitor::CSeabedCollisionResults::serialize_from"},
        {std::make_unique<CMonitorResultsCollection>(), Bytes().i32(2).data,
         "Unsupported version in Rux::Monitor::CMonitorResultsCollection::serialize_from"},
        {std::make_unique<CMonitorResultsCollection>(), Bytes().i32(1).u32(1).i32(8).data,
         "Unsupported object type in Rux::Monitor::CMonitorResultsCollection::serialize_from"},
    };
    for (Case& c : cases)
    {
        std::string message;
        EXPECT_EQ(ReadFrom(*c.object, c.bytes, &message), 7) << c.text;
        EXPECT_NE(message.find(c.text), std::string::npos) << message;
    }
    EXPECT_EQ(CreateMonitorResults(5), nullptr);

    // A message count beyond the data fails at the end of the data.
    CSeabedCollisionResults r;
    EXPECT_NE(ReadFrom(r, base_part(1, true, t).u32(0xFFFFFFFFu).str("x").data), 0);
}

TEST(MonitorResults, BrokenInputLeavesTheObjectAsItWas)
{
    SYSTEMTIME t{};
    t.wYear = 2024;
    Bytes pool = base_part(3, true, t).u32(1).str("warn").u32(0).u32(0).i32(1);
    for (int k = 0; k < 3; ++k)
        pool.f64(k).f64(-k);
    pool.u32(1).f64(8.0).f64(9.0);

    CMonitorResultsCollection before;
    ASSERT_EQ(ReadFrom(before, Bytes().i32(1).u32(1).i32(6).append(pool).data), 0);
    const std::vector<char> before_bytes = ToBytes(before);
    const std::vector<char> brokenCollections[] = {
        Bytes().i32(1).u32(2).i32(6).append(pool).i32(8).data,               // an unknown type after a good result
        Bytes().i32(1).u32(0xFFFFFFFFu).i32(6).append(pool).data,            // a count beyond the data
        Bytes().i32(1).u32(2).i32(6).append(pool).i32(7).i32(1).u32(5).data, // the second result cut short
    };
    for (const auto& bytes : brokenCollections)
    {
        CMonitorResultsCollection collection;
        ASSERT_EQ(ReadFrom(collection, before_bytes), 0);
        EXPECT_NE(ReadFrom(collection, bytes), 0);
        EXPECT_EQ(ToBytes(collection), before_bytes);
    }

    // One result: a broken own part or a point list cut short leaves every field.
    const std::vector<char> brokenPools[] = {
        base_part(4, false, SYSTEMTIME{}).u32(0).u32(0).u32(0).i32(2).data,               // own version
        base_part(4, false, SYSTEMTIME{}).u32(0).u32(0).u32(0).i32(1).f64(1).f64(2).data, // points cut short
        base_part(4, false, SYSTEMTIME{}).u32(2).str("a").data,                           // messages cut short
    };
    for (const auto& bytes : brokenPools)
    {
        // The broken streams carry id 4, a cleared valid flag and a zero time, unlike the good
        // object, so a field assigned before the failure would show in the bytes.
        CDynamicMoonPoolResults read;
        ASSERT_EQ(ReadFrom(read, pool.data), 0);
        EXPECT_NE(ReadFrom(read, bytes), 0);
        EXPECT_EQ(ToBytes(read), pool.data);
    }
    CSeabedCollisionResults seabed;
    seabed.set_id(5);
    seabed.set_valid(true);
    seabed.set_first_value(2.5);
    const std::vector<char> seabed_bytes = ToBytes(seabed);
    // Base part and message lists are complete here; the data ends after the first of the twelve
    // doubles.
    EXPECT_NE(ReadFrom(seabed, base_part(6, false, SYSTEMTIME{}).u32(0).u32(0).u32(0).i32(1).f64(1).data), 0);
    EXPECT_EQ(ToBytes(seabed), seabed_bytes);
}

TEST(MonitorResults, ThroughTheResultsBuffer)
{
    CIpcObjectBuffer writer(kMonitorResultsBuffer);
    ASSERT_TRUE(writer.OpenWriter());
    CMonitorResultsCollection results;
    auto pool = std::make_unique<CDynamicMoonPoolResults>();
    pool->set_id(3);
    pool->set_valid(true);
    std::vector<sPoint2D> many(100, sPoint2D{1.5, -2.5});
    pool->set_points(many);
    results.add(std::move(pool));
    ASSERT_TRUE(writer.Write(results, CRUXTime(sMjdTime{60000, 0.0})));

    CIpcObjectBuffer reader(kMonitorResultsBuffer);
    ASSERT_TRUE(reader.OpenReader());
    CMonitorResultsCollection read;
    bool changed = false;
    ASSERT_TRUE(reader.Read(read, &changed));
    ASSERT_EQ(read.size(), 1u);
    std::vector<sPoint2D> points;
    // A cast to a reference throws on the wrong kind, so the test fails there instead of using a
    // null pointer.
    ASSERT_TRUE(dynamic_cast<CDynamicMoonPoolResults&>(*read.at(0)).get_points(points));
    EXPECT_EQ(points, many);
}
