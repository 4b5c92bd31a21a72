#pragma once
// The desktop's screens as the window system has them, for the program
// environment's screen service (FitRectToScreen, the display placer and
// the rest ask it). Without it the environment knows one fixed 1920 x 1080
// screen, which moves a window kept on a second screen onto the first.
//
// The screens are read on the user-interface thread and kept as a copy
// that follows the window system's changes (a screen added, removed or
// resized), so that the display worker may ask from its own thread.

namespace Rux::UI
{
// Installs the service; call once the application object exists, on its
// thread. It stays installed until the application object goes.
void InstallScreenService();
} // namespace Rux::UI
