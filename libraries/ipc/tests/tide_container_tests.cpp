/*
 * Exercises the list that hands out ids and the tide settings container, first in memory and then
 * in byte form. Helpers create strategies and spell out byte images by hand, so that written
 * output is compared with something the serializer did not produce. Reading goes through ReadFrom,
 * which gives 0 on success and otherwise a code and a message. Strategies and sources sit in
 * separate lists, written one after the other behind a version, and their elements carry a type
 * number and an id.
 */
#include "libraries/core/Archive.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "libraries/ipc/UniquePtrContainer.h"
#include "libraries/ipc/tests/archive_test_support.h"

#include <gtest/gtest.h>

using namespace Rux::Tides;
using ArchiveTest::Bytes;
using ArchiveTest::ReadFrom;
using ArchiveTest::ToBytes;

namespace
{
// Smallest element the list is tried with. It offers set_id because add may have to change the id,
// and the default of 0 leaves the choice to add.
struct Item
{
    explicit Item(uint32_t id = 0) : m_id(id) {}
    uint32_t get_id() const { return m_id; }
    void set_id(uint32_t id) { m_id = id; }
    uint32_t m_id;
};

// Gives the ids in stored order, so a comparison with a vector checks the order as well.
std::vector<uint32_t> ids_of(const Rux::CUniquePtrWithIdContainer<Item>& list)
{
    std::vector<uint32_t> ids;
    for (const auto& item : list)
        ids.push_back(item->get_id());
    return ids;
}

// The factory's result is used without a null check, so pass only types it can create; ReadErrors
// shows that 0 and 3 are not among them.
std::unique_ptr<CTideStrategyBase> named(int32_t type, uint32_t id, const std::string& name)
{
    auto strategy = CreateTideStrategy(type);
    strategy->set_id(id);
    strategy->set_name(name);
    return strategy;
}

// The image starts with type -1 and ends with the version of the strategy class itself. ReadErrors
// puts a 4 in that last place to provoke an error from the element.
Bytes disabled_strategy(uint32_t id)
{
    // The temporary ends with this statement, so the bytes are returned by value; std::move lets
    // them be moved out instead of copied.
    return std::move(Bytes().i32(-1).i32(1).str("").u32(id).i32(1));
}
} // namespace

// With 1, 2 and 4 held, the first gap is 3. Once that is filled, a second item with id 2 becomes
// 5. The id returned by add can therefore differ from the one passed in, and callers must use the
// returned one.
TEST(TideContainer, NextFreeIdAndAdd)
{
    Rux::CUniquePtrWithIdContainer<Item> list;
    EXPECT_EQ(list.get_next_free_id(), 1u);
    EXPECT_EQ(list.add(std::make_unique<Item>(1)), 1u);
    EXPECT_EQ(list.add(std::make_unique<Item>(2)), 2u);
    EXPECT_EQ(list.add(std::make_unique<Item>(4)), 4u);
    EXPECT_EQ(list.get_next_free_id(), 3u);
    EXPECT_EQ(list.add(std::make_unique<Item>(0)), 3u) << "id 0 takes the smallest free id";
    EXPECT_EQ(list.add(std::make_unique<Item>(2)), 5u) << "a taken id is replaced";
    EXPECT_EQ(list.add(std::make_unique<Item>(1000)), 1000u);
    // Items stay in the order they were added and are not sorted by id. The free id 1000 is kept
    // even though it leaves a gap.
    EXPECT_EQ(ids_of(list), (std::vector<uint32_t>{1, 2, 4, 3, 5, 1000}));
    EXPECT_EQ(list.find_by_id(4)->get_id(), 4u);
    EXPECT_EQ(list.find_by_id(6), nullptr);
}

