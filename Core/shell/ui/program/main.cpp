// The controller program a surveyor starts. Started by the survey console
// with "Mode", "Database" and "Project Settings" in its environment, or by
// hand with --mode=, --database= and --project-settings= (--help prints the
// usage, --version the version; an unknown argument or mode is refused). SIGTERM,
// SIGINT and SIGHUP close the main window without a question, through the
// normal shut-down. Until the main window's event loop runs, they end the
// start at once, whatever it waits for (a file, a module, a box), and say so;
// the wait for another Controller ends itself on them and says that.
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
#include "libraries/core/QLogConsole.h"
#include "libraries/ui/AboutBox.h"
#include "libraries/ui/ScreenService.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/win32/IpcFolder.h"
#include "platform/win32/x11/X11Display.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
int g_closePipe[2] = {-1, -1};
// Set by a close signal; read where the start waits outside the event loop.
volatile std::sig_atomic_t g_closeSignalled = 0;
// Set until the event loop runs (but for the wait for another Controller):
// a close signal then ends the program at once.
volatile std::sig_atomic_t g_signalEndsStart = 1;
// Boxes on the screen now: while the start shows one, a close signal closes
// it (and the start) through the event loop the box runs, so that its words
// still reach the terminal.
volatile std::sig_atomic_t g_boxesShown = 0;

void CountShownBox(bool shown)
{
    g_boxesShown = g_boxesShown + (shown ? 1 : -1);
}

