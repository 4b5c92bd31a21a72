// Remote commands from another process (the rux-remote tool) to a running
// Controller: each command, the notification it becomes and what that does
// show in the program's log; records the program must refuse are refused and
// said so there. A driver-control command reaches the device it names: the
// demonstration's echosounder driver (a stand-in module) finds it in its
// device-command block and says so in its transcript. An anchor command
// changes the anchor, is stored, and reaches the pre-processor module.
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/app/AnchorCommands.h"
#include "Core/app/tests/driver_control_sender.h"
#include "Core/reports/qt/tests/pdf_reader.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "Core/worker/RemoteCommands.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/marine/Anchors.h"
#include "platform/win32/IpcFolder.h"
#include "platform/win32/Process.h"
#include "platform/win32/Sanitizers.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
using controller_run::ControllerRun;

using controller_run::Notification;
using controller_run::ProgramLog;
using controller_run::ReadAll;
using controller_run::Remote;

using driver_control_sender::SenderCommand;

// The device commands the stand-in drivers wrote to the transcript, from
// "device=" on.
std::vector<std::string> DeviceCommands(const std::string& transcript)
{
    std::vector<std::string> commands;
    std::istringstream in(ReadAll(transcript));
    for (std::string line; std::getline(in, line);)
        if (line.find("CMD_DEVICE_SETTINGS") != std::string::npos && line.find("device=") != std::string::npos)
            commands.push_back(line.substr(line.find("device=")));
    return commands;
}

bool WaitForDeviceCommand(const std::string& transcript, const std::string& command)
{
    return program_wait::Until(
        [&] {
            const std::vector<std::string> commands = DeviceCommands(transcript);
            return std::find(commands.begin(), commands.end(), command) != commands.end();
        },
        std::chrono::seconds(60));
}
} // namespace

// The tool's help names every command code the worker takes and the exit
// codes, and is not a failure.
TEST(ControllerRemote, HelpListsTheCommandsAndTheExitCodes)
{
    std::string said;
    ASSERT_EQ(Remote({"--help"}, &said), 0);
    for (const Rux::Worker::sRemoteCommandInfo& c : Rux::Worker::RemoteCommandList())
        EXPECT_NE(said.find((c.code < 10 ? "   " : "  ") + std::to_string(c.code) + "  " + c.action), std::string::npos)
            << c.code << "\n"
            << said;
    // Code 17 names every later recording (not only the next one); the
    // reset of the line offset is Ctrl + F12.
    for (const char* text :
         {"14  close the program", "120 (0x78)  F9", "  3  the controller refused the command",
          "  0  the command was taken and carried out", "  4  taken, but not carried out within its wait",
          "  5  taken, but the controller ended or closed before the command was done",
          "  6  handed over and not waited for (--wait-ms 0)", "--wait-ms 0 sends without waiting",
          "17  set the naming of every later recording: naming type 2", "123 (0x7B)  Ctrl + F12"})
        EXPECT_NE(said.find(text), std::string::npos) << text << "\n" << said;
    EXPECT_EQ(Remote({"cmd"}, &said), 2) << "a command without its code";
    EXPECT_NE(said.find("usage: rux-remote"), std::string::npos) << said;
    // A value longer than its field is refused before anything is sent,
    // never cut: the message names the bytes it has and the field's limit.
    const struct
    {
        std::vector<std::string> args;
        const char* told;
    } tooLong[] = {
        {{"cmd", "1", "--line", "/" + std::string(351, 'L'), "1", "1"},
         "the line-database path has 352 bytes; the command's record holds at most 351"},
        {{"cmd", "17", "--text", std::string(464, 'T')},
         "the text has 464 bytes; the command's record holds at most 463"},
    };
    for (const auto& c : tooLong)
    {
        EXPECT_EQ(Remote(c.args, &said), 2) << c.told;
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
    }
}

// A command that no controller takes (none runs with this folder of named
// objects, as from a terminal without the demonstration's runtime folder)
// names the folder it was left in, so that the user sees what is missing.
TEST(ControllerRemote, ACommandNobodyTakesNamesTheFolderItLookedIn)
{
    const std::string objects = shell_test::PrivateHome::Dir() + "/nobody-objects";
    const std::string log = shell_test::PrivateHome::Dir() + "/nobody-remote.log";
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = {"cmd", "14", "--wait-ms", "300"};
    std::vector<std::string> env = Rux::CurrentEnvironment();
    Rux::SetEnvironmentEntry(env, "RUX_IPC_DIR", objects);
    options.environment = env;
    options.output_log = log;
    Rux::Process tool = Rux::Process::Spawn(options);
    ASSERT_TRUE(program_wait::Ended(tool, std::chrono::seconds(30)));
    EXPECT_EQ(tool.ExitCode(), std::optional<uint32_t>(1u));
    const std::string said = controller_run::ReadAll(log);
    EXPECT_NE(said.find("not taken within 300 ms"), std::string::npos) << said;
    EXPECT_NE(said.find(objects), std::string::npos) << said;
    EXPECT_NE(said.find("scripts/demo prints"), std::string::npos) << said;
}

