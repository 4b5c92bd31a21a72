// The storage page's layer summary of a legacy and a Grid5 grid: which statistics each layer keeps.
#include <gtest/gtest.h>

#include "libraries/cad/sd_file.h"
#include "libraries/grids/Grid.h"
#include "libraries/grids/GridLayerSummary.h"
#include "libraries/grids/grid5/Grid5.h"
#include "libraries/grids/tests/grid_test_support.h"

namespace
{
// Expected flags of one layer. The brace lists in the tests fill these members by position, so a
// change of order here changes the meaning of each list.
struct Flags
{
    int present, count, minMax, time, quality, sumOfSquares;
};

// Uses EXPECT throughout, so one run reports each flag that differs. Failures point at this
// helper, not at the layer.
void ExpectFlags(const sGridLayerInfo& info, const Flags& f)
{
    EXPECT_EQ(info.present, f.present);
    EXPECT_EQ(info.hasCount, f.count);
    EXPECT_EQ(info.hasMinMax, f.minMax);
    EXPECT_EQ(info.hasTime, f.time);
    EXPECT_EQ(info.hasQuality, f.quality);
    EXPECT_EQ(info.hasSumOfSquares, f.sumOfSquares);
}
} // namespace

TEST(GridLayerSummary, LegacyGridLayers)
{
    grid_test::TempDir dir;
    const std::string path = dir.File("legacy.grd");
    CRUXGrid grid;
    ASSERT_TRUE(grid.Create(path, 0.25, 1));
    const int few[] = {0, 1, 2};
    const int all[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Few stores fields 0 to 2 and must report a count but no extremes, time, quality or sum of
    // squares; All stores 0 to 11 and must report the lot.
    ASSERT_TRUE(grid.AddLayer("Few", few));
    ASSERT_TRUE(grid.AddLayer("All", all));
    sGridLayerSummary summary;
    summary.FromLegacyGrid(grid);
    EXPECT_EQ(summary.gridKind, 0);
    EXPECT_EQ(summary.path, path);
    EXPECT_EQ(summary.cellSize, 0.25);
    EXPECT_EQ(summary.unit, 1);
    ASSERT_EQ(summary.layers.size(), 2u);
    EXPECT_EQ(summary.layers[1].name, "All");
    ExpectFlags(summary.layers[0], {1, 1, 0, 0, 0, 0});
    ExpectFlags(summary.layers[1], {1, 1, 1, 1, 1, 1});
    // Compares addresses: FindLayer points into the layers vector, so its result is not usable
    // after Clear.
    EXPECT_EQ(summary.FindLayer(1), &summary.layers[1]);
    EXPECT_EQ(summary.FindLayer(7), nullptr);
    summary.Clear();
    EXPECT_TRUE(summary.layers.empty());
    EXPECT_TRUE(summary.path.empty());
}

TEST(GridLayerSummary, Grid5Layers)
{
    grid_test::TempDir dir;
    const std::string path = dir.File("surface.sd");
    {
        Rux::sd_file file;
        ASSERT_EQ(file.open(path, "wb+"), 0);
        file.write_header();
        file.begin_record(Rux::sd_id::grd5_data, 1);
        Rux::Grid5::grid g;
        ASSERT_TRUE(g.create(&file, 2.0, 1));
        for (int id : {3, 4, 6, 9})
            ASSERT_NE(g.add_layer("C" + std::to_string(id), id), -1);
        // The grid ends before the closing record is begun, and the file is closed before the path
        // is opened again for reading.
        g.close();
        file.begin_record(Rux::sd_id::end_of_file, 1);
        file.close();
    }
    Rux::Grid5::grid g;
    ASSERT_TRUE(g.open(path, true));
    sGridLayerSummary summary;
    // A null grid is accepted and leaves the kind at 0.
    summary.FromCurrentGrid(nullptr);
    EXPECT_EQ(summary.gridKind, 0);
    summary.FromCurrentGrid(&g);
    EXPECT_EQ(summary.gridKind, 1);
    EXPECT_EQ(summary.cellSize, 2.0);
    EXPECT_EQ(summary.unit, 1);
    EXPECT_EQ(summary.path, path);
    ASSERT_EQ(summary.layers.size(), 4u);
    // The first Grid5 layer has index 1 at position 0, whereas number 1 found the second layer of
    // the legacy grid.
    EXPECT_EQ(summary.layers[0].index, 1);
    EXPECT_EQ(summary.layers[0].name, "C3");
    // Rows follow the order in which kinds 3, 4, 6 and 9 were added.
    const Flags expected[] = {
        {1, 1, 1, 0, 0, 1}, // Bathy Surface (Extended)
        {1, 1, 1, 1, 1, 1}, // Bathy Surface (Complete)
        {1, 1, 1, 0, 0, 1}, // Dynamic Surface (Cube)
        {1, 0, 0, 0, 0, 0}, // Imagery (RGBA)
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        ExpectFlags(summary.layers[std::size_t(i)], expected[i]);
    }
}
