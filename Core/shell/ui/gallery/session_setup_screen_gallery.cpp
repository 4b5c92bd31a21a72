// Pictures of the session setup as the Controller opens it on the
// demonstration project (scripts/screenshots writes docs/screenshots with
// them), on an offscreen screen of 1280 x 900 with the stand-in modules:
// every page of the bar visited once, then the dialog opened again at the
// size it kept, on the page it was left on (Storage > Control online,
// Storage > Sounding Grid in Process mode), is saved.
//   session_setup_screen_gallery <folder> <stand-in folder> Online|Process <database> <project settings>
// The demonstration's settings, installation and machine folders come from
// the environment (XDG_CONFIG_HOME, RUX_INSTALL_DIR, RUX_MACHINE_DATA) as
// scripts/demo sets them.
#include "Core/app/RunState.h"
#include "Core/setup/session/SessionSetupModel.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/shell/CommandRouter.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/setup_bar_pages.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "platform/suite/qt/OffscreenApplication.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using Rux::SessionSetup::CDiaSessionSetup;

namespace
{
bool RunUntil(const std::function<bool()>& done, int seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done())
    {
        if (timer.elapsed() > seconds * 1000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

bool Save(const QPixmap& picture, const std::string& dir, const std::string& name)
{
    const bool saved = picture.save(QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(name)));
    if (!saved)
        std::fprintf(stderr, "cannot write %s\n", name.c_str());
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: session_setup_screen_gallery <folder> <stand-in folder> Online|Process "
                        "<database> <project settings>\n"
                        "Saves the session setup as the Controller opens it in that mode on a 1280 x 900 screen,\n"
                        "after a visit of every page, as session-setup-online.png or session-setup-process.png.\n";
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc < 6)
    {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string mode = argv[3];
    const bool process = mode == "Process";
    // The screen of the pictures: 1280 x 900.
    const std::filesystem::path screen = std::filesystem::temp_directory_path() / "session-setup-screen.json";
    std::ofstream(screen) << "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": 1280, "
                             "\"height\": 900, \"logicalDpi\": 96}]}";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screen.c_str());
    Rux::Testing::OffscreenApplication application(argc, argv);

    Rux::Shell::CControllerApp controller;
    Rux::Shell::StandInWorkerLaunch(argv[2], controller.m_launch);
    Rux::Shell::CMainFrame frame(controller);
    const std::vector<std::string> args{"Controller", "--mode=" + mode, std::string("--database=") + argv[4],
                                        std::string("--project-settings=") + argv[5]};
    if (!controller.InitInstance(args, &frame))
    {
        controller.ExitInstance();
        return 1;
    }
    frame.show();
    if (!RunUntil([&] { return controller.Document().RunState().IsStarted(); }, 60))
        std::fprintf(stderr, "the Controller did not start\n");
    bool ok = true;
    const std::string name = process ? "session-setup-process" : "session-setup-online";
    for (int opening = 0; opening < 2; ++opening)
    {
        frame.SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
            d.show();
            RunUntil([&] { return d.isVisible(); }, 10);
            QApplication::processEvents();
            CShortcutBarCtrl& bar = d.ShortcutBar();
            if (opening == 0)
            {
                setup_bar::ForEachPage(bar, [] { return true; });
                // Left where the next opening starts.
                const int storage = bar.FindGroupById(Rux::SessionSetup::kGroupStorage);
                bar.SelectItem(storage, bar.FindItemById(storage, process ? 13 : 15));
            }
            QApplication::processEvents();
            if (opening == 1)
            {
                ok = Save(d.grab(), dir, name + ".png") && ok;
            }
            d.OnCancel();
            return d.result();
        };
        frame.RunCommand(Rux::Shell::Cmd::SessionSetup);
        frame.activateWindow();
        QApplication::processEvents();
    }
    frame.CloseWithoutConfirmation();
    QApplication::processEvents();
    controller.ExitInstance();
    std::filesystem::remove(screen);
    return ok ? 0 : 1;
}
