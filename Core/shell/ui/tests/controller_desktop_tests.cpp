// The Controller on a desktop (a private X server with a window manager), as
// an operator meets it: what it tells in a box is on the screen, and the box
// holds the program where the operator has to read it first.
#include "Core/app/DatabaseLock.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/BoxNotice.h"
#include "platform/win32/x11/X11WindowFinder.h"
#include "platform/win32/x11/tests/private_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

using controller_run::ControllerRun;

namespace controller_desktop
{
// The program shows its windows on the private desktop. The window system's
// libraries keep caches they never free; leak checks are the offscreen
// tests' part.
std::vector<std::pair<std::string, std::string>> DesktopEnvironment()
{
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    return {{"QT_QPA_PLATFORM", "xcb"},
            {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + (sanitizer ? ":" : "") + "detect_leaks=0"}};
}

// The titles of the program's visible windows, one a line.
std::string Titles(Rux::X11::CX11WindowFinder& finder, pid_t pid)
{
    std::string titles;
    for (Rux::WindowHandle w : finder.WindowsOfProcess(pid))
        if (finder.IsWindowVisible(w))
            titles += "'" + finder.WindowTitle(w) + "'\n";
    return titles;
}

// Waits until the program shows a window whose title holds the text; 0 when
// it does not within the limit or the program ends.
Rux::WindowHandle WaitForWindow(Rux::X11::CX11WindowFinder& finder, Rux::Process& program, const std::string& title,
                                std::chrono::seconds limit)
{
    program_wait::Limit end(limit);
    while (program.IsRunning() && !end.Spent())
    {
        for (Rux::WindowHandle w : finder.WindowsOfProcess(program.Pid()))
            if (finder.IsWindowVisible(w) && finder.WindowTitle(w).find(title) != std::string::npos)
                return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

std::string ReadLog(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace controller_desktop

// Each test has a desktop of its own and finds the program's windows on it.
class ControllerOnDesktop : public testing::Test
{
protected:
    void SetUp() override
    {
        if (desktop.Display().empty())
            GTEST_SKIP() << "Xvfb and openbox are needed (scripts/bootstrap installs them)";
        finder = Rux::X11::CX11WindowFinder::Connect(desktop.Display().c_str());
        ASSERT_NE(finder, nullptr);
    }
    X11Test::PrivateDesktop desktop;
    std::unique_ptr<Rux::X11::CX11WindowFinder> finder;
};

// An essential module that dies: the operator is told which one in a box
// while the main window is still up, and the window closes once the box is
// answered (here with the close box of its title bar), with the exit code of
// a crash.
TEST_F(ControllerOnDesktop, ACrashedModuleIsToldOnScreenBeforeTheWindowCloses)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/crash-on-desktop";
    ControllerRun run(root);
    Rux::Process controller = run.Start(run.OnlineArgs(), controller_desktop::DesktopEnvironment());
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    ControllerRun::RunOn(controller, children, std::chrono::seconds(4));
    ASSERT_TRUE(controller.IsRunning());
    const pid_t driver = ControllerRun::DriverAmong(children);
    ASSERT_NE(driver, 0);
    const size_t windowsBefore = finder->WindowsOfProcess(controller.Pid()).size();
    ASSERT_GE(windowsBefore, 1u) << "the main window is not on the desktop";
    ASSERT_EQ(::kill(driver, SIGKILL), 0);

    const Rux::WindowHandle box =
        controller_desktop::WaitForWindow(*finder, controller, "Error", std::chrono::seconds(60));
    ASSERT_NE(box, 0u) << "no box before the program ended; its windows:\n"
                       << controller_desktop::Titles(*finder, controller.Pid()) << "output:\n"
                       << controller_desktop::ReadLog(run.Log());
    // The box holds the program: the main window stays while it is open.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(controller.IsRunning()) << "the program ended under its box";
    EXPECT_GE(finder->WindowsOfProcess(controller.Pid()).size(), windowsBefore + 1)
        << controller_desktop::Titles(*finder, controller.Pid());

    xcb_connection_t* c = xcb_connect(desktop.Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    // As an operator clicks again when a loaded desktop missed the click.
    for (int click = 0; click < 20 && controller.IsRunning(); ++click)
    {
        X11Test::AskWindowManager(c, uint32_t(box), "_NET_CLOSE_WINDOW", {0, 2, 0, 0, 0});
        controller.Wait(3000);
    }
    xcb_disconnect(c);
    ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(10)))
        << "the program stayed up once the box was answered; its windows:\n"
        << controller_desktop::Titles(*finder, controller.Pid()) << "output:\n"
        << controller_desktop::ReadLog(run.Log());
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(3u));
    const std::string output = controller_desktop::ReadLog(run.Log());
    EXPECT_NE(output.find("Unfortunately an essential Process ("), std::string::npos) << output;
}

// A named-object folder that other users may enter ends the start: the
// reason is on the screen and on the terminal. SIGTERM while that box is open
// closes it and ends the start (exit code 1) instead of waiting for the
// operator.
TEST_F(ControllerOnDesktop, AnOpenNamedObjectFolderIsShownAndSigtermEndsTheStart)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/open-ipc-folder";
    ControllerRun run(root);
    const std::string folder = root + "/ipc";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    std::vector<std::pair<std::string, std::string>> env = controller_desktop::DesktopEnvironment();
    env.emplace_back("RUX_IPC_DIR", folder);
    Rux::Process controller = run.Start(run.OnlineArgs(), env);

