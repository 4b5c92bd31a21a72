// The worker's display side on an X11 desktop: stand-in display programs
// started with a set on a private X server (Xvfb) with openbox, their
// windows found through the X11 window finder, placed, minimised, maximised
// and restored as the set says, an operator's move written back into the set
// and a window closed by its operator leaving the display inactive.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Core/displays/tests/display_worker_support.h"
#include "platform/win32/x11/X11WindowFinder.h"
#include "platform/win32/x11/tests/private_desktop.h"

namespace fs = std::filesystem;

namespace
{
// The private desktop's one monitor.
class OneMonitor : public Rux::IScreenService
{
public:
    std::vector<RECT> Monitors() const override { return {{0, 0, 1024, 768}}; }
    bool DesktopRect(RECT& rect) const override
    {
        rect = RECT{0, 0, 1024, 768};
        return true;
    }
};

std::string Text(const WINDOWPLACEMENT& wp)
{
    const RECT& r = wp.rcNormalPosition;
    return std::to_string(wp.showCmd) + ":" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom);
}
std::string Text(int showCmd, const RECT& r)
{
    WINDOWPLACEMENT wp{};
    wp.showCmd = UINT(showCmd);
    wp.rcNormalPosition = r;
    return Text(wp);
}

// How many pixels of the window's top band are not its white background:
// none while the window is blank.
int DrawnPixels(const std::string& display, uint32_t window)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    int drawn = 0;
    if (!xcb_connection_has_error(c))
    {
        xcb_get_image_reply_t* image =
            xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, 300, 60, ~0u), nullptr);
        if (image && image->depth == 24 && xcb_get_image_data_length(image) == 300 * 60 * 4)
        {
            const uint8_t* data = xcb_get_image_data(image);
            for (int i = 0; i < 300 * 60; ++i)
            {
                uint32_t pixel = 0;
                std::memcpy(&pixel, data + 4 * i, 4);
                drawn += (pixel & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
            }
        }
        std::free(image);
    }
    xcb_disconnect(c);
    return drawn;
}
} // namespace

