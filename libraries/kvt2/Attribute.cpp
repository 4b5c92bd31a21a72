/*
 * Describes attribute values and builds the table of built-in attributes that the rest of the
 * library points at. A type table links value codes to stored names and widths, and the JSON
 * functions use it to write layouts and read them back. The first call to attribute_registry() or
 * builtin() constructs Builtins, which makes each attribute through the registry, records its
 * pointer in a table by position, and then builds the name map. After that both are only read, so
 * lookups by name and by Index give the same pointers.
 */
#include "libraries/kvt2/Attribute.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Rux::KVT2
{

namespace
{
// A row's position in kTypes is its code, so rows must stay in ValueType order: row 5 is uint32_t,
// and kTypeUInt32 is 5. Size 0 marks codes that have no width of their own.
struct TypeRow
{
    const char* name;
    int32_t size;
};
// By code 0..11.
constexpr TypeRow kTypes[] = {{"none", 0},     {"float", 4},    {"double", 8},   {"uint8_t", 1},
                              {"uint16_t", 2}, {"uint32_t", 4}, {"uint64_t", 8}, {"int8_t", 1},
                              {"int16_t", 2},  {"int32_t", 4},  {"int64_t", 8},  {"custom", 0}};
constexpr int32_t kTypeCount = int32_t(sizeof kTypes / sizeof kTypes[0]);
} // namespace

const std::map<std::string, int32_t>& value_type_names()
{
    // Filled once, on the first call; later calls return the same map.
    static const std::map<std::string, int32_t> table = [] {
        std::map<std::string, int32_t> t;
        // Starting at 1 leaves out row 0. Looking up "none" still gives 0, because
        // find_value_type() returns 0 for a miss.
        for (int32_t code = 1; code < kTypeCount; ++code)
            t.emplace(kTypes[code].name, code);
        return t;
    }();
    return table;
}

int32_t find_value_type(const std::string& name)
{
    const auto& table = value_type_names();
    const auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}

const char* value_type_name(int32_t code)
{
    // The range check guards the array index, so negative codes and codes from 12 up fall back to
    // row 0.
    return code > 0 && code < kTypeCount ? kTypes[code].name : kTypes[0].name;
}

int32_t value_type_size(int32_t code)
{
    return code > 0 && code < kTypeCount ? kTypes[code].size : 0;
}

::Json::Value Attribute::ToJson() const
{
    ::Json::Value j(::Json::objectValue);
    j["attribute_name"] = name;
    j["attribute_type"] = value_type_name(type);
    j["attribute_size"] = size;
    // Parts are written by recursion into the array already placed in j, so a part with parts of
    // its own nests the same way. The default value and index are not written.
    if (!children.empty())
    {
        ::Json::Value& list = j["children"] = ::Json::Value(::Json::arrayValue);
        for (const Attribute& c : children)
            list.append(c.ToJson());
    }
    return j;
}

namespace
{
// Layouts come from files: a value of the wrong JSON type reads as missing
// rather than throwing, and nesting is bounded so a hostile layout cannot
// exhaust the stack.
constexpr int kMaxLayoutDepth = 16;

// Each field is copied only if its JSON type fits; otherwise the default from Attribute stays. One
// bad field therefore does not discard the others.
Attribute layout_from_json(const ::Json::Value& value, int depth)
{
    Attribute a;
    // Must come before the key lookups, since jsoncpp raises an error when an array or a string is
    // indexed by key.
    if (!value.isObject())
        return a;
    const ::Json::Value& name = value["attribute_name"];
    const ::Json::Value& type = value["attribute_type"];
    const ::Json::Value& size = value["attribute_size"];
    if (name.isString())
        a.name = name.asString();
    if (type.isString())
        a.type = find_value_type(type.asString());
    // isInt() also rejects whole numbers beyond 32 bits: a size of 3000000000 leaves 0.
    if (size.isInt())
        a.size = size.asInt();
    const ::Json::Value& children = value["children"];
    // The outermost layout has depth 0, so parts are read down to depth 16. A part at depth 16 is
    // kept, but its own parts are dropped.
    if (children.isArray() && depth < kMaxLayoutDepth)
        for (const ::Json::Value& c : children)
            a.children.push_back(layout_from_json(c, depth + 1));
    return a;
}
} // namespace

Attribute Attribute::FromJson(const ::Json::Value& value)
{
    return layout_from_json(value, 0);
}

Attribute make_child(const std::string& name, int32_t type)
{
    Attribute a;
    a.name = name;
    a.type = type;
    // A kTypeCustom part gets size 0 here and would add nothing to the sum that make() forms.
    a.size = value_type_size(type);
    return a;
}

// A built-in attribute keeps its default value inside itself, aligned for the
// widest scalar, so that the definition and its default share one address.
struct AttributeRegistry::Builtin : Attribute
{
    // 24 bytes hold the widest default, three doubles (3 x 8). make() refuses anything wider.
    alignas(8) uint8_t default_bytes[24] = {};
};

// Defined here and not in the header because destroying m_owned needs the complete Builtin type.
AttributeRegistry::AttributeRegistry() = default;
AttributeRegistry::~AttributeRegistry() = default;

const Attribute* AttributeRegistry::make(const std::string& name, int32_t type, std::vector<Attribute> children,
                                         const void* defaultBytes)
{
    auto a = std::make_unique<Builtin>();
    a->name = name;
    a->type = type;
    a->children = std::move(children);
    // Without parts the type gives the width; with parts their sizes are added and the type is not
    // consulted. Two uint32_t parts give 4 + 4 = 8.
    if (a->children.empty())
        a->size = value_type_size(type);
    else
    {
        a->size = 0;
        for (const Attribute& c : a->children)
            a->size += c.size;
    }
    // Must precede the copy, which would otherwise run past default_bytes.
    if (a->size > int32_t(sizeof a->default_bytes))
        throw std::logic_error("Built-in attribute too wide: " + name);
    // defaultBytes must supply at least size bytes. With null the default stays all zero.
    if (defaultBytes != nullptr && a->size > 0)
        std::memcpy(a->default_bytes, defaultBytes, size_t(a->size));
    a->default_value = a->default_bytes;
    return adopt(std::move(a));
}

const Attribute* AttributeRegistry::adopt(std::unique_ptr<Builtin> attribute)
{
    // The length before Add() is the new attribute's position, so the first gets 0. This counts
    // correctly only until MakeNameMap() empties the list, after which numbering would start at 0
    // again.
    attribute->index = int32_t(m_build.size());
    // Taken before the move. The object stays at its heap address when m_owned grows, so this
    // pointer and default_value remain valid.
    const Attribute* p = attribute.get();
    m_owned.push_back(std::move(attribute));
    Add(p);
    return p;
}

const Attribute* AttributeRegistry::make_uint8(const std::string& name, uint8_t value)
{
    return make(name, kTypeUInt8, {}, &value);
}

const Attribute* AttributeRegistry::make_uint32(const std::string& name, uint32_t value)
{
    return make(name, kTypeUInt32, {}, &value);
}

// A float and a uint32_t are both 4 bytes, so the pattern is copied unchanged: 0x3F800000 becomes
// 1.0f.
const Attribute* AttributeRegistry::make_float(const std::string& name, uint32_t bits)
{
    return make(name, kTypeFloat, {}, &bits);
}

const Attribute* AttributeRegistry::make_custom8(const std::string& name, std::vector<Attribute> children,
                                                 uint32_t word1, uint32_t word2)
{
    // word1 fills the first four bytes of the default and word2 the next four. The parts may add
    // up to at most 8 bytes, because make() copies that many from this array.
    const uint32_t words[2] = {word1, word2};
    return make(name, kTypeCustom, std::move(children), words);
}

const Attribute* AttributeRegistry::make_custom24(const std::string& name, std::vector<Attribute> children,
                                                  const uint8_t* bytes24)
{
    return make(name, kTypeCustom, std::move(children), bytes24);
}

bool AttributeRegistry::Add(const Attribute* attribute)
{
    // Compares addresses, not names. With A, B, C on the list, adding A again gives B, C, A. Two
    // attributes sharing a name both get in and are caught only by MakeNameMap().
    const auto it = std::find(m_build.begin(), m_build.end(), attribute);
    if (it != m_build.end())
    {
        m_build.erase(it);
        m_build.push_back(attribute);
        return false;
    }
    m_build.push_back(attribute);
    return true;
}

void AttributeRegistry::MakeNameMap()
{
    // emplace() never overwrites, so a repeated name shows up as a false second value. Clearing
    // the list afterwards frees nothing: m_owned keeps the attributes and count() is unchanged.
    for (const Attribute* a : m_build)
        if (!m_names.emplace(a->name, a).second)
            throw std::runtime_error("Duplicate attribute name: " + a->name);
    m_build.clear();
}

const Attribute* AttributeRegistry::Find(const std::string& name) const
{
    // Attributes still on the build list are not found; they become visible by name through
    // MakeNameMap().
    const auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : it->second;
}

namespace
{
std::vector<Attribute> xyz()
{
    return {make_child("X", kTypeDouble), make_child("Y", kTypeDouble), make_child("Z", kTypeDouble)};
}
std::vector<Attribute> floats(const char* a, const char* b)
{
    return {make_child(a, kTypeFloat), make_child(b, kTypeFloat)};
}

// The order of the put() calls must match attributes::Index, because builtin() uses the enumerator
// as the table position. FileIndex is put fourth, and kFileIndex is 3.
struct Builtins
{
    AttributeRegistry registry;
    const Attribute* table[kBuiltinAttributeCount] = {};

    Builtins()
    {
        const uint8_t zero24[24] = {};
        const uint8_t zero8[8] = {};
        int n = 0;
        // Does not check n, so the number of calls must equal kBuiltinAttributeCount. A new
        // attribute needs its enumerator, its put() and a higher count together.
        auto put = [&](const Attribute* a) { table[n++] = a; };
        AttributeRegistry& r = registry;
        put(r.make_custom24("PositionValidated", xyz(), zero24));
        put(r.make_custom24("PositionRaw", xyz(), zero24));
        put(r.make_custom24("TransducerPosition", xyz(), zero24));
        put(r.make_uint32("FileIndex", 0));
        put(r.make_uint32("FileOffset", 0));
        put(r.make_uint32("SystemId", 0));
        put(r.make_uint32("TransducerId", 0));
        put(r.make_uint32("PingId", 0));
        put(r.make_uint32("PingNumber", 0));
        put(r.make_uint32("BeamIndex", 0));
        put(r.make("FootprintStatus", kTypeCustom,
                   {make_child("Status", kTypeUInt32), make_child("StatusEx", kTypeUInt32)}, zero8));
        put(r.make_uint32("BeamId", 0));
        put(r.make_uint8("Quality", 0));
        put(r.make_float("Intensity", 0));
        put(r.make_custom8("TPU", floats("Horizontal", "Vertical"), 0, 0));
        // make() takes an address, so scalar defaults without a builder of their own need a named
        // variable. The bytes are copied, so it need not outlive the constructor.
        const int32_t zeroInt = 0;
        put(r.make("PositionMode", kTypeInt32, {}, &zeroInt));
        put(r.make_float("Tide", 0));
        put(r.make_float("Frequency", 0));
        const double zeroTime = 0.0;
        put(r.make("Time", kTypeDouble, {}, &zeroTime));
        put(r.make_custom8("LaunchAngle", floats("Horizontal", "Vertical"), 0, 0));
        put(r.make_float("TransducerDepth", 0));
        put(r.make_float("TravelTime", 0));
        put(r.make_float("SoundVelocityUsedByEchoSounder", 0));
        const uint8_t zero12[12] = {};
        put(r.make("Motion", kTypeCustom,
                   {make_child("Heading", kTypeFloat), make_child("Pitch", kTypeFloat), make_child("Roll", kTypeFloat)},
                   zero12));
        put(r.make_uint8("Classification", 0));
        const uint8_t white[3] = {0xFF, 0xFF, 0xFF};
        // The one default here that is not all zero bits: three one-byte parts, each 0xFF.
        put(r.make("RGB8", kTypeCustom,
                   {make_child("Red", kTypeInt8), make_child("Green", kTypeInt8), make_child("Blue", kTypeInt8)},
                   white));
        put(r.make_uint8("RecordNumber", 0));
        const uint16_t zeroNir = 0;
        put(r.make("NIR", kTypeUInt16, {}, &zeroNir));
        put(r.make_uint32("SourceFileOffset", 0));
        // Comes last, since it enters only what is on the build list at that moment.
        registry.MakeNameMap();
    }
};

const Builtins& builtins()
{
    // Made on first use, so no start-up order between files matters; never
    // destroyed before the last reader, since it lives to the program's end.
    static const Builtins* instance = new Builtins();
    return *instance;
}
} // namespace

const AttributeRegistry& attribute_registry()
{
    return builtins().registry;
}

const Attribute* attributes::builtin(Index index)
{
    // The index is used unchecked and must be one of the enumerators.
    return builtins().table[index];
}

} // namespace Rux::KVT2
