/*
 * Tests the list of databases for a batch replay and the calculator that measures replay speed and
 * places the current fix or time against a range. Entries are built at second offsets from one
 * fixed instant, so that expected gaps and totals can be read off the numbers. Link sorts the
 * entries by start and writes their chain numbers and chain bits; the window and played-time
 * checks then work on that sorted list. The calculator is fed pairs of data time and wall time
 * through Check, which samples the speed and answers 0, 1 or 2 for before, inside and past the
 * range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Core/session/CtrlBatch.h"
#include "Core/session/ReplaySpeedCalc.h"

namespace
{
const CRUXTime kBatchT0(2024, 5, 1, 10, 0, 0.0);

// A database recorded from start to end (seconds after kBatchT0) whose first
// data comes `lead` seconds after its start.
std::unique_ptr<CBatchEntry> BatchDatabase(const char* name, double start, double end, int history = 1,
                                           double lead = 0.0)
{
    auto e = std::make_unique<CBatchEntry>();
    e->m_database = name;
    e->m_start = kBatchT0 + start;
    e->m_firstData = kBatchT0 + start + lead;
    e->m_end = kBatchT0 + end;
    // The history number becomes the seconds of the history time, so entries with 1 and 2 differ
    // by one second there, enough to keep them from chaining.
    e->m_historyTime = CRUXTime(2024, 4, 30, 8, 0, double(history));
    return e;
}

std::vector<std::string> BatchOrder(const CCtrlBatch& batch)
{
    std::vector<std::string> names;
    for (int i = 0; i < batch.GetCount(); ++i)
        names.push_back(batch.GetEntry(i)->m_database);
    return names;
}
} // namespace

TEST(CtrlBatch, ResetAndAccessorsOfAnEmptyListAndBadIndexes)
{
    CBatchEntry e;
    EXPECT_EQ(CBatchEntry::kSelected, e.m_flags);
    EXPECT_EQ(-1, e.m_chainNumber);
    EXPECT_EQ(-1, e.m_formatVersion);
    EXPECT_EQ(-1, e.m_firstFix);
    EXPECT_FALSE(e.GetStartTime().IsValid());

    CCtrlBatch batch;
    EXPECT_EQ(0, batch.GetFirstFix());
    EXPECT_EQ(0, batch.GetLastFix());
    EXPECT_FALSE(batch.GetStartTime().IsValid());
    EXPECT_FALSE(batch.GetEndTime().IsValid());
    batch.Link(1.0); // an empty list is left alone
    batch.Add(BatchDatabase("a", 0, 10));
    // A null entry is not added, and the indexes -1 and 1 lie outside a list of one, so the count
    // stays 1.
    batch.Add(static_cast<CBatchEntry*>(nullptr));
    batch.Remove(-1);
    batch.Remove(1);
    EXPECT_EQ(1, batch.GetCount());
    EXPECT_EQ(nullptr, batch.GetEntry(1));
    EXPECT_EQ(nullptr, batch.GetEntry(-1));
    batch.Remove(0);
    EXPECT_EQ(0, batch.GetCount());
}

TEST(CtrlBatch, LinkSortsAndChainsByGapAndHistoryTime)
{
    struct Case
    {
        const char* what;
        // Each database: start, end, history, lead of first data.
        std::vector<std::array<double, 4>> databases;
        std::vector<int> chains;
        std::vector<uint32_t> bits;
    };
    // Bit 0x10 marks membership of a chain, 0x20 its first entry and 0x40 its last: 0x30 is first,
    // 0x50 last, 0x10 in between, and an entry on its own has none of them.
    const uint32_t lone = 0, first = 0x30, middle = 0x10, last = 0x50;
    // Two neighbours chain when the time from the end of one to the first data of the next is less
    // than 1 s either way and their history times agree. An end at 10 and data at 9.5 give -0.5
    // and chain; data at 11 gives exactly 1 and does not; a start at 5 with a lead of 5.2 gives
    // 10.2 and chains.
    const std::vector<Case> cases = {
        {"one database", {{0, 10, 1, 0}}, {0}, {lone}},
        {"three following 0.4 s apart",
         {{0, 10, 1, 0}, {10.4, 20, 1, 0}, {20.4, 30, 1, 0}},
         {0, 1, 2},
         {first, middle, last}},
        {"a gap of exactly 1 s starts anew", {{0, 10, 1, 0}, {11, 20, 1, 0}}, {0, 0}, {lone, lone}},
        {"overlap under 1 s still chains", {{0, 10, 1, 0}, {9.5, 20, 1, 0}}, {0, 1}, {first, last}},
        {"the first data decides, not the start", {{0, 10, 1, 0}, {5, 20, 1, 5.2}}, {0, 1}, {first, last}},
        {"other history time never chains", {{0, 10, 1, 0}, {10.4, 20, 2, 0}}, {0, 0}, {lone, lone}},
        {"two runs",
         {{0, 10, 1, 0}, {10.5, 20, 1, 0}, {40, 50, 1, 0}, {50.5, 60, 1, 0}},
         {0, 1, 0, 1},
         {first, last, first, last}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCtrlBatch batch;
        // Added in reverse so that the sort has work to do.
        for (size_t i = c.databases.size(); i-- > 0;)
        {
            const auto& d = c.databases[i];
            batch.Add(BatchDatabase(std::to_string(i).c_str(), d[0], d[1], int(d[2]), d[3]));
            // Add appends and sorting waits for Link, so the last index is the entry just added.
            batch.GetEntry(batch.GetCount() - 1)->m_flags |= 0x70; // stale chain bits are rewritten
        }
        batch.Link(1.0);
        ASSERT_EQ(int(c.chains.size()), batch.GetCount());
        for (int i = 0; i < batch.GetCount(); ++i)
        {
            // The names are the positions in the case's list, which is in time order, so name and
            // index must agree after the sort.
            EXPECT_EQ(std::to_string(i), batch.GetEntry(i)->m_database);
            EXPECT_EQ(c.chains[size_t(i)], batch.GetEntry(i)->m_chainNumber) << i;
            // Link replaces the chain bits and leaves the selection bit as it was.
            EXPECT_EQ(c.bits[size_t(i)] | CBatchEntry::kSelected, batch.GetEntry(i)->m_flags) << i;
        }
    }
}

TEST(CtrlBatch, EqualStartTimesKeepBothEntries)
{
    CCtrlBatch batch;
    batch.Add(BatchDatabase("a", 0, 10));
    batch.Add(BatchDatabase("b", 0, 12));
    batch.Link(1.0);
    auto order = BatchOrder(batch);
    // Sorting the names keeps the check free of which of two equal starts comes first; what
    // matters is that neither entry is lost.
    std::sort(order.begin(), order.end());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), order);
}

TEST(CtrlBatch, HeartbeatGapWithMargin)
{
    CBatchEntry e;
    EXPECT_FALSE(e.IsInHeartbeatGap(kBatchT0, 1.0));
    // With a margin of 1 s the gap from 0 to 5 widens to -1 to 6, both ends excluded: 5.9 is
    // inside, 6.0 is not.
    e.m_heartbeatGaps.push_back({kBatchT0, kBatchT0 + 5.0});
    const struct
    {
        double at;
        bool inside;
    } cases[] = {{-0.5, true}, {5.9, true}, {2.0, true}, {-1.0, false}, {6.0, false}, {-3.0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, e.IsInHeartbeatGap(kBatchT0 + c.at, 1.0)) << c.at;
}

TEST(CtrlBatch, WindowTotalsAndPlayedTime)
{
    CCtrlBatch batch;
    batch.Add(BatchDatabase("a", 0, 100));
    batch.Add(BatchDatabase("b", 200, 300));
    batch.Add(BatchDatabase("c", 400, 500));
    batch.Link(1.0);
    EXPECT_EQ(kBatchT0, batch.GetStartTime());
    EXPECT_EQ(kBatchT0 + 500.0, batch.GetEndTime());

    // The window covers the second half of "a" and the first half of "b"; "c"
    // lies beyond it.
    batch.SetWindow(kBatchT0 + 50.0, kBatchT0 + 250.0);
    // 50 s of "a" and 50 s of "b" count; the empty stretch from 100 to 200 between them does not.
    EXPECT_DOUBLE_EQ(100.0, batch.m_totalSeconds);
    const struct
    {
        double now, played;
    } cases[] = {{0, 0}, {50, 0}, {80, 30}, {150, 50}, {220, 70}, {250, 100}, {290, 100}, {600, 100}};
    // Played time stands still outside the recordings. At 150 it stays at the 50 s of "a", at 220
    // it is 50 + 20 = 70, and past the window's end at 250 it remains 100.
    for (const auto& c : cases)
    {
        batch.UpdatePlayed(kBatchT0 + c.now);
        EXPECT_DOUBLE_EQ(c.played, batch.m_playedSeconds) << c.now;
    }
    batch.Clear();
    EXPECT_EQ(0, batch.GetCount());
    EXPECT_EQ(0.0, batch.m_totalSeconds);
    EXPECT_FALSE(batch.GetWindowFrom().IsValid());
}

TEST(ReplaySpeedCalc, CheckSamplesThenTellsWhereTheFixLies)
{
    ReplaySpeedCalc calc;
    // The fixes run downwards here, from 300 to 50, so "before the range" means a higher number.
    // With 200 to 100 as the range, 201 gives 0 and 101 gives 1, while the stop fix 100 itself
    // already gives 2.
    calc.SetDatabaseBounds(300, 50, kBatchT0, kBatchT0 + 3600);
    calc.Mode = 1;
    calc.From = calc.To = 1;
    calc.FromFix = 200;
    calc.ToFix = 100;
    const CRUXTime wall(2026, 1, 1, 0, 0, 0.0);
    // Descending fixes, data advancing 2 s per wall second.
    const struct
    {
        int fix, expected;
    } fixes[] = {{201, 0}, {150, 1}, {101, 1}, {100, 2}};
    int i = 0;
    for (const auto& f : fixes)
    {
        EXPECT_EQ(f.expected, calc.Check(f.fix, kBatchT0 + 2.0 * i, wall + 1.0 * i)) << f.fix;
        ++i;
    }
    // The four calls above and these bring the count to 39 samples, for which the speed still
    // reads 0. The 40th makes it 2.0.
    for (; i < 39; ++i)
        calc.Check(150, kBatchT0 + 2.0 * i, wall + 1.0 * i);
    EXPECT_EQ(0.0, calc.GetSpeedFactor());
    calc.Check(150, kBatchT0 + 2.0 * i, wall + 1.0 * i);
    EXPECT_DOUBLE_EQ(2.0, calc.GetSpeedFactor());

    // An invalid time takes no sample but becomes the current time and is
    // still placed.
    EXPECT_EQ(1, calc.Check(150, CRUXTime(), wall + 100.0));
    EXPECT_FALSE(calc.GetCurrentTime().IsValid());
    EXPECT_EQ(40u, calc.GetSampleCount());
    EXPECT_DOUBLE_EQ(2.0, calc.GetSpeedFactor());

    // Time span with only the stop bound.
    calc.Mode = 2;
    // The start bound is switched off while To is still on from above. Unlike the stop fix, the
    // stop time itself still lies inside: 1000.0 gives 1 and 1000.5 gives 2. Fix 0 plays no part
    // in this mode.
    calc.From = 0;
    calc.ToTime = kBatchT0 + 1000.0;
    EXPECT_EQ(1, calc.Check(0, kBatchT0 + 1000.0, wall + 200.0));
    EXPECT_EQ(2, calc.Check(0, kBatchT0 + 1000.5, wall + 201.0));
}
