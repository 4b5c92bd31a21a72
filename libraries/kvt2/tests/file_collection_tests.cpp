// Many processed-data files read as one collection: order by start time,
// extents and counts against each file read on its own, the open-file limit,
// and members whose extents, coverage or index are absent.
#include <algorithm>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "libraries/kvt2/Coverage.h"
#include "libraries/kvt2/History.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/KVTFileCollection.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/PingIterator.h"
#include "libraries/kvt2/tests/collection_fixture.h"

using namespace Rux::KVT2;
using Rux::KVT2::Testing::SurveyFolder;

namespace
{
// Start time that the written files are offset from. The tests write files to a survey folder,
// with full lines or with chosen records left out, and open them as one KVTFileCollection. Members
// are ordered by the start in their recording history, and their extents, coverage and spatial
// indexes are loaded on request. Totals over the collection are compared with what the files give
// singly, and the last test reads prepared seed files.
constexpr double kCollectionT0 = 1.7e9;

// A file written record by record: a history item starting at t0, and the
// extents and coverage given.
std::string WriteBareFile(const std::string& path, double t0, const SystemExtentsContainer* extents,
                          const CKVTCoverageContainer* coverage)
{
    KVTFile f;
    // An empty path tells the caller that the file could not be created or its metadata not
    // written.
    if (!f.open(path, KVTFile::kOpenCreate) || !f.write_metadata(MetaData()))
        return {};
    CRUXTime start;
    start.SetUnixTime(t0);
    // The history item gives the file its start time. Without one a file does not become a member
    // of a collection.
    f.append_history_item(CHistoryItem(Recording, start, start + 1.0));
    // A null pointer leaves the record out altogether, which is different from writing an empty
    // one.
    if (extents)
        f.write_system_extents(*extents);
    if (coverage)
        f.write_coverage(*coverage);
    // Closed before the path is handed out, so that a test opens a finished file.
    f.close();
    return path;
}
} // namespace

TEST(FileCollection, ManyFilesUnderALimitKeepStartOrderExtentsAndCounts)
{
    SurveyFolder folder("collection_many");
    // Start times out of name order; two files start at the same moment.
    std::vector<std::string> paths;
    std::vector<double> starts;
    for (int i = 0; i < 60; ++i)
    {
        // As 37 and 60 share no factor, the starts would all differ. File 7 is therefore moved
        // from its own 1900 s to the 5600 s of file 8, and the tie must be settled by path.
        const double t0 =
            kCollectionT0 + 100.0 * ((i * 37) % 60) + (i == 7 ? 100.0 * ((8 * 37) % 60) - 100.0 * ((7 * 37) % 60) : 0);
        starts.push_back(t0);
        paths.push_back(
            folder.AddLine("line" + std::to_string(i) + ".kvt", t0, 1000.0 * (i % 7), 500.0 * i, 3 + i % 4));
        ASSERT_FALSE(paths.back().empty());
    }
    // The order expected: by start time, then path.
    std::vector<size_t> order(paths.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return starts[a] != starts[b] ? starts[a] < starts[b] : paths[a] < paths[b]; });

    // Each file on its own.
    int64_t pings = 0;
    int64_t raw = 0;
    std::array<double, 4> rect{1e300, 1e300, -1e300, -1e300};
    for (const std::string& p : paths)
    {
        KVTFile f;
        ASSERT_TRUE(f.open(p, KVTFile::kOpenRead));
        pings += f.count_records(kValidatedPingStream, -1, -1);
        SystemExtentsContainer e;
        ASSERT_TRUE(f.read_system_extents(e));
        for (const SystemExtents& s : e.entries)
        {
            raw += s.raw_count;
            // A box holds the three lowest coordinates followed by the three highest, so elements
            // 0, 1, 3 and 4 are its sides in plan and the heights are skipped.
            rect = {std::min(rect[0], s.validated[0]), std::min(rect[1], s.validated[1]),
                    std::max(rect[2], s.validated[3]), std::max(rect[3], s.validated[4])};
        }
    }

    std::mt19937 shuffle(5);
    // Both rounds shuffle the names and must end with the same order and totals, whichever value
    // the third constructor argument has.
    for (int round = 0; round < 2; ++round)
    {
        std::vector<std::string> given = paths;
        std::shuffle(given.begin(), given.end(), shuffle);
        // The limit of 50 is below the 60 files, so some must be closed and opened again before
        // everything has been read.
        KVTFileCollection c(given, true, round == 0, 50);
        ASSERT_EQ(c.GetCount(), paths.size());
        for (size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(c.GetEntry(i).FileName, paths[order[i]]) << i;
        EXPECT_LE(c.GetPool().GetRecentlyUsed().size(), 50u);
        // Extents of every member are read, closed files reopened on the way.
        EXPECT_TRUE(c.LoadAllExtents());
        EXPECT_TRUE(c.LoadAllSpatialIndexes());
        EXPECT_EQ(c.CountSpatialIndexes(), 60);
        EXPECT_EQ(c.GetPingCount(), pings);
        EXPECT_EQ(c.GetRawFootprintCount(), raw);
        EXPECT_EQ(c.GetExtentsRectangle(KVTFileCollection::kValidatedBox), rect);
        // The generator writes the same box as raw and selection box.
        EXPECT_EQ(c.GetExtentsRectangle(KVTFileCollection::kSelectionBox), rect);
        EXPECT_LE(c.GetPool().GetRecentlyUsed().size(), 50u);
        c.ReleaseSpatialIndexes();
        EXPECT_EQ(c.CountSpatialIndexes(), 0);
    }
}

