// The three walkers against brute force over the same grid.
#include "libraries/grids/GridIterators.h"

#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Each test gets a fresh grid with cells of 1 m and its origin at 0, so world coordinates equal
// bin numbers. A partition is 32 bins wide, and number 32768 starts at the origin: at level 0, x =
// 40.5 lies in column 32769, bin 8.
class IteratorTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so no walk runs on a grid that was
    // not set up.
    void SetUp() override
    {
        ASSERT_TRUE(grid.Create(dir.File("it.grd"), 1.0, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", std::vector<int>{0, 1, 2}));
        ASSERT_TRUE(grid.SetOrigin(0.0, 0.0));
    }
    // A record whose value names its bin, so that walks can be checked by content.
    void Put(int level, int col, int row, int i, int j)
    {
        // 13 bytes hold the layer's three fields: a flag byte, a 4-byte count and an 8-byte sum.
        // Tests that change the field list must change this size too.
        uint8_t rec[13] = {};
        grid.GetLayerCodec(0).SetValue(rec, 0, col * 1e4 + row + i * 0.01 + j * 0.0001);
        // A failed ASSERT here leaves only Put; the calling test goes on.
        ASSERT_TRUE(grid.SetBinRecord(0, level, col, row, i, j, rec));
    }
    // Declared before the grid, so that the grid is destroyed first, while the directory of its
    // file still exists.
    grid_test::TempDir dir;
    CRUXGrid grid;
};

TEST_F(IteratorTest, PartitionWalksYieldEachOverlappingPartitionOnce)
{
    Put(0, 32768, 32768, 0, 0);
    Put(0, 32773, 32771, 0, 0); // widens the extents
    // Level 1 partitions cover two level 0 partitions each way and are numbered in steps of two,
    // hence the even numbers. The last four lie far outside the region walked first.
    const std::vector<std::pair<int, int>> level1 = {{32768, 32768}, {32772, 32770}, {32800, 32800},
                                                     {32802, 32800}, {32804, 32800}, {32806, 32800}};
    for (auto [c, r] : level1)
        Put(1, c, r, 1, 1);

    CRUXGridPartitionIterator it(&grid);
    // The rectangle is given as left, top, right, bottom. Cut to the level 0 extents, columns
    // 32768 to 32773 and rows 32768 to 32771, it leaves 3 by 2 level 1 slots. That is no more than
    // the six partitions listed, so the slots are walked.
    it.Init(0, 1, CRealRectPosUp(10.0, 180.0, 300.0, 10.0));
    std::set<std::pair<int, int>> seen;
    for (CRUXGridPartition* p = it.First(); p; p = it.Next())
        EXPECT_TRUE(seen.insert({p->GetColumn(), p->GetRow()}).second);
    EXPECT_TRUE(it.IsSlotWalk());
    // Visited counts slots looked up, empty ones included: six here, of which two hold a
    // partition.
    EXPECT_EQ(it.GetVisited(), 6);
    EXPECT_EQ(it.Count(), 6);
    EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{32768, 32768}, {32772, 32770}}));

    // The whole layer: the list walk, in registration order.
    it.Init(0, 1, CRealRectPosUp());
    std::vector<std::pair<int, int>> listed;
    for (CRUXGridPartition* p = it.First(); p; p = it.Next())
        listed.push_back({p->GetColumn(), p->GetRow()});
    EXPECT_FALSE(it.IsSlotWalk());
    EXPECT_EQ(listed, level1);

    // A region with more slots than partitions: the list walk, filtered by overlap.
    it.Init(0, 0, CRealRectPosUp(-1000.0, 1000.0, 1000.0, -1000.0));
    int n = 0;
    for (CRUXGridPartition* p = it.First(); p; p = it.Next())
        ++n;
    EXPECT_FALSE(it.IsSlotWalk());
    EXPECT_EQ(n, 2);
    // There is no layer 5; the walk is simply empty.
    it.Init(5, 0, CRealRectPosUp());
    EXPECT_EQ(it.First(), nullptr);
}

