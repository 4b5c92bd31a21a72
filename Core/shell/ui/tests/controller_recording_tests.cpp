// Recording and batch replay in the real program with the stand-in modules:
// the commands come from outside, through the remote-command buffer and the
// frame's router, as the remote-control module sends them; what the modules
// were told is read from their shared transcript.
#include "Core/app/BatchDatabases.h"
#include "Core/session/Backup.h"
#include "Core/session/HistoryFile.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionHistoryXml.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/LineProjectFile.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/ui/FrameSettings.h"
#include "Core/shell/ui/StatusViewModel.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "libraries/database/BatchList.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/DbHeartbeatRecording.h"
#include "libraries/grids/GridIterators.h"
#include "platform/mfc/File.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using controller_run::ControllerRun;
using controller_run::ReadAll;
namespace fs = std::filesystem;

// A named namespace: the test files of this folder share translation units.
namespace controller_recording
{
// How long a step of the program may take on a loaded machine (many runs at
// once under the sanitizers): waits end as soon as the step is done.
constexpr std::chrono::seconds kLoadedStep{120};

// One transcript line with the recording names a recording module read.
struct sModuleLine
{
    std::string role, command, storage, dtm, grid, gridOption, recording, inserted;
};

// What the program's log told of a batch run from its Play on: the view's
// run state as it changed and the batch's own lines, each from its tag on.
std::vector<std::string> BatchTold(const std::string& log)
{
    std::vector<std::string> told;
    std::istringstream lines(log);
    bool played = false;
    for (std::string line; std::getline(lines, line);)
    {
        const size_t view = line.find("View: Batch Replay"), batch = line.find("Batch: ");
        const size_t at = std::min(view, batch);
        if (at == std::string::npos)
            continue;
        std::string text = line.substr(at);
        while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        played = played || text.find("Batch: database 1 of") == 0 ||
                 text.find("View: Batch Replay - Playing - database 1 of") == 0;
        if (played)
            told.push_back(std::move(text));
    }
    return told;
}

std::vector<sModuleLine> ReadModuleLines(const std::string& path)
{
    std::vector<sModuleLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text))
    {
        sModuleLine line;
        // "<sequence> <code> <command> ... role=<role> ... storage=<path>[ dtm=<path>]";
        // the paths hold blanks and come last.
        const size_t command = text.find(" CMD_");
        if (command != std::string::npos)
            line.command = text.substr(command + 1, text.find(' ', command + 1) - command - 1);
        const size_t role = text.find(" role=");
        if (role != std::string::npos)
            line.role = text.substr(role + 6, text.find(' ', role + 6) - role - 6);
        const size_t storage = text.find(" storage="), dtm = text.find(" dtm=");
        if (storage != std::string::npos)
            line.storage = text.substr(storage + 9, (dtm == std::string::npos ? text.size() : dtm) - storage - 9);
        if (dtm != std::string::npos)
            line.dtm = text.substr(dtm + 5);
        // "gridoption=<n> recording=<hex> grid=<path>" before the storage name.
        const size_t grid = text.find(" grid="), option = text.find(" gridoption="), id = text.find(" recording=");
        if (grid != std::string::npos && storage != std::string::npos)
            line.grid = text.substr(grid + 6, storage - grid - 6);
        if (option != std::string::npos)
            line.gridOption = text.substr(option + 12, text.find(' ', option + 12) - option - 12);
        if (id != std::string::npos)
            line.recording = text.substr(id + 11, text.find(' ', id + 11) - id - 11);
        // "inserted=<n>": the soundings the multibeam module's grid took.
        const size_t inserted = text.find(" inserted=");
        if (inserted != std::string::npos)
            line.inserted = text.substr(inserted + 10, text.find(' ', inserted + 10) - inserted - 10);
        lines.push_back(line);
    }
    return lines;
}

const sModuleLine* Find(const std::vector<sModuleLine>& lines, const std::string& role, const std::string& command,
                        size_t nth = 0)
{
    for (const auto& l : lines)
        if (l.role == role && l.command == command && nth-- == 0)
            return &l;
    return nullptr;
}

// Waits until the condition holds on the transcript or the program ended.
bool WaitFor(Rux::Process& controller, const std::string& transcript,
             const std::function<bool(const std::vector<sModuleLine>&)>& done,
             std::chrono::seconds limit = std::chrono::seconds(30))
{
    program_wait::Limit end(limit);
    while (!end.Spent() && controller.IsRunning())
    {
        if (done(ReadModuleLines(transcript)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done(ReadModuleLines(transcript));
}

// The storage database the raw-database module was told to record into by
// its nth Record; empty when it was told none in time.
std::string RecordedStorage(Rux::Process& controller, const std::string& transcript, size_t nth)
{
    std::string storage;
    WaitFor(
        controller, transcript,
        [&](const auto& lines) {
            const sModuleLine* record = Find(lines, "DbOut", "CMD_RECORD", nth);
            storage = record ? record->storage : std::string();
            return !storage.empty();
        },
        kLoadedStep);
    return storage;
}

// Whether the program's nth start brought its chain up (the raw-database
// module has its settings).
bool ChainStarted(Rux::Process& controller, const std::string& transcript, size_t nth)
{
    std::set<pid_t> children;
    return ControllerRun::WaitForFirstModule(controller, children) &&
           WaitFor(
               controller, transcript,
               [nth](const auto& lines) { return Find(lines, "DbOut", "CMD_INIT", nth) != nullptr; }, kLoadedStep);
}

// Sends one remote command as the remote-control module does; true when the
// program took it.
bool SendRecordingRemote(int code, int parameter = 0)
{
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = {"cmd", std::to_string(code), "--param", std::to_string(parameter), "--wait-ms", "10000"};
    Rux::Process tool = Rux::Process::Spawn(options);
    return program_wait::Ended(tool, std::chrono::seconds(20)) && tool.ExitCode().value_or(99) == 0;
}

// One recording from the remote control once the chain is up: Record, then
// Stop, each waited for until the raw-database module has it.
void RecordAndStop(Rux::Process& controller, const std::string& transcript)
{
    ASSERT_TRUE(ChainStarted(controller, transcript, 0));
    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    ASSERT_TRUE(WaitFor(controller, transcript,
                        [](const auto& lines) { return Find(lines, "DbOut", "CMD_RECORD") != nullptr; }));
    ASSERT_TRUE(SendRecordingRemote(5)); // Stop
    ASSERT_TRUE(
        WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP") != nullptr; }));
}

using controller_run::sEndsWithTest;

// Presses a hot key in the program as the key hook reports it, without
// waiting for its answer: the sender, which waits for it.
Rux::Process SendKey(Rux::Process& controller, int key)
{
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = {"key", std::to_string(controller.Pid()), std::to_string(key)};
    return Rux::Process::Spawn(options);
}

// Presses a hot key; rux-remote's exit status (what the program said it did
// with the key), -1 when it did not end.
int KeyExitCode(Rux::Process& controller, int key)
{
    Rux::Process tool = SendKey(controller, key);
    return program_wait::Ended(tool, std::chrono::seconds(60)) ? int(tool.ExitCode().value_or(99)) : -1;
}

bool PressKey(Rux::Process& controller, int key)
{
    return KeyExitCode(controller, key) == 0;
}

// What the tests set in the user's settings goes again when a test ends, so
// that the other program tests of this process start from the same store.
struct sSettingsRemovedAtEnd
{
    ~sSettingsRemovedAtEnd()
    {
        CRUXRegistry(0, 0).DeleteValue(CProjectSettings::kRegistryFileValue);
        CRUXRegistry program("Controller", 2, 1);
        for (const char* name : {"SSSD_PredefinedStorageNameInx", "SSSD_UserDefined", "Auto Exit", "Logging Mode",
                                 "Logging Level", "History File Dump"})
            program.DeleteValue(name);
        DeleteRegistrySettings("Projects\\project", 2, 1);
        std::error_code ec;
        fs::remove(Rux::db::GetDefaultBatchPath().GetString(), ec);
    }
};

// A run of the program in a fresh folder of the private home (a repeated run
// starts afresh), the settings it leaves removed at the end.
struct sFreshRun
{
    explicit sFreshRun(const std::string& name) : root(Reset(shell_test::PrivateHome::Dir() + "/" + name)), run(root) {}
    static std::string Reset(const std::string& root)
    {
        fs::remove_all(root);
        return root;
    }

    const std::string root;
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run;
};

// Makes the demonstration project the current one (its settings file named
// where the program looks for it), with recordings named "Survey" (by the
// naming given: 5 the name and a counter) and a soundings file recorded
// beside each storage database.
void PrepareRecordingProject(const ControllerRun& run, int naming = 5)
{
    CProjectSettings project;
    ASSERT_EQ(1, project.SaveProjectFile(CString(run.ProjectSettings().c_str()), true));
    CRUXRegistry program("Controller", 2, 1);
    program.WriteInt("SSSD_PredefinedStorageNameInx", naming);
    program.WriteString("SSSD_UserDefined", CString("Survey"));
    // The naming is the session's once one is stored, as the demonstration
    // project's is.
    Rux::Shell::CLineProjectReader reader;
    CSession session;
    session.SetLineDatabaseReader(&reader);
    Rux::Shell::LoadProjectSession(session, "project", "", true);
    session.PredefinedStorageName = naming;
    session.UserFormat = "Survey";
    Rux::Shell::SaveProjectSession(session, "project", "", true);
    CRUXRegistry section("Projects\\project", 2, 1);
    Rux::Shell::sProjectFiles files;
    Rux::Shell::LoadProjectFiles(section, files, {}); // keeps the project's sounding grid
    files.dtmFileFormat = 1;                          // soundings ("pts")
    files.dtmFileMode = 0;                            // named after the storage database
    Rux::Shell::SaveProjectFiles(section, files);
}

// The name the next Record writes, as the settings store keeps it.
std::string OfferedRecordingName()
{
    CString name;
    CRUXRegistry(2, 1).ReadString("Storage Database", name);
    return name.str();
}

// A recording project of a fresh folder with "History File Dump" on; the
// history file its recordings keep.
struct sHistoryRun : sFreshRun
{
    explicit sHistoryRun(const std::string& name) : sFreshRun(name), history(root + "/project/Database/Survey.his")
    {
        PrepareRecordingProject(run);
        CRUXRegistry("Controller", 2, 1).WriteInt("History File Dump", 1);
    }
    const std::string history;
};
// The batch list of copies of one database in the project's Database folder,
// saved where the program reads it (empty when it could not be); the project
// as the batch run needs it, without the demonstration's sounding grid (a
// batch run checks a main grid only by the grid path it is given, and it is
// given none).
Rux::db::CBatch PrepareBatch(const ControllerRun& run, const std::string& root, const std::string& source,
                             const std::vector<std::string>& names)
{
    Rux::db::CBatch batch;
    CProjectSettings project;
    CRUXRegistry section("Projects\\project", 2, 1);
    if (project.SaveProjectFile(CString(run.ProjectSettings().c_str()), true) != 1)
        return batch;
    Rux::Shell::SaveProjectFiles(section, Rux::Shell::sProjectFiles{});
    for (const std::string& name : names)
    {
        const std::string copy = root + "/project/Database/" + name;
        std::error_code ec;
        if (!fs::copy_file(source, copy, fs::copy_options::overwrite_existing, ec))
            return Rux::db::CBatch();
        batch.m_databases.push_back(CString(copy.c_str()));
    }
    if (!batch.Save())
        return Rux::db::CBatch();
    return batch;
}
// The soundings a sounding grid file holds at a level, as a reader of the
// file finds them (-1 when it cannot be opened); each bin with data is
// handed to eachBin by its centre.
double GridSoundings(const std::string& path, int level,
                     const std::function<void(const CRUXGrid&, double x, double y)>& eachBin = nullptr)
{
    CRUXGrid grid;
    if (!grid.Open(path, true))
        return -1.0;
    const CRUXGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<uint8_t> record(size_t(codec.GetRecordLength()));
    CRUXGridAltIterator it(&grid);
    it.Init(0, level, CRealRectPosUp());
    double soundings = 0;
    int col, row, i, j;
    for (bool more = it.First(col, row, i, j); more; more = it.Next(col, row, i, j))
        if (it.GetBinRecord(record.data()) && codec.HasData(record.data()))
        {
            soundings += codec.GetValue(record.data(), 3);
            if (eachBin)
            {
                double x, y;
                grid.GetBinCenter(level, col, row, i, j, x, y);
                eachBin(grid, x, y);
            }
        }
    return soundings;
}
} // namespace controller_recording

using namespace controller_recording;

// Record, Split and Stop from outside: the raw-database and result output
// modules are told the storage and soundings names of each part before they
// record, the split moves both to the next counter, and the program writes
// each part's storage database under the project's database folder.
TEST(ControllerRecording, RecordSplitStopThroughRemoteCommands)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/recording";
    fs::remove_all(root); // a repeated run starts afresh
    const sSettingsRemovedAtEnd cleanup;
    // With the multibeam echosounder: its module fills the sounding grid.
    ControllerRun run(root, {"--multibeam", "3"});
    PrepareRecordingProject(run);
    const std::string transcript = root + "/transcript.txt";
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    const sEndsWithTest guard{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    // The chain is up once the output modules have their settings.
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) {
        return Find(lines, "DbOut", "CMD_INIT") && Find(lines, "ResultOut", "CMD_INIT");
    })) << "the output modules never started";

    const std::string database = root + "/project/Database/";
    const std::string dtmData = root + "/project/DtmData/";
    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) {
        return Find(lines, "DbOut", "CMD_RECORD") && Find(lines, "ResultOut", "CMD_RECORD") &&
               Find(lines, "Multibeam", "CMD_RECORD");
    }));
    // A few pings of the multibeam module (five a second) before the split.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(SendRecordingRemote(6)); // Split
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) {
        return Find(lines, "DbOut", "CMD_SPLIT") && Find(lines, "ResultOut", "CMD_SPLIT");
    }));
    ASSERT_TRUE(SendRecordingRemote(5)); // Stop
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) {
        return Find(lines, "DbOut", "CMD_STOP") && Find(lines, "ResultOut", "CMD_STOP") &&
               Find(lines, "Multibeam", "CMD_STOP");
    }));
    // The grid the recording filled passes the storage check of the next one.
    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) {
        return Find(lines, "DbOut", "CMD_RECORD", 1) && Find(lines, "Multibeam", "CMD_RECORD", 1);
    })) << "the second recording did not start";
    ASSERT_TRUE(SendRecordingRemote(5)); // Stop
    ASSERT_TRUE(WaitFor(controller, transcript,
                        [](const auto& lines) { return Find(lines, "Multibeam", "CMD_STOP", 1) != nullptr; }));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    const auto lines = ReadModuleLines(transcript);
    struct
    {
        const char* role;
        const char* command;
        const char* storage;
        const char* dtm; // null: the role is given none
    } const expected[] = {
        {"DbOut", "CMD_RECORD", "Survey - 0001.db", nullptr},
        {"ResultOut", "CMD_RECORD", "Survey - 0001.db", "Survey - 0001.pts"},
        {"DbOut", "CMD_SPLIT", "Survey - 0002.db", nullptr},
        {"ResultOut", "CMD_SPLIT", "Survey - 0002.db", "Survey - 0002.pts"},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(std::string(e.role) + " " + e.command);
        const sModuleLine* line = Find(lines, e.role, e.command);
        ASSERT_NE(nullptr, line);
        EXPECT_EQ(database + e.storage, line->storage);
        if (e.dtm)
        {
            EXPECT_EQ(dtmData + e.dtm, line->dtm);
            // The result output is given the project's sounding grid, its
            // format and the recording's identifier.
            EXPECT_EQ(root + "/project/GridData/Demo.grd", line->grid);
            EXPECT_EQ("1", line->gridOption);
            EXPECT_EQ(32u, line->recording.size());
            EXPECT_NE(std::string(32, '0'), line->recording);
        }
    }
    // Each command once, in the order given (the second recording last).
    std::vector<std::string> dbOut;
    for (const auto& l : lines)
        if (l.role == "DbOut" && (l.command == "CMD_RECORD" || l.command == "CMD_SPLIT" || l.command == "CMD_STOP"))
            dbOut.push_back(l.command);
    EXPECT_EQ(dbOut, (std::vector<std::string>{"CMD_RECORD", "CMD_SPLIT", "CMD_STOP", "CMD_RECORD", "CMD_STOP"}));

    EXPECT_TRUE(fs::exists(database + "Survey - 0001.db"));
    EXPECT_TRUE(fs::exists(database + "Survey - 0002.db"));
    EXPECT_TRUE(fs::exists(database + "Demo.db")) << "the template is kept";

    // The sounding grid holds, at every level, the soundings the multibeam
    // module says it inserted, in bins along the vessel's track.
    const sModuleLine* stop = Find(lines, "Multibeam", "CMD_STOP", 1);
    ASSERT_NE(nullptr, stop);
    const double inserted = std::stod(stop->inserted.empty() ? "0" : stop->inserted);
    EXPECT_GT(inserted, 0.0);
    for (int level = 0; level < 6; ++level)
    {
        SCOPED_TRACE(level);
        const double soundings = GridSoundings(
            root + "/project/GridData/Demo.grd", level, [level](const CRUXGrid& grid, double x, double y) {
                // Across the track (from the stand-in vessel's start (564990,
                // 5784900) on course 30): within the swath and the bin.
                const double across = (x - 564990.0) * std::cos(M_PI / 6) - (y - 5784900.0) * std::sin(M_PI / 6);
                EXPECT_LE(std::abs(across), 30.0 + grid.GetLevelCellSize(level)) << x << "," << y;
            });
        EXPECT_EQ(soundings, inserted);
    }
}

