// What the program could not read is never written over: a dredging
// materials file cut short, or the active display set file damaged, is told
// at the start and left as it is by every close (File > Exit, the desktop's
// SIGTERM, the remote close); a materials file put back while the program ran
// (it found none at its start) is not written over either; and a project
// folder moved away while the program ran gets nothing of the close at its
// old place. Each case plants the file, closes the program and reads the
// bytes back.
#include "Core/app/DisplaySets.h"
#include "Core/app/RunState.h"
#include "Core/app/tests/unwritable_file.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/LineProjectFile.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/database/BatchList.h"
#include "libraries/database/RecordingClaim.h"
#include "libraries/grids/Grid.h"
#include "libraries/grids/GridInserter.h"

#include <sys/stat.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace controller_kept_files
{
namespace fs = std::filesystem;
using controller_in_process::ReadText;
using controller_in_process::RunUntil;
using controller_run::ControllerRun;

const std::vector<std::string> kDredging = {"--dredger", "50"};
// The waits end as soon as what they wait for happens; their limits are for
// a machine that runs many programs at once.
constexpr std::chrono::seconds kLoadedMachine{180};

std::string MaterialsOf(const std::string& root)
{
    return root + "/project/Support/DredgingMaterials.xml";
}

std::string ActiveDisplaySetOf(const std::string& root)
{
    return root + "/project/Settings/Display/" + Rux::App::kActiveDisplaySetFileName;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The ways the program is closed; each ends the run it is given and
// returns the exit code and what the program said (terminal and boxes).
struct sClose
{
    const char* name;
    bool inProcess;
    const char* remoteOrSignal;
};
const sClose kCloses[] = {
    {"File > Exit", true, nullptr},
    {"SIGTERM", false, "SIGTERM"},
    {"rux-remote cmd 14", false, "remote"},
};

// Starts the program on the project under root (written before, changed by
// the test), lets `during` act on it once it runs, closes it the given way;
// what the program said (its terminal and its boxes) and its exit code.
struct sRunResult
{
    std::optional<uint32_t> exitCode;
    std::string said;
};

sRunResult RunAndClose(const std::string& folder, const sClose& close, const std::function<void()>& during = {})
{
    sRunResult result;
    const std::string root = shell_test::PrivateHome::Dir() + "/" + folder;
    if (close.inProcess)
    {
        controller_in_process::RunningController run(folder, true);
        EXPECT_TRUE(run.started) << run.Messages();
        EXPECT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }, kLoadedMachine));
        if (during)
            during();
        controller_in_process::ExitFromTheMenu(run);
        result.exitCode = uint32_t(run.app.ExitInstance());
        result.said = run.Messages();
        return result;
    }
    ControllerRun run(root, ControllerRun::Existing{});
    const size_t logged = controller_run::ReadAll(run.Log()).size();
    std::set<pid_t> children;
    Rux::Process controller;
    EXPECT_TRUE(run.StartOnline(controller, children, {}, kLoadedMachine));
    if (during)
        during();
    if (close.remoteOrSignal == std::string("SIGTERM"))
    {
        result.exitCode = ControllerRun::Close(controller);
    }
    else
    {
        EXPECT_EQ(controller_run::Remote({"cmd", "14"}), 0);
        EXPECT_TRUE(program_wait::Ended(controller, std::chrono::seconds(180)));
        result.exitCode = controller.ExitCode();
    }
    result.said = controller_run::ReadAll(run.Log()).substr(logged);
    return result;
}

// A fresh demonstration project with dredging under the folder.
std::string WriteProject(const std::string& folder)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/" + folder;
    fs::remove_all(root);
    ControllerRun writer(root, kDredging);
    return root;
}
} // namespace controller_kept_files

using namespace controller_kept_files;

