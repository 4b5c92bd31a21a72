// The record format of results files, attribute layouts and the attribute
// stream index, against files and bytes made by tools/kvt_file_ref.py.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "libraries/core/Archive.h"
#include "libraries/core/Json.h"
#include "libraries/genbin2/File.h"
#include "libraries/kvt2/Attribute.h"
#include "libraries/kvt2/AttributeStreamIndex.h"
#include "libraries/kvt2/FileFormat.h"
#include "libraries/kvt2/History.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/RawPingMemory.h"
#include "libraries/kvt2/tests/reference.h"

using namespace Rux::KVT2;
namespace fs = std::filesystem;

namespace
{

::Json::Value RunTool(const std::string& args)
{
    // The script is found relative to the test data directory, two levels up and then into tools,
    // so its place follows from the build setting and not from the directory the tests run in.
    const std::string tool =
        (fs::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / "kvt_file_ref.py").string();
    std::string out;
    // If the script cannot be started, out stays empty. The exit status is not looked at either,
    // so a failed run shows itself in the parsed value, which two of the tests check with isObject
    // before they use it.
    if (FILE* p = popen(("python3 '" + tool + "' " + args).c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        // fread does not terminate the buffer, so the append goes by the count n. The loop runs
        // until a read gives 0 bytes, which also handles output longer than 4096 bytes.
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return Rux::Json::Parse(out);
}

const ::Json::Value& Layouts()
{
    // A function-local static runs the script once, on the first call, and the later tests in the
    // same process share the parsed result.
    static const ::Json::Value layouts = RunTool("layouts");
    return layouts;
}

struct TempPath
{
    fs::path path;
    // The process id in the name keeps two runs of the test binary at the same time from using the
    // same file. Nothing is created here, only the path is made.
    explicit TempPath(const std::string& name)
        : path(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".kvt"))
    {}
    // The destructor also runs when a failing ASSERT returns early from a test. Declare the
    // TempPath before any container opened on it, so that the container is destroyed first.
    ~TempPath() { fs::remove(path); }
};

} // namespace

TEST(AttributeLayout, JsonIsTheStoredLayoutAndReadsBack)
{
    ASSERT_TRUE(Layouts().isObject());
    const ::Json::Value fs = attributes::FootprintStatus()->ToJson();
    // The tool hands over the stored layout as a string inside its own JSON, hence the second
    // parse. Comparing parsed values leaves key order and white space out of it.
    EXPECT_EQ(fs, Rux::Json::Parse(Layouts()["footprint_status"].asString()));
    const ::Json::Value intensity = attributes::Intensity()->ToJson();
    EXPECT_EQ(intensity, Rux::Json::Parse(Layouts()["intensity"].asString()));
    // An attribute without children has no "children" key at all, not an empty array.
    EXPECT_FALSE(intensity.isMember("children"));

    const Attribute back = Attribute::FromJson(fs);
    EXPECT_EQ(back.name, "FootprintStatus");
    EXPECT_EQ(back.type, kTypeCustom);
    EXPECT_EQ(back.size, 8);
    EXPECT_EQ(back.index, -1);
    EXPECT_EQ(back.default_value, nullptr);
    ASSERT_EQ(back.children.size(), 2u);
    EXPECT_EQ(back.children[0].name, "Status");
    EXPECT_EQ(back.children[1].name, "StatusEx");
    EXPECT_EQ(back.children[1].type, kTypeUInt32);
}

TEST(AttributeLayout, HostileLayoutsReadAsMissingFields)
{
    struct Case
    {
        const char* json;
        const char* name;
        int32_t type;
        int32_t size;
        size_t children;
    };
    // A field of the wrong JSON type counts as missing. In the third row the name is a number,
    // "Double" differs in case from "double", and the size is a string, so the result is an empty
    // name, kTypeNone and 0. In the last row the element 1 is no object but still yields a child,
    // which makes two children.
    const Case cases[] = {
        {"{}", "", kTypeNone, 0, 0},
        {"[1,2]", "", kTypeNone, 0, 0},
        {R"({"attribute_name":5,"attribute_type":"Double","attribute_size":"8"})", "", kTypeNone, 0, 0},
        {R"({"attribute_name":"a","attribute_type":"double","attribute_size":8,"children":7})", "a", kTypeDouble, 8, 0},
        {R"({"attribute_name":"a","attribute_type":"int16_t","attribute_size":2,"children":[1,{}]})", "a", kTypeInt16,
         2, 2},
    };
    for (const Case& c : cases)
    {
        const Attribute a = Attribute::FromJson(Rux::Json::Parse(c.json));
        EXPECT_EQ(a.name, c.name) << c.json;
        EXPECT_EQ(a.type, c.type) << c.json;
        EXPECT_EQ(a.size, c.size) << c.json;
        EXPECT_EQ(a.children.size(), c.children) << c.json;
    }
    // Nesting far deeper than any layout is cut off instead of recursing without end.
    std::string deep;
    // This builds 200 objects, each the single child of the one before, around an innermost empty
    // object.
    for (int i = 0; i < 200; ++i)
        deep += R"({"attribute_name":"n","children":[)";
    deep += "{}";
    for (int i = 0; i < 200; ++i)
        deep += "]}";
    Attribute a = Attribute::FromJson(Rux::Json::Parse(deep));
    // The walk follows the first child down. Without a cut-off it would count exactly 200 levels,
    // so any smaller count shows that the limit took effect.
    int depth = 0;
    for (const Attribute* p = &a; !p->children.empty(); p = &p->children[0])
        ++depth;
    EXPECT_LT(depth, 200);
}

TEST(AttributeStreamIndex, IdsOrdersAndCounts)
{
    AttributeStreamIndex index;
    EXPECT_EQ(index.GetMaxId(), 0u);
    // The arguments are stream type, system and transducer, then the attribute. An empty index
    // hands out id 1, one above its highest id of 0.
    const auto [first, added] = index.Register(3000, 1, 2, attributes::Intensity());
    EXPECT_TRUE(added);
    EXPECT_EQ(first->id, 1u);

    Rux::GenBin2::StreamEntry stream;
    stream.id = 7;
    stream.key = {3001, 1, 2};
    EXPECT_TRUE(index.Insert(stream, attributes::Quality()).second);
    // The same stream is offered again with another attribute. The second result is false, and the
    // entry returned is the one already held, still with Quality.
    const auto [again, addedAgain] = index.Insert(stream, attributes::TPU());
    EXPECT_FALSE(addedAgain);
    EXPECT_EQ(again->attribute, attributes::Quality());
    // The new id is one above the highest id in use, not one above the number of entries: after
    // ids 1 and 7 comes 8, where counting would give 3.
    EXPECT_EQ(index.Register(3000, 1, 5, attributes::Intensity()).first->id, 8u);
    index.Register(3000, 2, 2, attributes::Intensity());

    // System 1 with transducer 2 has ids 1 and 7. Id 8 sits on transducer 5, so it joins the count
    // only when all transducers of system 1 are asked for.
    EXPECT_EQ(index.Count(1, 2), 2u);
    EXPECT_EQ(index.Count(1, 5), 1u);
    EXPECT_EQ(index.Count(1, AttributeStreamIndex::kAllTransducers), 3u);
    EXPECT_EQ(index.Count(2, AttributeStreamIndex::kAllTransducers), 1u);
    EXPECT_EQ(index.Count(3, 2), 0u);
    const auto pair = index.GetFor(1, 2);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0]->id, 1u); // insertion order within the pair
    EXPECT_EQ(pair[1]->id, 7u);
    // Intensity was registered under ids 1, 8 and 9. The third of them, id 9, is the one on system
    // 2.
    const auto intensity = index.GetForAttribute(attributes::Intensity());
    ASSERT_EQ(intensity.size(), 3u);
    EXPECT_EQ(intensity[2]->system_id, 2u);
    std::vector<uint32_t> ids;
    for (const AttributeStreamEntry* e : index.GetAll())
        ids.push_back(e->id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 7, 8, 9}));
    index.Clear();
    EXPECT_EQ(index.GetMaxId(), 0u);
    EXPECT_TRUE(index.GetFor(1, -1).empty());
}

