#pragma once
// A private X server (Xvfb) with a window manager (openbox) for one test or
// benchmark, both ended with it. DISPLAY names it while it lives, and
// QT_QPA_PLATFORM says "xcb", so that display programs started meanwhile
// show their X11 windows as they would under a controller on this desktop.
// Display() is empty when either program is missing or did not start.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace X11Test
{
class PrivateDesktop
{
public:
    explicit PrivateDesktop(const char* size = "1024x768x24")
    {
        if (const char* old = std::getenv("QT_QPA_PLATFORM"))
            m_platform = old;
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const bool started =
            Spawn(m_server, {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size, "-nolisten", "tcp"});
        ::close(fds[1]);
        char buffer[16] = {};
        const ssize_t n = started ? ::read(fds[0], buffer, sizeof buffer - 1) : 0;
        ::close(fds[0]);
        if (n <= 0)
            return;
        const std::string display = ":" + std::string(buffer, size_t(n - (buffer[n - 1] == '\n' ? 1 : 0)));
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (Spawn(m_manager, {"openbox", "--sm-disable"}) && WaitForManager(display))
            m_display = display;
    }
    ~PrivateDesktop()
    {
        for (pid_t pid : {m_manager, m_server})
            if (pid > 0)
            {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
        ::unsetenv("DISPLAY");
        if (m_platform)
            ::setenv("QT_QPA_PLATFORM", m_platform->c_str(), 1);
        else
            ::unsetenv("QT_QPA_PLATFORM");
    }
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    const std::string& Display() const { return m_display; }

private:
    // The server and the manager end with the test process even when it
    // dies before the destructor runs (a failed sanitizer check aborts it):
    // left behind, they would hold the test's output open and CTest would
    // wait for them until its time-out.
    static bool Spawn(pid_t& pid, std::vector<const char*> args)
    {
        args.push_back(nullptr);
        const pid_t parent = ::getpid();
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return false;
        pid = ::fork();
        if (pid == 0)
        {
            ::close(ready[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            ::execvp(args[0], const_cast<char* const*>(args.data()));
            const char failed = 1;
            (void)!::write(ready[1], &failed, 1);
            ::_exit(127);
        }
        ::close(ready[1]);
        char failed = 0;
        // Closed without a byte once the program is running (close-on-exec).
        const bool started = pid > 0 && ::read(ready[0], &failed, 1) == 0;
        ::close(ready[0]);
        if (pid > 0 && !started)
        {
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
        return started;
    }
    // The window manager is up once a window mapped now is managed (listed
    // in _NET_CLIENT_LIST): it announces itself before it handles requests,
    // and a window mapped in between stays unmanaged.
    static bool WaitForManager(const std::string& display)
    {
        xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
        bool up = false;
        if (!xcb_connection_has_error(c))
        {
            const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            const char* name = "_NET_CLIENT_LIST";
            xcb_intern_atom_reply_t* atom =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
            for (int attempt = 0; atom && attempt < 10 && !up; ++attempt)
            {
                const xcb_window_t probe = xcb_generate_id(c);
                xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                                  XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
                xcb_map_window(c, probe);
                for (int i = 0; i < 50 && !up; ++i)
                {
                    xcb_get_property_reply_t* p = xcb_get_property_reply(
                        c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1024), nullptr);
                    if (p)
                    {
                        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(p));
                        const int n = xcb_get_property_value_length(p) / 4;
                        up = std::find(ids, ids + n, probe) != ids + n;
                    }
                    std::free(p);
                    if (!up)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                xcb_destroy_window(c, probe);
                xcb_flush(c);
            }
            std::free(atom);
        }
        xcb_disconnect(c);
        return up;
    }

    pid_t m_server = -1;
    pid_t m_manager = -1;
    std::string m_display;
    std::optional<std::string> m_platform;
};

inline uint32_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const uint32_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// A request to the window manager about a window, as a pager or the
// operator's tools send it (_NET_CLOSE_WINDOW is the close box of its title
// bar).
inline void AskWindowManager(xcb_connection_t* c, uint32_t window, const char* type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = Atom(c, type);
    std::memcpy(e.data.data32, data, sizeof data);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

// Waits for what the window manager does asynchronously; false after 5 s.
inline bool Eventually(const std::function<bool()>& done)
{
    for (int i = 0; i < 250; ++i)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
} // namespace X11Test
