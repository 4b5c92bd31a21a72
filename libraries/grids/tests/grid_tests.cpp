// The grid object: origin, coordinates at six levels, the partition cache,
// and a viewer that follows a writer in another process.
#include "libraries/grids/Grid.h"

#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Drives CRUXGrid as a caller would, from world coordinates through partitions and bins to
// records, and checks the results through the grid's own getters. The GridTest fixture gives each
// test a fresh grid with 1.0 cells and one layer of 13-byte records; tests that need another cell
// size or a geographic grid call Create again on the same path. Reopening the file shows what was
// really stored. The last part runs a second process as writer and follows it through Refresh.
const std::vector<int> kDepthFields = {0, 1, 2};

class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.File("g.grd");
        ASSERT_TRUE(grid.Create(path, 1.0, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", kDepthFields));
    }
    // Members are destroyed in reverse order, so the grid lets go of its file before dir removes
    // the folder.
    grid_test::TempDir dir;
    std::string path;
    CRUXGrid grid;
};

TEST_F(GridTest, OriginSnapsOnceToTheCellSize)
{
    ASSERT_TRUE(grid.Create(path, 0.5, 0));
    ASSERT_TRUE(grid.AddLayer("Depth", kDepthFields));
    EXPECT_FALSE(grid.IsOriginSet());
    // Snapping goes down to a multiple of the cell size: 50.9 / 0.5 = 101.8 becomes 101 cells, or
    // 50.5, where rounding to the nearest would give 51.0. The second call is refused because
    // partitions are numbered from the origin.
    EXPECT_TRUE(grid.SetOrigin(100.2, 50.9));
    EXPECT_FALSE(grid.SetOrigin(7.0, 7.0));
    double x = 0, y = 0;
    grid.GetOrigin(x, y);
    EXPECT_EQ(x, 100.0);
    EXPECT_EQ(y, 50.5);
    grid.Close();
    ASSERT_TRUE(grid.Open(path, true));
    EXPECT_TRUE(grid.IsOriginSet());
    // Level 5 is 64 times the cell size, not 32: 0.5 * 64 = 32.
    EXPECT_EQ(grid.GetLevelCellSize(5), 32.0);
    EXPECT_EQ(grid.GetLongitudeOrigin(), 0.0);
    EXPECT_FALSE(grid.SetOrigin(1.0, 1.0)); // read-only
}

TEST_F(GridTest, GeographicGridsCountLongitudesFromTheOrigin)
{
    ASSERT_TRUE(grid.Create(path, 0.001, 1));
    ASSERT_TRUE(grid.AddLayer("Depth", kDepthFields));
    ASSERT_TRUE(grid.SetOrigin(179.5, 60.0, false));
    EXPECT_EQ(grid.GetLongitudeOrigin(), 179.5);
    // Grid X runs on across the 180 degree line: -179.5 is 180.5 once 360 is added, 1.0 east of
    // the origin. ToWorldX wraps it back. Y is not shifted, so the call below passes the plain
    // latitude 60.0.
    EXPECT_NEAR(grid.ToGridX(-179.5), 1.0, 1e-12);
    EXPECT_NEAR(grid.ToWorldX(1.0), -179.5, 1e-12);
    int col = 0, row = 0;
    EXPECT_TRUE(grid.GetPartitionIndex(0, 0.0, 60.0, col, row)); // X relative to the origin already
    EXPECT_EQ(col, 32768);
    EXPECT_EQ(row, 32768);
}

