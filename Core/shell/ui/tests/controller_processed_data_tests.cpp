// Processed-data files in the real program with the stand-in modules: a
// project that stores its soundings as processed-data files and asks for the
// processed-data organiser records twice (the first time with a split); the
// multibeam module writes one file per part under the names its settings give,
// and the organiser's catalogue of the project's DTM folder counts the pings
// those files hold.
#include "Core/session/ProjectSettings.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/FrameSettings.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/Progress.h"
#include "libraries/kvt2/History.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/KVTFileCollection.h"
#include "libraries/kvt2/PingIterator.h"
#include "libraries/kvt2/SystemExtents.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using controller_run::ControllerRun;
namespace fs = std::filesystem;

// A named namespace: the test files of this folder share translation units.
namespace controller_processed_data
{
// "<command>" and "dtm=<path>" of the multibeam module's transcript lines.
struct sMultibeamLine
{
    std::string command, dtm;
};

std::vector<sMultibeamLine> MultibeamLines(const std::string& transcript)
{
    std::vector<sMultibeamLine> lines;
    std::ifstream in(transcript);
    for (std::string text; std::getline(in, text);)
    {
        if (text.find(" role=Multibeam ") == std::string::npos)
            continue;
        sMultibeamLine line;
        const size_t command = text.find(" CMD_");
        if (command != std::string::npos)
            line.command = text.substr(command + 1, text.find(' ', command + 1) - command - 1);
        const size_t dtm = text.find(" dtm=");
        if (dtm != std::string::npos)
            line.dtm = text.substr(dtm + 5);
        lines.push_back(line);
    }
    return lines;
}

size_t CountCommand(const std::vector<sMultibeamLine>& lines, const std::string& command)
{
    size_t n = 0;
    for (const auto& l : lines)
        n += l.command == command ? 1 : 0;
    return n;
}

std::string LastOrganiserLine(const std::string& transcript)
{
    std::string last;
    std::ifstream in(transcript);
    for (std::string text; std::getline(in, text);)
        if (text.rfind("organiser role=KvtOrganizer", 0) == 0)
            last = text;
    return last;
}

// Waits until the multibeam module took the command n times, or the program ended.
bool WaitForCommand(Rux::Process& controller, const std::string& transcript, const std::string& command, size_t n)
{
    program_wait::Limit end(std::chrono::seconds(30));
    while (!end.Spent() && controller.IsRunning())
    {
        if (CountCommand(MultibeamLines(transcript), command) >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return CountCommand(MultibeamLines(transcript), command) >= n;
}

bool SendRemote(int code)
{
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = {"cmd", std::to_string(code), "--wait-ms", "10000"};
    Rux::Process tool = Rux::Process::Spawn(options);
    return program_wait::Ended(tool, std::chrono::seconds(20)) && tool.ExitCode().value_or(99) == 0;
}

double UnixNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The settings this test writes go again when it ends, so that the other
// program tests of this process start from the same store.
struct sCleanUp
{
    Rux::Process* controller = nullptr;
    ~sCleanUp()
    {
        if (controller && controller->IsRunning())
        {
            ::kill(controller->Pid(), SIGKILL);
            program_wait::Ended(*controller, std::chrono::seconds(10));
        }
        CRUXRegistry(0, 0).DeleteValue(CProjectSettings::kRegistryFileValue);
        DeleteRegistrySettings("Projects\\project", 2, 1);
    }
};

TEST(ControllerProcessedData, RecordingsWriteFilesTheOrganiserCatalogues)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/processed-data";
    fs::remove_all(root);
    sCleanUp cleanup;
    ControllerRun run(root, {"--multibeam", "3"});
    {
        // The project's processing level asks for the organiser online.
        CProjectSettings project;
        CProjectSettings::sStored stored = project.GetStored();
        stored.processingLevel = 1;
        project.SetStored(stored);
        ASSERT_EQ(1, project.SaveProjectFile(CString(run.ProjectSettings().c_str()), true));
        // Soundings stored as processed-data files, named after the storage database.
        CRUXRegistry section("Projects\\project", 2, 1);
        Rux::Shell::sProjectFiles files;
        Rux::Shell::LoadProjectFiles(section, files, {});
        files.dtmFileFormat = 5;
        files.dtmFileMode = 0;
        Rux::Shell::SaveProjectFiles(section, files);
    }
    const std::string transcript = root + "/transcript.txt";
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    cleanup.controller = &controller;
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    ASSERT_TRUE(WaitForCommand(controller, transcript, "CMD_INIT", 1)) << "the multibeam module never started";

    // Record, split, stop; record, stop. Each part gets a few pings (five a second).
    const double start = UnixNow();
    ASSERT_TRUE(SendRemote(3));
    ASSERT_TRUE(WaitForCommand(controller, transcript, "CMD_RECORD", 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(SendRemote(6));
    ASSERT_TRUE(WaitForCommand(controller, transcript, "CMD_SPLIT", 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(SendRemote(5));
    ASSERT_TRUE(WaitForCommand(controller, transcript, "CMD_STOP", 1));
    ASSERT_TRUE(SendRemote(3));
    ASSERT_TRUE(WaitForCommand(controller, transcript, "CMD_RECORD", 2)) << "the second recording did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(SendRemote(5));
    ASSERT_TRUE(WaitForCommand(controller, transcript, "CMD_STOP", 2));
    const double end = UnixNow();
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    // The names the module was told at each start and at the split.
    std::vector<std::string> names;
    for (const auto& l : MultibeamLines(transcript))
        if (l.command == "CMD_RECORD" || l.command == "CMD_SPLIT")
            names.push_back(l.dtm);
    ASSERT_EQ(names.size(), 3u);
    std::string list;
    int64_t total = 0;
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::path(name).parent_path(), fs::path(root + "/project/DtmData"));
        EXPECT_EQ(fs::path(name).extension(), ".kvt");
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(names[j], name) << "each part has its own file";
        Rux::KVT2::KVTFile file;
        ASSERT_TRUE(file.open(name, Rux::KVT2::KVTFile::kOpenRead));
        const int64_t pings = file.count_records(Rux::KVT2::kValidatedPingStream, -1, -1);
        EXPECT_GE(pings, 1);
        Rux::KVT2::CHistoryItem item;
        ASSERT_TRUE(file.read_first_history_item(item));
        EXPECT_EQ(item.action, 1) << "a recording";
        Rux::KVT2::SystemExtentsContainer extents;
        ASSERT_TRUE(file.read_system_extents(extents));
        ASSERT_FALSE(extents.entries.empty());
        EXPECT_EQ(int64_t(extents.entries[0].validated_count) > 0, true);
        file.close();
        total += pings;
        list += (i ? "|" : "") + fs::path(name).filename().string() + ":" + std::to_string(pings);

        // Every ping lies within the recording, on the steered node's line
        // (from (1000, 5000) on course 30 degrees), further along as time goes on.
        Rux::KVT2::KVTFileCollection collection(name, true);
        Rux::IProgress progress;
        Rux::KVT2::PingIterator it(collection, progress);
        Rux::KVT2::CPing ping;
        int64_t seen = 0;
        double lastAlong = -1e9;
        const double course = M_PI / 6;
        while (it.NextPing(ping))
        {
            ++seen;
            const double unix = ping.GetUnixTime();
            EXPECT_GE(unix, start - 1e-3);
            EXPECT_LE(unix, end + 1e-3);
            const auto p = ping.GetValidatedPosition();
            // From the stand-in vessel's start, off the Dutch coast.
            const double dx = p.x - 564990.0, dy = p.y - 5784900.0;
            EXPECT_NEAR(dx * std::cos(course) - dy * std::sin(course), 0.0, 0.5) << p.x << "," << p.y;
            const double along = dx * std::sin(course) + dy * std::cos(course);
            EXPECT_GT(along, lastAlong);
            lastAlong = along;
        }
        EXPECT_EQ(seen, pings);
    }

    // The organiser's report at its exit: all three files with their pings.
    const std::string organiser = LastOrganiserLine(transcript);
    EXPECT_NE(organiser.find("catalogue files=3 pings=" + std::to_string(total) + " list=" + list), std::string::npos)
        << organiser;
}
} // namespace controller_processed_data
