#pragma once
// The display's window on an X11 desktop: a top-level window with the
// display's title, owned by this process (_NET_WM_PID), so that the
// controller's X11 window finder finds it and the window manager places,
// minimises and maximises it as the controller asks. The window manager does
// the placing; the display only keeps the window and hears its operator
// close it (WM_DELETE_WINDOW).
//
// The window says what it is: its title and the lines it is given (what runs
// behind it) stand in it, drawn in the server's "fixed" font.
//
// A display shows one when it runs on an X11 desktop: $DISPLAY is set and
// the controller's Qt platform (QT_QPA_PLATFORM, inherited) is not a
// windowless one ("offscreen", "minimal"), under which the controller finds
// display windows through the display-window channel instead. Without one
// the display works through that channel alone, as it always does.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/WindowPlacement.h"

struct xcb_connection_t;

namespace Rux::StandIn
{
class CX11DisplayWindow
{
public:
    // Whether this process's environment asks for an X11 window.
    static bool Wanted();
    // The mapped window on the rectangle (the frame's outer edges are the
    // window manager's to add); null when no X server answers.
    static std::unique_ptr<CX11DisplayWindow> Open(const std::string& title, const RECT& rect,
                                                   std::vector<std::string> lines = {});
    ~CX11DisplayWindow();
    CX11DisplayWindow(const CX11DisplayWindow&) = delete;
    CX11DisplayWindow& operator=(const CX11DisplayWindow&) = delete;

    // Takes the events that arrived without waiting; true once the operator
    // closed the window or the X server let go of it.
    bool Closed();
    uint32_t Id() const { return m_window; }

private:
    CX11DisplayWindow(xcb_connection_t* connection, uint32_t window, uint32_t protocols, uint32_t deleteWindow);
    // Draws the lines (on every exposure: the server keeps no contents).
    void Draw();

    xcb_connection_t* m_connection;
    uint32_t m_window;
    uint32_t m_protocols;
    uint32_t m_deleteWindow;
    bool m_closed = false;
    std::vector<std::string> m_lines;
    uint32_t m_gc = 0;
    uint32_t m_font = 0;
};
} // namespace Rux::StandIn