TEST(AttributeStreamIndex, RebuildKeepsRegisteredLayoutsAndSkipsTheRest)
{
    TempPath file("attrstreams");
    // The script writes the container to the given path and prints what the index should hold, so
    // it has to run before Open.
    const ::Json::Value expected = RunTool("attrstreams '" + file.path.string() + "'");
    ASSERT_TRUE(expected.isObject());

    FileFormat format;
    Rux::GenBin2::File container(&format);
    // The stored format number is 7: only the name decides.
    ASSERT_TRUE(container.Open(file.path.string(), Rux::GenBin2::kRead));
    AttributeStreamIndex index;
    index.Rebuild(container);
    const auto all = index.GetAll();
    // This must stop the test on a mismatch, because the loop below reads both lists with the same
    // index.
    ASSERT_EQ(all.size(), expected["indexed"].size());
    for (Json::ArrayIndex i = 0; i < all.size(); ++i)
    {
        const ::Json::Value& e = expected["indexed"][i];
        EXPECT_EQ(all[i]->id, e["id"].asUInt());
        // Attributes are compared by pointer: the index must refer to the registry's own object,
        // and an equal layout parsed from the stream would not pass.
        EXPECT_EQ(all[i]->attribute, attribute_registry().Find(e["name"].asString()));
        EXPECT_EQ(all[i]->stream_type, e["key"][0].asUInt());
        EXPECT_EQ(all[i]->system_id, e["key"][1].asUInt());
        EXPECT_EQ(all[i]->transducer_id, e["key"][2].asUInt());
    }

    // The records decode through the format with the indexed attribute.
    AttributeContainer values;
    // The attribute has to be set before the read. A record holds a ping id, a count and the value
    // bytes but no value size, so the size must come from the attribute: 3 values of 4 bytes make
    // 12 bytes.
    values.attribute = all[0]->attribute;
    Rux::GenBin2::RecordHeader header;
    ASSERT_TRUE(container.ReadFirstObject(&values, header, {3000, 1, 2}));
    EXPECT_EQ(values.ping_id, 5u);
    ASSERT_EQ(values.count(), 3u);
    for (Json::ArrayIndex i = 0; i < 3; ++i)
    {
        float v;
        // The values lie in a plain byte buffer, and memcpy reads a float from it without any
        // demand on alignment.
        std::memcpy(&v, values.data.data() + 4 * i, 4);
        EXPECT_EQ(v, expected["intensity_values"][i].asFloat());
    }
    AttributeContainer statuses;
    statuses.attribute = all[1]->attribute;
    ASSERT_TRUE(container.ReadFirstObject(&statuses, header, {3001, 1, 2}));
    EXPECT_EQ(kvt2_test::ToHex(std::vector<char>(statuses.data.begin(), statuses.data.end())),
              expected["status_hex"].asString());
}