// A FIFO named as the replayed database, as the one database of a process
// run or as one entry of a batch, is refused at once as not a regular file:
// the start never waits in its open, and a SIGTERM then ends the program.
TEST(ControllerKeptFiles, AFifoNamedAsTheReplayedDatabaseIsRefusedWithoutWaiting)
{
    for (const char* mode : {"Process", "Batch"})
    {
        SCOPED_TRACE(mode);
        const std::string root = WriteProject(std::string("fifo-") + mode);
        ControllerRun run(root, ControllerRun::Existing{});
        const std::string fifo = root + "/project/Database/Waiting.db";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::string database = fifo;
        if (mode == std::string("Batch"))
        {
            Rux::db::CBatch batch;
            batch.m_databases.push_back(CString(fifo.c_str()));
            for (const char* name : {"A.db", "B.db"})
            {
                const std::string copy = root + "/project/Database/" + name;
                fs::copy_file(run.Recording(), copy, fs::copy_options::overwrite_existing);
                batch.m_databases.push_back(CString(copy.c_str()));
            }
            ASSERT_TRUE(batch.Save());
            database = batch.m_databases.back().GetString();
        }
        std::set<pid_t> children;
        Rux::Process controller = run.Start(
            {"--mode=" + std::string(mode), "--database=" + database, "--project-settings=" + run.ProjectSettings()});
        if (mode == std::string("Process"))
        {
            // The one database cannot be played: the start ends at once.
            const bool ended = program_wait::Ended(controller, std::chrono::seconds(30));
            if (!ended)
                ::kill(controller.Pid(), SIGKILL); // nothing else ends an open that waits
            ASSERT_TRUE(ended) << "the start waits on the FIFO";
            EXPECT_EQ(controller.ExitCode(),
                      std::optional<uint32_t>(uint32_t(Rux::Shell::CControllerApp::kExitStartFailed)));
        }
        else
        {
            // The batch plays the other two.
            EXPECT_TRUE(ControllerRun::WaitForTheStartsEnd(controller, run.Log(), std::chrono::seconds(30)))
                << "the start waits on the FIFO";
            ::kill(controller.Pid(), SIGTERM);
            const bool ended = program_wait::Ended(controller, std::chrono::seconds(30));
            if (!ended)
                ::kill(controller.Pid(), SIGKILL);
            EXPECT_TRUE(ended) << "SIGTERM did not end the program";
        }
        const std::string log = controller_run::ReadAll(run.Log());
        EXPECT_NE(log.find(fifo), std::string::npos) << log;
        EXPECT_NE(log.find("It is not a regular file."), std::string::npos) << log;
    }
}

// The materials file cut to its first 300 bytes (it still names "Sand"): the
// start says it could not be read, and the close, by every way, leaves its
// bytes as they are.
TEST(ControllerKeptFiles, AMaterialsFileCutShortIsToldAndKeptByEveryClose)
{
    for (const sClose& close : kCloses)
    {
        SCOPED_TRACE(close.name);
        const std::string folder = std::string("kept-materials-") + (close.inProcess ? "exit" : close.remoteOrSignal);
        const std::string root = WriteProject(folder);
        const std::string whole = ReadText(MaterialsOf(root));
        ASSERT_GT(whole.size(), 300u);
        ASSERT_NE(whole.substr(0, 300).find("Sand"), std::string::npos);
        const std::string cut = whole.substr(0, 300);
        WriteBytes(MaterialsOf(root), cut);

        const sRunResult result = RunAndClose(folder, close);
        EXPECT_EQ(result.exitCode, std::optional<uint32_t>(0u)) << result.said;
        EXPECT_NE(result.said.find("The dredging materials file " + MaterialsOf(root) + " could not be read"),
                  std::string::npos)
            << result.said;
        EXPECT_EQ(ReadText(MaterialsOf(root)), cut) << "the close wrote over the file it could not read";
    }
}

