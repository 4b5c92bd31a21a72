#include "platform/win32/x11/X11WindowFinder.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>

namespace Rux::X11
{
namespace
{
constexpr uint32_t kIconicState = 3;
constexpr uint32_t kStateRemove = 0;
constexpr uint32_t kStateAdd = 1;
constexpr uint32_t kSourcePager = 2;
constexpr uint32_t kNorthWestGravity = 1;

template <class T> struct FreeReply
{
    void operator()(T* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply<T>>;
} // namespace

struct CX11WindowFinder::sAtoms
{
    uint32_t clientList = 0, pid = 0, name = 0, utf8 = 0, frameExtents = 0, state = 0, hidden = 0, maxVert = 0,
             maxHorz = 0, moveResize = 0, changeState = 0, workArea = 0, currentDesktop = 0, activeWindow = 0,
             wmState = 0;
};

bool HasX11Display()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != 0;
}

std::unique_ptr<CX11WindowFinder> CX11WindowFinder::Connect(const char* display)
{
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display, &screen);
    if (!c || xcb_connection_has_error(c))
    {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<CX11WindowFinder>(new CX11WindowFinder(c, screen));
}

CX11WindowFinder::CX11WindowFinder(xcb_connection_t* connection, int screen)
    : m_connection(connection), m_atoms(std::make_unique<sAtoms>())
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.data ? it.data->root : 0;
    const std::pair<uint32_t*, const char*> names[] = {
        {&m_atoms->clientList, "_NET_CLIENT_LIST"},
        {&m_atoms->pid, "_NET_WM_PID"},
        {&m_atoms->name, "_NET_WM_NAME"},
        {&m_atoms->utf8, "UTF8_STRING"},
        {&m_atoms->frameExtents, "_NET_FRAME_EXTENTS"},
        {&m_atoms->state, "_NET_WM_STATE"},
        {&m_atoms->hidden, "_NET_WM_STATE_HIDDEN"},
        {&m_atoms->maxVert, "_NET_WM_STATE_MAXIMIZED_VERT"},
        {&m_atoms->maxHorz, "_NET_WM_STATE_MAXIMIZED_HORZ"},
        {&m_atoms->moveResize, "_NET_MOVERESIZE_WINDOW"},
        {&m_atoms->changeState, "WM_CHANGE_STATE"},
        {&m_atoms->workArea, "_NET_WORKAREA"},
        {&m_atoms->currentDesktop, "_NET_CURRENT_DESKTOP"},
        {&m_atoms->activeWindow, "_NET_ACTIVE_WINDOW"},
        {&m_atoms->wmState, "WM_STATE"},
    };
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& [atom, name] : names)
        cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name));
    for (size_t i = 0; i < cookies.size(); ++i)
    {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        *names[i].first = r ? r->atom : 0;
    }
    // Changes of the client list are told to this connection, so that the
    // list is read again only when it changed.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

const std::vector<uint32_t>& CX11WindowFinder::Clients()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
    {
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
        {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == m_root && notify->atom == m_atoms->clientList)
                m_clientsKnown = false;
        }
        std::free(event);
    }
    // A broken connection tells nothing: the list is read each time.
    if (!m_clientsKnown || xcb_connection_has_error(m_connection))
    {
        sProperty p;
        const std::vector<uint8_t> list = Property(m_root, m_atoms->clientList, XCB_ATOM_WINDOW, p, kMaxClientWindows);
        m_clients = DecodeWindowList(p);
        m_clientsKnown = p.format == 32;
    }
    return m_clients;
}

CX11WindowFinder::~CX11WindowFinder()
{
    xcb_disconnect(m_connection);
}

std::vector<uint8_t> CX11WindowFinder::Property(uint32_t window, uint32_t atom, uint32_t type, sProperty& out,
                                                uint32_t maxWords)
{
    std::vector<uint8_t> bytes;
    out = sProperty{};
    if (atom == 0)
        return bytes;
    xcb_get_property_cookie_t cookie = xcb_get_property(m_connection, 0, window, atom, type, 0, maxWords);
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!r)
        return bytes;
    const int length = xcb_get_property_value_length(r.get());
    if (length > 0)
    {
        const auto* value = static_cast<const uint8_t*>(xcb_get_property_value(r.get()));
        bytes.assign(value, value + length);
    }
    out.type = r->type;
    out.format = r->format;
    out.data = bytes.data();
    out.length = bytes.size();
    return bytes;
}