TEST(FileFormat, NamesAndKnownTypes)
{
    const FileFormat f;
    EXPECT_EQ(f.GetName(), "DORVU_RESULTS");
    EXPECT_EQ(f.GetId(), 9);
    struct StreamCase
    {
        uint32_t type;
        bool known;
        const char* name;
    };
    const StreamCase streams[] = {
        {1000, true, "Meta Data"},
        {1005, true, "System Extents"},
        {1010, true, "History"},
        {1015, false, "????"},
        {1020, true, "Survey Line"},
        {1025, true, "Coverage"},
        {1030, true, "Systems Information"},
        {1035, true, "Spatial Index"},
        {2000, true, "Fixes"},
        {2005, true, "Ref Nodes"},
        {2010, true, "Validated Pings"},
        {2011, true, "Raw Ping Data"},
        {2012, true, "TPU"},
        {2013, false, "????"},
        {3000, false, "????"},
        {0, false, "????"},
    };
    for (const StreamCase& c : streams)
    {
        EXPECT_EQ(f.IsStreamType(c.type), c.known) << c.type;
        EXPECT_EQ(f.GetStreamTypeName(c.type), c.name) << c.type;
    }
    const char* records[] = {"Meta Data",           "Extents",       "Fix Data", "Node Data",
                             "History Item",        "Survey Line",   "Coverage", "Spatial Index",
                             "Validated Ping Data", "Raw Ping Data", "TPU Data", "Launch Angle Data"};
    // Record types run from 11 to 22 without a gap, so the name of type t is at t - 11. A new type
    // needs its name at the matching place in the array.
    for (uint16_t t = 11; t <= 22; ++t)
    {
        EXPECT_TRUE(f.IsRecordType(t));
        EXPECT_EQ(f.GetRecordTypeName(t), records[t - 11]);
    }
    // These are the neighbours on both sides of the range and the largest 16-bit value. For them
    // CreateObject gives null instead of an object.
    for (uint16_t t : {uint16_t(10), uint16_t(23), uint16_t(0xFFFF)})
    {
        EXPECT_FALSE(f.IsRecordType(t));
        EXPECT_EQ(f.GetRecordTypeName(t), "????");
        EXPECT_EQ(f.CreateObject(t), nullptr);
    }
}

