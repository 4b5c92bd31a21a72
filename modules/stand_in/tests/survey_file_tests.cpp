// The stand-in multibeam module's processed-data files: one per recording
// part, named by the settings, holding the pings of the steered line.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "libraries/ipc/ChildProcess.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/SystemExtents.h"
#include "modules/stand_in/StandInResults.h"
#include "modules/stand_in/StandInSurveyFile.h"

namespace fs = std::filesystem;
using Rux::StandIn::CStandInResults;
using Rux::StandIn::CStandInSurveyFile;

namespace
{
// Ticks for a while at the module's tick pace.
void Tick(CStandInSurveyFile& file, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        file.OnTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
} // namespace

TEST(StandInSurveyFile, EachPartWritesTheFileItsSettingsName)
{
    const fs::path folder = fs::temp_directory_path() / ("survey_file_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string name = (folder / "Line 1.kvt").string();
    CStandInSurveyFile file([&] { return name; });
    const double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    file.OnCommand(CMD_RECORD);
    Tick(file, 700);
    name = (folder / "Line 1_001.kvt").string();
    file.OnCommand(CMD_SPLIT);
    Tick(file, 500);
    file.OnCommand(CMD_STOP);
    const double after = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();

    for (const char* part : {"Line 1.kvt", "Line 1_001.kvt"})
    {
        Rux::KVT2::KVTFile f;
        ASSERT_TRUE(f.open((folder / part).string(), Rux::KVT2::KVTFile::kOpenRead)) << part;
        EXPECT_GE(f.count_records(Rux::KVT2::kValidatedPingStream, -1, -1), 2) << part;
        CRUXTime start;
        CRUXTime end;
        ASSERT_TRUE(f.get_recording_span(start, end)) << part;
        const double epoch = 40587.0 * 86400.0;
        EXPECT_GE(start.GetTotalSeconds() - epoch, before - 1e-3);
        EXPECT_LE(end.GetTotalSeconds() - epoch, after + 1e-3);
        Rux::KVT2::SystemExtentsContainer extents;
        ASSERT_TRUE(f.read_system_extents(extents));
        ASSERT_EQ(extents.entries.size(), 1u);
        // The footprints lie around the steered line near its start.
        constexpr double lineStart = CStandInResults::kLineEasting;
        EXPECT_LT(extents.entries[0].validated[0], lineStart + 60.0);
        EXPECT_GT(extents.entries[0].validated[3], lineStart - 60.0);
    }

    // Settings naming no processed-data file write none.
    name = (folder / "other.dtm").string();
    CStandInSurveyFile none([&] { return name; });
    none.OnCommand(CMD_RECORD);
    Tick(none, 300);
    none.OnCommand(CMD_STOP);
    EXPECT_FALSE(fs::exists(name));
    fs::remove_all(folder);
}
