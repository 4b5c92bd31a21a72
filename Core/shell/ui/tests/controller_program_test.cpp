#include "Core/shell/tests/shell_test_environment.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/SettingsProvider.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// The program as a surveyor starts it, offscreen, on the demonstration
// project, with the stand-in modules; every root of its own.
class ControllerRun
{
public:
    explicit ControllerRun(const std::string& root) : m_root(root)
    {
        Rux::SpawnOptions make;
        make.program = RUX_DEMO_PROJECT;
        make.args = {"--out", root, "--schema", std::string(RUX_SHELL_UI_SOURCE_ROOT) +
                                                    "/libraries/drivers/tests/testdata/install/Drivers/Schema"};
        make.stdout_fd = Rux::kNullStream;
        Rux::Process maker = Rux::Process::Spawn(make);
        EXPECT_TRUE(maker.Wait(60000));
        EXPECT_EQ(maker.ExitCode().value_or(99), 0u);
    }

    // Starts the program, lets it run, then asks it to close; the exit code.
    std::optional<uint32_t> RunFor(std::chrono::milliseconds runTime, std::set<pid_t>& children)
    {
        Rux::SpawnOptions options;
        options.program = RUX_CONTROLLER;
        options.args = {"--mode=Online", "--database=" + m_root + "/project/Database/Demo.db",
                        "--project-settings=" + m_root + "/project/Project.rps"};
        std::vector<std::string> env = Rux::CurrentEnvironment();
        Rux::SetEnvironmentEntry(env, "QT_QPA_PLATFORM", "offscreen");
        Rux::SetEnvironmentEntry(env, "RUX_INSTALL_DIR", m_root + "/install");
        Rux::SetEnvironmentEntry(env, "RUX_MACHINE_DATA", m_root + "/machine");
        options.environment = env;
        options.output_log = m_root + "/controller.log";
        Rux::Process controller = Rux::Process::Spawn(options);
        EXPECT_TRUE(controller.Valid());
        const auto end = std::chrono::steady_clock::now() + runTime;
        while (std::chrono::steady_clock::now() < end && controller.IsRunning())
        {
            for (pid_t pid : Rux::ListProcessIds())
                if (Rux::ParentProcessIdOf(pid) == controller.Pid())
                    children.insert(pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(controller.IsRunning()) << "ended before it was asked to";
        ::kill(controller.Pid(), SIGTERM);
        EXPECT_TRUE(controller.Wait(60000));
        return controller.ExitCode();
    }

private:
    std::string m_root;
};

bool ControllerChildAlive(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}
} // namespace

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
    for (pid_t pid : children)
        EXPECT_FALSE(ControllerChildAlive(pid)) << "stand-in " << pid << " outlived the program";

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
        EXPECT_FALSE(ControllerChildAlive(pid));
}
