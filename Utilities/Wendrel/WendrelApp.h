#pragma once
// The driver editor program: installs the crash reporting and the program's
// message boxes and file dialogs, reads the installation's driver settings
// and runs the main dialog until it is closed.
#include <string>

class CWendrelApp
{
public:
    static constexpr const char* kApplicationName = "Wendrel";

    struct sOptions
    {
        int seconds = -1;    // close the main dialog the normal way after this long
        std::string picture; // with seconds: save the main dialog's picture first
    };
    // Parses the command line; false (and a message) for an unknown option.
    static bool ParseOptions(int argc, char** argv, sOptions& options, std::string& error);

    // Runs the program; the exit code.
    int InitInstance(const sOptions& options);
};