    const Rux::WindowHandle box = controller_desktop::WaitForWindow(*finder, controller, "", std::chrono::seconds(60));
    ASSERT_NE(box, 0u) << "no box before the program ended:\n" << controller_desktop::ReadLog(run.Log());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(controller.IsRunning());
    ASSERT_EQ(::kill(controller.Pid(), SIGTERM), 0);
    ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(20))) << "SIGTERM left the box open";
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(1u));
    const std::string output = controller_desktop::ReadLog(run.Log());
    EXPECT_NE(output.find("Named object folder " + folder + " is open to other users"), std::string::npos) << output;
}

// A database another program holds: the program opens it read only and says
// so in a box, which holds it. A remote command meanwhile is not taken, and
// rux-remote says that the controller waits at its box, with the box's words.
TEST_F(ControllerOnDesktop, ARemoteCommandToAControllerAtItsBoxSaysSo)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/box-holds-remote";
    std::filesystem::remove_all(root);
    ControllerRun run(root);
    Rux::App::CDatabaseLock other;
    ASSERT_TRUE(other.Acquire(run.Database()));
    Rux::Process controller = run.Start(run.OnlineArgs(), controller_desktop::DesktopEnvironment());
    auto atTheBox = [&] {
        for (const Rux::Win32::sOpenBox& box : Rux::Win32::OpenBoxes())
            if (box.pid == controller.Pid() && box.text.find("has been locked") != std::string::npos)
                return true;
        return false;
    };
    program_wait::Limit until(std::chrono::seconds(60));
    while (!atTheBox() && controller.IsRunning() && !until.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(atTheBox()) << "no read-only box; its windows:\n"
                            << controller_desktop::Titles(*finder, controller.Pid()) << "output:\n"
                            << controller_desktop::ReadLog(run.Log());

    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = {"cmd", "3", "--wait-ms", "2000"};
    std::FILE* output = std::tmpfile();
    options.stdout_fd = options.stderr_fd = ::fileno(output);
    Rux::Process tool = Rux::Process::Spawn(options);
    ASSERT_TRUE(program_wait::Ended(tool, std::chrono::seconds(30)));
    std::string said;
    std::rewind(output);
    for (int c; (c = std::fgetc(output)) != EOF;)
        said.push_back(char(c));
    std::fclose(output);
    EXPECT_EQ(tool.ExitCode(), std::optional<uint32_t>(1u)) << said;
    EXPECT_NE(said.find("the controller (process " + std::to_string(controller.Pid()) + ") waits at its box"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Please notice that current database has been locked,"), std::string::npos) << said;

    ::kill(controller.Pid(), SIGTERM);
    if (!program_wait::Ended(controller, std::chrono::seconds(30)))
        ::kill(controller.Pid(), SIGKILL);
    program_wait::Ended(controller, std::chrono::seconds(10));
}

// The settings store on a full disk, on a desktop where the operator's box
// waits for an answer: a recording name from outside is refused with the
// store's reason at once (exit 3), not when the box is answered; while the
// box stands a manual fix and a Record from outside are carried out, since
// the box holds nothing the worker needs.
TEST_F(ControllerOnDesktop, TheStoresRefusalBoxHoldsNeitherTheAnswerNorTheWorker)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/store-box-remote";
    std::filesystem::remove_all(root);
    ControllerRun run(root);
    {
        CRUXRegistry program("Controller", 2, 1);
        program.WriteInt("Logging Mode", 1);
        program.WriteInt("Logging Level", 3);
    }
    const std::string full = root + "/store-full";
    auto environment = controller_desktop::DesktopEnvironment();
    environment.emplace_back("LD_PRELOAD", RUX_FULL_DISK_LIBRARY);
    environment.emplace_back("RUX_FULL_DISK_FOLDERS",
                             std::filesystem::weakly_canonical(ControllerRun::SettingsStoreOf(root)).string());
    environment.emplace_back("RUX_FULL_DISK_WHILE", full);
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    for (auto& [name, value] : environment)
        if (name == "ASAN_OPTIONS")
            value += std::string(sanitizer || !value.empty() ? ":" : "") + "verify_asan_link_order=0";
    Rux::Process controller = run.Start(run.OnlineArgs(), environment);
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    std::string said;
    ASSERT_EQ(controller_run::Remote({"cmd", "10"}, &said), 0) << said << controller_desktop::ReadLog(run.Log());

    std::ofstream(full).put('x');
    auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(controller_run::Remote({"cmd", "17", "--text", "DiskFull"}, &said), 3) << said;
    EXPECT_NE(said.find("the settings store refused the change"), std::string::npos) << said;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10)) << "answered only later";
    auto atTheBox = [&] {
        for (const Rux::Win32::sOpenBox& box : Rux::Win32::OpenBoxes())
            if (box.pid == controller.Pid() && box.text.find("The settings could not be stored") != std::string::npos)
                return true;
        return false;
    };
    program_wait::Limit until(std::chrono::seconds(30));
    while (!atTheBox() && controller.IsRunning() && !until.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(atTheBox()) << "the operator was not told in a box; its windows:\n"
                            << controller_desktop::Titles(*finder, controller.Pid());

    // The box stands: the worker carries out what comes meanwhile.
    sent = std::chrono::steady_clock::now();
    EXPECT_EQ(controller_run::Remote({"cmd", "10"}, &said), 0) << said;
    EXPECT_EQ(controller_run::Remote({"cmd", "3"}, &said), 0) << said;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(15));
    EXPECT_TRUE(atTheBox());
    const controller_run::ProgramLog log(root);
    EXPECT_TRUE(log.WaitFor(controller_run::Notification(109))) << "recording started";
    EXPECT_EQ(log.Count("Document mutex could not be acquired"), 0u) << log.Text();

    ::kill(controller.Pid(), SIGKILL);
    program_wait::Ended(controller, std::chrono::seconds(10));
}

