// The batch list of a processing run: entries filled from recorded databases
// written here block by block, their order and chains, and the entry the
// document hands the worker.
#include "Core/app/BatchDatabases.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/ControllerDoc.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HisList.h"
#include "libraries/database/tests/db_builder.h"
#include "libraries/ui/base/MessageBoxCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace dbtest;

namespace
{
constexpr int32_t kDay = 61000;

void PutTime(Bytes& r, size_t at, double seconds)
{
    std::memcpy(&r[at], &kDay, 4);
    std::memcpy(&r[at + 8], &seconds, 8);
}

// Appends a chain of records of `size` bytes to the event block: the link to
// the next record at byte 0, `fill` writes the rest. Returns the first
// record's offset (-1 for none).
int32_t AppendChain(Bytes& events, size_t size, size_t count, const std::function<void(Bytes&, size_t)>& fill)
{
    if (count == 0)
        return -1;
    const int32_t start = int32_t(events.size());
    for (size_t i = 0; i < count; ++i)
    {
        Bytes r(size, 0);
        const int32_t link = i + 1 < count ? start + int32_t((i + 1) * size) : -1;
        std::memcpy(&r[0], &link, 4);
        fill(r, i);
        events.insert(events.end(), r.begin(), r.end());
    }
    return start;
}

struct sRecording
{
    std::vector<double> heartbeats;
    int32_t firstFix = 100;
    std::vector<double> runEvents;
    std::string sailedLine;
    double historySeconds = -1; // -1: no history entry of action 2
    int32_t build = 18;
};

// A recorded database: header records 151 (version, with the run events),
// 149 (heartbeats), 215 (cycle events, one per heartbeat, numbered on from
// firstFix) and 176 (the sailed line); the event block; the version word and
// the history.
Bytes RecordedDatabase(const sRecording& rec)
{
    Bytes events(8, 0xEE); // no chain starts at 0
    const int32_t runs =
        AppendChain(events, 112, rec.runEvents.size(), [&](Bytes& r, size_t i) { PutTime(r, 8, rec.runEvents[i]); });
    const int32_t beats =
        AppendChain(events, 24, rec.heartbeats.size(), [&](Bytes& r, size_t i) { PutTime(r, 8, rec.heartbeats[i]); });
    const int32_t cycles = AppendChain(events, 56, rec.heartbeats.size(), [&](Bytes& r, size_t i) {
        const int32_t number = rec.firstFix + int32_t(i);
        std::memcpy(&r[4], &number, 4);
        PutTime(r, 32, rec.heartbeats[i]);
    });
    Bytes hdr;
    PutRecord33(hdr, 151, VersionPayload(700, rec.build), 0, runs);
    PutRecord33(hdr, 149, Bytes(size_t(GetHdrRecordSize(149)), 0), 0, beats);
    PutRecord33(hdr, 215, Bytes(size_t(GetHdrRecordSize(215)), 0), 0, cycles);
    if (!rec.sailedLine.empty())
    {
        Bytes line(size_t(GetHdrRecordSize(176)), 0);
        std::memcpy(line.data(), rec.sailedLine.data(), std::min(line.size(), rec.sailedLine.size()));
        PutRecord33(hdr, 176, line);
    }
    Bytes history(sizeof(sHisEntry) * CHisList::kEntryCount, 0);
    if (rec.historySeconds >= 0)
    {
        sHisEntry e{};
        e.version = 1;
        e.action = 2;
        e.start = CRUXTimeToSystemTime(CRUXTime(sMjdTime{kDay, rec.historySeconds}));
        e.end = e.start;
        std::memcpy(&history[2 * sizeof e], &e, sizeof e);
    }
    DbBuilder b;
    b.Add(33, hdr).Add(7, events).Add(26, Bytes(4, 0)).Add(35, history);
    return b.Image();
}

CRUXTime At(double seconds)
{
    return CRUXTime(sMjdTime{kDay, seconds});
}
} // namespace

