// What reading the placements of 20 display windows costs the worker's
// display pass on X11, beside the least that work can cost: one bare
// geometry round trip per window. Both run in the same process against the
// same private X server (Xvfb) with openbox managing the windows.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/win32/x11/X11WindowFinder.h"

extern char** environ;

namespace
{
constexpr int kDisplays = 20;

struct Desktop
{
    pid_t server = -1, manager = -1;
    xcb_connection_t* c = nullptr;
    std::vector<xcb_window_t> windows;
    std::unique_ptr<Rux::X11::CX11WindowFinder> finder;

    Desktop()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char* server[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                                "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        if (::posix_spawnp(&this->server, "Xvfb", nullptr, nullptr, const_cast<char* const*>(server), environ) != 0)
            return;
        ::close(fds[1]);
        char buffer[16] = {};
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
        ::close(fds[0]);
        if (n <= 0)
            return;
        const std::string display = ":" + std::string(buffer, size_t(n - 1));
        ::setenv("DISPLAY", display.c_str(), 1);
        const char* wm[] = {"openbox", "--sm-disable", nullptr};
        ::posix_spawnp(&manager, "openbox", nullptr, nullptr, const_cast<char* const*>(wm), environ);
        c = xcb_connect(display.c_str(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_intern_atom_reply_t* pidAtom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "_NET_WM_PID"), nullptr);
        const uint32_t pid = uint32_t(::getpid());
        for (int i = 0; i < kDisplays; ++i)
        {
            const xcb_window_t w = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(20 * i), int16_t(20 * i), 400, 300, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, pidAtom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
            xcb_map_window(c, w);
            windows.push_back(w);
        }
        std::free(pidAtom);
        xcb_flush(c);
        finder = Rux::X11::CX11WindowFinder::Connect(display.c_str());
        for (int i = 0; i < 250 && finder && finder->WindowsOfProcess(::getpid()).size() < kDisplays; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~Desktop()
    {
        finder.reset();
        if (c)
            xcb_disconnect(c);
        for (pid_t pid : {manager, server})
            if (pid > 0)
            {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
    }
};

Desktop& TheDesktop()
{
    static Desktop desktop;
    return desktop;
}

// The finder's placement of every display window, as the worker reads them.
void BM_FinderPlacements(benchmark::State& state)
{
    Desktop& d = TheDesktop();
    if (!d.finder)
    {
        state.SkipWithError("Xvfb and openbox are needed");
        return;
    }
    for (auto _ : state)
        for (xcb_window_t w : d.windows)
        {
            WINDOWPLACEMENT wp{};
            benchmark::DoNotOptimize(d.finder->GetPlacement(w, wp));
        }
}
BENCHMARK(BM_FinderPlacements)->Unit(benchmark::kMicrosecond);

// The baseline: one geometry request and its reply per window.
void BM_BareGeometryRoundTrips(benchmark::State& state)
{
    Desktop& d = TheDesktop();
    if (!d.c)
    {
        state.SkipWithError("Xvfb is needed");
        return;
    }
    for (auto _ : state)
        for (xcb_window_t w : d.windows)
        {
            xcb_get_geometry_reply_t* r = xcb_get_geometry_reply(d.c, xcb_get_geometry(d.c, w), nullptr);
            benchmark::DoNotOptimize(r);
            std::free(r);
        }
}
BENCHMARK(BM_BareGeometryRoundTrips)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
