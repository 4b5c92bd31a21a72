#include "platform/win32/x11/X11Display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace Rux::X11
{
namespace
{
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value of the window system's option "-NAME VALUE" (also with two
// dashes); empty when it is not given.
std::string OptionValue(int argc, const char* const* argv, const char* name)
{
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (!argv[i])
            continue;
        const char* option = argv[i];
        if (option[0] == '-' && option[1] == '-')
            ++option;
        if (option[0] == '-' && std::strcmp(option + 1, name) == 0 && argv[i + 1])
            return argv[i + 1];
    }
    return {};
}
} // namespace

std::string UnreachableDisplayText(const std::string& program, int argc, const char* const* argv)
{
    std::string platform = OptionValue(argc, argv, "platform");
    if (platform.empty())
        platform = Environment("QT_QPA_PLATFORM");
    // "xcb", also with its options ("xcb:..."); a list tries its first entry first.
    if (!platform.empty() && platform.compare(0, 3, "xcb") != 0)
        return {};
    if (platform.empty() && !Environment("WAYLAND_DISPLAY").empty())
        return {};
    std::string display = OptionValue(argc, argv, "display");
    const char* source = "-display";
    if (display.empty())
    {
        display = Environment("DISPLAY");
        source = "DISPLAY";
    }
    // The connection the window system would make: its set-up (with the
    // authorisation) done, then closed again.
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    const bool answers = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    if (answers)
        return {};
    if (display.empty())
        return program + " needs a display: no X display is named (DISPLAY is not set). Run it in a desktop "
                         "session, or set QT_QPA_PLATFORM=offscreen to run it without a window.\n";
    return program + " cannot open the display \"" + display + "\" (" + source +
           "): no X server answers there, or it refuses this program. Run it in a desktop session, name a display "
           "that answers, or set QT_QPA_PLATFORM=offscreen to run it without a window.\n";
}
} // namespace Rux::X11
