#include "Core/app/DocumentMessages.h"
#include "Core/app/tests/unwritable_file.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/LineProjectFile.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/FrameSettings.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/SettingsProvider.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/svp/VelocityProfile.h"
#include "libraries/ui/AboutBox.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using controller_run::ControllerRun;
using controller_run::Occurrences;

// Started online with the stand-ins, asked to close (as the desktop asks at
// log-out), the program ends every stand-in, stores its window state and
// exits 0; the next start finds the stored state and ends the same way.
TEST(ControllerProgram, OnlineRunClosesNormallyAndKeepsItsWindowState)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/demo";
    ControllerRun run(root);
    std::set<pid_t> children;
    EXPECT_EQ(run.RunFor(std::chrono::seconds(6), children), std::optional<uint32_t>(0u));
    EXPECT_GE(children.size(), 5u) << "the stand-in chain did not start";
    // The first thing a newcomer reads is no error: the installation holds what the
    // program looks for (the EPSG dataset among it).
    {
        const std::string output = controller_run::ReadAll(run.Log());
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
        EXPECT_EQ(output.find("EPSG dataset"), std::string::npos) << output;
    }
    for (pid_t pid : children)
        EXPECT_FALSE(controller_run::ChildAlive(pid)) << "stand-in " << pid << " outlived the program";

    // The session the program kept holds the cross lines of the line-planning geometry file, shown
    // and selected.
    {
        Rux::Shell::CLineProjectReader reader;
        CSession session;
        session.SetLineDatabaseReader(&reader);
        ASSERT_TRUE(Rux::Shell::LoadProjectSession(session, "project", "", true));
        const std::string planned = std::filesystem::absolute(root + "/project/LineData/Demo.ylmline").string();
        std::set<std::string> shown;
        for (int i = 0; i < session.GetLineCount(); ++i)
        {
            const CSurveyLine& line = *session.GetLine(i);
            if (line.GetFileName() == planned && line.HasFlag(CSurveyLine::FlagShow))
                shown.insert(line.GetLineName());
        }
        EXPECT_EQ(shown, (std::set<std::string>{"Cross 1", "Cross 2", "Cross 3"}));
        int selected = 0;
        for (const CSession::PRIORITY& entry : session.Selections)
            selected += std::string(entry.File) == planned;
        EXPECT_EQ(selected, 3);

        // The planned lines of the line-database project, the first one current.
        const std::string project = std::filesystem::absolute(root + "/project/LineData/Demo.pro").string();
        std::vector<std::string> fromProject;
        for (int i = 0; i < session.GetLineCount(); ++i)
            if (session.GetLine(i)->GetFileName() == project)
                fromProject.push_back(session.GetLine(i)->GetLineName());
        EXPECT_EQ(fromProject, (std::vector<std::string>{"Line 1", "Line 2", "Line 3", "Line 4", "Route A"}));
        ASSERT_NE(session.GetCurrentLine(), nullptr);
        EXPECT_EQ(session.GetCurrentLine()->GetFileName(), project);
        EXPECT_EQ(session.GetCurrentLine()->GetLineName(), "Line 1");

        // Another process adds a set to the project; the session's check of its
        // line databases brings it in.
        const pid_t planner = ::fork();
        if (planner == 0)
        {
            ::setenv("RUX_INSTALL_DIR", (root + "/install").c_str(), 1);
            CTMProjectFile plan(project.c_str(), TRUE, FALSE, TRUE);
            const double x[] = {500400, 500400}, y[] = {6000000, 6000500}, z[] = {0, 0};
            const bool ok = plan.m_nStatus == 0 && plan.NewSet(x, y, z, 2, "Line 5", -1, -1) > 0 &&
                            plan.SaveProject(nullptr, 0, FALSE);
            ::_exit(ok ? 0 : 1);
        }
        int status = -1;
        ::waitpid(planner, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::setenv("RUX_INSTALL_DIR", (root + "/install").c_str(), 1);
        EXPECT_GE(session.RefreshLineDatabases(false, false), 1);
        bool added = false;
        for (int i = 0; i < session.GetLineCount(); ++i)
            added |= session.GetLine(i)->GetFileName() == project && session.GetLine(i)->GetLineName() == "Line 5";
        EXPECT_TRUE(added);

        // A DXF drawing added as a line database becomes a project beside it
        // and its lines join the session; adding it again leaves that project.
        const std::string drawing = std::filesystem::absolute(root + "/project/LineData/Crossing.dxf").string();
        std::ofstream(drawing) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nPLAN\n10\n500000\n20\n6000000\n11\n500500\n21\n"
                                  "6000000\n0\nLWPOLYLINE\n8\nPLAN\n70\n0\n10\n500000\n20\n6000100\n10\n500200\n20\n"
                                  "6000100\n42\n0.5\n10\n500300\n20\n6000200\n0\nENDSEC\n0\nEOF\n";
        EXPECT_GE(session.AddLineDatabase(drawing.c_str(), true, false), 1);
        std::set<std::string> drawn;
        for (int i = 0; i < session.GetLineCount(); ++i)
            if (session.GetLine(i)->GetFileName() == drawing)
                drawn.insert(session.GetLine(i)->GetLineName());
        EXPECT_EQ(drawn, (std::set<std::string>{"PLAN 1", "PLAN 2"}));
        const std::string beside = root + "/project/LineData/Crossing.pro";
        ASSERT_TRUE(std::filesystem::is_regular_file(beside));
        const auto made = std::filesystem::last_write_time(beside);
        session.AddLineDatabase(drawing.c_str(), true, false);
        EXPECT_EQ(std::filesystem::last_write_time(beside), made);
        ::unsetenv("RUX_INSTALL_DIR");
    }

    CRUXRegistry store("Controller", 2, 1);
    sDisplaySettings stored{};
    ASSERT_TRUE(store.ReadDisplaySettings(stored));
    EXPECT_EQ(stored.placement.length, 44u);
    int size = -1;
    EXPECT_TRUE(store.ReadInt("Toolbar Button Size", size));
    EXPECT_EQ(size, 1);

    children.clear();
    EXPECT_EQ(run.RunFor(std::chrono::seconds(3), children), std::optional<uint32_t>(0u));
    for (pid_t pid : children)
        EXPECT_FALSE(controller_run::ChildAlive(pid));
}

