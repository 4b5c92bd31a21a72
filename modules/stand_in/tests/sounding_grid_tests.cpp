// The stand-in multibeam module's sounding grid: the pings of a recording
// fill all levels of the grid its settings name, and a stop leaves the file
// free for the next recording's check.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "libraries/grids/GridIterators.h"
#include "libraries/ipc/ChildProcess.h"
#include "modules/stand_in/StandInSoundingGrid.h"
#include "modules/stand_in/StandInSurveyFile.h"

namespace fs = std::filesystem;
using Rux::StandIn::CStandInSoundingGrid;

namespace sounding_grid_tests
{
double Soundings(CRUXGrid& grid, int level, int& bins)
{
    const CRUXGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<uint8_t> r(static_cast<size_t>(codec.GetRecordLength()));
    CRUXGridAltIterator it(&grid);
    it.Init(0, level, CRealRectPosUp());
    double total = 0;
    bins = 0;
    int col, row, i, j;
    for (bool more = it.First(col, row, i, j); more; more = it.Next(col, row, i, j))
        if (it.GetBinRecord(r.data()) && codec.HasData(r.data()))
        {
            total += codec.GetValue(r.data(), 3);
            ++bins;
        }
    return total;
}

// A grid of 1 m cells with the demonstration's depth layer.
bool MakeGrid(const std::string& path)
{
    CRUXGrid grid;
    const int fields[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    return grid.Create(path, 1.0, 0) && grid.AddLayer("Depth", fields);
}

TEST(StandInSoundingGrid, PingsOfARecordingFillEveryLevel)
{
    const fs::path folder = fs::temp_directory_path() / ("sounding_grid_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "Demo.grd").string();
    ASSERT_TRUE(MakeGrid(path));
    std::string name = path;
    CStandInSoundingGrid sink([&] { return name; });
    sink.OnPing(0.0, 1000.0, 5000.0, 30.0); // not recording: nothing
    sink.OnCommand(CMD_RECORD);
    ASSERT_TRUE(sink.IsOpen());
    EXPECT_FALSE(CRUXGrid::IsFileFree(path)) << "the writer holds the grid while recording";
    for (int k = 0; k < 20; ++k)
        sink.OnPing(k, 1000.0 + k * 0.2, 5000.0 + k * 0.35, 30.0);
    sink.OnCommand(CMD_SPLIT);
    EXPECT_TRUE(sink.IsOpen());
    for (int k = 20; k < 40; ++k)
        sink.OnPing(k, 1000.0 + k * 0.2, 5000.0 + k * 0.35, 30.0);
    sink.OnCommand(CMD_STOP);
    EXPECT_FALSE(sink.IsOpen());
    EXPECT_TRUE(CRUXGrid::IsFileFree(path));
    EXPECT_EQ(sink.Inserted(), 40u * Rux::StandIn::CStandInSurveyFile::kBeams);

    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(path, true));
    for (int level = 0; level < 6; ++level)
    {
        int bins = 0;
        EXPECT_EQ(Soundings(grid, level, bins), double(sink.Inserted())) << level;
        EXPECT_GT(bins, 0) << level;
    }
    // The depths are those of the seafloor under the track: about 30 m there.
    const CRUXGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<uint8_t> r(static_cast<size_t>(codec.GetRecordLength()));
    ASSERT_TRUE(grid.GetBinRecordAt(0, 5, 1000.0, 5000.0, r.data()));
    EXPECT_NEAR(codec.GetValue(r.data(), 0), 30.0, 1.0);
    grid.Close();

    name = (folder / "missing.grd").string();
    CStandInSoundingGrid none([&] { return name; });
    none.OnCommand(CMD_RECORD);
    none.OnPing(0.0, 1000.0, 5000.0, 30.0);
    EXPECT_EQ(none.Inserted(), 0u);
    fs::remove_all(folder);
}
// A recording without split holds its grid open for as long as it runs: what
// was gridded up to the last write of what is held is in the file while it
// records (as a module that dies leaves it), not only once the part ends.
TEST(StandInSoundingGrid, WhatWasGriddedReachesTheFileWhileItRecords)
{
    const fs::path folder = fs::temp_directory_path() / ("sounding_grid_held_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "Demo.grd").string();
    ASSERT_TRUE(MakeGrid(path));
    CStandInSoundingGrid sink([&] { return path; });
    sink.OnCommand(CMD_RECORD);
    ASSERT_TRUE(sink.IsOpen());
    // A ping a second: the held records go to the file at the ping that
    // comes kFlushSeconds after the last write (before its soundings).
    const int pings = 2 * static_cast<int>(CStandInSoundingGrid::kFlushSeconds) + 5;
    for (int k = 0; k < pings; ++k)
        sink.OnPing(k, 1000.0 + k * 1.5, 5000.0 + k * 2.5, 30.0);
    const double written = 2 * CStandInSoundingGrid::kFlushSeconds * Rux::StandIn::CStandInSurveyFile::kBeams;
    {
        CRUXGrid reader;
        ASSERT_TRUE(reader.Open(path, true));
        for (int level = 0; level < 6; ++level)
        {
            int bins = 0;
            EXPECT_EQ(Soundings(reader, level, bins), written) << "level " << level;
        }
    }
    sink.OnCommand(CMD_STOP);
    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(path, true));
    int bins = 0;
    EXPECT_EQ(Soundings(grid, 0, bins), double(sink.Inserted()));
    EXPECT_EQ(sink.Inserted(), uint64_t(pings) * Rux::StandIn::CStandInSurveyFile::kBeams);
    grid.Close();
    fs::remove_all(folder);
}
} // namespace sounding_grid_tests