TEST(FileCollection, EmptyAndUnreadableInputsGiveAnEmptyCollection)
{
    SurveyFolder folder("collection_empty");
    const std::string noHistory = folder.Path("nohistory.kvt");
    {
        KVTFile f;
        ASSERT_TRUE(f.open(noHistory, KVTFile::kOpenCreate));
        // A valid file as far as it goes, but without a history item it has no start time and is
        // left out.
        f.write_metadata(MetaData());
    }
    const std::string notKvt = folder.Path("text.kvt");
    std::ofstream(notKvt) << "not a processed-data file";

    // First no names at all, then four that cannot be used: a missing file, one without history, a
    // text file and an empty name.
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{}, {folder.Path("missing.kvt"), noHistory, notKvt, ""}})
    {
        KVTFileCollection c(names, true, true);
        EXPECT_EQ(c.Open(names, true, true), 0);
        EXPECT_EQ(c.GetCount(), 0u);
        EXPECT_EQ(c.GetExtentsRectangle(KVTFileCollection::kRawBox), (KVTFileCollection::Rect{0, 0, 0, 0}));
        EXPECT_EQ(c.GetPingCount(), 0);
        EXPECT_EQ(c.GetRawFootprintCount(), 0);
        EXPECT_TRUE(c.LoadAllExtents());
        EXPECT_TRUE(c.LoadAllCoverage());
        // An empty collection counts as fully loaded for extents and coverage, but not for spatial
        // indexes. Callers cannot treat the three results alike.
        EXPECT_FALSE(c.LoadAllSpatialIndexes());
    }
}

TEST(FileCollection, MembersWithoutExtentsCoverageOrIndex)
{
    SurveyFolder folder("collection_parts");
    SystemExtentsContainer zero;
    // Only the counts are set on this entry. Its boxes stay at zero.
    zero.entries.emplace_back(1, 1);
    zero.entries.back().raw_count = 11;
    zero.entries.back().validated_count = 7;
    SystemExtentsContainer box;
    box.entries.emplace_back(1, 1);
    box.entries.back().raw = {10, 20, -5, 30, 40, -1};
    box.entries.back().validated = {12, 22, -5, 28, 38, -1};
    box.entries.back().raw_count = 5;
    CKVTCoverageContainer coverage;
    // The systems are entered out of order. The lowest is system 1 and its first transducer is 3,
    // so the outline with four corners is the one to be picked.
    coverage.systems[2][1] = {{0, 0}, {1, 0}, {1, 1}};
    coverage.systems[1][3] = {{5, 5}, {6, 5}, {6, 6}, {5, 6}};
    coverage.systems[1][4] = {{9, 9}};

    // The start times run against the names, so the members come out as c, b, a, and index 1 below
    // is the file with extents and coverage.
    const std::string a = WriteBareFile(folder.Path("a.kvt"), kCollectionT0 + 2, &zero, nullptr);
    const std::string b = WriteBareFile(folder.Path("b.kvt"), kCollectionT0 + 1, &box, &coverage);
    const std::string c = WriteBareFile(folder.Path("c.kvt"), kCollectionT0, nullptr, nullptr);
    KVTFileCollection col({a, b, c}, false, false);
    ASSERT_EQ(col.GetCount(), 3u);
    EXPECT_EQ(col.GetEntry(0).FileName, c);
    EXPECT_EQ(col.GetEntry(2).FileName, a);

    EXPECT_FALSE(col.LoadAllExtents()); // c has none
    EXPECT_FALSE(col.GetEntry(0).ExtentsValid);
    EXPECT_TRUE(col.GetEntry(2).ExtentsValid);
    // The all-zero box adds nothing, its counts do.
    EXPECT_EQ(col.GetExtentsRectangle(KVTFileCollection::kRawBox), (KVTFileCollection::Rect{10, 20, 30, 40}));
    EXPECT_EQ(col.GetExtentsRectangle(KVTFileCollection::kValidatedBox), (KVTFileCollection::Rect{12, 22, 28, 38}));
    // The counts 11 and 5 are added up although the file with 11 has no usable box.
    EXPECT_EQ(col.GetRawFootprintCount(), 16);
    EXPECT_EQ(col.GetValidatedFootprintCount(), 7);

    // The outline is the first transducer of the lowest system.
    EXPECT_FALSE(col.LoadAllCoverage());
    ASSERT_TRUE(col.LoadCoverage(1));
    ASSERT_EQ(col.GetEntry(1).Coverage->size(), 1u);
    const CRealPolygon& ring = col.GetEntry(1).Coverage->front();
    ASSERT_EQ(ring.GetCount(), 4);
    EXPECT_EQ(ring[2].x, 6.0);
    EXPECT_EQ(ring[2].y, 6.0);

    EXPECT_FALSE(col.LoadSpatialIndex(1));
    EXPECT_EQ(col.CountSpatialIndexes(), 0);
    // Index 3 is one past the last member and gives false.
    EXPECT_FALSE(col.LoadExtents(3));
}