// The demonstration's recording opens in replay mode with its planned lines,
// the program saves a picture of its window when asked, and closes normally.
// The close the desktop asks for (SIGTERM) closes the document: its
// settings kept in the registry are written back, every one of them, for the
// next start to read.
TEST(ControllerProgram, TheCloseWritesTheDocumentsRegistrySettings)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/registry-close";
    std::filesystem::remove_all(root); // a repeated run starts afresh
    const char* const names[] = {"Storage Database",
                                 "Common Offset SDs",
                                 "Sync Tide Settings",
                                 "Sync Pressure To Depth Settings",
                                 "Sync Approximate Position",
                                 "Maximum Draft Sensor Count",
                                 "Lat Approximate Position",
                                 "Lon Approximate Position",
                                 "Format Approximate Position",
                                 "Computation Status Online Slow Replay",
                                 "Computation Status Full Speed Replay",
                                 "Maximum Filter Prediction Time",
                                 "AreaBlockingMaxPolygonSection"};
    // The project's writer leaves them too: they go once it has written the project.
    ControllerRun run(root);
    CRUXRegistry reg(2, 1);
    for (const char* name : names)
        reg.DeleteValue(name);
    std::set<pid_t> children;
    EXPECT_EQ(run.RunFor(std::chrono::seconds(4), children), std::optional<uint32_t>(0u));
    CRUXRegistry after(2, 1);
    for (const char* name : names)
    {
        CString text;
        int i = 0;
        UINT u = 0;
        double d = 0.0;
        BYTE b = 0;
        const bool written = after.ReadString(name, text) || after.ReadInt(name, i) || after.ReadUInt(name, u) ||
                             after.ReadDouble(name, d) || after.ReadByte(name, b);
        EXPECT_TRUE(written) << name << " was not written at the close";
    }
}

TEST(ControllerProgram, ReplaysTheDemonstrationRecordingAndSavesAWindowPicture)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/replay";
    ControllerRun run(root);
    const std::string picture = root + "/window.png";
    std::vector<std::string> args = run.ReplayArgs();
    args.push_back("--window-picture=" + picture);
    args.push_back("--window-picture-after=1");
    Rux::Process controller = run.Start(args);
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    program_wait::Limit end(std::chrono::seconds(30));
    while (!std::filesystem::exists(picture) && controller.IsRunning() && !end.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the file is complete
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    const std::string output = controller_run::ReadAll(run.Log());
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_NE(output.find("Controller: window picture saved in " + picture), std::string::npos) << output;
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 1000u);
    std::ifstream png(picture, std::ios::binary);
    char magic[8] = {};
    png.read(magic, sizeof magic);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

namespace controller_program
{
// Runs the program to its end without a display; its exit code and output.
std::pair<std::optional<uint32_t>, std::string> RunToEnd(const std::vector<std::string>& args, const std::string& log,
                                                         const std::vector<std::string>& extraEnv = {})
{
    Rux::SpawnOptions options;
    options.program = RUX_CONTROLLER;
    options.args = args;
    std::vector<std::string> env;
    for (const std::string& entry : Rux::CurrentEnvironment())
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    options.environment = env;
    std::filesystem::remove(log);
    options.output_log = log;
    Rux::Process controller = Rux::Process::Spawn(options);
    EXPECT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60)));
    std::ifstream in(log);
    return {controller.ExitCode(), std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}
// Whether the stand-in modules' transcript holds a line of the command to the
// role: "<sequence> <code> <command> ... role=<role> ...".
bool TranscriptHas(const std::string& transcript, const std::string& command, const std::string& role)
{
    std::istringstream lines(controller_run::ReadAll(transcript));
    for (std::string l; std::getline(lines, l);)
        if (l.find(" " + command + " ") != std::string::npos && l.find(" role=" + role + " ") != std::string::npos)
            return true;
    return false;
}

// Waits for such a line while the process runs, a minute at most.
bool WaitForTranscript(const std::string& transcript, const std::string& command, const std::string& role,
                       Rux::Process& running)
{
    program_wait::Limit end(std::chrono::seconds(60));
    while (!TranscriptHas(transcript, command, role) && running.IsRunning() && !end.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return TranscriptHas(transcript, command, role);
}
} // namespace controller_program

// The usage and the version need no display and exit 0; an unknown argument
// or mode is refused with exit code 2, before anything starts.
TEST(ControllerProgram, HelpVersionAndUnknownArguments)
{
    const std::string log = shell_test::PrivateHome::Dir() + "/command-line.log";
    const struct
    {
        std::vector<std::string> args;
        uint32_t code;
        const char* says;
    } cases[] = {
        {{"--help"}, 0, "Usage: Controller --mode=MODE --database=FILE --project-settings=FILE"},
        {{"-h"}, 0, "Usage: Controller"},
        {{"--version"}, 0, "Controller Version "},
        {{"--mode", "Online"}, 2, "Controller: unknown argument '--mode'"},
        {{"--databse=/tmp/x.db"}, 2, "Usage: Controller"},
        {{"--mode=Foo", "--database=/tmp/x.db", "--project-settings=/tmp/p.rps"},
         2,
         "Unsupported program mode\nTerminating application\n\nThe mode given is \"Foo\"; the modes are Online, "
         "AutoStart, Process and Batch."},
        // Without a display and without a platform named, it says what it needs.
        {{"--mode=Online", "--database=/tmp/x.db", "--project-settings=/tmp/p.rps"}, 1, "QT_QPA_PLATFORM=offscreen"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.front());
        const auto [code, output] = controller_program::RunToEnd(c.args, log);
        EXPECT_EQ(code, std::optional<uint32_t>(c.code)) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
    // One version: the line the About box shows for the program.
    EXPECT_EQ(controller_program::RunToEnd({"--version"}, log).second,
              "Controller " + std::string(OwnProgramVersionLine().GetString()) + "\n");
}

// The terminal is the operator's: what the program does for the operator
// (the view's state) and what to act on, once, without the program's
// function names or its work on the modules' buffers; --verbose shows every
// entry of the log, which keeps them all.
TEST(ControllerProgram, TheTerminalSpeaksTheOperatorsLanguage)
{
    for (const bool verbose : {false, true})
    {
        SCOPED_TRACE(verbose ? "--verbose" : "the operator's terminal");
        ControllerRun run(shell_test::PrivateHome::Dir() + (verbose ? "/terminal-verbose" : "/terminal"));
        std::vector<std::string> args = run.OnlineArgs();
        if (verbose)
            args.push_back("--verbose");
        Rux::Process controller = run.Start(args);
        ASSERT_TRUE(ControllerRun::WaitForTheStartsEnd(controller, run.Log())) << controller_run::ReadAll(run.Log());
        program_wait::Limit end(std::chrono::seconds(60));
        const auto shown = [&run, verbose] {
            const std::string said = controller_run::ReadAll(run.Log());
            return said.find("View: Online - Not Recording") != std::string::npos &&
                   (!verbose || said.find("Successfully wrote") != std::string::npos);
        };
        while (!shown() && controller.IsRunning() && !end.Spent())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
        const std::string output = controller_run::ReadAll(run.Log());
        EXPECT_NE(output.find("View: Online - Not Recording"), std::string::npos) << output;
        const std::string offscreen = "runs without a display (offscreen)";
        EXPECT_EQ(output.find(offscreen), output.rfind(offscreen)) << output;
        if (verbose)
        {
            EXPECT_NE(output.find("CWorker::"), std::string::npos) << output;
            continue;
        }
        for (const char* internal : {"::", "Successfully wrote", "IPC buffer", "Anchor handling"})
            EXPECT_EQ(output.find(internal), std::string::npos) << internal << "\n" << output;
    }
}

// An installation folder that is not there is told once, naming it and how
// to name the right one, and the start ends (exit code 1): not one message
// for each file of it that was looked for, and without a display not twice
// (the box's terminal form and a console line). The terminal shows it without
// a function name.
TEST(ControllerProgram, AMissingInstallationIsToldOnce)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/no-installation";
    ControllerRun run(root);
    const std::string missing = root + "/not-installed";
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_INSTALL_DIR", missing}});
    const std::string told = "The installation " + missing + " is missing";
    program_wait::Limit end(std::chrono::seconds(60));
    while (controller.IsRunning() && controller_run::ReadAll(run.Log()).find(told) == std::string::npos && !end.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (controller.IsRunning())
        ::kill(controller.Pid(), SIGTERM); // the box waits for the operator
    ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60)));
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(1u));
    const std::string output = controller_run::ReadAll(run.Log());
    EXPECT_EQ(Occurrences(output, told), 1u) << output;
    EXPECT_EQ(Occurrences(output, "Set RUX_INSTALL_DIR to the installation folder"), 1u) << output;
    for (const char* other : {"EPSG dataset EPSGGeodeticDataset.db was not found", "is missing from the installation",
                              "Anchor handling", "::"})
        EXPECT_EQ(output.find(other), std::string::npos) << other << "\n" << output;
}

