#include <gtest/gtest.h>

#include <tuple>

#include <cstring>
#include <string>
#include <vector>

#include "libraries/database/DbIterator.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/tests/db_builder.h"

using namespace dbtest;

namespace
{

constexpr int32_t kIterDay = 61000;

// A 24-byte heartbeat record: link, padding, sMjdTime.
Bytes Heartbeat(int32_t link, double seconds)
{
    Bytes r;
    Put(r, link);
    Put(r, int32_t(0));
    Put(r, kIterDay);
    Put(r, int32_t(0));
    Put(r, seconds);
    return r;
}

// A recorded database whose heartbeat chain has records at the given
// seconds; links are patched by `links` when given (index -> link value).
struct IterRecording
{
    Bytes image;
    std::vector<size_t> recordStarts; // file positions of the records
};

IterRecording MakeRecording(const std::vector<double>& seconds,
                            const std::vector<std::pair<size_t, int32_t>>& links = {})
{
    Bytes events;
    Put(events, uint64_t(0xEEEEEEEEEEEEEEEEull)); // the chain does not start at 0
    const int32_t start = int32_t(events.size());
    for (size_t i = 0; i < seconds.size(); ++i)
    {
        int32_t link = i + 1 < seconds.size() ? start + int32_t((i + 1) * 24) : -1;
        for (const auto& [at, value] : links)
            if (at == i)
                link = value;
        const Bytes r = Heartbeat(link, seconds[i]);
        events.insert(events.end(), r.begin(), r.end());
    }
    Bytes hdr;
    const Bytes version = VersionPayload();
    PutRecord33(hdr, 151, version);
    PutRecord33(hdr, 149, Bytes(size_t(GetHdrRecordSize(149)), 0), 0, seconds.empty() ? -1 : start);
    DbBuilder b;
    // The block behind the events is long enough to hold a whole record, so
    // that only the event block's own length stops a link past its end.
    b.Add(33, hdr).Add(7, events).Add(26, Bytes(48, 0));
    IterRecording rec;
    rec.image = b.Image();
    const size_t eventsData = 4 + 8 + hdr.size() + 8;
    for (size_t i = 0; i < seconds.size(); ++i)
        rec.recordStarts.push_back(eventsData + size_t(start) + i * 24);
    return rec;
}

struct Opened
{
    CHdrList header;
    CRUXDatabase db;
    bool Open(const std::string& path)
    {
        CRUXDatabase loader;
        loader.Attach(&header, nullptr, nullptr);
        return loader.LoadFile(path.c_str(), false, 0, 0) && db.Open(path.c_str(), true, false, 0);
    }
};

std::vector<double> Walk(CDbIterator& it)
{
    std::vector<double> seconds;
    while (it.Next(true))
        seconds.push_back(it.GetRecordTime().GetMjdTime().seconds);
    return seconds;
}

} // namespace

TEST(DbIterator, ThreeOverlappingRecordingsInTimeOrder)
{
    TempDir dir;
    const std::vector<std::vector<double>> chains = {{0, 1, 2, 3, 4}, {3, 4, 5, 6}, {6.5, 7, 8}};
    std::vector<std::unique_ptr<Opened>> opened;
    std::vector<CDbIterator::Source> sources;
    for (size_t i = 0; i < chains.size(); ++i)
    {
        const std::string path = dir.Write("r" + std::to_string(i) + ".db", MakeRecording(chains[i]).image);
        opened.push_back(std::make_unique<Opened>());
        ASSERT_TRUE(opened.back()->Open(path));
        sources.push_back({&opened.back()->db, &opened.back()->header});
    }
    {
        CDbIterator all(sources, 149, 1);
        EXPECT_EQ(all.GetProgress(), 0);
        EXPECT_EQ(Walk(all), (std::vector<double>{0, 1, 2, 3, 4, 3, 4, 5, 6, 6.5, 7, 8}));
        EXPECT_EQ(all.GetStatus(), CDbIterator::StatusOk);
        EXPECT_EQ(all.GetProgress(), 100);
        EXPECT_EQ(std::string(all.GetCurrentFileName().GetString()), "r2.db");
    }
    CDbIterator skipping(sources, 149, 1);
    skipping.SetSkipOverlap(true);
    EXPECT_EQ(Walk(skipping), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 6.5, 7, 8}));
    EXPECT_EQ(skipping.GetStatus(), CDbIterator::StatusOk);
}

