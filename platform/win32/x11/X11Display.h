#pragma once
// Whether the X server a program's window system is about to open answers,
// asked before the window system starts: the window system aborts the whole
// process (with a core file) when the display it is told to use has no X
// server, where the program should say why on its terminal and end with its
// start-failure code instead.
#include <string>

namespace Rux::X11
{
// What the program says on its terminal when the window system would open an
// X display that does not answer; empty when it answers, or when the window
// system will not use X11 for certain (another platform named, or a Wayland
// display set with no platform named), which this check cannot judge. The
// display is the one of the window system's "-display NAME" option, else
// $DISPLAY.
std::string UnreachableDisplayText(const std::string& program, int argc, const char* const* argv);
} // namespace Rux::X11