TEST_F(GridTest, CoordinatesToPartitionsAndBins)
{
    ASSERT_TRUE(grid.SetOrigin(0.0, 0.0));
    struct Case
    {
        int level;
        double x, y;
        int col, row, i, j;
        bool ok;
    };
    // Partition numbers count in level-0 steps. At level 3 a partition spans 32 * 8 = 256 units
    // and 8 numbers, so x = 300 gives column 32776 and bin (300 - 256) / 8 = 5. Positions out of
    // range return false but still yield the nearest partition and edge bin: the last level-5
    // column is 65536 - 64 = 65472. 1e300 fits no integer type, so clamping has to come before the
    // conversion.
    const Case cases[] = {
        {0, -0.5, 10.0, 32767, 32768, 31, 10, true}, {3, 300.0, 0.0, 32776, 32768, 5, 0, true},
        {1, 64.0, -64.0, 32770, 32766, 0, 0, true},  {5, 1e12, 0.0, 65472, 32768, 31, 0, false},
        {0, -1e12, 1e12, 0, 65535, 0, 31, false},    {2, 1e300, 0.0, 65532, 32768, 31, 0, false},
    };
    for (const Case& c : cases)
    {
        int col = -1, row = -1, i = -1, j = -1;
        EXPECT_EQ(grid.GetPartitionIndex(c.level, c.x, c.y, col, row), c.ok) << c.x;
        EXPECT_EQ(col, c.col) << c.x;
        EXPECT_EQ(row, c.row) << c.x;
        grid.GetBinIndex(c.level, c.x, c.y, col, row, i, j);
        EXPECT_EQ(i, c.i) << c.x;
        EXPECT_EQ(j, c.j) << c.x;
    }
    double x = 0, y = 0;
    grid.GetBinCenter(3, 32776, 32768, 5, 0, x, y);
    EXPECT_EQ(x, 256.0 + 5 * 8 + 4);
    EXPECT_EQ(y, 4.0);
    // x and y go in as the bin centre found above and come out refined. Step 0 of 256 lies half a
    // step from the bin's left edge: 296 + 0.5 / 256 * 8 = 296.015625.
    grid.GetPositionInBin(3, 0, 255, x, y);
    EXPECT_EQ(x, 256.0 + 40 + 0.5 / 256 * 8);
    CRealRectPosUp rect(1.5, 9.2, 17.1, -3.3);
    grid.AlignToLevel(2, rect);
    EXPECT_EQ(rect.left(), 0.0);
    EXPECT_EQ(rect.right(), 20.0);
    EXPECT_EQ(rect.top(), 12.0);
    EXPECT_EQ(rect.bottom(), -4.0);
    // An empty grid has no extents to clamp into.
    int col = 0, row = 0;
    EXPECT_FALSE(grid.GetPartitionIndexInExtents(0, 5000.0, 5000.0, col, row));
    EXPECT_EQ(col, 32768);
    uint8_t rec[13] = {1};
    ASSERT_TRUE(grid.SetBinRecord(0, 0, 32770, 32769, 0, 0, rec));
    EXPECT_FALSE(grid.GetPartitionIndexInExtents(1, 5000.0, -5000.0, col, row));
    EXPECT_EQ(col, 32770);
    EXPECT_EQ(row, 32768);
    int i = 0, j = 0;
    EXPECT_TRUE(grid.GetBinIndexAt(0, 0, 64.5, 33.9, i, j));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 1);
    EXPECT_FALSE(grid.GetBinIndexAt(0, 0, 0.5, 0.5, i, j));
}

