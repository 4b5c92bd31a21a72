// The built-in attribute table, the value-type names and the registry rules.
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "libraries/kvt2/Attribute.h"

using namespace Rux::KVT2;

namespace
{
// Expected type code, size in bytes and number of parts of one built-in attribute. Code 11 marks a
// compound value, and only those rows have parts: PositionRaw is 24 bytes in 3 parts.
struct Row
{
    const char* name;
    int32_t type;
    int32_t size;
    int32_t children;
};
// In registration order: the index is the position in this table.
const Row kRows[] = {
    {"PositionValidated", 11, 24, 3},
    {"PositionRaw", 11, 24, 3},
    {"TransducerPosition", 11, 24, 3},
    {"FileIndex", 5, 4, 0},
    {"FileOffset", 5, 4, 0},
    {"SystemId", 5, 4, 0},
    {"TransducerId", 5, 4, 0},
    {"PingId", 5, 4, 0},
    {"PingNumber", 5, 4, 0},
    {"BeamIndex", 5, 4, 0},
    {"FootprintStatus", 11, 8, 2},
    {"BeamId", 5, 4, 0},
    {"Quality", 3, 1, 0},
    {"Intensity", 1, 4, 0},
    {"TPU", 11, 8, 2},
    {"PositionMode", 9, 4, 0},
    {"Tide", 1, 4, 0},
    {"Frequency", 1, 4, 0},
    {"Time", 2, 8, 0},
    {"LaunchAngle", 11, 8, 2},
    {"TransducerDepth", 1, 4, 0},
    {"TravelTime", 1, 4, 0},
    {"SoundVelocityUsedByEchoSounder", 1, 4, 0},
    {"Motion", 11, 12, 3},
    {"Classification", 3, 1, 0},
    {"RGB8", 11, 3, 3},
    {"RecordNumber", 3, 1, 0},
    {"NIR", 4, 2, 0},
    {"SourceFileOffset", 5, 4, 0},
};
} // namespace

TEST(AttributeRegistry, BuiltinTableByNameAndByIndex)
{
    const AttributeRegistry& r = attribute_registry();
    // The loop below uses positions in the table as indexes, so the test stops here if the lengths
    // differ.
    ASSERT_EQ(r.names().size(), std::size(kRows));
    EXPECT_EQ(r.count(), kBuiltinAttributeCount);
    // The shared registry already has its name map, and making that map empties the build list.
    EXPECT_TRUE(r.build_list().empty());
    for (int32_t i = 0; i < int32_t(std::size(kRows)); ++i)
    {
        SCOPED_TRACE(kRows[i].name);
        const Attribute* a = r.Find(kRows[i].name);
        ASSERT_NE(a, nullptr);
        // Compares addresses: the name and the index must lead to the same object, not to two
        // equal ones.
        EXPECT_EQ(a, attributes::builtin(attributes::Index(i)));
        EXPECT_EQ(a->index, i);
        EXPECT_EQ(a->type, kRows[i].type);
        EXPECT_EQ(a->size, kRows[i].size);
        ASSERT_EQ(int32_t(a->children.size()), kRows[i].children);
        int32_t sum = 0;
        for (const Attribute& c : a->children)
        {
            // Parts are not registered themselves, so they have no index and no default of their
            // own; the parent's default covers all their bytes.
            EXPECT_EQ(c.index, -1);
            EXPECT_EQ(c.default_value, nullptr);
            sum += c.size;
        }
        if (!a->children.empty())
        {
            EXPECT_EQ(sum, a->size);
        }
        ASSERT_NE(a->default_value, nullptr);
        // RGB8 defaults to white, 0xFF in each of its three bytes, while the other defaults are
        // all zero bytes.
        const bool white = std::string(a->name) == "RGB8";
        for (int32_t b = 0; b < a->size; ++b)
            EXPECT_EQ(a->default_value[b], white ? 0xFF : 0) << b;
    }
    EXPECT_EQ(attributes::RGB8()->children[0].type, kTypeInt8);
    // The default is held as raw bytes, and the 8-byte alignment lets it be read in place as an
    // 8-byte value.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(attributes::Time()->default_value) % 8, 0u);
}

TEST(AttributeRegistry, NamesAreCaseSensitive)
{
    for (const char* name : {"Tpu", "tpu", "TPU ", ""})
        EXPECT_EQ(attribute_registry().Find(name), nullptr) << name;
}

TEST(AttributeRegistry, ValueTypeNames)
{
    EXPECT_EQ(value_type_names().size(), 11u);
    const std::pair<const char*, int32_t> cases[] = {{"float", 1}, {"uint8_t", 3}, {"custom", 11},
                                                     {"none", 0},  {"", 0},        {"UINT8_T", 0}};
    // Names match exactly, and an unknown name gives 0, the same code as "none".
    for (const auto& [name, code] : cases)
        EXPECT_EQ(find_value_type(name), code) << name;
    EXPECT_STREQ(value_type_name(0), "none");
    EXPECT_STREQ(value_type_name(12), "none");
    EXPECT_STREQ(value_type_name(4), "uint16_t");
    // Code 11 has no size of its own, since a compound value is as large as its parts together.
    // Codes out of range also give 0.
    for (int32_t code : {0, 11, -1, 12})
        EXPECT_EQ(value_type_size(code), 0) << code;
    EXPECT_EQ(value_type_size(2), 8);
}

TEST(AttributeRegistry, BuildListRules)
{
    AttributeRegistry r;
    const Attribute* a = r.make_custom8("FootprintStatus", {make_child("Status", 5), make_child("StatusEx", 5)}, 1, 2);
    const Attribute* b = r.make("Empty", kTypeCustom, {}, nullptr);
    EXPECT_EQ(a->size, 8);
    uint32_t words[2];
    // The default is a byte array, so it is copied into words rather than read through a cast
    // pointer.
    std::memcpy(words, a->default_value, 8);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 2u);
    EXPECT_EQ(b->size, 0) << "a compound value without parts is empty";
    EXPECT_FALSE(r.Add(a)) << "re-adding moves it to the end";
    ASSERT_EQ(r.build_list().size(), 2u);
    EXPECT_EQ(r.build_list().back(), a);
    // Moving to the end of the list does not renumber: the attribute keeps index 0, and the next
    // new one gets 2.
    EXPECT_EQ(a->index, 0);
    const Attribute* c = r.make_uint8("Third", 7);
    EXPECT_EQ(c->index, 2);
    // Builds the lookup by name and empties the build list, after which Find works.
    r.MakeNameMap();
    EXPECT_TRUE(r.build_list().empty());
    EXPECT_EQ(r.Find("Third"), c);
}

// The two attributes differ in type, so the name alone makes the clash. It is reported when the
// map is made, not when the second attribute is added.
TEST(AttributeRegistry, DuplicateNameStopsTheMap)
{
    AttributeRegistry r;
    r.make_uint32("Same", 0);
    r.make_float("Same", 0);
    // The exception is caught by hand because its text is checked as well, and the text has to
    // name the attribute.
    try
    {
        r.MakeNameMap();
        FAIL() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Duplicate attribute name: Same");
    }
}
