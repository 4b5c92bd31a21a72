/*
 * Opens a titled top-level window over xcb, draws lines of text in it and reports when it has been
 * closed. Open connects, creates the window, writes the properties a window manager reads,
 * prepares the text drawing and maps the window last. Nothing runs by itself afterwards: the owner
 * has to keep calling Closed, which drains the event queue and calls Draw on exposure. The object
 * holds the connection until its destructor, and while m_gc is 0 the window stays blank.
 */
#include "modules/stand_in/StandInX11Window.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace Rux::StandIn
{
namespace
{
// Waits for the server's answer, so each call costs a round trip. The 0 lets the server create an
// unknown name; a failed request also gives atom 0.
uint32_t InternAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const uint32_t atom = r ? r->atom : 0;
    std::free(r);
    return atom;
}

// Format 8 with an explicit byte count, so zero bytes inside the text, as in WM_CLASS, reach the
// server.
void SetText(xcb_connection_t* c, uint32_t window, uint32_t property, uint32_t type, const std::string& text)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8, uint32_t(text.size()), text.data());
}

// WM_NORMAL_HINTS (ICCCM 4.1.2.3): eighteen 32-bit words, the first the
// flags; the position and size given are the program's own (PPosition,
// PSize), which a window manager may override.
constexpr uint32_t kProgramPosition = 4;
constexpr uint32_t kProgramSize = 8;
constexpr size_t kSizeHintWords = 18;
} // namespace

bool CX11DisplayWindow::Wanted()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0)
        return false;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr)
        return true;
    // Only the start is compared, so a platform name with options, such as "offscreen:size",
    // counts as windowless too.
    return std::strncmp(platform, "offscreen", 9) != 0 && std::strncmp(platform, "minimal", 7) != 0;
}

std::unique_ptr<CX11DisplayWindow> CX11DisplayWindow::Open(const std::string& title, const RECT& rect,
                                                           std::vector<std::string> lines)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect reports failure through an error object rather than null, and that object still
    // has to be released with xcb_disconnect.
    if (!c || xcb_connection_has_error(c))
    {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The screen number comes from $DISPLAY: ":0.1" gives 1, so the iterator advances once.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_screen_t* screen = it.data;
    if (!screen)
    {
        xcb_disconnect(c);
        return nullptr;
    }
    const uint32_t window = xcb_generate_id(c);
    // X sizes are 16 bits and zero is refused: an empty rectangle becomes 1 pixel wide, and 40000
    // becomes 32767.
    const uint16_t width = uint16_t(std::max<long>(1, std::min<long>(rect.right - rect.left, 0x7FFF)));
    const uint16_t height = uint16_t(std::max<long>(1, std::min<long>(rect.bottom - rect.top, 0x7FFF)));
    // The values must stand in the order of the mask's bits: background pixel, then event mask.
    // The events asked for feed Closed.
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(rect.left), int16_t(rect.top), width,
                      height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

    const uint32_t utf8 = InternAtom(c, "UTF8_STRING");
    SetText(c, window, InternAtom(c, "_NET_WM_NAME"), utf8, title);
    SetText(c, window, XCB_ATOM_WM_NAME, utf8, title);
    // WM_CLASS: instance and class, each ended by a zero byte.
    const std::string wmClass = std::string("rux-display") + '\0' + "RuxDisplay" + '\0';
    SetText(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
    // _NET_WM_PID names this process on this machine (EWMH asks for both).
    const uint32_t pid = uint32_t(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, InternAtom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        SetText(c, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host);
    uint32_t hints[kSizeHintWords] = {};
    // A rectangle (100, 50, 740, 530) gives the words 12, 100, 50, 640, 480; the rest stay zero,
    // as no flag claims them.
    hints[0] = kProgramPosition | kProgramSize;
    hints[1] = uint32_t(rect.left);
    hints[2] = uint32_t(rect.top);
    hints[3] = width;
    hints[4] = height;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        kSizeHintWords, hints);
    // The operator's close arrives as a message instead of the window
    // manager ending the connection.
    const uint32_t protocols = InternAtom(c, "WM_PROTOCOLS");
    const uint32_t deleteWindow = InternAtom(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    // The text's font: the server's own "fixed" (every X server has it
    // built in); a server without it shows the window blank.
    std::unique_ptr<CX11DisplayWindow> shown(new CX11DisplayWindow(c, window, protocols, deleteWindow));
    // From here the object owns the connection. The title is the first line drawn.
    shown->m_lines.push_back(title);
    for (std::string& line : lines)
        shown->m_lines.push_back(std::move(line));
    const char fontName[] = "fixed";
    const uint32_t font = xcb_generate_id(c);
    // The checked request waits for the result, so a missing font is known before a graphics
    // context is built on it.
    xcb_generic_error_t* fontError =
        xcb_request_check(c, xcb_open_font_checked(c, font, uint16_t(sizeof fontName - 1), fontName));
    std::free(fontError);
    if (fontError == nullptr)
    {
        shown->m_font = font;
        shown->m_gc = xcb_generate_id(c);
        const uint32_t gcValues[] = {screen->black_pixel, screen->white_pixel, font};
        xcb_create_gc(c, shown->m_gc, window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT, gcValues);
    }
    // Mapped only now, so that the window manager finds the properties in place. The text follows
    // with the first Expose event that Closed takes.
    xcb_map_window(c, window);
    xcb_flush(c);
    return shown;
}

void CX11DisplayWindow::Draw()
{
    if (m_gc == 0)
        return;
    // The font's cell is 13 pixels high; a line of at most 255 bytes (the
    // request's limit), one line each 18 pixels from the top-left.
    constexpr int kMargin = 12;
    constexpr int kLineStep = 18;
    // The request takes the text's baseline, not its top: the lines stand at y 25, 43, 61 and so
    // on.
    int baseline = kMargin + 13;
    for (const std::string& line : m_lines)
    {
        const std::string text = line.substr(0, 255);
        xcb_image_text_8(m_connection, uint8_t(text.size()), m_window, m_gc, int16_t(kMargin), int16_t(baseline),
                         text.data());
        baseline += kLineStep;
    }
    xcb_flush(m_connection);
}

CX11DisplayWindow::CX11DisplayWindow(xcb_connection_t* connection, uint32_t window, uint32_t protocols,
                                     uint32_t deleteWindow)
    : m_connection(connection), m_window(window), m_protocols(protocols), m_deleteWindow(deleteWindow)
{}

CX11DisplayWindow::~CX11DisplayWindow()
{
    // Ending the connection destroys the window.
    xcb_disconnect(m_connection);
}

bool CX11DisplayWindow::Closed()
{
    // Once closed, the state stays closed and no further events are read.
    while (!m_closed)
    {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event)
            break;
        // The top bit marks events sent by another client, as the window manager's close request
        // is: 161 & 0x7F gives 33, XCB_CLIENT_MESSAGE.
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE)
        {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->window == m_window && message->type == m_protocols && message->format == 32 &&
                message->data.data32[0] == m_deleteWindow)
                m_closed = true;
        }
        else if ((event->response_type & 0x7F) == XCB_EXPOSE)
        {
            // The count tells how many Expose events still follow; drawing at 0 repaints once per
            // series.
            if (reinterpret_cast<const xcb_expose_event_t*>(event)->count == 0)
                Draw();
        }
        else if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY)
        {
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_window)
                m_closed = true;
        }
        std::free(event);
    }
    // Polling returns null both for an empty queue and for a lost connection; this check tells
    // them apart.
    if (xcb_connection_has_error(m_connection))
        m_closed = true;
    return m_closed;
}
} // namespace Rux::StandIn