// With "History File Dump" on, a recording keeps a history file beside its
// storage database: it starts with the Record command and the recording's
// name, and a normal Stop closes and removes it. Off, no history file is made.
TEST(ControllerRecording, HistoryFileDumpKeepsTheRecordingsHistory)
{
    for (const bool dump : {true, false})
    {
        SCOPED_TRACE(dump ? "History File Dump on" : "History File Dump off");
        const std::string root = shell_test::PrivateHome::Dir() + "/history";
        fs::remove_all(root);
        const sSettingsRemovedAtEnd cleanup;
        ControllerRun run(root);
        PrepareRecordingProject(run);
        CRUXRegistry("Controller", 2, 1).WriteInt("History File Dump", dump ? 1 : 0);
        const std::string transcript = root + "/transcript.txt";
        Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
        const sEndsWithTest guard{controller};
        std::set<pid_t> children;
        ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
        ASSERT_TRUE(WaitFor(controller, transcript,
                            [](const auto& lines) { return Find(lines, "DbOut", "CMD_INIT") != nullptr; }));

        const std::string database = root + "/project/Database/";
        auto historyFiles = [&] {
            std::vector<std::string> found;
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(database, ec))
                if (entry.path().extension() == ".his")
                    found.push_back(entry.path().string());
            return found;
        };
        ASSERT_TRUE(SendRecordingRemote(3)); // Record
        ASSERT_TRUE(WaitFor(controller, transcript,
                            [](const auto& lines) { return Find(lines, "DbOut", "CMD_RECORD") != nullptr; }));
        if (dump)
        {
            // The worker may tell the modules to record before the command
            // has written its event: the file is read until it holds one.
            std::vector<std::string> kept;
            SessionHistory::HistoryFileContents contents;
            program_wait::Limit until(std::chrono::seconds(10));
            do
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                kept = historyFiles();
                const std::string bytes = kept.size() == 1 ? ReadAll(kept[0]) : std::string();
                contents =
                    SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            } while (contents.events.empty() && !until.Spent());
            ASSERT_EQ(kept.size(), 1u);
            // The project's recordings split by themselves: one history file
            // serves all parts, named without the counter.
            EXPECT_EQ(fs::path(kept[0]).filename().string(), "Survey.his");
            EXPECT_TRUE(contents.headerValid);
            ASSERT_FALSE(contents.events.empty());
            EXPECT_EQ(contents.events.front().code, 103); // "Record Command"
            EXPECT_EQ(std::string(contents.events.front().text), database + "Survey - 0001.db");
        }
        else
        {
            EXPECT_TRUE(historyFiles().empty());
        }
        ASSERT_TRUE(SendRecordingRemote(5)); // Stop
        ASSERT_TRUE(WaitFor(controller, transcript,
                            [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP") != nullptr; }));
        // The stop closes the file after the worker was told to stop.
        program_wait::Limit end(std::chrono::seconds(10));
        while (!historyFiles().empty() && !end.Spent())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(historyFiles().empty());
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
        // The setting is written back as the program used it.
        int stored = -1;
        EXPECT_TRUE(CRUXRegistry("Controller", 2, 1).ReadInt("History File Dump", stored));
        EXPECT_EQ(stored, dump ? 1 : 0);
    }
}

// A history file beside the recording's name that cannot be read (damaged,
// or another program's file) is left byte for byte when it records: the
// recording keeps no history file, and the terminal says so.
TEST(ControllerRecording, AHistoryFileThatCannotBeReadIsNeitherReplacedNorDeleted)
{
    sHistoryRun fresh("history-there");
    const std::string &root = fresh.root, &history = fresh.history;
    ControllerRun& run = fresh.run;
    const std::string planted(700, 'x');
    std::ofstream(history, std::ios::binary) << planted;
    const std::string transcript = root + "/transcript.txt";
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    const sEndsWithTest guard{controller};
    ASSERT_NO_FATAL_FAILURE(RecordAndStop(controller, transcript));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    ASSERT_TRUE(fs::exists(history)) << "deleted";
    EXPECT_EQ(ReadAll(history), planted) << "written over";
    EXPECT_NE(ReadAll(run.Log()).find("History file '" + history + "' cannot be read"), std::string::npos)
        << ReadAll(run.Log());
}

// The session's automatic data transfer: with a method set, the remote
// transfer command copies the recording just stopped into the transfer folder
// of storage databases and logs the copy in the project's log files.
TEST(ControllerRecording, RemoteTransferCopiesTheStoppedRecording)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/transfer";
    fs::remove_all(root);
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root);
    PrepareRecordingProject(run);
    const std::string target = root + "/transferred";
    fs::create_directories(target);
    // The transfer log goes into the project's log files folder when it exists.
    fs::create_directories(root + "/project/LogFiles");
    {
        Rux::Shell::CLineProjectReader reader;
        CSession session;
        session.SetLineDatabaseReader(&reader);
        ASSERT_TRUE(Rux::Shell::LoadProjectSession(session, "project", "", true));
        CBackup& backup = session.AutoSurvey.Backup;
        backup.BackupMethod = 1; // copy after the end of a line
        backup.BackupVerbose = 0;
        backup.BackupFlag = 1; // the storage database
        backup.SetBackupFolder(CBackup::kStorageDatabase, CString(target.c_str()));
        Rux::Shell::SaveProjectSession(session, "project", "", true);
    }
    const std::string transcript = root + "/transcript.txt";
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    const sEndsWithTest guard{controller};
    ASSERT_NO_FATAL_FAILURE(RecordAndStop(controller, transcript));
    ASSERT_TRUE(SendRecordingRemote(13, 1)); // transfer
    const std::string copied = target + "/Survey - 0001.db";
    program_wait::Limit end(std::chrono::seconds(20));
    while (!fs::exists(copied) && controller.IsRunning() && !end.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(copied)) << "the recording was not transferred";
    EXPECT_TRUE(fs::exists(root + "/project/Database/Survey - 0001.db"))
        << "copying left no recording in the database folder";
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    std::string log;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root + "/project/LogFiles", ec))
        if (entry.path().filename().string().rfind("backuplog-", 0) == 0)
            log += ReadAll(entry.path().string());
    EXPECT_NE(log.find("Copied"), std::string::npos) << log;
    EXPECT_NE(log.find("Survey - 0001.db"), std::string::npos) << log;
}

// A batch of three replay databases with "Auto Exit": each is played in turn
// and the program ends by itself with exit code 0. The replay driver plays
// five epochs per database, one per trigger, so that the end of each database
// comes from the data and not from a clock. The run takes some seconds: each
// database is opened with the pause the Play command leaves the modules.
TEST(ControllerRecording, BatchOfThreeWithAutoExitEndsWithZero)
{
    sFreshRun fresh("batch");
    const std::string& root = fresh.root;
    ControllerRun& run = fresh.run;
    const Rux::db::CBatch batch = PrepareBatch(run, root, run.Database(), {"Line A.db", "Line B.db", "Line C.db"});
    ASSERT_EQ(batch.m_databases.size(), 3u);
    CRUXRegistry("Controller", 2, 1).WriteInt("Auto Exit", 1);

    const std::string transcript = root + "/transcript.txt";
    Rux::Process controller =
        run.Start({"--mode=Batch", "--database=" + std::string(batch.m_databases.front().GetString()),
                   "--project-settings=" + run.ProjectSettings()},
                  {{"RUX_STAND_IN_ARGS", "--transcript " + transcript + " --replay-epochs 5 --replay-step-ms 100"}});
    const sEndsWithTest guard{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) {
        return Find(lines, "DbIn", "CMD_SETTINGS") != nullptr;
    })) << "the replay driver never started";
    // The operator starts the batch (F3, Play); every further database
    // follows when the one before has ended.
    ASSERT_TRUE(PressKey(controller, 0x72));
    ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60))) << "the batch did not end by itself";
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(0u));

    // The result output played each database of the list once, in order.
    std::vector<std::string> played;
    for (const auto& l : ReadModuleLines(transcript))
        if (l.role == "ResultOut" && l.command == "CMD_PLAY")
            played.push_back(fs::path(l.storage).filename().string());
    EXPECT_EQ(played, (std::vector<std::string>{"Line A.db", "Line B.db", "Line C.db"}));
}

// The survey with a dredging system and an eventing system (its computations
// take their prediction age from the filters) through a batch of two with
// "Auto Exit": the program opens the second database while the worker may
// still be sending the first one's settings, and each run must play both and
// end with 0. The runs are repeated: the moment the worker sends is not the
// test's to choose.
TEST(ControllerRecording, BatchOfADredgingAndEventingSurveyPlaysEachDatabase)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/batch-dredging";
    fs::remove_all(root); // a repeated run starts afresh
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root, {"--dredger", "50", "--eventing", "51"});
    const Rux::db::CBatch batch = PrepareBatch(run, root, run.Database(), {"Dredge A.db", "Dredge B.db"});
    ASSERT_EQ(batch.m_databases.size(), 2u);
    CRUXRegistry("Controller", 2, 1).WriteInt("Auto Exit", 1);

    for (int round = 1; round <= 4; ++round)
    {
        SCOPED_TRACE("run " + std::to_string(round));
        const std::string transcript = root + "/transcript-" + std::to_string(round) + ".txt";
        Rux::Process controller = run.Start(
            {"--mode=Batch", "--database=" + std::string(batch.m_databases.front().GetString()),
             "--project-settings=" + run.ProjectSettings()},
            {{"RUX_STAND_IN_ARGS", "--transcript " + transcript + " --replay-epochs 5 --replay-step-ms 100"}});
        const sEndsWithTest guard{controller};
        std::set<pid_t> children;
        ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
        // Play as soon as the program takes keys, while it may still be
        // sending the displays their first settings.
        ASSERT_TRUE(PressKey(controller, 0x72));
        ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60))) << "the batch did not end by itself";
        EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(0u)) << ReadAll(run.Log());

        std::vector<std::string> played;
        for (const auto& l : ReadModuleLines(transcript))
            if (l.role == "ResultOut" && l.command == "CMD_PLAY")
                played.push_back(fs::path(l.storage).filename().string());
        EXPECT_EQ(played, (std::vector<std::string>{"Dredge A.db", "Dredge B.db"}));
        if (HasFailure())
            break;
    }
}

// A batch of the demonstration's recording twice, without "Auto Exit": the
// operator starts it (F3), the second database follows the first, and once
// both are played the view says so and the program waits with the first
// database open again. Each pass in the session's line history starts where
// its own replay started, not without a position or where the pass before
// ended.
TEST(ControllerRecording, BatchPlaysEachDatabaseAndSaysWhenItIsDone)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/batch-done";
    fs::remove_all(root); // a repeated run starts afresh
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root);
    const Rux::db::CBatch batch = PrepareBatch(run, root, run.Recording(), {"Pass A.db", "Pass B.db"});
    ASSERT_EQ(batch.m_databases.size(), 2u);
    CRUXRegistry program("Controller", 2, 1);
    program.WriteInt("Logging Mode", 1);
    program.WriteInt("Logging Level", 2);
    const controller_run::ProgramLog log(root);

    const std::string transcript = root + "/transcript.txt";
    Rux::Process controller =
        run.Start({"--mode=Batch", "--database=" + std::string(batch.m_databases.front().GetString()),
                   "--project-settings=" + run.ProjectSettings()},
                  {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    const sEndsWithTest guard{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    ASSERT_TRUE(log.WaitFor("View: Batch Replay - Stopped")) << "the batch waits for Play";
    ASSERT_TRUE(PressKey(controller, 0x72));
    EXPECT_TRUE(log.WaitFor("View: Batch Replay - Playing - database 1 of 2"));
    EXPECT_TRUE(log.WaitFor("View: Batch Replay - Playing - database 2 of 2"));
    // The last database played to its end: the batch is through.
    ASSERT_TRUE(log.WaitFor("View: Batch Replay - Ended (the replay reached its end) - 2 of 2 databases played"))
        << log.Text();
    // From Play on, the view and the log name each database as it starts
    // and tell the end once, after the last: no stop or end before.
    {
        const std::string folder = root + "/project/Database/";
        EXPECT_EQ(BatchTold(log.Text()), (std::vector<std::string>{
                                             "Batch: database 1 of 2 plays: " + folder + "Pass A.db",
                                             "View: Batch Replay - Playing - database 1 of 2",
                                             "Batch: database 2 of 2 plays: " + folder + "Pass B.db",
                                             "View: Batch Replay - Playing - database 2 of 2",
                                             "Batch: ended, 2 of 2 databases played",
                                             "View: Batch Replay - Ended (the replay reached its end) - 2 of 2 "
                                             "databases played",
                                         }))
            << log.Text();
    }
    // Without "Auto Exit" the program stays, ready to run the batch again.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(controller.IsRunning());
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    std::vector<std::string> played;
    for (const auto& l : ReadModuleLines(transcript))
        if (l.role == "ResultOut" && l.command == "CMD_PLAY")
            played.push_back(fs::path(l.storage).filename().string());
    EXPECT_EQ(played, (std::vector<std::string>{"Pass A.db", "Pass B.db"}));

    CProjectSettings project;
    ASSERT_TRUE(project.LoadProjectFile(CString(run.ProjectSettings().c_str())));
    CSessionHistoryXml history(&project);
    ASSERT_TRUE(history.Load(history.GetDefaultFileName())) << history.GetDefaultFileName().GetString();
    std::vector<SessionHistory::CMetaData> passes;
    for (const auto& [key, line] : history.GetEntries())
        for (const SessionHistory::CMetaData& pass : line->Entries)
            if (pass.Action == SessionHistory::Replayed2)
                passes.push_back(pass);
    ASSERT_EQ(passes.size(), 2u) << ReadAll(history.GetDefaultFileName().GetString());
    // The stand-in vessel's positions follow the clock, not the recording: a
    // fast pass may have one of its own or none. The second pass never starts
    // where the first one ended.
    EXPECT_TRUE(passes[0].Start.Easting != 0.0 || passes[0].End.Easting == 0.0) << "a start without a position";
    EXPECT_FALSE(passes[1].Start.Easting != 0.0 && passes[1].Start.Easting == passes[0].End.Easting &&
                 passes[1].Start.Northing == passes[0].End.Northing)
        << "the second pass starts where the first ended";
    if (::testing::Test::HasFailure())
        std::fprintf(stderr, "%s\n", ReadAll(history.GetDefaultFileName().GetString()).c_str());
}

// A batch plays its databases in the order they were recorded, whatever
// the order of the list's lines: the later recording on the first line, the
// earlier one below it (and the list reversed). The log names the earlier
// one first as it plays, and the modules are told to play it first.
TEST(ControllerRecording, ABatchPlaysItsDatabasesInTheOrderTheyWereRecorded)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/batch-order";
    fs::remove_all(root); // a repeated run starts afresh
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root);
    const std::string later = "0001 - Line 1 - 0003.db", earlier = "20261230_183414 - Line 1 - 0001.db";
    const std::string folder = root + "/project/Database/";
    CRUXRegistry program("Controller", 2, 1);
    program.WriteInt("Auto Exit", 1);
    program.WriteInt("Logging Mode", 1);
    program.WriteInt("Logging Level", 2);

    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "the earlier recording on the list's first line" : "the later one first");
        const std::vector<std::string> names =
            reversed ? std::vector<std::string>{earlier, later} : std::vector<std::string>{later, earlier};
        ASSERT_EQ(PrepareBatch(run, root, run.Database(), names).m_databases.size(), 2u);
        // Ten seconds of heartbeat each, the later one recorded a minute on.
        std::ifstream in(run.Database(), std::ios::binary);
        const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& [name, minute, second] : {std::tuple{later, 35, 0}, std::tuple{earlier, 34, 14}})
        {
            std::vector<SYSTEMTIME> epochs;
            for (int i = 0; i < 20; ++i)
            {
                SYSTEMTIME t{};
                t.wYear = 2026;
                t.wMonth = 12;
                t.wDay = 30;
                t.wHour = 18;
                t.wMinute = WORD(minute);
                t.wSecond = WORD(second + i / 2);
                t.wMilliseconds = WORD((i % 2) * 500);
                epochs.push_back(t);
            }
            const std::vector<uint8_t> recorded = DbRecordingWithHeartbeats(image, epochs);
            ASSERT_FALSE(recorded.empty());
            std::ofstream(folder + name, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(recorded.data()), std::streamsize(recorded.size()));
        }
        fs::remove(root + "/project/LogFiles/Controller.log");
        const controller_run::ProgramLog log(root);

        const std::string transcript = root + "/transcript-" + std::to_string(reversed) + ".txt";
        Rux::Process controller = run.Start(
            {"--mode=Batch", "--database=" + folder + names.front(), "--project-settings=" + run.ProjectSettings()},
            {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
        const sEndsWithTest guard{controller};
        std::set<pid_t> children;
        ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
        // The view says so once every module has started, which a loaded
        // machine may take longer for than the log's usual wait.
        ASSERT_TRUE(log.WaitFor("View: Batch Replay - Stopped", 1, std::chrono::seconds(120))) << log.Text();
        ASSERT_TRUE(PressKey(controller, 0x72));
        ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60))) << "the batch did not end by itself\n"
                                                                               << log.Text();
        EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(0u)) << log.Text();

        const std::string said = log.Text();
        const size_t first = said.find("Batch: database 1 of 2 plays: " + folder + earlier);
        const size_t second = said.find("Batch: database 2 of 2 plays: " + folder + later);
        EXPECT_NE(first, std::string::npos) << said;
        EXPECT_NE(second, std::string::npos) << said;
        EXPECT_LT(first, second) << said;
        std::vector<std::string> played;
        for (const auto& l : ReadModuleLines(transcript))
            if (l.role == "ResultOut" && l.command == "CMD_PLAY")
                played.push_back(fs::path(l.storage).filename().string());
        EXPECT_EQ(played, (std::vector<std::string>{earlier, later}));
        if (HasFailure())
            break;
    }
}

