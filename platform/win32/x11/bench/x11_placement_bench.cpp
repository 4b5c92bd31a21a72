// What reading the placements of 20 display windows costs the worker's
// display pass on X11, beside the least that work can cost: one bare
// geometry round trip per window. Both run in the same process against the
// same private X server (Xvfb) with openbox managing the windows.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "platform/win32/x11/X11WindowFinder.h"
#include "platform/win32/x11/tests/private_desktop.h"

namespace
{
constexpr int kDisplays = 20;

// The desktop starts with openbox ready to manage windows (a window mapped
// before that stays unmanaged), then 20 windows of this process appear.
struct Desktop
{
    X11Test::PrivateDesktop desktop{"1280x1024x24"};
    xcb_connection_t* c = nullptr;
    std::vector<xcb_window_t> windows;
    std::unique_ptr<Rux::X11::CX11WindowFinder> finder;

    Desktop()
    {
        if (desktop.Display().empty())
            return;
        c = xcb_connect(desktop.Display().c_str(), nullptr);
        if (xcb_connection_has_error(c))
            return;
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
        finder = Rux::X11::CX11WindowFinder::Connect(desktop.Display().c_str());
        if (!finder || !X11Test::Eventually([&] { return finder->WindowsOfProcess(::getpid()).size() == kDisplays; }))
            finder.reset();
    }
    ~Desktop()
    {
        finder.reset();
        if (c)
            xcb_disconnect(c);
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
    if (!d.finder)
    {
        state.SkipWithError("Xvfb and openbox are needed");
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
