/*
 * Checks how tide strategies and sources are created by type number, written as bytes, read back,
 * cloned, compared and printed. Expected streams are spelled out field by field with Bytes and
 * held against the output of ToBytes, so a changed field order, width or version number fails here
 * even when writing and reading still agree with each other. ReadFrom goes the other way and
 * returns 0 on success. Strategies and sources share one scheme: a versioned base part comes
 * first, then a versioned part of the concrete class.
 */
#include "libraries/core/Archive.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "libraries/ipc/tests/archive_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Rux::Tides;
using ArchiveTest::Bytes;
using ArchiveTest::ReadFrom;
using ArchiveTest::ToBytes;

namespace
{
// Strategies and sources compare through their base class's operator, which
// each kind overrides (two derived operands would let C++20 try the reversed
// one too).
const CTideStrategyBase& Base(const CTideStrategyBase& strategy)
{
    return strategy;
}
const CTideSourceBase& Base(const CTideSourceBase& source)
{
    return source;
}

// Opening bytes of a strategy stream: base version 1, name, id. Tests append the concrete class's
// own version and fields. The move lets the return value be built from the temporary chain without
// a copy.
Bytes strategy_base(const std::string& name, uint32_t id)
{
    return std::move(Bytes().i32(1).str(name).u32(id));
}

// A source's base part has no name, so the id follows the version directly.
Bytes source_base(uint32_t id)
{
    return std::move(Bytes().i32(1).u32(id));
}
} // namespace

// The factory maps 1 to gauge, 2 to closest, -1 to disabled, -2 to file, -3 to computed and -9 to
// MWLM. The byte streams below do not contain this number, so a reader must know it beforehand to
// pick the class.
TEST(TideStrategy, DefaultsOfEveryType)
{
    auto gauge = CreateTideStrategy(1);
    auto file = CreateTideStrategy(-2);
    auto closest = CreateTideStrategy(2);
    auto computed = CreateTideStrategy(-3);
    ASSERT_TRUE(gauge && file && closest && computed);
    // A dynamic_cast to a reference throws std::bad_cast on a mismatch, so these lines also prove
    // which class the factory built.
    EXPECT_EQ(dynamic_cast<CTideStrategyGauge&>(*gauge).get_max_age(), 60.0f);
    EXPECT_EQ(dynamic_cast<CTideStrategyFile&>(*file).get_max_age(), 300.0f);
    EXPECT_EQ(dynamic_cast<CTideStrategyFile&>(*file).get_offset_observation_id(), -1);
    EXPECT_EQ(dynamic_cast<CTideStrategyClosest&>(*closest).get_gauge_count(), 0);
    auto& c = dynamic_cast<CTideStrategyComputed&>(*computed);
    EXPECT_EQ(c.get_filter_length(), 10.0f);
    EXPECT_EQ(c.get_filter_type(), 1);
    EXPECT_EQ(c.get_tide_object(), -1);
    EXPECT_EQ(c.get_max_age(), 60.0f);

    for (int32_t type : {1, 2, -2, -3, -1, -9})
    {
        auto strategy = CreateTideStrategy(type);
        ASSERT_TRUE(strategy) << type;
        EXPECT_EQ(strategy->get_type(), type);
        EXPECT_EQ(strategy->get_id(), 0u);
    }
    // Unknown numbers give a null pointer, including -4 and -8 in the gap between -3 and -9, so
    // callers have to test the result.
    for (int32_t type : {0, 3, -4, -8, -10})
        EXPECT_EQ(CreateTideStrategy(type), nullptr) << type;

    EXPECT_EQ(CreateTideSource(1)->get_type(), 1);
    EXPECT_EQ(CreateTideSource(2)->get_type(), 2);
    EXPECT_EQ(CreateTideSource(0), nullptr);
    EXPECT_EQ(CreateTideSource(3), nullptr);
}

// The list keeps order and duplicates: adding 4, 7, 4 gives three entries. An index past the end,
// such as 3 here, returns 0 instead of failing, so 0 alone does not tell a missing entry from a
// stored id 0.
TEST(TideStrategy, SourceIdList)
{
    CTideStrategyGauge gauge;
    gauge.add_source_id(4);
    gauge.add_source_id(7);
    gauge.add_source_id(4);
    EXPECT_EQ(gauge.get_source_count(), 3u);
    EXPECT_EQ(gauge.get_source_id(1), 7u);
    EXPECT_EQ(gauge.get_source_id(3), 0u);
    EXPECT_TRUE(gauge.contains_source_id(7));
    EXPECT_FALSE(gauge.contains_source_id(5));
    gauge.clear_source_ids();
    EXPECT_EQ(gauge.get_source_count(), 0u);
}

