#include "Utilities/Wendrel/WendrelApp.h"

#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "Utilities/Wendrel/WendrelDlg.h"
#include "libraries/core/QLog.h"
#include "libraries/drivers/DriverInstallation.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/util/CrashHandler.h"
#include "platform/win32/MessageBox.h"

namespace
{
// The close asked for by a signal (the desktop's at log-out, Ctrl+C): the
// handler only wakes the event loop through the pipe.
int g_closePipe[2] = {-1, -1};

void RequestCloseFromSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_closePipe[1], &byte, 1);
}

// Closes the program as the user closes it: an open wizard or setup dialog
// first, as its close button does, then the main dialog, which keeps its
// state on closing.
void CloseAsTheUserDoes(CWendrelDlg& dialog)
{
    dialog.SetClosing();
    // Each box closes as with Esc or its close box; a question that has
    // neither (Yes or No) is answered No, which writes nothing. The one
    // below it is asked next.
    for (QWidget* last = nullptr; QWidget* modal = QApplication::activeModalWidget(); last = modal)
    {
        auto* box = qobject_cast<QDialog*>(modal);
        if (!box || box == &dialog || modal == last)
            break;
        box->reject();
        if (box->isVisible())
            if (auto* no = box->findChild<QPushButton*>(QString("mbx_button_%1").arg(IDNO)))
                no->click();
    }
    dialog.reject();
}

} // namespace

std::unique_ptr<QSocketNotifier> CWendrelApp::CloseOnSignals(CWendrelDlg& dialog)
{
    if (g_closePipe[0] < 0 && ::pipe2(g_closePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(g_closePipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &dialog, [&dialog] {
        char buffer[16];
        while (::read(g_closePipe[0], buffer, sizeof buffer) > 0)
        {}
        CloseAsTheUserDoes(dialog);
    });
    struct sigaction action = {};
    action.sa_handler = RequestCloseFromSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return notifier;
}

bool CWendrelApp::ParseOptions(int argc, char** argv, sOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--help")
        {
            options.help = true;
            continue;
        }
        if ((a == "--seconds" || a == "--picture") && i + 1 >= argc)
        {
            error = a + " needs a value";
            return false;
        }
        if (a == "--seconds")
        {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (*end || v < 0 || v > 86400)
            {
                error = "--seconds needs a whole number of seconds";
                return false;
            }
            options.seconds = int(v);
        }
        else if (a == "--picture")
            options.picture = argv[++i];
        else
        {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

int CWendrelApp::InitInstance(const sOptions& options)
{
    CCrashHandler::SetFullDump(true);
    CCrashHandler::Install();
    // The editor's log, beside the Controller's: what it refused and why, as
    // its boxes said it.
    try
    {
        QLog::Configure(2, QLog::FlagFile, 0, QLog::GetDefaultLogFilePath().c_str(), true, 0, true, true);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "wendrel: no log file: %s\n", e.what());
    }
    Rux::SetMessageBoxService(std::make_shared<Rux::QtMessageBoxService>());
    Rux::SetApplicationTitle(kApplicationName);
    Rux::SetFileDialogService(std::make_shared<Rux::QtFileDialogService>());
    DriversIO::Installation::Reload();
    CWendrelDlg dialog;
    // Before the list is printed: whoever waits for it may close the program
    // at once.
    const std::unique_ptr<QSocketNotifier> closeSignals = CloseOnSignals(dialog);
    if (options.seconds >= 0)
    {
        // What an unattended run found, for whoever checks it.
        std::printf("%zu driver definitions:\n", dialog.DriverList().size());
        for (const FileInfo& f : dialog.DriverList())
            std::printf("  %-13s %-7s %s\n",
                        f.driverType == 0   ? "Generic Input"
                        : f.driverType == 2 ? "Event Output"
                                            : "(unknown)",
                        f.ioType == 2   ? "Network"
                        : f.ioType == 3 ? "OPC UA"
                                        : "Serial",
                        f.fileName.c_str());
        std::fflush(stdout);
        // An unattended run: the dialog is closed as the user closes it.
        QTimer::singleShot(options.seconds * 1000, &dialog, [&dialog, options] {
            if (!options.picture.empty())
            {
                // As the Controller says it, so that whoever asked finds the file.
                const bool saved = dialog.grab().save(QString::fromStdString(options.picture), "PNG");
                std::fprintf(stderr,
                             saved ? "wendrel: window picture saved in %s\n"
                                   : "wendrel: cannot save the window picture in %s\n",
                             options.picture.c_str());
            }
            CloseAsTheUserDoes(dialog);
        });
    }
    dialog.exec();
    return 0;
}