TEST(ControllerRemote, CommandsFromAnotherProcessActAndAreLogged)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/remote";
    // The survey's echosounder, system 3, is a device its driver controls.
    ControllerRun run(root, {"--echosounder", "3"});
    {
        // The debug log in the demonstration project's log folder; shutting
        // the computer down by remote command is left at its default (off).
        CRUXRegistry program("Controller", 2, 1);
        program.WriteInt("Logging Mode", 1);
        program.WriteInt("Logging Level", 3);
        CRUXRegistry(0, 0).WriteString("ProjectSettingsFile 9", CString(run.ProjectSettings().c_str()));
        // The program prints to a PDF file.
        program.WriteString("Printer", CString((root + "/printed.pdf").c_str()));
    }
    const std::string garbage = root + "/not-an-archive.bin", archive = root + "/driver-control.bin";
    std::ofstream(garbage, std::ios::binary) << std::string(64, '\x7f');
    {
        // The echosounder's gain (CMD 5, SID 3, SSID 0) to 42, and a setting
        // the device does not have (CMD 9), written by the serialisation
        // library as the remote-control module writes them.
        std::ofstream(archive, std::ios::binary)
            << driver_control_sender::SenderArchive({{5, 3, 0, {int32_t(42)}}, {9, 3, 0, {int32_t(1)}}});
    }
    ProgramLog log(root);
    const std::string transcript = root + "/transcript.txt";
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    // A test that stops early leaves no program that the next test's start
    // would wait for.
    const controller_run::sEndsWithTest ends{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));

    // 3 starts recording; the worker reports it started.
    ASSERT_EQ(Remote({"cmd", "3"}), 0);
    EXPECT_TRUE(log.WaitFor(Notification(133)));
    EXPECT_TRUE(log.WaitFor(Notification(109))) << "recording started";
    // 17 is refused while recording, and the sender is told why; 11 is
    // man over board.
    std::string said;
    ASSERT_EQ(Remote({"cmd", "17", "--text", "Remote_Name"}, &said), 3);
    EXPECT_NE(said.find("rux-remote: command 17 refused: not while recording or paused"), std::string::npos) << said;
    EXPECT_TRUE(log.WaitFor("Remote command 17 (parameter 0"));
    ASSERT_EQ(Remote({"cmd", "11"}), 0);
    EXPECT_TRUE(log.WaitFor(Notification(139)));
    // 5 stops the recording.
    ASSERT_EQ(Remote({"cmd", "5"}), 0);
    EXPECT_TRUE(log.WaitFor(Notification(135)));
    EXPECT_TRUE(log.WaitFor(Notification(110))) << "recording stopped";
    // Now the name is taken.
    ASSERT_EQ(Remote({"cmd", "17", "--text", "Remote_Name"}), 0);
    EXPECT_TRUE(log.WaitFor(Notification(154)));
    // A line selection of a line database that is not there, and one whose
    // path runs past its field.
    ASSERT_EQ(Remote({"cmd", "1", "--line", root + "/none.ldb", "4", "0", "0", "1"}, &said), 3);
    EXPECT_NE(said.find("The line database '" + root + "/none.ldb' is not found."), std::string::npos) << said;
    EXPECT_TRUE(log.WaitFor("/none.ldb' is not found."));
    ASSERT_EQ(Remote({"cmd", "1", "--unterminated-path"}, &said), 3);
    EXPECT_NE(said.find("the line-database path is not terminated inside its field"), std::string::npos) << said;
    EXPECT_TRUE(log.WaitFor("not terminated inside its field"));
    // 20: once the echosounder reported its settings (answering the first
    // command it got), a driver-control archive is decoded and applied: the
    // new gain lands in the driver's device-command block, and the key the
    // device does not have is refused. (The log breaks its lines at '|', so
    // a key shows by its first part.) Bytes that are no archive are one error.
    EXPECT_TRUE(WaitForDeviceCommand(transcript, "device=3 seq=0 type=1 rows=-"));
    EXPECT_TRUE(log.WaitFor("device 3 reported its settings"));
    ASSERT_EQ(Remote({"cmd", "20", "--payload-file", archive}), 0);
    EXPECT_TRUE(log.WaitFor("Remote driver command with 2 sub commands"));
    EXPECT_TRUE(log.WaitFor("Gain from 10 to 42"));
    EXPECT_TRUE(log.WaitFor("Missing ID: 9"));
    EXPECT_TRUE(WaitForDeviceCommand(transcript, "device=3 seq=1 type=2 rows=5|3|0:42"));
    EXPECT_TRUE(log.WaitFor("device 3 reported its settings", 2)) << "the device answers with its new gain";
    EXPECT_EQ(DeviceCommands(transcript).size(), 2u);
    ASSERT_EQ(Remote({"cmd", "20", "--payload-file", garbage}), 0);
    EXPECT_TRUE(log.WaitFor("Encountered error when trying to parse remove driver command"));
    // A hot key pressed in the program's own window (Ctrl + F12: reset the
    // line offset) comes through the key hook the same way.
    ASSERT_EQ(Remote({"key", std::to_string(controller.Pid()), "123"}), 0);
    EXPECT_TRUE(log.WaitFor(Notification(168)));
    // Shift + PrintScrn prints the desktop: the program's window with the
    // two caption lines under it, on one landscape page of its printer (a
    // file of its own: the man-overboard report printed before is kept).
    ASSERT_EQ(Remote({"key", std::to_string(controller.Pid()), "44"}), 0);
    EXPECT_TRUE(log.WaitFor(Notification(155)));
    {
        const std::string printed = root + "/printed (2).pdf";
        // The file may still be being written: wait until its first page reads.
        std::string first;
        program_wait::Until(
            [&] {
                return pdf_reader::TryPageText(printed, 1, first) && first.find("UTC Date/Time: ") != std::string::npos;
            },
            std::chrono::seconds(60), &controller);
        const std::vector<QImage> pages = pdf_reader::RenderPages(printed);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_GT(pages[0].width(), pages[0].height());
        const std::string text = pdf_reader::PageText(printed, 1);
        EXPECT_NE(text.find("Dorvu Screen Capture"), std::string::npos) << text;
        // The window's picture is above the captions: the page is not blank there.
        const QImage& page = pages[0];
        int marked = 0;
        for (int y = 0; y < page.height() / 2; ++y)
            for (int x = 0; x < page.width(); ++x)
                marked += qGray(page.pixel(x, y)) < 200;
        EXPECT_GT(marked, page.width() * page.height() / 20);
    }
    // A writer whose payload records have another length is refused.
    ASSERT_EQ(Remote({"cmd", "3", "--record-size", "400"}, &said), 3);
    EXPECT_NE(said.find("refused: block 3 has type 34 and records of 400 bytes"), std::string::npos) << said;
    EXPECT_TRUE(log.WaitFor("Remote command refused: block 3 has type 34 and records of 400 bytes"));
    // A code 0 is no command: its sender hears so.
    ASSERT_EQ(Remote({"cmd", "0"}, &said), 3) << said;
    EXPECT_NE(said.find("its code is 0, which is no command"), std::string::npos) << said;
    // 14 with its parameter set closes the program; the computer stays on,
    // since the configuration does not allow more, and the sender hears so.
    ASSERT_EQ(Remote({"cmd", "14", "--param", "1"}, &said), 0);
    EXPECT_NE(said.find("shutting the computer down by remote command is not enabled"), std::string::npos) << said;
    EXPECT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60)));
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(0u));
    EXPECT_EQ(log.Count("shutting the computer down by remote command is not enabled"), 1u);
    EXPECT_EQ(log.Count(Notification(153)), 1u);

    // Every command is in the log once, taken or not; only the refused
    // record of the wrong length never became a command.
    for (const char* code : {"3", "5", "11", "20", "14"})
        EXPECT_GE(log.Count(std::string("Remote command ") + code + " (parameter"), 1u) << code;
    EXPECT_EQ(log.Count("Remote command 17 (parameter"), 2u);
    EXPECT_EQ(log.Count("Remote command 1 (parameter"), 2u);
    EXPECT_EQ(log.Count("Remote command 3 (parameter"), 1u);
    EXPECT_EQ(log.Count("Remote command 20 (parameter"), 2u);
    EXPECT_EQ(log.Count(Notification(133)), 1u);
    // Neither line selection named a line there was to select.
    EXPECT_EQ(log.Count(Notification(150)), 0u);
    EXPECT_EQ(log.Count(Notification(154)), 1u);
    if (::testing::Test::HasFailure())
        std::fprintf(stderr, "The program's log:\n%s\nWhat it wrote on its terminal:\n%s\n", log.Text().c_str(),
                     ReadAll(run.Log()).c_str());
}

namespace
{
// The state bits of a record of the anchor block the module wrote; -1 while
// the block is not there (or the record is not).
int32_t DumpedAnchorFlags(const std::string& file, int record)
{
    const std::string bytes = ReadAll(file);
    int32_t flags = -1;
    const size_t at = size_t(record) * sizeof(sAnchorDef) + offsetof(sAnchorDef, flags);
    if (bytes.size() >= at + sizeof flags)
        std::memcpy(&flags, bytes.data() + at, sizeof flags);
    return flags;
}

// What the independent reader makes of the blocks in the folder.
Json::Value ReadAnchorBlocks(const std::string& folder)
{
    const std::string command = "python3 " + std::string(RUX_SHELL_UI_SOURCE_ROOT) +
                                "/libraries/marine/tools/anchor_blocks_reader.py '" + folder + "'";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    Json::Value v;
    std::string errors;
    std::istringstream in(out);
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &v, &errors)) << out << errors;
    return v;
}
} // namespace

// An anchor command from another process: the program opened the survey's
// anchors (racked on the vessel) into the anchor setup it keeps in its
// registry; dropping A2 changes its state, stores the event in the anchor
// objects file and the history, and the pre-processor module reads the
// anchor definitions, the setup and the barge track (blocks 80, 119 and 121)
// as the program holds them, read back by an independent reader.
TEST(ControllerRemote, AnAnchorCommandChangesTheAnchorStoresItAndReachesTheModule)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/remote-anchors";
    ControllerRun run(root, {"--anchors", "3"});
    const std::string objects = root + "/anchors.ylmline", history = root + "/anchor-history.txt",
                      blocks = root + "/blocks", command = root + "/drop.bin";
    std::filesystem::create_directories(blocks);
    {
        CRUXRegistry program("Controller", 2, 1);
        program.WriteInt("Logging Mode", 1);
        program.WriteInt("Logging Level", 3);
        CRUXRegistry(0, 0).WriteString("ProjectSettingsFile 9", CString(run.ProjectSettings().c_str()));
        // The operator's storage settings, kept under the project's name.
        CAnchors setup;
        setup.UseMainline = 0;
        setup.SaveDropAnchor = 1;
        setup.ProjectFile = objects;
        setup.HistoryMode = 1;
        setup.HistoryFile = history;
        setup.SaveToRegistry(program, "project");
    }
    {
        Rux::App::sAnchorCommand drop{};
        drop.kind = 4;
        drop.anchorId = 2;
        drop.easting = 500120.5;
        drop.northing = 6000240.25;
        std::ofstream(command, std::ios::binary).write(reinterpret_cast<const char*>(&drop), sizeof drop);
    }
    ProgramLog log(root);
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_STAND_IN_ARGS", "--anchor-blocks " + blocks}});
    // A test that stops early leaves no program that the next test's start
    // would wait for.
    const controller_run::sEndsWithTest ends{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    ASSERT_EQ(Remote({"cmd", "16", "--payload-file", command}), 0);
    EXPECT_TRUE(log.WaitFor(Notification(151)));
    // The worker passes the changed anchor on to the module.
    const std::string anchorBlock = blocks + "/block80.bin";
    program_wait::Until(
        [&] {
            return DumpedAnchorFlags(anchorBlock, 1) > 0 && (DumpedAnchorFlags(anchorBlock, 1) & Rux::Anchor::DROPPED);
        },
        std::chrono::seconds(60), &controller);
    const Json::Value read = ReadAnchorBlocks(blocks);
    ASSERT_EQ(Remote({"cmd", "14"}), 0);
    EXPECT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60)));
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(0u));

    // The event: a point object where the anchor was dropped, and a line
    // under the history's header.
    CYlmFile file(objects);
    ASSERT_TRUE(file.IsLoaded());
    std::vector<sYlmPrimitiveInfo> points;
    file.GetPrimitives(CYlmFile::KindPoint, points);
    ASSERT_EQ(points.size(), 1u);
    sYlmPointInfo point;
    ASSERT_TRUE(file.GetPoint(points[0].id, point));
    EXPECT_EQ(point.x, 500120.5);
    EXPECT_EQ(point.y, 6000240.25);
    EXPECT_EQ(point.info, "Anchor A2 is dropped on seabed");
    const std::string lines = ReadAll(history);
    EXPECT_EQ(lines.rfind("Local Date, Local Time, UTC Date, UTC Time, Anchor Name, New AnchorState,", 0), 0u) << lines;
    EXPECT_NE(lines.find(", A2, Dropped, n/a, 500120."), std::string::npos) << lines;

    // Block 80: the three anchors, A2 dropped where the command said, the
    // others racked on the vessel's winch.
    const Json::Value& defs = read["80"];
    EXPECT_EQ(defs["records"].asInt(), 20);
    ASSERT_EQ(defs["anchors"].size(), 3u) << read;
    for (Json::ArrayIndex k = 0; k < 3; ++k)
    {
        const Json::Value& a = defs["anchors"][k];
        EXPECT_EQ(a["id"].asInt(), int(k) + 1);
        EXPECT_EQ(a["name"].asString(), "A" + std::to_string(k + 1));
        EXPECT_EQ(a["flags"].asInt() & (Rux::Anchor::RACKED | Rux::Anchor::IN_TRANSIT | Rux::Anchor::DROPPED),
                  k == 1 ? Rux::Anchor::DROPPED : Rux::Anchor::RACKED);
        EXPECT_EQ(a["rig"][0].asInt(), 1);
        EXPECT_EQ(a["winch"].asInt(), 40001); // the vessel's GNSS node
    }
    EXPECT_EQ(defs["anchors"][1]["dropped"][0].asDouble(), 500120.5);
    EXPECT_EQ(defs["anchors"][1]["dropped"][1].asDouble(), 6000240.25);

    // Blocks 119 and 121 equal the setup and the barge track the program
    // held: the setup it saved at its close, the barge track at its defaults.
    CAnchors held;
    {
        CRUXRegistry program("Controller", 2, 1);
        ASSERT_TRUE(held.LoadFromRegistry(program, "project"));
    }
    const Json::Value& setup = read["119"];
    EXPECT_EQ(setup["ProjectFile"].asString(), held.ProjectFile);
    EXPECT_EQ(setup["HistoryFile"].asString(), held.HistoryFile);
    EXPECT_EQ(setup["UseMainline"].asInt(), held.UseMainline);
    EXPECT_EQ(setup["SaveDropAnchor"].asInt(), held.SaveDropAnchor);
    EXPECT_EQ(setup["HistoryMode"].asInt(), held.HistoryMode);
    EXPECT_EQ(setup["NameCounter"].asInt(), held.NameCounter);
    EXPECT_EQ(setup["OperationType"].asInt(), held.OperationType);
    EXPECT_EQ(setup["Rig"][0].asInt(), held.Rig.object_id);
    EXPECT_EQ(setup["Rig"][1].asInt(), held.Rig.computation_id);
    ASSERT_EQ(int(setup["winches"].size()), held.GetWinchCount());
    ASSERT_EQ(held.GetWinchCount(), 1);
    EXPECT_EQ(setup["winches"][0][2].asInt(), held.winches[0].node_id);
    EXPECT_EQ(int(setup["tugs"].size()), held.GetTugCount());
    EXPECT_EQ(setup["catenary"]["schema"].asInt(), 7);
    EXPECT_TRUE(setup["spareIsZero"].asBool());
    const Json::Value& barge = read["121"];
    EXPECT_EQ(barge["version"].asInt(), 1);
    EXPECT_EQ(barge["Enabled"].asInt(), 1);
    EXPECT_EQ(barge["AdjId"].asInt(), 0);
    EXPECT_EQ(barge["catenary"]["saveInterval"].asInt(), 300);
    EXPECT_TRUE(barge["spareIsZero"].asBool());
    if (::testing::Test::HasFailure())
        std::fprintf(stderr, "The program's log:\n%s\nWhat it wrote on its terminal:\n%s\n", log.Text().c_str(),
                     ReadAll(run.Log()).c_str());
}