namespace controller_recording
{
std::uintmax_t SizeOf(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

bool IsCompleteDatabase(const std::string& path)
{
    CFile file;
    return file.Open(path.c_str(), CFile::modeRead) && DbIsComplete(file);
}

// Waits until every one of the processes has ended (gone, or a zombie not yet
// reaped): what a killed program and its modules held is then let go.
bool WaitUntilEnded(const std::set<pid_t>& processes, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto running = [](pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t state = text.rfind(')');
        return state != std::string::npos && state + 2 < text.size() && text[state + 2] != 'Z' &&
               text[state + 2] != 'X';
    };
    program_wait::Limit end(limit);
    for (pid_t pid : processes)
        while (running(pid))
        {
            if (end.Spent())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    return true;
}

// The program keeps its debug log and the history file of each recording.
void LogAndKeepHistories()
{
    CRUXRegistry program("Controller", 2, 1);
    program.WriteInt("Logging Mode", 1);
    program.WriteInt("Logging Level", 2);
    program.WriteInt("History File Dump", 1);
}

// The recordings the history files in the folder name as recorded (their
// "Record Command" events: a recording's start and each split's next part).
std::vector<std::string> HistoryNames(const std::string& folder)
{
    std::vector<std::string> named;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".his")
        {
            const std::string bytes = ReadAll(entry.path().string());
            const auto contents =
                SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            for (const auto& event : contents.events)
                if (event.code == 103)
                    named.emplace_back(event.text);
        }
    return named;
}

// Kills the program and its modules as a power loss ends them; true once all
// have ended.
bool KillWithItsModules(Rux::Process& controller)
{
    std::set<pid_t> children;
    ControllerRun::CollectChildren(controller, children);
    ::kill(controller.Pid(), SIGKILL);
    program_wait::Ended(controller, std::chrono::seconds(10));
    for (pid_t child : children)
        ::kill(child, SIGKILL);
    return WaitUntilEnded(children);
}

// Waits until the file has grown past the size given.
bool WaitForGrowth(const std::string& path, std::uintmax_t past, std::chrono::seconds limit = kLoadedStep)
{
    program_wait::Limit end(limit);
    while (SizeOf(path) <= past && !end.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return SizeOf(path) > past;
}

using controller_run::FullDiskEnvironment;

// The program recording on the demonstration project, its log telling what
// the operator was told and shown, the disk of its recordings failing while
// the flag file `fault` exists: as the raw-database output's stand-in is told
// by `faultOption` (a stand-in argument: its writes fail), or as the
// environment given makes it fail (FullDatabaseFolder).
struct sFaultyDiskRun : sFreshRun
{
    using Environment = std::vector<std::pair<std::string, std::string>>;
    // The program's extra environment that makes the disk fail while the
    // run's flag file exists.
    using Fault = std::function<Environment(const sFaultyDiskRun& disk)>;

    sFaultyDiskRun(const std::string& name, const std::string& faultOption, int naming = 5)
        : sFaultyDiskRun(
              name,
              [faultOption](const sFaultyDiskRun& disk) {
                  return Environment{
                      {"RUX_STAND_IN_ARGS", "--transcript " + disk.transcript + " " + faultOption + " " + disk.fault}};
              },
              naming)
    {}
    sFaultyDiskRun(const std::string& name, const Fault& environment, int naming = 5)
        : sFreshRun(name), transcript(root + "/transcript.txt"), fault(root + "/fault"), log(root)
    {
        PrepareRecordingProject(run, naming);
        CRUXRegistry program("Controller", 2, 1);
        program.WriteInt("Logging Mode", 1);
        program.WriteInt("Logging Level", 2);
        controller = run.Start(run.OnlineArgs(), environment(*this));
    }
    // The chain is up: the raw-database output has its settings.
    bool Started()
    {
        std::set<pid_t> children;
        return ControllerRun::WaitForFirstModule(controller, children) &&
               WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_INIT"); });
    }
    const std::string transcript, fault;
    const controller_run::ProgramLog log;
    Rux::Process controller;
    const sEndsWithTest guard{controller};
};

// The project's Database folder full (every write refused, no space free)
// while the flag file exists: the preloaded full-disk library, with the
// chain's transcript.
sFaultyDiskRun::Environment FullDatabaseFolder(const sFaultyDiskRun& disk)
{
    return FullDiskEnvironment({disk.root + "/project/Database"}, disk.fault, "--transcript " + disk.transcript);
}
} // namespace controller_recording

// The disk fills during a recording (the raw-database output's writes fail as
// on a full disk while a flag file exists): the operator is told at once, the
// view leaves "Recording", the file stays a complete database, and once there
// is space again everything received is written. A close while the disk is
// full says that the recording is incomplete and exits with 4.
TEST(ControllerRecording, FullDiskIsToldKeptAndWrittenLater)
{
    sFaultyDiskRun disk("full-disk", "--storage-full-while");
    ASSERT_TRUE(disk.Started());
    const std::string &root = disk.root, &full = disk.fault;
    ControllerRun& run = disk.run;
    Rux::Process& controller = disk.controller;
    const controller_run::ProgramLog& log = disk.log;
    const std::string storage = root + "/project/Database/Survey - 0001.db";
    const std::string failed = "The recording could not be written to";
    const std::string notRecording = std::string("View: Online - ") + Rux::Shell::kStatusNotWritten;

    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    ASSERT_TRUE(log.WaitFor("View: Online - Recording"));
    // One epoch a second: the recording grows while there is space.
    ASSERT_TRUE(WaitForGrowth(storage, 0));
    const std::uintmax_t early = SizeOf(storage);
    ASSERT_TRUE(WaitForGrowth(storage, early)) << "the recording does not grow";

    std::ofstream(full).put('x');
    ASSERT_TRUE(log.WaitFor(failed)) << "the failed write was not told";
    ASSERT_TRUE(log.WaitFor(notRecording)) << "the view still says Recording";
    const std::uintmax_t stalled = SizeOf(storage);
    EXPECT_TRUE(IsCompleteDatabase(storage)) << "a failed write left a broken file";
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(SizeOf(storage), stalled) << "written although the disk is full";

    // Space again: the epochs of the full time are written with the new ones.
    fs::remove(full);
    ASSERT_TRUE(log.WaitFor("The recording is written again"));
    ASSERT_TRUE(log.WaitFor("View: Online - Recording", 2)) << "the view does not say Recording again";
    ASSERT_TRUE(WaitForGrowth(storage, stalled + 3 * 24)) << "what was received while full is not written";
    EXPECT_TRUE(IsCompleteDatabase(storage));
    EXPECT_EQ(log.Count(failed), 1u) << "one failure, one message";

    // Full once more, and the program asked to close: it cannot save.
    std::ofstream(full).put('x');
    ASSERT_TRUE(log.WaitFor(failed, 2));
    const std::uintmax_t last = SizeOf(storage);
    EXPECT_EQ(ControllerRun::Close(controller),
              std::optional<uint32_t>(uint32_t(Rux::Shell::CControllerApp::kExitRecordingIncomplete)));
    EXPECT_NE(ReadAll(run.Log()).find("could not be written to the end"), std::string::npos)
        << "the end does not say what was lost";
    EXPECT_EQ(SizeOf(storage), last);
    EXPECT_TRUE(IsCompleteDatabase(storage)) << "the recording is not left as its last write made it";
}

// Stop while the disk is full: the stopped recording still waits for space,
// and the view says so (not "Not Recording") until it is written; the line
// that tells it is written names that recording, not the next one the Stop
// named.
TEST(ControllerRecording, StopOnAFullDiskWaitsForTheRecordingItStopped)
{
    // A sequence number before the name: the Stop names the next recording
    // at once.
    sFaultyDiskRun disk("full-disk-stop", "--storage-full-while", 2);
    ASSERT_TRUE(disk.Started());
    const std::string &transcript = disk.transcript, &full = disk.fault;
    Rux::Process& controller = disk.controller;
    const controller_run::ProgramLog& log = disk.log;
    const std::string waiting = std::string("View: Online - ") + Rux::Shell::kStatusStoppedNotWritten;
    const std::string idle = "View: Online - Not Recording\n";

    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    ASSERT_TRUE(log.WaitFor("View: Online - Recording"));
    std::string storage;
    ASSERT_TRUE(WaitFor(controller, transcript, [&storage](const auto& lines) {
        const sModuleLine* record = Find(lines, "DbOut", "CMD_RECORD");
        storage = record ? record->storage : std::string();
        return !storage.empty();
    }));
    ASSERT_TRUE(WaitForGrowth(storage, 0)) << storage;
    std::ofstream(full).put('x');
    ASSERT_TRUE(log.WaitFor("The recording could not be written to"));
    ASSERT_TRUE(SendRecordingRemote(5)); // Stop
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
    ASSERT_TRUE(log.WaitFor(waiting)) << "after the Stop the view does not say that the recording waits";
    const size_t idleBefore = log.Count(idle);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(log.Count(idle), idleBefore) << "the view says Not Recording while the recording waits";

    fs::remove(full);
    ASSERT_TRUE(log.WaitFor("The recording is written again to")) << log.Text();
    EXPECT_EQ(log.Count("The recording is written again to " + storage + "\n"), 1u) << log.Text();
    ASSERT_TRUE(log.WaitFor(idle, idleBefore + 1)) << "the view does not say Not Recording once it is written";
    EXPECT_TRUE(IsCompleteDatabase(storage));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
}

// The disk fills in the middle of an append (the new epochs land, the link
// to them does not): the append is undone, the file stays the recording of
// before, and once there is space everything received is written; nothing
// is taken for a replaced file and dropped.
TEST(ControllerRecording, AnAppendCutShortIsUndoneAndWrittenLater)
{
    sFaultyDiskRun disk("links-fail", "--links-fail-while");
    ASSERT_TRUE(disk.Started());
    const std::string &root = disk.root, &transcript = disk.transcript, &failing = disk.fault;
    ControllerRun& run = disk.run;
    Rux::Process& controller = disk.controller;
    const controller_run::ProgramLog& log = disk.log;
    const std::string storage = root + "/project/Database/Survey - 0001.db";
    const std::string again = "The recording is written again";

    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    ASSERT_TRUE(log.WaitFor("View: Online - Recording"));
    ASSERT_TRUE(WaitForGrowth(storage, 0));
    const std::uintmax_t early = SizeOf(storage);
    ASSERT_TRUE(WaitForGrowth(storage, early));

    std::ofstream(failing).put('x');
    ASSERT_TRUE(log.WaitFor("The recording could not be written to")) << "the failed append was not told";
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::uintmax_t stalled = SizeOf(storage);
    EXPECT_TRUE(IsCompleteDatabase(storage)) << "a failed append left a broken file";
    EXPECT_EQ(log.Count(again), 0u) << "told written while the appends fail";
    EXPECT_EQ((stalled - early) % 24, 0u);

    fs::remove(failing);
    ASSERT_TRUE(log.WaitFor(again));
    ASSERT_TRUE(WaitForGrowth(storage, stalled + 3 * 24)) << "what was received while appends failed is not written";
    ASSERT_TRUE(SendRecordingRemote(5)); // Stop
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    EXPECT_TRUE(IsCompleteDatabase(storage));
    EXPECT_EQ(ReadAll(run.Log()).find("was replaced"), std::string::npos) << "epochs were dropped";
}

// Play twice in Process mode: the recording replayed is read, never written;
// its bytes are those it had before, and no copy of it was needed.
TEST(ControllerRecording, ReplayTwiceLeavesTheRecordingAsItWas)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/replay-twice";
    fs::remove_all(root); // a repeated run starts afresh
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root);
    CProjectSettings project;
    ASSERT_EQ(1, project.SaveProjectFile(CString(run.ProjectSettings().c_str()), true));
    const std::string before = ReadAll(run.Recording());
    ASSERT_FALSE(before.empty());
    const std::string transcript = root + "/transcript.txt";
    Rux::Process controller =
        run.Start(run.ReplayArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript + " --replay-step-ms 100"}});
    const sEndsWithTest guard{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbIn", "CMD_SETTINGS"); }))
        << "the replay driver never started";
    for (size_t play = 0; play < 2; ++play)
    {
        SCOPED_TRACE(play);
        ASSERT_TRUE(PressKey(controller, 0x72)); // F3: Play
        ASSERT_TRUE(WaitFor(controller, transcript, [play](const auto& lines) {
            return Find(lines, "ResultOut", "CMD_PLAY", play) != nullptr;
        }));
        ASSERT_TRUE(PressKey(controller, 0x72)); // F3: Stop
        ASSERT_TRUE(WaitFor(controller, transcript, [play](const auto& lines) {
            return Find(lines, "ResultOut", "CMD_STOP", play) != nullptr;
        }));
        EXPECT_EQ(ReadAll(run.Recording()), before) << "Play changed the recording";
    }
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    EXPECT_EQ(ReadAll(run.Recording()), before) << "the close changed the recording";
    EXPECT_FALSE(fs::exists(root + "/project/Database/Backup"));
}

// The replay driver stalls as it starts to play, its command buffer locked
// (stopped in the middle of reading the names it plays to): the replay's
// first trigger cannot be written, and is not signalled. Waited for all the
// same, the replay stood still for good once the driver ran again, as no
// answer comes to a trigger never sent; the trigger is sent again once it
// can be written, and the replay plays on.
TEST(ControllerRecording, AReplayWhoseDriverStalledInItsCommandBufferPlaysOnOnceItRuns)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/replay-stalled-in-lock";
    fs::remove_all(root);
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root);
    {
        CProjectSettings project;
        ASSERT_EQ(1, project.SaveProjectFile(CString(run.ProjectSettings().c_str()), true));
        CRUXRegistry program("Controller", 2, 1);
        program.WriteInt("Logging Mode", 1);
        program.WriteInt("Logging Level", 3);
    }
    const controller_run::ProgramLog log(root);
    const std::string transcript = root + "/transcript.txt", flag = root + "/stall-at-play";
    Rux::Process controller =
        run.Start(run.ReplayArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript + " --replay-step-ms 100"},
                                     {"RUX_STAND_IN_ROLE_ARGS", "DbIn:--stop-locked-while " + flag}});
    const sEndsWithTest guard{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbIn", "CMD_SETTINGS"); }))
        << "the replay driver never started";
    pid_t driver = 0;
    ControllerRun::CollectChildren(controller, children);
    for (pid_t pid : children)
        if (ReadAll("/proc/" + std::to_string(pid) + "/cmdline").find("DbIn") != std::string::npos)
            driver = pid;
    ASSERT_NE(driver, 0) << "no replay driver among the modules";
    const auto stoppedItself = [driver] {
        const std::string stat = ReadAll("/proc/" + std::to_string(driver) + "/stat");
        const size_t end = stat.rfind(')');
        return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
    };
    std::ofstream(flag) << "";
    Rux::SpawnOptions press;
    press.program = RUX_REMOTE_TOOL;
    press.args = {"key", std::to_string(controller.Pid()), "0x72", "--wait-ms",
                  controller_run::TakingWaitMs(std::chrono::seconds(60))}; // F3: Play
    press.output_log = root + "/play-key.txt";
    Rux::Process play = Rux::Process::Spawn(press);
    EXPECT_TRUE(log.WaitFor("was not given command CMD_TRIGGER (2): its command buffer stayed locked", 1,
                            std::chrono::seconds(120)))
        << log.Text();
    fs::remove(flag);
    ASSERT_TRUE(stoppedItself()) << "the replay driver did not stall in its lock";
    ::kill(driver, SIGCONT);
    EXPECT_TRUE(program_wait::Ended(play, std::chrono::seconds(120)));
    EXPECT_EQ(play.ExitCode(), std::optional<uint32_t>(0u)) << ReadAll(press.output_log);
    // The driver is triggered again and plays: its records reach the chain.
    EXPECT_TRUE(WaitFor(
        controller, transcript, [](const auto& lines) { return Find(lines, "DbIn", "CMD_TRIGGER", 2) != nullptr; },
        std::chrono::seconds(120)))
        << log.Text();
    EXPECT_TRUE(PressKey(controller, 0x72)); // F3: Stop
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
}