// A file stands where the Support folder is at the start, so the program
// finds no materials file; while it runs the operator puts the real folder
// back with the project's list. The close by every way leaves that list.
TEST(ControllerKeptFiles, AMaterialsFilePutBackWhileTheProgramRunsIsNotWrittenOver)
{
    for (const sClose& close : kCloses)
    {
        SCOPED_TRACE(close.name);
        const std::string folder =
            std::string("putback-materials-") + (close.inProcess ? "exit" : close.remoteOrSignal);
        const std::string root = WriteProject(folder);
        const fs::path support = root + "/project/Support";
        const std::string list = ReadText(MaterialsOf(root));
        ASSERT_NE(list.find("Sand"), std::string::npos);
        fs::rename(support, root + "/Support-aside");
        WriteBytes(support.string(), "not a folder");

        const sRunResult result = RunAndClose(folder, close, [&] {
            fs::remove(support);
            fs::rename(root + "/Support-aside", support);
        });
        EXPECT_EQ(result.exitCode, std::optional<uint32_t>(0u)) << result.said;
        EXPECT_EQ(ReadText(MaterialsOf(root)), list) << "the close wrote the run's list over the project's";
    }
}

// The project folder moved away while the program runs: the close says the
// folder is gone and makes nothing at its old place.
TEST(ControllerKeptFiles, AProjectMovedAwayGetsNothingAtItsOldPlace)
{
    for (const sClose& close : kCloses)
    {
        SCOPED_TRACE(close.name);
        const std::string folder = std::string("moved-project-") + (close.inProcess ? "exit" : close.remoteOrSignal);
        const std::string root = WriteProject(folder);
        const std::string project = root + "/project";
        const sRunResult result = RunAndClose(folder, close, [&] { fs::rename(project, root + "/project-moved"); });
        // The operator's close shows it in a box; the unattended ones on the
        // terminal.
        EXPECT_EQ(result.exitCode, std::optional<uint32_t>(0u)) << result.said;
        EXPECT_FALSE(fs::exists(project)) << "the close made a project at the old place";
        EXPECT_NE(result.said.find("The project folder " + project + " is not there any more"), std::string::npos)
            << result.said;
    }
}

// A damaged active display set file is told at the start and kept by the close.
TEST(ControllerKeptFiles, ADamagedActiveDisplaySetFileIsToldAndKept)
{
    for (const sClose& close : kCloses)
    {
        SCOPED_TRACE(close.name);
        const std::string folder = std::string("kept-display-") + (close.inProcess ? "exit" : close.remoteOrSignal);
        const std::string root = WriteProject(folder);
        {
            // A first run names its set in the file and in the store.
            ControllerRun first(root, ControllerRun::Existing{});
            std::set<pid_t> children;
            ASSERT_EQ(first.RunFor(std::chrono::seconds(1), children), std::optional<uint32_t>(0u));
            ASSERT_TRUE(fs::is_regular_file(ActiveDisplaySetOf(root)));
        }
        const std::string damaged = "<?xml version=\"1.0\"?>\n<Displays><General><ActiveSet>pro";
        WriteBytes(ActiveDisplaySetOf(root), damaged);

        const sRunResult result = RunAndClose(folder, close);
        EXPECT_EQ(result.exitCode, std::optional<uint32_t>(0u)) << result.said;
        EXPECT_NE(result.said.find("The active display set file " + ActiveDisplaySetOf(root) + " could not be read"),
                  std::string::npos)
            << result.said;
        EXPECT_EQ(ReadText(ActiveDisplaySetOf(root)), damaged);
    }
}

// With the project moved away, F3 says that the recording's folder is not
// there, naming it, before it asks anything about the files in it.
TEST(ControllerKeptFiles, F3AfterTheProjectMovedAwayNamesTheMissingFolder)
{
    const std::string folder = "moved-project-f3";
    const std::string root = WriteProject(folder);
    controller_in_process::RunningController run(folder, true);
    ASSERT_TRUE(run.started) << run.Messages();
    ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
    fs::rename(root + "/project", root + "/project-moved");
    QTest::keyClick(run.frame.get(), Qt::Key_F3);
    const std::string told = "Its folder " + root + "/project/Database is not there";
    EXPECT_TRUE(RunUntil([&] { return run.Messages().find(told) != std::string::npos; }, std::chrono::seconds(10)))
        << run.Messages();
    EXPECT_EQ(run.Messages().find("Could not find sounding grid file"), std::string::npos) << run.Messages();
    EXPECT_FALSE(run.Doc().RunState().IsRecording());
    controller_in_process::ExitFromTheMenu(run);
    EXPECT_FALSE(fs::exists(root + "/project"));
}