// The operator closes the window while it records: the close asks to stop the
// recording first and waits at its box. A close without a question then (the
// desktop's log-out, the remote close) answers that box and closes the normal
// way: the recording's pass reaches the session history, as at any close.
class ControllerCloseAtItsBox : public ControllerOnDesktop, public testing::WithParamInterface<bool>
{};

TEST_P(ControllerCloseAtItsBox, ClosesTheNormalWay)
{
    const bool remote = GetParam();
    {
        SCOPED_TRACE(remote ? "remote close" : "SIGTERM");
        const std::string root = shell_test::PrivateHome::Dir() + "/close-at-close-box-" + (remote ? "remote" : "term");
        std::filesystem::remove_all(root);
        ControllerRun run(root);
        CRUXRegistry(0, 0).WriteString("ProjectSettingsFile 9", CString(run.ProjectSettings().c_str()));
        Rux::Process controller = run.Start(run.OnlineArgs(), controller_desktop::DesktopEnvironment());
        std::set<pid_t> children;
        ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
        const Rux::WindowHandle window =
            controller_desktop::WaitForWindow(*finder, controller, " - Controller", std::chrono::seconds(60));
        ASSERT_NE(window, 0u) << controller_desktop::Titles(*finder, controller.Pid()) << "output:\n"
                              << controller_desktop::ReadLog(run.Log());
        ASSERT_EQ(controller_run::Remote({"cmd", "3"}), 0);
        auto atTheBox = [&] {
            for (const Rux::Win32::sOpenBox& box : Rux::Win32::OpenBoxes())
                if (box.pid == controller.Pid() && box.text.find("stop current recording") != std::string::npos)
                    return true;
            return false;
        };
        xcb_connection_t* c = xcb_connect(desktop.Display().c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c));
        program_wait::Limit until(std::chrono::seconds(60));
        // As an operator clicks again when a loaded desktop missed the click.
        while (!atTheBox() && controller.IsRunning() && !until.Spent())
        {
            X11Test::AskWindowManager(c, uint32_t(window), "_NET_CLOSE_WINDOW", {0, 2, 0, 0, 0});
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        }
        xcb_disconnect(c);
        ASSERT_TRUE(atTheBox()) << "no box asks to stop the recording; its windows:\n"
                                << controller_desktop::Titles(*finder, controller.Pid()) << "output:\n"
                                << controller_desktop::ReadLog(run.Log());
        if (remote)
            EXPECT_EQ(controller_run::Remote({"cmd", "14"}), 0);
        else
            ::kill(controller.Pid(), SIGTERM);
        EXPECT_TRUE(program_wait::Ended(controller, std::chrono::seconds(120)))
            << "the close did not go on past its box";
        EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(0u));
        const std::string history =
            controller_desktop::ReadLog(root + "/project/Export/VRX/Session.History.project.xml");
        EXPECT_NE(history.find("<END Time="), std::string::npos) << "the recording's pass is lost\n" << history;
        if (controller.IsRunning())
        {
            ::kill(controller.Pid(), SIGKILL);
            program_wait::Ended(controller, std::chrono::seconds(10));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ControllerOnDesktop, ControllerCloseAtItsBox, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("RemoteClose") : std::string("Sigterm");
                         });
