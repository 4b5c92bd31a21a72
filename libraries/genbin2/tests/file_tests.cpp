// The container file against the committed reference reader and writer: the
// stored layout byte for byte, version-1 files, rewrites and relocation,
// continuing a file, refusals, the 4 GiB bound, bad metadata, the stream limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "libraries/genbin2/File.h"
#include "libraries/genbin2/tests/test_support.h"

namespace
{
using namespace Rux::GenBin2;
using namespace genbin2_test;

// The layout test below spells out what the reference file holds: "first" and "third" under kA,
// both type 10, and "second!" under kB, type 11. So kA is a chain of two records with a foreign
// record between them, and kB is a single record. Several scenarios rely on both shapes.
const StreamKey kA{100, 0, 0};
const StreamKey kB{200, 1, 2};

// A format of a given name whose objects are strings.
class TextFormat : public DummyFormatter
{
public:
    explicit TextFormat(std::string name) : m_name(std::move(name)) {}
    std::string GetName() const override { return m_name; }
    // Stored in the header of a container created with this format; FormatNamesAreCutAndCompared
    // looks for 42 there.
    int32_t GetId() const override { return 42; }

private:
    std::string m_name;
};

// The dump gives payloads as lower-case hex text, so expected text goes through here before it is
// compared: "ab" becomes "6162".
std::string Hex(const std::string& text)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a byte such as 0xE9 in a signed char is negative, and the shift
    // would then index in front of the digits.
    for (unsigned char c : text)
        out += {digits[c >> 4], digits[c & 15]};
    return out;
}

// The reference reader's record at a position.
::Json::Value RecordAt(const ::Json::Value& dump, uint32_t position)
{
    for (const auto& record : dump["records"])
        if (record["pos"].asUInt() == position)
            return record;
    // A null value stands for "no such record". Its fields also read as null, and asUInt turns
    // null into 0, so a check that expects 0 passes for a missing record too and needs another
    // check beside it.
    return {};
}

::Json::Value StreamOf(const ::Json::Value& dump, const StreamKey& key)
{
    for (const auto& stream : dump["streams"])
        if (stream["key"][0].asUInt() == key.first && stream["key"][1].asUInt() == key.second &&
            stream["key"][2].asUInt() == key.third)
            return stream;
    return {};
}

// Every stream's chain as the reference reader sees it: links both ways agree
// with the index, the count is the chain's length.
void ExpectConsistentChains(const ::Json::Value& dump)
{
    for (const auto& stream : dump["streams"])
    {
        uint32_t position = stream["first"].asUInt();
        // The first record of a chain must carry 0 as its previous link, so the comparison starts
        // from 0.
        uint32_t previous = 0;
        uint32_t count = 0;
        // Position 0 lies in the file header and can never be a record, which is why it can end
        // the chain.
        while (position != 0)
        {
            const ::Json::Value record = RecordAt(dump, position);
            // ASSERT returns from this helper only; the calling test is marked as failed but goes
            // on with its next statement.
            ASSERT_FALSE(record.isNull()) << "no record at " << position;
            EXPECT_EQ(record["stream"].asUInt(), stream["id"].asUInt());
            EXPECT_EQ(record["prev"].asUInt(), previous);
            previous = position;
            position = record["next"].asUInt();
            ++count;
        }
        // After the walk previous is the last record visited. For an entry whose first position is
        // 0 the loop never runs, so last and count must be 0 as well.
        EXPECT_EQ(previous, stream["last"].asUInt());
        EXPECT_EQ(count, stream["count"].asUInt());
    }
}

// A refusal comes back as false and nothing is asserted here, so tests can use it both for appends
// that must work and for appends that must be refused.
bool Append(File& file, const StreamKey& key, const std::string& text, uint16_t type = 10, uint8_t version = 1)
{
    const std::vector<char> bytes = Bytes(text);
    return file.AppendObject(key, type, version, &bytes);
}

std::string ReadFirst(File& file, const StreamKey& key)
{
    std::vector<char> object;
    RecordHeader header;
    // The marker text keeps a failed read apart from a record with an empty payload, which gives
    // an empty string.
    if (!file.ReadFirstObject(&object, header, key))
        return "<none>";
    return std::string(object.begin(), object.end());
}

