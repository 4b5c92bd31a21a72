#pragma once
// Which window finder the program's display supervision uses: on an X11
// desktop the display windows are found and placed through the window
// manager; elsewhere (offscreen, Wayland) through the display-window channel
// the system's display programs publish.
namespace Rux::Shell
{
enum class eWindowFinder
{
    X11,
    DisplayChannel,
};
// Installs the finder for the platform the application runs on (Qt's
// platform name) and says which one.
eWindowFinder InstallDisplayWindowFinder(const char* platformName);
} // namespace Rux::Shell