TEST_F(GridTest, MissingPartitionsReadAsZerosAndAreCreatedByWrites)
{
    std::vector<uint8_t> rec(2 * 13, 0xEE);
    EXPECT_FALSE(grid.GetBinRecords(0, 0, 32768, 32768, 0, 0, rec.data(), 2));
    EXPECT_EQ(rec, std::vector<uint8_t>(26, 0));
    EXPECT_FALSE(grid.GetBinRecord(3, 0, 32768, 32768, 0, 0, rec.data()));
    const double before = grid.GetFileSize();
    grid.GetLayerCodec(0).SetValue(rec.data(), 0, -12.5);
    ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, 4, 5, rec.data()));
    // The first partition also brings the first index chunk, 18032 + 13352 = 31384 bytes in all.
    // The next write hits the same partition and adds nothing.
    EXPECT_EQ(grid.GetFileSize(), before + 18032 + 40 + 1024 * 13);
    EXPECT_FALSE(grid.IsEmpty());
    ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, 5, 5, rec.data()));
    EXPECT_EQ(grid.GetFileSize(), before + 18032 + 40 + 1024 * 13);
    EXPECT_EQ(grid.CreatePartition(0, 0, 32768, 32768), nullptr); // the slot is taken
    EXPECT_EQ(grid.CreatePartition(0, 6, 32768, 32768), nullptr);
    EXPECT_EQ(grid.CreatePartition(0, 0, 65536, 32768), nullptr);
    grid.Close();
    ASSERT_TRUE(grid.Open(path, false));
    std::vector<uint8_t> back(13);
    ASSERT_TRUE(grid.GetBinRecordAt(0, 0, 4.5, 5.5, back.data()));
    EXPECT_EQ(grid.GetLayerCodec(0).GetValue(back.data(), 0), -12.5);
    EXPECT_FALSE(grid.GetBinRecordAt(0, 0, 40.5, 5.5, back.data()));
}

TEST_F(GridTest, TheLeastUsedPartitionIsWrittenBackWhenTheCacheIsFull)
{
    std::vector<uint8_t> rec(13);
    for (int n = 0; n < 513; ++n)
    {
        grid.GetLayerCodec(0).SetValue(rec.data(), 0, n);
        ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768 + n % 32, 32768 + n / 32, 7, 7, rec.data()));
        // Without this read the first partition would be the oldest when number 513 arrives. With
        // it, the one in column 32769 goes instead, and its value 1.0, read back below, shows that
        // it was written out first.
        if (n == 1) // through the registry, not the last-used shortcut: moves it to the front
        {
            ASSERT_TRUE(grid.GetBinRecord(0, 0, 32768, 32768, 7, 7, rec.data()));
        }
    }
    EXPECT_EQ(grid.GetCachedCount(0), 512);
    CRUXGridLayer* layer = grid.GetLayer(0);
    EXPECT_TRUE(layer->Find(0, 32768, 32768)->IsLoaded());
    EXPECT_FALSE(layer->Find(0, 32769, 32768)->IsLoaded()); // the least recently used
    ASSERT_TRUE(grid.GetBinRecord(0, 0, 32769, 32768, 7, 7, rec.data()));
    EXPECT_EQ(grid.GetLayerCodec(0).GetValue(rec.data(), 0), 1.0);
    EXPECT_EQ(grid.GetCachedCount(0), 512);
    grid.SetCacheMode(2);
    ASSERT_TRUE(grid.GetBinRecord(0, 0, 32770, 32768, 7, 7, rec.data()));
    EXPECT_EQ(grid.GetCachedCount(0), 128);
    // Trimming to a region keeps only the partitions that reach into it.
    CRealPolygon region;
    // Both partitions, n = 480 and n = 512, are among the 128 used last, so they are still cached
    // when the trim runs.
    region.SetRectangle(-1.0, 511.0, 1.0, 513.0); // a corner of rows 32783 and 32784 in column 32768
    grid.TrimCache(region);
    EXPECT_EQ(grid.GetCachedCount(0), 2);
}