// A start that cannot go on (here: a named-object folder open to other
// users) is told once on a terminal without a display, where the box is told
// too, and the start ends with its own exit code.
TEST(ControllerProgram, AStartFailureIsToldOnceWithoutADisplay)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/start-failure";
    ControllerRun run(root);
    const std::string objects = root + "/open-objects";
    ASSERT_TRUE(std::filesystem::create_directories(objects));
    ASSERT_EQ(::chmod(objects.c_str(), 0777), 0);
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"RUX_IPC_DIR", objects}});
    const bool ended = program_wait::Ended(controller, std::chrono::seconds(60));
    if (!ended)
        ::kill(controller.Pid(), SIGKILL);
    ASSERT_TRUE(ended) << controller_run::ReadAll(run.Log());
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(uint32_t(Rux::Shell::CControllerApp::kExitStartFailed)));
    const std::string output = controller_run::ReadAll(run.Log());
    EXPECT_EQ(Occurrences(output, "Named object folder " + objects + " is open to other users"), 1u) << output;
    EXPECT_EQ(Occurrences(output, "Unable to start program"), 1u) << output;
}

// A database whose file cannot be written opens read only, and the notice of
// the online start says so (the terminal shows the box without a display):
// not that it is locked or in use, which nobody made it.
TEST(ControllerProgram, AnUnwritableDatabaseIsNotCalledLockedInTheNotice)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/unwritable-database";
    std::filesystem::remove_all(root);
    ControllerRun run(root);
    const doctest_fixture::UnwritableFile unwritable(run.Database());
    if (!unwritable.Holds())
        GTEST_SKIP() << "the database stays writable to this user (neither its mode nor the immutable flag holds)";
    Rux::Process controller = run.Start(run.OnlineArgs());
    const std::string told = "It is read only: its file cannot be written";
    // Until the notice is told or the program ends; the bound only keeps a
    // start that never comes from hanging the run (a loaded machine with the
    // sanitizers starts the modules in a minute or more).
    program_wait::Limit end(std::chrono::seconds(240));
    while (controller.IsRunning() && controller_run::ReadAll(run.Log()).find(told) == std::string::npos && !end.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (controller.IsRunning())
        ::kill(controller.Pid(), SIGTERM);
    ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60)));
    const std::string output = controller_run::ReadAll(run.Log());
    EXPECT_NE(output.find(std::string(Rux::App::DocText::kReadOnlyUnwritableNotice) +
                          "\n\nDatabase: " + run.Database() + "\n" + told),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("has been locked"), std::string::npos) << output;
}

// Mode AutoStart starts the online run that mode Online starts, and that run
// records nothing of itself: the modules are started and set up, none is told
// to record, and the first Record records. The usage says so.
TEST(ControllerProgram, AutoStartRunsOnlineAndRecordsOnlyOnARecord)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/auto-start";
    ControllerRun run(root);
    const std::string transcript = root + "/transcript.txt";
    std::vector<std::string> args = run.OnlineArgs();
    args.front() = "--mode=AutoStart";
    Rux::Process controller = run.Start(args, {{"RUX_STAND_IN_ARGS", "--transcript " + transcript}});
    const auto sent = [&](const std::string& command, const std::string& role) {
        return controller_program::TranscriptHas(transcript, command, role);
    };
    const auto waitSent = [&](const std::string& command, const std::string& role) {
        return controller_program::WaitForTranscript(transcript, command, role, controller);
    };
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children)) << controller_run::ReadAll(run.Log());
    ASSERT_TRUE(ControllerRun::WaitForTheStartsEnd(controller, run.Log())) << controller_run::ReadAll(run.Log());
    ASSERT_TRUE(waitSent("CMD_SETTINGS", "DbOut")) << "the online chain did not start";
    ControllerRun::RunOn(controller, children, std::chrono::seconds(3));
    EXPECT_FALSE(sent("CMD_RECORD", "DbOut")) << "recorded without a Record";
    EXPECT_EQ(controller_run::Remote({"cmd", "3"}), 0);
    EXPECT_TRUE(waitSent("CMD_RECORD", "DbOut"));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    const auto [code, usage] =
        controller_program::RunToEnd({"--help"}, shell_test::PrivateHome::Dir() + "/auto-start-help.log");
    EXPECT_EQ(code, std::optional<uint32_t>(0u));
    EXPECT_NE(usage.find("AutoStart (the same online run; it records nothing until a\n"
                         "                            Record)"),
              std::string::npos)
        << usage;
}

