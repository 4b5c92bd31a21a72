// The drawing tests paint onto images; a GUI application provides the fonts
// and image plug-ins, on the offscreen platform.
#include <QGuiApplication>

#include <cstdlib>

namespace
{
struct App
{
    App()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "rux_canvas_dib_qt_tests";
        static char* argv[] = {name, nullptr};
        app = new QGuiApplication(argc, argv);
    }
    QGuiApplication* app;
} g_app;
} // namespace
