// Walking the pings and node data of a collection: the attribute selection
// the iterators share, pings in time and file order over more files than may
// be open at once, node states attached by time, record filters, progress and
// write-back through the in-place modifier, pings of mapped files read in
// place, each checked against the files read record by record.
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "libraries/kvt2/KVTFileCollection.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/PingIterator.h"
#include "libraries/kvt2/RefPositionIterator.h"
#include "libraries/kvt2/tests/collection_fixture.h"

using namespace Rux::KVT2;
using Rux::KVT2::Testing::ScanPings;
using Rux::KVT2::Testing::SurveyFolder;

namespace
{
constexpr double kIterT0 = 1.65e9;

struct Recorder : Rux::IProgress
{
    std::vector<double> fractions;
    bool OnProgress(Rux::ProgressInfo info) override
    {
        fractions.push_back(info.fraction);
        return true;
    }
};

std::vector<std::string> Names(const std::vector<const Attribute*>& list)
{
    std::vector<std::string> names;
    for (const Attribute* a : list)
        names.push_back(a->name);
    return names;
}

const Attribute* Named(const char* name)
{
    return attribute_registry().Find(name);
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(KVTIterator, AttributeSelectionFollowsFlagsAndRequests)
{
    KVTFileCollection empty;
    Recorder progress;
    PingIterator it(empty, progress);
    const std::vector<std::string> defaults = Names(KVTIterator::DefaultAttributes());
    ASSERT_EQ(defaults.size(), 16u);
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = defaults;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };

    // The iterator starts with raw footprints on.
    EXPECT_EQ(Names(it.GetEffectiveAttributes()), with({"PositionRaw", "TravelTime"}));
    it.Configure(false, false, false, false, {});
    EXPECT_EQ(Names(it.GetEffectiveAttributes()), defaults);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool raw, tpu, motion;
        std::vector<std::string> effective;
    } const steps[] = {
        {"asking for a travel time reads raw footprints", [&] { it.SetAttributes({Named("TravelTime")}); }, true, false,
         false, with({"PositionRaw", "TravelTime"})},
        {"and no longer once it is not asked for", [&] { it.SetAttributes({}); }, false, false, false, defaults},
        {"a flag set on its own survives", [&] { it.Configure(true, false, true, false, {}); }, true, false, false,
         with({"PositionRaw", "TravelTime"})},
        {"an empty request", [&] { it.SetAttributes({}); }, true, false, false, with({"PositionRaw", "TravelTime"})},
        {"a default is not repeated; the rest follow in request order",
         [&] {
             it.SetAttributes({Named("Intensity"), Named("Classification"), Named("TPU")});
         },
         true, true, false, with({"PositionRaw", "TravelTime", "TPU", "Classification"})},
        {"motion asked for stays on",
         [&] {
             it.SetAttributes({Named("Motion")});
             it.SetReadMotion(false);
         },
         true, false, true, with({"PositionRaw", "TravelTime", "PositionMode", "Motion"})},
        {"motion on its own",
         [&] {
             it.SetAttributes({});
             it.SetReadMotion(true);
         },
         true, false, true, with({"PositionRaw", "TravelTime", "PositionMode", "Motion"})},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(it.ReadsRaw(), s.raw);
        EXPECT_EQ(it.ReadsTpu(), s.tpu);
        EXPECT_EQ(it.ReadsMotion(), s.motion);
        EXPECT_EQ(Names(it.GetEffectiveAttributes()), s.effective);
    }
}

