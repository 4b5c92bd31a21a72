// What the worker's display pass costs on an X11 desktop: one DMUpdate over
// 20 stand-in displays whose windows openbox manages on a private X server
// (Xvfb), found and read through the X11 window finder, beside the least
// that reading them can cost: one bare geometry round trip per window. Both
// run in the same process against the same server.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Core/displays/bench/pass_clock.h"
#include "Core/displays/tests/display_worker_support.h"
#include "platform/win32/x11/X11WindowFinder.h"
#include "platform/win32/x11/tests/private_desktop.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kX11Displays = 20;

class DesktopScreen : public Rux::IScreenService
{
public:
    std::vector<RECT> Monitors() const override { return {{0, 0, 1280, 1024}}; }
    bool DesktopRect(RECT& rect) const override
    {
        rect = RECT{0, 0, 1280, 1024};
        return true;
    }
};

// The finder is installed only while a benchmark of this file runs: the
// display channel's benchmark beside it installs its own.
class UseFinder
{
public:
    explicit UseFinder(Rux::IWindowFinder* finder) : m_previous(&Rux::GetWindowFinder())
    {
        Rux::SetWindowFinder(finder);
    }
    ~UseFinder() { Rux::SetWindowFinder(m_previous); }

private:
    Rux::IWindowFinder* m_previous;
};

struct X11Fleet
{
    fs::path root;
    std::unique_ptr<X11Test::PrivateDesktop> desktop;
    std::unique_ptr<Rux::X11::CX11WindowFinder> finder;
    std::unique_ptr<DspTest::TestWorker> worker;
    xcb_connection_t* c = nullptr;
    std::vector<xcb_window_t> windows;

    X11Fleet()
    {
        desktop = std::make_unique<X11Test::PrivateDesktop>("1280x1024x24");
        if (desktop->Display().empty())
            return;
        finder = Rux::X11::CX11WindowFinder::Connect();
        c = xcb_connect(desktop->Display().c_str(), nullptr);
        if (!finder || xcb_connection_has_error(c))
            return;
        char tmpl[] = "/tmp/rux-dspx11bench-XXXXXX";
        root = mkdtemp(tmpl);
        setenv("RUX_IPC_DIR", (root / "objects").c_str(), 1);
        fs::create_directories(root / "bin");
        fs::create_symlink(RUX_STAND_IN_MODULE, root / "bin" / GetDisplayKindProgram(12, false).str());
        Rux::SetScreenService(std::make_shared<DesktopScreen>());
        UseFinder use(finder.get());
        worker = std::make_unique<DspTest::TestWorker>(root / "bin", root / "Display");
        worker->Change([](dm::CSet& set) {
            set = dm::CSet("Bench", "", true);
            for (int i = 0; i < kX11Displays; ++i)
            {
                dm::CDisplay d(12, CString("Display " + std::to_string(i)), true, true);
                d.m_rcNormal = RECT{(i % 5) * 250, (i / 5) * 250, (i % 5) * 250 + 240, (i / 5) * 250 + 240};
                set.AddDisplay(d);
            }
        });
        // Up, placed and written back: from here on every pass is idle.
        auto placed = [&] {
            int n = 0;
            for (const auto& r : worker->RunningDisplays())
                n += r->m_placementApplied && r->m_placement.showCmd == 1 ? 1 : 0;
            return n == kX11Displays;
        };
        if (!worker->PumpUntil(placed, 60000))
            return;
        worker->PumpUntil([] { return false; }, 1500);
        for (const auto& r : worker->RunningDisplays())
            for (Rux::WindowHandle w : finder->WindowsOfProcess(pid_t(r->m_process->GetProcessId())))
                windows.push_back(xcb_window_t(w));
    }
    ~X11Fleet()
    {
        worker.reset();
        finder.reset();
        if (c)
            xcb_disconnect(c);
        desktop.reset();
        std::error_code ec;
        if (!root.empty())
            fs::remove_all(root, ec);
    }
    bool Ready() const { return windows.size() == kX11Displays; }
};

X11Fleet& TheX11Fleet()
{
    static X11Fleet fleet;
    return fleet;
}

void BM_X11IdleDisplayUpdate(benchmark::State& state)
{
    X11Fleet& fleet = TheX11Fleet();
    if (!fleet.Ready())
    {
        state.SkipWithError("Xvfb and openbox are needed, and 20 displays placed on them");
        return;
    }
    UseFinder use(fleet.finder.get());
    Rux::platform::ManualClockService& clock = DspBench::PassClock();
    Rux::platform::ScopedClockService scope(clock);
    const int changes = fleet.worker->Snapshot().m_changeCount;
    for (auto _ : state)
    {
        clock.Advance(std::chrono::milliseconds(250));
        fleet.worker->DMUpdate();
    }
    if (fleet.worker->Snapshot().m_changeCount != changes || fleet.worker->RunningDisplays().size() != kX11Displays)
        state.SkipWithError("the passes were not idle");
}
BENCHMARK(BM_X11IdleDisplayUpdate)->Unit(benchmark::kMicrosecond);

// The baseline: one geometry request and its reply per display window.
void BM_X11BareGeometryRoundTrips(benchmark::State& state)
{
    X11Fleet& fleet = TheX11Fleet();
    if (!fleet.Ready())
    {
        state.SkipWithError("Xvfb and openbox are needed, and 20 displays placed on them");
        return;
    }
    for (auto _ : state)
        for (xcb_window_t w : fleet.windows)
        {
            xcb_get_geometry_reply_t* r = xcb_get_geometry_reply(fleet.c, xcb_get_geometry(fleet.c, w), nullptr);
            benchmark::DoNotOptimize(r);
            std::free(r);
        }
}
BENCHMARK(BM_X11BareGeometryRoundTrips)->Unit(benchmark::kMicrosecond);
} // namespace