// Damaged chains end the walk with status 4: a record whose link does not
// lead forward inside the block is not delivered; nothing is read past the
// block or the file.
TEST(DbIterator, DamagedChainsEndAtTheRightRecord)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<size_t, int32_t>> links;
        size_t cutAfterRecord; // the file ends inside this record; 99: not cut
        std::vector<double> delivered;
        int status;
    };
    const Case cases[] = {
        {"whole", {}, 99, {0, 1, 2, 3}, CDbIterator::StatusOk},
        {"second links back to the first", {{1, 8}}, 99, {0}, CDbIterator::StatusDamaged},
        {"link to itself", {{0, 8}}, 99, {}, CDbIterator::StatusDamaged},
        {"link past the block", {{1, 0x7FFFFFF0}}, 99, {0}, CDbIterator::StatusDamaged},
        {"negative link", {{2, -5}}, 99, {0, 1}, CDbIterator::StatusDamaged},
        {"zero link ends the chain", {{1, 0}}, 99, {0, 1}, CDbIterator::StatusOk},
        {"file cut inside the third record", {}, 2, {0, 1}, CDbIterator::StatusDamaged},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        IterRecording rec = MakeRecording({0, 1, 2, 3}, c.links);
        if (c.cutAfterRecord != 99)
            rec.image.resize(rec.recordStarts[c.cutAfterRecord] + 10);
        const std::string path = dir.Write("r.db", rec.image);
        Opened o;
        ASSERT_TRUE(o.Open(path));
        CDbIterator it(o.db, o.header, 149, 1);
        EXPECT_EQ(Walk(it), c.delivered);
        EXPECT_EQ(it.GetStatus(), c.status);
        EXPECT_EQ(it.GetProgress(), 100);
        EXPECT_FALSE(it.Next(true)) << "an ended walk stays ended";
    }
}