TEST(PingIterator, PingsOfManyFilesInOrderWithNodeDataAndWriteBack)
{
    SurveyFolder folder("ping_iteration");
    std::vector<std::string> paths;
    for (int i = 0; i < 121; ++i)
    {
        // File names run against the start times.
        paths.push_back(folder.AddLine("p" + std::to_string(1000 - i) + ".kvt", kIterT0 + 10.0 * i, 100.0 * (i % 11),
                                       50.0 * i, 2 + i % 3, 4));
        ASSERT_FALSE(paths.back().empty());
        // Every third file tells where its transducer is mounted.
        if (i % 3 == 0)
        {
            ASSERT_TRUE(SurveyFolder::AddConfiguration(paths.back(), 1));
        }
    }
    // What each file holds, read record by record, in start order.
    std::vector<Testing::ScannedPing> expected;
    std::vector<uint32_t> fileOf;
    for (size_t i = 0; i < paths.size(); ++i)
        for (auto& p : ScanPings(paths[i]))
        {
            expected.push_back(p);
            fileOf.push_back(uint32_t(i));
        }

    KVTFileCollection c(paths, false, false, 50);
    ASSERT_EQ(c.GetCount(), paths.size());
    ASSERT_EQ(c.GetEntry(0).FileName, paths[0]);
    Recorder progress;
    PingIterator it(c, progress);
    it.SetReadMotion(true);
    it.Restart();
    PingHolder holder;
    size_t n = 0;
    size_t withNode = 0;
    std::vector<std::array<uint32_t, 2>> written;
    while (it.Next(holder))
    {
        ASSERT_LT(n, expected.size());
        ASSERT_TRUE(holder.AsStoredPing());
        CPing& ping = *holder.StoredPing();
        const auto& e = expected[n];
        EXPECT_EQ(uint32_t(ping.GetFileIndex()), fileOf[n]);
        EXPECT_EQ(it.GetRecordLocation().position, e.position);
        EXPECT_EQ(ping.GetRecordIndex(), e.position);
        EXPECT_NEAR(ping.GetUnixTime(), e.unix_time, 1e-6);
        ASSERT_EQ(size_t(ping.GetFootprintCount()), e.footprints.size());
        for (size_t b = 0; b < e.footprints.size(); ++b)
            EXPECT_EQ(ping.GetFootprintPosition(int32_t(b)).x, e.footprints[b].x);
        // The node state of the ping's own time: its heading is the course
        // the generator gave that ping.
        const bool configured = fileOf[n] % 3 == 0;
        ASSERT_EQ(ping.GetNodeData() != nullptr, configured) << n;
        if (configured)
        {
            ++withNode;
            const int index = int(std::lround(e.unix_time - (kIterT0 + 10.0 * fileOf[n])));
            EXPECT_FLOAT_EQ(ping.GetNodeData()->Heading, float(10.0 * (index % 36)));
            EXPECT_EQ(ping.GetNodeData()->Time.GetTotalSeconds(), ping.GetTimeSeconds());
        }
        // Mark the first footprint of every fifth ping and write it back.
        const uint32_t before = ping.GetFootprintStatus(0)[0];
        if (n % 5 == 0)
        {
            ping.SetFootprintStatus(0, before | CPing::kMarkerA, 0x5678);
            ASSERT_NE(ping.GetFootprintStatus(0)[0], before);
            EXPECT_TRUE(it.WriteBack(ping));
        }
        written.push_back({ping.GetFootprintStatus(0)[0], ping.GetFootprintStatus(0)[1]});
        ++n;
    }
    EXPECT_EQ(n, expected.size());
    EXPECT_GT(withNode, 0u);
    EXPECT_LE(c.GetPool().GetRecentlyUsed().size(), 50u);
    // Progress went up in whole percentages to the end.
    ASSERT_FALSE(progress.fractions.empty());
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
    EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0);
    EXPECT_LE(progress.fractions.size(), 102u);

    // Written back in place: a second pass reads the marks, and only them.
    it.Restart();
    CPing ping;
    n = 0;
    while (it.NextPing(ping))
    {
        const uint32_t* status = ping.GetFootprintStatus(0);
        ASSERT_LT(n, written.size());
        EXPECT_EQ(status[0], written[n][0]) << n;
        EXPECT_EQ(status[1], written[n][1]) << n;
        EXPECT_EQ((status[0] & CPing::kMarkerA) != 0, n % 5 == 0) << n;
        ++n;
    }
    EXPECT_EQ(n, expected.size());

    // A read-only collection refuses.
    KVTFileCollection readOnly(std::vector<std::string>{paths[0]}, true, false);
    PingIterator ro(readOnly, progress);
    ASSERT_TRUE(ro.NextPing(ping));
    EXPECT_FALSE(ro.WriteBack(ping));
}

// Open reads files opened only to be read through their mapping (their pings
// are read in place), files opened to be written through the stream; both
// give every ping as the file holds it.
TEST(PingIterator, OpenMapsFilesOpenedForReading)
{
    SurveyFolder folder("ping_open_mapped");
    std::vector<std::string> paths;
    std::vector<Testing::ScannedPing> expected;
    for (int i = 0; i < 6; ++i)
    {
        paths.push_back(folder.AddLine("o" + std::to_string(i) + ".kvt", kIterT0 + 10.0 * i, 30.0 * i, 0.0, 3, 5));
        ASSERT_FALSE(paths.back().empty());
        for (auto& p : ScanPings(paths.back()))
            expected.push_back(p);
    }
    for (const bool readOnly : {true, false})
    {
        SCOPED_TRACE(readOnly ? "read only" : "for writing");
        KVTFileCollection c(3);
        ASSERT_EQ(c.Open(paths, readOnly, false), int32_t(paths.size()));
        Rux::IProgress silent;
        PingIterator it(c, silent);
        PingHolder holder;
        size_t n = 0;
        while (it.Next(holder))
        {
            ASSERT_LT(n, expected.size());
            ASSERT_TRUE(holder.Memory());
            EXPECT_EQ(holder.Memory()->Blocks.front().Borrowed != nullptr, readOnly) << n;
            ASSERT_TRUE(holder.AsView());
            const PingView& view = *holder.View();
            EXPECT_EQ(view.GetRecordIndex(), expected[n].position);
            ASSERT_EQ(size_t(view.GetFootprintCount()), expected[n].footprints.size());
            for (size_t b = 0; b < expected[n].footprints.size(); ++b)
            {
                const Position q = view.GetFootprintPosition(int32_t(b));
                EXPECT_EQ(q.x, expected[n].footprints[b].x);
                EXPECT_EQ(q.y, expected[n].footprints[b].y);
                EXPECT_EQ(q.z, expected[n].footprints[b].z);
            }
            ++n;
        }
        EXPECT_EQ(n, expected.size());
    }
}

