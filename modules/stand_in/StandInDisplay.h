#pragma once
// A display program that speaks the display handshake and shows its window
// through the display-window channel: started with [title, set folder] (the
// set folder missing for displays outside a set), it answers module commands,
// keeps its settings file (and, for the layout-file kinds, a layout file) in
// the set folder, applies the placements the controller asks for, and ends on
// CMD_EXIT, on its operator closing the window, or with its controller. On an
// X11 desktop it shows a titled X11 window as well (StandInX11Window.h).
#include <string>
#include <vector>

namespace Rux::StandIn
{

// True when the arguments are a display's: one or two plain arguments.
bool IsDisplayInvocation(const std::vector<std::string>& args);

// Runs the display; program is the name the executable was started under
// (its base name names the settings files). Returns the exit code.
int RunDisplay(const std::string& prefix, const std::string& program, const std::vector<std::string>& args);

} // namespace Rux::StandIn
