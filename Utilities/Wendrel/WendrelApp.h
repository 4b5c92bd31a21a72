#pragma once
// The driver editor program: installs the crash reporting and the program's
// message boxes and file dialogs, reads the installation's driver settings
// and runs the main dialog until it is closed.
#include <memory>
#include <string>

class CWendrelDlg;
class QSocketNotifier;

class CWendrelApp
{
public:
    static constexpr const char* kApplicationName = "Wendrel";

    struct sOptions
    {
        int seconds = -1;    // close the main dialog the normal way after this long
        std::string picture; // with seconds: save the main dialog's picture first
        bool help = false;   // --help: print the usage and do nothing else
    };
    static constexpr const char* kUsage =
        "Usage: wendrel [--seconds N [--picture FILE]]\n"
        "\n"
        "Edits the drivers' definition files. It lists those of the installation ($RUX_INSTALL_DIR)\n"
        "and of the machine data folder ($RUX_MACHINE_DATA), and saves into the machine data folder:\n"
        "the installation is never written.\n"
        "\n"
        "  --seconds N     closes the main dialog the normal way after N seconds\n"
        "  --picture FILE  with --seconds: saves a picture of the main dialog first\n"
        "  --help          prints this text\n";
    // Parses the command line; false (and a message) for an unknown option.
    static bool ParseOptions(int argc, char** argv, sOptions& options, std::string& error);

    // Runs the program; the exit code.
    int InitInstance(const sOptions& options);

    // From now on SIGTERM and SIGINT close the dialog as its user closes it:
    // every box and wizard open first (a question of Yes and No answered No,
    // which writes nothing), then the dialog, and nothing that was about to
    // open or be written afterwards is. Null when that cannot be had (the
    // signals then end the program as before).
    static std::unique_ptr<QSocketNotifier> CloseOnSignals(CWendrelDlg& dialog);
};