// Chains whose records do not follow at one spacing (other chains' records
// between them): every record of the chain in order, and a link that turns
// back after a run of even spacing still ends the walk before the record
// that carries it.
TEST(DbIterator, UnevenlySpacedChains)
{
    const auto at = [](size_t record) { return int32_t(8 + record * 24); };
    struct Case
    {
        const char* name;
        std::vector<std::pair<size_t, int32_t>> links;
        std::vector<double> delivered;
        int status;
    };
    const Case cases[] = {
        {"gaps of one, two and three records",
         {{0, at(2)}, {2, at(3)}, {3, at(4)}, {4, at(7)}, {7, at(8)}, {8, at(9)}},
         {0, 2, 3, 4, 7, 8, 9},
         CDbIterator::StatusOk},
        {"back after even spacing", {{4, at(1)}}, {0, 1, 2, 3}, CDbIterator::StatusDamaged},
        {"past the block after even spacing", {{5, at(10)}}, {0, 1, 2, 3, 4}, CDbIterator::StatusDamaged},
        {"on at the same spacing past the block",
         {{9, at(10)}},
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         CDbIterator::StatusDamaged},
        {"on at the same spacing, one byte short of the block",
         {{9, at(10) - 1}},
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         CDbIterator::StatusDamaged},
        {"a wider spacing from the first record on",
         {{0, at(2)}, {2, at(4)}, {4, at(6)}, {6, at(8)}},
         {0, 2, 4, 6, 8, 9},
         CDbIterator::StatusOk},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const IterRecording rec = MakeRecording({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, c.links);
        Opened o;
        ASSERT_TRUE(o.Open(dir.Write("r.db", rec.image)));
        CDbIterator it(o.db, o.header, 149, 1);
        EXPECT_EQ(Walk(it), c.delivered);
        EXPECT_EQ(it.GetStatus(), c.status);
    }
}

TEST(DbIterator, MissingChainsAndDatabases)
{
    TempDir dir;
    const std::string path = dir.Write("r.db", MakeRecording({}).image);
    Opened o;
    ASSERT_TRUE(o.Open(path));
    CDbIterator noChain(o.db, o.header, 149, 1);
    EXPECT_FALSE(noChain.Next(true));
    EXPECT_EQ(noChain.GetStatus(), CDbIterator::StatusNoChain);
    EXPECT_EQ(noChain.GetProgress(), 0);

    const std::string path2 = dir.Write("r2.db", MakeRecording({1, 2}).image);
    Opened closed;
    ASSERT_TRUE(closed.Open(path2));
    closed.db.Close();
    CDbIterator notOpen(closed.db, closed.header, 149, 1);
    EXPECT_EQ(notOpen.GetStatus(), CDbIterator::StatusNotOpen);
    EXPECT_FALSE(notOpen.Next(true));
}

TEST(DbIterator, RepeatAndSkipUntil)
{
    TempDir dir;
    const std::string path = dir.Write("r.db", MakeRecording({0, 1, 2, 3, 4}).image);
    Opened o;
    ASSERT_TRUE(o.Open(path));
    CDbIterator it(o.db, o.header, 149, 1);
    EXPECT_EQ(it.GetCurrentFileName(), CString("none"));
    ASSERT_TRUE(it.Next(true));
    ASSERT_TRUE(it.Next(true));
    ASSERT_TRUE(it.Repeat(true));
    EXPECT_EQ(it.GetRecordTime().GetMjdTime().seconds, 1);
    CRUXTime t(sMjdTime{kIterDay, 2.5});
    ASSERT_TRUE(it.SkipUntil(t, 0));
    ASSERT_TRUE(it.Next(true));
    EXPECT_EQ(it.GetRecordTime().GetMjdTime().seconds, 3);
}

TEST(DbIterator, HeartbeatGaps)
{
    TempDir dir;
    const std::string path = dir.Write("r.db", MakeRecording({0, 1, 2, 10, 11, 30}).image);
    Opened o;
    ASSERT_TRUE(o.Open(path));
    CRUXTime first, last;
    std::vector<sHeartbeatGap> gaps;
    int end = -1;
    ASSERT_TRUE(o.db.GetHeartbeatGaps(o.header, first, last, gaps, 5.0, &end));
    EXPECT_EQ(end, CDbIterator::StatusOk);
    EXPECT_FALSE(o.db.EventsCutShort());
    EXPECT_EQ(first.GetMjdTime().seconds, 0);
    EXPECT_EQ(last.GetMjdTime().seconds, 30);
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0].start.GetMjdTime().seconds, 2);
    EXPECT_EQ(gaps[0].end.GetMjdTime().seconds, 10);
    EXPECT_EQ(gaps[1].start.GetMjdTime().seconds, 11);
    EXPECT_EQ(gaps[1].end.GetMjdTime().seconds, 30);
}