TEST(FileFormat, EveryRecordObjectDecodesAnEmptyPayloadUnchanged)
{
    const FileFormat f;
    ::Json::Value meta;
    for (uint16_t t = 11; t <= 22; ++t)
    {
        void* object = f.CreateObject(t);
        if (object == nullptr)
            continue; // the spatial index has no object yet
        std::vector<char> before;
        // The object is encoded before and after the empty decode. Equal bytes show that the
        // decode succeeded without changing anything that is stored.
        ASSERT_TRUE(f.Encode(object, t, 1, before, meta)) << t;
        EXPECT_TRUE(f.Decode(object, t, 1, {}, meta)) << t;
        std::vector<char> after;
        ASSERT_TRUE(f.Encode(object, t, 1, after, meta)) << t;
        EXPECT_EQ(before, after) << t;
        // The object is held as a void pointer, so it must go back through DeleteObject with the
        // type it was created for.
        f.DeleteObject(t, object);
    }
    // A null object makes both directions return false, and Encode leaves the bytes already in the
    // output alone.
    EXPECT_FALSE(f.Decode(nullptr, 11, 1, {}, meta));
    std::vector<char> untouched{1, 2};
    EXPECT_FALSE(f.Encode(nullptr, 11, 1, untouched, meta));
    EXPECT_EQ(untouched.size(), 2u);
}

TEST(FileFormat, AttributeRecordsMatchTheReference)
{
    const FileFormat f;
    // The array is indexed directly by value size in bytes, so only sizes 4 and 8 have an
    // attribute. A reference record of another size needs an entry here first.
    const Attribute* bySize[9] = {};
    bySize[4] = attributes::Intensity();
    bySize[8] = attributes::FootprintStatus();
    for (const ::Json::Value& r : Layouts()["records"])
    {
        AttributeContainer c;
        c.attribute = bySize[r["size"].asInt()];
        c.ping_id = r["value"].asUInt();
        const std::vector<char> raw = kvt2_test::Hex(r["raw"].asString());
        c.data.assign(raw.begin(), raw.end());
        ::Json::Value meta;
        std::vector<char> bytes;
        ASSERT_TRUE(f.Encode(&c, kAttributeRecord, 1, bytes, meta));
        EXPECT_EQ(kvt2_test::ToHex(bytes), r["hex"].asString());
        // The meta value starts as null, and Encode fills it with the layout of the container's
        // attribute.
        EXPECT_EQ(meta, c.attribute->ToJson());

        AttributeContainer back;
        back.attribute = c.attribute;
        // Three stale bytes are not a whole number of 4-byte or 8-byte values, so equality below
        // shows that Decode replaces the old data.
        back.data.assign(3, 9);
        ASSERT_TRUE(f.Decode(&back, kAttributeRecord, 1, bytes, meta));
        EXPECT_EQ(back, c);
    }
}