TEST_F(IteratorTest, CentreFilterKeepsBinsWhoseCentreLiesInTheRegion)
{
    Put(0, 32768, 32768, 3, 3);
    Put(0, 32769, 32768, 3, 3);
    CRUXGridAltIterator it(&grid);
    // Centres run from 0.5 to 15.5 in both directions, which gives 16 by 16 bins. Partition 32769
    // starts at x = 32 and drops out. Bins without data are still yielded; only bin (3, 3) has
    // any.
    it.Init(0, 0, CRealRectPosUp(0.0, 16.0, 16.0, 0.0));
    std::vector<std::tuple<int, int, int, int>> got, expected;
    int col, row, i, j;
    for (bool ok = it.First(col, row, i, j); ok; ok = it.Next(col, row, i, j))
        got.emplace_back(col, row, i, j);
    for (int jj = 0; jj < 16; ++jj)
        for (int ii = 0; ii < 16; ++ii)
            expected.emplace_back(32768, 32768, ii, jj);
    EXPECT_EQ(got, expected);

    // Without a region every bin of every partition, in row order.
    it.Init(0, 0, CRealRectPosUp());
    int count = 0;
    uint8_t rec[13];
    // The count goes up after Next, so inside the body it is the number of the current bin. Bin
    // 1123, for example, is i = 3, j = 35 % 32 = 3: the filled bin of the second partition.
    for (bool ok = it.First(col, row, i, j); ok; ok = it.Next(col, row, i, j), ++count)
    {
        EXPECT_EQ(i, count % 32);
        EXPECT_EQ(j, count / 32 % 32);
        ASSERT_TRUE(it.GetBinRecord(rec));
        EXPECT_EQ(grid.GetLayerCodec(0).HasData(rec), i == 3 && j == 3);
    }
    EXPECT_EQ(count, 2048);
    EXPECT_EQ(it.GetTotal(), 2048);
}

struct WalkCase
{
    CRealRectPosUp region;
    bool topDown;
    int step;
};

// The raster walk visits exactly the bins a plain double loop over the window
// gives, in the same order, with indices counting up from 0.
TEST_F(IteratorTest, RasterWalksMatchBruteForce)
{
    Put(0, 32768, 32768, 0, 0);
    Put(0, 32769, 32769, 0, 0);
    // Both edges of a region belong to the window: x from 5.5 to 40.1 takes columns 5 to 40, a
    // width of 36, and y from 3.2 to 50.7 takes 48 rows.
    const WalkCase cases[] = {
        {CRealRectPosUp(5.5, 50.7, 40.1, 3.2), true, 1},  {CRealRectPosUp(5.5, 50.7, 40.1, 3.2), false, 1},
        {CRealRectPosUp(5.5, 50.7, 40.1, 3.2), false, 2}, {CRealRectPosUp(0.0, 0.5, 63.9, 0.0), false, 3},
        {CRealRectPosUp(1.0, 63.0, 62.0, 1.0), true, 5},
    };
    for (const WalkCase& c : cases)
    {
        CRUXGridBinIterator it(&grid);
        it.SetStep(c.step);
        it.InitRect(0, c.region, c.topDown, false);
        const int w = it.GetWidth(), h = it.GetHeight();
        std::vector<std::pair<int, int>> expected, got;
        std::vector<int64_t> indices;
        // A top-down walk takes its steps from the top row. With 63 rows and step 5 it visits rows
        // 62, 57 and so on down to 2, not the multiples of 5.
        for (int r = 0; r < h; r += c.step)
            for (int col = 0; col < w; col += c.step)
                expected.push_back({c.topDown ? h - 1 - r : r, col});
        int row, col;
        for (bool ok = it.Begin(row, col); ok; ok = it.Next(row, col))
        {
            got.push_back({row, col});
            indices.push_back(it.GetIndex());
            EXPECT_LT(it.GetProgress(), 1.0);
        }
        EXPECT_EQ(got, expected) << "step " << c.step;
        EXPECT_TRUE(std::is_sorted(indices.begin(), indices.end()));
        // Larger steps may stop short of the window's last bin: step 2 over 36 by 48 ends at row
        // 46, column 34. The end index is therefore compared at step 1 only.
        if (c.step == 1)
        {
            EXPECT_EQ(indices.front(), 0);
            EXPECT_EQ(indices.back(), it.GetTotal() - 1);
        }
        EXPECT_EQ(it.GetProgress(), 1.0);
    }
    // Step 3 over two partition columns keeps its spacing across the border.
    CRUXGridBinIterator it(&grid);
    it.SetStep(3);
    it.InitRect(0, CRealRectPosUp(0.0, 0.5, 63.9, 0.0), false, false);
    std::vector<int> first, second;
    int col, row, i, j;
    // BeginCell and NextCell walk the same window as Begin and Next but report partition and bin.
    // Columns 0, 3 up to 63 make 22 bins; after bin 30 of the first partition comes column 33,
    // which is bin 1 of the second. A walk restarting at the border would give bin 0.
    for (bool ok = it.BeginCell(col, row, i, j); ok; ok = it.NextCell(col, row, i, j))
        (col == 32768 ? first : second).push_back(i);
    EXPECT_EQ(first.front(), 0);
    EXPECT_EQ(first.back(), 30);
    EXPECT_EQ(second.front(), 1);
    EXPECT_EQ(second.back(), 31);
    EXPECT_EQ(first.size() + second.size(), 22u);
}

