#include "Core/shell/tests/shell_test_environment.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/SettingsProvider.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

using controller_run::ControllerRun;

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
        EXPECT_FALSE(controller_run::ChildAlive(pid)) << "stand-in " << pid << " outlived the program";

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
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(picture) && controller.IsRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the file is complete
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 1000u);
    std::ifstream png(picture, std::ios::binary);
    char magic[8] = {};
    png.read(magic, sizeof magic);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}