// An EPSG dataset cut short or empty in the installation is told at the
// start, naming the file and what is wrong with it (the log line and the
// box, which without a display is told on the terminal); the program runs
// on and the file is left as it is.
TEST(ControllerKeptFiles, ACutOrEmptyEpsgDatasetIsToldAtTheStart)
{
    for (const char* kind : {"empty", "cut short"})
    {
        SCOPED_TRACE(kind);
        const std::string folder = std::string("epsg-") + (kind[0] == 'e' ? "empty" : "cut");
        const std::string root = WriteProject(folder);
        const std::string dataset = root + "/install/Setup/EPSGGeodeticDataset.db";
        const std::string whole = ReadText(dataset); // through the project writer's link
        ASSERT_GT(whole.size(), 100000u);
        fs::remove(dataset);
        const std::string planted = kind[0] == 'e' ? std::string() : whole.substr(0, 300000);
        WriteBytes(dataset, planted);

        const sRunResult result = RunAndClose(folder, kCloses[1]);
        EXPECT_EQ(result.exitCode, std::optional<uint32_t>(0u)) << result.said;
        const std::string reason = kind[0] == 'e' ? std::string("it is empty")
                                                  : "it is cut short: 300000 of the " + std::to_string(whole.size()) +
                                                        " bytes its header names";
        const std::string told = "The EPSG dataset " + dataset + " cannot be read: " + reason + ".";
        EXPECT_NE(result.said.find("ERROR  : " + told), std::string::npos) << result.said;
        EXPECT_NE(result.said.find("[EPSG Dataset] " + told), std::string::npos) << result.said;
        EXPECT_EQ(ReadText(dataset), planted);
    }
}

namespace controller_kept_files
{
// A remote command to the Controller whose named objects are in `ipc`.
int RemoteTo(const std::string& ipc, const std::vector<std::string>& args)
{
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = args;
    options.args.insert(options.args.end(), {"--wait-ms", controller_run::TakingWaitMs()});
    std::vector<std::string> env = Rux::CurrentEnvironment();
    Rux::SetEnvironmentEntry(env, "RUX_IPC_DIR", ipc);
    options.environment = env;
    options.stdout_fd = Rux::kNullStream;
    Rux::Process tool = Rux::Process::Spawn(options);
    if (!tool.Valid() || !program_wait::Ended(tool, std::chrono::seconds(60)))
        return -1;
    return int(tool.ExitCode().value_or(99));
}

// Recordings of the project's session named "Other - 0001" and on: a name
// without the time, so that two Controllers of the session name their next
// recording alike.
void NameRecordingsOther(const std::string& root)
{
    const controller_in_process::ScopedEnvironment store("XDG_CONFIG_HOME", ControllerRun::SettingsStoreOf(root));
    CRUXRegistry program("Controller", 2, 1);
    program.WriteInt("SSSD_PredefinedStorageNameInx", 5);
    program.WriteString("SSSD_UserDefined", CString("Other"));
    Rux::Shell::CLineProjectReader reader;
    CSession session;
    session.SetLineDatabaseReader(&reader);
    Rux::Shell::LoadProjectSession(session, "project", "", true);
    session.PredefinedStorageName = 5;
    session.UserFormat = "Other";
    Rux::Shell::SaveProjectSession(session, "project", "", true);
}

std::set<std::string> DatabasesIn(const std::string& folder)
{
    std::set<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".db")
            files.insert(entry.path().string());
    return files;
}
} // namespace controller_kept_files