// Many remote senders at once against the running program: each rux-remote
// process waits its turn for the one command slot, is answered for its own
// command, and exits 0 only when that answer said the command was carried
// out; the log holds every command answered so, and the slot is never left
// blocked. A sender whose controller ends is told at once.
namespace
{
using Rux::Worker::eRemoteExit;

// One rux-remote process started and left to run; its exit code and what it
// said once it ended.
struct sSender
{
    Rux::Process process;
    std::string output;
    std::chrono::steady_clock::time_point started;

    static sSender Start(const std::vector<std::string>& args, const std::string& output)
    {
        Rux::SpawnOptions options;
        options.program = RUX_REMOTE_TOOL;
        options.args = args;
        options.output_log = output;
        return sSender{Rux::Process::Spawn(options), output, std::chrono::steady_clock::now()};
    }
    // -1 when it did not end within the limit (a limit of the harness's
    // waits).
    int Wait(std::chrono::milliseconds limit)
    {
        if (!program_wait::Ended(process, limit))
            return -1;
        return int(process.ExitCode().value_or(99));
    }
    std::string Said() const { return ReadAll(output); }
};

// The program online on the demonstration project, its debug log kept.
struct sOnline
{
    // The project writer's extra arguments and the program's extra
    // environment may be given.
    explicit sOnline(const std::string& name, const std::vector<std::string>& projectArgs = {},
                     const std::vector<std::pair<std::string, std::string>>& env = {})
        : root(shell_test::PrivateHome::Dir() + "/" + name),
          run((std::filesystem::remove_all(root), root), projectArgs), log(root)
    {
        CRUXRegistry program("Controller", 2, 1);
        program.WriteInt("Logging Mode", 1);
        program.WriteInt("Logging Level", 3);
        CRUXRegistry(0, 0).WriteString("ProjectSettingsFile 9", CString(run.ProjectSettings().c_str()));
        controller = std::make_unique<Rux::Process>(run.Start(run.OnlineArgs(), env));
        std::set<pid_t> children;
        started = ControllerRun::WaitForFirstModule(*controller, children) &&
                  ControllerRun::WaitForTheStartsEnd(*controller, run.Log());
    }
    ~sOnline()
    {
        if (controller && controller->IsRunning())
        {
            ::kill(controller->Pid(), SIGTERM);
            if (!program_wait::Ended(*controller, std::chrono::seconds(60)))
                ::kill(controller->Pid(), SIGKILL);
        }
        if (::testing::Test::HasFailure())
            std::fprintf(stderr, "The program's log:\n%s\nIts terminal:\n%s\n", log.Text().c_str(),
                         ReadAll(run.Log()).c_str());
    }
    // Sends the commands at once, each from a process of its own; their exit
    // codes in the order given, what each said beside it.
    std::vector<int> SendAtOnce(const std::vector<std::vector<std::string>>& commands,
                                std::vector<std::string>* said = nullptr)
    {
        std::vector<sSender> senders;
        for (size_t i = 0; i < commands.size(); ++i)
        {
            std::vector<std::string> args = {"cmd"};
            args.insert(args.end(), commands[i].begin(), commands[i].end());
            args.insert(args.end(), {"--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))});
            senders.push_back(sSender::Start(args, root + "/sender-" + std::to_string(++sent) + ".txt"));
        }
        std::vector<int> codes;
        for (sSender& s : senders)
        {
            codes.push_back(s.Wait(std::chrono::seconds(120)));
            if (said)
                said->push_back(s.Said());
        }
        return codes;
    }

    std::string root;
    ControllerRun run;
    ProgramLog log;
    std::unique_ptr<Rux::Process> controller;
    bool started = false;
    int sent = 0;
};

size_t Count(const std::vector<int>& codes, int code)
{
    return size_t(std::count(codes.begin(), codes.end(), code));
}
} // namespace

// 1, 2, 10 and 50 senders of a manual fix at once, online and idle: every
// one waits its turn, is answered for its own command and exits 0; the log
// holds one manual fix for each; after each burst the slot takes the next
// command at once (it is never left blocked).
TEST(ControllerRemoteClients, EverySenderOfABurstIsAnsweredForItsOwnCommand)
{
    sOnline online("remote-burst");
    ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
    size_t fixes = 0;
    for (const size_t clients : {1u, 2u, 10u, 50u})
    {
        SCOPED_TRACE(std::to_string(clients) + " senders");
        std::vector<std::string> said;
        const std::vector<int> codes = online.SendAtOnce(std::vector<std::vector<std::string>>(clients, {"10"}), &said);
        EXPECT_EQ(Count(codes, 0), clients);
        for (size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(codes[i], 0) << said[i];
        fixes += clients;
        EXPECT_TRUE(online.log.WaitFor("Remote command 10 (parameter", fixes)) << "each fix is in the log";
        EXPECT_EQ(online.log.Count("Remote command 10 (parameter"), fixes);
        // The slot is free for the next sender (a slot left blocked would
        // keep it until its wait ran out).
        const auto before = std::chrono::steady_clock::now();
        std::string next;
        EXPECT_EQ(controller_run::Remote({"cmd", "18"}, &next), 0) << next;
        EXPECT_LT(std::chrono::steady_clock::now() - before, program_wait::Stretched(std::chrono::seconds(15)));
    }
    EXPECT_EQ(online.log.Count("not executed"), 0u);
}

// Two senders at the same moment, of the same code and of two codes: both
// commands reach the program (both are in the log) and each sender is
// answered for its own: the two namings are both applied, the Record and the
// manual fix both carried out (the recording started), the refused one told
// with its reason.
TEST(ControllerRemoteClients, TwoSendersAtOnceAreEachAnsweredForTheirOwn)
{
    sOnline online("remote-pairs");
    ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const size_t names = online.log.Count("Remote command 17 (parameter");
        std::vector<std::string> said;
        const std::vector<int> codes = online.SendAtOnce(
            {{"17", "--text", "PairX" + std::to_string(round)}, {"17", "--text", "PairY" + std::to_string(round)}},
            &said);
        EXPECT_EQ(codes, (std::vector<int>{0, 0})) << said[0] << said[1];
        EXPECT_EQ(online.log.Count("Remote command 17 (parameter"), names + 2);
    }
    // A Record and a manual fix: both done; then, recording, a Record and a
    // naming are refused with their reasons while a fix is carried out.
    const size_t fixes = online.log.Count("Remote command 10 (parameter");
    std::vector<std::string> said;
    EXPECT_EQ(online.SendAtOnce({{"3"}, {"10"}}, &said), (std::vector<int>{0, 0})) << said[0] << said[1];
    EXPECT_TRUE(online.log.WaitFor(Notification(109))) << "recording started";
    EXPECT_EQ(online.log.Count("Remote command 10 (parameter"), fixes + 1);
    said.clear();
    EXPECT_EQ(online.SendAtOnce({{"3"}, {"17", "--text", "Late"}, {"10"}}, &said),
              (std::vector<int>{int(eRemoteExit::Refused), int(eRemoteExit::Refused), 0}))
        << said[0] << said[1] << said[2];
    EXPECT_NE(said[0].find("command 3 refused: already recording"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("command 17 refused: not while recording or paused"), std::string::npos) << said[1];
    std::string stop;
    EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &stop), 0) << stop;
    EXPECT_TRUE(online.log.WaitFor(Notification(110))) << "recording stopped";
}

namespace
{
// The module among the program's modules whose command line holds `word`
// (its role), waited for since the worker starts them one after another; 0
// when it did not come.
pid_t ModuleWith(Rux::Process& controller, const std::string& word)
{
    pid_t found = 0;
    program_wait::Until(
        [&] {
            std::set<pid_t> children;
            ControllerRun::CollectChildren(controller, children);
            for (pid_t pid : children)
                if (ReadAll("/proc/" + std::to_string(pid) + "/cmdline").find(word) != std::string::npos)
                    found = pid;
            return found != 0;
        },
        std::chrono::seconds(120), &controller);
    return found;
}

pid_t RawDatabaseOutput(Rux::Process& controller)
{
    return ModuleWith(controller, "DbOut");
}
} // namespace

// A sender whose controller ends while its command is under way is told at
// once and never answered "done": the program killed outright (its Record
// waits for a raw-database output that answers nothing), or closed by the
// desktop while a split waits for it.
TEST(ControllerRemoteClients, ASenderWhoseControllerEndsIsToldAtOnce)
{
    for (const int signal : {SIGKILL, SIGTERM})
    {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "closed");
        sOnline online(signal == SIGKILL ? "remote-ends-killed" : "remote-ends-closed");
        ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
        pid_t dbOut = RawDatabaseOutput(*online.controller);
        ASSERT_NE(dbOut, 0) << "no raw-database output among the modules";
        // The worker takes commands (its modules have started): a manual
        // fix, and the Record the split needs.
        std::string first;
        ASSERT_EQ(controller_run::Remote({"cmd", signal == SIGKILL ? "10" : "3"}, &first), 0) << first;
        // The raw-database output answers nothing from now on.
        ::kill(dbOut, SIGSTOP);
        sSender sender =
            sSender::Start({"cmd", signal == SIGKILL ? "3" : "6", "--wait-ms", controller_run::TakingWaitMs()},
                           online.root + "/ends-sender.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::kill(online.controller->Pid(), signal);
        // Killed, the program ends at once. Closed, it first waits for its
        // modules' answers to the exit (the stopped output's among them),
        // which takes longer the busier the machine: the sender is to be told
        // no later than the program has ended.
        if (signal == SIGTERM)
        {
            EXPECT_TRUE(program_wait::Ended(*online.controller, std::chrono::seconds(90)))
                << "the closed controller did not end";
        }
        const auto ended = std::chrono::steady_clock::now();
        const int code = sender.Wait(std::chrono::seconds(90));
        const auto waited = std::chrono::steady_clock::now() - ended;
        ::kill(dbOut, SIGCONT);
        const std::string said = sender.Said();
        EXPECT_NE(code, 0) << said;
        EXPECT_NE(code, -1) << said;
        if (signal == SIGKILL)
        {
            EXPECT_EQ(code, int(eRemoteExit::ControllerEnded)) << said;
            EXPECT_NE(said.find("ended before it was done"), std::string::npos) << said;
            EXPECT_LT(waited, program_wait::Stretched(std::chrono::seconds(3))) << said;
        }
        else
        {
            EXPECT_LT(waited, program_wait::Stretched(std::chrono::seconds(3))) << said;
        }
        EXPECT_TRUE(program_wait::Ended(*online.controller, std::chrono::seconds(60)));
    }
}

namespace
{
// Seconds of the UTC day of an "HH:MM:SS.mmm" text at `at`; -1 when none.
double SecondsOfDay(const std::string& text, size_t at)
{
    unsigned h = 0, m = 0, sec = 0, ms = 0;
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "%u:%u:%u.%u", &h, &m, &sec, &ms) != 4)
        return -1;
    return h * 3600.0 + m * 60.0 + sec + ms / 1000.0;
}