TEST(TideStrategy, ExactBytesOfEveryKind)
{
    CTideStrategyGauge gauge;
    gauge.set_id(3);
    gauge.set_name("G");
    gauge.set_offset_observation_id(59000001);
    gauge.set_legacy_value(1.5f);
    gauge.set_max_age_enabled(true);
    gauge.set_max_age(30.0f);
    gauge.add_source_id(1);
    gauge.add_source_id(2);
    // Version 5 is asked for, yet the base still writes 1 and the gauge part 2. The tail 2, 1, 2
    // is the number of source ids followed by the ids 1 and 2.
    EXPECT_EQ(ToBytes(gauge, 5),
              strategy_base("G", 3).i32(2).i32(59000001).f32(1.5f).b(true).f32(30.0f).u32(2).u32(1).u32(2).data);

    CTideStrategyClosest closest;
    closest.set_id(1);
    closest.set_name("Close");
    closest.set_gauge_count(2);
    closest.add_source_id(9);
    // The closest strategy puts its gauge count ahead of the source list: 2 is the gauge count, 1
    // the number of ids and 9 the id.
    EXPECT_EQ(ToBytes(closest),
              strategy_base("Close", 1).i32(2).i32(-1).f32(0.0f).b(false).f32(60.0f).u32(2).u32(1).u32(9).data);

    CTideStrategyFile file;
    EXPECT_EQ(ToBytes(file), strategy_base("", 0).i32(2).i32(-1).f32(0.0f).b(false).f32(300.0f).u32(0).data);

    CTideStrategyComputed computed;
    computed.set_id(2);
    computed.set_filter_type(0);
    computed.set_tide_object(17);
    // The computed strategy has its own version 1 and another order: filter length and filter type
    // come before the max age pair, and the tide object takes the place of a source list.
    EXPECT_EQ(ToBytes(computed),
              strategy_base("", 2).i32(1).i32(-1).f32(0.0f).f32(10.0f).i32(0).b(false).f32(60.0f).i32(17).data);

    CTideStrategyDisabled disabled;
    disabled.set_name("Off");
    EXPECT_EQ(ToBytes(disabled), strategy_base("Off", 0).i32(1).data);
    CTideStrategyMWLM mwlm;
    mwlm.set_id(8);
    EXPECT_EQ(ToBytes(mwlm), strategy_base("", 8).i32(1).data);
}

TEST(TideStrategy, RoundTripOfEveryKindIsEqualAndCloneIsIndependent)
{
    CTideStrategyClosest closest;
    closest.set_id(6);
    closest.set_name("Two closest");
    closest.set_gauge_count(2);
    closest.set_legacy_value(0.25f);
    closest.add_source_id(3);
    closest.add_source_id(5);
    CTideStrategyComputed computed;
    computed.set_id(2);
    computed.set_max_age_enabled(true);
    computed.set_filter_length(4.5f);
    CTideStrategyMWLM mwlm;
    mwlm.set_id(1);
    mwlm.set_name("model");

    for (const CTideStrategyBase* original :
         std::initializer_list<const CTideStrategyBase*>{&closest, &computed, &mwlm})
    {
        // The reader is created from the original's own type number, so this also fails if
        // get_type and the factory disagree.
        auto read = CreateTideStrategy(original->get_type());
        ASSERT_EQ(ReadFrom(*read, ToBytes(*original)), 0);
        EXPECT_TRUE(*read == *original);
        EXPECT_FALSE(*read != *original);
        auto copy = original->clone();
        EXPECT_TRUE(*copy == *original);
        copy->set_name("changed");
        EXPECT_EQ(original->get_name() == "changed", false);
    }
    // Adding to the clone's source list must leave the original with its two ids, which a shared
    // list would not.
    auto copy = closest.clone();
    dynamic_cast<CTideStrategyClosest&>(*copy).add_source_id(11);
    EXPECT_EQ(closest.get_source_count(), 2u);
}