// A display that names no X server ends the start as a missing display does:
// the program says why on its terminal and exits 1, where the window system
// would abort it (exit 134 and a core file).
TEST(ControllerProgram, ADisplayWithoutAnXServerIsTold)
{
    // A display number nothing serves on this machine.
    int free = 90;
    while (free < 400 && (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free)) ||
                          std::filesystem::exists("/tmp/.X" + std::to_string(free) + "-lock")))
        ++free;
    const std::string display = ":" + std::to_string(free);
    const std::string log = shell_test::PrivateHome::Dir() + "/no-x-server.log";
    const std::vector<std::string> start = {"--mode=Online", "--database=/tmp/x.db", "--project-settings=/tmp/p.rps"};
    const struct
    {
        std::vector<std::string> env;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"DISPLAY=" + display}, {}, "cannot open the display \"" + display + "\" (DISPLAY): no X server answers"},
        {{"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"}, {}, "no X server answers there"},
        {{}, {"-display", display}, "(-display): no X server answers there"},
        {{"QT_QPA_PLATFORM=xcb"}, {}, "no X display is named"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.env.empty() ? c.args.back() : c.env.back());
        std::vector<std::string> args = start;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto [code, output] = controller_program::RunToEnd(args, log, c.env);
        EXPECT_EQ(code, std::optional<uint32_t>(1u)) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_EQ(output.find("could not connect to display"), std::string::npos) << output;
    }
}

// The terminal the program was started from closes while it records (a
// dropped ssh session): SIGHUP, and every later write to the terminal fails.
// The program closes as at SIGTERM: the close writes the document's settings
// back, the log is ended, and the exit code is 0.
TEST(ControllerProgram, AClosedTerminalClosesTheProgramTheNormalWay)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/hang-up";
    std::filesystem::remove_all(root);
    ControllerRun run(root);
    CRUXRegistry program("Controller", 2, 1);
    program.WriteInt("Logging Mode", 1);
    program.WriteInt("Logging Level", 3);
    CRUXRegistry(2, 1).DeleteValue("Storage Database");

    int terminal[2] = {-1, -1};
    ASSERT_EQ(::pipe(terminal), 0);
    Rux::SpawnOptions options;
    options.program = RUX_CONTROLLER;
    options.args = run.OnlineArgs();
    std::vector<std::string> env = Rux::CurrentEnvironment();
    Rux::SetEnvironmentEntry(env, "QT_QPA_PLATFORM", "offscreen");
    Rux::SetEnvironmentEntry(env, "RUX_INSTALL_DIR", root + "/install");
    Rux::SetEnvironmentEntry(env, "RUX_MACHINE_DATA", root + "/machine");
    options.environment = env;
    options.stdout_fd = options.stderr_fd = terminal[1];
    Rux::Process controller = Rux::Process::Spawn(options);
    ::close(terminal[1]);
    ASSERT_TRUE(controller.Valid());
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    controller_run::ProgramLog log(root);
    ASSERT_EQ(controller_run::Remote({"cmd", "3"}), 0);
    ASSERT_TRUE(log.WaitFor(controller_run::Notification(109))) << "recording started";

    ::close(terminal[0]); // the terminal is gone
    ::kill(controller.Pid(), SIGHUP);
    ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60)));
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(0u)) << log.Text();
    EXPECT_NE(log.Text().find("Logging Stopped"), std::string::npos) << log.Text();
    CString storage;
    EXPECT_TRUE(CRUXRegistry(2, 1).ReadString("Storage Database", storage)) << "the close wrote no settings";
    for (pid_t pid : children)
        EXPECT_FALSE(controller_run::ChildAlive(pid)) << "stand-in " << pid << " outlived the program";
}

// The project's stored sound-velocity profiles (the ".svp" file beside the
// project settings) may hold profiles the template does not: a file there
// that cannot be read whole (cut short) is told at the start and kept byte for
// byte by a recording and the close; without one the recording writes it.
TEST(ControllerProgram, AProfileFileThatCannotBeReadIsKept)
{
    for (const bool cut : {false, true})
    {
        SCOPED_TRACE(cut ? "cut short" : "none there");
        const std::string root = shell_test::PrivateHome::Dir() + (cut ? "/profiles-cut" : "/profiles-none");
        std::filesystem::remove_all(root);
        // With an echosounder: a survey without one keeps no profiles.
        ControllerRun run(root, {"--multibeam", "3"});
        const std::string file = root + "/project/Project.svp";
        std::string planted;
        if (cut)
        {
            Rux::Svp::CVelocityProfileWrapper stored;
            for (const char* name : {"Cast 1", "Cast 2"})
            {
                Rux::Svp::CVelocityProfile profile;
                profile.name = name;
                profile.SetTime(1.7e9);
                for (int depth = 0; depth <= 30; depth += 10)
                {
                    Rux::Svp::CVelocityProfileItem sample;
                    sample.depth = depth;
                    sample.velocity = 1490.0 + depth;
                    profile.AppendSample(sample);
                }
                stored.AddProfile(profile, true);
            }
            ASSERT_TRUE(stored.SaveToFile(file));
            planted = controller_run::ReadAll(file);
            planted.resize(planted.size() / 2);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << planted;
        }
        // A recording made and stopped: the template it wrote keeps the profiles.
        Rux::Process controller = run.Start(run.OnlineArgs());
        std::set<pid_t> children;
        ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
        EXPECT_EQ(controller_run::Remote({"cmd", "3"}), 0);
        EXPECT_EQ(controller_run::Remote({"cmd", "5"}), 0);
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
        const std::string terminal = controller_run::ReadAll(run.Log());
        if (!cut)
        {
            Rux::Svp::CVelocityProfileWrapper written;
            EXPECT_TRUE(written.LoadFromFile(file)) << terminal;
            continue;
        }
        EXPECT_EQ(controller_run::ReadAll(file), planted) << "written over";
        EXPECT_NE(terminal.find("The stored velocity profiles in " + file + " could not be read"), std::string::npos)
            << terminal;
        EXPECT_NE(terminal.find("The velocity profiles were not written to " + file), std::string::npos) << terminal;
    }
}