// A recording ends in a crash (the program killed while it records). The next
// start names the next recording past it, and a Record from outside, which
// nobody confirms, records into a file of its own and says so in the log:
// the crashed recording keeps every byte it had. Every naming alike (the
// prefixed ones come back after a crash, as only a Stop moves the prefix on).
TEST(ControllerRecording, AnUnconfirmedRecordAfterACrashLeavesTheCrashedRecording)
{
    const sSettingsRemovedAtEnd cleanup;
    for (int naming = 0; naming <= 6; ++naming)
    {
        SCOPED_TRACE("naming " + std::to_string(naming));
        // A folder (and so a settings store) of each naming's own: the store
        // this process holds open would outlive a folder removed under it.
        const std::string root = shell_test::PrivateHome::Dir() + "/recording-after-crash-" + std::to_string(naming);
        fs::remove_all(root);
        ControllerRun run(root);
        PrepareRecordingProject(run, naming);
        CRUXRegistry program("Controller", 2, 1);
        program.WriteInt("Logging Mode", 1);
        program.WriteInt("Logging Level", 2);
        const std::string transcript = root + "/transcript.txt";
        const std::vector<std::pair<std::string, std::string>> standIns{
            {"RUX_STAND_IN_ARGS", "--transcript " + transcript}};

        std::string crashed;
        {
            Rux::Process controller = run.Start(run.OnlineArgs(), standIns);
            const sEndsWithTest guard{controller};
            ASSERT_TRUE(ChainStarted(controller, transcript, 0));
            ASSERT_TRUE(SendRecordingRemote(3)); // Record
            crashed = RecordedStorage(controller, transcript, 0);
            ASSERT_FALSE(crashed.empty());
            ASSERT_TRUE(WaitForGrowth(crashed, 0)) << crashed;
            ASSERT_TRUE(KillWithItsModules(controller));
        }
        // What the crash left: the bytes of the recording as it was written.
        const std::string before = ReadAll(crashed);
        ASSERT_FALSE(before.empty());

        const controller_run::ProgramLog log(root);
        const size_t toldBefore = log.Count("' exists: recording to '");
        Rux::Process controller = run.Start(run.OnlineArgs(), standIns);
        const sEndsWithTest guard{controller};
        ASSERT_TRUE(ChainStarted(controller, transcript, 1));
        // The name the restarted program offers, before any Record: past the
        // crashed recording (the Record's own check would hide a start that
        // offers the crashed name again).
        program_wait::Limit end(std::chrono::seconds(20));
        while (OfferedRecordingName() == crashed && !end.Spent())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_NE(OfferedRecordingName(), crashed) << "the start after the crash offers the crashed recording's name";
        ASSERT_TRUE(SendRecordingRemote(3)); // Record
        const std::string next = RecordedStorage(controller, transcript, 1);
        ASSERT_FALSE(next.empty());
        EXPECT_NE(next, crashed) << "the Record nobody confirmed records into the crashed recording";
        ASSERT_TRUE(WaitForGrowth(next, 0)) << next;
        ASSERT_TRUE(WaitForGrowth(next, SizeOf(next))) << next;
        EXPECT_TRUE(ReadAll(crashed) == before) << "the crashed recording " << crashed << " was written";
        ASSERT_TRUE(SendRecordingRemote(5)); // Stop
        ASSERT_TRUE(
            WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
        // The namings with the time in the name meet no earlier recording.
        if (naming != 3 && naming != 4)
        {
            EXPECT_GT(log.Count("' exists: recording to '"), toldBefore) << "the log does not say where it recorded";
        }
    }
}

// A recording that ended in a crash keeps its history file, the only account
// of it. The next recording of that name continues the file; its normal Stop
// leaves the file with both recordings' events, not deleted.
TEST(ControllerRecording, AHistoryFileACrashLeftOutlivesTheNextRecordingsStop)
{
    sHistoryRun fresh("history-after-crash");
    const std::string &root = fresh.root, &history = fresh.history;
    ControllerRun& run = fresh.run;
    const auto recordCommands = [&] {
        std::vector<std::string> recorded;
        const std::string bytes = ReadAll(history);
        const SessionHistory::HistoryFileContents contents =
            SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        for (const auto& event : contents.events)
            if (event.code == 103) // "Record Command"
                recorded.push_back(fs::path(std::string(event.text)).filename().string());
        return recorded;
    };
    const std::string transcript = root + "/transcript.txt";
    const std::vector<std::pair<std::string, std::string>> standIns{
        {"RUX_STAND_IN_ARGS", "--transcript " + transcript}};
    {
        Rux::Process controller = run.Start(run.OnlineArgs(), standIns);
        const sEndsWithTest guard{controller};
        ASSERT_TRUE(ChainStarted(controller, transcript, 0));
        ASSERT_TRUE(SendRecordingRemote(3)); // Record
        const std::string crashed = RecordedStorage(controller, transcript, 0);
        ASSERT_FALSE(crashed.empty());
        ASSERT_TRUE(WaitForGrowth(crashed, 0)) << crashed;
        program_wait::Limit until(std::chrono::seconds(20));
        while (recordCommands().empty() && !until.Spent())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(recordCommands(), std::vector<std::string>{"Survey - 0001.db"});
        ASSERT_TRUE(KillWithItsModules(controller));
    }
    Rux::Process controller = run.Start(run.OnlineArgs(), standIns);
    const sEndsWithTest guard{controller};
    ASSERT_TRUE(ChainStarted(controller, transcript, 1));
    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    const std::string next = RecordedStorage(controller, transcript, 1);
    ASSERT_EQ(fs::path(next).filename().string(), "Survey - 0002.db");
    ASSERT_TRUE(SendRecordingRemote(5)); // Stop
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    ASSERT_TRUE(fs::exists(history)) << "deleted by the next recording's Stop";
    EXPECT_EQ(recordCommands(), (std::vector<std::string>{"Survey - 0001.db", "Survey - 0002.db"}));
    EXPECT_NE(ReadAll(run.Log()).find("History file '" + history + "' kept: it holds an earlier recording's events"),
              std::string::npos)
        << ReadAll(run.Log());
}

// A split never writes into a recording that is on disk already: split by the
// F11 key, by remote code 6 or by the storage-size rule (after a restart with
// that rule), the next part goes to the next free name, the log says which,
// the recording's history names the part written, and the files that were
// there keep every byte. A folder at a part's name takes the name as a file
// does.
TEST(ControllerRecording, ASplitGoesPastARecordingThatIsThere)
{
    const sSettingsRemovedAtEnd cleanup;
    const std::string root = shell_test::PrivateHome::Dir() + "/split-past-existing";
    fs::remove_all(root);
    ControllerRun run(root);
    PrepareRecordingProject(run);
    LogAndKeepHistories();
    const std::string database = root + "/project/Database/";
    const auto part = [&](int counter) {
        char name[32];
        std::snprintf(name, sizeof name, "Survey - %04d.db", counter);
        return database + name;
    };
    const auto historyNames = [&] { return controller_recording::HistoryNames(database); };
    const std::string transcript = root + "/transcript.txt";
    const controller_run::ProgramLog log(root);
    // Parts of the line that are on disk already (copied in, or left by an
    // earlier run): each is there before the split that would name it.
    std::vector<std::pair<std::string, std::string>> planted;
    const auto plant = [&](int counter) {
        const std::string bytes = "an earlier recording of the line, part " + std::to_string(counter);
        std::ofstream(part(counter), std::ios::binary) << bytes;
        planted.emplace_back(part(counter), bytes);
    };
    const auto splitsPast = [&](Rux::Process& controller, size_t nth, int taken) {
        SCOPED_TRACE("split " + std::to_string(nth));
        ASSERT_TRUE(WaitFor(controller, transcript, [nth](const auto& lines) {
            return Find(lines, "DbOut", "CMD_SPLIT", nth) != nullptr;
        })) << "no split";
        EXPECT_EQ(Find(ReadModuleLines(transcript), "DbOut", "CMD_SPLIT", nth)->storage, part(taken + 1));
        EXPECT_TRUE(log.WaitFor("Recording '" + part(taken) + "' exists: recording to '" + part(taken + 1) + "'"))
            << "the log does not say where the split went";
        // The split's entry in the history is written after the worker was
        // asked for the split: it is read until it is there.
        std::vector<std::string> named;
        program_wait::Limit until(std::chrono::seconds(20));
        while ((named = historyNames(), std::find(named.begin(), named.end(), part(taken + 1)) == named.end()) &&
               !until.Spent())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_NE(std::find(named.begin(), named.end(), part(taken + 1)), named.end())
            << "the history does not name the part written";
        EXPECT_EQ(std::find(named.begin(), named.end(), part(taken)), named.end())
            << "the history names the recording that was there";
    };
    const auto stop = [&](Rux::Process& controller, size_t nth) {
        ASSERT_TRUE(SendRecordingRemote(5)); // Stop
        ASSERT_TRUE(WaitFor(controller, transcript,
                            [nth](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP", nth) != nullptr; }));
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    };
    // The program started (its nth start), a Record from outside, and the
    // part the recording went to.
    const auto recordsInto = [&](Rux::Process& controller, size_t nth, int counter) {
        std::set<pid_t> children;
        ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
        ASSERT_TRUE(WaitFor(controller, transcript,
                            [nth](const auto& lines) { return Find(lines, "DbOut", "CMD_INIT", nth) != nullptr; }));
        plant(counter + 1);
        ASSERT_TRUE(SendRecordingRemote(3)); // Record
        ASSERT_TRUE(WaitFor(controller, transcript,
                            [nth](const auto& lines) { return Find(lines, "DbOut", "CMD_RECORD", nth) != nullptr; }));
        EXPECT_EQ(Find(ReadModuleLines(transcript), "DbOut", "CMD_RECORD", nth)->storage, part(counter));
    };
    const std::vector<std::pair<std::string, std::string>> standIns{
        {"RUX_STAND_IN_ARGS", "--transcript " + transcript}};
    {
        Rux::Process controller = run.Start(run.OnlineArgs(), standIns);
        const sEndsWithTest guard{controller};
        recordsInto(controller, 0, 1);
        ASSERT_TRUE(PressKey(controller, 0x7A)); // F11
        splitsPast(controller, 0, 2);
        fs::create_directory(part(4));
        ASSERT_TRUE(SendRecordingRemote(6)); // Split
        splitsPast(controller, 1, 4);
        stop(controller, 0);
    }
    {
        // Split as soon as the storage database holds a byte.
        Rux::Shell::CLineProjectReader reader;
        CSession session;
        session.SetLineDatabaseReader(&reader);
        ASSERT_TRUE(Rux::Shell::LoadProjectSession(session, "project", "", true));
        session.AutoSurvey.AutoSplitMode = 2;
        session.AutoSurvey.MaxSizeDb = 1;
        Rux::Shell::SaveProjectSession(session, "project", "", true);
    }
    {
        Rux::Process controller = run.Start(run.OnlineArgs(), standIns);
        const sEndsWithTest guard{controller};
        // The line's counter starts again: the Record itself moves past the
        // five parts there, and the rule's first split past the one after.
        recordsInto(controller, 1, 6);
        splitsPast(controller, 2, 7);
        stop(controller, 1);
    }
    for (const auto& [path, bytes] : planted)
        EXPECT_EQ(ReadAll(path), bytes) << "a split wrote into " << path;
    EXPECT_TRUE(fs::is_directory(part(4))) << "the folder at a part's name is not left as it was";
    for (int counter : {3, 5, 8})
        EXPECT_TRUE(fs::exists(part(counter))) << part(counter);
}

// A recording name from outside whose file is on disk already moves past it
// at once: the log says where to, as at a Stop, the sender's answer names
// the same file, the Record writes it and its history names it; the file
// that was there keeps its bytes.
TEST(ControllerRecording, ARemoteNamingPastAFileThereNamesOneFileInLogAnswerAndHistory)
{
    const sSettingsRemovedAtEnd cleanup;
    const std::string root = shell_test::PrivateHome::Dir() + "/remote-naming-past-file";
    fs::remove_all(root);
    ControllerRun run(root);
    PrepareRecordingProject(run);
    LogAndKeepHistories();
    const std::string transcript = root + "/transcript.txt";
    const controller_run::ProgramLog log(root);
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    const sEndsWithTest guard{controller};
    ASSERT_TRUE(ChainStarted(controller, transcript, 0));
    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "17", "--text", "Planted"}, &said), 0) << said;
    const std::string planted = OfferedRecordingName();
    ASSERT_NE(planted.find("Planted"), std::string::npos) << planted;
    ASSERT_EQ(controller_run::Remote({"cmd", "17", "--text", "Elsewhere"}, &said), 0) << said;
    const std::string bytes = "an earlier recording copied in";
    std::ofstream(planted, std::ios::binary) << bytes;

    ASSERT_EQ(controller_run::Remote({"cmd", "17", "--text", "Planted"}, &said), 0) << said;
    const std::string moved = OfferedRecordingName();
    ASSERT_NE(moved, planted) << "the naming stayed on the file that is there";
    EXPECT_NE(said.find("'" + moved + "'"), std::string::npos) << "the answer does not name the file\n" << said;
    EXPECT_NE(said.find("'" + fs::path(planted).filename().string() + "' exists"), std::string::npos) << said;
    EXPECT_TRUE(log.WaitFor("Recording '" + planted + "' exists: recording to '" + moved + "' instead")) << log.Text();

    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    EXPECT_EQ(RecordedStorage(controller, transcript, 0), moved);
    // The history of the recording (gone at its Stop) once its start is in.
    const std::string folder = fs::path(moved).parent_path().string();
    std::vector<std::string> named;
    program_wait::Limit until(std::chrono::seconds(20));
    while ((named = controller_recording::HistoryNames(folder)).empty() && !until.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(named, std::vector<std::string>{moved}) << "the history names another file";
    ASSERT_TRUE(SendRecordingRemote(5)); // Stop
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    EXPECT_EQ(ReadAll(planted), bytes) << "the file that was there was written";
}

// What a remote command confirmed is in the settings store at once, not only
// after a clean close: a recording name given by code 17 and the prefix
// that a Stop moved on name the first recording of the next start, however
// the run before it ended (the program killed as a crash kills it, or an
// essential module crashing, which closes the program by itself).
TEST(ControllerRecording, ARemoteNamingAndTheNextPrefixOutliveAnEndWithoutClose)
{
    const sSettingsRemovedAtEnd cleanup;
    enum class eEnd
    {
        ProgramKilled,
        ModuleCrashed
    };
    for (const eEnd end : {eEnd::ProgramKilled, eEnd::ModuleCrashed})
    {
        const std::string name = end == eEnd::ProgramKilled ? "program-killed" : "module-crashed";
        SCOPED_TRACE(name);
        const std::string root = shell_test::PrivateHome::Dir() + "/naming-kept-" + name;
        fs::remove_all(root);
        ControllerRun run(root);
        PrepareRecordingProject(run, 0); // recordings named by their line
        const std::string transcript = root + "/transcript.txt";
        const std::vector<std::pair<std::string, std::string>> standIns{
            {"RUX_STAND_IN_ARGS", "--transcript " + transcript}};

        int prefix = 0;
        {
            Rux::Process controller = run.Start(run.OnlineArgs(), standIns);
            const sEndsWithTest guard{controller};
            ASSERT_TRUE(ChainStarted(controller, transcript, 0));
            ASSERT_EQ(controller_run::Remote({"cmd", "17", "--text", "Harbour"}), 0);
            ASSERT_TRUE(SendRecordingRemote(3)); // Record
            const std::string first = fs::path(RecordedStorage(controller, transcript, 0)).filename().string();
            ASSERT_EQ(first.size(), std::string("0000 - Harbour - 0001.db").size()) << first;
            ASSERT_EQ(first.substr(4), " - Harbour - 0001.db") << first;
            prefix = std::stoi(first.substr(0, 4));
            ASSERT_TRUE(SendRecordingRemote(5)); // Stop: the prefix moves on
            ASSERT_TRUE(
                WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
            // The Stop moved the prefix on; the end comes once the store holds
            // it, as a confirmation is stored when it is made.
            const auto storedPrefix = [] {
                Rux::Shell::CLineProjectReader reader;
                CSession stored;
                stored.SetLineDatabaseReader(&reader);
                return Rux::Shell::LoadProjectSession(stored, "project", "", true) ? stored.SequenceNr : -1;
            };
            program_wait::Limit deadline(std::chrono::seconds(30));
            while (storedPrefix() != prefix + 1 && !deadline.Spent())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_EQ(storedPrefix(), prefix + 1) << "the store never held the prefix the Stop moved on to";
            std::set<pid_t> children;
            ControllerRun::CollectChildren(controller, children);
            if (end == eEnd::ProgramKilled)
            {
                ::kill(controller.Pid(), SIGKILL);
                program_wait::Ended(controller, std::chrono::seconds(10));
                for (pid_t child : children)
                    ::kill(child, SIGKILL);
            }
            else
            {
                const pid_t driver = ControllerRun::DriverAmong(children);
                ASSERT_NE(driver, 0);
                ASSERT_EQ(::kill(driver, SIGKILL), 0);
                ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60)))
                    << "the program stayed up after the crash";
                EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(3u));
            }
            ASSERT_TRUE(WaitUntilEnded(children)) << "a module outlived its program";
        }

        Rux::Process controller = run.Start(run.OnlineArgs(), standIns);
        const sEndsWithTest guard{controller};
        ASSERT_TRUE(ChainStarted(controller, transcript, 1));
        ASSERT_TRUE(SendRecordingRemote(3)); // Record
        char expected[64];
        std::snprintf(expected, sizeof expected, "%04d - Harbour - 0001.db", prefix + 1);
        EXPECT_EQ(fs::path(RecordedStorage(controller, transcript, 1)).filename().string(), expected);
        ASSERT_TRUE(SendRecordingRemote(5)); // Stop
        ASSERT_TRUE(WaitFor(controller, transcript,
                            [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP", 1) != nullptr; }));
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    }
}

namespace controller_recording
{

// The process of the running program's module with the role, by the
// "Prefix" of its environment that its transcript line names; 0 when none.
pid_t ModuleProcess(Rux::Process& controller, const std::string& transcript, const std::string& role)
{
    std::string prefix;
    std::istringstream lines(ReadAll(transcript));
    for (std::string l; prefix.empty() && std::getline(lines, l);)
        if (const size_t at = l.find(" role=" + role + " prefix="); at != std::string::npos)
        {
            const size_t from = at + role.size() + 14;
            prefix = l.substr(from, l.find(' ', from) - from);
        }
    std::set<pid_t> children;
    ControllerRun::CollectChildren(controller, children);
    for (pid_t pid : children)
    {
        const std::string environ = ReadAll("/proc/" + std::to_string(pid) + "/environ");
        if (!prefix.empty() && environ.find(std::string("Prefix=") + prefix + '\0') != std::string::npos)
            return pid;
    }
    return 0;
}
} // namespace controller_recording

// A recording that runs on without a split keeps its sounding grid open: what
// the multibeam module gridded reaches the grid file while it records, and a
// module killed as a crash kills it leaves that in the file.
TEST(ControllerRecording, TheSoundingGridFillsWhileItRecordsAndOutlivesTheModule)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/grid-while-recording";
    fs::remove_all(root);
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root, {"--multibeam", "3"});
    PrepareRecordingProject(run);
    const std::string transcript = root + "/transcript.txt";
    const std::string gridFile = root + "/project/GridData/Demo.grd";
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    const sEndsWithTest guard{controller};
    ASSERT_TRUE(ChainStarted(controller, transcript, 0));
    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    ASSERT_TRUE(WaitFor(controller, transcript,
                        [](const auto& lines) { return Find(lines, "Multibeam", "CMD_RECORD") != nullptr; }));
    // The module writes what it holds every ten seconds of pings.
    double written = 0;
    program_wait::Limit until(std::chrono::seconds(90));
    while ((written = GridSoundings(gridFile, 0)) <= 0 && controller.IsRunning() && !until.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_GT(written, 0.0) << "nothing the recording gridded is in the grid file";
    const pid_t multibeam = ModuleProcess(controller, transcript, "Multibeam");
    ASSERT_NE(multibeam, 0);
    ::kill(multibeam, SIGKILL);
    ASSERT_TRUE(WaitUntilEnded({multibeam}));
    EXPECT_GE(GridSoundings(gridFile, 0), written);
    EXPECT_EQ(GridSoundings(gridFile, 5), GridSoundings(gridFile, 0)) << "the levels hold different soundings";
}

namespace controller_recording
{
// A recording of the demonstration's template with `epochs` heartbeats a
// second apart from 18:00:00 UTC (30 December 2026), as the raw-database
// output leaves it; empty when the template could not be read.
std::vector<uint8_t> HeartbeatRecording(const ControllerRun& run, int epochs)
{
    std::ifstream in(run.Database(), std::ios::binary);
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<SYSTEMTIME> times;
    for (int i = 0; i < epochs; ++i)
    {
        SYSTEMTIME t{};
        t.wYear = 2026;
        t.wMonth = 12;
        t.wDay = 30;
        t.wHour = 18;
        t.wMinute = WORD(i / 60);
        t.wSecond = WORD(i % 60);
        times.push_back(t);
    }
    return DbRecordingWithHeartbeats(image, times);
}

void WriteImage(const std::string& path, const std::vector<uint8_t>& image)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
}

// A database cut inside its header list: its first 3000 bytes.
void WriteDamagedCopy(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::vector<char> head(3000);
    in.read(head.data(), std::streamsize(head.size()));
    std::ofstream(to, std::ios::binary | std::ios::trunc).write(head.data(), std::streamsize(head.size()));
}

// Waits until the part is in the text of the file (the program's terminal).
bool WaitForText(const std::string& path, const std::string& part, std::chrono::seconds limit)
{
    program_wait::Limit end(limit);
    while (ReadAll(path).find(part) == std::string::npos && !end.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ReadAll(path).find(part) != std::string::npos;
}
} // namespace controller_recording

// A replayed recording whose heartbeats cannot be read to its end plays what
// it can reach and says where it stopped, in the view and on the terminal,
// with the file and the time: a chain that breaks in the middle (epoch 30 of
// 60 links past the end), a last record cut short as a power loss leaves it
// (the file is read, not written), and a part split and closed at once (no
// heartbeat, or only the template: it plays nothing and ends at once instead
// of playing on), one whose first link
// leads past the end (damaged, not empty). A whole recording with bytes
// behind its chain reads as the end, and one whose event block's length word
// alone is damaged is told so and plays whole.
TEST(ControllerDamagedFiles, AReplayTellsWhereItsRecordingCannotBeReadOn)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/replay-damaged";
    fs::remove_all(root); // a repeated run starts afresh
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root);
    const std::vector<uint8_t> whole = HeartbeatRecording(run, 60);
    ASSERT_FALSE(whole.empty());
    constexpr size_t kEpochSize = 24;
    struct Case
    {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        std::string end;     // what the view reads at the end
        std::string warning; // what the start says first (empty: nothing)
    };
    const std::vector<Case> cases = {
        {"Broken.db",
         [&] {
             // Epoch 30's link leads past the end of the block.
             std::vector<uint8_t> image = whole;
             const size_t at = image.size() - (60 - 30 + 1) * kEpochSize;
             const int32_t past = 0x7fffff00;
             std::memcpy(image.data() + at, &past, sizeof past);
             return image;
         },
         "Replay - Ended at a damaged place (Broken.db is damaged after 18:00:28.0 UTC)",
         "Replay: Broken.db is damaged after 18:00:28.0 UTC"},
        {"FirstLink.db",
         [&] {
             // The first epoch's link leads past the end: no heartbeat can
             // be read, and the recording is damaged, not empty.
             std::vector<uint8_t> image = whole;
             const size_t at = image.size() - 60 * kEpochSize;
             const int32_t past = 0x7fffff00;
             std::memcpy(image.data() + at, &past, sizeof past);
             return image;
         },
         "Replay - Ended at a damaged place (FirstLink.db is damaged before its first heartbeat)",
         "Replay: FirstLink.db is damaged before its first heartbeat"},
        {"Cut.db", [&] { return std::vector<uint8_t>(whole.begin(), whole.end() - 10); },
         "Replay - Ended at a damaged place (Cut.db is cut short after 18:00:58.0 UTC)",
         "ends cut short in its last record"},
        {"Length.db",
         [&] {
             // The event block's length word names far more than the file
             // holds, its records all whole: not cut short, and it plays
             // whole.
             std::vector<uint8_t> image = whole;
             int32_t count = 0;
             std::memcpy(&count, image.data(), 4);
             size_t at = 4;
             for (int32_t i = 0; i < count && at + 8 <= image.size(); ++i)
             {
                 uint32_t type = 0, length = 0;
                 std::memcpy(&type, image.data() + at, 4);
                 std::memcpy(&length, image.data() + at + 4, 4);
                 if (type == 7)
                 {
                     const uint32_t damaged = 0xFFFFFFF0u;
                     std::memcpy(image.data() + at + 4, &damaged, 4);
                     return image;
                 }
                 at += 8 + length;
             }
             return std::vector<uint8_t>();
         },
         "Replay - Ended (the replay reached its end)", "has a damaged event block length"},
        {"Empty.db", [&] { return HeartbeatRecording(run, 0); },
         "Replay - Ended (Empty.db holds no recorded heartbeat)", "Replay: Empty.db holds no recorded heartbeat"},
        // A part that holds only the template it was written from (a split
        // or a Record the recorder never took): it has not even the empty
        // chain, and plays nothing either.
        {"Survey - 0002.db",
         [&] {
             std::ifstream in(run.Database(), std::ios::binary);
             return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         },
         "Replay - Ended (Survey - 0002.db holds no recorded heartbeat)",
         "Replay: Survey - 0002.db holds no recorded heartbeat"},
        {"Trailing.db",
         [&] {
             std::vector<uint8_t> image = whole;
             image.insert(image.end(), 14, uint8_t(0));
             return image;
         },
         "Replay - Ended (the replay reached its end)", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = root + "/project/Database/" + c.name;
        const std::vector<uint8_t> image = c.make();
        ASSERT_FALSE(image.empty());
        WriteImage(path, image);
        fs::remove(run.Log());
        Rux::Process controller =
            run.Start({"--mode=Process", "--database=" + path, "--project-settings=" + run.ProjectSettings()});
        const sEndsWithTest guard{controller};
        ASSERT_TRUE(WaitForText(run.Log(), "View: Replay - Stopped", std::chrono::seconds(120))) << ReadAll(run.Log());
        if (!c.warning.empty())
        {
            EXPECT_NE(ReadAll(run.Log()).find(c.warning), std::string::npos) << ReadAll(run.Log());
        }
        // Only a recording whose last record is cut is told so.
        if (c.warning != "ends cut short in its last record")
        {
            EXPECT_EQ(ReadAll(run.Log()).find("ends cut short in its last record"), std::string::npos)
                << ReadAll(run.Log());
        }
        ASSERT_TRUE(PressKey(controller, 0x72));
        EXPECT_TRUE(WaitForText(run.Log(), "View: " + c.end, std::chrono::seconds(60))) << ReadAll(run.Log());
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
        // The replay wrote nothing into the recording.
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) ==
                    image);
    }
}

