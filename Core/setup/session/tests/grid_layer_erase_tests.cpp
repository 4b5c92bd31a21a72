// The layer erase job on a generated grid, read back with the grid library:
// picked layers lose their values, the others keep them, and a grid another
// writer holds is refused with its message.
#include <gtest/gtest.h>

#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/GridLayerErase.h"
#include "libraries/grids/Grid.h"

#include <filesystem>

#include <unistd.h>

using namespace Rux::SessionSetup;

namespace
{
// A grid with three layers, each holding a value in the same single cell, so one read per layer
// tells whether it was erased.
struct EraseFixture
{
    EraseFixture()
    {
        char tmpl[] = "/tmp/rux-erase-XXXXXX";
        folder = ::mkdtemp(tmpl);
        path = folder + "/layers.grd";
        sGridDescription d;
        d.fileName = path.c_str();
        // Deliberately not in alphabetical order: b is layer 0, A is 1 and c is 2, so an index
        // taken from a sorted list would hit the wrong layer.
        for (const char* name : {"b", "A", "c"})
        {
            sGridLayerDef layer;
            layer.state = sGridLayerDef::kNew;
            layer.name = name;
            layer.configuration = kConfigMinimum;
            layer.value = 1;
            d.layers.push_back(layer);
        }
        EXPECT_EQ(CreateGridFile(d, true), eCreateGridResult::kDone);
        CRUXGrid grid;
        EXPECT_TRUE(grid.Open(path, false));
        for (int layer = 0; layer < 3; ++layer)
        {
            std::vector<std::uint8_t> rec(static_cast<std::size_t>(grid.GetRecordLength(layer)), 0);
            // Without this mark HasData would report the cell as empty despite its value.
            grid.GetLayerCodec(layer).SetByte(rec.data(), 0, 1);
            grid.GetLayerCodec(layer).SetDouble(rec.data(), 2, -5.0 - layer);
            // LayersWithData reads this same partition and bin; the two places have to change
            // together.
            EXPECT_TRUE(grid.SetBinRecord(layer, 0, 32768, 32768, 3, 4, rec.data()));
        }
        // The job needs the grid for writing and is refused while another writer has it, so the
        // fixture must let go first.
        grid.Close();
    }
    ~EraseFixture()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::vector<bool> LayersWithData() const
    {
        CRUXGrid grid;
        EXPECT_TRUE(grid.Open(path, true));
        std::vector<bool> result;
        for (int layer = 0; layer < grid.GetLayerCount(); ++layer)
        {
            // Starts zeroed for each layer, so a mark found afterwards comes from this layer's
            // read and not from the layer before.
            std::vector<std::uint8_t> rec(static_cast<std::size_t>(grid.GetRecordLength(layer)), 0);
            grid.GetBinRecord(layer, 0, 32768, 32768, 3, 4, rec.data());
            result.push_back(grid.GetLayerCodec(layer).HasData(rec.data()));
        }
        return result;
    }
    std::string folder, path;
};
} // namespace

TEST(LayerEraseJob, PickedLayersLoseTheirValues)
{
    EraseFixture e;
    // Without data in all three layers at the start, the empty ones found later would prove
    // nothing.
    ASSERT_EQ(e.LayersWithData(), (std::vector<bool>{true, true, true}));
    sLayerEraseJob job;
    job.gridFile = e.path;
    // Layer index, name, picked, erased. Run reads the third value and sets the fourth.
    job.entries = {{0, "b", false, false}, {1, "A", true, false}, {2, "c", true, false}};
    ASSERT_TRUE(job.Run());
    // An entry that was not picked is skipped and does not count as erased, although Run succeeds.
    EXPECT_FALSE(job.entries[0].erased);
    EXPECT_TRUE(job.entries[1].erased);
    EXPECT_TRUE(job.entries[2].erased);
    EXPECT_EQ(e.LayersWithData(), (std::vector<bool>{true, false, false}));
    // The layers themselves stay.
    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(e.path, true));
    EXPECT_EQ(grid.GetLayerCount(), 3);
}

TEST(LayerEraseJob, RefusalsNameTheirReason)
{
    EraseFixture e;
    {
        // Another writer holds the grid.
        CRUXGrid writer;
        // Holds the file until the end of the block; the read and the second job below need it
        // released.
        ASSERT_TRUE(writer.Open(e.path, false));
        sLayerEraseJob job;
        job.gridFile = e.path;
        job.entries = {{0, "b", true, false}};
        EXPECT_FALSE(job.Run());
        EXPECT_STREQ(job.error.GetString(),
                     "Could not open sounding grid file 'layers.grd'.\nPlease close other utilities using this file "
                     "first.");
    }
    // The refusal came before anything was erased.
    EXPECT_EQ(e.LayersWithData(), (std::vector<bool>{true, true, true}));
    // A layer index the file does not have stops the job with the entry's name.
    sLayerEraseJob job;
    job.gridFile = e.path;
    // The file has layers 0 to 2, so 7 cannot be found. The entries are worked through in order,
    // and b is done before the job stops.
    job.entries = {{0, "b", true, false}, {7, "gone", true, false}};
    EXPECT_FALSE(job.Run());
    EXPECT_STREQ(job.error.GetString(), "gone");
    // A failed run does not undo earlier entries. After a failure the erased flags, not the return
    // value, tell which layers have lost their values.
    EXPECT_TRUE(job.entries[0].erased);
}
