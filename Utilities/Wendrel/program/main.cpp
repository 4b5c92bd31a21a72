// The driver editor program.
#include <QApplication>

#include <iostream>

#include "Utilities/Wendrel/WendrelApp.h"
#include "libraries/util/ProgramEnvironment.h"

int main(int argc, char** argv)
{
    CWendrelApp::sOptions options;
    std::string error;
    if (!CWendrelApp::ParseOptions(argc, argv, options, error))
    {
        std::cerr << "wendrel: " << error << "\nUsage: wendrel [--seconds N [--picture FILE]]\n";
        return 2;
    }
    // The window system aborts the process when it finds no display.
    if (!HasWindowSystem(argc, argv))
    {
        std::cerr << NoWindowSystemText("wendrel");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(CWendrelApp::kApplicationName);
    QApplication::setApplicationVersion(RUX_WENDREL_VERSION);
    CWendrelApp program;
    return program.InitInstance(options);
}