// Pings of files opened only to be read are read where the mapping holds
// them: they must stay readable after the pool has closed their files and
// after the collection is gone, and a write through a view must neither reach
// the read-only mapping nor the file.
TEST(PingIterator, PingsReadInPlaceFromMappedFilesOutliveTheirFiles)
{
    SurveyFolder folder("ping_mapped");
    std::vector<std::string> paths;
    std::vector<Testing::ScannedPing> expected;
    std::vector<std::string> bytes;
    for (int i = 0; i < 24; ++i)
    {
        paths.push_back(folder.AddLine("m" + std::to_string(i) + ".kvt", kIterT0 + 10.0 * i, 30.0 * i, 0.0, 3, 6));
        ASSERT_FALSE(paths.back().empty());
        for (auto& p : ScanPings(paths.back()))
            expected.push_back(p);
        bytes.push_back(FileBytes(paths.back()));
    }

    std::vector<std::shared_ptr<RawPingMemory>> kept;
    {
        // Fewer files open at once than there are: the pool closes files
        // whose pings are still held.
        KVTFileCollection c(4);
        for (const std::string& p : paths)
            ASSERT_TRUE(c.AddFile(p, KVTFile::kOpenRead, false, false, true));
        c.SortByStartTime();
        Rux::IProgress silent;
        PingIterator it(c, silent);
        PingHolder holder;
        while (it.Next(holder))
        {
            ASSERT_TRUE(holder.Memory());
            EXPECT_NE(holder.Memory()->Blocks.front().Borrowed, nullptr);
            kept.push_back(holder.Memory());
        }
        // The iterator reuses only pings nobody else holds, so each kept
        // one keeps its records: the reads below would show one refilled.
    }
    ASSERT_EQ(kept.size(), expected.size());
    for (size_t n = 0; n < kept.size(); ++n)
    {
        SCOPED_TRACE(n);
        PingView view(kept[n]);
        CPing decoded;
        decoded.reload(kept[n], false);
        ASSERT_EQ(size_t(view.GetFootprintCount()), expected[n].footprints.size());
        ASSERT_EQ(size_t(decoded.GetFootprintCount()), expected[n].footprints.size());
        EXPECT_EQ(view.GetRecordIndex(), expected[n].position);
        for (size_t b = 0; b < expected[n].footprints.size(); ++b)
        {
            EXPECT_EQ(view.GetFootprintPosition(int32_t(b)).x, expected[n].footprints[b].x);
            EXPECT_EQ(decoded.GetFootprintPosition(int32_t(b)).z, expected[n].footprints[b].z);
        }
    }

    // Every way of writing through a view, each on a ping of its own.
    const struct
    {
        const char* what;
        std::function<void(PingView&)> write;
        std::function<bool(PingView&)> written;
    } writes[] = {
        {"status", [](PingView& v) { v.SetFootprintStatus(0, v.GetFootprintStatus(0)[0] | CPing::kMarkerA, 0x5678); },
         [](PingView& v) { return (v.GetFootprintStatus(0)[0] & CPing::kMarkerA) != 0; }},
        {"status mask",
         [](PingView& v) {
             v.ApplyStatusMask({CPing::kMarkerA, 0, CPing::kMarkerA, 0});
         },
         [](PingView& v) { return (v.GetFootprintStatus(1)[0] & CPing::kMarkerA) != 0; }},
        {"offset", [](PingView& v) { v.SetFootprintOffset(0, 1.0, 2.0, -3.5, false); },
         [](PingView& v) { return std::abs(v.GetFootprintOffset(0).z + 3.5) < 0.01; }},
    };
    for (size_t w = 0; w < std::size(writes); ++w)
    {
        SCOPED_TRACE(writes[w].what);
        const std::shared_ptr<RawPingMemory>& memory = kept[5 * w];
        PingView view(memory);
        ASSERT_FALSE(writes[w].written(view));
        writes[w].write(view);
        EXPECT_TRUE(writes[w].written(view));
        // The ping now holds its own copy, which a new view reads too.
        EXPECT_EQ(memory->Blocks.front().Borrowed, nullptr);
        PingView again(memory);
        EXPECT_TRUE(writes[w].written(again));
    }
    kept.clear();
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(FileBytes(paths[i]), bytes[i]) << paths[i];
}

