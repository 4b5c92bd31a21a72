/*
 * Builds small grid files and session terrains, runs the seabed checks on them and compares the
 * returned code and the settings left behind. Two helpers supply the input: one writes a grid
 * whose layers have chosen data types, the other fills the monitor settings. The checks take those
 * settings by reference and may rewrite file and layer, so the tables list the expected values
 * after the call beside the result. In these cases 0 goes with settings that needed no change, 1
 * with a fallback to the first usable layer or terrain, and 2 with nothing to fall back on, where
 * the storage cases show file and layer kept.
 */
#include <gtest/gtest.h>

#include "Core/session/SeabedChecks.h"
#include "Core/session/Session.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/grids/Grid.h"
#include "libraries/ipc/MonitorSettings.h"

namespace
{
using Rux::Monitor::CSeabedCollisionSettings;
using session_test::TempFolder;

// A grid whose layers have the given data types (0 bathymetric, 2 magnetometer, ...).
std::string MakeGrid(const TempFolder& folder, const std::string& name, const std::vector<int>& kinds)
{
    const std::string path = folder / name;
    CRUXGrid grid;
    EXPECT_TRUE(grid.Create(path, 1.0, 0));
    const int fields[] = {0, 2};
    for (std::size_t i = 0; i < kinds.size(); ++i)
    {
        // The layer is addressed by its position right after it is added, so kinds[i] becomes the
        // type of layer i and its name is "L" plus that position.
        EXPECT_TRUE(grid.AddLayer("L" + std::to_string(i), fields));
        EXPECT_TRUE(grid.SetLayerInfo(static_cast<int>(i), "L" + std::to_string(i), kinds[i]));
    }
    // The grid is closed before its path is handed out, because the functions under test are given
    // the file name and not this object.
    grid.Close();
    return path;
}

CSeabedCollisionSettings Monitor(int source, const std::string& file, int layer, int terrain = -1)
{
    CSeabedCollisionSettings m;
    m.set_seabed_model_source(static_cast<uint16_t>(source));
    m.set_seabed_model_file(file);
    m.set_seabed_model_layer(layer);
    m.set_terrain_index(terrain);
    return m;
}

TEST(SeabedChecks, UsableLayersAreTheBathymetricOnes)
{
    TempFolder folder;
    // Type 0 stands at positions 1 and 3. The reported index must be the position in the file, not
    // in the result list, so the two entries carry 1 and 3.
    const std::string grid = MakeGrid(folder, "a.grd", {2, 0, 1, 0});
    std::vector<Rux::Session::sUsableLayer> layers;
    ASSERT_TRUE(Rux::Session::ListUsableGridLayers(grid, layers));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].index, 1);
    EXPECT_STREQ(layers[0].name.GetString(), "L1");
    EXPECT_EQ(layers[1].index, 3);
    // The list still holds two entries here, so this also shows that an empty path succeeds and
    // clears what the caller passed in. A path to a missing file is a failure instead.
    EXPECT_TRUE(Rux::Session::ListUsableGridLayers("", layers));
    EXPECT_TRUE(layers.empty());
    EXPECT_FALSE(Rux::Session::ListUsableGridLayers(folder / "missing.grd", layers));
}