std::vector<WindowHandle> CX11WindowFinder::WindowsOfProcess(pid_t pid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<WindowHandle> windows;
    // A client's _NET_WM_PID is set before it is mapped and kept for its
    // life, so each is asked once: the new clients' all before the first
    // answer is awaited. Clients gone from the list are forgotten, so that a
    // window id used again is asked afresh.
    const std::vector<uint32_t>& clients = Clients();
    std::map<uint32_t, uint32_t> known;
    std::vector<std::pair<uint32_t, xcb_get_property_cookie_t>> asked;
    for (uint32_t w : clients)
        if (const auto it = m_pids.find(w); it != m_pids.end())
            known.insert(*it);
        else if (m_atoms->pid != 0)
            asked.emplace_back(w, xcb_get_property(m_connection, 0, w, m_atoms->pid, XCB_ATOM_CARDINAL, 0, 1));
    for (const auto& [w, cookie] : asked)
    {
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(m_connection, cookie, nullptr));
        if (!r)
            continue;
        sProperty q;
        q.type = r->type;
        q.format = r->format;
        q.data = static_cast<const uint8_t*>(xcb_get_property_value(r.get()));
        q.length = size_t(std::max(0, xcb_get_property_value_length(r.get())));
        // A client without a process id stays unknown and is asked again:
        // its owner may not have set it yet.
        if (const std::optional<uint32_t> owner = DecodePid(q))
            known[w] = *owner;
    }
    m_pids = std::move(known);
    for (uint32_t w : clients)
        if (const auto it = m_pids.find(w); it != m_pids.end() && pid_t(it->second) == pid)
            windows.push_back(w);
    return windows;
}

bool CX11WindowFinder::IsWindow(WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Reply<xcb_get_window_attributes_reply_t> r(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, uint32_t(window)), nullptr));
    return r != nullptr;
}

bool CX11WindowFinder::IsWindowVisible(WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Reply<xcb_get_window_attributes_reply_t> r(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, uint32_t(window)), nullptr));
    if (!r)
        return false;
    // A minimised window is unmapped by the window manager but, as on
    // Windows, still shown: its display can be restored.
    return r->map_state == XCB_MAP_STATE_VIEWABLE || ShowState(uint32_t(window)) == 2;
}

void CX11WindowFinder::RememberNormal(uint32_t window, const RECT& rect)
{
    // One entry per display window the worker has seen; windows come and
    // go with their displays, so an overgrown table starts afresh.
    if (m_normal.size() >= 4096 && m_normal.find(window) == m_normal.end())
        m_normal.clear();
    m_normal[window] = rect;
}

std::string CX11WindowFinder::WindowTitle(WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    sProperty p;
    std::vector<uint8_t> bytes = Property(uint32_t(window), m_atoms->name, m_atoms->utf8, p, kMaxTitleBytes / 4);
    std::string title = DecodeTitle(p, false);
    if (title.empty())
    {
        bytes = Property(uint32_t(window), XCB_ATOM_WM_NAME, XCB_ATOM_ANY, p, kMaxTitleBytes / 4);
        title = DecodeTitle(p, p.type != m_atoms->utf8);
    }
    return title;
}

bool CX11WindowFinder::FrameRect(uint32_t window, RECT& rect)
{
    Reply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!g || !t)
        return false;
    sProperty p;
    const std::vector<uint8_t> bytes = Property(window, m_atoms->frameExtents, XCB_ATOM_CARDINAL, p, 4);
    const sFrameExtents e = DecodeFrameExtents(p).value_or(sFrameExtents{});
    rect = RECT{t->dst_x - e.left, t->dst_y - e.top, t->dst_x + g->width + e.right, t->dst_y + g->height + e.bottom};
    return true;
}

int CX11WindowFinder::ShowState(uint32_t window)
{
    sProperty p;
    const std::vector<uint8_t> bytes = Property(window, m_atoms->state, XCB_ATOM_ATOM, p, 1024);
    const std::vector<uint32_t> states = DecodeAtomList(p);
    auto has = [&](uint32_t atom) {
        return atom != 0 && std::find(states.begin(), states.end(), atom) != states.end();
    };
    if (has(m_atoms->hidden))
        return 2;
    sProperty w;
    const std::vector<uint8_t> wm = Property(window, m_atoms->wmState, m_atoms->wmState, w, 2);
    if (w.format == 32 && w.length >= 4)
    {
        uint32_t state = 0;
        std::memcpy(&state, w.data, 4);
        if (state == kIconicState)
            return 2;
    }
    return has(m_atoms->maxVert) && has(m_atoms->maxHorz) ? 3 : 1;
}