// A second Controller on the project (its own named objects) records into a
// file; F3 in the first with that file's name refuses, naming the file and
// that it is being recorded, where it asked whether to overwrite it. The
// other's recording goes on and is left to it.
TEST(ControllerKeptFiles, F3OnAFileAnotherControllerRecordsIntoIsRefused)
{
    const std::string folder = "recorded-by-another";
    const std::string root = WriteProject(folder);
    NameRecordingsOther(root);
    const std::string recorded = root + "/project/Database/Other - 0001.db";

    controller_in_process::RunningController run(folder, true);
    ASSERT_TRUE(run.started) << run.Messages();
    ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }, kLoadedMachine));
    ASSERT_EQ(run.Doc().Storage().GetStoragePath(), recorded) << run.Messages();

    // The other Controller: its own named objects, the same settings store
    // (the same session and its names); it finds the database held.
    const std::string otherIpc = root + "/other-ipc";
    fs::create_directories(otherIpc);
    fs::permissions(otherIpc, fs::perms::owner_all); // named objects are the user's own
    ControllerRun other(root, ControllerRun::Existing{});
    std::set<pid_t> children;
    Rux::Process otherController;
    const controller_run::sEndsWithTest ends{otherController};
    ASSERT_TRUE(other.StartOnline(otherController, children,
                                  {{"RUX_IPC_DIR", otherIpc},
                                   {"XDG_CONFIG_HOME", ControllerRun::SettingsStoreOf(root)},
                                   {"RUX_STAND_IN_ARGS", "--transcript " + root + "/other-transcript.txt"}},
                                  kLoadedMachine));
    ASSERT_EQ(RemoteTo(otherIpc, {"cmd", "3"}), 0) << "Record in the other Controller";
    ASSERT_TRUE(RunUntil([&] { return Rux::Database::IsBeingRecorded(recorded); }, kLoadedMachine))
        << controller_run::ReadAll(other.Log());
    ASSERT_TRUE(RunUntil([&] { return fs::exists(recorded) && fs::file_size(recorded) > 0; }, kLoadedMachine));

    const size_t toldBefore = run.Messages().size();
    QTest::keyClick(run.frame.get(), Qt::Key_F3);
    const std::string told = "Database '" + recorded + "' is being recorded into by another Controller";
    EXPECT_TRUE(RunUntil([&] { return run.Messages().find(told) != std::string::npos; }, kLoadedMachine))
        << run.Messages().substr(toldBefore);
    EXPECT_EQ(run.Messages().find("already exists.\nDo you want to overwrite?", toldBefore), std::string::npos)
        << run.Messages().substr(toldBefore);
    EXPECT_FALSE(run.Doc().RunState().IsRecording());

    // The other's recording is still its own: it goes on growing.
    const std::uintmax_t size = fs::file_size(recorded);
    EXPECT_TRUE(RunUntil([&] { return fs::file_size(recorded) > size; }, kLoadedMachine));
    EXPECT_TRUE(Rux::Database::IsBeingRecorded(recorded));
    ASSERT_EQ(RemoteTo(otherIpc, {"cmd", "5"}), 0) << "Stop in the other Controller";
    EXPECT_TRUE(RunUntil([&] { return !Rux::Database::IsBeingRecorded(recorded); }, kLoadedMachine));
    EXPECT_EQ(ControllerRun::Close(otherController), std::optional<uint32_t>(0u));
}

namespace controller_kept_files
{
// The project's main sounding grid with soundings along a track, as a
// recording leaves it, then cut to half of its bytes; what is left.
std::string FillAndCutGrid(const std::string& path)
{
    {
        CRUXGrid grid;
        EXPECT_TRUE(grid.Open(path, false)) << path;
        CRUXGridInserter inserter(&grid, 0, false);
        for (int k = 0; k < 4000; ++k)
            inserter.AddSounding(500000.0 + 0.5 * k, 5785000.0 + 0.2 * k, {20.0 + 0.001 * k, 0, 1.8e9 + k});
        inserter.Finish();
        grid.Close();
    }
    const std::string whole = ReadText(path);
    EXPECT_GT(whole.size(), 100000u) << "the grid holds too few partitions to be cut inside them";
    const std::string half = whole.substr(0, whole.size() / 2);
    WriteBytes(path, half);
    return half;
}
} // namespace controller_kept_files