TEST(TideContainer, RemoveIfKeepsOrder)
{
    Rux::CUniquePtrWithIdContainer<Item> list;
    for (uint32_t id = 1; id <= 4; ++id)
        list.add(std::make_unique<Item>(id));
    // Of 1 to 4 the odd ids go, and the return value is the number removed, here 2.
    EXPECT_EQ(list.remove_if([](const std::unique_ptr<Item>& item) { return item->get_id() % 2 == 1; }), 2u);
    EXPECT_EQ(ids_of(list), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(list.find_if([](const std::unique_ptr<Item>& item) { return item->get_id() > 2; })->get_id(), 4u);
    EXPECT_EQ(list.remove_if([](const std::unique_ptr<Item>&) { return false; }), 0u);
    list.clear();
    EXPECT_TRUE(list.empty());
}

TEST(TideContainer, EmptyContainerBytes)
{
    CTideSettingsContainer empty;
    std::vector<char> bytes;
    Rux::ByteVectorArchive archive(bytes);
    empty.serialize_to(archive, 0);
    // Version 1, then a count of 0 for the strategies and one for the sources. The second argument
    // of serialize_to is 0 here and 3 in the next test, yet the version written is 1 in both.
    EXPECT_EQ(bytes, Bytes().i32(1).u32(0).u32(0).data);
    CTideSettingsContainer read;
    // The container starts with a strategy so that the test fails if reading adds to the old
    // content instead of replacing it.
    read.get_strategies().add(named(1, 1, "old"));
    ASSERT_EQ(ReadFrom(read, bytes), 0);
    EXPECT_TRUE(read.get_strategies().empty());
    EXPECT_TRUE(read.get_sources().empty());
}

TEST(TideContainer, ExactBytesAndRoundTrip)
{
    CTideSettingsContainer settings;
    settings.get_strategies().add(named(-9, 2, "M"));
    auto source = CreateTideSource(2);
    source->set_id(1);
    // The reference form of dynamic_cast throws if the factory returns another class. This must
    // come before the std::move below, which leaves source empty.
    dynamic_cast<CTideSourceFile&>(*source).set_node_id(7);
    settings.get_sources().add(std::move(source));

    std::vector<char> bytes;
    Rux::ByteVectorArchive archive(bytes);
    settings.serialize_to(archive, 3);
    // After the version come one strategy (type -9, name "M", id 2) and one source (type 2, id 1,
    // node 7, no path). A strategy has its name before its id. Taking .data into an auto variable
    // copies the vector, so it outlives the temporary.
    const auto expected = Bytes()
                              .i32(1)
                              .u32(1)
                              .i32(-9)
                              .i32(1)
                              .str("M")
                              .u32(2)
                              .i32(1)
                              .u32(1)
                              .i32(2)
                              .i32(1)
                              .u32(1)
                              .i32(1)
                              .u32(7)
                              .str("")
                              .data;
    EXPECT_EQ(bytes, expected);

    CTideSettingsContainer read;
    ASSERT_EQ(ReadFrom(read, bytes), 0);
    EXPECT_TRUE(read == settings);
    EXPECT_EQ(read.find_strategy_by_id(2)->get_type(), -9);
}

// Ids are settled one element at a time, by the same rule as add. For {2, 2} the first keeps 2 and
// the second takes the smallest free id, 1; for {0, 5} the first becomes 1 and 5 stays.
TEST(TideContainer, ReadRenumbersRepeatedAndZeroIds)
{
    struct Case
    {
        uint32_t first, second;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {{1, 1, {1, 2}}, {2, 2, {2, 1}}, {0, 5, {1, 5}}, {3, 0, {3, 1}}};
    for (const Case& c : cases)
    {
        const auto bytes =
            Bytes().i32(1).u32(2).append(disabled_strategy(c.first)).append(disabled_strategy(c.second)).u32(0).data;
        CTideSettingsContainer read;
        ASSERT_EQ(ReadFrom(read, bytes), 0);
        std::vector<uint32_t> ids;
        for (const auto& strategy : read.get_strategies())
            ids.push_back(strategy->get_id());
        EXPECT_EQ(ids, c.expected) << c.first << "," << c.second;
    }
}

TEST(TideContainer, ReadErrors)
{
    struct Case
    {
        std::vector<char> bytes;
        int code;
        const char* text;
        size_t strategies_kept;
    };
    // Code 1 means a type that cannot be created. Code 7 stands for an unsupported version but
    // also for data that runs out, so the message is compared as well.
    const Case cases[] = {
        {Bytes().i32(2).u32(0).u32(0).data, 7,
         "Unsupported version in Rux::Tides::CTideSettingsContainer::serialize_from", 0},
        {Bytes().i32(1).u32(2).append(disabled_strategy(1)).i32(0).data, 1,
         "Failed to create CTideStrategyBase in Rux::Tides::CTideSettingsContainer::serialize_from", 1},
        {Bytes().i32(1).u32(1).i32(3).data, 1,
         "Failed to create CTideStrategyBase in Rux::Tides::CTideSettingsContainer::serialize_from", 0},
        {Bytes().i32(1).u32(0).u32(1).i32(3).data, 1,
         "Failed to create CTideSourceBase in Rux::Tides::CTideSettingsContainer::serialize_from", 0},
        // An element's own version error reaches the caller; the failing element is not kept.
        {Bytes().i32(1).u32(2).append(disabled_strategy(1)).i32(-1).i32(1).str("").u32(2).i32(4).data, 7,
         "Unsupported version in Rux::Tides::CTideStrategyDisabled::serialize_from", 1},
        // A count far beyond the data ends at the end of the data.
        {Bytes().i32(1).u32(0xFFFFFFFFu).append(disabled_strategy(1)).data, 7, "", 1},
    };
    for (const Case& c : cases)
    {
        CTideSettingsContainer read;
        std::string message;
        EXPECT_EQ(ReadFrom(read, c.bytes, &message), c.code) << c.text;
        EXPECT_NE(message.find(c.text), std::string::npos) << message;
        // Elements read before the error stay in the container, so after a failure a caller finds
        // partial content, not an empty or restored container.
        EXPECT_EQ(read.get_strategies().size(), c.strategies_kept) << c.text;
    }
}

TEST(TideContainer, ComparisonIgnoresOrderAndCopyIsDeep)
{
    CTideSettingsContainer a;
    a.get_strategies().add(named(1, 1, "gauge"));
    a.get_strategies().add(named(-3, 2, "computed"));
    CTideSettingsContainer b;
    b.get_strategies().add(named(-3, 2, "computed"));
    b.get_strategies().add(named(1, 1, "gauge"));
    // Elements are paired by id, not by position, and then compared by content; the change of one
    // capital letter below is enough to make the containers differ.
    EXPECT_TRUE(a == b);
    b.get_strategies().find_by_id(1)->set_name("Gauge");
    EXPECT_TRUE(a != b);

    CTideSettingsContainer copy;
    // This source has no counterpart in a, so it must be gone after the assignment: copying
    // replaces both lists and does not merge them.
    copy.get_sources().add(CreateTideSource(1));
    copy = a;
    EXPECT_TRUE(copy == a);
    EXPECT_TRUE(copy.get_sources().empty());
    EXPECT_EQ(copy.get_strategies()[0]->get_id(), 1u);
    // Equal content at different addresses: the copy owns its own strategies, and renaming one
    // leaves the original as it was.
    EXPECT_NE(copy.get_strategies()[0], a.get_strategies()[0]);
    copy.get_strategies()[0]->set_name("other");
    EXPECT_EQ(a.get_strategies()[0]->get_name(), "gauge");

    // Same count, an id missing on the other side.
    CTideSettingsContainer c;
    c.get_strategies().add(named(1, 1, "gauge"));
    c.get_strategies().add(named(-3, 3, "computed"));
    EXPECT_FALSE(a == c);
}

TEST(TideContainer, Lookups)
{
    CTideSettingsContainer settings;
    settings.get_strategies().add(named(-1, 1, "off"));
    auto gauge = named(1, 2, "g");
    dynamic_cast<CTideStrategyGauge&>(*gauge).set_offset_observation_id(10);
    settings.get_strategies().add(std::move(gauge));
    auto computed = named(-3, 3, "c");
    dynamic_cast<CTideStrategyComputed&>(*computed).set_offset_observation_id(11);
    settings.get_strategies().add(std::move(computed));

    // Neither source is given an id, so add numbers them 1 and 2 in the order of adding; the
    // lookups below expect those ids.
    auto observation = std::make_unique<CTideSourceObservation>();
    observation->set_observation_id(59000001);
    settings.get_sources().add(std::move(observation));
    auto file = std::make_unique<CTideSourceFile>();
    file->set_node_id(10001);
    file->set_file_path("/tides/a.txt");
    settings.get_sources().add(std::move(file));

    EXPECT_EQ(settings.find_first_of_type(-3)->get_id(), 3u);
    EXPECT_EQ(settings.find_first_of_type(2), nullptr);
    EXPECT_EQ(settings.find_observation_source(59000001)->get_id(), 1u);
    // 10001 is the node id of the file source. An observation lookup must not match it, nor the
    // node lookup the observation id.
    EXPECT_EQ(settings.find_observation_source(10001), nullptr);
    EXPECT_EQ(settings.find_file_source_by_node(10001)->get_id(), 2u);
    EXPECT_EQ(settings.find_file_source_by_node(59000001), nullptr);

    CTideSourceFile probe;
    // The probe's id differs from the stored 2 and still a match is found, so sameness is judged
    // by content such as the path, not by id.
    probe.set_id(77);
    probe.set_node_id(10001);
    probe.set_file_path("/tides/a.txt");
    EXPECT_EQ(settings.find_same_source(probe)->get_id(), 2u);
    probe.set_file_path("/tides/b.txt");
    EXPECT_EQ(settings.find_same_source(probe), nullptr);

    // Gauge and computed strategies hold their offset observation ids, 10 and 11, in separate
    // classes; both must go back to -1.
    settings.reset_offset_observations();
    EXPECT_EQ(dynamic_cast<CTideStrategyGauge*>(settings.find_strategy_by_id(2))->get_offset_observation_id(), -1);
    EXPECT_EQ(dynamic_cast<CTideStrategyComputed*>(settings.find_strategy_by_id(3))->get_offset_observation_id(), -1);
}
