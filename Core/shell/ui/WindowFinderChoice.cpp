/*
 * Installs the X11 window finder when the platform is xcb and a connection succeeds, else the
 * display-channel finder.
 */
#include "Core/shell/ui/WindowFinderChoice.h"

#include <cstring>
#include <memory>

#include "libraries/ipc/DisplayWindowChannel.h"
#include "platform/win32/x11/X11WindowFinder.h"

namespace Rux::Shell
{
eWindowFinder InstallDisplayWindowFinder(const char* platformName)
{
    // The finders live as long as the program.
    static std::unique_ptr<X11::CX11WindowFinder> s_x11;
    static dm::CDisplayChannelWindowFinder s_channel;
    if (platformName != nullptr && std::strcmp(platformName, "xcb") == 0)
    {
        // A failed Connect leaves s_x11 null: this call falls through to the channel, and a later
        // one tries again.
        if (!s_x11)
            s_x11 = X11::CX11WindowFinder::Connect();
        if (s_x11)
        {
            SetWindowFinder(s_x11.get());
            return eWindowFinder::X11;
        }
    }
    SetWindowFinder(&s_channel);
    return eWindowFinder::DisplayChannel;
}
} // namespace Rux::Shell