// Traced for the closest strategy: 12 is the offset observation and 2.0 the legacy value, 99.0 and
// 77 are skipped, true and 45.0 are the max age pair, and the next three pairs are skipped. Then 1
// is the gauge count, 2 the number of ids, and 8 and 9 the ids. Skipping one item too few or too
// many would shift everything behind it.
TEST(TideStrategy, Version1LayoutDropsOldItems)
{
    // Version 1: behind the legacy value a float and an int32, behind max age
    // three bool/float pairs; Closest still reads its gauge count.
    const auto bytes = strategy_base("old", 4)
                           .i32(1)
                           .i32(12)
                           .f32(2.0f)
                           .f32(99.0f)
                           .i32(77)
                           .b(true)
                           .f32(45.0f)
                           .b(true)
                           .f32(1.0f)
                           .b(false)
                           .f32(2.0f)
                           .b(true)
                           .f32(3.0f)
                           .u32(1)
                           .u32(2)
                           .u32(8)
                           .u32(9)
                           .data;
    CTideStrategyClosest closest;
    ASSERT_EQ(ReadFrom(closest, bytes), 0);
    EXPECT_EQ(closest.get_id(), 4u);
    EXPECT_EQ(closest.get_name(), "old");
    EXPECT_EQ(closest.get_offset_observation_id(), 12);
    EXPECT_EQ(closest.get_legacy_value(), 2.0f);
    EXPECT_TRUE(closest.get_max_age_enabled());
    EXPECT_EQ(closest.get_max_age(), 45.0f);
    EXPECT_EQ(closest.get_gauge_count(), 1);
    EXPECT_EQ(closest.get_source_ids(), (std::vector<uint32_t>{8, 9}));

    // Without the gauge count the same layout reads as a gauge strategy.
    const auto gauge_bytes = strategy_base("", 1)
                                 .i32(1)
                                 .i32(-1)
                                 .f32(0.0f)
                                 .f32(5.0f)
                                 .i32(5)
                                 .b(false)
                                 .f32(60.0f)
                                 .b(false)
                                 .f32(0.0f)
                                 .b(false)
                                 .f32(0.0f)
                                 .b(false)
                                 .f32(0.0f)
                                 .u32(1)
                                 .u32(3)
                                 .data;
    // Here the closing 1 is the number of ids and 3 the single id, since a gauge strategy has no
    // gauge count to read.
    CTideStrategyGauge gauge;
    ASSERT_EQ(ReadFrom(gauge, gauge_bytes), 0);
    EXPECT_EQ(gauge.get_source_ids(), (std::vector<uint32_t>{3}));
}

TEST(TideStrategy, ReadingReplacesOldContent)
{
    CTideStrategyGauge gauge;
    gauge.set_name("before");
    gauge.set_id(99);
    gauge.add_source_id(1);
    gauge.add_source_id(2);
    gauge.set_max_age(5.0f);
    CTideStrategyGauge fresh;
    fresh.set_id(3);
    // The stream holds an empty source list, so reading must clear the two old ids rather than
    // append to them. The name and max age have to fall back to the stream's values as well.
    ASSERT_EQ(ReadFrom(gauge, ToBytes(fresh)), 0);
    EXPECT_TRUE(Base(gauge) == Base(fresh));
    EXPECT_EQ(gauge.get_source_count(), 0u);
    EXPECT_EQ(gauge.get_name(), "");
}