// A second Controller waits for the first without a window. SIGTERM or
// SIGINT end that wait and its start (exit 1); a wait that the first's end
// releases goes on to a running program with its window, which closes
// normally.
TEST(ControllerProgram, ASecondControllerWaitsAndASignalEndsTheWait)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/second";
    ControllerRun run(root);
    Rux::Process first = run.Start(run.OnlineArgs());
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(first, children));
    ControllerRun waiting(root + "/waiting");
    const auto saysItWaits = [&](Rux::Process& second) {
        program_wait::Limit end(std::chrono::seconds(60));
        while (second.IsRunning() && !end.Spent())
        {
            if (controller_run::ReadAll(waiting.Log()).find("Another Controller is running") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        std::filesystem::remove(waiting.Log());
        Rux::Process second = waiting.Start(waiting.OnlineArgs());
        ASSERT_TRUE(saysItWaits(second)) << controller_run::ReadAll(waiting.Log());
        ::kill(second.Pid(), signal);
        ASSERT_TRUE(program_wait::Ended(second, std::chrono::seconds(20))) << "the waiting start ignored the signal";
        EXPECT_EQ(second.ExitCode(), std::optional<uint32_t>(1u)) << controller_run::ReadAll(waiting.Log());
        EXPECT_NE(controller_run::ReadAll(waiting.Log()).find("The start was ended while it waited"),
                  std::string::npos);
    }
    ASSERT_TRUE(first.IsRunning());

    // Released by the first's end, the second starts its modules, shows its
    // window (saved as a picture) and runs until it is asked to close.
    const std::string picture = root + "/second.png";
    std::vector<std::string> args = waiting.OnlineArgs();
    args.push_back("--window-picture=" + picture);
    args.push_back("--window-picture-after=1");
    std::filesystem::remove(waiting.Log());
    Rux::Process second = waiting.Start(args);
    ASSERT_TRUE(saysItWaits(second));
    EXPECT_EQ(ControllerRun::Close(first), std::optional<uint32_t>(0u));
    std::set<pid_t> secondChildren;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(second, secondChildren)) << controller_run::ReadAll(waiting.Log());
    program_wait::Limit end(std::chrono::seconds(30));
    while (!std::filesystem::exists(picture) && second.IsRunning() && !end.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(second.IsRunning()) << controller_run::ReadAll(waiting.Log());
    EXPECT_TRUE(std::filesystem::exists(picture)) << controller_run::ReadAll(waiting.Log());
    EXPECT_EQ(ControllerRun::Close(second), std::optional<uint32_t>(0u));
}

// An essential module that dies (killed here) brings the program down the
// orderly way: the operator is told which module crashed, the window closes
// by itself without a question, every other module ends, and the exit code
// says that a crash ended the run. No child of the program (the modules and
// the guardian of their job) is left behind it.
TEST(ControllerProgram, ACrashedModuleClosesTheProgram)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/crash";
    ControllerRun run(root);
    Rux::Process controller = run.Start(run.OnlineArgs());
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    ControllerRun::RunOn(controller, children, std::chrono::seconds(4));
    ASSERT_TRUE(controller.IsRunning());
    // Recording when the module dies (Record as the remote control gives it).
    ASSERT_EQ(controller_run::Remote({"cmd", "3"}), 0);
    program_wait::Limit recordingShown(std::chrono::seconds(30));
    while (controller_run::ReadAll(run.Log()).find("View: Online - Recording") == std::string::npos &&
           !recordingShown.Spent())
        ControllerRun::RunOn(controller, children, std::chrono::milliseconds(200));
    pid_t driver = 0;
    std::map<pid_t, std::string> commandLines;
    for (pid_t pid : children)
    {
        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        std::replace(text.begin(), text.end(), '\0', ' ');
        if (text.find("Driver") != std::string::npos)
            driver = pid;
        commandLines[pid] = text;
    }
    ASSERT_NE(driver, 0) << "no driver module among " << children.size() << " children";
    ASSERT_EQ(::kill(driver, SIGKILL), 0);
    // Nobody asks the program to close: it does so itself.
    ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60))) << "the program stayed up after the crash";
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(3u));
    std::ifstream in(run.Log());
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (pid_t pid : children)
        EXPECT_FALSE(controller_run::ChildAlive(pid))
            << "module " << pid << " (" << commandLines[pid] << ") outlived the program\n"
            << output;
    EXPECT_NE(output.find("has crashed"), std::string::npos) << output;
    // The modules that went with the crash are told once, with the crash
    // as their cause; the debug log holds the same.
    for (const std::string& told : {output, controller_run::ReadAll(root + "/project/LogFiles/Controller.log")})
    {
        EXPECT_EQ(controller_run::Occurrences(told, "ended without answering command CMD_EXIT"), 0u) << told;
        EXPECT_LE(controller_run::Occurrences(told, "The modules that ended with the crash of '"), 1u) << told;
    }
    // The view showed the ended recording before the box waited for the
    // operator, not "Recording" behind it.
    const size_t recording = output.rfind("View: Online - Recording");
    ASSERT_NE(recording, std::string::npos) << output;
    EXPECT_NE(output.find("View: Online - Not Recording", recording), std::string::npos) << output;
}

// The demonstration script's --help prints its usage and nothing else (no
// line of the script, no build, no installation) and exits 0.
TEST(ControllerProgram, DemoScriptHelpIsItsUsage)
{
    const std::string log = shell_test::PrivateHome::Dir() + "/demo-help.log";
    std::filesystem::remove(log);
    Rux::SpawnOptions options;
    options.program = "/bin/bash";
    options.args = {std::string(RUX_SHELL_UI_SOURCE_ROOT) + "/scripts/demo", "--help"};
    options.output_log = log;
    Rux::Process script = Rux::Process::Spawn(options);
    ASSERT_TRUE(program_wait::Ended(script, std::chrono::seconds(30)));
    EXPECT_EQ(script.ExitCode(), std::optional<uint32_t>(0u));
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(output.rfind("Usage: scripts/demo", 0), 0u) << output;
    EXPECT_NE(output.find("--replay"), std::string::npos) << output;
    EXPECT_NE(output.find("--play"), std::string::npos) << output;
    EXPECT_EQ(output.find("set -"), std::string::npos) << output;
    EXPECT_EQ(output.find("Building"), std::string::npos) << output;
}

