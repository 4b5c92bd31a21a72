#include "Utilities/Wendrel/WendrelApp.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "Utilities/Wendrel/WendrelDlg.h"
#include "libraries/drivers/DriverInstallation.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/util/CrashHandler.h"
#include "platform/win32/MessageBox.h"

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
    Rux::SetMessageBoxService(std::make_shared<Rux::QtMessageBoxService>());
    Rux::SetApplicationTitle(kApplicationName);
    Rux::SetFileDialogService(std::make_shared<Rux::QtFileDialogService>());
    DriversIO::Installation::Reload();
    CWendrelDlg dialog;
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
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != &dialog)
                static_cast<QDialog*>(modal)->reject();
            dialog.reject();
        });
    }
    dialog.exec();
    return 0;
}