TEST_F(IteratorTest, ExtentsWalkSkipsSlotsNoLayerUses)
{
    Put(0, 32768, 32768, 2, 2);
    Put(0, 32770, 32769, 2, 2);
    CRUXGridBinIterator it(&grid);
    // A step of 20 leaves the iterator at step 1.
    it.SetStep(20);
    EXPECT_EQ(it.GetStep(), 1);
    it.InitLevel(0, false, true);
    EXPECT_TRUE(it.GetExtentsFlag());
    // The extents span three partition columns and two rows, 96 by 64 bins. Only two of those six
    // slots are in use, so the walk yields 2 * 1024 bins rather than 6144.
    EXPECT_EQ(it.GetWidth(), 96);
    EXPECT_EQ(it.GetHeight(), 64);
    double x = 0, y = 0;
    it.GetPosition(x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    std::set<std::pair<int, int>> slots;
    int bins = 0, withData = 0, col, row, i, j;
    uint8_t rec[13];
    for (bool ok = it.BeginCell(col, row, i, j); ok; ok = it.NextCell(col, row, i, j), ++bins)
    {
        slots.insert({col, row});
        ASSERT_TRUE(it.GetBinRecord(0, rec));
        withData += grid.GetLayerCodec(0).HasData(rec);
    }
    EXPECT_EQ(slots, (std::set<std::pair<int, int>>{{32768, 32768}, {32770, 32769}}));
    EXPECT_EQ(bins, 2048);
    EXPECT_EQ(withData, 2);
    // The extents walk goes with step 1; setting another step switches it off.
    it.SetStep(2);
    EXPECT_FALSE(it.GetExtentsFlag());

    // With no partition there are no extents, and Begin has to report that at once.
    CRUXGrid empty;
    ASSERT_TRUE(empty.Create(dir.File("empty.grd"), 1.0, 0));
    ASSERT_TRUE(empty.AddLayer("Depth", std::vector<int>{0, 2}));
    CRUXGridBinIterator none(&empty);
    none.InitLevel(0, false, true);
    EXPECT_FALSE(none.Begin(row, col));
}

TEST_F(IteratorTest, RowReadsFillMissingPartitionsWithZeros)
{
    Put(0, 32768, 32768, 31, 5);
    Put(0, 32770, 32768, 0, 5);
    CRUXGridBinIterator it(&grid);
    // Columns 10 to 70 cross three partitions: 22 bins of 32768, 32 of the absent 32769 and 7 of
    // 32770. The two filled bins land at positions 21 and 54 of row 5.
    it.InitRect(0, CRealRectPosUp(10.0, 10.0, 70.0, 0.0), false, false);
    ASSERT_EQ(it.GetWidth(), 61);
    std::vector<uint8_t> row(61 * 13);
    int r = it.FirstRow();
    EXPECT_EQ(r, 0);
    // FirstRow already stands on row 0, so that row is counted here and the loop reads rows 1 to
    // 10.
    int rows = 1;
    while (it.NextRow(r))
    {
        ++rows;
        ASSERT_TRUE(it.ReadRow(0, row.data()));
        for (int c = 0; c < 61; ++c)
        {
            uint8_t one[13];
            // The result is not checked, because the middle partition does not exist; the
            // comparison relies on the call filling the record with zeros there.
            grid.GetBinRecord(0, 0, 32768 + (10 + c) / 32, 32768, (10 + c) % 32, r, one);
            ASSERT_TRUE(std::equal(one, one + 13, &row[static_cast<size_t>(c) * 13])) << c;
        }
    }
    EXPECT_EQ(rows, 11);
    int first = 0, count = 0;
    // The span's start is a bin within the partition, not a position in the window, where this
    // partition begins at 22.
    it.GetRowSpan(32769, first, count);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 32);
}

TEST(GridIteratorsDamage, RowReadOverADamagedPartitionRaises)
{
    REQUIRE_REFERENCE();
    grid_test::TempDir dir;
    const std::string path = dir.File("bad.grd");
    ASSERT_TRUE(grid_test::Make("badchunk", path));
    CRUXGrid grid;
    // Opening succeeds despite the damage, which only shows when the chunk is read. It must then
    // raise, since zeros would look like a missing partition.
    ASSERT_TRUE(grid.Open(path, true));
    CRUXGridBinIterator it(&grid);
    it.InitLevel(0, false, false);
    std::vector<uint8_t> row(static_cast<size_t>(it.GetWidth()) * 13);
    // ReadRow reads the row the iterator stands on, so FirstRow comes first.
    it.FirstRow();
    EXPECT_THROW(it.ReadRow(0, row.data()), CFileException);
}

} // namespace