TEST(ContainerFile, WritesTheReferenceLayoutInEveryWritingBackEnd)
{
    TempDir dir;
    ASSERT_TRUE(Reference("layout", dir.File("reference")));
    const std::vector<char> expected = ReadAll(dir.File("reference"));
    // The records start at 14620: the 14344-byte index payload ends there, with its 20-byte record
    // header before it and 256 bytes in front of that. Three records follow with 20-byte headers
    // and 5 + 7 + 5 = 17 payload bytes, then the metadata record of 20 + 46 bytes, 14763 in all.
    // The positions in the scenarios come from this: "first" at 14620, "second!" at 14645, "third"
    // at 14672.
    ASSERT_EQ(expected.size(), 14620u + 3 * 20 + 17 + 20 + 46);
    // Only back ends 0 and 1 write here; 2 takes part as a reader.
    for (int kind : {0, 1})
    {
        SCOPED_TRACE(kind);
        const std::string path = dir.File("ours" + std::to_string(kind));
        {
            // The inner scope has to end before the bytes are compared. There is no Close call, so
            // destroying the File must bring the index and the metadata record to disk.
            File file(nullptr, kind);
            ASSERT_TRUE(file.Open(path, kWrite, true));
            ASSERT_TRUE(Append(file, kA, "first", 10, 1));
            ASSERT_TRUE(Append(file, kB, "second!", 11, 2));
            ASSERT_TRUE(Append(file, kA, "third", 10, 1));
        }
        EXPECT_EQ(ReadAll(path), expected);
        // and it reads back through every back end
        for (int reader : {0, 1, 2})
        {
            File file(nullptr, reader);
            ASSERT_TRUE(file.Open(path, kRead));
            EXPECT_EQ(ReadFirst(file, kB), "second!");
            std::vector<char> object;
            RecordHeader header;
            ASSERT_TRUE(file.ReadLastObject(&object, header, kA));
            EXPECT_EQ(std::string(object.begin(), object.end()), "third");
            // The previous link follows the stream, not the file: it skips the kB record at 14645
            // and names the first kA record.
            EXPECT_EQ(uint32_t(header.previous), 14620u);
            // A caller naming the record type its object is gets only records of that type.
            object.clear();
            EXPECT_TRUE(file.ReadLastObject(&object, header, kA, 10));
            EXPECT_FALSE(file.ReadLastObject(&object, header, kA, 11));
            EXPECT_FALSE(file.ReadFirstObject(&object, header, kB, 10));
            EXPECT_TRUE(file.ReadFirstObject(&object, header, kB, 11));
            // The two streams appended above and the container's own metadata stream.
            EXPECT_EQ(file.GetStreams().size(), 3u);
            // The entry exists with a null value although no metadata was ever set. A stream with
            // no entry throws instead, as the scenario with bad metadata expects.
            EXPECT_TRUE(file.GetExistingStreamMeta(kA).isNull());
        }
    }
}

TEST(ContainerFile, ReadsVersionOneFilesAsConverted)
{
    TempDir dir;
    const std::string path = dir.File("v1");
    ASSERT_TRUE(Reference("v1", path));
    // Taken before any open, so that the comparison at the end covers the three readers as well as
    // the refused writer.
    const std::vector<char> before = ReadAll(path);
    for (int kind : {0, 1, 2})
    {
        SCOPED_TRACE(kind);
        File file(nullptr, kind);
        ASSERT_TRUE(file.Open(path, kRead));
        EXPECT_EQ(file.GetFileHeaderSize(), 254u);
        // A version-1 record header takes 72 bytes on disk, yet the lists below hand out the same
        // RecordHeader as for version 2, so payload positions must be worked out from this size
        // and not from sizeof(RecordHeader).
        EXPECT_EQ(file.GetRecordHeaderSize(), 72u);
        const std::vector<StreamEntry> streams = file.GetStreams();
        // Two entries, ids 1 and 3: an unused entry is left out and there is no metadata stream
        // among them.
        ASSERT_EQ(streams.size(), 2u);
        // the unused middle entry keeps its number
        EXPECT_EQ(streams[0].id, 1u);
        EXPECT_EQ(streams[1].id, 3u);
        EXPECT_EQ(streams[0].key, (StreamKey{kVersion1StreamType, 5, 1}));
        EXPECT_EQ(streams[1].key, (StreamKey{kVersion1StreamType, 7, 2}));
        // The count stays 0 although the stream has two records, as the list below shows. For
        // converted streams recordCount can't serve as the length of the chain.
        EXPECT_EQ(streams[0].recordCount, 0u);
        StreamRecordList list;
        ASSERT_TRUE(file.GetStreamRecords({kVersion1StreamType, 5, 1}, list));
        ASSERT_EQ(list.records.size(), 2u);
        EXPECT_EQ(uint32_t(list.records[0].header.payloadSize), 5u);
        EXPECT_EQ(uint32_t(list.records[0].header.recordType), 20u);
        EXPECT_EQ(uint32_t(list.records[0].header.recordVersion), 3u);
        EXPECT_EQ(uint32_t(list.records[0].header.previous), 0u);
        EXPECT_EQ(uint32_t(list.records[0].header.next), list.records[1].position);
        std::vector<char> object;
        RecordHeader header;
        ASSERT_TRUE(file.ReadLastObject(&object, header, {kVersion1StreamType, 5, 1}));
        EXPECT_EQ(std::string(object.begin(), object.end()), "gamma!");
        EXPECT_EQ(ReadFirst(file, {kVersion1StreamType, 7, 2}), "beta-beta");
    }
    File writer(nullptr, 0);
    // Version-1 files are read-only: opening one for writing must fail, and must do so before a
    // single byte is changed.
    EXPECT_FALSE(writer.Open(path, kWrite));
    EXPECT_EQ(ReadAll(path), before);
}