// The README's command for a project of one's own, as README.md gives it,
// typed in the project's root folder on the demonstration as scripts/demo and
// then scripts/wendrel write it (under build/demo, whose Controller is this
// build's): the program opens the survey database with the installation's
// driver catalogue, finds the EPSG dataset through the same installation
// folder, keeps its settings in the demonstration's store (the one it names at
// its start, not the user's), runs online without an error and closes
// normally.
TEST(ControllerProgram, TheReadmeCommandRunsOnTheDemonstrationTheScriptsWrite)
{
    // The command's lines: the one that sets D, then the command to its last line.
    std::ifstream readme(std::string(RUX_SHELL_UI_SOURCE_ROOT) + "/README.md");
    std::string line, command;
    while (std::getline(readme, line))
    {
        const size_t text = line.find_first_not_of(' ');
        if (command.empty() && (text == std::string::npos || line.compare(text, 2, "D=") != 0))
            continue;
        const bool first = command.empty();
        command += line.substr(text) + "\n";
        if (!first && (line.empty() || line.back() != '\\'))
            break;
    }
    // The last line runs the program: in place of the shell, so that the
    // test's close reaches the program itself.
    const size_t program = command.find("build/demo/bin/Controller");
    ASSERT_NE(program, std::string::npos) << command;
    command.insert(program, "exec ");

    const std::string root = shell_test::PrivateHome::Dir() + "/readme";
    std::filesystem::remove_all(root); // a repeated run starts afresh
    const std::string demo = root + "/build/demo/demo-project";
    std::filesystem::create_directories(root + "/build/demo/bin");
    std::filesystem::create_symlink(RUX_CONTROLLER, root + "/build/demo/bin/Controller");
    const std::string writerLog = root + "/writer.log";
    for (const char* script : {"demo", "wendrel"})
    {
        SCOPED_TRACE(script);
        Rux::SpawnOptions writer;
        writer.program = "/bin/bash";
        writer.args = {"-c", ". \"$ROOT/scripts/demo-project\" && write_demo_project"};
        std::vector<std::string> env = Rux::CurrentEnvironment();
        Rux::SetEnvironmentEntry(env, "ROOT", RUX_SHELL_UI_SOURCE_ROOT);
        Rux::SetEnvironmentEntry(env, "BUILD_DIR", RUX_BINARY_DIR);
        Rux::SetEnvironmentEntry(env, "DEMO", demo);
        writer.environment = env;
        writer.output_log = writerLog;
        Rux::Process made = Rux::Process::Spawn(writer);
        ASSERT_TRUE(program_wait::Ended(made, std::chrono::seconds(120)));
        ASSERT_EQ(made.ExitCode(), std::optional<uint32_t>(0u)) << controller_run::ReadAll(writerLog);
    }
    // The demonstration's store, as the scripts leave it, gives the stand-ins'
    // first answers the time a loaded machine takes (as every program run
    // does); what the program writes there at its start is still its own.
    const std::string store = demo + "/settings/rux/registry.db";
    auto programWroteTheStore = [&demo] {
        shell_test::ScopedSettingsStore demoStore(demo + "/settings");
        int autoAdd = 0;
        return CRUXRegistry("Controller", 2, 1).ReadInt("AutoAddGenericLogger", autoAdd);
    };
    {
        shell_test::ScopedSettingsStore demoStore(demo + "/settings");
        ControllerRun::GiveTheFirstAnswersTime();
    }
    ASSERT_FALSE(programWroteTheStore());
    const std::string log = root + "/controller.log";
    Rux::SpawnOptions options;
    options.program = "/bin/bash";
    options.args = {"-c", command};
    options.working_directory = root;
    std::vector<std::string> env = Rux::CurrentEnvironment();
    Rux::SetEnvironmentEntry(env, "QT_QPA_PLATFORM", "offscreen");
    // The shell of a new terminal: its working folder, no settings folder of its own.
    Rux::SetEnvironmentEntry(env, "PWD", root);
    std::erase_if(env, [](const std::string& entry) { return entry.rfind("XDG_CONFIG_HOME=", 0) == 0; });
    options.environment = env;
    options.output_log = log;
    Rux::Process controller = Rux::Process::Spawn(options);
    ASSERT_TRUE(controller.Valid());
    std::set<pid_t> children;
    EXPECT_TRUE(ControllerRun::WaitForFirstModule(controller, children)) << controller_run::ReadAll(log);
    EXPECT_TRUE(ControllerRun::WaitForTheStartsEnd(controller, log)) << controller_run::ReadAll(log);
    ControllerRun::RunOn(controller, children, std::chrono::seconds(3));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    const std::string output = controller_run::ReadAll(log);
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_EQ(output.find("Unable to find record"), std::string::npos) << output;
    EXPECT_EQ(output.find("EPSG dataset"), std::string::npos) << output;
    EXPECT_NE(output.find("Settings store: " + store), std::string::npos) << command << "\n" << output;
    EXPECT_EQ(output.find("is not an absolute folder"), std::string::npos) << output;
    EXPECT_TRUE(programWroteTheStore());
}

// A relative settings folder is passed over, as the XDG rule has it: the
// start says so and names the store it takes instead, which is the one the
// run then writes.
TEST(ControllerProgram, ARelativeSettingsFolderIsToldWithTheStoreTakenInstead)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/relative-settings";
    ControllerRun run(root);
    const std::string taken = std::string(std::getenv("HOME")) + "/.config/rux/registry.db";
    {
        // The store the program takes instead gets the first answers' minute too.
        const shell_test::ScopedSettingsStore store(std::string(std::getenv("HOME")) + "/.config");
        ControllerRun::GiveTheFirstAnswersTime();
    }
    Rux::Process controller;
    std::set<pid_t> children;
    ASSERT_TRUE(run.StartOnline(controller, children, {{"XDG_CONFIG_HOME", "demo-project/settings"}}));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    const std::string output = controller_run::ReadAll(run.Log());
    EXPECT_NE(output.find("XDG_CONFIG_HOME \"demo-project/settings\" is not an absolute folder and is ignored: the "
                          "settings store taken instead is " +
                          taken),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Settings store: " + taken), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(taken));
}

