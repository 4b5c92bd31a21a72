// The driver editor program.
#include <QApplication>

#include <iostream>

#include "Utilities/Wendrel/WendrelApp.h"
#include "libraries/ui/ScreenService.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/win32/IpcFolder.h"
#include "platform/win32/x11/X11Display.h"

int main(int argc, char** argv)
{
    CWendrelApp::sOptions options;
    std::string error;
    if (!CWendrelApp::ParseOptions(argc, argv, options, error))
    {
        std::cerr << "wendrel: " << error << "\n" << CWendrelApp::kUsage;
        return 2;
    }
    if (options.help)
    {
        std::cout << CWendrelApp::kUsage;
        return 0;
    }
    // The window system aborts the process when it finds no display, or an X
    // display without a server.
    if (!HasWindowSystem(argc, argv))
    {
        std::cerr << NoWindowSystemText("wendrel");
        return 1;
    }
    if (const std::string unreachable = Rux::X11::UnreachableDisplayText("wendrel", argc, argv); !unreachable.empty())
    {
        std::cerr << unreachable;
        return 1;
    }
    // Before the window system, which would otherwise warn and make one.
    const Rux::Win32::ScopedRuntimeFolder runtime;
    QApplication app(argc, argv);
    QApplication::setApplicationName(CWendrelApp::kApplicationName);
    QApplication::setApplicationVersion(RUX_WENDREL_VERSION);
    Rux::UI::InstallScreenService();
    CWendrelApp program;
    return program.InitInstance(options);
}
