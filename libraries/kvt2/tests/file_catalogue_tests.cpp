// The file catalogue: entries added, refreshed, renamed and removed; area
// queries against a brute-force scan of the footprints in the files; queries
// running while another thread refreshes.
#include <atomic>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "libraries/kvt2/KVTFileCatalogue.h"
#include "libraries/kvt2/tests/collection_fixture.h"

using namespace Rux::KVT2;
using Rux::KVT2::Testing::ScanPings;
using Rux::KVT2::Testing::SurveyFolder;

namespace
{
// Start time that the lines of both survey folders with fixed offsets are counted from. The tests
// write small files around it, put them into a KVTFileCatalogue and compare its entries and area
// queries with what the files are known to hold. Entries are found by path and listed by start
// time, so the offsets decide the expected order.
constexpr double kCatalogueT0 = 1.6e9;

// Keeps the order of the collection, so comparing two lists of names checks the sorting as well as
// the selection.
std::vector<std::string> Names(const KVTFileCollection& c)
{
    std::vector<std::string> names;
    for (const KVTFileEntry& e : c.GetEntries())
        names.push_back(e.FileName);
    return names;
}

// Works on its own copy of the path and changes only the separators, giving a second spelling of
// the same file.
std::string Backslashed(std::string p)
{
    std::replace(p.begin(), p.end(), '/', '\\');
    return p;
}
} // namespace

TEST(FileCatalogue, AddRefreshRenameAndRemove)
{
    SurveyFolder folder("catalogue_changes");
    // The file a starts 20 s after b, so the order by start time is the reverse of the order in
    // which they are added.
    const std::string a = folder.AddLine("a.kvt", kCatalogueT0 + 20, 100, 100, 3);
    const std::string b = folder.AddLine("b.kvt", kCatalogueT0, 300, 100, 3);
    const std::string missing = folder.Path("missing.kvt");

    KVTFileCatalogue cat;
    EXPECT_TRUE(cat.add_files({}));
    // Either separator names one entry.
    EXPECT_TRUE(cat.add_files({Backslashed(a), b}));
    // Adding a known path again succeeds without making a second entry.
    EXPECT_TRUE(cat.add_files({a}));
    ASSERT_EQ(cat.size(), 2u);
    std::vector<KVTFileCatalogue::entry> entries = cat.entries();
    EXPECT_EQ(entries[0].FileName, b); // earlier start first
    EXPECT_EQ(entries[1].FileName, a);
    // The listed entry carries no open file, only what was read from it.
    EXPECT_EQ(entries[0].File, nullptr);
    EXPECT_GT(entries[0].LastWriteTime, 0);
    // Three pings of eight footprints each. After the rewrite with five pings the same count is
    // 40.
    EXPECT_EQ(entries[0].RawFootprintCount, 24);

    // A path that cannot be read keeps a place, fails, meets nothing and adds no extents.
    EXPECT_FALSE(cat.add_files({missing}));
    EXPECT_FALSE(cat.add_files({""}));
    EXPECT_EQ(cat.size(), 3u);
    EXPECT_FALSE(cat.file_meets_box(missing, {-1e9, -1e9, 1e9, 1e9}));
    const KVTFileCatalogue::Box2 ab = cat.selection_extents({a, b});
    EXPECT_EQ(cat.selection_extents({a, b, missing}), ab);
    // With no readable file in the selection the result is the all-zero box. The check that
    // follows shows that the box of a and b is not that default.
    EXPECT_EQ(cat.valid_extents({missing, folder.Path("unknown.kvt")}), (KVTFileCatalogue::Box2{0, 0, 0, 0}));
    EXPECT_GT(ab[0], 0.0);

    // Refresh reads a rewritten file again; a refresh that fails keeps what was known.
    folder.AddLine("a.kvt", kCatalogueT0 - 50, 5000, 5000, 5);
    EXPECT_TRUE(cat.refresh_file(a));
    entries = cat.entries();
    EXPECT_EQ(entries[2].FileName, a); // a single refresh does not sort
    EXPECT_EQ(entries[2].RawFootprintCount, 40);
    // Refreshing through the list does sort: a now starts 50 s before b and moves ahead of it.
    EXPECT_TRUE(cat.refresh_files({a}));
    // The unreadable entry has no start time and sorts first.
    EXPECT_EQ(cat.entries()[1].FileName, a);
    // Moved on disk behind the catalogue's back, so the refresh of the old path must fail while
    // its box stays usable for queries.
    std::filesystem::rename(b, folder.Path("b2.kvt"));
    EXPECT_FALSE(cat.refresh_file(b));
    EXPECT_FALSE(cat.refresh_file(""));
    EXPECT_TRUE(cat.file_meets_box(b, {0, 0, 1000, 1000}));

    // Rename takes the new path and its write time; an unreadable one gives -1.
    cat.rename_file(b, folder.Path("b2.kvt"));
    EXPECT_TRUE(cat.file_meets_box(folder.Path("b2.kvt"), {0, 0, 1000, 1000}));
    EXPECT_FALSE(cat.file_meets_box(b, {0, 0, 1000, 1000}));
    // The entry is found although the old path is spelled with backslashes, and it takes the new
    // name even though no such file exists.
    cat.rename_file(Backslashed(a), folder.Path("gone.kvt"));
    for (const auto& e : cat.entries())
    {
        if (e.FileName == folder.Path("gone.kvt"))
        {
            EXPECT_EQ(e.LastWriteTime, -1);
        }
    }
    // Renaming a path without an entry adds the new one.
    const std::string c = folder.AddLine("c.kvt", kCatalogueT0 + 90, 0, 0, 2);
    cat.rename_file(folder.Path("never.kvt"), c);
    // The four are the missing file, b2, gone and the newly added c.
    EXPECT_EQ(cat.size(), 4u);

    // One removed path is enough for true. The same list reduced to c returns false afterwards,
    // when nothing is left to remove.
    EXPECT_TRUE(cat.remove_files({c, folder.Path("never.kvt")}));
    EXPECT_FALSE(cat.remove_file(c));
    EXPECT_FALSE(cat.remove_files({c}));
    EXPECT_EQ(cat.size(), 3u);
    cat.clear();
    EXPECT_EQ(cat.size(), 0u);
}