TEST(FileFormat, AttributeRecordErrorsAndKeptLayout)
{
    const FileFormat f;
    AttributeContainer c;
    c.attribute = attributes::Intensity();
    ::Json::Value meta;
    struct Case
    {
        uint8_t version;
        std::string hex;
        const char* message;
    };
    // The first payload, ping 0 with no values, is well formed for version 1, so the version alone
    // gets it refused, with the record's tag in the message. The other rows have a valid version
    // and fail on the bounds of the block.
    const Case cases[] = {
        {2, "0000000000000000", AttributeContainer::kTag},
        // A count of 2 values with 4 bytes behind it.
        {1, "010000000200000000000000", Rux::kOutsideBlockMessage},
        // A count whose values would need 16 GiB.
        {1, "01000000ffffffff", Rux::kOutsideBlockMessage},
        {1, "0100", Rux::kOutsideBlockMessage},
    };
    for (const Case& k : cases)
    {
        // The data is refilled for each case, so the size check after the read does not depend on
        // the case before.
        c.data.assign(8, 1);
        try
        {
            f.Decode(&c, kAttributeRecord, k.version, kvt2_test::Hex(k.hex), meta);
            // Decode has to throw here. Merely returning false would also reach this line and fail
            // the test.
            ADD_FAILURE() << k.hex;
        }
        catch (const Rux::IArchiveException& e)
        {
            EXPECT_EQ(e.code(), 7);
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(c.data.size(), 8u) << "a failed read leaves the values " << k.hex;
    }

    // A layout already in the stream meta stays, whatever the container holds.
    ::Json::Value kept = attributes::Quality()->ToJson();
    std::vector<char> bytes;
    // The container still has the Intensity attribute and 8 bytes, two valid values, so the encode
    // succeeds while its layout differs from the one kept.
    ASSERT_TRUE(f.Encode(&c, kAttributeRecord, 1, bytes, kept));
    EXPECT_EQ(kept, attributes::Quality()->ToJson());
}

TEST(FileFormat, RecordsRoundTripThroughAContainer)
{
    TempPath file("roundtrip");
    // Both File objects hold on to this format by pointer, so it is declared outside the inner
    // block and outlives them.
    FileFormat format;
    {
        // The writer lives in its own block, closed and destroyed before the same path is opened
        // for reading.
        Rux::GenBin2::File out(&format);
        ASSERT_TRUE(out.Open(file.path.string(), Rux::GenBin2::kWrite, true));
        for (int i = 0; i < 3; ++i)
        {
            CHistoryItem item;
            item.comment = "step " + std::to_string(i);
            ASSERT_TRUE(out.AppendObject({kHistoryStream, 0, 0}, kHistoryItemRecord, 3, &item));
        }
        AttributeContainer c;
        c.attribute = attributes::Intensity();
        c.ping_id = 12;
        c.data.assign(8, 3);
        ASSERT_TRUE(out.AppendObject({3000, 1, 2}, kAttributeRecord, 1, &c));
        out.Close();
    }
    Rux::GenBin2::File in(&format);
    ASSERT_TRUE(in.Open(file.path.string(), Rux::GenBin2::kRead));
    // The test never sets this meta itself. It comes from encoding the attribute record, and
    // Rebuild depends on it to find the attribute.
    EXPECT_EQ(in.GetExistingStreamMeta({3000, 1, 2}), attributes::Intensity()->ToJson());
    AttributeStreamIndex index;
    index.Rebuild(in);
    // The history stream is in the file too, but GetAll's first entry and this count show the
    // attribute stream.
    ASSERT_EQ(index.Count(1, 2), 1u);
    EXPECT_EQ(index.GetAll()[0]->attribute, attributes::Intensity());
    Rux::GenBin2::StreamRecordList list;
    ASSERT_TRUE(in.GetStreamRecords({kHistoryStream, 0, 0}, list));
    EXPECT_EQ(list.records.size(), 3u);
    CHistoryItem last;
    Rux::GenBin2::RecordHeader header;
    // The last record is the one appended last, with i = 2.
    ASSERT_TRUE(in.ReadLastObject(&last, header, {kHistoryStream, 0, 0}));
    EXPECT_EQ(last.comment, "step 2");
}
