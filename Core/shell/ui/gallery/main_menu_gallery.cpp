// Pictures of the main window's Settings, Options and Reset menus as an
// online surveyor meets them (modules running, not recording), drawn
// offscreen into the folder given (scripts/screenshots writes
// docs/screenshots with it).
//   main_menu_gallery <folder>
#include "Core/shell/ui/MainFrame.h"
#include "libraries/database/AdjustDef.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "Core/app/ComputationSet.h"
#include "Core/app/RunState.h"

#include <string>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: main_menu_gallery [FOLDER]\n\nWrites pictures of the main window's menus into FOLDER (the "
                    "current folder without one).\n");
        return 0;
    }
    // Settings of this run only.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "main-menu-gallery";
    std::filesystem::create_directories(scratch);
    ::setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    Rux::Testing::OffscreenApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    Rux::Shell::CControllerApp controller;
    Rux::Shell::CMainFrame frame(controller);
    if (!frame.Create(controller.Document()))
        return 1;
    controller.Document().SetRunMode(2);
    controller.Document().RunState().SetStarted(true);
    // A survey with a computation: the computation and filter resets are offered.
    auto* computation = new CAdjustDef(1, CString("Seahorse DGPS"));
    computation->Record().status = 0;
    controller.Document().ComputationSet().AddComputation(computation);
    frame.resize(1024, 700);
    frame.show();
    QApplication::processEvents();
    frame.UpdateCommandUi();

    bool ok = true;
    const std::pair<const char*, const char*> menus[] = {
        {"&Settings", "main-menu-settings.png"},
        {"&Options", "main-menu-options.png"},
        {"&Reset", "main-menu-reset.png"},
    };
    for (const auto& [title, file] : menus)
    {
        QMenu* menu = nullptr;
        for (QAction* top : frame.menuBar()->actions())
            if (top->text() == QString::fromLatin1(title))
                menu = top->menu();
        if (!menu)
        {
            std::fprintf(stderr, "no menu %s\n", title);
            ok = false;
            continue;
        }
        menu->adjustSize();
        if (!menu->grab().save(QDir(dir).filePath(file)))
        {
            std::fprintf(stderr, "cannot write %s\n", file);
            ok = false;
        }
    }
    std::filesystem::remove_all(scratch);
    return ok ? 0 : 1;
}