namespace
{
// A script of the demonstration's and a second terminal: the script has a
// private runtime folder of its own (as scripts/runtime-folder makes one) and
// no named-object folder; the terminal has neither.
struct sScriptAndTerminal
{
    std::string runtime;
    std::vector<std::string> script, terminal;
};

sScriptAndTerminal ScriptAndTerminal(const std::string& root)
{
    sScriptAndTerminal t;
    t.runtime = root + "/runtime";
    std::filesystem::create_directories(t.runtime);
    std::filesystem::permissions(t.runtime, std::filesystem::perms::owner_all);
    for (const std::string& entry : Rux::CurrentEnvironment())
        if (entry.rfind("RUX_IPC_DIR=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
        {
            t.script.push_back(entry);
            t.terminal.push_back(entry);
        }
    Rux::SetEnvironmentEntry(t.script, "XDG_RUNTIME_DIR", t.runtime);
    Rux::SetEnvironmentEntry(t.script, "ROOT", RUX_SHELL_UI_SOURCE_ROOT);
    Rux::SetEnvironmentEntry(t.script, "BUILD_DIR", RUX_BINARY_DIR);
    return t;
}

// The first indented line of what the script printed: the command to type.
std::string PrintedCommand(const std::string& text)
{
    const size_t at = text.find("\n  ");
    return at == std::string::npos ? std::string() : text.substr(at + 3, text.find('\n', at + 3) - at - 3);
}

// Types the line in the terminal; its exit code, what it said in `said`.
std::optional<uint32_t> TypeInTerminal(const std::string& line, const std::vector<std::string>& terminal,
                                       const std::string& said)
{
    Rux::SpawnOptions typed;
    typed.program = "/bin/bash";
    typed.args = {"-c", line};
    typed.environment = terminal;
    typed.output_log = said;
    Rux::Process remote = Rux::Process::Spawn(typed);
    if (!program_wait::Ended(remote, std::chrono::seconds(40)))
        return std::nullopt;
    return remote.ExitCode();
}
} // namespace

// What scripts/demo prints for rux-remote reaches the Controller it runs on
// the script's private runtime folder: the printed line, typed in another
// terminal (no runtime or named-object folder of its own), closes it.
TEST(ControllerProgram, TheDemoScriptsRemoteLineReachesItsController)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/remote-line";
    ControllerRun run(root);
    const sScriptAndTerminal shells = ScriptAndTerminal(root);
    Rux::Process controller = run.Start(run.OnlineArgs(), {{"XDG_RUNTIME_DIR", shells.runtime}, {"RUX_IPC_DIR", ""}});
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children)) << controller_run::ReadAll(run.Log());

    const std::string printed = root + "/printed.log";
    Rux::SpawnOptions print;
    print.program = "/bin/bash";
    print.args = {"-c", ". \"$ROOT/scripts/demo-project\" && print_remote_command"};
    print.environment = shells.script;
    print.output_log = printed;
    Rux::Process printer = Rux::Process::Spawn(print);
    ASSERT_TRUE(program_wait::Ended(printer, std::chrono::seconds(30)));
    const std::string line = PrintedCommand(controller_run::ReadAll(printed));
    ASSERT_FALSE(line.empty()) << controller_run::ReadAll(printed);
    EXPECT_NE(line.find(shells.runtime), std::string::npos) << line;

    const std::string said = root + "/remote.log";
    EXPECT_EQ(TypeInTerminal(line, shells.terminal, said), std::optional<uint32_t>(0u))
        << line << "\n"
        << controller_run::ReadAll(said);
    EXPECT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60)))
        << "the remote close did not reach the program";
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(0u));
}

// A start without the session's runtime folder (over ssh, in a container) is
// quiet and leaves nothing behind: no warning of the window system about the
// runtime folder and no folder of its own in the temporary folder, no empty
// crash folder; the offscreen notice says the ways the README gives to see
// the window.
TEST(ControllerProgram, AStartWithoutARuntimeFolderIsQuietAndLeavesNothing)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/quiet-start";
    ControllerRun run(root);
    const std::string temp = root + "/tmp", data = root + "/data";
    std::filesystem::create_directories(temp);
    std::filesystem::create_directories(data);
    Rux::Process controller;
    std::set<pid_t> children;
    ASSERT_TRUE(run.StartOnline(
        controller, children,
        {{"XDG_RUNTIME_DIR", ""}, {"RUX_IPC_DIR", root + "/objects"}, {"TMPDIR", temp}, {"XDG_DATA_HOME", data}}));
    ControllerRun::CollectChildren(controller, children);
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    const std::string output = controller_run::ReadAll(run.Log());
    EXPECT_EQ(output.find("XDG_RUNTIME_DIR"), std::string::npos) << output;
    for (const auto& entry : std::filesystem::directory_iterator(temp))
        ADD_FAILURE() << "left in the temporary folder: " << entry.path();
    EXPECT_FALSE(std::filesystem::exists(data + "/RUX/CrashDumps")) << "a crash folder without a crash";
    EXPECT_NE(output.find("Xvfb) watched with a VNC viewer"), std::string::npos) << output;
    EXPECT_EQ(output.find("xvfb-run"), std::string::npos) << output;
}

// Replaying, what scripts/demo prints is a key, which a replaying Controller
// takes (it takes no remote command): the line, typed in another terminal
// while the script runs the Controller as its child, presses Play, and the
// replay plays.
TEST(ControllerProgram, TheDemoScriptsReplayLinePressesPlay)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/replay-line";
    ControllerRun run(root);
    sScriptAndTerminal shells = ScriptAndTerminal(root);
    const std::string transcript = root + "/transcript.txt";
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"QT_QPA_PLATFORM", "offscreen"},
             {"RUX_INSTALL_DIR", root + "/install"},
             {"RUX_MACHINE_DATA", root + "/machine"},
             {"RUX_STAND_IN_ARGS", "--transcript " + transcript + " --replay-step-ms 100"}})
        Rux::SetEnvironmentEntry(shells.script, name, value);
    // As scripts/demo --replay: the line printed, then the Controller run as the script's child.
    const std::string scriptLog = root + "/script.log";
    Rux::SpawnOptions script;
    script.program = "/bin/bash";
    script.args = {"-c", ". \"$ROOT/scripts/demo-project\" && print_remote_command Process && \"$0\" \"$@\"; exit $?",
                   RUX_CONTROLLER};
    for (const std::string& a : run.ReplayArgs())
        script.args.push_back(a);
    script.environment = shells.script;
    script.output_log = scriptLog;
    Rux::Process shell = Rux::Process::Spawn(script);
    ASSERT_TRUE(shell.Valid());
    const auto sent = [&](const std::string& command, const std::string& role) {
        return controller_program::TranscriptHas(transcript, command, role);
    };
    const auto transcriptHas = [&](const std::string& command, const std::string& role) {
        return controller_program::WaitForTranscript(transcript, command, role, shell);
    };
    // The replay driver has its settings: the start is complete.
    ASSERT_TRUE(transcriptHas("CMD_SETTINGS", "DbIn")) << controller_run::ReadAll(scriptLog);
    const std::string text = controller_run::ReadAll(scriptLog);
    EXPECT_EQ(text.find(" cmd "), std::string::npos) << text;
    const std::string line = PrintedCommand(text);
    ASSERT_FALSE(line.empty()) << text;
    EXPECT_NE(line.find(shells.runtime), std::string::npos) << line;
    EXPECT_NE(line.find(" key "), std::string::npos) << line;
    EXPECT_FALSE(sent("CMD_PLAY", "ResultOut")) << "played before the key";

    const std::string said = root + "/remote.log";
    EXPECT_EQ(TypeInTerminal(line, shells.terminal, said), std::optional<uint32_t>(0u))
        << line << "\n"
        << controller_run::ReadAll(said);
    EXPECT_TRUE(transcriptHas("CMD_PLAY", "ResultOut")) << "the printed key did not press Play\n"
                                                        << controller_run::ReadAll(said);

    for (pid_t pid : Rux::ListProcessIds())
        if (Rux::ParentProcessIdOf(pid) == shell.Pid())
            ::kill(pid, SIGTERM);
    EXPECT_TRUE(program_wait::Ended(shell, std::chrono::seconds(60)));
    EXPECT_EQ(shell.ExitCode(), std::optional<uint32_t>(0u)) << controller_run::ReadAll(scriptLog);
}