// Each case carries a version just outside what its class reads, either above it or 0, and the
// error must name the class whose part was refused. A bad base version is reported by the base,
// even though the object is a gauge strategy.
TEST(TideStrategy, UnsupportedVersions)
{
    struct Case
    {
        int32_t type;
        std::vector<char> bytes;
        const char* method;
    };
    const Case cases[] = {
        {1, Bytes().i32(2).str("").u32(1).data, "Rux::Tides::CTideStrategyBase::serialize_from"},
        {1, strategy_base("", 1).i32(3).data, "Rux::Tides::CTideStrategyGauge::serialize_from"},
        {2, strategy_base("", 1).i32(0).data, "Rux::Tides::CTideStrategyClosest::serialize_from"},
        {-2, strategy_base("", 1).i32(3).data, "Rux::Tides::CTideStrategyFile::serialize_from"},
        {-3, strategy_base("", 1).i32(2).data, "Rux::Tides::CTideStrategyComputed::serialize_from"},
        {-1, strategy_base("", 1).i32(2).data, "Rux::Tides::CTideStrategyDisabled::serialize_from"},
        {-9, strategy_base("", 1).i32(0).data, "Rux::Tides::CTideStrategyMWLM::serialize_from"},
    };
    for (const Case& c : cases)
    {
        auto strategy = CreateTideStrategy(c.type);
        std::string message;
        EXPECT_EQ(ReadFrom(*strategy, c.bytes, &message), 7) << c.method;
        // The space after the method name makes the match cover the whole name, not just a prefix
        // of a longer one.
        EXPECT_NE(message.find(std::string("Unsupported version in ") + c.method + " "), std::string::npos) << message;
    }
}

// Every variation starts from a new clone of the same strategy, so only one field differs at a
// time and a failure points to the field that the comparison ignored.
TEST(TideStrategy, EqualityChecksEveryField)
{
    CTideStrategyGauge a;
    a.set_id(1);
    a.set_name("A");
    a.add_source_id(2);
    auto b = a.clone();
    EXPECT_TRUE(a == *b);

    b->set_name("a");
    EXPECT_TRUE(a != *b) << "names compare case-sensitively";
    b = a.clone();
    b->set_id(2);
    EXPECT_FALSE(a == *b);
    b = a.clone();
    dynamic_cast<CTideStrategyGauge&>(*b).add_source_id(3);
    EXPECT_FALSE(a == *b);
    b = a.clone();
    dynamic_cast<CTideStrategyGauge&>(*b).set_legacy_value(0.5f);
    EXPECT_FALSE(a == *b);

    // Same id, name and sources but another class.
    CTideStrategyFile file;
    file.set_id(1);
    file.set_name("A");
    file.add_source_id(2);
    EXPECT_FALSE(static_cast<const CTideStrategyBase&>(a) == file);
    CTideStrategyDisabled off;
    CTideStrategyMWLM mwlm;
    EXPECT_FALSE(static_cast<const CTideStrategyBase&>(off) == mwlm);
    // The temporary lives until the end of the full expression, so the reference that Base returns
    // is still valid during the comparison.
    EXPECT_TRUE(Base(off) == Base(CTideStrategyDisabled()));
}

TEST(TideSource, ExactBytes)
{
    CTideSourceObservation observation;
    observation.set_id(2);
    observation.set_observation_id(59000003);
    observation.get_clipping().set_enabled(true);
    observation.get_filtering().set_gate_width(0.5);
    // Clipping and filtering are nested with versions of their own. Behind the clipping limits,
    // the first 2 is the filtering version, false its enabled flag, the second 2 the filter type
    // and 0.5 the gate width.
    EXPECT_EQ(
        ToBytes(observation),
        source_base(2).i32(2).u32(59000003).i32(0).b(true).f64(-10.0).f64(10.0).i32(2).b(false).i32(2).f64(0.5).data);

    CTideSourceFile file;
    file.set_id(1);
    file.set_node_id(30001);
    file.set_file_path("/data/tide.txt");
    EXPECT_EQ(ToBytes(file), source_base(1).i32(1).u32(30001).str("/data/tide.txt").data);

    // Clipping writes 0 whatever it is given, filtering the given version.
    CTideSourceClipping clipping;
    CTideSourceFiltering filtering;
    EXPECT_EQ(ToBytes(clipping, 5), Bytes().i32(0).b(false).f64(-10.0).f64(10.0).data);
    EXPECT_EQ(ToBytes(filtering, 5), Bytes().i32(5).b(false).i32(2).f64(0.2).data);
}

