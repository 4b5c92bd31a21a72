/*
 * Exercises the header list in memory and through files, and the sub list filled from it. The
 * in-memory tests add, find, replace and remove records by id and a position that counts from 1.
 * The file tests make an image with DbBuilder or with the list's own Write, load it and compare
 * entries with what went in. An image is a four-byte block count followed by blocks, each with an
 * eight-byte header; block type 33 holds records in the current layout, type 1 in the old one, and
 * type 7 the events that links refer to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/database/tests/db_builder.h"
#include "platform/mfc/File.h"

using namespace dbtest;

namespace
{

// Takes its length from the catalogue, so it suits ids of fixed size only: an id of catalogue size
// 0, such as 122, would get an empty payload.
Bytes Payload(int recId, uint8_t seed)
{
    return Filled(size_t(GetHdrRecordSize(recId)), seed);
}

Bytes Float4(float f)
{
    Bytes b(4);
    std::memcpy(b.data(), &f, 4);
    return b;
}

} // namespace

TEST(HdrList, NthRecordLookups)
{
    CHdrList list;
    list.AddRecord(13, 72, Payload(13, 1).data(), -1);
    list.AddRecord(16, 80, Payload(16, 2).data(), -1);
    // AddRecord returns the address of the stored payload, the same one the lookups give, so the
    // pointer can stand for the record in the checks below.
    void* third = list.AddRecord(13, 72, Payload(13, 3).data(), 44);
    EXPECT_EQ(list.FindRecord(13, 2), third);
    EXPECT_EQ(list.FindRecord(13, 3), nullptr);
    EXPECT_EQ(list.FindRecord(13, 0), nullptr);
    EXPECT_EQ(list.CountRecords(13), 2);
    int a, b, c;
    // Id 13 counts two, 16 one and 99 none, which makes 3. The outputs start uninitialised, so the
    // check of c also proves that an absent id gets a written zero.
    EXPECT_EQ(list.CountRecordTriple(13, 16, 99, a, b, c), 3);
    EXPECT_EQ(c, 0);
    int link = 7;
    EXPECT_EQ(list.FindRecordEx(13, 2, link), third);
    EXPECT_EQ(link, 44);
    // A value no record carries: a failed lookup must leave the caller's link untouched rather
    // than set it to -1.
    link = 7;
    EXPECT_EQ(list.FindRecordEx(13, 5, link), nullptr);
    EXPECT_EQ(link, 7);
    EXPECT_TRUE(list.RemoveRecord(13, 1));
    // Positions close up after a removal. The former second record of id 13 is now the first, so
    // there is no second to remove, and its payload has kept its address.
    EXPECT_FALSE(list.RemoveRecord(13, 2));
    EXPECT_EQ(list.FindRecord(13, 1), third);
}

TEST(HdrList, CachesFollowRecords139And153)
{
    CHdrList list;
    // Without records 139 and 153 the list answers with defaults, 18 leap seconds and a unit
    // factor of 1.
    EXPECT_EQ(list.GetLeapSeconds(), 18.0);
    EXPECT_EQ(list.GetSurveyUnitFactor(), 1.0);
    list.AddRecord(139, 4, Float4(37.0f).data(), -1);
    EXPECT_EQ(list.GetLeapSeconds(), 37.0);
    list.RemoveRecord(139, 1);
    // The value is taken when the record is added and outlives it: removing record 139 does not
    // bring back the default of 18.
    EXPECT_EQ(list.GetLeapSeconds(), 37.0);
    Bytes unit(48, 0);
    const double usFoot = 1200.0 / 3937.0;
    // The factor is a double in the last eight bytes of the 48-byte record, at offsets 40 to 47.
    // The comparison below can be exact because the bits are only copied.
    std::memcpy(unit.data() + 40, &usFoot, 8);
    list.AddRecord(153, 48, unit.data(), -1);
    EXPECT_EQ(list.GetSurveyUnitFactor(), usFoot);
    CHdrList copy(list);
    EXPECT_EQ(copy.GetSurveyUnitFactor(), usFoot);
}

TEST(HdrList, SetRecordsShrinksFromTheFrontAndGrowsAtTheEnd)
{
    CHdrList list;
    list.AddRecord(2, 60, Payload(2, 1).data(), 5);
    CHdrSubList items;
    for (uint8_t s : {10, 20, 30})
        items.AddTail(Payload(2, s).data(), 60);
    // One record of id 2 meets three items: it is reused for one of them and two more are added.
    // Only the payload is replaced in a reused record, which is why link 5 is still there.
    ASSERT_TRUE(list.SetRecords(items, 2, 60));
    ASSERT_EQ(list.CountRecords(2), 3);
    EXPECT_EQ(list.FindEntry(2, 1)->Link, 5); // the surviving record keeps its link
    EXPECT_EQ(std::memcmp(list.FindRecord(2, 3), Payload(2, 30).data(), 60), 0);

    CHdrSubList none;
    // An empty sub list is a valid request, not a failure: it succeeds and clears the id.
    ASSERT_TRUE(list.SetRecords(none, 2, 60));
    EXPECT_EQ(list.CountRecords(2), 0);
}

TEST(HdrList, RemoveRecordsByKey)
{
    CHdrList list;
    // Keys 1, 2, 1 give each keyed id two records of key 1 and one of key 2, so the counts left
    // over show which key was removed.
    for (int32_t key : {1, 2, 1})
    {
        Bytes p(64, 0);
        // The place of the key depends on the id: offset 4 in record 210, offset 0 in record 269.
        std::memcpy(p.data() + 4, &key, 4);
        list.AddRecord(210, 64, p.data(), -1);
        Bytes blob(12, 0);
        std::memcpy(blob.data(), &key, 4);
        list.AddRecord(269, 12, blob.data(), -1);
        list.AddRecord(2, 60, nullptr, -1);
    }
    list.RemoveRecordsByKey(210, 1);
    list.RemoveRecordsByKey(269, 2);
    // Id 2 is removed whole whatever the key: no record was given 12345, yet all three go.
    list.RemoveRecordsByKey(2, 12345);
    EXPECT_EQ(list.CountRecords(210), 1);
    EXPECT_EQ(list.CountRecords(269), 2);
    EXPECT_EQ(list.CountRecords(2), 0);
}

TEST(HdrList, WriteThenLoadWithEventBlockKeepsEverything)
{
    CHdrList list;
    list.AddRecord(2, 60, Payload(2, 1).data(), 12);
    list.AddRecord(139, 4, Float4(18.0f).data(), -1);
    // The five bytes are the four letters and the terminating zero.
    list.AddRecord(122, 5, "abcd", 40); // catalogue size 0 takes any size
    list.FindEntry(2, 1)->Flag = 3;

    TempDir dir;
    // The first four bytes hold the place of the block count. It is filled in last, once both
    // blocks are written, and Write starts behind it at offset 4.
    const std::string path = dir.Write("w.db", Bytes{0, 0, 0, 0});
    {
        CFile file(path.c_str(), CFile::modeReadWrite);
        file.Seek(4, CFile::begin);
        list.Write(file, FALSE);
        const int64_t start = DbBeginBlock(file);
        const Bytes events = Filled(16, 4);
        file.Write(events.data(), 16);
        DbEndBlock(file, start, 16, DB_BLOCK_OBS_EVENTS);
        // The two blocks are the header block from Write and the event block. A count of 1 would
        // hide the events from the load, and the links would be dropped.
        const int32_t count = 2;
        file.Seek(0, CFile::begin);
        file.Write(&count, 4);
    }
    CFile file(path.c_str(), CFile::modeRead);
    EXPECT_TRUE(DbIsComplete(file));
    CHdrList back;
    ASSERT_TRUE(back.Load(file, TRUE, 0));
    ASSERT_EQ(back.GetCount(), 3);
    const Bytes image = TempDir::Read(path);
    for (int i = 0; i < 3; ++i)
    {
        const sHdrEntry* a = list.GetAt(i);
        const sHdrEntry* b = back.GetAt(i);
        EXPECT_EQ(a->RecId, b->RecId);
        EXPECT_EQ(a->Size, b->Size);
        EXPECT_EQ(a->Flag, b->Flag);
        EXPECT_EQ(a->Link, b->Link);
        // Nothing here sets FilePos on the source list: Write records it in the entries it saves,
        // and the load must arrive at the same positions.
        EXPECT_EQ(a->FilePos, b->FilePos);
        EXPECT_EQ(std::memcmp(a->data(), b->data(), a->Size), 0);
        int32_t storedLink;
        // FilePos is the offset in the whole file, not in the block, of the record's four-byte
        // link. Reading the raw image there must give the link the loaded entry holds.
        std::memcpy(&storedLink, image.data() + b->FilePos, 4);
        EXPECT_EQ(storedLink, b->Link);
    }
}

// Links point into the event block: a file without it keeps none, in
// either layout (the old layout's second link is kept as stored).
TEST(HdrList, LoadWithoutEventBlockClearsLinks)
{
    for (const bool oldLayout : {false, true})
    {
        SCOPED_TRACE(oldLayout ? "old layout" : "current layout");
        Bytes data;
        if (oldLayout)
            PutRecord1(data, 2, Payload(2, 1), 10, 20);
        else
            PutRecord33(data, 2, Payload(2, 1), 0, 99);
        DbBuilder b;
        b.Add(oldLayout ? 1 : 33, data);
        TempDir dir;
        CFile file(dir.Write("n.db", b.Image()).c_str(), CFile::modeRead);
        CHdrList list;
        ASSERT_TRUE(list.Load(file, FALSE, 0));
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetAt(0)->Link, -1);
        // The current layout stores no second link, so a record loaded from it has -1 there.
        EXPECT_EQ(list.GetAt(0)->Link2, oldLayout ? 20 : -1);
    }
}

TEST(HdrList, LoadOldBlockOne)
{
    Bytes data;
    PutRecord1(data, 2, Payload(2, 1), 10, 20);
    PutRecord1(data, 13, Payload(13, 2), -1, 30);
    DbBuilder b;
    // The event block is what lets the first links survive the load; its content plays no part in
    // the checks.
    b.Add(1, data).Add(7, Filled(4, 0));
    TempDir dir;
    CFile file(dir.Write("o.db", b.Image()).c_str(), CFile::modeRead);
    CHdrList list;
    ASSERT_TRUE(list.Load(file, FALSE, 0));
    ASSERT_EQ(list.GetCount(), 2);
    // The old layout carries no flag, so a loaded entry gets 0.
    EXPECT_EQ(list.GetAt(0)->Flag, 0);
    EXPECT_EQ(list.GetAt(0)->Link, 10);
    EXPECT_EQ(list.GetAt(0)->Link2, 20);
    EXPECT_EQ(list.GetAt(1)->Link2, 30);
    EXPECT_EQ(std::memcmp(list.FindRecord(13, 1), Payload(13, 2).data(), 72), 0);
}

// Many records of every kind of size in both layouts, the block at a file
// position on a cache-line boundary (where the load's copy of the block keeps
// no lead of its own): each payload is packed down in place past its
// neighbours' framing, and every record must come out as it was put, with
// its links and the file position of its link.
TEST(HdrList, LoadPacksEveryPayloadOfBothLayoutsIntact)
{
    struct Record
    {
        int32_t recId;
        // For id 122 the catalogue's size is itself 0, so the entry with 0 here becomes a record
        // with an empty payload, which has to load like the others.
        uint32_t size; // of an open-size id; 0 takes the catalogue's
    };
    // Open sizes around every remainder of 8 and 16, among fixed ones.
    std::vector<Record> current;
    // Each open-size record is followed by fixed ones of ids 139 and 269, so the start of the next
    // payload keeps shifting. With the two at the end this makes 44 records.
    for (const uint32_t open : {1u, 0u, 17u, 33u, 15u, 16u, 31u, 47u, 2u, 9u, 7u, 8u, 63u, 65u})
    {
        current.push_back({122, open});
        current.push_back({139, 0});
        current.push_back({269, 0});
    }
    current.push_back({2, 0});
    current.push_back({13, 0});
    std::vector<Record> old;
    for (int i = 0; i < 6; ++i)
        for (const int32_t id : {139, 269, 2, 13, 153, 210})
            old.push_back({id, 0});
    for (const bool oldLayout : {false, true})
    {
        SCOPED_TRACE(oldLayout ? "old layout" : "current layout");
        const std::vector<Record>& puts = oldLayout ? old : current;
        Bytes block;
        std::vector<Bytes> payloads;
        std::vector<size_t> linkAt; // within the block
        for (size_t i = 0; i < puts.size(); ++i)
        {
            const int32_t id = puts[i].recId;
            const uint32_t size = puts[i].size ? puts[i].size : uint32_t(GetHdrRecordSize(id));
            // The seeds step by 7 and wrap at 256. As 7 is odd they stay distinct for fewer than
            // 256 records, so a payload swapped with another is noticed.
            payloads.push_back(Filled(size, uint8_t(i * 7 + 1)));
            if (oldLayout)
                PutRecord1(block, id, payloads.back(), int32_t(i), int32_t(1000 + i));
            else
                PutRecord33(block, id, payloads.back(), uint8_t(i % 4), int32_t(i));
            // The link fields close a record: the old layout ends with two of four bytes, so its
            // first link lies 8 bytes before the end; the current one ends with a single link, 4
            // bytes before the end.
            linkAt.push_back(block.size() - (oldLayout ? 8 : 4));
        }
        // The block count, a block of 44 bytes, then this one's header: its
        // records start at offset 64.
        const Bytes image =
            DbBuilder().Add(5, Filled(44, 3)).Add(oldLayout ? 1 : 33, block).Add(7, Filled(4, 0)).Image();
        // The count takes 4 bytes, the first block 8 for its header and 44 of data, and the second
        // header 8: 64 in all. The assertion guards the premise of the test should these sizes
        // change.
        const size_t dataStart = 4 + 8 + 44 + 8;
        ASSERT_EQ(dataStart % 64, 0u);
        TempDir dir;
        CFile file(dir.Write("p.db", image).c_str(), CFile::modeRead);
        CHdrList list;
        ASSERT_TRUE(list.Load(file, FALSE));
        ASSERT_EQ(list.GetCount(), int(puts.size()));
        for (size_t i = 0; i < puts.size(); ++i)
        {
            const sHdrEntry* e = list.GetAt(int(i));
            ASSERT_EQ(e->RecId, puts[i].recId) << i;
            ASSERT_EQ(e->Size, payloads[i].size()) << i;
            EXPECT_TRUE(std::equal(payloads[i].begin(), payloads[i].end(), e->data())) << i;
            EXPECT_EQ(e->Flag, oldLayout ? 0 : i % 4) << i;
            EXPECT_EQ(e->Link, int32_t(i)) << i;
            EXPECT_EQ(e->Link2, oldLayout ? int32_t(1000 + i) : -1) << i;
            EXPECT_EQ(e->FilePos, int32_t(dataStart + linkAt[i])) << i;
            // Packing must still leave each payload aligned for a double, even behind one of 1 or
            // 17 bytes.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(e->data()) % alignof(double), 0u) << i;
        }
    }
}

// A file with a descriptor is read at its positions: bytes it still holds in
// its buffer reach the file first, and the load leaves the file where reading
// the block in turn would.
TEST(HdrList, LoadReadsWhatTheSameFileHasJustWritten)
{
    CHdrList source;
    // Odd positions hold id 2 with 60 bytes, even ones id 122 with as many bytes as the position,
    // from 0 to 38, so empty and short payloads are mixed with fixed ones.
    for (int i = 0; i < 40; ++i)
        source.AddRecord(i % 2 ? 2 : 122, i % 2 ? 60 : i, Filled(size_t(i % 2 ? 60 : i), uint8_t(i)).data(), -1);
    TempDir dir;
    const std::string imagePath = dir.Write("image.db", Bytes{1, 0, 0, 0});
    {
        CFile image(imagePath.c_str(), CFile::modeReadWrite);
        image.Seek(4, CFile::begin);
        ASSERT_TRUE(source.Write(image, FALSE));
    }
    const Bytes bytes = TempDir::Read(imagePath);
    CFile file(dir.Write("w.db", Bytes{}).c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write(bytes.data(), UINT(bytes.size())); // a few kilobytes: still in the file's buffer
    const ULONGLONG end = file.GetPosition();
    CHdrList loaded;
    // There is no seek before the load: the position is still at the end of the written bytes, and
    // Load finds the blocks from the start of the file by itself.
    ASSERT_TRUE(loaded.Load(file, FALSE));
    ASSERT_EQ(loaded.GetCount(), 40);
    for (int i = 0; i < 40; ++i)
    {
        ASSERT_EQ(loaded.GetAt(i)->Size, source.GetAt(i)->Size) << i;
        EXPECT_EQ(std::memcmp(loaded.GetAt(i)->data(), source.GetAt(i)->data(), source.GetAt(i)->Size), 0) << i;
    }
    // The header block is the only one and the last thing in the file, so reading it in turn would
    // stop exactly at the end.
    EXPECT_EQ(file.GetPosition(), end);
    // A further read goes on from there: the file ends there.
    BYTE more;
    EXPECT_EQ(file.Read(&more, 1), 0u);
}

TEST(HdrList, BrokenFilesFailCleanly)
{
    struct Case
    {
        const char* name;
        Bytes image;
    };
    Bytes good;
    PutRecord33(good, 2, Payload(2, 1));

    // The faulty record stands between two good ones, so the load has already accepted one record
    // when it meets the fault.
    Bytes wrongSize = good;
    PutRecord33(wrongSize, 139, Filled(8, 1)); // catalogue says 4
    PutRecord33(wrongSize, 2, Payload(2, 1));

    Bytes hugeSize = good;
    PutRecord33(hugeSize, 122, Filled(16, 1));
    const uint32_t huge = 0xFFFFFFF0u;
    // A record in the current layout starts with its size, so this overwrites the size of the
    // second record. The value is close to the 32-bit limit: adding just 16 to it in 32 bits gives
    // 0, which would pass a plain bounds check.
    std::memcpy(hugeSize.data() + good.size(), &huge, 4);

    Bytes oldUnknown;
    PutRecord1(oldUnknown, 83, Filled(8, 1), -1, -1); // event id: size 0 in the catalogue

    DbBuilder past;
    past.Add(33, good);
    // The header claims 100000 bytes while the image holds a single record.
    past.blocks[0].lengthOverride = 100000;

    const Case cases[] = {
        {"no header block", DbBuilder().Add(5, Filled(4, 1)).Image()},
        {"stored size disagrees with catalogue", DbBuilder().Add(33, wrongSize).Image()},
        {"size beyond block", DbBuilder().Add(33, hugeSize).Image()},
        {"old record of unknown size", DbBuilder().Add(1, oldUnknown).Image()},
        {"block runs past end of file", past.Image()},
        {"count of 10001", DbBuilder().Add(33, good).Image(10001)},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        CFile file(dir.Write("b.db", c.image).c_str(), CFile::modeRead);
        // A list that already holds records keeps exactly those, and so does an
        // empty one (no record read before the fault joins it).
        CHdrList list;
        // The leap seconds of 2.5 differ from the default of 18, so the check after the failed
        // load shows that the derived value was kept as well as the records.
        list.AddRecord(139, 4, Float4(2.5f).data(), 7);
        list.AddRecord(2, 60, Payload(2, 9).data(), -1);
        EXPECT_FALSE(list.Load(file, TRUE)) << c.name;
        ASSERT_EQ(list.GetCount(), 2) << c.name;
        EXPECT_EQ(list.GetAt(0)->RecId, 139) << c.name;
        EXPECT_EQ(list.GetAt(0)->Link, 7) << c.name;
        EXPECT_EQ(std::memcmp(list.FindRecord(2, 1), Payload(2, 9).data(), 60), 0) << c.name;
        EXPECT_EQ(list.GetLeapSeconds(), 2.5) << c.name;
        CHdrList empty;
        // The same open file is loaded a second time, so the first failure must not affect the
        // next attempt.
        EXPECT_FALSE(empty.Load(file, TRUE)) << c.name;
        EXPECT_EQ(empty.GetCount(), 0) << c.name;
        EXPECT_EQ(empty.CountRecords(2), 0) << c.name;
    }
}

// The load finds its blocks among others in any order: the first header
// block (the current layout before the old one), the event block wherever it
// stands among the counted blocks, nothing beyond the block count or past a
// header the file cannot hold.
TEST(HdrList, LoadFindsItsBlocksAmongOthers)
{
    Bytes current;
    PutRecord33(current, 2, Payload(2, 1), 0, 44);
    Bytes second;
    PutRecord33(second, 2, Payload(2, 2), 0, 55);
    Bytes old;
    PutRecord1(old, 2, Payload(2, 3), 66, 77);
    struct Case
    {
        const char* name;
        Bytes image;
        // The payload seeds are 1, 2 and 3 for the current, second and old blocks, so this byte
        // tells which block the record came from.
        uint8_t firstByte; // of the first record's payload
        int32_t link;
        bool events;
    };
    // The count of 3 promises one block more than the two whole ones. The search has to stop at
    // the four stray bytes and still use what it found before them.
    Bytes cutHeader = DbBuilder().Add(33, current).Add(7, Filled(4, 0)).Image(3);
    cutHeader.insert(cutHeader.end(), {7, 0, 0, 0}); // half a block header at the end
    const Case cases[] = {
        {"events after the header", DbBuilder().Add(5, Filled(3, 9)).Add(33, current).Add(7, Filled(4, 0)).Image(), 1,
         44, true},
        {"events before the header", DbBuilder().Add(7, Filled(4, 0)).Add(33, current).Image(), 1, 44, true},
        {"no events", DbBuilder().Add(33, current).Add(5, Filled(8, 1)).Image(), 1, -1, false},
        {"events beyond the count", DbBuilder().Add(33, current).Add(7, Filled(4, 0)).Image(1), 1, -1, false},
        {"the first current header of two", DbBuilder().Add(33, current).Add(33, second).Image(), 1, -1, false},
        {"current before old", DbBuilder().Add(1, old).Add(7, Filled(4, 0)).Add(33, second).Image(), 2, 55, true},
        {"old alone", DbBuilder().Add(1, old).Add(7, Filled(4, 0)).Image(), 3, 66, true},
        {"a header cut short at the end", cutHeader, 1, 44, true},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        CFile file(dir.Write("f.db", c.image).c_str(), CFile::modeRead);
        CHdrList list;
        // Starts as the opposite of the expected answer, so a load that never sets it fails the
        // check.
        bool events = !c.events;
        ASSERT_TRUE(list.Load(file, FALSE, &events)) << c.name;
        ASSERT_EQ(list.GetCount(), 1) << c.name;
        EXPECT_EQ(list.GetAt(0)->data()[0], c.firstByte) << c.name;
        EXPECT_EQ(list.GetAt(0)->Link, c.link) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
    }
}

TEST(HdrList, WriteReportsAFileThatRefusesIt)
{
    TempDir dir;
    const std::string path = dir.Write("ro.db", Bytes{0, 0, 0, 0});
    CFile file(path.c_str(), CFile::modeRead);
    CHdrList list;
    list.AddRecord(2, 60, Payload(2, 1).data(), -1);
    // The file is open for reading only. The refusal must come back as a false result; an
    // exception leaving Write would fail the test.
    EXPECT_FALSE(list.Write(file, FALSE));
}

TEST(HdrList, CheckIntegrity)
{
    TempDir dir;
    const std::string report = (dir.path / "r.txt").string();
    CHdrList list;
    list.AddRecord(2, 60, nullptr, -1);
    EXPECT_TRUE(list.CheckIntegrity(report.c_str()));
    EXPECT_TRUE(TempDir::Read(report).empty());
    // A record of id 0 is accepted by AddRecord and found only by the check, which then returns
    // false and writes to the report.
    list.AddRecord(0, 4, nullptr, -1);
    EXPECT_FALSE(list.CheckIntegrity(report.c_str()));
    EXPECT_FALSE(TempDir::Read(report).empty());
}

TEST(HdrSubList, FillMixesTwoIdsInListOrder)
{
    CHdrList list;
    list.AddRecord(73, 72, Payload(73, 1).data(), -1);
    list.AddRecord(2, 60, nullptr, -1);
    list.AddRecord(205, 664, Payload(205, 2).data(), -1);
    list.AddRecord(73, 72, Payload(73, 3).data(), -1);
    // Each item is 72 bytes long, so the 664-byte record 205 contributes only its first 72. The
    // record of id 2 between them is passed over, which puts 205 at index 1.
    CHdrSubList sub(73, 205, list, 72);
    ASSERT_EQ(sub.GetCount(), 3);
    EXPECT_EQ(std::memcmp(sub.GetAt(1), Payload(205, 2).data(), 72), 0);
    EXPECT_EQ(std::memcmp(sub.GetAt(2), Payload(73, 3).data(), 72), 0);
    // Fill replaces the earlier content instead of adding to it: with no record of id 99 in the
    // list, the three items are gone.
    sub.Fill(99, list, 4);
    EXPECT_TRUE(sub.IsEmpty());
}