// The scripts that start the programs give them a runtime folder of their own
// when the session has none (over ssh, in a container): private (mode 0700),
// on tmpfs where there is one, and gone when the script ends. A session's own
// runtime folder is kept.
TEST(ControllerProgram, ScriptsMakeAPrivateRuntimeFolder)
{
    const std::string log = shell_test::PrivateHome::Dir() + "/runtime-folder.log";
    const auto run = [&](const std::optional<std::string>& runtime) {
        std::filesystem::remove(log);
        Rux::SpawnOptions options;
        options.program = "/bin/bash";
        options.args = {"-c", ". \"$0\"; printf '%s %s\\n' \"$XDG_RUNTIME_DIR\" \"$(stat -c %a \"$XDG_RUNTIME_DIR\")\"",
                        std::string(RUX_SHELL_UI_SOURCE_ROOT) + "/scripts/runtime-folder"};
        std::vector<std::string> env;
        for (const std::string& entry : Rux::CurrentEnvironment())
            if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
                env.push_back(entry);
        if (runtime)
            env.push_back("XDG_RUNTIME_DIR=" + *runtime);
        options.environment = env;
        options.output_log = log;
        Rux::Process script = Rux::Process::Spawn(options);
        EXPECT_TRUE(program_wait::Ended(script, std::chrono::seconds(30)));
        EXPECT_EQ(script.ExitCode(), std::optional<uint32_t>(0u));
        return controller_run::ReadAll(log);
    };
    const std::string made = run(std::nullopt);
    const std::string folder = made.substr(0, made.find(' '));
    EXPECT_EQ(made, folder + " 700\n") << made;
    EXPECT_NE(folder.find("rux-runtime-"), std::string::npos) << made;
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the private folder outlived its script";

    const std::string own = shell_test::PrivateHome::Dir() + "/session-runtime";
    std::filesystem::create_directories(own);
    std::filesystem::permissions(own, std::filesystem::perms::owner_all);
    EXPECT_EQ(run(own), own + " 700\n");
    EXPECT_TRUE(std::filesystem::exists(own));
}

// The log file's disk fills while the program runs: as a real disk it takes
// the first bytes of a write and then refuses every write. The file keeps
// whole lines only (the cut one is taken back), the lines it could not take
// go in once there is space again, in their order, and so does everything
// after them, up to the stop banner of the close.
TEST(ControllerProgram, TheLogFileKeepsEveryLineAFullDiskRefused)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/log-disk-full";
    std::filesystem::remove_all(root);
    ControllerRun run(root);
    CRUXRegistry program("Controller", 2, 1);
    program.WriteInt("Logging Mode", 1);
    program.WriteInt("Logging Level", 2);
    const std::string folder = root + "/project/LogFiles";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/Controller.log";
    const std::string full = root + "/disk-full";
    auto environment = controller_run::FullDiskEnvironment({folder}, full, "");
    // Less than a line: the first write the full disk meets is cut.
    environment.emplace_back("RUX_FULL_DISK_ROOM", "20");
    Rux::Process controller = run.Start(run.OnlineArgs(), environment);
    const controller_run::sEndsWithTest guard{controller};
    const controller_run::ProgramLog log(root);
    ASSERT_TRUE(ControllerRun::WaitForTheStartsEnd(controller, run.Log())) << controller_run::ReadAll(run.Log());
    ASSERT_TRUE(log.WaitFor("View: Online - Not Recording\n")) << log.Text();
    const std::string manualFix = "Remote command 10 (parameter 0, ";
    std::ofstream(full).put('x');
    for (int fix = 0; fix < 2; ++fix)
        ASSERT_EQ(controller_run::Remote({"cmd", "10"}), 0);
    const std::string whileFull = log.Text();
    EXPECT_EQ(Occurrences(whileFull, manualFix), 0u) << whileFull;
    EXPECT_TRUE(!whileFull.empty() && whileFull.back() == '\n') << "a line cut in the file:\n" << whileFull;
    std::filesystem::remove(full);
    ASSERT_EQ(controller_run::Remote({"cmd", "10"}), 0);
    EXPECT_TRUE(log.WaitFor(manualFix, 3)) << log.Text();
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    // Every line whole: a manual fix's line names its time and ends, and no
    // line holds the start of a second entry.
    const std::string text = controller_run::ReadAll(file);
    const std::regex fixLine(R"(\n INFO   : Remote command 10 \(parameter 0, \d\d:\d\d:\d\d\.\d\d\d\)(?=\n))");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), fixLine), std::sregex_iterator()), 3)
        << text;
    const std::regex entry("(INFO   |WARNING|ERROR  |FATAL  |DEBUG  ): ");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(std::distance(std::sregex_iterator(line.begin(), line.end(), entry), std::sregex_iterator()), 1)
            << "two entries in one line: " << line;
    EXPECT_NE(text.find("Logging Stopped"), std::string::npos) << text;
}

// A start value longer than the program takes (the path limit) ends the start
// with a message that names it whole, its length and the limit: cut, the
// path would name another file, or a folder above the one meant.
TEST(ControllerProgram, AStartPathLongerThanThePathLimitIsRefusedWhole)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/long-start-path";
    std::filesystem::remove_all(root);
    ControllerRun run(root);
    const std::string deep = root + "/" + std::string(150, 'd') + "/" + std::string(150, 'e');
    std::filesystem::create_directories(deep);
    const std::string project = deep + "/Project.rps", database = deep + "/Demo.db";
    std::filesystem::copy_file(run.ProjectSettings(), project);
    std::filesystem::copy_file(run.Database(), database);
    struct sCase
    {
        const char* name;
        std::string database, project, variable, named;
    };
    const sCase cases[] = {
        {"the project settings", run.Database(), project, "\"Project Settings\"", project},
        {"the database", database, run.ProjectSettings(), "\"Database\"", database},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rux::Process controller =
            run.Start({"--mode=Online", "--database=" + c.database, "--project-settings=" + c.project});
        const controller_run::sEndsWithTest guard{controller};
        ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60))) << controller_run::ReadAll(run.Log());
        EXPECT_EQ(controller.ExitCode(),
                  std::optional<uint32_t>(uint32_t(Rux::Shell::CControllerApp::kExitStartFailed)));
        const std::string output = controller_run::ReadAll(run.Log());
        EXPECT_NE(output.find("the start value " + c.variable + " has " + std::to_string(c.named.size()) +
                              " characters, more than the 260 the program takes:\n" + c.named + "\n"),
                  std::string::npos)
            << output;
        std::filesystem::remove(run.Log());
    }
}