bool CX11WindowFinder::IsMaximised(uint32_t window)
{
    sProperty p;
    const std::vector<uint8_t> bytes = Property(window, m_atoms->state, XCB_ATOM_ATOM, p, 1024);
    const std::vector<uint32_t> states = DecodeAtomList(p);
    auto has = [&](uint32_t atom) {
        return atom != 0 && std::find(states.begin(), states.end(), atom) != states.end();
    };
    return has(m_atoms->maxVert) && has(m_atoms->maxHorz);
}

bool CX11WindowFinder::GetPlacement(WindowHandle handle, WINDOWPLACEMENT& placement)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint32_t window = uint32_t(handle);
    // All four questions go out before the first answer is awaited: one
    // round trip to the server instead of four. A minimised window is known
    // by _NET_WM_STATE_HIDDEN, which EWMH window managers set on iconifying.
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(m_connection, window);
    const xcb_translate_coordinates_cookie_t origin = xcb_translate_coordinates(m_connection, window, m_root, 0, 0);
    const xcb_get_property_cookie_t extents =
        xcb_get_property(m_connection, 0, window, m_atoms->frameExtents, XCB_ATOM_CARDINAL, 0, 4);
    const xcb_get_property_cookie_t states =
        xcb_get_property(m_connection, 0, window, m_atoms->state, XCB_ATOM_ATOM, 0, 1024);
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_connection, geometry, nullptr));
    Reply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(m_connection, origin, nullptr));
    Reply<xcb_get_property_reply_t> e(xcb_get_property_reply(m_connection, extents, nullptr));
    Reply<xcb_get_property_reply_t> s(xcb_get_property_reply(m_connection, states, nullptr));
    if (!g || !t)
        return false;
    auto view = [](const xcb_get_property_reply_t* r) {
        sProperty p;
        if (r)
        {
            p.type = r->type;
            p.format = r->format;
            p.data = static_cast<const uint8_t*>(xcb_get_property_value(r));
            p.length = size_t(std::max(0, xcb_get_property_value_length(r)));
        }
        return p;
    };
    const sFrameExtents frame = DecodeFrameExtents(view(e.get())).value_or(sFrameExtents{});
    const std::vector<uint32_t> atoms = DecodeAtomList(view(s.get()));
    auto has = [&](uint32_t atom) { return atom != 0 && std::find(atoms.begin(), atoms.end(), atom) != atoms.end(); };
    placement = WINDOWPLACEMENT{};
    placement.length = sizeof(WINDOWPLACEMENT);
    placement.showCmd = has(m_atoms->hidden) ? 2 : has(m_atoms->maxVert) && has(m_atoms->maxHorz) ? 3 : 1;
    placement.rcNormalPosition = RECT{t->dst_x - frame.left, t->dst_y - frame.top, t->dst_x + g->width + frame.right,
                                      t->dst_y + g->height + frame.bottom};
    if (placement.showCmd == 1)
        RememberNormal(window, placement.rcNormalPosition);
    else if (const auto normal = m_normal.find(window); normal != m_normal.end())
        placement.rcNormalPosition = normal->second;
    return true;
}

void CX11WindowFinder::SendRootMessage(uint32_t window, uint32_t type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data, sizeof data);
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

