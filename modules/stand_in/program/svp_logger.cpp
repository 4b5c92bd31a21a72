// The sound-velocity logger tool's stand-in: started with the project's log
// file folder as its one argument, it writes one cast as the profiling
// instrument's text file would (pressure units, then depth, temperature
// and sound velocity per line) and ends.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include "platform/win32/FileStream.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: rux_svp_logger FOLDER\n\nWrites one sound-velocity cast as a text file into FOLDER.\n");
        return 0;
    }
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: rux_svp_logger FOLDER\n");
        return 2;
    }
    if (!std::filesystem::is_directory(argv[1]))
    {
        std::fprintf(stderr, "rux_svp_logger: %s is not a folder\nusage: rux_svp_logger FOLDER\n", argv[1]);
        return 2;
    }
    const std::time_t now = std::time(nullptr);
    char name[64];
    std::strftime(name, sizeof name, "SVP_%Y%m%d_%H%M%S.txt", std::gmtime(&now));
    Rux::OutFile out(std::filesystem::path(argv[1]) / name, std::ios::binary);
    out << "Stand-in profiler cast\r\nPressure units: m\r\n";
    for (int i = 1; i <= 12; ++i)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%.2f\t%.3f\t%.3f\r\n", i * 1.5, 15.0 - i * 0.25, 1505.0 - i * 0.6);
        out << line;
    }
    return out ? 0 : 1;
}