// A database the program cannot open ends the start (exit code 1) with the
// file and the reason on the terminal (once: without a display the box is
// told there) and in the log, whichever the mode; a file that is not there is
// told missing, not as of a newer format.
TEST(ControllerDamagedFiles, ADatabaseThatCannotBeOpenedIsToldWithItsFileAndReason)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/open-refused";
    fs::remove_all(root); // a repeated run starts afresh
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root);
    const std::string folder = root + "/project/Database/";
    WriteDamagedCopy(run.Database(), folder + "Damaged.db");
    fs::create_directories(folder + "Folder.db");
    const struct
    {
        const char* mode;
        const char* file;
        const char* reason;
    } cases[] = {
        {"Process", "Missing.db", "The file does not exist."},
        {"Online", "Missing.db", "The file does not exist."},
        {"Process", "Damaged.db", "It is not a survey database, or it is damaged"},
        {"Online", "Damaged.db", "It is not a survey database, or it is damaged"},
        {"Process", "Folder.db", "It is a folder, not a database file."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + c.file);
        fs::remove(run.Log());
        Rux::Process controller = run.Start({std::string("--mode=") + c.mode, "--database=" + folder + c.file,
                                             "--project-settings=" + run.ProjectSettings()});
        const sEndsWithTest guard{controller};
        ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(120)));
        EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(1u));
        const std::string said = ReadAll(run.Log());
        EXPECT_EQ(controller_run::Occurrences(said, "Unable to open database\n" + folder + c.file), 1u) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(said.find("newer version"), std::string::npos) << said;
    }
}

// A batch list of a good recording, a damaged one, another good one and a
// file that is not there: the two it cannot play are named at the start (the
// terminal and the view), both good ones play, and the end tells how many of
// how many were played and which were not.
TEST(ControllerBatchRun, ABatchNamesWhatItCannotPlayAndPlaysTheRest)
{
    sFreshRun fresh("batch-damaged");
    const std::string& root = fresh.root;
    ControllerRun& run = fresh.run;
    const std::string folder = root + "/project/Database/";
    Rux::db::CBatch batch = PrepareBatch(run, root, run.Recording(), {"Pass A.db", "Damaged.db", "Pass B.db"});
    ASSERT_EQ(batch.m_databases.size(), 3u);
    WriteDamagedCopy(run.Database(), folder + "Damaged.db");
    batch.m_databases.push_back(CString((folder + "Missing.db").c_str()));
    ASSERT_TRUE(batch.Save());

    const std::string transcript = root + "/transcript.txt";
    Rux::Process controller =
        run.Start({"--mode=Batch", "--database=" + folder + "Pass A.db", "--project-settings=" + run.ProjectSettings()},
                  {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    const sEndsWithTest guard{controller};
    ASSERT_TRUE(WaitForText(run.Log(), "View: Batch Replay - Stopped - not played: ", std::chrono::seconds(120)))
        << ReadAll(run.Log());
    ASSERT_TRUE(PressKey(controller, 0x72));
    EXPECT_TRUE(WaitForText(run.Log(), "View: Batch Replay - Ended", std::chrono::seconds(120))) << ReadAll(run.Log());
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    const std::string said = ReadAll(run.Log());
    for (const std::string& line :
         {"Batch: " + folder + "Missing.db is not played: The file does not exist.",
          "Batch: " + folder + "Damaged.db is not played: It is not a survey database, or it is damaged",
          std::string("View: Batch Replay - Stopped - not played: Missing.db, Damaged.db"),
          "Batch: ended, 2 of 4 databases played; not played: " + folder + "Missing.db (The file does not exist.), " +
              folder + "Damaged.db (It is not a survey database",
          std::string("View: Batch Replay - Ended (the replay reached its end) - 2 of 4 databases played - not "
                      "played: Missing.db, Damaged.db")})
        EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
    std::vector<std::string> played;
    for (const auto& l : ReadModuleLines(transcript))
        if (l.role == "ResultOut" && l.command == "CMD_PLAY")
            played.push_back(fs::path(l.storage).filename().string());
    EXPECT_EQ(played, (std::vector<std::string>{"Pass A.db", "Pass B.db"}));
}

// A batch of two whole recordings and one whose heartbeat chain breaks in
// the middle: the broken one plays up to its damaged place, and the end says
// so (the terminal and the view), never counting it as played whole.
TEST(ControllerBatchRun, ARecordingPlayedUpToItsDamageIsNotCountedAsPlayedWhole)
{
    sFreshRun fresh("batch-played-to-damage");
    const std::string& root = fresh.root;
    ControllerRun& run = fresh.run;
    const std::string folder = root + "/project/Database/";
    Rux::db::CBatch batch = PrepareBatch(run, root, run.Recording(), {"Pass A.db", "Broken.db", "Pass B.db"});
    ASSERT_EQ(batch.m_databases.size(), 3u);
    std::vector<uint8_t> broken = HeartbeatRecording(run, 60);
    ASSERT_FALSE(broken.empty());
    // Epoch 30's link leads past the end of the block.
    constexpr size_t kEpochSize = 24;
    const int32_t past = 0x7fffff00;
    std::memcpy(broken.data() + broken.size() - (60 - 30 + 1) * kEpochSize, &past, sizeof past);
    WriteImage(folder + "Broken.db", broken);
    ASSERT_TRUE(batch.Save());

    Rux::Process controller = run.Start(
        {"--mode=Batch", "--database=" + folder + "Pass A.db", "--project-settings=" + run.ProjectSettings()});
    const sEndsWithTest guard{controller};
    ASSERT_TRUE(WaitForText(run.Log(), "View: Batch Replay - Stopped", std::chrono::seconds(120)))
        << ReadAll(run.Log());
    ASSERT_TRUE(PressKey(controller, 0x72));
    EXPECT_TRUE(WaitForText(run.Log(), "Batch: ended, ", std::chrono::seconds(180))) << ReadAll(run.Log());
    EXPECT_TRUE(WaitForText(run.Log(), "View: Batch Replay - Ended", std::chrono::seconds(60))) << ReadAll(run.Log());
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    const std::string said = ReadAll(run.Log());
    for (const std::string& line :
         {std::string("Batch: ended, 2 of 3 databases played whole, 1 only up to a damaged place (Broken.db is damaged "
                      "after 18:00:28.0 UTC)"),
          std::string(" - 2 of 3 databases played whole, 1 only up to a damaged place")})
        EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
    EXPECT_EQ(said.find("3 of 3 databases played"), std::string::npos) << said;
}

// At the demonstration's speed (as fast as possible) a batch of four is
// stopped by F3 at every moment of it: while its first database opens (once
// the worker has taken the Play), between two databases and while one plays.
// Each Stop ends the batch during the database it was at, as the log and the
// view both say, and the batch does not run on or start again by itself.
// The hook holds one key until the worker takes it (the worker looks twice a
// second while nothing plays): the Stop is pressed only once the Play was
// taken, which the terminal of a verbose run tells.
TEST(ControllerBatchRun, F3StopsABatchAtEveryMoment)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/batch-stop";
    fs::remove_all(root); // a repeated run starts afresh
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root);
    const Rux::db::CBatch batch =
        PrepareBatch(run, root, run.Recording(), {"Pass A.db", "Pass B.db", "Pass C.db", "Pass D.db"});
    ASSERT_EQ(batch.m_databases.size(), 4u);
    const std::string folder = root + "/project/Database/";
    const struct
    {
        const char* name;
        std::string after; // what the terminal says before F3 stops
    } cases[] = {
        {"while the first database opens", "Hot key F3 ("},
        {"as the second database is asked to play", "Batch: database 2 of 4 plays"},
        {"while the third database plays", "View: Batch Replay - Playing - database 3 of 4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(run.Log());
        Rux::Process controller = run.Start({"--mode=Batch", "--database=" + folder + "Pass A.db",
                                             "--project-settings=" + run.ProjectSettings(), "--verbose"});
        const sEndsWithTest guard{controller};
        ASSERT_TRUE(WaitForText(run.Log(), "View: Batch Replay - Stopped", std::chrono::seconds(120)))
            << ReadAll(run.Log());
        ASSERT_TRUE(PressKey(controller, 0x72));
        ASSERT_TRUE(WaitForText(run.Log(), c.after, std::chrono::seconds(60))) << ReadAll(run.Log());
        ASSERT_TRUE(PressKey(controller, 0x72));
        ASSERT_TRUE(WaitForText(run.Log(), "Batch: stopped during database ", std::chrono::seconds(60)))
            << ReadAll(run.Log());
        // Long enough for the rest of the batch to have played, had it gone on.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        ASSERT_TRUE(controller.IsRunning());
        const std::string said = ReadAll(run.Log());
        const size_t stop = said.find("Batch: stopped during database ");
        const int during = std::atoi(said.c_str() + stop + std::strlen("Batch: stopped during database "));
        EXPECT_GE(during, 1);
        EXPECT_EQ(said.find("Batch: ended"), std::string::npos) << said;
        EXPECT_EQ(said.find("Batch: database " + std::to_string(during + 1) + " of 4 plays"), std::string::npos)
            << said;
        EXPECT_EQ(said.find("Batch: database ", stop), std::string::npos) << "it ran on by itself\n" << said;
        EXPECT_NE(
            said.find("View: Batch Replay - Stopped - stopped during database " + std::to_string(during) + " of 4",
                      stop),
            std::string::npos)
            << said;
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    }
}

namespace controller_recording
{
// The child of the program whose command line holds the word (a module's
// role); 0 when there is none.
pid_t ChildWith(Rux::Process& controller, const std::string& word)
{
    std::set<pid_t> children;
    ControllerRun::CollectChildren(controller, children);
    for (pid_t pid : children)
    {
        std::string line = ReadAll("/proc/" + std::to_string(pid) + "/cmdline");
        std::replace(line.begin(), line.end(), '\0', ' ');
        if ((" " + line + " ").find(" " + word + " ") != std::string::npos)
            return pid;
    }
    return 0;
}

// How often the part stands in the text.
size_t TimesIn(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// A stopped process goes on again when a test stops early.
struct sContinuedAtEnd
{
    pid_t pid;
    ~sContinuedAtEnd()
    {
        if (pid > 0)
            ::kill(pid, SIGCONT);
    }
};
} // namespace controller_recording

namespace controller_recording
{
// Records from outside until the first part holds epochs: the recorder has
// taken the Record. The part, or empty when it did not come to that.
std::string RecordUntilWritten(sFaultyDiskRun& disk)
{
    // The remote commands are taken once the start has ended (a loaded
    // machine may take long after the first module).
    if (!ControllerRun::WaitForTheStartsEnd(disk.controller, disk.run.Log(), kLoadedStep) || !SendRecordingRemote(3) ||
        !disk.log.WaitFor("View: Online - Recording\n", 1, kLoadedStep))
        return {};
    const std::string first = RecordedStorage(disk.controller, disk.transcript, 0);
    if (first.empty() || !WaitForGrowth(first, 0) || !WaitForGrowth(first, SizeOf(first)))
        return {};
    return first;
}
} // namespace controller_recording

// A processing module that stops answering (stopped, or hung) while the chain
// runs: the one the cycle waits on is told in the log and the view once the
// wait is far longer than an answer takes, and again when it answers; one
// stopped is not waited on at the close for the whole exit time-out.
TEST(ControllerRecording, AModuleThatStopsAnsweringIsToldAndNotWaitedForAtTheClose)
{
    struct sCase
    {
        const char* role;
        bool cycleWaitsOnIt;
    };
    for (const sCase c : {sCase{"PreProcessor", true}, sCase{"Proxy", false}})
    {
        SCOPED_TRACE(c.role);
        sFreshRun fresh(std::string("module-stopped-") + c.role);
        ControllerRun& run = fresh.run;
        CRUXRegistry program("Controller", 2, 1);
        program.WriteInt("Logging Mode", 1);
        program.WriteInt("Logging Level", 2);
        // Long enough that a close that waits for it is told from one that
        // does not, at any load.
        program.WriteInt("Exit Command Timeout [ms]", 90000);
        const controller_run::ProgramLog log(fresh.root);
        const std::string transcript = fresh.root + "/transcript.txt";
        Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
        const sEndsWithTest guard{controller};
        ASSERT_TRUE(ChainStarted(controller, transcript, 0));
        // The chain runs its cycles: the modules have their settings.
        ASSERT_TRUE(WaitFor(controller, transcript,
                            [](const auto& lines) { return Find(lines, "PreProcessor", "CMD_HEARTBEAT") != nullptr; }));
        ASSERT_TRUE(log.WaitFor("View: Online - Not Recording\n"));
        const pid_t module = ChildWith(controller, c.role);
        ASSERT_NE(module, 0) << "no " << c.role << " among the modules";
        const std::string process = "Process " + std::to_string(module) + " 'rux_stand_in_module' ";
        ASSERT_EQ(::kill(module, SIGSTOP), 0);
        const sContinuedAtEnd continued{module};
        if (c.cycleWaitsOnIt)
        {
            ASSERT_TRUE(log.WaitFor(process + "has not answered command ", 1, std::chrono::seconds(40)))
                << "a module the processing waits on was not told\n"
                << log.Text();
            ASSERT_TRUE(log.WaitFor("View: Online - Not Recording - rux_stand_in_module (Process " +
                                    std::to_string(module) + ") Not Answering CMD_"))
                << "the view does not name the module";
            ASSERT_EQ(::kill(module, SIGCONT), 0);
            ASSERT_TRUE(log.WaitFor(process + "answers again")) << "its answer is not told";
            ASSERT_TRUE(log.WaitFor("View: Online - Not Recording\n", 2)) << "the view still names it";
            EXPECT_EQ(log.Count(process + "has not answered command "), 1u) << "one stall, told once";
            ASSERT_EQ(::kill(module, SIGSTOP), 0);
        }
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(60))
            << "the close waited the exit time-out for a module that cannot answer";
        EXPECT_EQ(log.Count("Process " + std::to_string(module) +
                            " is stopped: the close waits 2000 ms for it to end, then ends it"),
                  1u)
            << log.Text();
    }
}

// The raw-database output stopped (or hung) while it records when the
// program is closed: the close ends it after its short wait, and what it had
// been handed and not written went with it. The exit says so (4), on the
// terminal and in the log, naming the part, as a close that could not write
// the recording does: also when the close, or the operator before it, gave
// a Stop that it never took (the remote close stops the recording first).
TEST(ControllerRecording, ARecorderTheCloseHasToEndLeavesAnUnwrittenRecording)
{
    struct sCase
    {
        const char* name;
        bool stopFirst; // a Stop from outside before the close
        bool remoteClose;
    };
    for (const sCase c :
         {sCase{"signal", false, false}, sCase{"remote close", false, true}, sCase{"stop, then signal", true, false}})
    {
        SCOPED_TRACE(c.name);
        sFaultyDiskRun disk(std::string("recorder-ended-at-close-") + (c.stopFirst ? "s" : "") +
                                (c.remoteClose ? "r" : "t"),
                            "--storage-full-while");
        ASSERT_TRUE(disk.Started());
        const std::string first = RecordUntilWritten(disk);
        ASSERT_FALSE(first.empty()) << disk.log.Text();
        const pid_t recorder = ChildWith(disk.controller, "DbOut");
        ASSERT_NE(recorder, 0) << "no raw-database output among the modules";
        ASSERT_EQ(::kill(recorder, SIGSTOP), 0);
        const sContinuedAtEnd continued{recorder};
        if (c.stopFirst)
        {
            std::string said;
            EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 3) << said;
            ASSERT_TRUE(disk.log.WaitFor("did not take the Stop within its time-out")) << disk.log.Text();
        }
        if (c.remoteClose)
        {
            controller_run::Remote({"cmd", "14"});
            ASSERT_TRUE(program_wait::Ended(disk.controller, std::chrono::seconds(180)));
            EXPECT_EQ(disk.controller.ExitCode(), std::optional<uint32_t>(4u));
        }
        else
            EXPECT_EQ(ControllerRun::Close(disk.controller), std::optional<uint32_t>(4u));
        const std::string told = "could not be written to the end (the raw-database output did not answer the close "
                                 "and was ended): what was received since its last write is lost.";
        const std::string said = ReadAll(disk.run.Log());
        EXPECT_NE(said.find(told), std::string::npos) << said;
        EXPECT_NE(said.find(fs::path(first).filename().string()), std::string::npos) << said;
        EXPECT_NE(disk.log.Text().find(told), std::string::npos) << disk.log.Text();
    }
}