bool CX11WindowFinder::SetPlacement(WindowHandle handle, const WINDOWPLACEMENT& placement)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint32_t window = uint32_t(handle);
    RECT frame{};
    if (!FrameRect(window, frame))
        return false;
    const int current = ShowState(window);
    const UINT wanted = placement.showCmd;
    RememberNormal(window, placement.rcNormalPosition);
    // The frame's top-left goes to the rectangle's; the client keeps the
    // rest of the rectangle inside the frame.
    auto moveToNormal = [&]() {
        sProperty p;
        const std::vector<uint8_t> bytes = Property(window, m_atoms->frameExtents, XCB_ATOM_CARDINAL, p, 4);
        const sFrameExtents e = DecodeFrameExtents(p).value_or(sFrameExtents{});
        const RECT& r = placement.rcNormalPosition;
        const int32_t width = std::max<int32_t>(1, r.right - r.left - e.left - e.right);
        const int32_t height = std::max<int32_t>(1, r.bottom - r.top - e.top - e.bottom);
        const uint32_t flags = kNorthWestGravity | (0xFu << 8) | (kSourcePager << 12);
        SendRootMessage(window, m_atoms->moveResize,
                        {flags, uint32_t(r.left), uint32_t(r.top), uint32_t(width), uint32_t(height)});
    };
    if (wanted == 2 || wanted == 6 || wanted == 7)
    {
        // Minimised from normal: restored later on the rectangle asked.
        if (current == 1)
            moveToNormal();
        SendRootMessage(window, m_atoms->changeState, {kIconicState, 0, 0, 0, 0});
        xcb_flush(m_connection);
        return true;
    }
    if (current == 2)
    {
        xcb_map_window(m_connection, window);
        SendRootMessage(window, m_atoms->activeWindow, {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    }
    // Maximised from normal or minimised: the window manager's restored
    // geometry is the rectangle asked.
    if (wanted == 3 && current != 3)
        moveToNormal();
    auto extents = [&]() {
        sProperty p;
        const std::vector<uint8_t> bytes = Property(window, m_atoms->frameExtents, XCB_ATOM_CARDINAL, p, 4);
        const sFrameExtents e = DecodeFrameExtents(p).value_or(sFrameExtents{});
        return std::array<int32_t, 4>{e.left, e.right, e.top, e.bottom};
    };
    // A window maximised before it was minimised is still maximised.
    const bool unmaximise = wanted != 3 && (current == 3 || (current == 2 && IsMaximised(window)));
    const std::array<int32_t, 4> maximisedFrame = unmaximise ? extents() : std::array<int32_t, 4>{};
    const uint32_t maximise = wanted == 3 ? kStateAdd : kStateRemove;
    SendRootMessage(window, m_atoms->state, {maximise, m_atoms->maxVert, m_atoms->maxHorz, kSourcePager, 0});
    if (unmaximise)
    {
        // The frame of a maximised window differs from a restored one's: the
        // rectangle is sized for the restored frame, which the window manager
        // gives back a moment after it drops the state (at most half a second
        // is waited; a manager that keeps the same frame costs that wait).
        xcb_flush(m_connection);
        for (int i = 0; i < 50 && (IsMaximised(window) || extents() == maximisedFrame); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (wanted != 3)
        moveToNormal();
    xcb_flush(m_connection);
    return true;
}

bool CX11WindowFinder::ShowWindow(WindowHandle handle, int showCmd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint32_t window = uint32_t(handle);
    Reply<xcb_get_window_attributes_reply_t> r(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    if (!r)
        return false;
    if (showCmd == 0)
    {
        // ICCCM withdrawal: unmap, and tell the window manager with a
        // synthetic UnmapNotify on the root.
        xcb_unmap_window(m_connection, window);
        xcb_unmap_notify_event_t event{};
        event.response_type = XCB_UNMAP_NOTIFY;
        event.event = m_root;
        event.window = window;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    else
    {
        xcb_map_window(m_connection, window);
        SendRootMessage(window, m_atoms->activeWindow, {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    }
    xcb_flush(m_connection);
    return true;
}

std::vector<RECT> CX11WindowFinder::MonitorWorkAreas()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    sProperty d;
    const std::vector<uint8_t> desk = Property(m_root, m_atoms->currentDesktop, XCB_ATOM_CARDINAL, d, 1);
    const uint32_t desktop = DecodePid(d).value_or(0);
    sProperty w;
    const std::vector<uint8_t> area = Property(m_root, m_atoms->workArea, XCB_ATOM_CARDINAL, w, 4 * 1025);
    const std::optional<RECT> work = DecodeWorkArea(w, desktop);

    std::vector<RECT> monitors;
    Reply<xcb_randr_get_monitors_reply_t> r(
        xcb_randr_get_monitors_reply(m_connection, xcb_randr_get_monitors(m_connection, m_root, 1), nullptr));
    if (r)
        for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem; xcb_randr_monitor_info_next(&it))
            monitors.push_back(RECT{it.data->x, it.data->y, it.data->x + it.data->width, it.data->y + it.data->height});
    if (monitors.empty())
    {
        if (work)
            monitors.push_back(*work);
        return monitors;
    }
    if (work)
        for (RECT& m : monitors)
        {
            const RECT cut{std::max(m.left, work->left), std::max(m.top, work->top), std::min(m.right, work->right),
                           std::min(m.bottom, work->bottom)};
            if (cut.left < cut.right && cut.top < cut.bottom)
                m = cut;
        }
    return monitors;
}
} // namespace Rux::X11
