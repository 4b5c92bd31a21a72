/*
 * Builds small database images in memory, writes them to a temporary directory and checks how
 * CRUXContainerCollection loads, orders and rejects them. One builder gives a single heartbeat at
 * a chosen hour, the other a chain with one record per listed hour. The hour in the history block
 * decides the place of a database in the collection, while the hour in the event block is what an
 * iterator delivers, so the tests can compare both as plain hour numbers. Load comes first in each
 * test, because the later checks work on what it kept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libraries/core/TimeConversion.h"
#include "libraries/database/DbContainer.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/tests/db_builder.h"

using namespace dbtest;

namespace
{

// A recorded database whose history has entry 2 (made from a template at
// templateHour) and, when recordedHour >= 0, entry 3 ending at that hour; its
// heartbeat chain has one record at the recorded hour.
Bytes Recording(int templateHour, int recordedHour)
{
    // The history block is a full table of kEntryCount entries indexed by action, so the unused
    // ones are written too, as zeros.
    std::vector<sHisEntry> entries(CHisList::kEntryCount);
    std::memset(entries.data(), 0, entries.size() * sizeof(sHisEntry));
    auto set = [&](int action, int startHour, int endHour) {
        sHisEntry& e = entries[size_t(action)];
        e.version = 1;
        e.action = action;
        e.start = SYSTEMTIME{2026, 12, 4, 17, WORD(startHour), 0, 0, 0};
        e.end = SYSTEMTIME{2026, 12, 4, 17, WORD(endHour), 0, 0, 0};
        // Entry 0 counts the filled entries in its reserved field: 2 for a recorded database, 1
        // when only the template entry is set.
        entries[0].reserved++;
    };
    set(2, templateHour, templateHour);
    // Hour 10 gives an entry from 9 to 10. With -1 entry 3 stays zero, and the collection lists
    // such a database as failed.
    if (recordedHour >= 0)
        set(3, recordedHour - 1, recordedHour);
    Bytes history(entries.size() * sizeof(sHisEntry));
    std::memcpy(history.data(), entries.data(), history.size());

    Bytes events(24, 0);
    // Day 61391 as a modified Julian date is 17 December 2026, the day of the history entries, so
    // both blocks tell the same time. The link -1 ends the chain after this one record.
    const int32_t link = -1, day = 61391;
    const double seconds = 3600.0 * recordedHour;
    std::memcpy(&events[0], &link, 4);
    std::memcpy(&events[8], &day, 4);
    std::memcpy(&events[16], &seconds, 8);
    const Bytes version = VersionPayload();
    Bytes hdr;
    PutRecord33(hdr, 151, version);
    // The last argument is the offset of the chain's first record in block 7, here 0 because the
    // heartbeat stands at the very start of the block.
    PutRecord33(hdr, 149, Bytes(size_t(GetHdrRecordSize(149)), 0), 0, 0);
    DbBuilder b;
    b.Add(33, hdr).Add(35, history).Add(7, events);
    return b.Image();
}

// A recording holding the chain of a range observation (record 65, type 1,
// number 5): one record per given hour, then the heartbeat and history of
// Recording() so that the collection keeps it, ordered by its last hour.
Bytes RangeRecording(const std::vector<int>& hours)
{
    int fixed = 0, tail = 0;
    GetEventRecordSize(94, &fixed, &tail);
    const int timeAt = GetEventRecordFixedTimeOffset(94);
    Bytes events(size_t(fixed) * hours.size(), 0);
    for (size_t i = 0; i < hours.size(); ++i)
    {
        // A link is the offset of the next record from the start of the block: for three hours one
        // and two times the fixed size, then -1.
        const int32_t link = i + 1 < hours.size() ? int32_t((i + 1) * size_t(fixed)) : -1;
        const sMjdTime t{61391, 3600.0 * hours[i]};
        std::memcpy(&events[i * size_t(fixed)], &link, 4);
        std::memcpy(&events[i * size_t(fixed) + size_t(timeAt)], &t, sizeof t);
    }
    std::vector<sHisEntry> entries(CHisList::kEntryCount);
    std::memset(entries.data(), 0, entries.size() * sizeof(sHisEntry));
    sHisEntry& e = entries[3];
    e.version = 1;
    e.action = 3;
    e.start = SYSTEMTIME{2026, 12, 4, 17, 0, 0, 0, 0};
    // The list of hours must not be empty, since back() is taken here.
    e.end = SYSTEMTIME{2026, 12, 4, 17, WORD(hours.back()), 0, 0, 0};
    entries[0].reserved = 1;
    Bytes history(entries.size() * sizeof(sHisEntry));
    std::memcpy(history.data(), entries.data(), history.size());

    sHdrObservationRecord range{};
    range.type = 1;
    range.number = 5;
    std::strcpy(range.name, "Range");
    Bytes r65(sizeof range);
    std::memcpy(r65.data(), &range, sizeof range);
    Bytes hdr;
    PutRecord33(hdr, 151, VersionPayload());
    PutRecord33(hdr, 65, r65, 0, 0);
    DbBuilder b;
    b.Add(33, hdr).Add(35, history).Add(43, Bytes{}).Add(7, events);
    return b.Image();
}

} // namespace

TEST(RUXContainerCollection, IteratorsOverAnObservationOfEveryDatabase)
{
    TempDir dir;
    // The later recording is listed first, so the ascending hours expected below come from the
    // collection's order and not from that of the paths.
    const std::vector<std::string> paths = {
        dir.Write("later.db", RangeRecording({4, 5})),
        dir.Write("earlier.db", RangeRecording({1, 2, 3})),
    };
    CRUXContainerCollection collection;
    ASSERT_TRUE(collection.Load(paths, true, false, CRUXContainer::FlagDefinitions));
    // The definition is looked up in the first database only, yet its id and its pointer must both
    // lead to the chains of the two databases.
    const sObsDef* range = nullptr;
    for (const sObsDef* o : collection.At(0).observations)
        if (o->number == 5)
            range = o;
    ASSERT_NE(range, nullptr) << "the observations are built on load";

    // Walks the iterator to its end and so uses it up; every comparison below needs a fresh one.
    auto hoursOf = [](CDbIterator& it) {
        std::vector<int> hours;
        while (it.Next(false))
            hours.push_back(int(it.GetRecordTime().GetMjdTime().seconds / 3600));
        return hours;
    };
    const std::vector<int> all{1, 2, 3, 4, 5};
    CDbIterator byId(collection, range->id, true);
    EXPECT_EQ(byId.GetEntryCount(), 2);
    EXPECT_EQ(hoursOf(byId), all);
    CDbIterator byDefinition(collection, range);
    EXPECT_EQ(hoursOf(byDefinition), all);
    CDbIterator byRecord(collection, 65, 1);
    EXPECT_EQ(hoursOf(byRecord), all);

    // An id that no observation has leaves the iterator without entries. The status tells this
    // before the first Next.
    CDbIterator unknown(collection, range->id + 1000, false);
    EXPECT_EQ(unknown.GetEntryCount(), 0);
    EXPECT_EQ(unknown.GetStatus(), CDbIterator::StatusNoChain);
    EXPECT_FALSE(unknown.Next(false));

    // Without the definition flag no observations are read: nothing to resolve.
    CRUXContainerCollection bare;
    ASSERT_TRUE(bare.Load(paths, false, false, 0));
    EXPECT_EQ(bare.At(0).observations.GetCount(), 0);
    CDbIterator none(bare, range->id, false);
    EXPECT_EQ(none.GetStatus(), CDbIterator::StatusNoChain);
}

TEST(RUXContainerCollection, OrdersByRecordedTimeAndListsFailures)
{
    TempDir dir;
    const std::vector<std::string> paths = {
        dir.Write("ten.db", Recording(8, 10)),  dir.Write("nine.db", Recording(8, 9)),
        dir.Write("none.db", Recording(8, -1)), dir.Write("eleven.db", Recording(8, 11)),
        dir.Write("bad.db", Bytes{1, 2, 3}),
    };
    CRUXContainerCollection collection;
    // One bad path makes the result false, but the good ones are still kept, here three of five.
    // none.db has no entry 3 and bad.db is only three bytes long.
    EXPECT_FALSE(collection.Load(paths, true, false, 0));
    ASSERT_EQ(collection.GetCount(), 3u);
    EXPECT_EQ(collection.GetFailedPaths(), (std::vector<std::string>{paths[2], paths[4]}));
    // The recordings end at 9, 10 and 11, so nine.db moves ahead of ten.db, which was listed
    // first.
    EXPECT_EQ(std::string(collection.At(0).database.GetName().GetString()), "nine.db");
    EXPECT_EQ(std::string(collection.At(2).database.GetName().GetString()), "eleven.db");
    EXPECT_EQ(CRUXTimeToSystemTime(collection.GetStartTime()).wHour, 8) << "entry 3 of nine.db starts at 8";

    // The kept databases stay open: one walk over the three in time order.
    CDbIterator it(collection.Sources(), 149, 1);
    std::vector<int> hours;
    while (it.Next(false))
        hours.push_back(int(it.GetRecordTime().GetMjdTime().seconds / 3600));
    EXPECT_EQ(hours, (std::vector<int>{9, 10, 11}));

    // Kept open for writing, exclusively: another writer gets read only.
    CRUXDatabase other;
    // The second open of ten.db succeeds, so the return value alone does not tell a caller that
    // writing is impossible.
    ASSERT_TRUE(other.Open(paths[0].c_str(), false, true, 0));
    EXPECT_TRUE(other.IsReadOnlyFallback());
}

TEST(RUXContainerCollection, SameTemplateOnly)
{
    TempDir dir;
    const std::vector<std::string> paths = {
        dir.Write("a.db", Recording(8, 10)),
        dir.Write("b.db", Recording(7, 9)), // another template
        dir.Write("c.db", Recording(8, 11)),
    };
    CRUXContainerCollection collection;
    // b.db ends at 9 and would come first by time, yet it is the one dropped: the earliest
    // recording does not set the template that the others must match.
    EXPECT_FALSE(collection.Load(paths, false, true, 0));
    ASSERT_EQ(collection.GetCount(), 2u);
    EXPECT_EQ(collection.GetFailedPaths(), (std::vector<std::string>{paths[1]}));
    // Without b.db the same collection object reports success, so a failure of an earlier load
    // does not stick. An empty list of paths counts as a failure.
    EXPECT_TRUE(collection.Load({paths[0], paths[2]}, false, true, 0));
    EXPECT_FALSE(collection.Load({}, false, false, 0));
}