// The raw-database output stops taking data while it records (its process
// stopped, as a hung recorder is): the log and the view say which file has
// not grown since when, and again when it grows; a split it does not take
// is told to the operator once and refused to the remote command that asked
// for it (exit 3 with the reason), the view names the module until it
// answers, and the log says when it answered late. While it has not, the
// recording is the part it writes: a second split is refused rather than
// made twice, and the standstill names that part, not the one the split
// would go into. Once it answers, the split is made then, and told. A split
// it takes is answered taken.
TEST(ControllerRecording, ARecorderThatStopsTakingDataIsTold)
{
    sFaultyDiskRun disk("recorder-stopped", "--storage-full-while");
    ASSERT_TRUE(disk.Started());
    const std::string& transcript = disk.transcript;
    ControllerRun& run = disk.run;
    Rux::Process& controller = disk.controller;
    const controller_run::ProgramLog& log = disk.log;
    const std::string stall = "The recording is not being written: ";
    const std::string again = "The recording is written again: ";

    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    ASSERT_TRUE(log.WaitFor("View: Online - Recording\n"));
    const std::string first = RecordedStorage(controller, transcript, 0);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(WaitForGrowth(first, 0)) << first;
    EXPECT_EQ(log.Count(stall), 0u) << "a growing recording was told stalled";

    const pid_t recorder = ChildWith(controller, "DbOut");
    ASSERT_NE(recorder, 0) << "no raw-database output among the modules";
    ASSERT_EQ(::kill(recorder, SIGSTOP), 0);
    const sContinuedAtEnd continued{recorder};
    ASSERT_TRUE(log.WaitFor(stall + first + " has not grown since", 1, std::chrono::seconds(40)))
        << "a recording that is not written was not told";
    ASSERT_TRUE(
        log.WaitFor("View: Online - Not Recording - " + fs::path(first).filename().string() + " Not Growing Since "))
        << "the view still says Recording";

    // A split now: the recorder does not answer it in time.
    std::string said;
    EXPECT_EQ(controller_run::Remote({"cmd", "6"}, &said), 3) << "a split the recorder did not take was answered taken";
    const std::string into = "did not take the split into ";
    ASSERT_NE(said.find(into), std::string::npos) << said;
    const size_t from = said.find(into) + into.size();
    const std::string next =
        (fs::path(first).parent_path() / said.substr(from, said.find(" within its time-out", from) - from)).string();
    EXPECT_NE(next, first);
    EXPECT_NE(said.find("the recording goes on into " + fs::path(first).filename().string()), std::string::npos)
        << said;
    const auto splitAsked = std::chrono::steady_clock::now();
    // The message box, as the program without a display shows it on its
    // terminal.
    const std::string box = "[Error] Process " + std::to_string(recorder) + " '";
    EXPECT_EQ(TimesIn(ReadAll(run.Log()), box + "rux_stand_in_module' did not answer command CMD_SPLIT (12) within"),
              1u)
        << "the operator was not told\n"
        << ReadAll(run.Log());
    EXPECT_TRUE(log.WaitFor("Did Not Answer CMD_SPLIT at ")) << "the view does not name the module";
    // The split repeated, from outside and by the key: refused, not made a
    // second time.
    EXPECT_EQ(controller_run::Remote({"cmd", "6"}, &said), 3) << said;
    EXPECT_NE(said.find("has not answered the split into " + fs::path(next).filename().string()), std::string::npos)
        << said;
    EXPECT_EQ(KeyExitCode(controller, 0x7A), 3) << "the split by the key was answered done"; // F11
    // Past the standstill's limit from the split: the part not written is
    // the one the recorder has, not the one it has not made.
    std::this_thread::sleep_for(std::chrono::seconds(12) - (std::chrono::steady_clock::now() - splitAsked));
    EXPECT_EQ(log.Count(stall + next), 0u) << "a part that was never made is told as not growing\n" << log.Text();
    EXPECT_EQ(log.Count(stall), 1u) << log.Text();

    ASSERT_EQ(::kill(recorder, SIGCONT), 0);
    ASSERT_TRUE(log.WaitFor("answered command CMD_SPLIT (12) late")) << "the late answer is not told";
    ASSERT_TRUE(log.WaitFor("The raw-database output took the split into " + next + " late"))
        << "the late split is not told";
    ASSERT_TRUE(log.WaitFor("The recording goes on into " + next + ": " + first + " had not grown since "))
        << "the standstill's end is not told";
    ASSERT_TRUE(log.WaitFor("View: Online - Recording\n", 2)) << "the view does not say Recording again";
    EXPECT_TRUE(WaitForGrowth(next, SizeOf(next))) << "the late split does not record into " << next;
    EXPECT_EQ(TimesIn(ReadAll(run.Log()), box), 1u) << "one episode, one message";
    const auto lines = ReadModuleLines(transcript);
    ASSERT_NE(Find(lines, "DbOut", "CMD_SPLIT"), nullptr);
    EXPECT_EQ(Find(lines, "DbOut", "CMD_SPLIT")->storage, next);
    EXPECT_EQ(Find(lines, "DbOut", "CMD_SPLIT", 1), nullptr) << "split twice";

    // A split the recorder takes is answered taken.
    EXPECT_EQ(controller_run::Remote({"cmd", "6"}, &said), 0) << said;
    ASSERT_TRUE(SendRecordingRemote(5)); // Stop
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
}

// A remote Record is answered with its outcome: one the raw-database output
// does not take within its time-out (its process stopped, as a hung recorder
// is) is refused with the reason (exit 3) and undone: the view never says
// Recording, and the recorder, once it runs again, finds the Stop in place
// of the Record and records nothing late. One it takes is answered taken.
TEST(ControllerRecording, ARemoteRecordTheRecorderDoesNotTakeIsRefused)
{
    sFaultyDiskRun disk("record-not-taken", "--storage-full-while");
    ASSERT_TRUE(disk.Started());
    Rux::Process& controller = disk.controller;
    const controller_run::ProgramLog& log = disk.log;
    const pid_t recorder = ChildWith(controller, "DbOut");
    ASSERT_NE(recorder, 0) << "no raw-database output among the modules";

    std::string part;
    ASSERT_EQ(::kill(recorder, SIGSTOP), 0);
    {
        const sContinuedAtEnd continued{recorder};
        std::string said;
        EXPECT_EQ(controller_run::Remote({"cmd", "3"}, &said), 3)
            << "a Record the recorder did not take was answered taken";
        EXPECT_NE(said.find("command 3 refused: the raw-database output did not take the Record within its time-out"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("the Record is undone, nothing records ("), std::string::npos) << said;
        const size_t open = said.rfind('('), close = said.rfind(')');
        ASSERT_TRUE(open != std::string::npos && close > open) << said;
        part = (fs::path(disk.root) / "project/Database" / said.substr(open + 1, close - open - 1)).string();
        EXPECT_TRUE(log.WaitFor("Remote command 3 not carried out: the raw-database output did not take the Record"))
            << log.Text();
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    // Once it runs again, the recorder takes the Stop that undid the Record.
    ASSERT_TRUE(
        WaitFor(controller, disk.transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
    ASSERT_TRUE(log.WaitFor("The raw-database output took the Stop late")) << log.Text();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(Find(ReadModuleLines(disk.transcript), "DbOut", "CMD_RECORD"), nullptr) << "recorded late";
    EXPECT_EQ(log.Count("View: Online - Recording\n"), 0u) << "the view said Recording";

    // Taken now.
    std::string said;
    EXPECT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    ASSERT_TRUE(log.WaitFor("View: Online - Recording\n")) << log.Text();
    ASSERT_TRUE(
        WaitFor(controller, disk.transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_RECORD"); }));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    // The part of the Record that was undone holds nothing recorded, and is
    // marked so: a replay of it ends at once and says so, as the replay of a
    // part closed at once does, rather than playing a template.
    EXPECT_EQ(log.Count("The Record was undone: " + part + " holds no recorded data"), 1u) << log.Text();
    CBatchEntry entry;
    Rux::App::FillBatchEntry(entry, part);
    EXPECT_GT(entry.m_formatVersion, 0) << part << " cannot be read";
    EXPECT_FALSE(entry.m_start.IsValid()) << part << " holds a recording";
    EXPECT_EQ(entry.m_eventsEnd, CBatchEntry::eEventsEnd::Empty) << part << " is not told as holding nothing";
    fs::remove(disk.run.Log());
    Rux::Process replay =
        disk.run.Start({"--mode=Process", "--database=" + part, "--project-settings=" + disk.run.ProjectSettings()});
    const sEndsWithTest replayEnds{replay};
    ASSERT_TRUE(WaitForText(disk.run.Log(), "View: Replay - Stopped", std::chrono::seconds(120)))
        << ReadAll(disk.run.Log());
    EXPECT_NE(
        ReadAll(disk.run.Log()).find("Replay: " + fs::path(part).filename().string() + " holds no recorded heartbeat"),
        std::string::npos)
        << "the start does not tell it\n"
        << ReadAll(disk.run.Log());
    ASSERT_TRUE(PressKey(replay, 0x72));
    EXPECT_TRUE(WaitForText(
        disk.run.Log(), "View: Replay - Ended (" + fs::path(part).filename().string() + " holds no recorded heartbeat)",
        std::chrono::seconds(60)))
        << ReadAll(disk.run.Log());
    EXPECT_EQ(ControllerRun::Close(replay), std::optional<uint32_t>(0u));
}

// A Stop the raw-database output does not take within its time-out (its
// process stopped) is refused to the remote client naming the module and
// its time-out, the view names the module, and nothing takes the Stop's
// place in the recorder's command record: a Record, from outside or by the
// key, is refused until it has answered, and the settings the Stop's naming
// sends wait. Once it runs again it ends the recording: nothing is written
// into it after the Stop, the history holds that recording and the next one
// only, and a Record is taken again.
TEST(ControllerRecording, AStopTheRecorderTakesLateEndsTheRecordingItWasGiven)
{
    sFaultyDiskRun disk("stop-taken-late", "--storage-full-while");
    ASSERT_TRUE(disk.Started());
    const std::string& transcript = disk.transcript;
    Rux::Process& controller = disk.controller;
    const controller_run::ProgramLog& log = disk.log;

    const std::string first = RecordUntilWritten(disk);
    ASSERT_FALSE(first.empty()) << log.Text();
    const pid_t recorder = ChildWith(controller, "DbOut");
    ASSERT_NE(recorder, 0) << "no raw-database output among the modules";

    ASSERT_EQ(::kill(recorder, SIGSTOP), 0);
    CRUXTime stopAsked;
    {
        const sContinuedAtEnd continued{recorder};
        std::this_thread::sleep_for(std::chrono::seconds(1));
        stopAsked = GetCurrentUtcTime();
        std::string said;
        EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 3) << "a Stop the recorder did not take was answered";
        EXPECT_NE(said.find("the raw-database output did not take the Stop within its time-out (4000 ms)"),
                  std::string::npos)
            << said;
        EXPECT_TRUE(log.WaitFor("View: Online - Not Recording - rux_stand_in_module (Process " +
                                std::to_string(recorder) + ") Did Not Answer CMD_STOP at "))
            << log.Text();
        EXPECT_EQ(controller_run::Remote({"cmd", "3"}, &said), 3) << said;
        EXPECT_NE(said.find("has not answered the Stop of " + fs::path(first).filename().string()), std::string::npos)
            << said;
        // F3: the key is refused as the command is.
        EXPECT_EQ(KeyExitCode(controller, 0x72), 3) << "a Record by the key over the Stop was answered done";
        EXPECT_TRUE(log.WaitFor(
            "Refused: the raw-database output has not answered the Stop of " + fs::path(first).filename().string(), 2))
            << log.Text();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_EQ(log.Count("View: Online - Recording\n"), 1u) << "a Record was taken over the Stop";

        ASSERT_EQ(::kill(recorder, SIGCONT), 0);
        ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }))
            << "the recorder never saw the Stop";
        ASSERT_TRUE(log.WaitFor("The raw-database output took the Stop late")) << log.Text();
        const std::uintmax_t ended = SizeOf(first);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_EQ(SizeOf(first), ended) << "written after its Stop";
    }
    EXPECT_EQ(Find(ReadModuleLines(transcript), "DbOut", "CMD_RECORD", 1), nullptr) << "a second Record reached it";

    // Answered: a Record is taken again, into a part of its own.
    std::string said;
    EXPECT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    ASSERT_TRUE(log.WaitFor("View: Online - Recording\n", 2)) << log.Text();
    const std::string second = RecordedStorage(controller, transcript, 1);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_TRUE(WaitForGrowth(second, 0)) << second;
    EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    CBatchEntry entry;
    ASSERT_TRUE(Rux::App::FillBatchEntry(entry, first)) << first << " version " << entry.m_formatVersion << " size "
                                                        << SizeOf(first) << " complete " << IsCompleteDatabase(first);
    EXPECT_LE(entry.m_end - stopAsked, 0.5) << "epochs after the Stop in " << first;

    // The history holds the two recordings, and nothing for a Record that
    // was refused.
    CProjectSettings project;
    ASSERT_TRUE(project.LoadProjectFile(CString(disk.run.ProjectSettings().c_str())));
    CSessionHistoryXml history(&project);
    ASSERT_TRUE(history.Load(history.GetDefaultFileName())) << history.GetDefaultFileName().GetString();
    std::vector<std::string> recorded;
    for (const auto& [key, line] : history.GetEntries())
        for (const SessionHistory::CMetaData& pass : line->Entries)
            if (pass.Action == SessionHistory::Surveyed)
                recorded.push_back(pass.StorageDb.GetString());
    std::sort(recorded.begin(), recorded.end());
    std::vector<std::string> expected = {fs::path(first).filename().string(), fs::path(second).filename().string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(recorded, expected) << ReadAll(history.GetDefaultFileName().GetString());
}

namespace controller_recording
{
// The view's run state as the log told it last (empty: never).
std::string LastView(const std::string& log)
{
    const size_t at = log.rfind("View: ");
    return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

// Waits until the view's run state, as the log tells it last, is the one given.
bool WaitForView(const controller_run::ProgramLog& log, const std::string& view,
                 std::chrono::seconds limit = std::chrono::seconds(20))
{
    program_wait::Limit end(limit);
    while (LastView(log.Text()) != view && !end.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return LastView(log.Text()) == view;
}
} // namespace controller_recording

// The project's Database folder removed while it records (and made again):
// the removal is told at once and the view leaves "Recording"; the part that
// cannot be written any more is given up once it has ended, so that after
// its Stop the view does not say it waits for space, the next Record's
// recording reads "Recording" while it is written, and the close does not
// report the removed part as unwritten.
TEST(ControllerRecording, ARemovedDatabaseFolderDoesNotHangOverTheNextRecording)
{
    sFaultyDiskRun disk("folder-removed", "--storage-full-while");
    ASSERT_TRUE(disk.Started());
    const std::string& transcript = disk.transcript;
    Rux::Process& controller = disk.controller;
    const controller_run::ProgramLog& log = disk.log;
    const std::string folder = disk.root + "/project/Database";

    const std::string first = RecordUntilWritten(disk);
    ASSERT_FALSE(first.empty()) << log.Text();

    // Removed (kept aside, to look at), and made again: told at once as a
    // removal (no space freed would bring it back), in the log and the view.
    fs::rename(folder, folder + ".removed");
    ASSERT_TRUE(log.WaitFor("was removed while it is recorded")) << "the removal is not told\n" << log.Text();
    std::string removedView = std::string("View: Online - ") + Rux::Shell::kStatusRemoved;
    removedView.replace(removedView.find("%s"), 2, fs::path(first).filename().string());
    ASSERT_TRUE(WaitForView(log, removedView)) << LastView(log.Text());
    fs::create_directory(folder);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(LastView(log.Text()), removedView) << "the view says Recording while nothing is written";

    std::string said;
    EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
    EXPECT_TRUE(log.WaitFor("The recording " + first + " was removed while it was recorded")) << log.Text();
    EXPECT_TRUE(WaitForView(log, "View: Online - Not Recording")) << LastView(log.Text());

    // The next recording is written, and the view says so.
    EXPECT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    const std::string second = RecordedStorage(controller, transcript, 1);
    ASSERT_FALSE(second.empty());
    ASSERT_TRUE(WaitForGrowth(second, 0)) << second;
    ASSERT_TRUE(WaitForGrowth(second, SizeOf(second))) << second;
    EXPECT_TRUE(WaitForView(log, "View: Online - Recording")) << LastView(log.Text());
    EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
    EXPECT_TRUE(WaitForView(log, "View: Online - Not Recording")) << LastView(log.Text());
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    EXPECT_TRUE(IsCompleteDatabase(second)) << second;
}

// The project's Database folder full (its file system refuses every write and
// has no space free): a Record or a split asked for from outside is refused
// with the reason (exit 3) and starts or splits nothing; a split that meets
// the full disk (the F11 key) keeps the recording going into the part it
// has and is made once there is space, into the next part (the key is
// answered refused, naming that wait); the wait is logged once, not at every
// try.
TEST(ControllerRecording, AFullDiskRefusesRecordAndSplitAndASplitWaitsForSpace)
{
    sFaultyDiskRun disk("full-disk-commands", FullDatabaseFolder);
    const std::string &transcript = disk.transcript, &full = disk.fault;
    ControllerRun& run = disk.run;
    Rux::Process& controller = disk.controller;
    const controller_run::ProgramLog& log = disk.log;
    ASSERT_TRUE(ChainStarted(controller, transcript, 0));
    const auto told = [&run](const std::string& part) { return ReadAll(run.Log()).find(part) != std::string::npos; };

    // Full and idle: the Record is refused and records nothing.
    std::ofstream(full).put('x');
    std::string said;
    EXPECT_EQ(controller_run::Remote({"cmd", "3"}, &said), 3) << said;
    EXPECT_NE(said.find("is full"), std::string::npos) << said;
    EXPECT_EQ(Find(ReadModuleLines(transcript), "DbOut", "CMD_RECORD"), nullptr) << "recorded onto a full disk";

    // Space again: it records.
    fs::remove(full);
    ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    const std::string first = RecordedStorage(controller, transcript, 0);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(WaitForGrowth(first, 0)) << first;

    // Full while recording: a split asked for is refused, one that meets the
    // full disk waits, and the recording goes on.
    std::ofstream(full).put('x');
    EXPECT_EQ(controller_run::Remote({"cmd", "6"}, &said), 3) << said;
    EXPECT_NE(said.find("is full"), std::string::npos) << said;
    // F11 from outside waits for space: it is not answered as done, and its
    // answer names what waits.
    EXPECT_EQ(controller_run::Remote({"key", std::to_string(controller.Pid()), "0x7a"}, &said), 3) << said;
    EXPECT_NE(said.find("could not be written: the split waits until it can be, and the recording goes on into " +
                        fs::path(first).filename().string()),
              std::string::npos)
        << said;
    program_wait::Limit deadline(std::chrono::seconds(30));
    while (!told("The next storage database could not be written") && !deadline.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(told("is split as soon as the next part can be written")) << ReadAll(run.Log());
    EXPECT_FALSE(told("The recording has been stopped"));
    // The wait is told once, not at every try of the next part.
    const std::string failedWrite = "could not be written\n";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const size_t failures = TimesIn(ReadAll(run.Log()), failedWrite);
    EXPECT_GE(failures, 1u) << "the failed write of the next part is not logged\n" << ReadAll(run.Log());
    std::this_thread::sleep_for(std::chrono::seconds(7));
    EXPECT_EQ(TimesIn(ReadAll(run.Log()), failedWrite), failures) << ReadAll(run.Log());
    const auto lines = ReadModuleLines(transcript);
    EXPECT_EQ(Find(lines, "DbOut", "CMD_SPLIT"), nullptr) << "split into a part that was not written";
    EXPECT_EQ(Find(lines, "DbOut", "CMD_STOP"), nullptr) << "the split stopped the recording";
    // Meanwhile the view names the part the recording goes on into and that
    // the split waits, not the next part as if it were recorded.
    const std::string waiting = LastView(log.Text());
    const std::string written = std::string("View: Online - ") + Rux::Shell::kStatusNotWritten + " - " +
                                fs::path(first).filename().string() + " - Split into ";
    EXPECT_EQ(waiting.substr(0, written.size()), written) << waiting;
    EXPECT_NE(waiting.find(" Waits for Storage Space"), std::string::npos) << waiting;

    // Space again: the split is made and the next part is written.
    fs::remove(full);
    ASSERT_TRUE(log.WaitFor("The split that waited is made: the recording goes on into "));
    std::string next;
    ASSERT_TRUE(WaitFor(controller, transcript, [&next](const auto& lines) {
        const sModuleLine* split = Find(lines, "DbOut", "CMD_SPLIT");
        next = split ? split->storage : std::string();
        return !next.empty();
    }));
    EXPECT_NE(next, first);
    EXPECT_EQ(waiting, written + fs::path(next).filename().string() + " Waits for Storage Space")
        << "the view did not name the part the split went into";
    EXPECT_TRUE(WaitForView(log, "View: Online - Recording")) << LastView(log.Text());
    EXPECT_TRUE(WaitForGrowth(next, 0)) << next;
    EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said << "\n" << ReadAll(run.Log());
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    EXPECT_TRUE(IsCompleteDatabase(first));
    EXPECT_TRUE(IsCompleteDatabase(next));
}

// The whole project's disk fills while the multibeam echosounder records (its
// module grids every ping into the project's sounding grid): the grid that
// cannot be written is told and let go, the module goes on, and with it the
// recording, which is written once there is space again; the grid keeps what
// its last write left, and the next Record grids into it again.
TEST(ControllerRecording, AFullDiskUnderTheSoundingGridLeavesTheRecordingGoing)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/full-disk-grid";
    fs::remove_all(root);
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root, {"--multibeam", "3"});
    PrepareRecordingProject(run);
    const std::string transcript = root + "/transcript.txt", full = root + "/disk-full";
    const std::string gridFile = root + "/project/GridData/Demo.grd";
    Rux::Process controller =
        run.Start(run.OnlineArgs(), FullDiskEnvironment({root + "/project"}, full, "--transcript " + transcript));
    const sEndsWithTest guard{controller};
    ASSERT_TRUE(ChainStarted(controller, transcript, 0));
    // The log file is on the full disk too: the terminal says what happens.
    const auto told = [&run](const std::string& part) { return ReadAll(run.Log()).find(part) != std::string::npos; };
    const auto waitTold = [&](const std::string& part) {
        program_wait::Limit until(std::chrono::seconds(60));
        while (!told(part) && controller.IsRunning() && !until.Spent())
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return told(part);
    };
    const std::string gridTold = "the sounding grid " + gridFile + " could not be written";

    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    const std::string first = RecordedStorage(controller, transcript, 0);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(WaitFor(controller, transcript,
                        [](const auto& lines) { return Find(lines, "Multibeam", "CMD_RECORD") != nullptr; }));
    ASSERT_TRUE(WaitForGrowth(first, 0)) << first;

    // Full: the module writes what it holds every ten seconds of pings, and
    // a new partition of the grid at once.
    std::ofstream(full).put('x');
    ASSERT_TRUE(waitTold("The recording could not be written to")) << ReadAll(run.Log());
    ASSERT_TRUE(waitTold(gridTold)) << ReadAll(run.Log());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(controller.IsRunning()) << ReadAll(run.Log());
    EXPECT_FALSE(told("has crashed")) << ReadAll(run.Log());
    const double kept = GridSoundings(gridFile, 0);
    EXPECT_GE(kept, 0.0) << "the grid the module let go cannot be read";

    // Space again: what was received is written, the Stop is made, and the
    // next recording grids again.
    fs::remove(full);
    ASSERT_TRUE(waitTold("the recording is written again")) << ReadAll(run.Log());
    EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
    EXPECT_TRUE(IsCompleteDatabase(first));
    ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    program_wait::Limit gridded(std::chrono::seconds(60));
    while (GridSoundings(gridFile, 0) <= kept && controller.IsRunning() && !gridded.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(GridSoundings(gridFile, 0), kept) << "the next recording grids nothing";
    EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u)) << ReadAll(run.Log());
}

// A store that is there, held by no other program, on a disk that has
// become full (the journal's shared-memory file cannot be sized): the run
// reads the settings kept in it, as they stand, and is not told of a damaged
// store, which would send the operator to move it aside; what the run
// confirms is refused with the full disk's advice, and the close exits 5.
TEST(ControllerRecording, AStoreOnAFullDiskIsReadAndNotToldDamaged)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/settings-store-full-existing";
    fs::remove_all(root);
    const sSettingsRemovedAtEnd cleanup;
    ControllerRun run(root);
    PrepareRecordingProject(run, 0);
    const std::string transcript = root + "/transcript.txt", full = root + "/store-full";
    const std::string store = root + "/own-config";
    auto environment = FullDiskEnvironment({store}, full, "--transcript " + transcript);
    environment.emplace_back("XDG_CONFIG_HOME", store);
    {
        // The first run keeps a naming in its store.
        Rux::Process controller = run.Start(run.OnlineArgs(), environment);
        const sEndsWithTest guard{controller};
        ASSERT_TRUE(ChainStarted(controller, transcript, 0));
        std::string said;
        ASSERT_EQ(controller_run::Remote({"cmd", "17", "--text", "KeptNaming"}, &said), 0) << said;
        ASSERT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u)) << ReadAll(run.Log());
    }
    ASSERT_TRUE(fs::exists(store + "/rux/registry.db"));

    std::ofstream(full).put('x');
    const size_t from = ReadAll(run.Log()).size();
    Rux::Process controller = run.Start(run.OnlineArgs(), environment);
    const sEndsWithTest guard{controller};
    ASSERT_TRUE(ChainStarted(controller, transcript, 1));
    const auto secondRun = [&] { return ReadAll(run.Log()).substr(from); };
    EXPECT_EQ(secondRun().find("is damaged ("), std::string::npos) << secondRun();
    // The naming the store keeps names the Record.
    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    const std::string storage = RecordedStorage(controller, transcript, 0);
    EXPECT_NE(fs::path(storage).filename().string().find("KeptNaming"), std::string::npos) << storage;
    EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
    EXPECT_NE(secondRun().find("Check that the folder of the settings store has free space"), std::string::npos)
        << secondRun();
    EXPECT_EQ(ControllerRun::Close(controller),
              std::optional<uint32_t>(uint32_t(Rux::Shell::CControllerApp::kExitSettingsUnsaved)));
    EXPECT_NE(secondRun().find("the next start has the settings kept before"), std::string::npos) << secondRun();
}