void RequestCloseFromSignal(int)
{
    g_closeSignalled = 1;
    if (g_signalEndsStart && g_boxesShown == 0)
    {
        // Only what a signal handler may call: the text is written as it
        // stands, and the program ends without running its destructors (the
        // modules it started end with it).
        static constexpr char kText[] = "Controller: the start was ended by a close signal.\n";
        [[maybe_unused]] const ssize_t told = ::write(STDERR_FILENO, kText, sizeof kText - 1);
        ::_exit(Rux::Shell::CControllerApp::kExitStartFailed);
    }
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

// A write to a terminal or pipe that is gone: the write fails, the program
// goes on (a handler, not SIG_IGN, so that the modules started keep the
// default).
void IgnoreBrokenOutput(int)
{}

void InstallCloseSignals()
{
    if (::pipe2(g_closePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = RequestCloseFromSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // The terminal the program was started from closed (a dropped ssh
    // session): the recording and the settings are closed as at SIGTERM, not
    // cut off. What the close then says to the terminal goes nowhere.
    ::sigaction(SIGHUP, &action, nullptr);
    struct sigaction broken = {};
    broken.sa_handler = IgnoreBrokenOutput;
    sigemptyset(&broken.sa_mask);
    ::sigaction(SIGPIPE, &broken, nullptr);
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
            // As the About box says it.
            std::printf("%s %s\n", Rux::Shell::CControllerApp::kApplicationName, OwnProgramVersionLine().GetString());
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
        // A mode on the command line is part of it: one the program does not
        // run in refuses the command line.
        if (Rux::Shell::sStartValues values;
            Rux::Shell::ParseStartArguments(std::vector<std::string>(argv, argv + argc), values) &&
            Rux::Shell::ParseStartMode(values.mode) == Rux::Shell::eStartMode::Unsupported)
        {
            std::fprintf(stderr, "Controller: %s\n", Rux::Shell::UnsupportedModeText(values.mode).c_str());
            return Rux::Shell::CControllerApp::kExitBadCommandLine;
        }
    }
    // The window system aborts the process when it finds no display, or an X
    // display without a server.
    if (!HasWindowSystem(argc, argv))
    {
        std::fputs(NoWindowSystemText(Rux::Shell::CControllerApp::kApplicationName).c_str(), stderr);
        return Rux::Shell::CControllerApp::kExitStartFailed;
    }
    if (const std::string unreachable =
            Rux::X11::UnreachableDisplayText(Rux::Shell::CControllerApp::kApplicationName, argc, argv);
        !unreachable.empty())
    {
        std::fputs(unreachable.c_str(), stderr);
        return Rux::Shell::CControllerApp::kExitStartFailed;
    }
    Rux::Shell::InstallCrashReporting();
    InstallCloseSignals();
    // Before the window system, which would otherwise warn and make one.
    const Rux::Win32::ScopedRuntimeFolder runtime;
    // What the program logs also goes to its terminal, so that a start that
    // ends early says why.
    QLog::SetFlags(QLog::GetFlags() | QLog::FlagConsole);
    // The terminal is the operator's: what to act on, unless asked for all.
    bool verbose = false;
    for (int i = 1; i < argc; ++i)
        verbose = verbose || std::string(argv[i]) == Rux::Shell::kVerboseOption;
    QLog::SetOperatorConsole(!verbose);
    QApplication application(argc, argv);
    QApplication::setApplicationName(Rux::Shell::CControllerApp::kApplicationName);
    if (QGuiApplication::platformName() == "offscreen")
        g_previousMessageHandler = qInstallMessageHandler(FilterOffscreenNoise);
    Rux::UI::InstallScreenService();
    Rux::Shell::InstallApplicationMessageBoxes();
    Rux::Shell::SetBoxShownHook(CountShownBox);
    Rux::Shell::InstallDisplayWindowFinder(QGuiApplication::platformName().toStdString().c_str());

    // A close asked for while the program starts ends the start: the box
    // the start shows (a start that fails says why in one) is closed, and
    // so is any it shows after it.
    bool starting = true, closeAskedWhileStarting = false;
    Rux::Shell::CMainFrame* mainFrame = nullptr;
    QTimer closeStartBoxes;
    closeStartBoxes.setInterval(100);
    const auto closeStartBox = []() {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        {
            box->reject();
            if (box->isVisible()) // a box without an Escape answer
                box->done(QDialog::Rejected);
        }
    };
    QObject::connect(&closeStartBoxes, &QTimer::timeout, &application, closeStartBox);
    QSocketNotifier closeNotifier(g_closePipe[0], QSocketNotifier::Read);
    QObject::connect(&closeNotifier, &QSocketNotifier::activated, &application, [&]() {
        char buffer[16];
        while (::read(g_closePipe[0], buffer, sizeof buffer) > 0)
        {}
        if (!starting && mainFrame)
        {
            mainFrame->CloseWithoutConfirmation();
            return;
        }
        closeAskedWhileStarting = true;
        closeStartBoxes.start();
        closeStartBox();
    });

    // The document makes its named objects as it is made: a failure there
    // (a named-object folder that is not safe to use) ends the start.
    std::unique_ptr<Rux::Shell::CControllerApp> program;
    try
    {
        program = std::make_unique<Rux::Shell::CControllerApp>();
    }
    catch (const std::exception& e)
    {
        Rux::Shell::ReportStartFailure(e.what());
        return Rux::Shell::CControllerApp::kExitStartFailed;
    }
    Rux::Shell::CControllerApp& app = *program;
    // A start that waits for another Controller ends on a close signal.
    app.m_startEnded = []() { return g_closeSignalled != 0; };
    app.m_startWaits = [](bool waiting) { g_signalEndsStart = waiting ? 0 : 1; };
    Rux::Shell::StandInWorkerLaunch(GetProgramPath(true).GetString(), app.m_launch);
    Rux::Shell::CMainFrame frame(app);
    mainFrame = &frame;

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
    const bool started = app.InitInstance(args, &frame);
    // From here a close signal closes through the event loop (or ends the
    // start below, when one came during the wait).
    g_signalEndsStart = 0;
    starting = false;
    closeStartBoxes.stop();
    if (!started || closeAskedWhileStarting || g_closeSignalled)
    {
        app.ExitInstance();
        return Rux::Shell::CControllerApp::kExitStartFailed;
    }
    // Once: a script that starts the program offscreen and has said so
    // itself (scripts/demo) sets RUX_OFFSCREEN_TOLD.
    if (QGuiApplication::platformName() == "offscreen" && std::getenv("RUX_OFFSCREEN_TOLD") == nullptr)
        std::fprintf(stderr, "Controller runs without a display (offscreen). To see its window, run it in a desktop "
                             "session (or over 'ssh -X'), or on a virtual screen (Xvfb) watched with a VNC viewer, "
                             "or save a picture with --window-picture=FILE; README.md, \"Seeing the window\", shows "
                             "how.\n");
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
