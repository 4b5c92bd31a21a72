// The file pool's open-file limit, the record iterators over a pool, and
// in-place modification of the records they stand on.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "libraries/genbin2/File.h"
#include "libraries/genbin2/FileIterator.h"
#include "libraries/genbin2/FilePool.h"
#include "libraries/genbin2/RecordModifier.h"
#include "libraries/genbin2/tests/test_support.h"

namespace
{
using namespace Rux::GenBin2;
using namespace genbin2_test;

// These two keys are the only ones the tests write, so {7, 7, 7} and {9, 9, 9} further down stand
// for streams that no file holds.
const StreamKey kPings{2010, 1, 0};
const StreamKey kFixes{2000, 0, 0};

// The record type is 20 for everything appended here. The walks over all records rely on that to
// tell these records from those of types 0, 1 and 2 that they also meet.
bool AppendText(File& file, const StreamKey& key, const std::string& text)
{
    const std::vector<char> bytes = Bytes(text);
    return file.AppendObject(key, 20, 1, &bytes);
}

// Reading moves past the payload, so Next() may follow directly; a caller that does not read has
// to call SkipPayload() first. A failed read is reported but does not end the test, and whatever
// the iterator holds is returned.
std::string Payload(CFileIterator& it)
{
    EXPECT_TRUE(it.ReadPayload());
    return std::string(it.GetPayload().begin(), it.GetPayload().end());
}

// Files written and closed, then opened for reading (or writing) into a pool.
class Pool
{
public:
    // Each inner list becomes one file, and its place in the outer list is the file's index in the
    // pool. A failing ASSERT leaves only this helper, so the calling test would run on with fewer
    // paths.
    void Write(const TempDir& dir, const std::vector<std::vector<std::pair<StreamKey, std::string>>>& contents)
    {
        for (size_t i = 0; i < contents.size(); ++i)
        {
            const std::string path = dir.File("file" + std::to_string(i));
            File writer(nullptr, 0);
            ASSERT_TRUE(writer.Open(path, kWrite, true));
            for (const auto& [key, text] : contents[i])
                ASSERT_TRUE(AppendText(writer, key, text));
            paths.push_back(path);
        }
    }
    // The pool gets raw pointers while `files` keeps ownership. Callers that set a limit on the
    // pool do so before this call, since files are added one at a time.
    void Open(int mode, int ioKind = 0)
    {
        for (const std::string& path : paths)
        {
            files.push_back(std::make_unique<File>(nullptr, ioKind));
            ASSERT_TRUE(files.back()->Open(path, mode));
            pool.Add(files.back().get());
        }
    }
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<File>> files;
    // Declared after `files`, so it is destroyed first, while the File objects it points to still
    // exist.
    FilePool pool;
};

TEST(FilePoolLimit, KeepsTheMostRecentlyUsedFilesOpen)
{
    TempDir dir;
    Pool source;
    std::vector<std::vector<std::pair<StreamKey, std::string>>> contents(150, {{kPings, "p"}});
    source.Write(dir, contents);
    std::vector<std::unique_ptr<File>> files;
    std::vector<File*> raw;
    for (const std::string& path : source.paths)
    {
        files.push_back(std::make_unique<File>(nullptr, 0));
        ASSERT_TRUE(files.back()->Open(path, kRead));
        raw.push_back(files.back().get());
    }
    // 99 files: no tracking, nothing closed
    {
        FilePool pool(std::vector<File*>(raw.begin(), raw.begin() + 99));
        EXPECT_FALSE(pool.IsTracking());
        pool.Add(raw[99]); // the 100th registers all, closes none
        EXPECT_EQ(pool.GetRecentlyUsed().size(), 100u);
        EXPECT_EQ(pool.GetRecentlyUsed().front(), 99u);
        EXPECT_TRUE(raw[0]->IsOpen());
        pool.Add(raw[100]); // the 101st closes the least recently used
        EXPECT_FALSE(raw[0]->IsOpen());
        EXPECT_EQ(pool.GetRecentlyUsed().front(), 100u);
        EXPECT_EQ(pool.GetRecentlyUsed().size(), 100u);
        // Without this, file 0 would already be closed when the next pool is built, and finding it
        // closed there would prove nothing about that pool.
        ASSERT_TRUE(raw[0]->Reopen());
    }
    // All 150 files go in by index, the later ones counting as used more recently. With 100 kept
    // open, 0 to 49 are closed and the order runs from 149 at the front to 50 at the back.
    FilePool pool(raw);
    for (size_t i = 0; i < 150; ++i)
        EXPECT_EQ(raw[i]->IsOpen(), i >= 50) << i;
    EXPECT_EQ(pool.GetRecentlyUsed().front(), 149u);
    EXPECT_EQ(pool.GetRecentlyUsed().back(), 50u);

    // a closed file comes back at the position it was left
    ASSERT_TRUE(raw[60]->Seek(14630));
    pool.Get(60); // middle: moved to the front, nothing closed
    EXPECT_EQ(pool.GetRecentlyUsed().front(), 60u);
    EXPECT_TRUE(raw[50]->IsOpen());
    pool.CloseOldest(1); // 50
    ASSERT_TRUE(raw[60]->IsOpen());
    // close 60 through the pool by using 100 others
    raw[7]->Close();
    // Files 61 to 149 move ahead of 60, leaving 51 to 59 as the only ones used less recently. With
    // 99 open, reopening file 0 fills the limit and files 1 to 11 each push one out: 51 to 59,
    // then 60, then 61. Fewer than eleven files here would leave 60 open.
    for (size_t i = 61; i < 150; ++i)
        pool.Get(i);
    for (size_t i = 0; i < 12; ++i)
        pool.Get(i);
    EXPECT_FALSE(raw[60]->IsOpen());
    // Get() reopens a closed file and puts its position back, so a walk can go on after its file
    // was closed in between.
    File* back = pool.Get(60);
    ASSERT_TRUE(back->IsOpen());
    EXPECT_EQ(back->GetPosition(), 14630u);
    EXPECT_EQ(pool.GetRecentlyUsed().front(), 60u);
    EXPECT_LE(pool.GetRecentlyUsed().size(), 100u);
    // The file is open and already at the front, so a second call has to return the same object
    // and change nothing.
    File* front = pool.Get(60);
    EXPECT_EQ(front, back);

    // A count above the number of open files closes what there is, and tracking ends with the list
    // empty.
    pool.CloseOldest(1000);
    EXPECT_FALSE(pool.IsTracking());
    pool.Clear(false);
    EXPECT_EQ(pool.GetCount(), 0u);
}

TEST(RecordIterators, StreamFoundOnlyInTheSecondFile)
{
    TempDir dir;
    Pool p;
    p.Write(dir, {{{kFixes, "f1"}}, {{kPings, "a"}, {kFixes, "f2"}, {kPings, "b"}}});
    // Kind 2 is the mapping, which refuses writers, so it can be used only with kRead.
    p.Open(kRead, 2);
    CFileIteratorStream it(&p.pool, kPings);
    EXPECT_EQ(it.GetTotalCount(), 2u);
    std::vector<std::string> seen;
    while (it.Next())
    {
        EXPECT_EQ(it.GetFileIndex(), 1u);
        seen.push_back(Payload(it));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    // An id has meaning within one file only. It is turned into a key through the first file, and
    // the key is then looked up in the next: "f2" is expected although the pings come first in the
    // second file.
    CFileIteratorStream fixes(&p.pool, uint32_t(1)); // id 1 in the first file: the fixes
    seen.clear();
    while (fixes.Next())
        seen.push_back(Payload(fixes));
    EXPECT_EQ(seen, (std::vector<std::string>{"f1", "f2"}));
    // An unknown key gives an empty walk with a total of 0.
    CFileIteratorStream none(&p.pool, StreamKey{7, 7, 7});
    EXPECT_FALSE(none.Next());
    EXPECT_EQ(none.GetTotalCount(), 0u);
}

TEST(RecordIterators, MultiStreamMergesInWrittenOrder)
{
    TempDir dir;
    Pool p;
    p.Write(dir, {{{kPings, "p1"}, {kFixes, "f1"}, {kPings, "p2"}, {kFixes, "f2"}, {kFixes, "f3"}},
                  {{kFixes, "f4"}, {kPings, "p3"}}});
    p.Open(kRead);
    // The third key is in neither file and adds nothing: five records and two make the total of 7.
    // Merging goes by position within a file, and the files follow one another, so "f4" comes
    // after "f3".
    CFileIteratorMultiStream merged(&p.pool, std::vector<StreamKey>{kPings, kFixes, {9, 9, 9}});
    EXPECT_EQ(merged.GetTotalCount(), 7u);
    std::vector<std::string> seen;
    while (merged.Next())
        seen.push_back(Payload(merged));
    EXPECT_EQ(seen, (std::vector<std::string>{"p1", "f1", "p2", "f2", "f3", "f4", "p3"}));

    // a key missing in the first file is left out
    Pool q;
    q.Write(dir, {{{kFixes, "f1"}}, {{kPings, "p"}, {kFixes, "f2"}}});
    q.Open(kRead);
    // The first file decides which streams take part. The pings are missing there, so "p" is not
    // visited even though the second file has it; CFileIteratorStream, in contrast, finds a stream
    // that starts in a later file.
    CFileIteratorMultiStream partial(&q.pool, std::vector<StreamKey>{kPings, kFixes});
    seen.clear();
    while (partial.Next())
        seen.push_back(Payload(partial));
    EXPECT_EQ(seen, (std::vector<std::string>{"f1", "f2"}));
}

TEST(RecordIterators, AllRecordsAndRequestedPositions)
{
    TempDir dir;
    Pool p;
    p.Write(dir, {{{kPings, "a"}, {kPings, "b"}}, {{kPings, "c"}}});
    {
        File writer(nullptr, 0);
        ASSERT_TRUE(writer.Open(p.paths[0], kWrite));
        const std::vector<char> longer = Bytes("a, relocated");
        // Twelve bytes cannot replace the one byte of "a". The old place at 14620 stays as a freed
        // record with stream id 0 and type 0, and the new record goes behind the type 2 record
        // already in the file.
        ASSERT_TRUE(writer.WriteObject(kPings, 20, 1, &longer)); // the first record moves
    }
    p.Open(kRead);
    CFileIteratorAll all(&p.pool);
    std::vector<std::string> seen;
    while (all.Next())
    {
        const RecordHeader& h = all.GetHeader();
        if (h.streamId == 0 && h.recordType == 0)
            seen.push_back("freed@" + std::to_string(all.GetPosition()));
        else if (h.recordType == 20)
            seen.push_back(Payload(all));
        else
            seen.push_back("type" + std::to_string(h.recordType));
        // Payload() has consumed the records of type 20; the others still have theirs ahead, which
        // must be passed before Next() can find a header.
        if (h.recordType != 20)
        {
            ASSERT_TRUE(all.SkipPayload());
        }
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"type1", "freed@14620", "b", "type2", "a, relocated", "type1", "c", "type2"}));