// The settings store's folder full: a recording name given from outside
// applies, but the store refuses to keep it; the operator is told, the
// command is refused with the reason (exit 3), and the close says on the
// terminal that the settings were not kept and exits with 5. So whether the
// disk filled while the program ran (the store's commit fails), was full when
// the program first started there, or the store's file was overwritten (a
// store no other program holds open: no transaction of it begins). A damaged
// store is told at the start already, and each is told with the advice that
// fits it.
TEST(ControllerRecording, ANamingTheSettingsStoreRefusesIsToldAndNotAnsweredTaken)
{
    enum class eStore
    {
        FullWhileRunning,
        FullAtFirstStart,
        Overwritten
    };
    for (const eStore kind : {eStore::FullWhileRunning, eStore::FullAtFirstStart, eStore::Overwritten})
    {
        SCOPED_TRACE(kind == eStore::FullWhileRunning   ? "full while running"
                     : kind == eStore::FullAtFirstStart ? "full at the first start"
                                                        : "overwritten");
        const std::string root = shell_test::PrivateHome::Dir() + "/settings-store-full";
        fs::remove_all(root);
        const sSettingsRemovedAtEnd cleanup;
        ControllerRun run(root);
        PrepareRecordingProject(run, 0);
        const std::string transcript = root + "/transcript.txt", full = root + "/store-full";
        const bool ownStore = kind != eStore::FullWhileRunning;
        const std::string store = ownStore ? root + "/own-config" : ControllerRun::SettingsStoreOf(root);
        auto environment = FullDiskEnvironment({store}, full, "--transcript " + transcript);
        if (ownStore)
            environment.emplace_back("XDG_CONFIG_HOME", store);
        if (kind == eStore::FullAtFirstStart)
            std::ofstream(full).put('x');
        if (kind == eStore::Overwritten)
        {
            fs::create_directories(store + "/rux");
            std::ofstream(store + "/rux/registry.db") << std::string(8192, 'x');
        }
        Rux::Process controller = run.Start(run.OnlineArgs(), environment);
        const sEndsWithTest guard{controller};
        ASSERT_TRUE(ChainStarted(controller, transcript, 0));
        // A damaged store is told at the start, with the advice that fits
        // it; a full disk is not told as a damaged store.
        const std::string damaged = "The settings store " + store + "/rux/registry.db is damaged (";
        EXPECT_EQ(ReadAll(run.Log()).find(damaged) != std::string::npos, kind == eStore::Overwritten)
            << ReadAll(run.Log());

        if (kind != eStore::Overwritten)
            std::ofstream(full).put('x');
        std::string said;
        EXPECT_EQ(controller_run::Remote({"cmd", "17", "--text", "DiskFull"}, &said), 3) << said;
        EXPECT_NE(said.find("the settings store refused the change"), std::string::npos) << said;
        // The message, as the program without a display shows it on its terminal.
        EXPECT_NE(ReadAll(run.Log()).find("Error] The settings could not be stored: the settings store refused the "
                                          "change.\n\nWhat was confirmed applies"),
                  std::string::npos)
            << "the operator was not told\n"
            << ReadAll(run.Log());
        const std::string advice = kind == eStore::Overwritten ? "next start will not have it. " + damaged
                                                               : std::string("next start will not have it. Check that "
                                                                             "the folder of the settings store has "
                                                                             "free space");
        EXPECT_NE(ReadAll(run.Log()).find(advice), std::string::npos) << ReadAll(run.Log());
        EXPECT_EQ(ControllerRun::Close(controller),
                  std::optional<uint32_t>(uint32_t(Rux::Shell::CControllerApp::kExitSettingsUnsaved)));
        EXPECT_NE(ReadAll(run.Log()).find("Controller: the settings could not be stored"), std::string::npos)
            << ReadAll(run.Log());
    }
}

