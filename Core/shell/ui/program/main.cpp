// The controller program a surveyor starts. Started by the survey console
// with "Mode", "Database" and "Project Settings" in its environment, or by
// hand with --mode=, --database= and --project-settings= (--help prints the
// usage, --version the version; an unknown argument is refused). SIGTERM and SIGINT
// close the main window without a question, through the normal shut-down.
//
// For pictures of the running program (which the offscreen platform cannot
// show), --window-picture=FILE saves the main window as a PNG file once the
// worker has run --window-picture-after=SECONDS (default 8) past start-up.
#include "Core/shell/ControllerApp.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/ui/ApplicationMessageBoxes.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/WindowFinderChoice.h"
#include "libraries/core/QLog.h"
#include "libraries/util/ProgramEnvironment.h"

#include <QApplication>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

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

struct sWindowPicture
{
    std::string file;
    int afterSeconds = 8;
};

// Takes the picture options out of the arguments; false on a bad value.
bool TakePictureOptions(std::vector<std::string>& args, sWindowPicture& picture)
{
    const std::string fileOption = "--window-picture=", afterOption = "--window-picture-after=";
    for (auto it = args.begin(); it != args.end();)
    {
        if (it->rfind(fileOption, 0) == 0)
            picture.file = it->substr(fileOption.size());
        else if (it->rfind(afterOption, 0) == 0)
        {
            const std::string value = it->substr(afterOption.size());
            if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos)
                return false;
            picture.afterSeconds = std::stoi(value);
        }
        else
        {
            ++it;
            continue;
        }
        it = args.erase(it);
    }
    return true;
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

// The options the window system takes from the command line itself.
bool IsWindowSystemOption(const std::string& argument)
{
    static const char* const kOptions[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "display",
                                           "geometry",
                                           "qwindowgeometry",
                                           "qwindowicon",
                                           "qwindowtitle",
                                           "reverse",
                                           "session",
                                           "style",
                                           "stylesheet",
                                           "widgetcount",
                                           "qmljsdebugger",
                                           "nograb",
                                           "dograb",
                                           "sync",
                                           "name",
                                           "title",
                                           "visual",
                                           "ncols",
                                           "cmap",
                                           "fn",
                                           "font",
                                           "bg",
                                           "background",
                                           "fg",
                                           "foreground",
                                           "btn",
                                           "button",
                                           "im",
                                           "inputstyle"};
    std::string name = argument;
    name.erase(0, name.find_first_not_of('-'));
    name = name.substr(0, name.find('='));
    for (const char* option : kOptions)
        if (name == option)
            return true;
    return false;
}

int main(int argc, char** argv)
{
    // The usage and the version need no display and start nothing.
    {
        std::string refused;
        const auto ask = Rux::Shell::CheckCommandLine(std::vector<std::string>(argv, argv + argc), refused);
        if (ask == Rux::Shell::eCommandLineAsk::Help)
        {
            std::fputs(Rux::Shell::StartUsage(Rux::Shell::CControllerApp::kApplicationName).c_str(), stdout);
            return 0;
        }
        if (ask == Rux::Shell::eCommandLineAsk::Version)
        {
            std::printf("%s %s\n", Rux::Shell::CControllerApp::kApplicationName, RUX_CONTROLLER_VERSION);
            return 0;
        }
        // An argument that is not one of the window system's own options is
        // refused before the window system starts: without a display it would
        // end the program before the usage could be shown.
        if (ask == Rux::Shell::eCommandLineAsk::Refused && !IsWindowSystemOption(refused))
        {
            std::fprintf(stderr, "Controller: unknown argument '%s'\n\n%s", refused.c_str(),
                         Rux::Shell::StartUsage(Rux::Shell::CControllerApp::kApplicationName).c_str());
            return Rux::Shell::CControllerApp::kExitBadCommandLine;
        }
    }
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
    Rux::Shell::InstallDisplayWindowFinder(QGuiApplication::platformName().toStdString().c_str());

    Rux::Shell::CControllerApp app;
    Rux::Shell::StandInWorkerLaunch(GetProgramPath(true).GetString(), app.m_launch);
    Rux::Shell::CMainFrame frame(app);

    QSocketNotifier closeNotifier(g_closePipe[0], QSocketNotifier::Read);
    QObject::connect(&closeNotifier, &QSocketNotifier::activated, &frame, [&frame]() {
        char buffer[16];
        while (::read(g_closePipe[0], buffer, sizeof buffer) > 0)
        {}
        frame.CloseWithoutConfirmation();
    });

    // What is left once the window system took its own options.
    std::vector<std::string> args(argv, argv + argc);
    if (std::string refused; Rux::Shell::CheckCommandLine(args, refused) == Rux::Shell::eCommandLineAsk::Refused)
    {
        std::fprintf(stderr, "Controller: unknown argument '%s'\n\n%s", refused.c_str(),
                     Rux::Shell::StartUsage(Rux::Shell::CControllerApp::kApplicationName).c_str());
        return Rux::Shell::CControllerApp::kExitBadCommandLine;
    }
    sWindowPicture picture;
    if (!TakePictureOptions(args, picture))
    {
        std::fprintf(stderr, "Controller: --window-picture-after needs a whole number of seconds\n");
        return Rux::Shell::CControllerApp::kExitBadCommandLine;
    }
    if (!app.InitInstance(args, &frame))
    {
        app.ExitInstance();
        return Rux::Shell::CControllerApp::kExitStartFailed;
    }
    if (QGuiApplication::platformName() == "offscreen")
        std::fprintf(stderr, "Controller runs without a display (offscreen); run it under a desktop session or "
                             "xvfb-run to see its window.\n");
    QTimer pictureTimer;
    if (!picture.file.empty())
    {
        pictureTimer.setSingleShot(true);
        QObject::connect(&pictureTimer, &QTimer::timeout, &frame, [&frame, &picture]() {
            const bool saved = frame.grab().save(QString::fromStdString(picture.file), "PNG");
            std::fprintf(stderr,
                         saved ? "Controller: window picture saved in %s\n"
                               : "Controller: cannot save the window picture in %s\n",
                         picture.file.c_str());
        });
        pictureTimer.start(picture.afterSeconds * 1000);
    }
    const int result = application.exec();
    const int exitCode = app.ExitInstance();
    return result != 0 ? result : exitCode;
}
