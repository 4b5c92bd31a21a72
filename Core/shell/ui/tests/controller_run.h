#pragma once
// The Controller program as a surveyor starts it, offscreen, on a
// demonstration project written for the test, with the stand-in modules; each
// run has its own root folder and its own settings store in it (the test's
// own reads and writes of the store go there too while the run lives), so
// that no run reads what another left under the same project name. Program
// tests start it, let it work, drive it from outside (signals, remote
// commands, files) and ask it to close.
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace controller_run
{
inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How often text stands in output (what the terminal was told, say).
inline size_t Occurrences(const std::string& output, const std::string& text)
{
    size_t n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++n;
    return n;
}

class ControllerRun
{
public:
    // Writes the demonstration project under root (extra arguments go to the
    // project writer).
    explicit ControllerRun(const std::string& root, std::vector<std::string> projectArgs = {})
        : m_root(root), m_store(SettingsStoreOf(root))
    {
        Rux::SpawnOptions make;
        make.program = RUX_DEMO_PROJECT;
        make.args = {"--out", root, "--schema",
                     std::string(RUX_SHELL_UI_SOURCE_ROOT) +
                         "/libraries/drivers/tests/testdata/install/Drivers/Schema"};
        make.args.insert(make.args.end(), projectArgs.begin(), projectArgs.end());
        make.stdout_fd = Rux::kNullStream;
        Rux::Process maker = Rux::Process::Spawn(make);
        EXPECT_TRUE(program_wait::Ended(maker, std::chrono::seconds(180)));
        EXPECT_EQ(maker.ExitCode().value_or(99), 0u);
        GiveTheFirstAnswersTime();
    }

    // A run on the project an earlier run wrote under root (a restart).
    struct Existing
    {};
    ControllerRun(const std::string& root, Existing) : m_root(root), m_store(SettingsStoreOf(root))
    {
        GiveTheFirstAnswersTime();
    }
    ControllerRun(const ControllerRun&) = delete;
    ControllerRun& operator=(const ControllerRun&) = delete;

    // The folder of the run's settings store.
    static std::string SettingsStoreOf(const std::string& root) { return root + "/config"; }

    // A dozen sanitized stand-ins start at once: on a loaded machine one may
    // take longer than the program's 8 s for its first answer, which the
    // program takes as a crash, or than the 20 s its displays get to start
    // and its modules to answer the exit. The settings store open now gives
    // each of those waits minutes (each ends at its answer) to the program,
    // which reads them under its own name: "Controller" started as a
    // process, this test program's name when it runs in this process (a
    // module it ends there is a crash too, and the close then ends the test
    // process with exit 3); a test of one of these time-outs writes its own
    // value after this.
    static void GiveTheFirstAnswersTime()
    {
        for (const std::string& name : {std::string("Controller"), std::string(GetProgramName().GetString())})
        {
            CRUXRegistry program(name.c_str(), 2, 1);
            program.WriteUInt("Init Command Timeout [ms]", kProgramWaitMs);
            program.WriteUInt("Display Startup Timeout [s]", kProgramWaitMs / 1000);
            program.WriteUInt("Exit Command Timeout [ms]", kProgramWaitMs);
        }
    }
    // The program's own waits for its modules, as the harness sets them.
    static constexpr unsigned kProgramWaitMs = 120000;

    const std::string& Root() const { return m_root; }
    std::string Database() const { return m_root + "/project/Database/Demo.db"; }
    std::string ProjectSettings() const { return m_root + "/project/Project.rps"; }
    std::string Log() const { return m_root + "/controller.log"; }

    // The demonstration's recording, and the arguments that replay it.
    std::string Recording() const { return m_root + "/project/Database/Demo_Line1_0001.db"; }
    std::vector<std::string> ReplayArgs() const
    {
        return {"--mode=Process", "--database=" + Recording(), "--project-settings=" + ProjectSettings()};
    }

    // The arguments of an online start on the demonstration database.
    std::vector<std::string> OnlineArgs() const
    {
        return {"--mode=Online", "--database=" + Database(), "--project-settings=" + ProjectSettings()};
    }

    // Starts the program with these arguments (its output goes to Log()).
    Rux::Process Start(const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& extraEnv = {}) const
    {
        Rux::SpawnOptions options;
        options.program = RUX_CONTROLLER;
        options.args = args;
        std::vector<std::string> env = Rux::CurrentEnvironment();
        Rux::SetEnvironmentEntry(env, "QT_QPA_PLATFORM", "offscreen");
        Rux::SetEnvironmentEntry(env, "RUX_INSTALL_DIR", m_root + "/install");
        Rux::SetEnvironmentEntry(env, "RUX_MACHINE_DATA", m_root + "/machine");
        for (const auto& [name, value] : extraEnv)
            Rux::SetEnvironmentEntry(env, name, value);
        options.environment = env;
        options.output_log = Log();
        Rux::Process controller = Rux::Process::Spawn(options);
        EXPECT_TRUE(controller.Valid());
        return controller;
    }

    // Adds the program's running children to the set: its modules and
    // displays. Not the sanitizer runtime's symbolizer, which Clang's
    // ThreadSanitizer starts in the program to name the frames of a report it
    // then suppresses (Qt's own races): the runtime ends it when the program
    // has ended, not before.
    static void CollectChildren(Rux::Process& controller, std::set<pid_t>& children)
    {
        for (pid_t pid : Rux::ListProcessIds())
            if (Rux::ParentProcessIdOf(pid) == controller.Pid() &&
                Rux::ProcessExecutableName(pid).rfind("llvm-symbolizer", 0) != 0)
                children.insert(pid);
    }

    // The driver module among the children (its command line names it); 0
    // when none of them is.
    static pid_t DriverAmong(const std::set<pid_t>& children)
    {
        for (pid_t pid : children)
            if (ReadAll("/proc/" + std::to_string(pid) + "/cmdline").find("Driver") != std::string::npos)
                return pid;
        return 0;
    }

    // Waits until the worker has started its first module (a loaded machine
    // may take seconds to load the program itself); false if it never did.
    static bool WaitForFirstModule(Rux::Process& controller, std::set<pid_t>& children,
                                   std::chrono::seconds limit = std::chrono::seconds(120))
    {
        return program_wait::Until(
            [&] {
                CollectChildren(controller, children);
                return !children.empty();
            },
            limit, &controller);
    }

    // Waits until the program's start has ended (it runs offscreen and says
    // so on its terminal, its log, once the start is over); false if it never
    // did. Its first module may run long before: the start opens its
    // displays and the worker starts the modules while the start still
    // runs, and a close asked for then ends the start instead (exit code 1).
    // The log may hold earlier runs of the same root: only what follows
    // `from` (its size before this start) counts.
    static bool WaitForTheStartsEnd(Rux::Process& controller, const std::string& log,
                                    std::chrono::seconds limit = std::chrono::seconds(120), size_t from = 0)
    {
        return program_wait::Until(
            [&log, from] {
                const std::string text = ReadAll(log);
                return text.size() > from && text.find(kStartEndedText, from) != std::string::npos;
            },
            limit, &controller);
    }

    // Waits until the worker has started its first module and then until
    // the start has ended (WaitForFirstModule, WaitForTheStartsEnd: each
    // within the limit, the log counted from `from`). A failure names the
    // step that did not come, with what the log took since `from`.
    static ::testing::AssertionResult WaitForTheStart(Rux::Process& controller, const std::string& log,
                                                      std::set<pid_t>& children,
                                                      std::chrono::seconds limit = std::chrono::seconds(120),
                                                      size_t from = 0)
    {
        const char* missed = nullptr;
        if (!WaitForFirstModule(controller, children, limit))
            missed = "no module was started";
        else if (!WaitForTheStartsEnd(controller, log, limit, from))
            missed = "the start did not end";
        if (!missed)
            return ::testing::AssertionSuccess();
        const std::string text = ReadAll(log);
        return ::testing::AssertionFailure() << missed << "; the log since this start:\n"
                                             << (from < text.size() ? text.substr(from) : std::string());
    }

    // Starts online (with the extra environment, as Start takes it) and
    // waits for the start as WaitForTheStart does; what the log held before
    // this start does not count.
    ::testing::AssertionResult StartOnline(Rux::Process& controller, std::set<pid_t>& children,
                                           const std::vector<std::pair<std::string, std::string>>& extraEnv = {},
                                           std::chrono::seconds limit = std::chrono::seconds(120)) const
    {
        const size_t logged = ReadAll(Log()).size();
        controller = Start(OnlineArgs(), extraEnv);
        return WaitForTheStart(controller, Log(), children, limit, logged);
    }

    // Lets the program run, collecting its children.
    static void RunOn(Rux::Process& controller, std::set<pid_t>& children, std::chrono::milliseconds runTime)
    {
        const auto end = std::chrono::steady_clock::now() + runTime;
        while (std::chrono::steady_clock::now() < end && controller.IsRunning())
        {
            CollectChildren(controller, children);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // Asks the program to close as the desktop asks at log-out; its exit code.
    // A program that is not running is sent nothing: the id of one that never
    // started is -1, which would signal every process of this user.
    static std::optional<uint32_t> Close(Rux::Process& controller)
    {
        const bool running = controller.IsRunning();
        EXPECT_TRUE(running) << "ended before it was asked to";
        if (running)
            ::kill(controller.Pid(), SIGTERM);
        EXPECT_TRUE(program_wait::Ended(controller, std::chrono::seconds(180)));
        return controller.ExitCode();
    }

    // Starts online, lets it run, then asks it to close; the exit code.
    std::optional<uint32_t> RunFor(std::chrono::milliseconds runTime, std::set<pid_t>& children)
    {
        const size_t logged = ReadAll(Log()).size();
        Rux::Process controller = Start(OnlineArgs());
        WaitForFirstModule(controller, children);
        EXPECT_TRUE(WaitForTheStartsEnd(controller, Log(), std::chrono::seconds(120), logged)) << ReadAll(Log());
        RunOn(controller, children, runTime);
        return Close(controller);
    }

private:
    // What the program says on its terminal once its start has ended offscreen.
    static constexpr const char* kStartEndedText = "Controller runs without a display (offscreen)";

    std::string m_root;
    shell_test::ScopedSettingsStore m_store;
};

// The wait rux-remote is given for the program to take a command (--wait-ms:
// the tool waits no longer than the taking), as the load of the moment
// stretches it.
inline std::string TakingWaitMs(std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    return std::to_string(program_wait::Stretched(limit).count());
}

// Whether the tool's arguments give its wait themselves.
inline bool GivesItsWait(const std::vector<std::string>& args)
{
    return std::find(args.begin(), args.end(), "--wait-ms") != args.end();
}

// rux-remote with the arguments (a command returns once the program took
// it; a loaded machine may take long to start the program's loop); its exit
// code, -1 when it did not end. A command or key whose arguments give no
// --wait-ms gets TakingWaitMs().
// What the tool said on its terminal (output and errors) goes to `said` when
// given.
inline int Remote(std::vector<std::string> args, std::string* said = nullptr)
{
    if ((args.front() == "cmd" || args.front() == "key") && !GivesItsWait(args))
        args.insert(args.end(), {"--wait-ms", TakingWaitMs()});
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = std::move(args);
    std::FILE* output = said ? std::tmpfile() : nullptr;
    if (output)
        options.stdout_fd = options.stderr_fd = ::fileno(output);
    Rux::Process tool = Rux::Process::Spawn(options);
    // The tool waits for its answer as long as the program runs and says the
    // command is under way: this bounds a hang of either.
    const bool ended = program_wait::Ended(tool, std::chrono::seconds(120));
    if (output)
    {
        said->clear();
        std::rewind(output);
        for (int c; (c = std::fgetc(output)) != EOF;)
            said->push_back(char(c));
        std::fclose(output);
    }
    if (!ended)
        return -1;
    return int(tool.ExitCode().value_or(99));
}

// The program's debug log in the project's log folder.
class ProgramLog
{
public:
    explicit ProgramLog(const std::string& root) : m_path(root + "/project/LogFiles/Controller.log") {}
    std::string Text() const { return ReadAll(m_path); }
    size_t Count(const std::string& part) const
    {
        const std::string text = Text();
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
    // Waits until the part is in the log `times` times (up to the limit).
    bool WaitFor(const std::string& part, size_t times = 1, std::chrono::seconds limit = std::chrono::seconds(60)) const
    {
        return program_wait::Until([&] { return Count(part) >= times; }, limit);
    }

private:
    std::string m_path;
};

// The line the program's debug log writes for a notification it handled.
inline std::string Notification(int id)
{
    return "notification " + std::to_string(id) + "\n";
}

inline bool ChildAlive(pid_t pid)
{
    // An ended module that the program's end handed to init stays a zombie
    // until init reaps it: it has ended all the same.
    if (::kill(pid, 0) != 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}
// Ends the program when a test stops early, so that no run outlives its test.
struct sEndsWithTest
{
    Rux::Process& controller;
    ~sEndsWithTest()
    {
        if (controller.IsRunning())
        {
            ::kill(controller.Pid(), SIGKILL);
            program_wait::Ended(controller, std::chrono::seconds(10));
        }
    }
};
// The environment that gives the program (and its modules) a full file
// system below the folders, while the flag file exists: the preloaded
// full-disk library (tests/full_disk). The sanitizer runtime is not the
// first library then, which it is told to accept.
inline std::vector<std::pair<std::string, std::string>>
FullDiskEnvironment(const std::vector<std::string>& folders, const std::string& flag, const std::string& standInArgs)
{
    std::string list;
    for (const std::string& folder : folders)
        list += (list.empty() ? "" : ":") + std::filesystem::weakly_canonical(folder).string();
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    return {
        {"LD_PRELOAD", RUX_FULL_DISK_LIBRARY},
        {"RUX_FULL_DISK_FOLDERS", list},
        {"RUX_FULL_DISK_WHILE", flag},
        {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + (sanitizer ? ":" : "") + "verify_asan_link_order=0"},
        {"RUX_STAND_IN_ARGS", standInArgs}};
}
} // namespace controller_run
