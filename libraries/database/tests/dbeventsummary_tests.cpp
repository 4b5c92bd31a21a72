/*
 * Checks the functions that read the first and last event of a chain straight from a database
 * file, without building an iterator. Most tests make an event block with Chain, wrap it in a File
 * whose header records point at the chain's first record, and pass its open file and loaded header
 * to the function under test. Each record's number is also its hour, so one small value checks
 * both the number and the time that come back. The last test builds its blocks by hand, for
 * functions that need no header list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/database/DbEventSummary.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/tests/db_builder.h"
#include "platform/mfc/File.h"

using namespace dbtest;

namespace
{

constexpr int32_t kDay = 61000; // 2025-11-08

// A chain of records of `size` bytes with the number at 4 and the sMjdTime
// at timeAt; links[i] replaces record i's link when not INT32_MIN.
Bytes Chain(size_t size, size_t timeAt, const std::vector<int32_t>& numbers, const std::vector<int32_t>& links)
{
    // Eight filler bytes put the first record at offset 8, which is why the header records in
    // these tests carry the link 8.
    Bytes events(8, 0xEE);
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        Bytes r(size, 0);
        // With 56-byte records the links are 64, 120 and so on, counted from the start of the
        // block; the last one is -1.
        int32_t link = i + 1 < numbers.size() ? int32_t(8 + (i + 1) * size) : -1;
        // INT32_MIN keeps the regular link, so a case can damage the second record alone by giving
        // {INT32_MIN, value}.
        if (i < links.size() && links[i] != INT32_MIN)
            link = links[i];
        std::memcpy(&r[0], &link, 4);
        std::memcpy(&r[4], &numbers[i], 4);
        // Number 3 becomes 10800 seconds, which is 3 o'clock. The numbers have to stay below 24
        // for the hour to equal them.
        const double seconds = 3600.0 * double(numbers[i]);
        std::memcpy(&r[timeAt], &kDay, 4);
        std::memcpy(&r[timeAt + 8], &seconds, 8);
        events.insert(events.end(), r.begin(), r.end());
    }
    return events;
}

struct File
{
    // Members are destroyed in reverse order, so the open file goes before the directory it lies
    // in.
    TempDir dir;
    CHdrList header;
    CFile file;
    File(const std::vector<std::pair<int, int32_t>>& entries, const Bytes& events, bool version = true)
    {
        Bytes hdr;
        // Each pair is a header record id and the offset of its chain's first record in block 7;
        // -1 stands for no chain. The payload is all zeros.
        for (const auto& [id, link] : entries)
            PutRecord33(hdr, id, Bytes(size_t(GetHdrRecordSize(id)), 0), 0, link);
        DbBuilder b;
        b.Add(33, hdr).Add(7, events);
        // The four bytes read as the little-endian number 5, the version word the tests expect.
        if (version)
            b.Add(26, Bytes{5, 0, 0, 0});
        const std::string path = dir.Write("e.db", b.Image());
        file.Open(path.c_str(), CFile::modeRead);
        header.Load(file, FALSE);
    }
};

} // namespace

TEST(DbEventSummary, CycleRanges)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> numbers;
        std::vector<int32_t> links;
        bool ok;
        int32_t first, last; // hours as numbers; last 0 when left zero
    };
    const int32_t back = 8; // the first record's offset
    // A damaged link in the second record makes the result false, but that record is still
    // reported as the last one reached. A link of 0 differs: the result is false too, and the last
    // number and time stay zero. A chain of one record is valid and also leaves the last values
    // zero.
    const Case cases[] = {
        {"three records", {1, 2, 3}, {}, true, 1, 3},
        {"one record", {4}, {}, true, 4, 0},
        {"second links back", {1, 2, 3}, {INT32_MIN, back}, false, 1, 2},
        {"second links past the block", {1, 2, 3}, {INT32_MIN, 0x7FFF0000}, false, 1, 2},
        {"second links to 0", {1, 2, 3}, {INT32_MIN, 0}, false, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        File f({{215, 8}}, Chain(56, 32, c.numbers, c.links));
        // Starting at -5 shows that the function writes both numbers, even when it returns false
        // or finds no last event.
        int32_t first = -5, last = -5;
        SYSTEMTIME firstTime, lastTime;
        EXPECT_EQ(ReadCycleEventRange(f.file, f.header, &first, &firstTime, &last, &lastTime), c.ok);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(firstTime.wHour, c.first);
        EXPECT_EQ(lastTime.wHour, c.last);
        // A time left zero has no year to compare.
        if (c.last)
        {
            EXPECT_EQ(lastTime.wYear, 2025);
        }
    }
}

TEST(DbEventSummary, OldCycleChainAndItsPrecedence)
{
    {
        // Record 125 uses another layout than record 215: 64 bytes with the time at 48, against 56
        // bytes with the time at 32. The time pointers may be null when only the numbers are
        // wanted.
        File f({{125, 8}}, Chain(64, 48, {2, 5}, {}));
        int32_t first = 0, last = 0;
        EXPECT_TRUE(ReadCycleEventRange(f.file, f.header, &first, nullptr, &last, nullptr));
        EXPECT_EQ(first, 2);
        EXPECT_EQ(last, 5);
    }
    // A record 215 without a chain decides, even when a record 125 has one.
    File f({{215, -1}, {125, 8}}, Chain(64, 48, {2, 5}, {}));
    int32_t first = 0, last = 0;
    EXPECT_FALSE(ReadCycleEventRange(f.file, f.header, &first, nullptr, &last, nullptr));
}

TEST(DbEventSummary, HeartbeatsAndVersionWord)
{
    // Heartbeats are 24 bytes long with the time at 8. The uneven step from 2 to 7 does not
    // matter, since only the ends of the chain count.
    File f({{149, 8}}, Chain(24, 8, {1, 2, 7}, {}));
    SYSTEMTIME first, last;
    EXPECT_TRUE(ReadHeartbeatRange(f.file, f.header, &first, &last));
    EXPECT_EQ(first.wHour, 1);
    EXPECT_EQ(last.wHour, 7);
    EXPECT_EQ(ReadVersionWord(f.file), 5u);
    File none({{149, 8}}, Chain(24, 8, {1}, {}), false);
    // A file without block 26 gives 0 and not an error.
    EXPECT_EQ(ReadVersionWord(none.file), 0u);
}

TEST(DbEventSummary, LoadReadsTheRangeWhenAsked)
{
    TempDir dir;
    const Bytes version = VersionPayload();
    Bytes hdr;
    PutRecord33(hdr, 151, version);
    PutRecord33(hdr, 215, Bytes(size_t(GetHdrRecordSize(215)), 0), 0, 8);
    DbBuilder b;
    b.Add(33, hdr).Add(7, Chain(56, 32, {3, 4, 9}, {}));
    const std::string path = dir.Write("l.db", b.Image());
    CHdrList header;
    CRUXDatabase db;
    db.Attach(&header, nullptr, nullptr);
    // The two flags ask for the range during the load; afterwards the database object answers from
    // what it read, here the first and last of 3, 4 and 9.
    ASSERT_TRUE(db.LoadFile(path.c_str(), false, 0, CRUXDatabase::LoadCycleFirst | CRUXDatabase::LoadCycleLast));
    EXPECT_EQ(db.GetFirstEventNumber(), 3);
    EXPECT_EQ(db.GetLastEventNumber(), 9);
    EXPECT_EQ(db.GetLastEventTime().wHour, 9);
}

TEST(DbEventSummary, FirstCycleAndFirstRunEvent)
{
    File cycles({{215, 8}}, Chain(56, 32, {1, 2, 3}, {}));
    CRUXTime t;
    int32_t n = 0;
    ASSERT_TRUE(ReadFirstCycle(cycles.file, cycles.header, &t, &n));
    EXPECT_EQ(n, 1);
    // 5400 seconds is half past one, between the cycles at 3600 and 7200, so the later one is
    // found.
    ASSERT_TRUE(ReadFirstCycleFrom(cycles.file, cycles.header, CRUXTime(sMjdTime{kDay, 5400.0}), &t, &n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(t.GetMjdTime().seconds, 7200.0);
    // Four o'clock lies after the last cycle at 10800 seconds, so nothing is found.
    EXPECT_FALSE(ReadFirstCycleFrom(cycles.file, cycles.header, CRUXTime(sMjdTime{kDay, 4 * 3600.0}), &t, &n));
    EXPECT_FALSE(ReadFirstCycleFrom(cycles.file, cycles.header, CRUXTime(), &t, &n)) << "no valid time";
    EXPECT_FALSE(ReadFirstCycle(cycles.file, cycles.header, nullptr, &n));

    // Run events: 112-byte records, event type at 24, time at 8.
    Bytes events = Chain(112, 8, {1, 2, 3}, {});
    // The first record has a valid time but type 3 and is passed over; type 2 at 7200 seconds is
    // the first that counts.
    const int32_t types[3] = {3, 2, 5};
    for (int i = 0; i < 3; ++i)
        std::memcpy(&events[8 + size_t(i) * 112 + 24], &types[i], 4);
    File runs({{151, 8}}, events);
    ASSERT_TRUE(ReadFirstRunEvent(runs.file, runs.header, &t));
    EXPECT_EQ(t.GetMjdTime().seconds, 7200.0);
    // One second after the second event, the search goes on to the third, whose type 5 counts as
    // well.
    ASSERT_TRUE(ReadFirstRunEventFrom(runs.file, runs.header, CRUXTime(sMjdTime{kDay, 7201.0}), &t));
    EXPECT_EQ(t.GetMjdTime().seconds, 3 * 3600.0);
}

TEST(DbEventSummary, FixAndNodeEventRanges)
{
    // A fix record takes 24 bytes: a link of 4, a SYSTEMTIME of 16 and a number of 4. Hour 0
    // stands for a record without a date.
    auto fix = [](int32_t link, WORD hour, int32_t number) {
        Bytes r;
        Put(r, link);
        const SYSTEMTIME st = hour ? SYSTEMTIME{2024, 3, 0, 5, hour, 0, 0, 0} : SYSTEMTIME{};
        Put(r, st);
        Put(r, number);
        return r;
    };
    Bytes fixes;
    for (const Bytes& r : {fix(24, 0, 0), fix(48, 6, 11), fix(-1, 9, 12)})
        fixes.insert(fixes.end(), r.begin(), r.end());
    // 48 is the offset of the third fix in block 13, two records of 24 bytes on.
    Bytes head9;
    for (int32_t v : {0, 48, 0})
        Put(head9, v);
    Bytes nodes;
    for (int i = 0; i < 3; ++i)
    {
        Bytes r(152, 0);
        // Node records are 152 bytes long, so the links are 152, 304 and -1. The time follows the
        // link directly, at 4.
        const int32_t link = i < 2 ? (i + 1) * 152 : -1;
        const SYSTEMTIME st = i == 0 ? SYSTEMTIME{} : SYSTEMTIME{2024, 3, 0, 5, WORD(10 + i), 0, 0, 0};
        std::memcpy(&r[0], &link, 4);
        std::memcpy(&r[4], &st, sizeof st);
        nodes.insert(nodes.end(), r.begin(), r.end());
    }
    Bytes head12(20, 0);
    DbBuilder b;
    b.Add(9, head9).Add(13, fixes).Add(12, head12).Add(16, Bytes(5, 1)).Add(0, nodes);
    TempDir dir;
    const std::string path = dir.Write("old.db", b.Image());
    CFile f(path.c_str(), CFile::modeRead);
    int32_t first = 0, last = 0;
    SYSTEMTIME firstTime, lastTime;
    // This function and the next take only the file, so they have to find their chains through the
    // blocks themselves.
    ReadFixEventRange(f, &first, &firstTime, &last, &lastTime);
    EXPECT_EQ(first, 11) << "a first fix without a date stands for the next";
    EXPECT_EQ(firstTime.wHour, 6);
    EXPECT_EQ(last, 12);
    EXPECT_EQ(lastTime.wHour, 9);
    ReadNodeEventRange(f, &firstTime, &lastTime);
    EXPECT_EQ(firstTime.wHour, 11) << "the first record with a valid time";
    EXPECT_EQ(lastTime.wHour, 12);
}