TEST(DisplayWorkerX11, StandInWindowsFollowTheSet)
{
    X11Test::PrivateDesktop desktop;
    if (desktop.Display().empty())
        GTEST_SKIP() << "Xvfb and openbox are needed (scripts/bootstrap installs them)";
    std::unique_ptr<Rux::X11::CX11WindowFinder> finder = Rux::X11::CX11WindowFinder::Connect();
    ASSERT_NE(finder, nullptr);
    // A folder of this run's own: runs side by side never share one.
    std::string folder = (fs::path(testing::TempDir()) / "dspworker_x11_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const fs::path root = folder;
    fs::create_directories(root / "bin");
    for (int kind : {3, 12})
        fs::create_symlink(RUX_STAND_IN_MODULE, root / "bin" / GetDisplayKindProgram(kind, false).str());
    Rux::SetWindowFinder(finder.get());
    const std::shared_ptr<Rux::IScreenService> previousScreens = Rux::GetScreenService();
    Rux::SetScreenService(std::make_shared<OneMonitor>());
    struct Restore
    {
        std::shared_ptr<Rux::IScreenService> screens;
        fs::path root;
        ~Restore()
        {
            Rux::SetWindowFinder(nullptr);
            Rux::SetScreenService(screens);
            std::error_code ec;
            fs::remove_all(root, ec);
        }
    } restore{previousScreens, root};

    DspTest::TestWorker worker(root / "bin", root / "Display");
    const RECT navRect{100, 120, 500, 420}, gaugeRect{540, 100, 940, 400};
    worker.Change([&](dm::CSet& set) {
        set = dm::CSet("Deck", "", true);
        dm::CDisplay nav(12, "Nav", true, true), gauge(3, "Gauge", true, true);
        nav.m_rcNormal = navRect;
        gauge.m_rcNormal = gaugeRect;
        gauge.m_showState = dm::kShowMinimized;
        set.AddDisplay(nav);
        set.AddDisplay(gauge);
    });
    ASSERT_TRUE(worker.PumpUntil([&] { return worker.RunningDisplays().size() == 2; }));
    auto windowOf = [&](int kind, const char* title) -> Rux::WindowHandle {
        const sDspEntry* entry = worker.Running(kind, title);
        if (!entry || !entry->m_process)
            return 0;
        const std::vector<Rux::WindowHandle> windows =
            finder->WindowsOfProcess(pid_t(entry->m_process->GetProcessId()));
        return windows.size() == 1 ? windows.front() : 0;
    };
    auto placement = [&](int kind, const char* title) {
        WINDOWPLACEMENT wp{};
        const Rux::WindowHandle w = windowOf(kind, title);
        if (!w || !finder->GetPlacement(w, wp))
            return std::string("none");
        return Text(wp);
    };
    // What the worker last read of a window: a change of the set made before
    // the worker has read the window's latest placement is taken back by that
    // read, as an operator's move would be, so each step waits for both.
    auto settled = [&](int kind, const char* title, const std::string& expected) {
        const sDspEntry* entry = worker.Running(kind, title);
        return entry && Text(entry->m_placement) == expected && placement(kind, title) == expected;
    };
    // Each stand-in shows one window with the display's title, which the
    // worker places as the set says.
    ASSERT_TRUE(worker.PumpUntil([&] { return windowOf(12, "Nav") && windowOf(3, "Gauge"); }, 20000));
    EXPECT_EQ(finder->WindowTitle(windowOf(12, "Nav")), "Nav");
    EXPECT_EQ(finder->WindowTitle(windowOf(3, "Gauge")), "Gauge");
    // ... and says so in the window, with what runs behind it: not blank.
    int drawn = 0;
    for (int attempt = 0; attempt < 100 && drawn <= 200; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        drawn = DrawnPixels(desktop.Display(), uint32_t(windowOf(12, "Nav")));
    }
    EXPECT_GT(drawn, 200);
    EXPECT_TRUE(worker.PumpUntil(
        [&] {
            return settled(12, "Nav", Text(dm::kShowNormal, navRect)) &&
                   settled(3, "Gauge", Text(dm::kShowMinimized, gaugeRect));
        },
        10000))
        << placement(12, "Nav") << " " << placement(3, "Gauge");

    // From the dialog's show-state commands: maximise one, restore the other.
    worker.Change([](dm::CSet& set) {
        set.FindDisplay("Nav", 12)->m_showState = dm::kShowMaximized;
        set.FindDisplay("Gauge", 3)->m_showState = dm::kShowNormal;
    });
    EXPECT_TRUE(worker.PumpUntil(
        [&] {
            return settled(12, "Nav", Text(dm::kShowMaximized, navRect)) &&
                   settled(3, "Gauge", Text(dm::kShowNormal, gaugeRect));
        },
        10000))
        << placement(12, "Nav") << " " << placement(3, "Gauge");
    // Minimised, then restored to its own rectangle.
    worker.Change([](dm::CSet& set) { set.FindDisplay("Nav", 12)->m_showState = dm::kShowMinimized; });
    EXPECT_TRUE(worker.PumpUntil([&] { return settled(12, "Nav", Text(dm::kShowMinimized, navRect)); }, 10000))
        << placement(12, "Nav");
    worker.Change([](dm::CSet& set) { set.FindDisplay("Nav", 12)->m_showState = dm::kShowNormal; });
    EXPECT_TRUE(worker.PumpUntil([&] { return settled(12, "Nav", Text(dm::kShowNormal, navRect)); }, 10000))
        << placement(12, "Nav");

    // The operator moves a window through the window manager: the set follows.
    xcb_connection_t* c = xcb_connect(desktop.Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const uint32_t gaugeWindow = uint32_t(windowOf(3, "Gauge"));
    X11Test::AskWindowManager(c, gaugeWindow, "_NET_MOVERESIZE_WINDOW",
                              {1u | (0xFu << 8) | (2u << 12), 40, 60, 320, 240});
    EXPECT_TRUE(worker.PumpUntil(
        [&] {
            const dm::CSet set = worker.Snapshot();
            const RECT& r = set.FindDisplay("Gauge", 3)->m_rcNormal;
            return r.left == 40 && r.top == 60;
        },
        10000));

    // The operator closes it: the display ends and the set shows it closed.
    X11Test::AskWindowManager(c, gaugeWindow, "_NET_CLOSE_WINDOW", {0, 2, 0, 0, 0});
    EXPECT_TRUE(worker.PumpUntil(
        [&] { return !worker.Snapshot().FindDisplay("Gauge", 3)->m_active && !worker.Running(3, "Gauge"); }, 10000));
    xcb_disconnect(c);
}