// A chain that breaks in the middle gives the heartbeats up to the break and
// tells that it did not reach its end; so does one whose file ends inside its
// event block, which tells that it is cut short.
TEST(DbIterator, HeartbeatGapsTellAChainThatDoesNotReachItsEnd)
{
    TempDir dir;
    // The fourth record links past the event block.
    const std::string broken = dir.Write("broken.db", MakeRecording({0, 1, 2, 3, 4, 5}, {{3, 0x7fffff00}}).image);
    Bytes cut = MakeRecording({0, 1, 2, 3}).image;
    cut.resize(cut.size() - 48 - 8 - 10); // the block behind, and 10 bytes of the last record
    const std::string cutPath = dir.Write("cut.db", cut);
    for (const auto& [path, lastSecond, isCut] : {std::tuple{broken, 2.0, false}, std::tuple{cutPath, 2.0, true}})
    {
        SCOPED_TRACE(path);
        CRUXDatabase db;
        ASSERT_TRUE(db.Open(path.c_str(), true, false, 0));
        CHdrList header;
        ASSERT_TRUE(db.ReadHeader(0, &header, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
        ASSERT_TRUE(db.Open(path.c_str(), true, false, 0));
        CRUXTime first, last;
        std::vector<sHeartbeatGap> gaps;
        int end = -1;
        ASSERT_TRUE(db.GetHeartbeatGaps(header, first, last, gaps, 5.0, &end));
        EXPECT_EQ(end, CDbIterator::StatusDamaged);
        EXPECT_EQ(last.GetMjdTime().seconds, lastSecond);
        EXPECT_EQ(db.EventsCutShort(), isCut);
    }
}

// Run events: the 112-byte records of the record-151 chain whose time is
// valid; the walk must reach the chain's end.
TEST(DbIterator, RunEvents)
{
    auto build = [](bool damaged) {
        Bytes events(8, 0);
        const double seconds[3] = {10.0, -1.0, 30.0}; // the second has no time
        for (int i = 0; i < 3; ++i)
        {
            Bytes r(112, BYTE(i + 1));
            int32_t link = i < 2 ? 8 + (i + 1) * 112 : -1;
            if (damaged && i == 1)
                link = 8; // back to the first
            std::memcpy(&r[0], &link, 4);
            std::memcpy(&r[8], &kIterDay, 4);
            std::memcpy(&r[16], &seconds[i], 8);
            events.insert(events.end(), r.begin(), r.end());
        }
        Bytes hdr;
        const Bytes version = VersionPayload();
        PutRecord33(hdr, 151, version, 0, 8);
        DbBuilder b;
        b.Add(33, hdr).Add(7, events);
        return b.Image();
    };
    for (bool damaged : {false, true})
    {
        SCOPED_TRACE(damaged);
        TempDir dir;
        Opened o;
        ASSERT_TRUE(o.Open(dir.Write("r.db", build(damaged))));
        std::vector<std::vector<BYTE>> events;
        EXPECT_EQ(o.db.GetRunEvents(o.header, events), !damaged);
        ASSERT_EQ(events.size(), damaged ? 1u : 2u);
        EXPECT_EQ(events[0].size(), 112u);
        EXPECT_EQ(events[0][4], 1);
        if (!damaged)
        {
            EXPECT_EQ(events[1][4], 3);
        }
    }
}

// A chain longer than the read-ahead window: every record delivered is the
// file's own bytes, also the one delivered last when a skip reads on past the
// window it was delivered from.
TEST(DbIterator, RecordsAcrossReadAheadWindows)
{
    constexpr size_t kRecords = 6 * 1024 * 1024 / 24; // more than one window
    std::vector<double> seconds(kRecords);
    for (size_t i = 0; i < kRecords; ++i)
        seconds[i] = double(i);
    const IterRecording rec = MakeRecording(seconds);
    TempDir dir;
    const std::string path = dir.Write("long.db", rec.image);
    Opened o;
    ASSERT_TRUE(o.Open(path));

    CDbIterator it(o.db, o.header, 149, 1);
    size_t n = 0;
    while (it.Next(false))
    {
        ASSERT_LT(n, kRecords);
        ASSERT_EQ(it.GetRecordSize(), 24u);
        ASSERT_EQ(std::memcmp(it.GetRecord(), rec.image.data() + rec.recordStarts[n], 24), 0) << n;
        // Progress follows the walk through the file, half-way at the
        // middle record.
        if (n == kRecords / 2)
        {
            EXPECT_NEAR(it.GetProgress(), 50, 1);
        }
        ++n;
    }
    EXPECT_EQ(n, kRecords);
    EXPECT_EQ(it.GetStatus(), CDbIterator::StatusOk);

    CDbIterator skip(o.db, o.header, 149, 1);
    ASSERT_TRUE(skip.Next(false));
    ASSERT_TRUE(skip.Next(false)); // the first one in the window
    const Bytes delivered(skip.GetRecord(), skip.GetRecord() + 24);
    ASSERT_TRUE(skip.SkipUntil(CRUXTime(sMjdTime{kIterDay, double(kRecords - 2)}), 0));
    EXPECT_EQ(Bytes(skip.GetRecord(), skip.GetRecord() + 24), delivered) << "the delivered record stays";
    EXPECT_EQ(skip.GetRecordTime().GetMjdTime().seconds, 1.0);
    ASSERT_TRUE(skip.Next(false));
    EXPECT_EQ(skip.GetRecordTime().GetMjdTime().seconds, double(kRecords - 1));
    ASSERT_TRUE(skip.Repeat(false));
    EXPECT_EQ(skip.GetRecordTime().GetMjdTime().seconds, double(kRecords - 1));
}

// Long walks read ahead on a thread of their own: the records delivered, the
// place a cut-off file ends the walk and the status are the same as when the
// walk reads every window itself, also when the chain jumps over more than a
// window at a time, so that windows read ahead are passed by.
TEST(DbIterator, ReadAheadDeliversWhatAWalkOfItsOwnReads)
{
    constexpr size_t kRecords = 5 * 1024 * 1024 / 24;
    std::vector<double> seconds(kRecords);
    for (size_t i = 0; i < kRecords; ++i)
        seconds[i] = double(i);
    const auto at = [](size_t record) { return int32_t(8 + record * 24); };
    // Every 5000th record links 20,000 records (480 KB) on.
    std::vector<std::pair<size_t, int32_t>> jumps;
    for (size_t i = 4000; i + 20000 < kRecords; i += 25000)
        jumps.push_back({i, at(i + 20000)});
    struct Case
    {
        const char* name;
        std::vector<std::pair<size_t, int32_t>> links;
        size_t cutAt; // file length kept, 0 whole
    };
    const Case cases[] = {
        {"dense chain", {}, 0},
        {"chain jumping past windows", jumps, 0},
        {"file cut inside a record", {}, 4 * 1024 * 1024 + 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        IterRecording rec = MakeRecording(seconds, c.links);
        if (c.cutAt != 0)
            rec.image.resize(c.cutAt);
        TempDir dir;
        Opened o;
        ASSERT_TRUE(o.Open(dir.Write("long.db", rec.image)));
        std::vector<size_t> delivered[2];
        int status[2] = {-1, -1};
        for (int readAhead = 0; readAhead < 2; ++readAhead)
        {
            CDbIterator::SetReadAheadEnabled(readAhead == 1);
            CDbIterator it(o.db, o.header, 149, 1);
            while (it.Next(false))
            {
                const size_t index = size_t(it.GetRecordTime().GetMjdTime().seconds);
                ASSERT_LT(index, kRecords);
                ASSERT_LE(rec.recordStarts[index] + 24, rec.image.size());
                ASSERT_EQ(std::memcmp(it.GetRecord(), rec.image.data() + rec.recordStarts[index], 24), 0) << index;
                delivered[readAhead].push_back(index);
            }
            status[readAhead] = it.GetStatus();
        }
        CDbIterator::SetReadAheadEnabled(true);
        EXPECT_EQ(delivered[1], delivered[0]);
        EXPECT_EQ(status[1], status[0]);
        if (c.cutAt == 0)
        {
            EXPECT_EQ(status[1], CDbIterator::StatusOk);
            EXPECT_EQ(delivered[1].size(), kRecords - c.links.size() * 19999);
        }
        else
        {
            EXPECT_EQ(status[1], CDbIterator::StatusDamaged);
            EXPECT_EQ(delivered[1].back(), (c.cutAt - rec.recordStarts[0]) / 24 - 1);
        }
    }
}