TEST(FileCatalogue, AreaQueriesEqualABruteForceScan)
{
    SurveyFolder folder("catalogue_area");
    std::vector<std::string> paths;
    // Twelve lines on a grid of four by three. As 5 and 12 share no factor, the start times all
    // differ and are out of step with the file numbers.
    for (int i = 0; i < 12; ++i)
        paths.push_back(folder.AddLine("f" + std::to_string(i) + ".kvt", kCatalogueT0 + 10.0 * ((i * 5) % 12),
                                       200.0 + 150.0 * (i % 4), 300.0 + 120.0 * (i / 4), 6));
    // The box of each file from its footprints.
    std::vector<KVTFileCatalogue::Box2> boxes;
    std::vector<std::vector<Position>> footprints;
    for (const std::string& p : paths)
    {
        // Starts inside out, so that the first footprint replaces all four sides.
        KVTFileCatalogue::Box2 b{1e300, 1e300, -1e300, -1e300};
        std::vector<Position> all;
        for (const auto& ping : ScanPings(p))
            for (const Position& q : ping.footprints)
            {
                b = {std::min(b[0], q.x), std::min(b[1], q.y), std::max(b[2], q.x), std::max(b[3], q.y)};
                all.push_back(q);
            }
        boxes.push_back(b);
        footprints.push_back(all);
    }
    KVTFileCatalogue cat(paths);
    KVTFileCatalogue indexed;
    // Has to be switched on while the catalogue is still empty. Once entries have been read
    // without their trees the call returns false, as the filled catalogue shows.
    ASSERT_TRUE(indexed.set_use_spatial_index(true));
    ASSERT_TRUE(indexed.add_files(paths));
    EXPECT_FALSE(cat.set_use_spatial_index(true)); // entries carry no tree
    const std::vector<KVTFileCatalogue::entry> order = cat.entries();

    // The fixed seed gives the same boxes on every run, so a failing query can be repeated.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> ux(150.0, 700.0);
    std::uniform_real_distribution<double> uy(250.0, 600.0);
    std::uniform_real_distribution<double> size(1.0, 100.0);
    std::vector<KVTFileCatalogue::Box2> queries;
    for (int i = 0; i < 40; ++i)
    {
        const double x = ux(rng), y = uy(rng);
        queries.push_back({x, y, x + size(rng), y + size(rng)});
    }
    // Boxes that only touch a file's box meet nothing of it.
    queries.push_back({boxes[0][2], boxes[0][1], boxes[0][2] + 5, boxes[0][3]});
    queries.push_back({boxes[5][0] - 5, boxes[5][1], boxes[5][0], boxes[5][3]});

    size_t hits = 0;
    for (const auto& q : queries)
    {
        std::vector<std::string> expected;
        for (const auto& e : order)
        {
            const size_t i = size_t(std::find(paths.begin(), paths.end(), e.FileName) - paths.begin());
            const auto& b = boxes[i];
            // Strict comparisons: boxes that share only an edge do not meet, which is what the two
            // added queries test.
            if (b[0] < q[2] && b[2] > q[0] && b[1] < q[3] && b[3] > q[1])
                expected.push_back(e.FileName);
        }
        EXPECT_EQ(Names(*cat.collection_in_box(q, true)), expected);
        hits += expected.empty() ? 0 : 1;
        // The ring touches all four sides of q, so its bounding box is q itself. The polygon query
        // is expected to return the same files as the box, though the ring covers only part of it.
        RingList polygon(1);
        polygon[0].Add(q[0], q[1]);
        polygon[0].Add(q[2], (q[1] + q[3]) / 2);
        polygon[0].Add((q[0] + q[2]) / 2, q[3]);
        polygon[0].Add(q[0], q[3]);
        EXPECT_EQ(Names(*cat.collection_in_polygon(polygon, true)), expected);

        // The quad tree narrows the choice, never below a file with a footprint inside.
        const std::vector<std::string> narrowed = Names(*indexed.collection_in_box(q, true));
        // First half of the check: the index may drop files from the box result but may not add
        // any.
        for (const std::string& n : narrowed)
            EXPECT_NE(std::find(expected.begin(), expected.end(), n), expected.end());
        // Second half: a file with at least one footprint strictly inside the box must still be
        // listed. One such footprint settles it, hence the break.
        for (size_t i = 0; i < paths.size(); ++i)
            for (const Position& p : footprints[i])
                if (p.x > q[0] && p.x < q[2] && p.y > q[1] && p.y < q[3])
                {
                    EXPECT_NE(std::find(narrowed.begin(), narrowed.end(), paths[i]), narrowed.end());
                    break;
                }

        // The listed files, in start order.
        const std::vector<std::string> some = {paths[7], paths[2], paths[9], paths[0], paths[4], paths[11]};
        // Filtering the expected list keeps its start order, whereas the list handed to the
        // catalogue is deliberately out of order.
        std::vector<std::string> expectedSome;
        for (const std::string& n : expected)
            if (std::find(some.begin(), some.end(), n) != some.end())
                expectedSome.push_back(n);
        EXPECT_EQ(Names(*cat.collection_of_files_in_box(some, q, true)), expectedSome);
        EXPECT_EQ(Names(*cat.collection_of_files_in_polygon(some, polygon, true)), expectedSome);
    }
    // The random boxes meet files often enough to show something.
    EXPECT_GT(hits, 10u);
    // No ring at all and rings without points both select nothing, instead of counting as no
    // restriction.
    EXPECT_EQ(cat.collection_in_polygon({}, true)->GetCount(), 0u);
    EXPECT_EQ(cat.collection_in_polygon(RingList(2), true)->GetCount(), 0u);
    EXPECT_EQ(cat.collection_of_files_in_polygon(paths, {}, true)->GetCount(), 0u);
    EXPECT_EQ(cat.collection_of_all(true)->GetCount(), paths.size());
    EXPECT_EQ(Names(*cat.collection_of_files({paths[3], paths[1]}, true)),
              (std::vector<std::string>{paths[3], paths[1]})); // 1 starts after 3
    const KVTFileCatalogue::Box2 all = cat.valid_extents(paths);
    EXPECT_EQ(all[0],
              std::min_element(boxes.begin(), boxes.end(), [](auto& l, auto& r) { return l[0] < r[0]; })->at(0));
}

TEST(FileCatalogue, QueriesWhileAnotherThreadRefreshes)
{
    SurveyFolder folder("catalogue_threads");
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(folder.AddLine("t" + std::to_string(i) + ".kvt", kCatalogueT0 + i, 100.0 * (i + 1), 100, 3));
    KVTFileCatalogue cat(paths);
    // Written by one thread and read by the other, so it must be atomic.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 0; round < 20; ++round)
        {
            cat.refresh_files(paths);
            // Each round takes one file out and puts it back, so a query from the other thread may
            // find five or six entries but no other number.
            cat.remove_file(paths[round % 6]);
            cat.add_files({paths[round % 6]});
        }
        done = true;
    });
    size_t queries = 0;
    // The second condition forces at least one query even if the writer has finished before the
    // loop begins.
    while (!done || queries == 0)
    {
        const auto c = cat.collection_in_box({0, 0, 1000, 1000}, true);
        EXPECT_LE(c->GetCount(), 6u);
        EXPECT_GE(c->GetCount(), 5u);
        cat.selection_extents(paths);
        ++queries;
    }
    // The writer uses the catalogue and the paths by reference, so it must end before they go out
    // of scope and before the final count is taken.
    writer.join();
    EXPECT_EQ(cat.size(), 6u);
}