// A sounding grid cut short, as a full disk or a copy broken off leaves
// it: a Record, from the keyboard or from outside, is refused with the file
// and the damage (box and log), nothing is recorded, and neither the
// multibeam module nor the close writes into the grid.
TEST(ControllerKeptFiles, ARecordOnASoundingGridCutShortIsRefusedAndTheGridKept)
{
    const std::string folder = "grid-cut-short";
    const std::string root = shell_test::PrivateHome::Dir() + "/" + folder;
    fs::remove_all(root);
    {
        ControllerRun writer(root, {"--multibeam", "3"});
    }
    const std::string grid = root + "/project/GridData/Demo.grd";
    const std::string kept = FillAndCutGrid(grid);
    controller_in_process::RunningController run(folder, true);
    ASSERT_TRUE(run.started) << run.Messages();
    ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }, kLoadedMachine));
    const std::string told = "Sounding grid file '" + grid + "' cannot be used: it is cut short: a partition at byte ";
    const std::string held = " bytes.\nIt is kept as it is";
    const struct
    {
        const char* name;
        std::function<void()> record;
    } ways[] = {
        {"F3", [&] { QTest::keyClick(run.frame.get(), Qt::Key_F3); }},
        {"rux-remote cmd 3", [&] { EXPECT_FALSE(controller_in_process::SendRemote(3)); }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        const size_t before = run.Messages().size();
        way.record();
        EXPECT_TRUE(
            RunUntil([&] { return run.Messages().find(told, before) != std::string::npos; }, std::chrono::seconds(30)))
            << run.Messages().substr(before);
        EXPECT_NE(run.Messages().find(held, before), std::string::npos) << run.Messages().substr(before);
        EXPECT_FALSE(run.Doc().RunState().IsRecording());
        EXPECT_TRUE(ReadText(grid) == kept) << "the grid was written into";
    }
    controller_in_process::ExitFromTheMenu(run);
    EXPECT_TRUE(ReadText(grid) == kept) << "the close wrote into the grid";
}

// Files the program reads whole at its start made immutable: what cannot
// be done with them is said as it is (a store that cannot keep settings,
// refused at the close with exit 5), nothing is told lost that the file
// still holds (the dredging materials, unchanged since the start), and
// their bytes stay as they are.
TEST(ControllerKeptFiles, AnImmutableFileIsToldAsWhatItIsAndKept)
{
    const struct
    {
        const char* name;
        const char* folder;
        std::string (*file)(const std::string& root);
        const char* told;   // what the run says of it (empty: nothing)
        const char* untold; // what it must not say
        uint32_t exitCode;
    } cases[] = {
        {"the settings store", "immutable-store",
         [](const std::string& root) { return ControllerRun::SettingsStoreOf(root) + "/rux/registry.db"; },
         " cannot keep settings", "", 5},
        {"the dredging materials file", "immutable-materials",
         [](const std::string& root) { return MaterialsOf(root); }, "", "they are lost", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string root = WriteProject(c.folder);
        const std::string file = c.file(root);
        const std::string before = ReadText(file);
        ASSERT_FALSE(before.empty()) << file;
        const doctest_fixture::ImmutableFile immutable(file);
        if (!immutable.Held())
            GTEST_SKIP() << "the file system or this user's rights do not allow the immutable flag on " << file;
        const sRunResult result = RunAndClose(c.folder, kCloses[1]);
        EXPECT_EQ(result.exitCode, std::optional<uint32_t>(c.exitCode)) << result.said;
        if (*c.told)
        {
            EXPECT_NE(result.said.find(file + c.told), std::string::npos) << result.said;
        }
        if (*c.untold)
        {
            EXPECT_EQ(result.said.find(c.untold), std::string::npos) << result.said;
        }
        EXPECT_TRUE(ReadText(file) == before) << "the file changed";
    }
}