TEST(TideSource, ObservationVersions)
{
    CTideSourceObservation observation;
    observation.get_clipping().set_minimum(-3.0);
    observation.get_filtering().set_filter_type(0);
    // Version 1 ends after the observation id, so nothing in the stream describes clipping or
    // filtering. Reading must still reset both: the minimum goes from -3.0 back to -10.0 and the
    // filter type from 0 back to 2, or settings of the previous content would survive.
    ASSERT_EQ(ReadFrom(observation, source_base(5).i32(1).u32(59000001).data), 0);
    EXPECT_EQ(observation.get_id(), 5u);
    EXPECT_EQ(observation.get_observation_id(), 59000001u);
    EXPECT_TRUE(observation.get_clipping() == CTideSourceClipping());
    EXPECT_FALSE(observation.get_clipping().get_enabled());
    EXPECT_EQ(observation.get_clipping().get_minimum(), -10.0);
    EXPECT_EQ(observation.get_clipping().get_maximum(), 10.0);
    EXPECT_EQ(observation.get_filtering().get_filter_type(), 2);
    EXPECT_EQ(observation.get_filtering().get_gate_width(), 0.2);

    struct Case
    {
        std::unique_ptr<CTideSourceBase> source;
        std::vector<char> bytes;
        const char* method;
    };
    Case cases[] = {
        {CreateTideSource(1), source_base(1).i32(3).data, "Rux::Tides::CTideSourceObservation::serialize_from"},
        {CreateTideSource(2), source_base(1).i32(2).data, "Rux::Tides::CTideSourceFile::serialize_from"},
        {CreateTideSource(2), Bytes().i32(0).u32(1).data, "Rux::Tides::CTideSourceBase::serialize_from"},
    };
    for (Case& c : cases)
    {
        std::string message;
        EXPECT_EQ(ReadFrom(*c.source, c.bytes, &message), 7);
        EXPECT_NE(message.find(std::string("Unsupported version in ") + c.method + " "), std::string::npos) << message;
    }
    // Running out of data is the archive's own error.
    CTideSourceFile file;
    // After node id 3 the path begins with 50, but no further bytes follow.
    EXPECT_NE(ReadFrom(file, source_base(1).i32(1).u32(3).u32(50).data), 0);
}

// Being the same source is looser than equality: it ignores the id and the filtering settings,
// while operator== takes both into account. For file sources a different path is enough to make
// them different sources.
TEST(TideSource, SameSourceAndEquality)
{
    CTideSourceObservation a;
    a.set_id(1);
    a.set_observation_id(100);
    auto b = a.clone();
    b->set_id(2);
    EXPECT_TRUE(a.is_same_source(*b));
    EXPECT_FALSE(a == *b);
    b->set_id(1);
    dynamic_cast<CTideSourceObservation&>(*b).get_filtering().set_enabled(true);
    EXPECT_TRUE(a.is_same_source(*b));
    EXPECT_FALSE(a == *b);

    CTideSourceFile f1;
    f1.set_id(1);
    f1.set_node_id(7);
    f1.set_file_path("x");
    CTideSourceFile f2 = f1;
    f2.set_id(3);
    EXPECT_TRUE(f1.is_same_source(f2));
    EXPECT_FALSE(Base(f1) == Base(f2));
    f2.set_id(1);
    EXPECT_TRUE(Base(f1) == Base(f2));
    f2.set_file_path("y");
    EXPECT_FALSE(f1.is_same_source(f2));
    // Handing the setter the object's own path must leave it intact, even if the argument refers
    // to the very string being assigned.
    f2.set_file_path(f2.get_file_path());
    EXPECT_EQ(f2.get_file_path(), "y");

    // Sources of the other class are never the same.
    EXPECT_FALSE(a.is_same_source(f1));
    EXPECT_FALSE(f1.is_same_source(a));
    EXPECT_FALSE(static_cast<const CTideSourceBase&>(a) == f1);
}

// The base prints its section first and the concrete class adds its own below it. For an
// observation source, clipping and filtering do not appear in the text. The stream is returned so
// that calls can be chained.
TEST(TideSource, Print)
{
    CTideSourceFile file;
    file.set_id(4);
    file.set_node_id(10002);
    file.set_file_path("/t/f.tid");
    std::ostringstream text;
    file.print(text);
    EXPECT_EQ(text.str(),
              "===================\nCTideSourceBase\n_id: 4\nCTideSourceFile\n_node_id: 10002\n_file_path: /t/f.tid\n");

    CTideSourceObservation observation;
    observation.set_observation_id(59000002);
    std::ostringstream text2;
    EXPECT_EQ(&observation.print(text2), &text2);
    EXPECT_EQ(text2.str(),
              "===================\nCTideSourceBase\n_id: 0\nCTideSourceObservation\n_observation_id: 59000002\n");
}