TEST(PingIterator, RecordFiltersAndRestart)
{
    SurveyFolder folder("ping_filters");
    const std::string a = folder.AddLine("a.kvt", kIterT0, 0, 0, 3, 4, 1);
    const std::string b = folder.AddLine("b.kvt", kIterT0 + 50, 0, 0, 4, 4, 3);
    KVTFileCollection c({a, b}, true, false);
    Recorder progress;
    const auto count = [&](PingIterator& it, std::vector<int32_t>* systems) {
        PingHolder h;
        int pings = 0;
        while (it.Next(h))
        {
            ++pings;
            if (systems)
                systems->push_back(h.Memory()->SystemId);
            // Only the validated ping and its raw footprints are gathered.
            for (const RawPingBlock& block : h.Memory()->Blocks)
            {
                EXPECT_TRUE(block.Header.recordType == kPingBodyRecord ||
                            block.Header.recordType == kRawFootprintRecord);
            }
        }
        return pings;
    };
    PingIterator it(c, progress);
    std::vector<int32_t> systems;
    EXPECT_EQ(count(it, &systems), 7);
    EXPECT_EQ(systems, (std::vector<int32_t>{1, 1, 1, 3, 3, 3, 3}));
    it.SetSystems({1, 2});
    it.Restart();
    EXPECT_EQ(count(it, nullptr), 3);
    // Uncertainties asked for instead of raw footprints.
    it.SetSystems({});
    it.Configure(false, true, false, false, {});
    it.Restart();
    PingHolder h;
    ASSERT_TRUE(it.Next(h));
    ASSERT_EQ(h.Memory()->Blocks.size(), 2u);
    EXPECT_EQ(h.Memory()->Blocks[1].Header.recordType, kTpuRecord);
    EXPECT_EQ(it.GetRecordLocation().position, ScanPings(a)[0].position);
    it.Restart();
    ASSERT_TRUE(it.Next(h));
    EXPECT_EQ(it.GetRecordLocation().position, ScanPings(a)[0].position);
    // The file's attributes come with the ping when asked for.
    it.SetAttributes({Named("Quality")});
    it.Restart();
    ASSERT_TRUE(it.Next(h));
    ASSERT_EQ(h.Memory()->Blocks.size(), 3u);
    EXPECT_EQ(h.Memory()->Blocks[2].Header.recordType, kAttributeRecord);
    // The next ping begins where this one ended.
    ASSERT_TRUE(it.Next(h));
    EXPECT_EQ(it.GetRecordLocation().position, ScanPings(a)[1].position);
}

TEST(RefPositionIterator, NodeFilterProgressStopAndWriteBack)
{
    SurveyFolder folder("ref_positions");
    const std::string seven = folder.AddLine("seven.kvt", kIterT0, 0, 0, 250, 2, 7);
    const std::string eight = folder.AddLine("eight.kvt", kIterT0 + 1000, 0, 0, 250, 2, 8);
    KVTFileCollection c({seven, eight}, false, false);
    std::vector<int32_t> reports;
    RefPositionIterator it(
        c, [&](int32_t p) { reports.push_back(p); }, false);
    CKVTNodeData record;
    int n = 0;
    while (it.Next(record))
        ++n;
    EXPECT_EQ(n, 500);
    // The total is the current stream's count: past it, above 100.
    EXPECT_EQ(reports, (std::vector<int32_t>{40, 80, 120, 160, 200}));

    it.SetNode(7);
    it.Restart();
    n = 0;
    double last = 0;
    while (it.Next(record))
    {
        EXPECT_GT(record.TimeSeconds(), last);
        last = record.TimeSeconds();
        if (n == 10)
        {
            record.Heave = 1.25f;
            EXPECT_TRUE(it.WriteBack(record));
        }
        ++n;
    }
    EXPECT_EQ(n, 250);

    // Stopping at the end of the last file's chain.
    RefPositionIterator stop(c, {}, true);
    stop.SetNode(8);
    n = 0;
    while (stop.Next(record))
        ++n;
    EXPECT_EQ(n, 250);
    EXPECT_FALSE(stop.Next(record));

    // The value written is read back; nothing else changed.
    RefPositionIterator again(c, {}, false);
    again.SetNode(7);
    n = 0;
    while (again.Next(record))
    {
        EXPECT_EQ(record.Heave, n == 10 ? 1.25f : 0.0f);
        ++n;
    }
    KVTFileCollection none;
    RefPositionIterator empty(none, {}, false);
    EXPECT_FALSE(empty.Next(record));
}