double NowSecondsOfDay()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 86400000) / 1000.0;
}
} // namespace

// A man over board sent while the worker waits for a module (a split that
// waits for a raw-database output that answers nothing) is not held behind
// the split's sender, is carried out once the worker is free, and is marked
// at the time it was sent, not at the time it was carried out.
TEST(ControllerRemoteClients, AManOverBoardHeldByAModuleWaitIsMarkedAtItsSendingTime)
{
    sOnline online("remote-mob-held");
    ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    pid_t dbOut = RawDatabaseOutput(*online.controller);
    ASSERT_NE(dbOut, 0);
    ::kill(dbOut, SIGSTOP);
    sSender split = sSender::Start({"cmd", "6", "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))},
                                   online.root + "/split-sender.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double sentAt = NowSecondsOfDay();
    sSender mob = sSender::Start({"cmd", "11", "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))},
                                 online.root + "/mob-sender.txt");
    const std::string marked = "Man over board sent from outside at ";
    EXPECT_TRUE(online.log.WaitFor(marked, 1, std::chrono::seconds(40)));
    const double doneAt = NowSecondsOfDay();
    EXPECT_EQ(mob.Wait(std::chrono::seconds(60)), 0) << mob.Said();
    ::kill(dbOut, SIGCONT);
    split.Wait(std::chrono::seconds(90));
    const std::string text = online.log.Text();
    const size_t at = text.find(marked);
    const double markedAt = SecondsOfDay(text, at == std::string::npos ? at : at + marked.size());
    // The mark is the command's own time stamp (the worker logs it as it
    // takes it), which the sender gave after the test's clock read; it was
    // carried out later (seconds apart across midnight too).
    ASSERT_GE(markedAt, 0.0) << text;
    const std::string taken = "Remote command 11 (parameter 0, ";
    const size_t logged = text.find(taken);
    const double stamped = SecondsOfDay(text, logged == std::string::npos ? logged : logged + taken.size());
    EXPECT_NEAR(markedAt, stamped, 0.0015) << text.substr(at, 80);
    const double after = std::fmod(markedAt - sentAt + 86400.0 + 43200.0, 86400.0) - 43200.0;
    EXPECT_GE(after, -0.5) << text.substr(at, 80) << " carried out " << doneAt - sentAt << " s after it was sent";
}

// A module of the chain that answers nothing (its process stopped) holds
// the processing in its wait, and with it the worker's requests: what a
// command asked of the worker is carried out once the module answers.
namespace
{
// The storage databases of the project's Database folder.
std::set<std::string> Parts(const std::string& root)
{
    std::set<std::string> parts;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/project/Database", ec))
        if (entry.path().extension() == ".db")
            parts.insert(entry.path().filename().string());
    return parts;
}

// The demonstration with its multibeam module, whose result update the
// processing waits for.
const std::vector<std::string> kWithMultibeam = {"--multibeam", "3"};

// A stopped module that is continued however the test ends.
struct sStopped
{
    pid_t pid;
    explicit sStopped(pid_t p) : pid(p) { ::kill(pid, SIGSTOP); }
    ~sStopped() { Continue(); }
    void Continue()
    {
        if (pid)
            ::kill(std::exchange(pid, 0), SIGCONT);
    }
};
} // namespace

// A command held while the processing waits for a stopped module is neither
// answered as not done nor carried out behind its sender's back: past the
// 30 s an outcome may take, its sender still waits, told what holds it; a
// recording key meanwhile is refused with the reason (it could only be
// answered as handed on); once the module runs again the command is carried
// out once, answered done, and the log says when. A command queued behind
// it follows. The module: the multibeam module (a split, a Stop queued
// behind it) and the pre-processor (a Record).
TEST(ControllerHeldCommands, ACommandAModuleWaitHoldsIsCarriedOutOnceTheModuleAnswers)
{
    sOnline online("held-commands", kWithMultibeam);
    ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
    struct sCase
    {
        const char* module;
        bool recording; // the command is given while recording
        std::string held, queued;
        // What the held command makes: a part (the split's, the Record's),
        // and the notification the frame hears once it is carried out.
        bool makesPart;
        int notification;
    };
    const sCase cases[] = {
        {"Multibeam", true, "6", "5", true, 110},
        {"PreProcessor", false, "3", "", true, 109},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.module) + " stopped, command " + c.held);
        if (c.recording)
        {
            std::string said;
            ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
        }
        const pid_t module = ModuleWith(*online.controller, c.module);
        ASSERT_NE(module, 0) << "no " << c.module << " among the modules";
        const std::set<std::string> before = Parts(online.root);
        const size_t notified = online.log.Count(Notification(c.notification));
        sStopped stopped(module);
        // The processing reaches the module's wait and stays there.
        std::this_thread::sleep_for(std::chrono::seconds(4));
        sSender held =
            sSender::Start({"cmd", c.held, "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))},
                           online.root + "/held-" + c.held + ".txt");
        std::optional<sSender> queued;
        if (!c.queued.empty())
        {
            ASSERT_TRUE(online.log.WaitFor("Remote command " + c.held + " (parameter"));
            queued =
                sSender::Start({"cmd", c.queued, "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))},
                               online.root + "/queued-" + c.queued + ".txt");
        }
        if (!online.log.WaitFor("Remote command " + c.held + " waits: process " + std::to_string(module)))
        {
            // The module was stopped where the processing does not wait for
            // it (a slow build reaches that wait later): nothing held the
            // command, so it is carried out once and answered so.
            stopped.Continue();
            EXPECT_EQ(held.Wait(std::chrono::seconds(60)), 0) << held.Said();
            if (queued)
            {
                EXPECT_EQ(queued->Wait(std::chrono::seconds(60)), 0) << queued->Said();
            }
            std::set<std::string> made;
            const std::set<std::string> after = Parts(online.root);
            std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                                std::inserter(made, made.end()));
            EXPECT_EQ(made.size(), c.makesPart ? 1u : 0u) << "the command made a part twice, or none";
            EXPECT_EQ(online.log.Count("not carried out"), 0u) << online.log.Text();
            continue;
        }
        // What acts in every run state is not held behind it.
        // (Answered while the held command still waits.)
        for (const char* always : {"10", "11"})
        {
            std::string said;
            EXPECT_EQ(controller_run::Remote({"cmd", always}, &said), 0) << always << ": " << said;
            EXPECT_TRUE(held.process.IsRunning()) << always << " was held behind it: " << held.Said();
        }
        if (c.recording)
        {
            // F3 would stop the recording that the held split is to split.
            std::string key;
            EXPECT_EQ(controller_run::Remote({"key", std::to_string(online.controller->Pid()), "0x72"}, &key),
                      int(eRemoteExit::Refused))
                << key;
            EXPECT_NE(key.find("is being carried out"), std::string::npos) << key;
        }
        // Past the outcome's 30 s wait: still held, nothing done.
        std::this_thread::sleep_for(std::chrono::seconds(36) - (std::chrono::steady_clock::now() - held.started));
        EXPECT_TRUE(held.process.IsRunning()) << "answered while held: " << held.Said();
        EXPECT_EQ(Parts(online.root), before);
        EXPECT_EQ(online.log.Count(Notification(c.notification)), notified);
        stopped.Continue();
        EXPECT_EQ(held.Wait(std::chrono::seconds(60)), 0) << held.Said();
        if (queued)
        {
            EXPECT_EQ(queued->Wait(std::chrono::seconds(60)), 0) << queued->Said();
        }
        EXPECT_TRUE(online.log.WaitFor(Notification(c.notification), notified + 1)) << online.log.Text();
        EXPECT_EQ(online.log.Count("Remote command " + c.held + " carried out at "), 1u) << online.log.Text();
        std::set<std::string> made;
        const std::set<std::string> after = Parts(online.root);
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(made, made.end()));
        EXPECT_EQ(made.size(), c.makesPart ? 1u : 0u) << "the held command made a part twice, or none";
        EXPECT_EQ(online.log.Count("not carried out"), 0u) << online.log.Text();
    }
}

// A module that stalls while it holds its command buffer (stopped in the
// middle of reading the settings sent after a Stop) keeps the processing's
// next command from being written. Signalled anyway, that command was lost:
// the module, once continued, took the record it found (the settings) once
// more, and the processing waited for an answer that never came, with the
// Record held behind it. Now the command is sent once it can be written: a
// Record sent meanwhile is carried out once and answered, and a manual fix
// and a man overboard are taken while it waits.
TEST(ControllerHeldCommands, AModuleStalledInItsCommandBufferGetsTheNextCommandOnceItRuns)
{
    const std::string flag = shell_test::PrivateHome::Dir() + "/stall-in-settings-lock";
    std::filesystem::remove(flag);
    sOnline online("stalled-in-lock", kWithMultibeam,
                   {{"RUX_STAND_IN_ROLE_ARGS", "PreProcessor:--stop-locked-while " + flag}});
    ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    const pid_t module = ModuleWith(*online.controller, "PreProcessor");
    ASSERT_NE(module, 0);
    std::ofstream(flag) << "";
    ASSERT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
    // The Stop sends the pre-processor its settings: it stops in their lock.
    const auto stoppedItself = [&] {
        const std::string stat = ReadAll("/proc/" + std::to_string(module) + "/stat");
        const size_t end = stat.rfind(')');
        return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
    };
    program_wait::Until(stoppedItself, std::chrono::seconds(60), online.controller.get());
    std::filesystem::remove(flag);
    ASSERT_TRUE(stoppedItself()) << online.log.Text();
    sStopped stopped(module);
    const std::set<std::string> before = Parts(online.root);
    // The processing's next command to it finds the buffer locked.
    EXPECT_TRUE(online.log.WaitFor("was not given command CMD_TRIGGER (2): its command buffer stayed locked", 1,
                                   std::chrono::seconds(60)))
        << online.log.Text();
    sSender held = sSender::Start({"cmd", "3", "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))},
                                  online.root + "/held-3.txt");
    EXPECT_TRUE(online.log.WaitFor("Remote command 3 waits: process " + std::to_string(module)));
    // (Answered while the held Record still waits.)
    for (const char* always : {"10", "11"})
    {
        EXPECT_EQ(controller_run::Remote({"cmd", always}, &said), 0) << always << ": " << said;
        EXPECT_TRUE(held.process.IsRunning()) << always << " was held behind it: " << held.Said();
    }
    EXPECT_TRUE(held.process.IsRunning()) << "answered while held: " << held.Said();
    EXPECT_EQ(Parts(online.root), before);
    stopped.Continue();
    EXPECT_EQ(held.Wait(std::chrono::seconds(60)), 0) << held.Said();
    EXPECT_EQ(online.log.Count("Remote command 3 carried out at "), 1u) << online.log.Text();
    EXPECT_EQ(Parts(online.root).size(), before.size() + 1) << online.log.Text();
    EXPECT_EQ(online.log.Count("not carried out"), 0u) << online.log.Text();
}

// The close answers every command it holds as not done because the program
// closes (exit 5), starts none of them and makes no part for them; a command
// sent once the close has begun is told at once that the controller closes
// (exit 1); the program ends with exit 0. Idle with a Record held, and
// recording with a split held and a Stop queued behind it.
TEST(ControllerHeldCommands, TheCloseAnswersWhatItHoldsAndCarriesOutNoneOfIt)
{
    struct sCase
    {
        const char* name;
        bool recording;
        std::vector<std::string> commands;
    };
    const sCase cases[] = {
        {"close-held-record", false, {"3"}},
        {"close-held-split", true, {"6", "5"}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        sOnline online(c.name, kWithMultibeam);
        ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
        // The worker's loop runs (a manual fix is answered), and records.
        std::string said;
        ASSERT_EQ(controller_run::Remote({"cmd", "10"}, &said), 0) << said;
        if (c.recording)
        {
            ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
        }
        const pid_t module = ModuleWith(*online.controller, "Multibeam");
        ASSERT_NE(module, 0);
        const std::set<std::string> before = Parts(online.root);
        sStopped stopped(module);
        std::this_thread::sleep_for(std::chrono::seconds(4));
        std::vector<sSender> senders;
        for (const std::string& code : c.commands)
        {
            senders.push_back(
                sSender::Start({"cmd", code, "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))},
                               online.root + "/held-" + code + ".txt"));
            ASSERT_TRUE(online.log.WaitFor("Remote command " + code + " ")) << online.log.Text();
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const size_t started = online.log.Count(Notification(109));
        ::kill(online.controller->Pid(), SIGTERM);
        const auto closing = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Told long before its wait for the taking ran out.
        const std::chrono::milliseconds lateWait = program_wait::Stretched(std::chrono::seconds(24));
        std::string late;
        EXPECT_EQ(controller_run::Remote({"cmd", "10", "--wait-ms", std::to_string(lateWait.count())}, &late),
                  int(eRemoteExit::NotTaken))
            << late;
        EXPECT_NE(late.find("closes"), std::string::npos) << late;
        EXPECT_LT(std::chrono::steady_clock::now() - closing, lateWait / 3) << late;
        for (sSender& s : senders)
        {
            EXPECT_EQ(s.Wait(std::chrono::seconds(30)), int(eRemoteExit::ControllerEnded)) << s.Said();
            EXPECT_NE(s.Said().find("closed before the command was carried out"), std::string::npos) << s.Said();
        }
        EXPECT_TRUE(program_wait::Ended(*online.controller, std::chrono::seconds(120)));
        EXPECT_EQ(online.controller->ExitCode(), std::optional<uint32_t>(0u)) << ReadAll(online.run.Log());
        EXPECT_EQ(Parts(online.root), before) << "the close made a part";
        EXPECT_EQ(online.log.Count(Notification(109)), started) << "the close started a recording";
        EXPECT_EQ(online.log.Count("Remote command " + c.commands.front() + " carried out at "), 0u);
        // Told at the start of the close, before the modules' exit (which
        // waits for the stopped one first).
        const std::string text = online.log.Text();
        const size_t told = text.find("Remote command " + c.commands.front() + " not carried out: the program closes");
        const size_t exitWait = text.find("Process " + std::to_string(module) + " is stopped");
        EXPECT_NE(told, std::string::npos) << text;
        EXPECT_NE(exitWait, std::string::npos) << text;
        EXPECT_LT(told, exitWait) << "the senders were told only after the modules' exit";
    }
}

// A raw-database output that is slow but alive (its Stop answer takes 6 s,
// past the command's 4 s time-out) is given the exit time-out at the close,
// not cut off after the short wait of a stopped module: it ends of itself.
// A command sent with --wait-ms 0 is handed over and not waited for (its
// own exit status), and still carried out.
TEST(ControllerHeldCommands, TheCloseWaitsForASlowRecorderAndASendWithoutWaitGoes)
{
    sOnline online("close-slow-recorder", {}, {{"RUX_STAND_IN_ROLE_ARGS", "DbOut:--delay-ms 6000 --delay-on 5"}});
    ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
    // Once the worker's loop takes commands.
    std::string first;
    ASSERT_EQ(controller_run::Remote({"cmd", "10"}, &first), 0) << first;
    const size_t fixes = online.log.Count("Remote command 10 (parameter");
    sSender sent = sSender::Start({"cmd", "10", "--wait-ms", "0"}, online.root + "/sent.txt");
    EXPECT_EQ(sent.Wait(std::chrono::seconds(30)), int(eRemoteExit::Sent)) << sent.Said();
    EXPECT_NE(sent.Said().find("handed over and not waited for"), std::string::npos) << sent.Said();
    EXPECT_TRUE(online.log.WaitFor("Remote command 10 (parameter", fixes + 1)) << "the command sent did not go";
    const pid_t recorder = RawDatabaseOutput(*online.controller);
    ASSERT_NE(recorder, 0);
    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    // The Stop misses its time-out; the close comes while the recorder is
    // still closing the part.
    EXPECT_NE(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
    ::kill(online.controller->Pid(), SIGTERM);
    EXPECT_TRUE(program_wait::Ended(*online.controller, std::chrono::seconds(120)));
    const std::string text = online.log.Text();
    EXPECT_NE(text.find("gives it the exit time-out"), std::string::npos) << text;
    EXPECT_EQ(text.find("Terminating process " + std::to_string(recorder)), std::string::npos) << text;
    EXPECT_EQ(text.find("CWorker::CleanUp: terminating process " + std::to_string(recorder)), std::string::npos)
        << text;
}

// A module of the recording besides the raw-database output that takes a
// recording command late (the multibeam module, whose answers to CMD_RECORD,
// CMD_SPLIT and CMD_STOP take 5 s, past their 4 s time-out) leaves the
// command not done as asked: the command or key is answered as not carried
// out in its wait (exit 4), naming the module, the command and its
// time-out, never 0; the module takes it once it answers, and the log says
// so.
TEST(ControllerHeldCommands, ARecordingCommandAModuleOfTheRecordingTakesLateIsNotAnsweredDone)
{
    sOnline online("late-recording-module", kWithMultibeam,
                   {{"RUX_STAND_IN_ROLE_ARGS", "Multibeam:--delay-ms 5000 --delay-on 10 --delay-on 12 --delay-on 5"}});
    ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "10"}, &said), 0) << said;
    const pid_t multibeam = ModuleWith(*online.controller, "Multibeam");
    ASSERT_NE(multibeam, 0);
    const std::string pid = std::to_string(online.controller->Pid());
    struct sCase
    {
        std::vector<std::string> args;
        const char* command; // the multibeam module's
        int code;
    };
    const sCase cases[] = {
        {{"cmd", "3"}, "CMD_RECORD", 10},
        {{"key", pid, "0x7a"}, "CMD_SPLIT", 12}, // F11
        {{"cmd", "6"}, "CMD_SPLIT", 12},
        {{"key", pid, "0x72"}, "CMD_STOP", 5}, // F3, recording
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        // The log says when the module answers: late to the command, or,
        // when the worker has sent it another command meanwhile, again.
        const std::string answered =
            std::string("answered command ") + c.command + " (" + std::to_string(c.code) + ") late";
        const std::string again = std::string("it had not answered ") + c.command + " since";
        const size_t before = online.log.Count(answered) + online.log.Count(again);
        EXPECT_EQ(controller_run::Remote(c.args, &said), int(eRemoteExit::NotDone)) << said;
        EXPECT_NE(said.find("not carried out in its wait"), std::string::npos) << said;
        EXPECT_NE(said.find("the Multibeam module (process " + std::to_string(multibeam) + ") did not take " +
                            c.command + " within its time-out (4000 ms)"),
                  std::string::npos)
            << said;
        // It takes it once it answers; the next command finds it free.
        program_wait::Until([&] { return online.log.Count(answered) + online.log.Count(again) > before; },
                            std::chrono::seconds(60), online.controller.get());
        EXPECT_GT(online.log.Count(answered) + online.log.Count(again), before) << online.log.Text();
    }
}

// A module of the chain that stalls (its process stopped) while a recording
// command or key waits for it, and what follows: the module runs again, the
// program is closed, or it is killed. Each sender is told what became of its
// own command: done once it is carried out (0), not done because the program
// closes (5, nothing of it carried out, no part made), or that the
// controller ended (5, at once).
namespace
{
enum class eFollow
{
    Continue, // SIGCONT of the module
    Close,    // SIGTERM of the program
    Kill,     // SIGKILL of the program
};

struct sStallRow
{
    const char* module;  // its role, as its command line names it
    bool recording;      // the command is given while recording
    const char* verb;    // "cmd" or "key"
    unsigned long value; // the command's code or the key's
    eFollow follow;
};

std::string RowName(const sStallRow& r)
{
    const char* follows[] = {"continued", "closed", "killed"};
    return std::string(r.module) + (r.recording ? " recording, " : " idle, ") + r.verb + " " + std::to_string(r.value) +
           ", " + follows[int(r.follow)];
}

// One row on a program that runs; `recording` is its state, kept.
void RunStallRow(sOnline& online, const sStallRow& r, bool& recording)
{
    SCOPED_TRACE(RowName(r));
    std::string said;
    if (r.recording != recording)
    {
        ASSERT_EQ(controller_run::Remote({"cmd", r.recording ? "3" : "5"}, &said), 0) << said;
        recording = r.recording;
    }
    const pid_t module = ModuleWith(*online.controller, r.module);
    ASSERT_NE(module, 0) << "no " << r.module << " among the modules";
    const bool key = std::string(r.verb) == "key";
    const std::string what =
        key ? std::string("Hot key ") + Rux::Worker::HotKeyName(r.value) : "Remote command " + std::to_string(r.value);
    // A Record or a Stop (F3 either) changes the run state once carried out.
    const bool toggles = r.value == 3 || r.value == 5 || (key && r.value == 0x72);
    const std::set<std::string> before = Parts(online.root);
    const size_t carriedOut = online.log.Count(what + " carried out at ");
    sStopped stopped(module);
    // The processing reaches the module's wait and stays there.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    std::vector<std::string> args = {r.verb};
    if (key)
        args.push_back(std::to_string(online.controller->Pid()));
    args.insert(args.end(),
                {std::to_string(r.value), "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))});
    sSender sender = sSender::Start(args, online.root + "/stall-" + std::to_string(online.sent++) + ".txt");
    if (!online.log.WaitFor(what + " waits: process " + std::to_string(module), 1, std::chrono::seconds(30)))
    {
        // Stopped where the processing does not wait for it: nothing held
        // the command, which is carried out and answered so. (The
        // pre-processor takes no recording command: a Record or a split is
        // done once the raw-database output and the modules of the
        // recording took it, whether the pre-processor runs or not.)
        stopped.Continue();
        EXPECT_EQ(sender.Wait(std::chrono::seconds(60)), 0) << sender.Said();
        recording ^= toggles;
        return;
    }
    switch (r.follow)
    {
    case eFollow::Continue:
        stopped.Continue();
        EXPECT_EQ(sender.Wait(std::chrono::seconds(60)), 0) << sender.Said();
        EXPECT_TRUE(online.log.WaitFor(what + " carried out at ", carriedOut + 1)) << online.log.Text();
        recording ^= toggles;
        return;
    case eFollow::Close: {
        ::kill(online.controller->Pid(), SIGTERM);
        EXPECT_EQ(sender.Wait(std::chrono::seconds(30)), int(eRemoteExit::ControllerEnded)) << sender.Said();
        EXPECT_NE(sender.Said().find("the controller closed before the"), std::string::npos) << sender.Said();
        EXPECT_TRUE(program_wait::Ended(*online.controller, std::chrono::seconds(120)));
        EXPECT_EQ(online.controller->ExitCode(), std::optional<uint32_t>(0u)) << ReadAll(online.run.Log());
        break;
    }
    case eFollow::Kill: {
        ::kill(online.controller->Pid(), SIGKILL);
        EXPECT_TRUE(program_wait::Ended(*online.controller, std::chrono::seconds(30)));
        const auto ended = std::chrono::steady_clock::now();
        EXPECT_EQ(sender.Wait(std::chrono::seconds(30)), int(eRemoteExit::ControllerEnded)) << sender.Said();
        EXPECT_LT(std::chrono::steady_clock::now() - ended, program_wait::Stretched(std::chrono::seconds(10)))
            << sender.Said();
        EXPECT_NE(sender.Said().find("ended before it"), std::string::npos) << sender.Said();
        break;
    }
    }
    // Nothing of it was carried out.
    EXPECT_EQ(Parts(online.root), before) << "a part was made for it";
    EXPECT_EQ(online.log.Count(what + " carried out at "), carriedOut) << online.log.Text();
}

// Each row that ends the program on a program of its own.
void RunEndingRows(const std::vector<sStallRow>& rows)
{
    for (const sStallRow& r : rows)
    {
        sOnline online("stall-" + std::to_string(&r - rows.data()) +
                           (r.follow == eFollow::Kill ? "-killed" : "-closed"),
                       kWithMultibeam);
        ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
        std::string said;
        ASSERT_EQ(controller_run::Remote({"cmd", "10"}, &said), 0) << said;
        bool recording = false;
        RunStallRow(online, r, recording);
    }
}
} // namespace

TEST(ControllerStalledModule, TheHeldCommandOrKeyIsCarriedOutOnceTheModuleRunsAgain)
{
    sOnline online("stall-continued", kWithMultibeam);
    ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
    const sStallRow rows[] = {
        {"Multibeam", true, "key", 0x7a, eFollow::Continue},     // F11: split
        {"Multibeam", true, "key", 0x72, eFollow::Continue},     // F3: Stop
        {"PreProcessor", true, "cmd", 6, eFollow::Continue},     // split
        {"PreProcessor", true, "cmd", 5, eFollow::Continue},     // Stop
        {"PreProcessor", false, "key", 0x72, eFollow::Continue}, // F3: Record
    };
    bool recording = false;
    for (const sStallRow& r : rows)
        RunStallRow(online, r, recording);
}

TEST(ControllerStalledModule, TheCloseAnswersTheHeldCommandOrKeyAndCarriesOutNone)
{
    RunEndingRows({
        {"PreProcessor", false, "cmd", 3, eFollow::Close},
        {"Multibeam", true, "key", 0x7a, eFollow::Close},
        {"Multibeam", true, "cmd", 5, eFollow::Close},
    });
}

TEST(ControllerStalledModule, AKilledControllersSendersAreToldAtOnce)
{
    RunEndingRows({
        {"Multibeam", false, "cmd", 3, eFollow::Kill},
        {"PreProcessor", true, "cmd", 6, eFollow::Kill},
        {"Multibeam", true, "key", 0x72, eFollow::Kill},
    });
}

// A sender in a process-id namespace of its own (a container that shares
// the folder of named objects) cannot look the controller's process up by
// its number: it is answered for its command or key all the same, and never
// told that the controller ended.
TEST(ControllerHeldCommands, ASenderInAnotherProcessNamespaceIsAnswered)
{
    Rux::SpawnOptions probe;
    probe.program = "/usr/bin/unshare";
    probe.args = {"--user", "--map-root-user", "--pid", "--fork", "--mount-proc", "true"};
    Rux::Process namespaces = Rux::Process::Spawn(probe);
    if (!namespaces.Valid() || !program_wait::Ended(namespaces, std::chrono::seconds(20)) ||
        namespaces.ExitCode().value_or(1) != 0)
        GTEST_SKIP() << "this machine gives no process-id namespace to an unprivileged user";
    sOnline online("remote-namespace");
    ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
    for (const char* code : {"10", "3"})
    {
        SCOPED_TRACE(std::string("command ") + code);
        Rux::SpawnOptions options;
        options.program = "/usr/bin/unshare";
        options.args = {"--user",       "--map-root-user",
                        "--pid",        "--fork",
                        "--mount-proc", RUX_REMOTE_TOOL,
                        "cmd",          code,
                        "--wait-ms",    controller_run::TakingWaitMs(std::chrono::seconds(60))};
        options.output_log = online.root + "/namespace-" + code + ".txt";
        sSender sender{Rux::Process::Spawn(options), options.output_log, std::chrono::steady_clock::now()};
        EXPECT_EQ(sender.Wait(std::chrono::seconds(90)), 0) << sender.Said();
    }
    EXPECT_TRUE(online.log.WaitFor(Notification(109))) << "the Record was not carried out";
    // A key, named by the controller's process id as the controller's own
    // namespace numbers it: sent while the controller does not run (stopped),
    // it waits until the controller takes it and is answered.
    {
        SCOPED_TRACE("key");
        sStopped controller(online.controller->Pid());
        Rux::SpawnOptions options;
        options.program = "/usr/bin/unshare";
        options.args = {"--user",
                        "--map-root-user",
                        "--pid",
                        "--fork",
                        "--mount-proc",
                        RUX_REMOTE_TOOL,
                        "key",
                        std::to_string(online.controller->Pid()),
                        "0x78",
                        "--wait-ms",
                        controller_run::TakingWaitMs(std::chrono::seconds(60))};
        options.output_log = online.root + "/namespace-key.txt";
        sSender sender{Rux::Process::Spawn(options), options.output_log, std::chrono::steady_clock::now()};
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_TRUE(sender.process.IsRunning()) << "answered before the controller ran: " << sender.Said();
        controller.Continue();
        EXPECT_EQ(sender.Wait(std::chrono::seconds(90)), 0) << sender.Said();
    }
}

// A controller that is alive but does not run for a while (stopped, or
// starved on a loaded machine) is slow, not ended: a key and a command sent
// meanwhile wait for it and are answered for what it then does, whether it
// stops before it took them or while it holds them in a module's wait. What
// tells a sender that the controller ended must not depend on how soon the
// controller gets to run.
TEST(ControllerRemoteClients, AControllerStoppedAWhileIsSlowNotEnded)
{
    sOnline online("remote-stopped-controller", kWithMultibeam);
    ASSERT_TRUE(online.started) << ReadAll(online.run.Log());
    const std::string pid = std::to_string(online.controller->Pid());
    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "10"}, &said), 0) << said;
    // Stops the controller for a few seconds, far longer than a sender
    // looks at it, while the senders wait.
    const auto stopControllerAWhile = [&](std::vector<sSender*> waiting) {
        sStopped controller(online.controller->Pid());
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (sSender* s : waiting)
            EXPECT_TRUE(s->process.IsRunning()) << "answered while the controller was stopped: " << s->Said();
    };
    {
        SCOPED_TRACE("stopped before it took them");
        sStopped controller(online.controller->Pid());
        sSender key =
            sSender::Start({"key", pid, "0x78", "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))},
                           online.root + "/stopped-key.txt");
        sSender cmd = sSender::Start({"cmd", "10", "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))},
                                     online.root + "/stopped-cmd.txt");
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_TRUE(key.process.IsRunning()) << key.Said();
        EXPECT_TRUE(cmd.process.IsRunning()) << cmd.Said();
        controller.Continue();
        EXPECT_EQ(key.Wait(std::chrono::seconds(90)), 0) << key.Said();
        EXPECT_EQ(cmd.Wait(std::chrono::seconds(90)), 0) << cmd.Said();
    }
    {
        SCOPED_TRACE("stopped while a module's wait holds them");
        ASSERT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
        const pid_t module = ModuleWith(*online.controller, "Multibeam");
        ASSERT_NE(module, 0);
        sStopped stopped(module);
        // The processing has reached the stopped module's wait (for
        // whichever command it was given last): a split is held there.
        ASSERT_TRUE(online.log.WaitFor("Process " + std::to_string(module) +
                                           " 'rux_stand_in_module' has not answered command CMD_",
                                       1, std::chrono::seconds(60)))
            << online.log.Text();
        sSender key =
            sSender::Start({"key", pid, "0x7a", "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))},
                           online.root + "/held-key.txt");
        ASSERT_TRUE(
            online.log.WaitFor("Hot key F11 waits: process " + std::to_string(module), 1, std::chrono::seconds(60)))
            << online.log.Text();
        sSender cmd = sSender::Start({"cmd", "6", "--wait-ms", controller_run::TakingWaitMs(std::chrono::seconds(60))},
                                     online.root + "/held-cmd.txt");
        stopControllerAWhile({&key, &cmd});
        stopped.Continue();
        EXPECT_EQ(key.Wait(std::chrono::seconds(90)), 0) << key.Said();
        EXPECT_EQ(cmd.Wait(std::chrono::seconds(90)), 0) << cmd.Said();
        EXPECT_EQ(controller_run::Remote({"cmd", "5"}, &said), 0) << said;
    }
}

namespace
{
// A file of zeros in the folder that keeps its file system full for as long
// as the object lives: what the program frees there meanwhile is taken again
// at once. It is held as a named object is, so that no sweep of the folder
// takes it for a stale one.
struct sFiller
{
    explicit sFiller(const std::string& folder) : path(folder + "/filler")
    {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0 || ::flock(fd, LOCK_SH) != 0)
            return;
        TopUp();
        keeper = std::thread([this] {
            while (!done)
            {
                TopUp();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~sFiller()
    {
        done = true;
        if (keeper.joinable())
            keeper.join();
        ::unlink(path.c_str());
        if (fd >= 0)
            ::close(fd);
    }
    void TopUp() const
    {
        static const std::vector<char> block(1 << 12, '\0');
        while (::write(fd, block.data(), block.size()) > 0)
        {}
    }
    bool Full() const { return fd >= 0 && std::filesystem::space(path).available < 4096 * 4; }
    const std::string path;
    int fd = -1;
    std::atomic<bool> done{false};
    std::thread keeper;
};

// The variable for as long as the object lives.
struct sScopedVariable
{
    sScopedVariable(const char* name, const std::string& value) : name(name)
    {
        if (const char* v = std::getenv(name))
            previous = v;
        ::setenv(name, value.c_str(), 1);
    }
    ~sScopedVariable()
    {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }
    const char* name;
    std::optional<std::string> previous;
};
} // namespace

// The folder of the named objects on a small file system of its own (a tmpfs
// runtime folder) that fills while the program runs, idle and recording: the
// program goes on, says once that remote commands cannot be taken while the
// mailbox cannot be made, takes them once there is room again, and closes
// the normal way; a sender that cannot make the mailbox meanwhile says so. The objects it made before keep their pages (no SIGBUS at a
// later write), and what it tries to make meanwhile is refused, not fatal.
// On a loaded machine the folder may fill before the user interface's first
// request for the display settings is served: the rewrite of the display's
// settings buffer is refused then, said in the log, and the program goes on.
TEST(ControllerNamedObjects, AFullFolderOfNamedObjectsEndsNothing)
{
    const std::string probeDir = shell_test::PrivateHome::Dir() + "/tmpfs-probe";
    std::filesystem::create_directories(probeDir);
    Rux::SpawnOptions probe;
    probe.program = "/usr/bin/unshare";
    probe.args = {"--user", "--map-root-user", "--mount", "mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", probeDir};
    Rux::Process mounted = Rux::Process::Spawn(probe);
    if (!mounted.Valid() || !program_wait::Ended(mounted, std::chrono::seconds(20)) ||
        mounted.ExitCode().value_or(1) != 0)
        GTEST_SKIP() << "this machine lets no user mount a file system in a mount namespace of its own";

    const std::string root = shell_test::PrivateHome::Dir() + "/full-objects";
    std::filesystem::remove_all(root);
    ControllerRun run(root);
    const std::string objects = root + "/objects";
    std::filesystem::create_directories(objects);
    // The program sees its folder of named objects on a small tmpfs mounted
    // in a mount namespace of its own; the test (and its senders) reach that
    // file system through the program's root, /proc/<pid>/root.
    Rux::SpawnOptions options;
    options.program = "/usr/bin/unshare";
    options.args = {"--user",      "--map-root-user",
                    "--mount",     "sh",
                    "-c",          "mount -t tmpfs -o size=8m,mode=700 tmpfs \"$1\" && shift && exec \"$@\"",
                    "sh",          objects,
                    RUX_CONTROLLER};
    for (const std::string& arg : run.OnlineArgs())
        options.args.push_back(arg);
    std::vector<std::string> env = Rux::CurrentEnvironment();
    Rux::SetEnvironmentEntry(env, "QT_QPA_PLATFORM", "offscreen");
    Rux::SetEnvironmentEntry(env, "RUX_INSTALL_DIR", root + "/install");
    Rux::SetEnvironmentEntry(env, "RUX_MACHINE_DATA", root + "/machine");
    Rux::SetEnvironmentEntry(env, "RUX_IPC_DIR", objects);
    const std::string transcript = root + "/transcript.txt";
    Rux::SetEnvironmentEntry(env, "RUX_STAND_IN_ARGS", "--transcript " + transcript);
    options.environment = env;
    options.output_log = run.Log();
    Rux::Process controller = Rux::Process::Spawn(options);
    ASSERT_TRUE(controller.Valid());
    const controller_run::sEndsWithTest guard{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children)) << ReadAll(run.Log());
    ASSERT_TRUE(ControllerRun::WaitForTheStartsEnd(controller, run.Log())) << ReadAll(run.Log());
    // The folder fills once the chain is up: its last module has its first
    // command and the view shows the run.
    const auto up = [&] {
        std::istringstream lines(ReadAll(transcript));
        bool last = false;
        for (std::string line; std::getline(lines, line);)
            last =
                last || (line.find(" CMD_INIT ") != std::string::npos && line.find(" role=Proxy") != std::string::npos);
        return last && ReadAll(run.Log()).find("View: Online - Not Recording") != std::string::npos;
    };
    ASSERT_TRUE(program_wait::Until(up, std::chrono::minutes(2), &controller)) << ReadAll(run.Log());
    const std::string seen = "/proc/" + std::to_string(controller.Pid()) + "/root" + objects;
    const sScopedVariable senders("RUX_IPC_DIR", seen);

    std::string said;
    {
        // Full while idle: no mailbox can be made for the remote commands.
        const sFiller filler(seen);
        ASSERT_TRUE(program_wait::Until([&] { return filler.Full(); }, std::chrono::seconds(10))) << seen;
        EXPECT_TRUE(program_wait::Until(
            [&] { return ReadAll(run.Log()).find("Remote commands cannot be taken: ") != std::string::npos; },
            std::chrono::seconds(30), &controller))
            << ReadAll(run.Log());
        ControllerRun::RunOn(controller, children, std::chrono::seconds(8));
        ASSERT_TRUE(controller.IsRunning()) << ReadAll(run.Log());
        EXPECT_EQ(controller_run::Occurrences(ReadAll(run.Log()), "Remote commands cannot be taken: "), 1u)
            << ReadAll(run.Log());
        EXPECT_NE(ReadAll(run.Log()).find("No space left on device"), std::string::npos) << ReadAll(run.Log());
        // A sender that cannot make the mailbox either says which object
        // and why, and that nothing was sent.
        EXPECT_EQ(Remote({"cmd", "18"}, &said), 1) << said;
        EXPECT_NE(said.find("rux-remote: the command was not sent: "), std::string::npos) << said;
        EXPECT_NE(said.find("REMOTE_CMDBUF"), std::string::npos) << said;
        EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    }
    ASSERT_EQ(Remote({"cmd", "3"}, &said), 0) << said << ReadAll(run.Log());

    {
        // Full while recording.
        const sFiller filler(seen);
        ASSERT_TRUE(program_wait::Until([&] { return filler.Full(); }, std::chrono::seconds(10))) << seen;
        ControllerRun::RunOn(controller, children, std::chrono::seconds(8));
        ASSERT_TRUE(controller.IsRunning()) << ReadAll(run.Log());
    }
    EXPECT_EQ(Remote({"cmd", "5"}, &said), 0) << said << ReadAll(run.Log());
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u)) << ReadAll(run.Log());
}

// The mailbox's named objects written over by another program while the
// program records (its lock's state all 0xFF, its command signalled): the
// program says once that remote commands cannot be taken, and why, records
// on and closes the normal way, the recording whole.
TEST(ControllerNamedObjects, AMailboxWrittenOverEndsNothing)
{
    // The mailbox's lock is a mutex in the memory this test writes over: under
    // ThreadSanitizer the Controller's lock of it is itself reported ("use of
    // an invalid mutex") and ends the program with the sanitizer's status. The
    // sanitized build's run checks what the program makes of it.
    if (RUX_THREAD_SANITIZER)
        GTEST_SKIP() << "ThreadSanitizer reports the lock of a mutex another program wrote over";
    const std::string root = shell_test::PrivateHome::Dir() + "/mailbox-written-over";
    std::filesystem::remove_all(root);
    ControllerRun run(root);
    Rux::Process controller = run.Start(run.OnlineArgs());
    ASSERT_TRUE(controller.Valid());
    const controller_run::sEndsWithTest guard{controller};
    ASSERT_TRUE(ControllerRun::WaitForTheStartsEnd(controller, run.Log())) << ReadAll(run.Log());
    std::string said;
    ASSERT_EQ(Remote({"cmd", "3"}, &said), 0) << said << ReadAll(run.Log());

    const auto overwrite = [](const std::string& path, const void* bytes, size_t size) {
        const int fd = ::open(path.c_str(), O_WRONLY);
        const bool written = fd >= 0 && ::pwrite(fd, bytes, size, 0) == ssize_t(size);
        if (fd >= 0)
            ::close(fd);
        return written;
    };
    const std::string lock = Rux::Win32::ObjectPath("map", "REMOTE_CMDBUF_MEM1");
    const std::vector<char> garbage(std::filesystem::file_size(lock), char(0xFF));
    ASSERT_TRUE(overwrite(lock, garbage.data(), garbage.size())) << lock;
    const uint32_t set = 1; // the event's word
    ASSERT_TRUE(overwrite(Rux::Win32::ObjectPath("evt", "REMOTE_EVENT"), &set, sizeof set));

    EXPECT_TRUE(program_wait::Until(
        [&] { return ReadAll(run.Log()).find("Remote commands cannot be taken: ") != std::string::npos; },
        std::chrono::seconds(30), &controller))
        << ReadAll(run.Log());
    std::set<pid_t> children;
    ControllerRun::RunOn(controller, children, std::chrono::seconds(4));
    ASSERT_TRUE(controller.IsRunning()) << ReadAll(run.Log());
    EXPECT_EQ(controller_run::Occurrences(ReadAll(run.Log()), "Remote commands cannot be taken: "), 1u)
        << ReadAll(run.Log());
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u)) << ReadAll(run.Log());
    EXPECT_EQ(ReadAll(run.Log()).find("could not be written to the end"), std::string::npos) << ReadAll(run.Log());
}