struct Scenario
{
    const char* name;
    // Returns void because the ASSERT macros leave the function with a plain return, which a
    // lambda giving back a value would not compile with.
    std::function<void(const TempDir&)> run;
};

// Overwrites four bytes of an existing file in the machine's own byte order; used to spoil one
// stored number and leave the rest as it was.
void PatchInt32(const std::string& path, std::streamoff at, int32_t value)
{
    // Opening with in and out together keeps the contents. With out alone the stream would
    // truncate the file and leave nothing but the patch.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(reinterpret_cast<const char*>(&value), 4);
}

const Scenario kScenarios[] = {
    {"rewrite smaller stays in place",
     [](const TempDir& dir) {
         const std::string path = dir.File("f");
         ASSERT_TRUE(Reference("layout", path));
         {
             File file(nullptr, 0);
             ASSERT_TRUE(file.Open(path, kWrite));
             // The write goes to the first record of kA, not the last: position 14620 changes and
             // "third" stays as it is.
             ASSERT_TRUE(file.WriteRecord(kA, 12, 3, 0, "ab", 2));
         }
         const ::Json::Value dump = Dump(path);
         const ::Json::Value record = RecordAt(dump, 14620);
         // Two bytes over a payload of five replace only its start, so "first" becomes "abrst" and
         // the size stays 5, while type and version take the new values.
         EXPECT_EQ(record["size"].asUInt(), 5u);
         EXPECT_EQ(record["type"].asUInt(), 12u);
         EXPECT_EQ(record["version"].asUInt(), 3u);
         EXPECT_EQ(record["payload"].asString(), Hex("abrst"));
         // Closing adds nothing either; the file keeps the 14763 bytes it had before.
         EXPECT_EQ(dump["size"].asUInt(), 14763u);
         ExpectConsistentChains(dump);
     }},
    {"rewrite larger relocates a single record",
     [](const TempDir& dir) {
         const std::string path = dir.File("f");
         ASSERT_TRUE(Reference("layout", path));
         {
             File file(nullptr, 1);
             ASSERT_TRUE(file.Open(path, kWrite));
             const std::vector<char> bigger = Bytes("a much longer second record");
             // 27 bytes don't fit into the 7 of "second!", so the record moves to the end of the
             // file at 14763.
             ASSERT_TRUE(file.WriteObject(kB, 11, 2, &bigger));
         }
         const ::Json::Value dump = Dump(path);
         const ::Json::Value freed = RecordAt(dump, 14645);
         // The old place is released by setting stream and type to 0 but keeps its size, so a walk
         // over the headers still gets from 14645 to the next record at 14645 + 20 + 7 = 14672.
         // The size check also tells a freed record from a missing one, whose fields would all
         // read as 0.
         EXPECT_EQ(freed["stream"].asUInt(), 0u);
         EXPECT_EQ(freed["type"].asUInt(), 0u);
         EXPECT_EQ(freed["size"].asUInt(), 7u);
         const ::Json::Value stream = StreamOf(dump, kB);
         EXPECT_EQ(stream["first"].asUInt(), 14763u);
         EXPECT_EQ(RecordAt(dump, 14763)["payload"].asString(), Hex("a much longer second record"));
         ExpectConsistentChains(dump);
     }},
    {"relocating a middle record relinks both neighbours",
     [](const TempDir& dir) {
         const std::string path = dir.File("f");
         {
             File file(nullptr, 0);
             ASSERT_TRUE(file.Open(path, kWrite, true));
             for (const char* text : {"one", "two", "three"})
                 ASSERT_TRUE(Append(file, kA, text));
             // The list is a snapshot of the chain with its positions and headers; both
             // replacements below work from it.
             StreamRecordList list;
             ASSERT_TRUE(file.GetStreamRecords(kA, list));
             ASSERT_EQ(list.records.size(), 3u);
             const std::vector<char> longer = Bytes("two, but longer");
             // 15 bytes in place of 3, so the record moves behind "three". Its neighbours must
             // then point to the new place: the next link of "one" and the previous link of
             // "three".
             ASSERT_TRUE(file.ReplaceObjectAt(list, 1, 10, 1, &longer));
             const std::vector<char> extra = Bytes("four");
             ASSERT_TRUE(file.ReplaceObjectAt(list, 7, 10, 1, &extra)); // beyond the list: appended
         }
         const ::Json::Value dump = Dump(path);
         ExpectConsistentChains(dump);
         // Relocating leaves the count alone; only the append raises it, from 3 to 4.
         EXPECT_EQ(StreamOf(dump, kA)["count"].asUInt(), 4u);
         File file(nullptr, 2);
         ASSERT_TRUE(file.Open(path, kRead));
         StreamRecordList list;
         ASSERT_TRUE(file.GetStreamRecords(kA, list));
         std::vector<std::string> texts;
         for (const RecordLocation& location : list.records)
         {
             RecordHeader header;
             // The header has to be read first: it gives the payload size and leaves the position
             // at the payload for the ReadBytes that follows.
             ASSERT_TRUE(file.SeekToRecord(location.position) && file.ReadRecordHeader(header));
             std::string text(header.payloadSize, '\0');
             ASSERT_TRUE(file.ReadBytes(text.data(), header.payloadSize));
             texts.push_back(text);
         }
         // The order is that of the chain, not of the file: the moved record lies after "three" on
         // disk but still comes second.
         EXPECT_EQ(texts, (std::vector<std::string>{"one", "two, but longer", "three", "four"}));
     }},
    {"reopen and continue",
     [](const TempDir& dir) {
         const std::string path = dir.File("f");
         ASSERT_TRUE(Reference("layout", path));
         {
             File file(nullptr, 0);
             ASSERT_TRUE(file.Open(path, kWrite));
             ASSERT_TRUE(Append(file, kA, "fourth"));
             ASSERT_TRUE(Append(file, {300, 0, 0}, "new stream"));
         }
         const ::Json::Value dump = Dump(path);
         ExpectConsistentChains(dump);
         EXPECT_EQ(StreamOf(dump, kA)["count"].asUInt(), 3u);
         EXPECT_EQ(StreamOf(dump, kA)["last"].asUInt(), 14763u); // after the old meta record
         // Ids 1 to 3 belong to kA, kB and the metadata stream, so the next new stream gets 4.
         EXPECT_EQ(StreamOf(dump, {300, 0, 0})["id"].asUInt(), 4u);
         // One value for each stream except the metadata stream itself: kA, kB and the new one.
         EXPECT_EQ(dump["meta"].size(), 3u);
     }},
    {"read-mode refusals",
     [](const TempDir& dir) {
         const std::string path = dir.File("f");
         ASSERT_TRUE(Reference("layout", path));
         TextFormat other("OTHER");
         File wrongFormat(&other, 0);
         EXPECT_FALSE(wrongFormat.Open(path, kRead));
         // A failed Open must leave the object closed, not half open in the requested mode.
         EXPECT_EQ(wrongFormat.GetMode(), kClosed);
         const std::string version3 = dir.File("v3");
         std::filesystem::copy_file(path, version3);
         // Turns the copy's version number into 3, which Open must refuse.
         PatchInt32(version3, 28, 3);
         EXPECT_FALSE(File(nullptr, 0).Open(version3, kRead));
         const std::string empty = dir.File("empty");
         {
             File file(nullptr, 0);
             ASSERT_TRUE(file.Open(empty, kWrite, true));
         }
         // Reading needs at least one stream, so a container that was created and closed without
         // an append is refused.
         EXPECT_FALSE(File(nullptr, 2).Open(empty, kRead));
         // a container without streams may still be continued
         File continued(nullptr, 0);
         EXPECT_TRUE(continued.Open(empty, kWrite));
     }},
    {"write-mode refusals leave the file untouched",
     [](const TempDir& dir) {
         const std::string path = dir.File("f");
         ASSERT_TRUE(Reference("layout", path));
         const std::string badIndex = dir.File("bad-index");
         std::filesystem::copy_file(path, badIndex);
         PatchInt32(badIndex, 276, 2); // the index version
         const std::string notContainer = dir.File("text");
         std::ofstream(notContainer) << "just some text that is not a container at all";
         TextFormat other("OTHER");
         // A sound container opened with another format, one with a damaged index, and a file that
         // is no container. Each is compared with its own earlier bytes, so a writer has to finish
         // its checks before its first write.
         const std::pair<std::string, IFileFormat*> cases[] = {
             {path, &other}, {badIndex, nullptr}, {notContainer, nullptr}};
         for (const auto& [file, format] : cases)
         {
             const std::vector<char> before = ReadAll(file);
             File container(format, 0);
             EXPECT_FALSE(container.Open(file, kWrite)) << file;
             EXPECT_EQ(ReadAll(file), before) << file;
         }
     }},
    {"4 GiB bound",
     [](const TempDir& dir) {
         const std::string path = dir.File("f");
         ASSERT_TRUE(Reference("layout", path));
         // Leaves 100 bytes below the limit. The append position is the end of the file, not the
         // end of the last record, so the zero-filled stretch in between is not used.
         const uint64_t size = kPositionLimit - 100;
         std::filesystem::resize_file(path, size); // sparse
         File file(nullptr, 0);
         ASSERT_TRUE(file.Open(path, kWrite));
         const std::vector<char> big(81, 'x');
         // A 20-byte header and 81 bytes of payload need 101 bytes where 100 are left.
         EXPECT_FALSE(file.AppendObject(kA, 10, 1, &big)); // would end at the limit
         EXPECT_EQ(std::filesystem::file_size(path), size);
         const std::vector<char> small(50, 'y');
         // Takes 70 of the 100 bytes. The same append again needs 70 where 30 are left and is
         // refused.
         EXPECT_TRUE(file.AppendObject(kA, 10, 1, &small));
         EXPECT_FALSE(file.AppendObject(kA, 10, 1, &small));
         // The two records of the reference file and the one append that succeeded; refused
         // appends must not raise the count.
         EXPECT_EQ(file.FindStream(kA)->recordCount, 3u);
         const std::vector<char> larger(60, 'z');
         // 60 bytes don't fit into the 7 of "second!", and a new place would need 80 bytes. The
         // refusal has to come before the old record is released, since the reader below still
         // expects it whole.
         EXPECT_FALSE(file.WriteObject(kB, 11, 2, &larger)); // no room to relocate
         file.Close();
         File reader(nullptr, 2);
         ASSERT_TRUE(reader.Open(path, kRead));
         std::vector<char> object;
         RecordHeader header;
         ASSERT_TRUE(reader.ReadLastObject(&object, header, kA));
         EXPECT_EQ(object, small);
         EXPECT_EQ(ReadFirst(reader, kB), "second!");
     }},
    {"meta entries that are not JSON are dropped",
     [](const TempDir& dir) {
         const std::string path = dir.File("f");
         ASSERT_TRUE(Reference("badmeta", path));
         File file(nullptr, 0);
         ASSERT_TRUE(file.Open(path, kRead));
         EXPECT_EQ(file.GetExistingStreamMeta({100, 0, 0})["a"].asInt(), 1);
         // Losing the metadata of a stream costs only its value; the stream and its records stay
         // readable, as the next check shows.
         EXPECT_THROW(file.GetExistingStreamMeta({200, 0, 0}), std::out_of_range);
         EXPECT_EQ(ReadFirst(file, {200, 0, 0}), "b");
     }},
    {"the 256th stream is refused and the meta stream keeps its place",
     [](const TempDir& dir) {
         const std::string path = dir.File("f");
         {
             File file(nullptr, 0);
             ASSERT_TRUE(file.Open(path, kWrite, true));
             // 255 streams are all a caller gets: the last of the 256 index entries is kept for
             // the metadata stream, which could otherwise find no room.
             for (uint32_t i = 0; i < 255; ++i)
                 ASSERT_TRUE(Append(file, {500, i, 0}, "s")) << i;
             EXPECT_FALSE(Append(file, {500, 999, 0}, "refused"));
             EXPECT_TRUE(Append(file, {500, 7, 0}, "existing streams go on"));
         }
         const ::Json::Value dump = Dump(path);
         EXPECT_EQ(dump["streams"].size(), 256u);
         // One less than the streams, because the metadata stream has no value of its own.
         EXPECT_EQ(dump["meta"].size(), 255u);
         ExpectConsistentChains(dump);
         File file(nullptr, 2);
         ASSERT_TRUE(file.Open(path, kRead));
         EXPECT_FALSE(file.FindStream({500, 999, 0}));
         EXPECT_EQ(file.FindStream({500, 7, 0})->recordCount, 2u);
     }},
};