// A writer in a child process adds partitions, then a layer; the viewer here
// picks them up through Refresh.
TEST_F(GridTest, AViewerFollowsAWriterInAnotherProcess)
{
    uint8_t rec[13] = {};
    grid.GetLayerCodec(0).SetValue(rec, 0, 1.0);
    ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, 0, 0, rec));
    grid.Close();

    CRUXGrid viewer;
    ASSERT_TRUE(viewer.Open(path, true));
    ASSERT_TRUE(viewer.GetBinRecord(0, 0, 32768, 32768, 0, 0, rec));
    // Refresh returns 1 when nothing has changed, 3 after new or rewritten partitions and 4 after
    // a new layer.
    EXPECT_EQ(viewer.Refresh(), 1);

    // The child leaves through _exit, which runs no destructors; a normal exit path could remove
    // the test folder under the parent. For the same reason it closes the writer by hand. The
    // fixture's grid had to be closed beforehand, since a second writer is refused.
    auto inChild = [this](auto work) {
        const pid_t pid = fork();
        if (pid == 0)
        {
            CRUXGrid writer;
            const bool ok = writer.Open(path, false) && work(writer);
            writer.Close();
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ASSERT_TRUE(inChild([](CRUXGrid& w) {
        uint8_t r[13] = {};
        w.GetLayerCodec(0).SetValue(r, 0, 2.0);
        return w.SetBinRecord(0, 0, 32768, 32768, 0, 0, r) && w.SetBinRecord(0, 0, 32800, 32768, 1, 1, r) &&
               w.SetBinRecord(0, 1, 32768, 32768, 1, 1, r);
    }));
    EXPECT_EQ(viewer.Refresh(), 3);
    ASSERT_TRUE(viewer.GetBinRecord(0, 0, 32768, 32768, 0, 0, rec)); // cached, read again
    EXPECT_EQ(viewer.GetLayerCodec(0).GetValue(rec, 0), 2.0);
    ASSERT_TRUE(viewer.GetBinRecord(0, 1, 32768, 32768, 1, 1, rec));
    EXPECT_EQ(viewer.GetLayerCodec(0).GetValue(rec, 0), 2.0);
    EXPECT_EQ(viewer.GetPartitionCount(0, 0), 2);

    ASSERT_TRUE(inChild([](CRUXGrid& w) { return w.AddLayer("Second", std::vector<int>{0, 2}); }));
    EXPECT_EQ(viewer.Refresh(), 4);
    EXPECT_EQ(viewer.GetLayerCount(), 2);
    EXPECT_EQ(viewer.GetPartitionCount(0, 0), 2);
    EXPECT_TRUE(viewer.IsReadOnly());

    // While a writer holds the grid, a second writer is refused and the file is not free.
    CRUXGrid writer, second;
    ASSERT_TRUE(writer.Open(path, false));
    EXPECT_FALSE(CRUXGrid::IsFileFree(path));
    EXPECT_FALSE(second.Open(path, false));
    writer.Close();
    // The viewer is still open here, so only a writer makes the file count as taken.
    EXPECT_TRUE(CRUXGrid::IsFileFree(path));
}

TEST_F(GridTest, LayerInfoIsRewrittenInPlace)
{
    ASSERT_TRUE(grid.AddLayer("Two", std::vector<int>{0, 2}));
    EXPECT_FALSE(grid.AddLayer("Bad", std::vector<int>{0, 12}));
    EXPECT_FALSE(grid.AddLayer("Long", std::vector<int>(13, 0)));
    // The name is cut to 63 characters and the kind replaced, while the record length stays 9.
    // Index 2 is refused below because neither rejected AddLayer left a layer behind.
    ASSERT_TRUE(grid.SetLayerInfo(1, std::string(80, 'x'), -7));
    EXPECT_FALSE(grid.SetLayerInfo(2, "none", 0));
    grid.Close();
    ASSERT_TRUE(grid.Open(path, true));
    std::string name;
    int kind = 0;
    EXPECT_TRUE(grid.GetLayerName(1, name));
    EXPECT_TRUE(grid.GetLayerKind(1, kind));
    EXPECT_EQ(name, std::string(63, 'x'));
    EXPECT_EQ(kind, -7);
    EXPECT_FALSE(grid.GetLayerName(2, name));
    EXPECT_EQ(grid.GetLayerCodec(9).GetRecordLength(), 0);
    EXPECT_EQ(grid.GetRecordLength(1), 9);
}

} // namespace
