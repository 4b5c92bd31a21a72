#pragma once
// Other programs' windows on an X11 desktop, found and placed through the
// window manager's EWMH properties and requests: a process's windows are the
// managed clients whose _NET_WM_PID names it; a placement is the window's
// frame on the root window with its state from _NET_WM_STATE; placements
// are applied with _NET_MOVERESIZE_WINDOW, WM_CHANGE_STATE and _NET_WM_STATE
// requests, which the window manager carries out. As with a placement on
// Windows, the rectangle is the window's restored one even while it is
// minimised or maximised: X11 keeps none, so the finder remembers the last
// one it read or applied; and a minimised window still counts as visible. The finder keeps a
// connection of its own, so the worker's calls never wait on the user
// interface's event loop.
//
// Wayland lets no program find or move another's windows: there the finder
// is not installed (under XWayland it works as far as the compositor honours
// EWMH).
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/Process.h"
#include "platform/win32/x11/X11Properties.h"

struct xcb_connection_t;

namespace Rux::X11
{
class CX11WindowFinder final : public IWindowFinder
{
public:
    // A finder on the display (null: $DISPLAY); null when no X server answers.
    static std::unique_ptr<CX11WindowFinder> Connect(const char* display = nullptr);
    ~CX11WindowFinder() override;
    CX11WindowFinder(const CX11WindowFinder&) = delete;
    CX11WindowFinder& operator=(const CX11WindowFinder&) = delete;

    std::vector<WindowHandle> WindowsOfProcess(pid_t pid) override;
    bool IsWindow(WindowHandle window) override;
    bool IsWindowVisible(WindowHandle window) override;
    std::string WindowTitle(WindowHandle window) override;
    bool GetPlacement(WindowHandle window, WINDOWPLACEMENT& placement) override;
    bool SetPlacement(WindowHandle window, const WINDOWPLACEMENT& placement) override;
    // Hiding withdraws the window (unmapped, so neither shown nor minimised);
    // showing maps it again and asks the window manager to raise it.
    bool ShowWindow(WindowHandle window, int showCmd) override;

    // The work areas of the monitors: each monitor's rectangle (RandR) cut
    // to the desktop's work area; the work area alone without RandR.
    std::vector<RECT> MonitorWorkAreas();

private:
    struct sAtoms;
    explicit CX11WindowFinder(xcb_connection_t* connection, int screen);
    std::vector<uint8_t> Property(uint32_t window, uint32_t atom, uint32_t type, sProperty& out, uint32_t maxWords);
    void SendRootMessage(uint32_t window, uint32_t type, const uint32_t (&data)[5]);
    bool FrameRect(uint32_t window, RECT& rect);
    int ShowState(uint32_t window);
    bool IsMaximised(uint32_t window);
    // _NET_CLIENT_LIST, read again after the window manager changed it.
    const std::vector<uint32_t>& Clients();
    // The restored rectangle: remembered while the window is not normal.
    void RememberNormal(uint32_t window, const RECT& rect);

    std::mutex m_mutex;
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    std::unique_ptr<sAtoms> m_atoms;
    std::map<uint32_t, RECT> m_normal;
    std::map<uint32_t, uint32_t> m_pids; // client window -> its _NET_WM_PID
    std::vector<uint32_t> m_clients;
    bool m_clientsKnown = false;
};

// Whether the process runs on an X11 display ($DISPLAY set, not Wayland-only).
bool HasX11Display();
} // namespace Rux::X11
