// The controller program a surveyor starts. Started by the survey console
// with "Mode", "Database" and "Project Settings" in its environment, or by
// hand with --mode=, --database= and --project-settings=. SIGTERM and SIGINT
// close the main window without a question, through the normal shut-down.
#include "Core/shell/ControllerApp.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/ui/ApplicationMessageBoxes.h"
#include "Core/shell/ui/MainFrame.h"
#include "libraries/core/QLog.h"
#include "libraries/util/ProgramEnvironment.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace
{
int g_closePipe[2] = {-1, -1};

void RequestCloseFromSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_closePipe[1], &byte, 1);
}

QtMessageHandler g_previousMessageHandler = nullptr;

// The offscreen platform warns on every resize of a window with a size
// policy; the warning says nothing about the program.
void FilterOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith("This plugin does not support"))
        return;
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, text);
}

void InstallCloseSignals()
{
    if (::pipe2(g_closePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = RequestCloseFromSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    Rux::Shell::InstallCrashReporting();
    InstallCloseSignals();
    // What the program logs also goes to its terminal, so that a start that
    // ends early says why.
    QLog::SetFlags(QLog::GetFlags() | QLog::FlagConsole);
    QApplication application(argc, argv);
    QApplication::setApplicationName(Rux::Shell::CControllerApp::kApplicationName);
    if (QGuiApplication::platformName() == "offscreen")
        g_previousMessageHandler = qInstallMessageHandler(FilterOffscreenNoise);
    Rux::Shell::InstallApplicationMessageBoxes();

    Rux::Shell::CControllerApp app;
    Rux::Shell::StandInWorkerLaunch(GetProgramPath(true).GetString(), app.m_launch);
    Rux::Shell::CMainFrame frame(app);

    QSocketNotifier closeNotifier(g_closePipe[0], QSocketNotifier::Read);
    QObject::connect(&closeNotifier, &QSocketNotifier::activated, &frame, [&frame]() {
        char buffer[16];
        while (::read(g_closePipe[0], buffer, sizeof buffer) > 0)
        {
        }
        frame.CloseWithoutConfirmation();
    });

    const std::vector<std::string> args(argv, argv + argc);
    if (!app.InitInstance(args, &frame))
    {
        app.ExitInstance();
        return 1;
    }
    frame.ActivateFrame();
    if (QGuiApplication::platformName() == "offscreen")
        std::fprintf(stderr, "Controller runs without a display (offscreen); run it under a desktop session or "
                             "xvfb-run to see its window.\n");
    const int result = application.exec();
    app.ExitInstance();
    return result;
}