TEST(FileCollection, EntriesReopenedElsewhereKeepWhatTheyKnew)
{
    SurveyFolder folder("collection_entry");
    const std::string a = folder.AddLine("a.kvt", kCollectionT0, 0, 0, 4);
    const std::string b = folder.AddLine("b.kvt", kCollectionT0 + 50, 100, 0, 4);
    KVTFileCollection first({a, b}, true, true);
    ASSERT_TRUE(first.LoadAllSpatialIndexes());

    KVTFileCollection second;
    KVTFileEntry entry = first.GetEntry(1);
    // A number the file does not contain: finding it again after AddEntry proves that the known
    // value was taken over instead of being read anew.
    entry.RawFootprintCount = 1234; // taken over unread
    ASSERT_TRUE(second.AddEntry(entry, true));
    // Added after the later file, so the sort that follows has something to do.
    ASSERT_TRUE(second.AddEntry(first.GetEntry(0), true));
    second.SortByStartTime();
    EXPECT_EQ(second.GetEntry(0).FileName, a);
    EXPECT_EQ(second.GetEntry(1).RawFootprintCount, 1234);
    // The loaded index is shared between the two collections, while each of them has a file object
    // of its own.
    EXPECT_EQ(second.GetEntry(0).SpatialIndex, first.GetEntry(0).SpatialIndex);
    EXPECT_NE(second.GetEntry(0).File, first.GetEntry(0).File);
    EXPECT_EQ(second.GetPingCount(), 8);

    // A file gone from disk is not added.
    std::filesystem::remove(b);
    const size_t before = second.GetCount();
    // The entry copied from the first collection is still complete, but adding it means opening
    // the file again, and that fails. The collection must stay as it was.
    EXPECT_FALSE(second.AddEntry(first.GetEntry(1), true));
    EXPECT_EQ(second.GetCount(), before);

    // Reuse: Open starts anew.
    EXPECT_EQ(second.Open({a}, true, false), 1);
    EXPECT_EQ(second.GetCount(), 1u);
    EXPECT_TRUE(second.OpenSingle(a, true));
    EXPECT_TRUE(second.GetEntry(0).ExtentsValid);
}

#ifndef NDEBUG
// Built only without NDEBUG. CollectionUse marks a walk over the collection for as long as it
// lives, and a second thread starting a walk in that time must end the program.
TEST(FileCollectionDeathTest, TwoThreadsWalkingAtOnceStopTheProgram)
{
    KVTFileCollection c;
    {
        // Nested walks of one thread, and walks one after the other, are fine.
        const CollectionUse outer(c);
        const CollectionUse inner(c);
    }
    // Joined at once, so this walk on another thread does not overlap with any other.
    std::thread([&] { const CollectionUse later(c); }).join();
    // The block runs in a child process, so its end does not take the test program with it. The
    // empty pattern accepts any message.
    EXPECT_DEATH(
        {
            const CollectionUse held(c);
            std::thread([&] { const CollectionUse second(c); }).join();
        },
        "");
}
#endif

// The collection fuzz seed written by the independent encoder
// (tools/collection_seeds.py) reads as one member with its pings, and its
// damaged copies as what is left of them.
TEST(FileCollection, EncodedSeedFilesRead)
{
    const std::filesystem::path corpus =
        std::filesystem::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "fuzz" / "corpus" / "kvt2_collection";
    // What is expected of each seed. A missing or short history costs the file its membership,
    // while missing or damaged extents or indexes only switch off that one part.
    struct Case
    {
        const char* seed;
        size_t members;
        bool extents;
        bool index;
    } const cases[] = {
        {"whole", 1, true, true},       {"no_history", 0, false, false}, {"short_history", 0, false, false},
        {"no_extents", 1, false, true}, {"bad_extents", 1, false, true}, {"no_index", 1, true, false},
        {"bad_index", 1, true, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.seed);
        KVTFileCollection c(std::vector<std::string>{(corpus / k.seed).string()}, true, true);
        ASSERT_EQ(c.GetCount(), k.members);
        // Without a member there is no entry 0 to look at.
        if (!k.members)
            continue;
        EXPECT_EQ(c.GetPingCount(), 3);
        EXPECT_EQ(c.GetEntry(0).ExtentsValid, k.extents);
        EXPECT_EQ(c.LoadSpatialIndex(0), k.index);
        Rux::IProgress silent;
        PingIterator it(c, silent);
        CPing ping;
        int pings = 0;
        while (it.NextPing(ping))
            ++pings;
        // Reading the pings one by one must give the same three as the count, including for the
        // seeds without a usable index or extents.
        EXPECT_EQ(pings, 3);
    }
}
