// Level rebuild and erase: a rebuilt level against one filled by direct
// insertion, the keep criteria, polygons against shapely, stopping, and
// emptying the whole file.
#include "libraries/grids/GridEraser.h"
#include "libraries/grids/GridInserter.h"
#include "libraries/grids/GridIterators.h"

#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace level_eraser_tests
{
// Default field list of the layers made by these tests; the last test expects a record length of
// 41 for it.
const std::vector<int> kAllStatistics = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// Address of a bin within one level: col and row select the partition, i and j the bin inside it.
// The defaulted comparison orders by col, row, i, then j, which is what lets it serve as a map
// key.
struct sBinKey
{
    int col, row, i, j;
    auto operator<=>(const sBinKey&) const = default;
};

// Reads one level of a layer into a map, so that two grids or two moments can be compared with ==.
// Bins whose record holds no data are left out, so a cleared bin and one that was never written
// look the same.
std::map<sBinKey, std::vector<uint8_t>> Bins(CRUXGrid& grid, int layer, int level)
{
    std::map<sBinKey, std::vector<uint8_t>> bins;
    const CRUXGridCodec& codec = grid.GetLayerCodec(layer);
    // One buffer serves the whole walk; the map stores a copy of it for each bin.
    std::vector<uint8_t> record(static_cast<size_t>(codec.GetRecordLength()));
    CRUXGridAltIterator it(&grid);
    it.Init(layer, level, CRealRectPosUp());
    int col, row, i, j;
    for (bool more = it.First(col, row, i, j); more; more = it.Next(col, row, i, j))
        if (it.GetBinRecord(record.data()) && codec.HasData(record.data()))
            bins[{col, row, i, j}] = record;
    return bins;
}

// Progress sink that asks to stop at call number stopAt. With 3, calls 1 and 2 return true and
// call 3 returns false; with 1, the first call already stops the work.
struct sStopAt : Rux::IProgress
{
    int calls = 0;
    int stopAt;
    explicit sStopAt(int n) : stopAt(n) {}
    bool OnProgress(Rux::ProgressInfo) override { return ++calls < stopAt; }
};

class LevelTest : public ::testing::Test
{
protected:
    // Cell size 1 and origin (0, 0) let the tests choose bins by plain coordinates. A failing
    // ASSERT leaves this helper, not the test that called it.
    void Make(CRUXGrid& grid, const std::string& name, std::vector<int> fields = kAllStatistics)
    {
        ASSERT_TRUE(grid.Create(dir.File(name), 1.0, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", fields));
        ASSERT_TRUE(grid.SetOrigin(0.0, 0.0));
    }
    // Soundings on short tracks across some partitions, east and north of the origin.
    static void Fill(CRUXGrid& grid, std::vector<std::array<double, 3>>* points = nullptr)
    {
        // The fixed seed makes repeated calls produce the same 1800 soundings, so grids filled
        // separately can be compared.
        std::mt19937 random(11);
        std::uniform_real_distribution<double> where(0.0, 2500.0), depth(5.0, 40.0);
        CRUXGridInserter inserter(&grid, 0, false);
        for (int track = 0; track < 30; ++track)
        {
            double x = where(random), y = where(random);
            // Steps of 0.43 and 0.29 are shorter than a cell, so neighbouring soundings often
            // share a bin and its statistics cover more than one value.
            for (int k = 0; k < 60; ++k, x += 0.43, y += 0.29)
            {
                const double z = depth(random);
                inserter.AddSounding(x, y, {z, 0, 0.0});
                if (points)
                    points->push_back({x, y, z});
            }
        }
    }
    grid_test::TempDir dir;
};

// Level 0 copied into an empty grid and rebuilt gives the levels that direct
// insertion filled: the same bins, counts, extremes and their positions.
TEST_F(LevelTest, RebuiltLevelsEqualThoseFilledByInsertion)
{
    CRUXGrid direct, rebuilt;
    Make(direct, "direct.grd");
    Make(rebuilt, "rebuilt.grd");
    Fill(direct);
    for (const auto& [key, record] : Bins(direct, 0, 0))
        ASSERT_TRUE(rebuilt.SetBinRecord(0, 0, key.col, key.row, key.i, key.j, record.data()));
    // High enough never to stop the rebuild; the count of calls then shows that progress was
    // reported.
    sStopAt never(1 << 30);
    ASSERT_TRUE(rebuilt.RebuildLevels(0, CRealRectPosUp(), &never));
    EXPECT_GT(never.calls, 0);
    const CRUXGridCodec& codec = direct.GetLayerCodec(0);
    for (int level = 1; level < 6; ++level)
    {
        SCOPED_TRACE(level);
        const auto want = Bins(direct, 0, level);
        const auto got = Bins(rebuilt, 0, level);
        // Equal sizes together with each wanted key being found mean that both levels hold the
        // same set of bins.
        ASSERT_EQ(want.size(), got.size());
        for (const auto& [key, w] : want)
        {
            const auto g = got.find(key);
            ASSERT_NE(g, got.end());
            // Values 1 to 3 must be equal, while 0 and 4 get a tolerance: floating-point results
            // accumulated in a different order can differ in their last digits.
            for (int kind : {1, 2, 3})
                EXPECT_EQ(codec.GetValue(g->second.data(), kind), codec.GetValue(w.data(), kind));
            EXPECT_NEAR(codec.GetValue(g->second.data(), 0), codec.GetValue(w.data(), 0), 1e-9);
            EXPECT_NEAR(codec.GetValue(g->second.data(), 4), codec.GetValue(w.data(), 4), 1e-6);
            for (int f = 6; f <= 9; ++f)
            {
                uint8_t a = 0, b = 0;
                codec.GetByte(g->second.data(), f, a);
                codec.GetByte(w.data(), f, b);
                EXPECT_EQ(a, b) << "position field " << f;
            }
        }
    }
}

// One bin erased without criteria leaves no trace at any level after the rebuild.
TEST_F(LevelTest, ErasedBinsLeaveTheCoarserLevels)
{
    CRUXGrid grid;
    Make(grid, "g.grd");
    {
        CRUXGridInserter inserter(&grid, 0, false);
        inserter.AddSounding(10.5, 10.5, {5.0, 0, 0.0});
    }
    // A single sounding occupies one bin at each of the levels 0 to 5, so the check after the
    // erase starts from a known state.
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(Bins(grid, 0, level).size(), 1u);
    CRUXGridEraser eraser(&grid);
    ASSERT_TRUE(eraser.Erase(nullptr));
    for (int level = 0; level < 6; ++level)
        EXPECT_TRUE(Bins(grid, 0, level).empty()) << level;
}

// Each case fills one bin, selects at most one criterion and erases; the bin survives if it meets
// that criterion. With no criteria nothing is kept.
TEST_F(LevelTest, KeepCriteria)
{
    struct Case
    {
        const char* name;
        int32_t criteria;
        std::vector<double> values; // the soundings of one bin
        bool kept;
    } const cases[] = {
        {"count below the minimum", CRUXGridEraser::kKeepCount, {1, 1}, false},
        {"count at the minimum", CRUXGridEraser::kKeepCount, {1, 1, 1}, true},
        {"count above the maximum", CRUXGridEraser::kKeepCount, std::vector<double>(11, 1.0), false},
        {"mean zero", CRUXGridEraser::kKeepNonZero, {-1, 1}, false},
        {"mean not zero", CRUXGridEraser::kKeepNonZero, {-1, 2}, true},
        {"mean in range", CRUXGridEraser::kKeepMean, {4, 6}, true},
        {"mean out of range", CRUXGridEraser::kKeepMean, {40, 60}, false},
        {"spread too wide", CRUXGridEraser::kKeepSpread, {0, 10}, false},
        {"no criteria", 0, {1, 1, 1}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRUXGrid grid;
        Make(grid, "g.grd");
        {
            CRUXGridInserter inserter(&grid, 0, false);
            for (double v : c.values)
                inserter.AddSounding(0.5, 0.5, {v, 0, 0.0});
        }
        CRUXGridEraser eraser(&grid);
        eraser.m_layer = 0;
        eraser.m_criteria = c.criteria;
        // The limits are the same in each case and count only when their criterion is selected:
        // {4, 6} has 2 soundings, below the minimum of 3, yet stays because its mean of 5 lies
        // within 0 to 10. The count limit is inclusive at the bottom, as 3 soundings are kept.
        eraser.m_minCount = 3;
        eraser.m_maxCount = 10;
        eraser.m_minMean = 0.0;
        eraser.m_maxMean = 10.0;
        eraser.m_maxSpread = 5.0;
        ASSERT_TRUE(eraser.Erase(nullptr));
        EXPECT_EQ(Bins(grid, 0, 0).size(), c.kept ? 1u : 0u);
        // The coarsest level checked must agree with level 0, which shows that the erase also
        // rebuilt the levels above.
        EXPECT_EQ(Bins(grid, 0, 5).size(), c.kept ? 1u : 0u);
    }
}

// Inside and outside a concave polygon: exactly the bins whose centres
// shapely places there are erased; the coarser levels follow.
TEST_F(LevelTest, PolygonEraseMatchesShapely)
{
    if (grid_test::ShapelyPython().empty())
        GTEST_SKIP() << "python3 with shapely is not available";
    // Five vertices as x, y pairs, with the first not repeated at the end. The third, at x =
    // 1200.6 between neighbours at 2100.2 and 2200.4, makes the dent.
    const double outline[] = {300.3, 200.7, 2100.2, 450.1, 1200.6, 1100.9, 2200.4, 2300.2, 250.9, 1900.3};
    for (int inside : {1, 0})
    {
        SCOPED_TRACE(inside);
        CRUXGrid grid;
        Make(grid, "g.grd");
        Fill(grid);
        const auto before = Bins(grid, 0, 0);
        std::ostringstream centres, polygon;
        // Keys are collected in the order in which the centres are written, because the reference
        // answers carry no key and are matched by position alone.
        std::vector<sBinKey> keys;
        for (const auto& [key, record] : before)
        {
            double x, y;
            grid.GetBinCenter(0, key.col, key.row, key.i, key.j, x, y);
            centres << x << ' ' << y << '\n';
            keys.push_back(key);
        }
        CRUXGridEraser eraser(&grid);
        eraser.m_usePolygon = 1;
        eraser.m_inside = inside;
        // The eraser and the reference get the same vertices. The stream prints six significant
        // digits by default, enough for a value such as 2100.2; longer coordinates would need a
        // higher precision here.
        for (size_t k = 0; k < std::size(outline); k += 2)
        {
            eraser.m_polygon.Add(outline[k], outline[k + 1]);
            polygon << outline[k] << ' ' << outline[k + 1] << ' ';
        }
        const std::string file = dir.File("centres.txt");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the command below reads it.
        std::ofstream(file) << centres.str();
        std::istringstream flags(grid_test::Run(grid_test::ShapelyPython() + " '" + grid_test::InsideReference() +
                                                "' '" + polygon.str() + "' < '" + file + "'"));
        ASSERT_TRUE(eraser.Erase(nullptr));
        const auto after = Bins(grid, 0, 0);
        size_t erased = 0;
        for (const sBinKey& key : keys)
        {
            // If the reference output runs out, the extraction leaves -1 in place and the test
            // stops instead of taking a missing answer for outside.
            int in = -1;
            flags >> in;
            ASSERT_NE(in, -1);
            // A bin goes when its side matches the chosen one: in 1 with inside 1, or in 0 with
            // inside 0. The mixed pairs stay.
            const bool gone = (in == 1) == (inside == 1);
            EXPECT_EQ(after.count(key), gone ? 0u : 1u);
            erased += gone;
        }
        // Some bins must go and some must stay, otherwise an eraser that did nothing or removed
        // everything could agree with a one-sided reference.
        EXPECT_GT(erased, 0u);
        EXPECT_LT(erased, keys.size());
        // Level 5 holds what remains: its counts add up to level 0's.
        const CRUXGridCodec& codec = grid.GetLayerCodec(0);
        // Counts are whole numbers, which doubles add exactly at this size, so the sums are
        // compared without a tolerance.
        double low = 0, high = 0;
        for (const auto& [k, r] : after)
            low += codec.GetValue(r.data(), 3);
        for (const auto& [k, r] : Bins(grid, 0, 5))
            high += codec.GetValue(r.data(), 3);
        EXPECT_EQ(low, high);
    }
}

TEST_F(LevelTest, StoppedOrPartialLayersAndEraseAll)
{
    CRUXGrid grid;
    Make(grid, "g.grd");
    Fill(grid);
    const auto before = Bins(grid, 0, 0);
    CRUXGridEraser eraser(&grid);
    // Refuses at the first progress call. Erase must then report false and leave level 0 as it
    // was.
    sStopAt stop(1);
    EXPECT_FALSE(eraser.Erase(&stop));
    EXPECT_EQ(Bins(grid, 0, 0), before);

    // A layer that exists only at level 2 is erased there.
    ASSERT_TRUE(grid.AddLayer("Coarse", kAllStatistics));
    CRUXGridCodec codec = grid.GetLayerCodec(1);
    // The record is sized and cleared before value 0 is set, so the other fields are in their
    // cleared state when it is stored.
    codec.SetRecordCount(1);
    codec.ClearAll();
    codec.SetValue(codec.GetBuffer(), 0, 3.0);
    ASSERT_TRUE(grid.SetBinRecord(1, 2, 32768, 32768, 1, 1, codec.GetBuffer()));
    // The same eraser goes on after the stopped run, now aimed at the second layer; the first must
    // stay untouched.
    eraser.m_layer = 1;
    ASSERT_TRUE(eraser.Erase(nullptr));
    EXPECT_TRUE(Bins(grid, 1, 2).empty());
    EXPECT_EQ(Bins(grid, 0, 0), before);

    // Gives the layer a kind that EraseAll has to preserve. Emptying removes bins and partitions
    // but keeps the file open, the origin set and both layers with their names and kinds.
    ASSERT_TRUE(grid.SetLayerInfo(1, "Coarse", 7));
    ASSERT_TRUE(eraser.EraseAll());
    EXPECT_TRUE(grid.IsOpen());
    EXPECT_TRUE(grid.IsEmpty());
    EXPECT_EQ(grid.GetTotalPartitionCount(), 0u);
    EXPECT_TRUE(grid.IsOriginSet());
    ASSERT_EQ(grid.GetLayerCount(), 2);
    int kind = 0;
    std::string name;
    EXPECT_TRUE(grid.GetLayerKind(1, kind) && grid.GetLayerName(1, name));
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(name, "Coarse");
    EXPECT_EQ(grid.GetRecordLength(1), 41);
    // 408 + 272 = 680 bytes: the file itself must shrink, not merely lose its bins from view.
    EXPECT_EQ(std::filesystem::file_size(dir.File("g.grd")), 408u + 2 * 136u);
}
} // namespace level_eraser_tests