TEST(BatchDatabases, AnEntryTakesWhatItsDatabaseTells)
{
    TempDir dir;
    sRecording rec;
    rec.heartbeats = {10, 11, 12, 15, 16}; // one gap longer than a second
    rec.firstFix = 100;
    rec.runEvents = {11.5};
    rec.sailedLine = std::string(90, 'L'); // longer than the entry keeps
    rec.historySeconds = 3600;
    const std::string path = dir.Write("a.db", RecordedDatabase(rec));

    CBatchEntry e;
    ASSERT_TRUE(Rux::App::FillBatchEntry(e, path));
    EXPECT_EQ(path, e.m_database);
    EXPECT_EQ(4, e.m_leadingWord); // the block count
    EXPECT_EQ(18, e.m_formatVersion);
    EXPECT_EQ(0, e.m_layoutKind); // the current format needs no upgrade
    EXPECT_EQ(100, e.m_firstFix);
    EXPECT_EQ(104, e.m_lastFix);
    EXPECT_DOUBLE_EQ(0.0, e.m_start - At(10));
    EXPECT_DOUBLE_EQ(0.0, e.m_end - At(16));
    ASSERT_EQ(1u, e.m_heartbeatGaps.size());
    EXPECT_DOUBLE_EQ(0.0, e.m_heartbeatGaps[0].start - At(12));
    EXPECT_DOUBLE_EQ(0.0, e.m_heartbeatGaps[0].end - At(15));
    ASSERT_EQ(1u, e.m_runEvents.size());
    EXPECT_NEAR(0.0, e.m_firstData - At(11.5), 1e-6);
    EXPECT_EQ(std::string(CBatchEntry::kSailedLineChars, 'L'), e.m_sailedLine);
    EXPECT_NEAR(0.0, e.m_historyTime - At(3600), 1e-3);
    EXPECT_TRUE(e.IsInHeartbeatGap(At(13), 1.0));

    // Without run events the first data is the start; without the history
    // entry the history time is invalid.
    rec.runEvents.clear();
    rec.historySeconds = -1;
    ASSERT_TRUE(Rux::App::FillBatchEntry(e, dir.Write("b.db", RecordedDatabase(rec))));
    EXPECT_DOUBLE_EQ(0.0, e.m_firstData - At(10));
    EXPECT_FALSE(e.m_historyTime.IsValid());

    // A newer format still tells its version, for the caller to refuse.
    rec.build = 19;
    CBatchEntry newer;
    ASSERT_TRUE(Rux::App::FillBatchEntry(newer, dir.Write("c.db", RecordedDatabase(rec))));
    EXPECT_EQ(19, newer.m_formatVersion);
    EXPECT_EQ(0, newer.m_layoutKind);
    rec.build = 17;
    CBatchEntry older;
    ASSERT_TRUE(Rux::App::FillBatchEntry(older, dir.Write("d.db", RecordedDatabase(rec))));
    EXPECT_EQ(17, older.m_formatVersion);
    EXPECT_EQ(1, older.m_layoutKind);

    // Without heartbeats there is no time span to replay.
    rec.build = 18;
    rec.heartbeats.clear();
    CBatchEntry empty;
    EXPECT_FALSE(Rux::App::FillBatchEntry(empty, dir.Write("e.db", RecordedDatabase(rec))));
    EXPECT_EQ(18, empty.m_formatVersion);

    // A database that cannot be read keeps the unfilled values.
    CBatchEntry missing;
    EXPECT_FALSE(Rux::App::FillBatchEntry(missing, (dir.path / "none.db").string()));
    EXPECT_EQ(-1, missing.m_formatVersion);
    EXPECT_EQ(-1, missing.m_firstFix);
    EXPECT_FALSE(missing.m_start.IsValid());
}

// Three databases given out of order: two that continue one another (the
// second's first data 0.4 s after the first's end, same history time) and a
// later one on its own. The document opens them in the list's order, takes
// their fix range and span into the replay definition, and hands the worker
// the entry before its next-database index.
TEST(BatchDatabases, TheDocumentHandsTheWorkerTheEntryBeingPlayed)
{
    TempDir dir;
    auto write = [&](const char* name, std::vector<double> beats, int32_t firstFix, double firstRun) {
        sRecording rec;
        rec.heartbeats = std::move(beats);
        rec.firstFix = firstFix;
        rec.runEvents = {firstRun};
        rec.historySeconds = 100;
        return dir.Write(name, RecordedDatabase(rec));
    };
    const std::string late = write("late.db", {500, 501, 502}, 300, 500);
    const std::string first = write("first.db", {10, 11, 12}, 100, 10);
    const std::string second = write("second.db", {12.4, 13, 14}, 103, 12.4);

    CCtrlBatch batch;
    Rux::App::BuildBatchList(batch, {late, first, second});
    ASSERT_EQ(3, batch.GetCount());
    const struct
    {
        std::string database;
        int32_t chain;
        uint32_t bits;
    } order[] = {
        {first, 0, CBatchEntry::kChained | CBatchEntry::kChainFirst},
        {second, 1, CBatchEntry::kChained | CBatchEntry::kChainLast},
        {late, 0, 0},
    };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(order[i].database, batch.GetEntry(i)->m_database) << i;
        EXPECT_EQ(order[i].chain, batch.GetEntry(i)->m_chainNumber) << i;
        EXPECT_EQ(order[i].bits, batch.GetEntry(i)->m_flags & CBatchEntry::kChainBits) << i;
    }

    Rux::App::CControllerDoc doc;
    DocAccess::batchRun(doc) = true;
    doc.BatchRun().SetList(&batch);
    EXPECT_EQ(3, DocAccess::batchCount(doc));
    ASSERT_EQ(3u, DocAccess::batchEntries(doc).size());
    EXPECT_EQ(first, DocAccess::batchEntries(doc)[0].database);
    EXPECT_EQ(late, DocAccess::batchEntries(doc)[2].database);
    EXPECT_EQ(100, doc.Session().ReplayDef.GetDatabaseFirstFix());
    EXPECT_EQ(302, doc.Session().ReplayDef.GetDatabaseLastFix());
    EXPECT_DOUBLE_EQ(0.0, doc.Session().ReplayDef.GetDatabaseStartTime() - At(10));
    EXPECT_DOUBLE_EQ(0.0, doc.Session().ReplayDef.GetDatabaseEndTime() - At(502));

    // The next-database index counts the databases opened so far.
    const struct
    {
        int nextIndex;
        std::string played;
    } cases[] = {{0, ""}, {1, first}, {2, second}, {3, late}, {4, ""}};
    for (const auto& c : cases)
    {
        DocAccess::batchIndex(doc) = c.nextIndex;
        EXPECT_EQ(c.played, doc.Sessions().CopyCurrentBatchEntry().m_database) << c.nextIndex;
    }

    // A batch of one (a processing run) always plays its only entry; the
    // run's databases stay as they were.
    CCtrlBatch single;
    Rux::App::BuildBatchList(single, {first});
    DocAccess::batchRun(doc) = false;
    doc.BatchRun().SetList(&single);
    EXPECT_EQ(3, DocAccess::batchCount(doc));
    for (int index : {0, 1, 5})
        EXPECT_EQ(first, (DocAccess::batchIndex(doc) = index, doc.Sessions().CopyCurrentBatchEntry().m_database));
    doc.BatchRun().SetList(nullptr);
    EXPECT_EQ("", doc.Sessions().CopyCurrentBatchEntry().m_database);
}

