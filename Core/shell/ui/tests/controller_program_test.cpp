#include "Core/shell/tests/shell_test_environment.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/SettingsProvider.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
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