    // requests given unsorted are visited ascending; a bad position ends its file
    const uint32_t b = p.files[0]->FindStream(kPings)->lastPosition;
    // File 0 is tried at 256, 14620 and then 14621, where no record starts, so its remaining
    // request is dropped and the walk goes on with file 1. Index 5 is outside the pool of two and
    // yields nothing, yet its request counts in the total: 4 + 1 + 1 = 6.
    CFileIterateRequestedRecords requested(&p.pool, {{0, {b, 14620, 14621, 256}}, {1, {14620}}, {5, {1}}});
    EXPECT_EQ(requested.GetExpectedTotal(), 6u);
    std::vector<std::pair<uint32_t, uint32_t>> visited;
    while (requested.NextRequested())
        visited.emplace_back(requested.GetFileIndex(), requested.GetPosition());
    EXPECT_EQ(visited, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 256}, {0, 14620}, {1, 14620}}));

    std::vector<char> object;
    CFileIteratorStream stream(&p.pool, kPings);
    ASSERT_TRUE(stream.Next());
    // The refused call must leave the payload unread, or the next call would fail.
    EXPECT_FALSE(stream.ReadObject(nullptr));
    ASSERT_TRUE(stream.ReadObject(&object));
    // Stream order is not file order: the relocated record is still the first of its stream,
    // though it lies behind "b" in the file.
    EXPECT_EQ(std::string(object.begin(), object.end()), "a, relocated");
}

