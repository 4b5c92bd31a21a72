// The stand-in multibeam module's processed-data files: one per recording
// part, named by the settings, holding the pings of the steered line.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/MetaData.h"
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
    // The deadline is on the steady clock, so a step of the wall clock can neither cut the ticking
    // short nor stretch it. With a 20 ms sleep per round, 700 ms gives at most about 35 ticks.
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
    // The process id keeps two runs of the test at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("survey_file_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string name = (folder / "Line 1.kvt").string();
    // The callback captures the variable by reference, so assigning to the name between two
    // commands changes what the object is told the next time it asks.
    CStandInSurveyFile file([&] { return name; });
    // Taken before the first command and again after the last one, these two wall clock readings
    // bracket every ping time the parts may hold.
    const double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    file.OnCommand(CMD_RECORD);
    Tick(file, 700);
    // The new name has to be in place before the split command, because the part that starts there
    // is expected under it.
    name = (folder / "Line 1_001.kvt").string();
    file.OnCommand(CMD_SPLIT);
    Tick(file, 500);
    file.OnCommand(CMD_STOP);
    const double after = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();

    for (const char* part : {"Line 1.kvt", "Line 1_001.kvt"})
    {
        Rux::KVT2::KVTFile f;
        ASSERT_TRUE(f.open((folder / part).string(), Rux::KVT2::KVTFile::kOpenRead)) << part;
        // Two pings are needed for a part to have a span with a start and an end of its own, so
        // the tick times above must stay long enough for at least two in each part.
        EXPECT_GE(f.count_records(Rux::KVT2::kValidatedPingStream, -1, -1), 2) << part;
        CRUXTime start;
        CRUXTime end;
        ASSERT_TRUE(f.get_recording_span(start, end)) << part;
        // 40587 is the Modified Julian Date of 1 January 1970. Subtracting its seconds turns the
        // file's times into Unix seconds, comparable with the two clock readings; the millisecond
        // of slack below absorbs rounding.
        const double epoch = 40587.0 * 86400.0;
        EXPECT_GE(start.GetTotalSeconds() - epoch, before - 1e-3);
        EXPECT_LE(end.GetTotalSeconds() - epoch, after + 1e-3);
        Rux::KVT2::SystemExtentsContainer extents;
        ASSERT_TRUE(f.read_system_extents(extents));
        ASSERT_EQ(extents.entries.size(), 1u);
        // The footprints lie around the steered line near its start.
        constexpr double lineStart = CStandInResults::kLineEasting;
        // The two checks ask that the extent reaches into a band 120 wide around the line's start,
        // not that it stays inside: one from 200 below to 200 above would pass too.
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

// Each fix update while recording adds the fix the named result buffer holds,
// once, to the part being written; a buffer whose block is not a fix record
// gives none.
TEST(StandInSurveyFile, FixUpdatesAddTheFixGeneratorsFixes)
{
    namespace R = Rux::Results;
    const fs::path folder = fs::temp_directory_path() / ("survey_fixes_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string fixes = "SFX" + std::to_string(::getpid()), other = "SFO" + std::to_string(::getpid());
    CIpcBuffer generator(CString(fixes.c_str()), 1), wrong(CString(other.c_str()), 1);
    const auto make = [](CIpcBuffer& b, int type) {
        const int types[] = {type}, sizes[] = {int(sizeof(R::sFixResult))};
        // A failed ASSERT leaves just this lambda, not the test, and it compiles here because the
        // lambda returns nothing.
        ASSERT_TRUE(b.Lock());
        b.AddBlocks(1, types, sizes, sizes);
        b.Unlock();
    };
    make(generator, int(R::kFixBlockType));
    // Size and layout equal those of the good buffer, so the block type alone can make the
    // difference.
    make(wrong, int(R::kFixBlockType) + 1);
    const auto publish = [](CIpcBuffer& b, int32_t number) {
        R::sFixResult fix{};
        GetSystemTime(&fix.time);
        fix.fixNumber = number;
        fix.fixStatus = 1;
        fix.easting = 1000.0 + number;
        fix.northing = 5000.0;
        ASSERT_TRUE(b.Lock());
        // Every publish overwrites the same first record and sets the count to one, so the buffer
        // holds the newest fix and no queue. Record and count change under one lock, so a reader
        // that takes the lock sees them agree.
        b.WriteRecord(R::kFixBlock, Rux::Protocol::kFirstRecord, &fix);
        b.GetBuffer().SetRecordCount(Rux::Protocol::Index(R::kFixBlock), 1);
        b.Unlock();
    };

    std::string name = (folder / "Fixes.kvt").string(), buffer = fixes;
    CStandInSurveyFile file([&] { return name; }, [&] { return buffer; });
    publish(generator, 7);
    // This update must not use up fix 7: the first part is expected to begin with it although it
    // was published before recording.
    file.OnCommand(CMD_FIX_UPDATE); // not recording
    file.OnCommand(CMD_RECORD);
    Tick(file, 300);
    file.OnCommand(CMD_FIX_UPDATE); // 7 is the fix of this moment
    for (int32_t number : {8, 9})
    {
        publish(generator, number);
        file.OnCommand(CMD_FIX_UPDATE);
        // The second update finds the same fix in the buffer and must add nothing. The first part
        // therefore ends with 7, 8 and 9, a count of 3 and not 5.
        file.OnCommand(CMD_FIX_UPDATE);
    }
    name = (folder / "Fixes_001.kvt").string();
    file.OnCommand(CMD_SPLIT);
    file.OnCommand(CMD_FIX_UPDATE); // 9 again, now in the new part
    publish(generator, 10);
    file.OnCommand(CMD_FIX_UPDATE);
    file.OnCommand(CMD_STOP);
    name = (folder / "Wrong.kvt").string();
    buffer = other;
    // A record is really present in this buffer, so the count of zero expected below comes from
    // the block type and not from an empty buffer.
    publish(wrong, 11);
    file.OnCommand(CMD_RECORD);
    file.OnCommand(CMD_FIX_UPDATE);
    file.OnCommand(CMD_STOP);

    const struct
    {
        const char* part;
        int64_t fixes;
        // A part without fixes reports -1 for both numbers.
        int32_t first, last;
    } cases[] = {{"Fixes.kvt", 3, 7, 9}, {"Fixes_001.kvt", 2, 9, 10}, {"Wrong.kvt", 0, -1, -1}};
    // The last case also shows that recording creates a readable file with no tick at all between
    // start and stop.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.part);
        Rux::KVT2::KVTFile f;
        ASSERT_TRUE(f.open((folder / c.part).string(), Rux::KVT2::KVTFile::kOpenRead));
        EXPECT_EQ(f.count_records(Rux::KVT2::kFixStream, -1, -1), c.fixes);
        Rux::KVT2::MetaData meta;
        ASSERT_TRUE(f.read_metadata(meta));
        EXPECT_EQ(meta.fix_number_min, c.first);
        EXPECT_EQ(meta.fix_number_max, c.last);
    }
    fs::remove_all(folder);
}