namespace controller_recording
{
// A pass of the session history as the file gives it.
struct sHistoryPass
{
    std::string storage;
    CRUXTime start, end;
};

std::vector<sHistoryPass> SurveyedPasses(const ControllerRun& run)
{
    std::vector<sHistoryPass> passes;
    CProjectSettings project;
    if (!project.LoadProjectFile(CString(run.ProjectSettings().c_str())))
        return passes;
    CSessionHistoryXml history(&project);
    if (!history.Load(history.GetDefaultFileName()))
        return passes;
    for (const auto& [key, line] : history.GetEntries())
        for (const SessionHistory::CMetaData& pass : line->Entries)
            if (pass.Action == SessionHistory::Surveyed)
                passes.push_back({pass.StorageDb.GetString(), CRUXTime(SystemTimeToMjdTime(pass.Start.Time)),
                                  CRUXTime(SystemTimeToMjdTime(pass.End.Time))});
    return passes;
}

// The history, the parts on disk and their replay agree: each pass's START
// and END are its part's first and last recorded heartbeat as the replay
// reads them (within an epoch), END is never before START, and every part
// on disk but those given is named by a pass or holds no recorded data.
void ExpectHistoryAgreesWithParts(const ControllerRun& run, const std::set<std::string>& unnamed = {})
{
    constexpr double kEpoch = 1.0; // the recorder writes an epoch a second
    const std::vector<sHistoryPass> passes = SurveyedPasses(run);
    const std::string history = ReadAll(run.Root() + "/project/Export/VRX/Session.History.project.xml");
    std::set<std::string> named;
    for (const sHistoryPass& pass : passes)
    {
        SCOPED_TRACE(pass.storage);
        named.insert(pass.storage);
        CBatchEntry entry;
        ASSERT_TRUE(Rux::App::FillBatchEntry(entry, run.Root() + "/project/Database/" + pass.storage))
            << "a pass names a part that holds no recording\n"
            << history;
        EXPECT_TRUE(pass.start.IsValid() && pass.end.IsValid()) << history;
        EXPECT_LE(pass.start, pass.end) << "END before START\n" << history;
        EXPECT_NEAR(pass.start - entry.m_start, 0.0, kEpoch)
            << "START " << FormatTimeOfDay(pass.start, 3).str() << ", first heartbeat "
            << FormatTimeOfDay(entry.m_start, 3).str();
        EXPECT_NEAR(pass.end - entry.m_end, 0.0, kEpoch)
            << "END " << FormatTimeOfDay(pass.end, 3).str() << ", last heartbeat "
            << FormatTimeOfDay(entry.m_end, 3).str();
    }
    std::error_code ec;
    for (const auto& file : fs::directory_iterator(run.Root() + "/project/Database", ec))
    {
        const std::string name = file.path().filename().string();
        if (name.rfind("Survey - ", 0) != 0 || file.path().extension() != ".db" || named.count(name) != 0 ||
            unnamed.count(name) != 0)
            continue;
        CBatchEntry entry;
        Rux::App::FillBatchEntry(entry, file.path().string());
        EXPECT_EQ(entry.m_eventsEnd, CBatchEntry::eEventsEnd::Empty)
            << name << " is on disk, in no pass, and would replay as a recording\n"
            << history;
    }
}

// The seconds since midnight of a "hh:mm:ss.mmm" time of day.
double SecondsOfDay(const std::string& text)
{
    int h = 0, m = 0;
    double sec = 0;
    return std::sscanf(text.c_str(), "%d:%d:%lf", &h, &m, &sec) == 3 ? h * 3600.0 + m * 60.0 + sec : -1.0;
}

// The seconds the log's "... late, N s after it was asked" gives.
double LateSeconds(const std::string& log, const std::string& lead)
{
    const size_t at = log.find(lead);
    return at == std::string::npos ? -1.0 : std::atof(log.c_str() + at + lead.size());
}

// Waits until the part holds recorded heartbeats over a second or more, as
// its replay reads them.
bool WaitForHeartbeats(const std::string& part)
{
    program_wait::Limit end(kLoadedStep);
    for (;;)
    {
        CBatchEntry entry;
        if (Rux::App::FillBatchEntry(entry, part) && entry.m_end - entry.m_start >= 1.0)
            return true;
        if (end.Spent())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The name of the part after a "<name> - NNNN.db" part.
std::string NextPart(const std::string& part)
{
    const size_t at = part.rfind(" - ");
    char counter[16];
    std::snprintf(counter, sizeof counter, "%04d", std::atoi(part.c_str() + at + 3) + 1);
    return part.substr(0, at + 3) + counter + ".db";
}
} // namespace controller_recording

// The ways a part ends, each from outside the running program: the session
// history's passes, the parts on disk and what their replay reads agree. A
// split that is not made (a Stop took its place, the program was killed
// while the recorder had not taken it) leaves no part; a split that waits
// for space ends its part's pass where the part's data ends, and looks for
// the space without writing a file of its own; the log counts a late answer
// from the asking and ends the part where the history does, and a split the
// processing held (a stalled module) is logged with when it was asked and
// when it was made. A run killed while it records has its pass written by
// the next start, from the part's heartbeats, once.
TEST(ControllerRecording, TheHistoryThePartsOnDiskAndTheirReplayAgree)
{
    struct sCase
    {
        const char* name;
        std::function<void(sFaultyDiskRun&, const std::string& first)> run;
    };
    const sCase cases[] = {
        {"split",
         [](sFaultyDiskRun& disk, const std::string& first) {
             std::string said;
             ASSERT_EQ(controller_run::Remote({"cmd", "6"}, &said), 0) << said;
             const std::string next = NextPart(first);
             ASSERT_TRUE(WaitForHeartbeats(next)) << next;
             ASSERT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
             ASSERT_TRUE(disk.log.WaitFor("View: Online - Not Recording", 1, kLoadedStep));
             EXPECT_EQ(ControllerRun::Close(disk.controller), std::optional<uint32_t>(0u));
             ExpectHistoryAgreesWithParts(disk.run);
         }},
        {"split not taken, then a Stop",
         [](sFaultyDiskRun& disk, const std::string& first) {
             const pid_t recorder = ChildWith(disk.controller, "DbOut");
             ASSERT_NE(recorder, 0);
             const std::string next = NextPart(first);
             CRUXTime stopAsked;
             double stopped = 0;
             {
                 ASSERT_EQ(::kill(recorder, SIGSTOP), 0);
                 const sContinuedAtEnd continued{recorder};
                 std::string said;
                 EXPECT_EQ(controller_run::Remote({"cmd", "6"}, &said), 3) << said;
                 EXPECT_TRUE(fs::exists(next)) << "the split wrote no next part";
                 stopAsked = GetCurrentUtcTime();
                 EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 3) << said;
                 std::this_thread::sleep_for(std::chrono::seconds(3));
                 stopped = GetCurrentUtcTime() - stopAsked;
             }
             ASSERT_TRUE(disk.log.WaitFor("The raw-database output took the Stop late, ", 1, kLoadedStep))
                 << disk.log.Text();
             const std::string log = disk.log.Text();
             EXPECT_GE(LateSeconds(log, "took the Stop late, "), stopped - 1.0)
                 << "not counted from the asking (" << stopped << " s)\n"
                 << log;
             EXPECT_TRUE(disk.log.WaitFor("The split into " + next + " was not made", 1, kLoadedStep)) << log;
             EXPECT_FALSE(fs::exists(next)) << "the split not made left its part";
             EXPECT_EQ(ControllerRun::Close(disk.controller), std::optional<uint32_t>(0u));
             ExpectHistoryAgreesWithParts(disk.run);
             // The log ends the part where the history does.
             const std::vector<sHistoryPass> passes = SurveyedPasses(disk.run);
             ASSERT_EQ(passes.size(), 1u);
             EXPECT_NE(disk.log.Text().find(first + " ends at " + FormatTimeOfDay(passes[0].end, 3).str() + " UTC"),
                       std::string::npos)
                 << disk.log.Text();
         }},
        {"Stop while the processing waits on a stalled module",
         [](sFaultyDiskRun& disk, const std::string&) {
             const pid_t stalled = ChildWith(disk.controller, "PreProcessor");
             ASSERT_NE(stalled, 0) << "no pre-processor among the modules";
             {
                 ASSERT_EQ(::kill(stalled, SIGSTOP), 0);
                 const sContinuedAtEnd continued{stalled};
                 std::this_thread::sleep_for(std::chrono::seconds(5));
                 controller_run::Remote({"cmd", "5"});
                 ASSERT_TRUE(disk.log.WaitFor("View: Online - Not Recording", 1, std::chrono::seconds(60)));
             }
             EXPECT_EQ(ControllerRun::Close(disk.controller), std::optional<uint32_t>(0u));
             ExpectHistoryAgreesWithParts(disk.run);
             EXPECT_EQ(SurveyedPasses(disk.run).size(), 1u);
         }},
        {"split while the processing waits on a stalled module",
         [](sFaultyDiskRun& disk, const std::string& first) {
             const pid_t stalled = ChildWith(disk.controller, "PreProcessor");
             ASSERT_NE(stalled, 0) << "no pre-processor among the modules";
             const std::string next = NextPart(first);
             const std::string key = "Hot key F11 ", heldLine = key + "waits: ";
             CRUXTime pressed, released;
             Rux::Process sender;
             bool held = false;
             {
                 ASSERT_EQ(::kill(stalled, SIGSTOP), 0);
                 const sContinuedAtEnd continued{stalled};
                 std::this_thread::sleep_for(std::chrono::seconds(2));
                 pressed = GetCurrentUtcTime();
                 // F11: the split. What its sender is told is not this row's:
                 // the log says what became of it. The key is held in the
                 // module's wait once the main window asked for the split (a
                 // window too loaded to get to it in time answers first, and
                 // asks once it does).
                 sender = SendKey(disk.controller, 0x7A);
                 ASSERT_TRUE(disk.log.WaitFor(key, 2, kLoadedStep)) << disk.log.Text();
                 held = disk.log.Count(heldLine) != 0;
                 ASSERT_TRUE(held || disk.log.Count(key + "not carried out: the main window did not") != 0)
                     << disk.log.Text();
                 std::this_thread::sleep_for(std::chrono::seconds(2));
                 released = GetCurrentUtcTime();
             }
             const std::string lead = "The split into " + next + " is made late: it was asked at ";
             const std::string notTaken = "The recording is not split: the raw-database output did not take the "
                                          "split into " +
                                          next;
             // A held key's answer is logged once the split is made, or once
             // it is withdrawn: the key's wait starts anew when the module
             // answers, and a machine so loaded that the processing does not
             // come back to the split in that time withdraws it. A key not
             // held: the split is made, or waits for a recorder as loaded.
             ASSERT_TRUE(held ? disk.log.WaitFor("after it was taken (a module's wait held it)", 1, kLoadedStep)
                              : disk.log.WaitFor("split into " + next, 1, kLoadedStep))
                 << disk.log.Text();
             std::string said;
             const auto stopAndClose = [&] {
                 ASSERT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
                 ASSERT_TRUE(disk.log.WaitFor("View: Online - Not Recording", 1, kLoadedStep));
                 EXPECT_EQ(ControllerRun::Close(disk.controller), std::optional<uint32_t>(0u));
                 ExpectHistoryAgreesWithParts(disk.run);
                 program_wait::Ended(sender, std::chrono::seconds(60));
             };
             if (held && disk.log.Count(key + "withdrawn") != 0)
             {
                 // Answered not carried out, and never carried out later: the
                 // recording goes on into its part, which its pass spans.
                 EXPECT_EQ(disk.log.Count("split into " + next), 0u) << disk.log.Text();
                 EXPECT_FALSE(fs::exists(next)) << "a withdrawn split wrote its next part";
                 stopAndClose();
                 EXPECT_FALSE(fs::exists(next)) << "a withdrawn split was made later";
                 EXPECT_EQ(SurveyedPasses(disk.run).size(), 1u);
                 return;
             }
             if (disk.log.Count(notTaken) != 0)
             {
                 // The recorder took it late: the split is made then.
                 EXPECT_TRUE(disk.log.WaitFor("The raw-database output took the split into " + next + " late, ", 1,
                                              kLoadedStep))
                     << disk.log.Text();
                 ASSERT_TRUE(WaitForHeartbeats(next)) << next;
                 stopAndClose();
                 EXPECT_EQ(SurveyedPasses(disk.run).size(), 2u);
                 return;
             }
             ASSERT_NE(disk.log.Count(lead), 0u) << disk.log.Text();
             const std::string log = disk.log.Text();
             // The times the line gives are those of the asking and of the
             // making, not of the moment the worker came back to it: the key
             // was asked for while the module was stopped, and the split made
             // once it was continued.
             const std::string line = log.substr(log.find(lead), log.find('\n', log.find(lead)) - log.find(lead));
             const std::string madeLead = " and is made at ";
             ASSERT_NE(line.find(madeLead), std::string::npos) << line;
             const auto after = [&pressed](const std::string& timeOfDay) {
                 double d = SecondsOfDay(timeOfDay) - SecondsOfDay(FormatTimeOfDay(pressed, 3).str());
                 return d < -43200.0 ? d + 86400.0 : d; // past midnight
             };
             const double askedAt = after(line.substr(lead.size(), 12));
             const double madeAt = after(line.substr(line.find(madeLead) + madeLead.size(), 12));
             const double heldFor = released - pressed;
             EXPECT_GE(askedAt, -0.01) << line;
             if (held)
             {
                 EXPECT_LE(askedAt, heldFor)
                     << "not the time it was asked (the module was continued " << heldFor << " s after the key)\n"
                     << line;
             }
             EXPECT_GE(madeAt, heldFor - 0.01) << "the module was continued " << heldFor << " s after the key\n"
                                               << line;
             ASSERT_TRUE(WaitForHeartbeats(next)) << next;
             stopAndClose();
             EXPECT_EQ(SurveyedPasses(disk.run).size(), 2u);
         }},
        {"closed while a split is not taken, and started again",
         [](sFaultyDiskRun& disk, const std::string& first) {
             const pid_t recorder = ChildWith(disk.controller, "DbOut");
             ASSERT_NE(recorder, 0);
             const std::string next = NextPart(first);
             {
                 ASSERT_EQ(::kill(recorder, SIGSTOP), 0);
                 const sContinuedAtEnd continued{recorder};
                 std::string said;
                 EXPECT_EQ(controller_run::Remote({"cmd", "6"}, &said), 3) << said;
                 ASSERT_TRUE(fs::exists(next)) << "the split wrote no next part";
                 ::kill(disk.controller.Pid(), SIGTERM);
                 EXPECT_TRUE(program_wait::Ended(disk.controller, std::chrono::seconds(120)))
                     << "the close did not end";
             }
             disk.controller = disk.run.Start(
                 disk.run.OnlineArgs(),
                 {{"RUX_STAND_IN_ARGS", "--transcript " + disk.transcript + " --storage-full-while " + disk.fault}});
             ASSERT_TRUE(ChainStarted(disk.controller, disk.transcript, 1));
             // The close gives the split up and removes its part, or, when
             // the close ran out of its time first, the next start does.
             const std::string removedByTheClose = fs::path(next).filename().string() +
                                                   " was not made: that part, which holds no recorded data, is removed";
             const std::string removedAtTheStart = next + " was left by a split that was not made";
             EXPECT_TRUE(program_wait::Until(
                 [&] { return disk.log.Count(removedByTheClose) + disk.log.Count(removedAtTheStart) != 0; },
                 kLoadedStep))
                 << disk.log.Text();
             EXPECT_FALSE(fs::exists(next)) << "the split not made left its part past the next start";
             EXPECT_EQ(ControllerRun::Close(disk.controller), std::optional<uint32_t>(0u));
             // The close ended the recording's pass.
             ExpectHistoryAgreesWithParts(disk.run);
             EXPECT_EQ(SurveyedPasses(disk.run).size(), 1u);
         }},
        {"killed while a split is not taken, and started again",
         [](sFaultyDiskRun& disk, const std::string& first) {
             const pid_t recorder = ChildWith(disk.controller, "DbOut");
             ASSERT_NE(recorder, 0);
             const std::string next = NextPart(first);
             ASSERT_EQ(::kill(recorder, SIGSTOP), 0);
             std::string said;
             EXPECT_EQ(controller_run::Remote({"cmd", "6"}, &said), 3) << said;
             ASSERT_TRUE(fs::exists(next)) << "the split wrote no next part";
             ASSERT_TRUE(KillWithItsModules(disk.controller));
             disk.controller = disk.run.Start(
                 disk.run.OnlineArgs(),
                 {{"RUX_STAND_IN_ARGS", "--transcript " + disk.transcript + " --storage-full-while " + disk.fault}});
             ASSERT_TRUE(ChainStarted(disk.controller, disk.transcript, 1));
             EXPECT_TRUE(disk.log.WaitFor(next + " was left by a split that was not made", 1, kLoadedStep))
                 << disk.log.Text();
             EXPECT_FALSE(fs::exists(next)) << "the split not made left its part past the next start";
             EXPECT_TRUE(fs::exists(first)) << "the recording was removed";
             // The killed run never ended the pass: the start wrote it.
             EXPECT_TRUE(disk.log.WaitFor(first + " was recorded up to ", 1, kLoadedStep)) << disk.log.Text();
             EXPECT_EQ(ControllerRun::Close(disk.controller), std::optional<uint32_t>(0u));
             ExpectHistoryAgreesWithParts(disk.run);
             EXPECT_EQ(SurveyedPasses(disk.run).size(), 1u);
         }},
        {"killed while it records, started again, and recorded again",
         [](sFaultyDiskRun& disk, const std::string& first) {
             ASSERT_TRUE(WaitForHeartbeats(first)) << first;
             ASSERT_TRUE(KillWithItsModules(disk.controller));
             const size_t logged = ReadAll(disk.run.Log()).size();
             disk.controller = disk.run.Start(
                 disk.run.OnlineArgs(),
                 {{"RUX_STAND_IN_ARGS", "--transcript " + disk.transcript + " --storage-full-while " + disk.fault}});
             ASSERT_TRUE(ChainStarted(disk.controller, disk.transcript, 1));
             EXPECT_TRUE(disk.log.WaitFor(first + " was recorded up to ", 1, kLoadedStep)) << disk.log.Text();
             ASSERT_TRUE(ControllerRun::WaitForTheStartsEnd(disk.controller, disk.run.Log(), kLoadedStep, logged));
             // The next recording's pass goes beside it, and a further start
             // writes the killed one's pass no second time (two passes).
             std::string said;
             ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
             const std::string again = RecordedStorage(disk.controller, disk.transcript, 1);
             ASSERT_FALSE(again.empty());
             ASSERT_TRUE(WaitForHeartbeats(again)) << again;
             ASSERT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
             EXPECT_EQ(ControllerRun::Close(disk.controller), std::optional<uint32_t>(0u));
             disk.controller = disk.run.Start(
                 disk.run.OnlineArgs(),
                 {{"RUX_STAND_IN_ARGS", "--transcript " + disk.transcript + " --storage-full-while " + disk.fault}});
             ASSERT_TRUE(ChainStarted(disk.controller, disk.transcript, 2));
             EXPECT_EQ(ControllerRun::Close(disk.controller), std::optional<uint32_t>(0u));
             ExpectHistoryAgreesWithParts(disk.run);
             EXPECT_EQ(SurveyedPasses(disk.run).size(), 2u);
         }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string folder = std::string("parts-agree-") + c.name;
        std::replace(folder.begin(), folder.end(), ' ', '-');
        folder.erase(std::remove(folder.begin(), folder.end(), ','), folder.end());
        sFaultyDiskRun disk(folder, "--storage-full-while");
        ASSERT_TRUE(disk.Started());
        const std::string first = RecordUntilWritten(disk);
        ASSERT_FALSE(first.empty()) << disk.log.Text();
        c.run(disk, first);
    }
}

// A split that waits for space: its part is written on meanwhile and its
// pass ends where the part's data ends; the space is asked of the file
// system, so a file named as a probe would be, already there, is left alone.
TEST(ControllerRecording, ASplitThatWaitsForSpaceEndsItsPassWhereItsDataEnds)
{
    sFaultyDiskRun disk("split-waits-pass", FullDatabaseFolder);
    const std::string &transcript = disk.transcript, &full = disk.fault;
    ControllerRun& run = disk.run;
    Rux::Process& controller = disk.controller;
    const controller_run::ProgramLog& log = disk.log;
    ASSERT_TRUE(ChainStarted(controller, transcript, 0));
    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    const std::string first = RecordedStorage(controller, transcript, 0);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(WaitForGrowth(first, 0) && WaitForGrowth(first, SizeOf(first))) << first;
    const std::string next = NextPart(first), planted = next + ".space";
    std::ofstream(planted) << "the user's";

    std::ofstream(full).put('x');
    // F11 from outside waits for space: it is not answered as done, and its
    // answer names what waits.
    EXPECT_EQ(controller_run::Remote({"key", std::to_string(controller.Pid()), "0x7a"}, &said), 3) << said;
    EXPECT_NE(said.find("could not be written: the split waits until it can be, and the recording goes on into " +
                        fs::path(first).filename().string()),
              std::string::npos)
        << said;
    ASSERT_TRUE(log.WaitFor("is split as soon as the next part can be written", 1, kLoadedStep)) << log.Text();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    fs::remove(full);
    ASSERT_TRUE(log.WaitFor("The split that waited is made: the recording goes on into ", 1, kLoadedStep))
        << log.Text();
    ASSERT_TRUE(WaitForHeartbeats(next)) << next;
    ASSERT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    EXPECT_EQ(ReadAll(planted), "the user's") << "the wait wrote over or removed " << planted;
    ExpectHistoryAgreesWithParts(run);
    EXPECT_EQ(SurveyedPasses(run).size(), 2u);
}

// A recording name given from outside starts at its own first free part: the
// part counter an earlier name was moved on to, past a file of its own, is
// not carried over to the new name.
TEST(ControllerRecording, ANewRecordingNameStartsAtItsFirstFreePart)
{
    const sSettingsRemovedAtEnd cleanup;
    const std::string root = shell_test::PrivateHome::Dir() + "/new-name-first-part";
    fs::remove_all(root);
    ControllerRun run(root);
    PrepareRecordingProject(run);
    const std::string transcript = root + "/transcript.txt";
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    const sEndsWithTest guard{controller};
    ASSERT_TRUE(ChainStarted(controller, transcript, 0));
    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "17", "--text", "TermRec"}, &said), 0) << said;
    const std::string there = OfferedRecordingName();
    ASSERT_NE(there.find("TermRec - 0001.db"), std::string::npos) << there;
    std::ofstream(there, std::ios::binary) << "an earlier recording";
    ASSERT_EQ(controller_run::Remote({"cmd", "17", "--text", "TermRec"}, &said), 0) << said;
    ASSERT_NE(OfferedRecordingName().find("TermRec - 0002.db"), std::string::npos) << OfferedRecordingName();

    ASSERT_EQ(controller_run::Remote({"cmd", "17", "--text", "Planted"}, &said), 0) << said;
    EXPECT_NE(OfferedRecordingName().find("Planted - 0001.db"), std::string::npos) << OfferedRecordingName();
    ASSERT_TRUE(SendRecordingRemote(3)); // Record
    const std::string recorded = RecordedStorage(controller, transcript, 0);
    EXPECT_NE(recorded.find("Planted - 0001.db"), std::string::npos) << recorded;
    ASSERT_TRUE(SendRecordingRemote(5)); // Stop
    ASSERT_TRUE(WaitFor(controller, transcript, [](const auto& lines) { return Find(lines, "DbOut", "CMD_STOP"); }));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
}