// Every record from the data start, parsed straight from the file's bytes:
// the reference for the walks below.
struct Parsed
{
    // Keep the member order: Parsed is filled by position in braces, both in the parser and in the
    // walk.
    uint32_t file = 0;
    uint32_t position = 0;
    uint16_t type = 0;
    std::string payload;
    bool operator==(const Parsed&) const = default;
};

std::vector<Parsed> ParseRecords(uint32_t file, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Parsed> out;
    // Records lie end to end, header then payload, so each size leads to the next header. The loop
    // stops when less than a header is left, and a payload running past the end drops that record.
    // The header's own size moves `at` forward even for an empty payload.
    for (size_t at = kFileHeaderSize; at + sizeof(RecordHeader) <= bytes.size();)
    {
        RecordHeader h;
        // Copied out because a record can start at an offset that is not aligned for RecordHeader.
        std::memcpy(&h, bytes.data() + at, sizeof h);
        const size_t end = at + sizeof h + h.payloadSize;
        if (end > bytes.size())
            break;
        out.push_back({file, uint32_t(at), h.recordType, bytes.substr(at + sizeof h, h.payloadSize)});
        at = end;
    }
    return out;
}

// Skips, copies from the held bytes and reads mixed record by record, over
// records that straddle the read buffer's pieces, in every back end and
// with the pool closing the file under the walk now and then: the walk
// meets the plain parse record for record, payloads included.
TEST(RecordIterators, HeldStepsMeetAPlainParseOfTheBytes)
{
    TempDir dir;
    Pool source;
    std::vector<std::vector<std::pair<StreamKey, std::string>>> contents(3);
    // Sizes run from 1 to 2500 bytes: in file 0, record 0 has 1 byte and record 1 has 1 + 7919 %
    // 2500 = 420. The term with f shifts the sizes, so record boundaries differ from file to file.
    for (size_t f = 0; f < contents.size(); ++f)
        for (int i = 0; i < 300; ++i)
            contents[f].push_back(
                {i % 3 != 0 ? kPings : kFixes, std::string(1 + (i * 7919 + f * 131) % 2500, char('a' + i % 26))});
    source.Write(dir, contents);
    std::vector<Parsed> expected;
    for (size_t f = 0; f < source.paths.size(); ++f)
        for (Parsed& r : ParseRecords(uint32_t(f), source.paths[f]))
            expected.push_back(std::move(r));
    // 900 records are appended, and the files' own records come on top.
    ASSERT_GT(expected.size(), 900u);

    for (const int ioKind : {0, 1, 2})
    {
        Pool p;
        p.paths = source.paths;
        // With a limit of one, using another file closes the one being walked; the Get() at the
        // end of the loop brings this about.
        ASSERT_TRUE(p.pool.SetLimit(1));
        p.Open(kRead, ioKind);
        CFileIteratorAll all(&p.pool);
        std::vector<Parsed> seen;
        std::vector<char> buffer;
        // Counts payloads taken from held bytes. A quarter of the records take that path, so the
        // bound of an eighth below asks for more than half of them to be served this way.
        size_t fromWindow = 0;
        bool more = all.Next();
        for (size_t i = 0; more; ++i)
        {
            // Taken before the switch, because each branch leaves the iterator on the next record.
            Parsed r{all.GetFileIndex(), all.GetPosition(), all.GetHeader().recordType, {}};
            const RecordHeader header = all.GetHeader();
            switch (i % 4)
            {
            case 0: // read, then step
                ASSERT_TRUE(all.ReadPayloadInto(buffer));
                r.payload.assign(buffer.begin(), buffer.end());
                more = all.Next();
                break;
            case 1: { // copied where it lies when held; the next record fromWindow on in the window
                const File::Window w = all.GetHeldWindow();
                RecordHeader next;
                // The window starts at the payload's first byte. The test for a size of 0 keeps an
                // empty payload from counting as held when there is no window at all.
                if (w.size >= header.payloadSize && w.size != 0)
                {
                    ++fromWindow;
                    r.payload.assign(w.bytes, w.bytes + header.payloadSize);
                    const uint64_t at = header.payloadSize;
                    // The order matters: the size check guards the copy, and the copy fills `next`
                    // before Valid() looks at it. If the next header is not wholly held, or not
                    // valid, the ordinary step takes over, which can also cross into the next
                    // file.
                    if (at + sizeof next <= w.size &&
                        (std::memcpy(&next, w.bytes + at, sizeof next), w.Valid(next, at)))
                    {
                        all.Land(w, at, next, 1);
                        more = true;
                    }
                    else
                        more = all.SkipPayloadAndNext();
                }
                else
                {
                    ASSERT_TRUE(all.ReadPayloadInto(buffer));
                    r.payload.assign(buffer.begin(), buffer.end());
                    more = all.Next();
                }
                break;
            }
            default: // passed over
                // A skipped payload is not seen, so the expected one is filled in and only file,
                // position and type are really compared. `seen` has one entry per earlier step, so
                // its size is this record's index; the check covers a walk that runs too long.
                r.payload = expected.size() > seen.size() ? expected[seen.size()].payload : std::string();
                more = all.SkipPayloadAndNext();
                break;
            }
            seen.push_back(std::move(r));
            // First true at i = 36, then 73. The modulo wraps from the last file to file 0.
            if (i % 37 == 36) // another file used: the pool closes this one
                p.pool.Get((all.GetFileIndex() + 1) % p.pool.GetCount());
        }
        EXPECT_EQ(seen, expected) << "back end " << ioKind;
        // Land() and both ways of skipping must count records just as Next() does.
        EXPECT_EQ(all.GetVisitedCount(), expected.size()) << "back end " << ioKind;
        // The stream and mapped back ends hold what they read; the C file's window does not offer it.
        if (ioKind == 1)
            EXPECT_EQ(fromWindow, 0u);
        else
            EXPECT_GT(fromWindow, expected.size() / 8) << "back end " << ioKind;
    }
}

