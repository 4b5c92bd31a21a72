// A picture of a desktop print: the Controller's main window, offscreen,
// printed by its Print Desktop command to a PDF file, the page rendered by
// pdftoppm into the folder given (scripts/screenshots writes
// docs/screenshots with it).
//   desktop_print_gallery <folder>
#include "Core/shell/ui/MainFrame.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "platform/win32/Process.h"

#include <string>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: desktop_print_gallery [FOLDER]\n\nWrites a picture of the main window's desktop print into "
                    "FOLDER (the current folder without one).\n");
        return 0;
    }
    // Settings of this run only.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "desktop-print-gallery";
    std::filesystem::create_directories(scratch);
    ::setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    Rux::Testing::OffscreenApplication app(argc, argv);
    const std::string dir = argc > 1 ? argv[1] : ".";
    const std::string pdf = (scratch / "desktop.pdf").string();
    CRUXRegistry("Controller", 2, 1).WriteString("Printer", CString(pdf.c_str()));

    Rux::Shell::CControllerApp controller;
    Rux::Shell::CMainFrame frame(controller);
    if (!frame.Create(controller.Document()))
        return 1;
    frame.resize(1024, 700);
    frame.show();
    QApplication::processEvents();
    frame.RunCommand(Rux::Shell::Cmd::PrintDesktop);

    Rux::SpawnOptions options;
    options.program = "/usr/bin/pdftoppm";
    options.args = {"-png", "-r", "50", "-singlefile", pdf, dir + "/desktop-print"};
    Rux::Process tool = Rux::Process::Spawn(options);
    const bool ok = tool.Valid() && tool.Wait(60000) && tool.ExitCode().value_or(1) == 0;
    std::filesystem::remove_all(scratch);
    return ok ? 0 : 1;
}