// The format check of a batch run: which databases stay, which are upgraded,
// and a newer or unreadable one ending the run at once.
TEST(BatchDatabases, FormatCheckUpgradesAsAnsweredAndRefusesNewerFormats)
{
    struct sDb
    {
        int version;
        int layoutKind; // 1: needs the upgrade
    };
    const struct
    {
        const char* name;
        std::vector<sDb> databases;
        std::vector<int> answers;
        bool upgradeWorks;
        bool result;
        std::vector<std::string> remaining;
        int asked;
        std::vector<std::string> refused;
        std::vector<std::string> unreadable = {};
    } cases[] = {
        {"yes and no", {{18, 0}, {17, 1}, {17, 1}}, {IDYES, IDNO}, true, true, {"db0", "db1"}, 2, {}},
        {"yes to all", {{17, 1}, {3, 1}, {17, 1}}, {IDYESTOALL}, true, true, {"db0", "db1", "db2"}, 1, {}},
        {"older without the upgrade flag", {{10, 0}}, {}, true, true, {"db0"}, 0, {}},
        {"failed upgrade", {{17, 1}, {18, 0}}, {IDYES}, false, true, {"db1"}, 1, {}},
        {"nothing left", {{17, 1}}, {IDNO}, true, false, {}, 1, {}},
        {"newer format", {{18, 0}, {19, 0}, {17, 1}}, {IDYES}, true, false, {"db0", "db1", "db2"}, 0, {"db1"}},
        // A database that could not be read is told and left out; the
        // others are checked and kept.
        {"unreadable",
         {{-1, -1}, {18, 0}, {-1, -1}, {17, 1}},
         {IDYES},
         true,
         true,
         {"db1", "db3"},
         1,
         {},
         {"db0", "db2"}},
        {"only unreadable", {{-1, -1}}, {}, true, false, {}, 0, {}, {"db0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCtrlBatch batch;
        for (size_t i = 0; i < c.databases.size(); ++i)
        {
            auto e = std::make_unique<CBatchEntry>();
            e->m_database = "db" + std::to_string(i);
            e->m_formatVersion = c.databases[i].version;
            e->m_layoutKind = c.databases[i].layoutKind;
            batch.Add(std::move(e));
        }
        size_t asked = 0;
        std::vector<std::string> refused, upgraded, unreadable;
        Rux::App::sBatchCheckHooks hooks;
        hooks.unreadable = [&](const std::string& path) { unreadable.push_back(path); };
        hooks.askUpgrade = [&](const std::string&) { return asked < c.answers.size() ? c.answers[asked++] : IDNO; };
        hooks.upgrade = [&](const std::string& path) {
            upgraded.push_back(path);
            return c.upgradeWorks;
        };
        hooks.refuse = [&](const std::string& path) { refused.push_back(path); };
        EXPECT_EQ(c.result, Rux::App::CheckBatchDatabases(batch, hooks));
        std::vector<std::string> remaining;
        for (int i = 0; i < batch.GetCount(); ++i)
        {
            remaining.push_back(batch.GetEntry(i)->m_database);
            if (c.upgradeWorks && c.refused.empty())
            {
                EXPECT_TRUE(batch.GetEntry(i)->m_formatVersion == 18 || batch.GetEntry(i)->m_layoutKind == 0);
            }
        }
        EXPECT_EQ(c.remaining, remaining);
        EXPECT_EQ(size_t(c.asked), asked);
        EXPECT_EQ(c.refused, refused);
        EXPECT_EQ(c.unreadable, unreadable);
    }
}