class CountingProgress : public Rux::IProgress
{
public:
    bool OnProgress(Rux::ProgressInfo info) override
    {
        fractions.push_back(info.fraction);
        EXPECT_EQ(info.message, "Modifying records...");
        EXPECT_EQ(info.caption, "");
        // The current call is already counted: with stopAfter = 10, nine calls return true and the
        // tenth asks to stop.
        return int(fractions.size()) < stopAfter;
    }
    std::vector<double> fractions;
    int stopAfter = 1000;
};

TEST(RecordModification, WritesInPlaceOnlyWhatStillMatchesAndFits)
{
    TempDir dir;
    Pool p;
    p.Write(dir, {{{kPings, "12345"}, {kPings, "abcdef"}, {kFixes, "fix"}}});
    p.Open(kWrite);
    RecordModifier modifier(&p.pool);
    CFileIteratorStream it(&p.pool, kPings);
    ASSERT_TRUE(it.Next());
    RecordLocation first = it.GetRecordLocation();
    const std::vector<char> shorter = Bytes("xy");
    const std::vector<char> longer = Bytes("too long!");
    // The cast only suits the member's type; the vector is const, so ModifyRecord() must not write
    // through it. Nine bytes do not fit a payload of five, and the record must stay as it was.
    first.object = const_cast<std::vector<char>*>(&longer);
    EXPECT_FALSE(modifier.ModifyRecord(first, true));
    first.object = const_cast<std::vector<char>*>(&shorter);
    // The modifier and the iterator use the same File, so a write has to put the position back or
    // the walk would go on from the wrong place.
    const uint32_t before = p.files[0]->GetPosition();
    ASSERT_TRUE(modifier.ModifyRecord(first, true));
    EXPECT_EQ(p.files[0]->GetPosition(), before);
    ASSERT_TRUE(it.SkipPayload() && it.Next()); // the walk goes on
    EXPECT_EQ(Payload(it), "abcdef");
    RecordHeader header;
    std::vector<char> bytes;
    ASSERT_TRUE(modifier.ReadRecord(0, first.position, header, bytes));
    // Only the first two bytes are replaced: "12345" becomes "xy345", and the payload size stays
    // 5.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "xy345");
    EXPECT_EQ(uint32_t(header.payloadSize), 5u);

    // the record right after the anchor
    RecordLocation following = it.GetRecordLocation();
    following.object = const_cast<std::vector<char>*>(&shorter);
    ASSERT_TRUE(modifier.ModifyFollowingRecord(first, following, false));
    RecordHeader anchor = first.header;
    ASSERT_TRUE(modifier.ReadFollowingRecord(0, first.position, anchor, 20, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "xycdef");
    // The record after the anchor has type 20, so asking for 99 is refused.
    EXPECT_FALSE(modifier.ReadFollowingRecord(0, first.position, first.header, 99, bytes));

    // a relocated record no longer matches its old location
    const std::vector<char> grown = Bytes("now much longer than before");
    // This rewrites the stream's first record, whose 5 bytes cannot take 27. It moves, and the
    // header kept in `first` no longer agrees with what lies at the old position.
    ASSERT_TRUE(p.files[0]->WriteObject(kPings, 20, 1, &grown));
    EXPECT_FALSE(modifier.ModifyRecord(first, false));
    RecordLocation unusable = following;
    unusable.object = nullptr;
    EXPECT_FALSE(modifier.ModifyRecord(unusable, false));
}

TEST(RecordModification, BatchReportsProgressAndStopsWhenAsked)
{
    TempDir dir;
    Pool p;
    std::vector<std::pair<StreamKey, std::string>> records(200, {kPings, "0000"});
    p.Write(dir, {records});
    p.Open(kWrite);
    CFileIteratorStream it(&p.pool, kPings);
    std::vector<RecordLocation> locations;
    const std::vector<char> value = Bytes("1111");
    // The location is still that of the current record after its payload is skipped; only Next()
    // moves on.
    while (it.Next() && it.SkipPayload())
    {
        locations.push_back(it.GetRecordLocation());
        // All 200 locations share one vector, which has to outlive both batches.
        locations.back().object = const_cast<std::vector<char>*>(&value);
    }
    ASSERT_EQ(locations.size(), 200u);
    ASSERT_TRUE(p.files[0]->Seek(300));
    RecordModifier modifier(&p.pool);
    CountingProgress all;
    EXPECT_TRUE(modifier.ModifyRecords(locations, &all));
    // Progress comes once per hundredth, here every 2 of 200 records, and there is no call for
    // 1.0, which leaves 99.
    ASSERT_EQ(all.fractions.size(), 99u);
    EXPECT_DOUBLE_EQ(all.fractions[0], 0.01);
    EXPECT_DOUBLE_EQ(all.fractions[98], 0.99);
    EXPECT_EQ(p.files[0]->GetPosition(), 300u);

    CountingProgress stopping;
    stopping.stopAfter = 10;
    EXPECT_FALSE(modifier.ModifyRecords(locations, &stopping));
    EXPECT_EQ(stopping.fractions.size(), 10u);
    // The position is put back on an early stop too.
    EXPECT_EQ(p.files[0]->GetPosition(), 300u);
    // An empty batch counts as a failure, not as trivially done.
    EXPECT_FALSE(modifier.ModifyRecords({}, &all));

    // a file opened for reading refuses
    Pool readOnly;
    readOnly.paths = p.paths;
    p.files[0]->Close();
    readOnly.Open(kRead);
    RecordModifier reader(&readOnly.pool);
    // The batches wrote in place and with equal length, so this location still matches; the
    // refusal comes from the open mode alone.
    EXPECT_FALSE(reader.ModifyRecord(locations[0], false));
}

} // namespace