TEST(SeabedChecks, StorageGridResults)
{
    TempFolder folder;
    const std::string grid = MakeGrid(folder, "store.grd", {2, 0, 0});
    // This file is never created. The cases naming it pass all the same, so the outcome rests on
    // the path differing from the storage grid.
    const std::string other = folder / "other.grd";
    struct Case
    {
        const char* what;
        int source;
        std::string storage, file;
        int layer;
        int result;
        std::string fileAfter;
        int layerAfter;
    } cases[] = {
        {"other source untouched", 2, grid, other, 7, 0, other, 7},
        {"same file, usable layer", 0, grid, grid, 2, 0, grid, 2},
        {"other file: first usable layer", 0, grid, other, 2, 1, grid, 1},
        {"unusable layer: first usable", 0, grid, grid, 0, 1, grid, 1},
        {"layer past the file's layers", 0, grid, grid, 3, 2, grid, 3},
        {"negative layer", 0, grid, grid, -1, 2, grid, -1},
        {"storage grid off", 0, "", grid, 1, 2, grid, 1},
        {"grid file gone", 0, folder / "gone.grd", grid, 1, 2, grid, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSeabedCollisionSettings m = Monitor(c.source, c.file, c.layer);
        // The call may rewrite m, so file and layer are read after it. With layer types 2, 0, 0
        // the first usable layer is 1, which is where layer 0 ends up, while 3 is out of range and
        // stays 3.
        EXPECT_EQ(Rux::Session::CheckSeabedStorageGrid(c.storage, m), c.result);
        EXPECT_EQ(m.get_seabed_model_file(), c.fileAfter);
        EXPECT_EQ(m.get_seabed_model_layer(), c.layerAfter);
    }
}

TEST(SeabedChecks, StorageGridWithoutUsableLayerKeepsTheLayer)
{
    TempFolder folder;
    const std::string grid = MakeGrid(folder, "mag.grd", {2, 2});
    CSeabedCollisionSettings m = Monitor(0, grid, 1);
    // Layer 1 exists but is not bathymetric, and neither is layer 0. The result is still 1,
    // although there is no layer to move to.
    EXPECT_EQ(Rux::Session::CheckSeabedStorageGrid(grid, m), 1);
    EXPECT_EQ(m.get_seabed_model_layer(), 1);
}

TEST(SeabedChecks, TerrainResults)
{
    CSession session;
    auto terrain = [&](int index, int type, const char* file, int layer) {
        CTerrainDef t;
        t.Type = type;
        t.FileName = file;
        t.LayerId = layer;
        session.SetTerrainDef(index, t);
    };
    terrain(0, CTerrainDef::ManualHeight, "", 0);
    // Slot 2 is the lowest one holding a grid terrain, so it is the fallback in the table below;
    // slot 5 shows that a valid terrain of one's own wins over it.
    terrain(2, CTerrainDef::SoundingGrid, "/g/two.grd", 3);
    terrain(5, CTerrainDef::SoundingGrid, "/g/five.grd", 1);
    struct Case
    {
        const char* what;
        int source, terrain;
        std::string file;
        int layer;
        int result;
        std::string fileAfter;
        int layerAfter;
    } cases[] = {
        {"other source untouched", 0, 0, "/x.grd", 9, 0, "/x.grd", 9},
        {"in line with its terrain", 1, 5, "/g/five.grd", 1, 0, "/g/five.grd", 1},
        {"terrain's file changed", 1, 5, "/x.grd", 1, 1, "/g/five.grd", 1},
        {"terrain's layer changed", 1, 5, "/g/five.grd", 0, 1, "/g/five.grd", 1},
        {"terrain of kind 1: first grid terrain", 1, 0, "/x.grd", 9, 1, "/g/two.grd", 3},
        {"terrain not used: first grid terrain", 1, 7, "/x.grd", 9, 1, "/g/two.grd", 3},
        {"index past the terrains", 1, 12, "/x.grd", 9, 1, "/g/two.grd", 3},
        {"negative index", 1, -1, "/x.grd", 9, 1, "/g/two.grd", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSeabedCollisionSettings m = Monitor(c.source, c.file, c.layer, c.terrain);
        EXPECT_EQ(Rux::Session::CheckSeabedTerrain(session, m), c.result);
        EXPECT_EQ(m.get_seabed_model_file(), c.fileAfter);
        EXPECT_EQ(m.get_seabed_model_layer(), c.layerAfter);
        // The terrain index stays as given even when file and layer come from another terrain:
        // index 7 ends with "/g/two.grd" and layer 3 but is still 7.
        EXPECT_EQ(m.get_terrain_index(), c.terrain);
    }

    // A session without any grid terrain has no fallback, so the result is 2 and not 1.
    CSession noGrids;
    CSeabedCollisionSettings m = Monitor(1, "/x.grd", 2, 0);
    EXPECT_EQ(Rux::Session::CheckSeabedTerrain(noGrids, m), 2);
}
} // namespace