TEST(ContainerFile, Scenarios)
{
    for (const Scenario& scenario : kScenarios)
    {
        SCOPED_TRACE(scenario.name);
        // A fresh folder for each run, so scenarios can reuse the same file names. An ASSERT that
        // fails inside one ends that scenario only.
        TempDir dir;
        scenario.run(dir);
    }
}

TEST(ContainerFile, FormatNamesAreCutAndCompared)
{
    TempDir dir;
    const std::string path = dir.File("f");
    // 21 letters, of which the header keeps the first 19, up to S.
    TextFormat longName("ABCDEFGHIJKLMNOPQRSTU");
    {
        File file(&longName, 0);
        ASSERT_TRUE(file.Open(path, kWrite, true));
        ASSERT_TRUE(Append(file, kA, "x"));
    }
    EXPECT_EQ(Dump(path)["header"]["name"].asString(), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(Dump(path)["header"]["id"].asInt(), 42);
    // The stored name is compared with the full one, so a format whose name was cut cannot open
    // its own file again. Names must stay within 19 characters.
    EXPECT_FALSE(File(&longName, 0).Open(path, kRead));
    File formatLess(nullptr, 0);
    // Without a format no name is compared, so a container of any format opens.
    ASSERT_TRUE(formatLess.Open(path, kRead));
    EXPECT_EQ(formatLess.GetFormat()->Describe(10, 1, {}, *formatLess.GetStreamMeta(1)), "Unknown Packet Details");
    EXPECT_FALSE(formatLess.GetStreamMeta(0)); // no stream 0
    FileInfo info(formatLess);
    EXPECT_TRUE(info.IsValid());
    // -1 matches any number in that place of the key. The two streams are kA and the metadata
    // stream.
    EXPECT_EQ(info.GetStreams(-1, -1, -1).size(), 2u);
    EXPECT_EQ(info.GetStreams(100, -1, -1).size(), 1u);
    EXPECT_FALSE(info.HasStreamType(200));
    File raw(nullptr, 0);
    ASSERT_TRUE(raw.Open(path, kRawRead));
    EXPECT_EQ(FileInfo(raw).GetStream(1, -1, -1).key, kMetaStreamKey);
}

TEST(ContainerFile, ReadModeWritesNothing)
{
    TempDir dir;
    const std::string path = dir.File("f");
    ASSERT_TRUE(Reference("layout", path));
    const std::vector<char> before = ReadAll(path);
    {
        File file(nullptr, 0);
        ASSERT_TRUE(file.Open(path, kRead));
        EXPECT_FALSE(Append(file, kA, "refused"));
        EXPECT_FALSE(file.WriteRecord(kA, 10, 1, 0, "ab", 2));
        // Open on a file that is already open, with mode 4, is refused as well.
        EXPECT_FALSE(file.Open(path, 4));
    }
    // Compared after the File is gone, so a write during closing would show up too.
    EXPECT_EQ(ReadAll(path), before);
}

TEST(StreamIndexRecord, SavesAFixedPayloadAndLoadsWhatIsSound)
{
    StreamIndex index;
    for (uint32_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(index.Create({i * 10, i, 0}));
    std::vector<char> bytes;
    Rux::serialize_to_bytes(bytes, index, 1024);
    ASSERT_EQ(bytes.size(), 14344u);
    // The payload starts with two 4-byte numbers, the version and the count, and then the entries.
    // With three entries in use everything from 8 + 3 * 56 = 176 on must be zero, not leftover
    // memory.
    EXPECT_TRUE(std::all_of(bytes.begin() + 8 + 3 * 56, bytes.end(), [](char c) { return c == 0; }));
    StreamIndex loaded;
    Rux::deserialize_from_bytes(loaded, bytes);
    EXPECT_EQ(loaded.Count(), 3u);
    EXPECT_EQ(loaded.FindById(2)->key, (StreamKey{20, 2, 0}));

    // id 0, first number 0 and a repeated key are not taken
    StreamEntry* entries = reinterpret_cast<StreamEntry*>(bytes.data() + 8);
    entries[0].id = 0;
    entries[1].key.first = 0;
    entries[2].key = {99, 0, 0};
    // The count has to be raised to 4, or the fourth entry would not be looked at and its repeated
    // key would go untested.
    int32_t four = 4;
    std::memcpy(bytes.data() + 4, &four, 4);
    entries[3] = entries[2];
    entries[3].id = 9;
    StreamIndex partial;
    Rux::deserialize_from_bytes(partial, bytes);
    ASSERT_EQ(partial.Count(), 1u);
    EXPECT_EQ(partial.FindByKey({99, 0, 0})->id, 3u);
    // The refused entry had id 9, yet the next id is 4: only entries that are taken raise the
    // largest id.
    EXPECT_EQ(partial.Create({1, 1, 1})->id, 4u);

    // The first number of the payload is the version of the index itself. An unknown one must
    // throw rather than load entries of another layout.
    int32_t two = 2;
    std::memcpy(bytes.data(), &two, 4);
    StreamIndex wrongVersion;
    try
    {
        Rux::deserialize_from_bytes(wrongVersion, bytes);
        FAIL() << "no error";
    }
    catch (const Rux::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 7);
        EXPECT_NE(std::string(e.what()).find("STREAM INDEX"), std::string::npos);
    }
}

TEST(StreamIndexRecord, NewIdsFollowTheLargestAndTypesKeepTheirOrder)
{
    StreamIndex index;
    for (uint32_t i = 0; i < 7; ++i)
        index.Create({2010, i, 0});
    for (uint32_t id = 1; id < 7; ++id)
        index.EraseById(id);
    // Ids 1 to 6 are free again but are not handed out a second time; the next one follows the
    // largest ever given, 7.
    EXPECT_EQ(index.Create({2011, 0, 0})->id, 8u);
    index.Create({2010, 99, 0});
    const std::vector<StreamEntry> ofType = index.OfType(2010);
    ASSERT_EQ(ofType.size(), 2u);
    // Id 7 comes before the later {2010, 99, 0}, in the order of insertion. FindFirstOfType relies
    // on the same order.
    EXPECT_EQ(ofType[0].id, 7u);
    EXPECT_EQ(index.FindFirstOfType(2010)->id, 7u);

    StreamMeta meta;
    meta.Value({5, 0, 0})["name"] = "x";
    // Asking for the value is enough to create it; it stays null and is saved as the text "null".
    meta.Value({3, 0, 0});
    std::vector<char> bytes;
    Rux::serialize_to_bytes(bytes, meta, 1024);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("null"), std::string::npos);
    EXPECT_NE(text.find("{\"name\":\"x\"}"), std::string::npos);
    // The JSON is written on one line. The search covers the whole payload, so any other byte of
    // value 10, say in a stored number, would fail it too; keep that in mind when changing the
    // keys or the text.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    StreamMeta loaded;
    Rux::deserialize_from_bytes(loaded, bytes);
    EXPECT_EQ(loaded.ExistingValue({5, 0, 0}), meta.Value({5, 0, 0}));
}

} // namespace

namespace
{
// The writer's share mode is the advisory lock the storage checks probe.
TEST(ContainerFile, WriterHoldsTheShareLockWhileOpen)
{
    genbin2_test::TempDir dir;
    const std::string path = dir.File("f");
    Rux::GenBin2::File writer(nullptr, 0);
    ASSERT_TRUE(writer.Open(path, Rux::GenBin2::kWrite, true));
    EXPECT_FALSE(Rux::ShareLock::CanOpenDenyingWriters(path));
    // The lock belongs to the open file, not to the object: it must be gone after Close while
    // writer still exists.
    writer.Close();
    EXPECT_TRUE(Rux::ShareLock::CanOpenDenyingWriters(path));
}
} // namespace
