#pragma once
// Positions converted by PROJ's cs2cs (installed by scripts/bootstrap), the
// independent reference for what the program shows in both kinds: WGS 84
// geographic (EPSG:4326, latitude first) and WGS 84 / UTM zone 31N
// (EPSG:32631).
#include "platform/win32/Process.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace proj_reference
{
// The cs2cs program on the PATH; empty when there is none.
inline std::string Cs2cs()
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/cs2cs").c_str(), X_OK) == 0)
            return dir + "/cs2cs";
    return {};
}

// One point from one system to the other; nullopt when cs2cs did not give it.
inline std::optional<std::array<double, 2>> Convert(const char* from, const char* to, double a, double b)
{
    const std::string program = Cs2cs();
    if (program.empty())
        return std::nullopt;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("proj-reference-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "in.txt", out = dir / "out.txt";
    {
        std::ofstream file(in);
        char line[96];
        std::snprintf(line, sizeof line, "%.10f %.10f\n", a, b);
        file << line;
    }
    fs::remove(out);
    Rux::SpawnOptions options;
    options.program = program;
    options.args = {"-f", "%.10f", from, to, in.string()};
    options.output_log = out.string();
    Rux::Process tool = Rux::Process::Spawn(options);
    if (!tool.Valid() || !tool.Wait(30000) || tool.ExitCode().value_or(1) != 0)
        return std::nullopt;
    std::ifstream result(out);
    std::array<double, 2> p{};
    if (!(result >> p[0] >> p[1]))
        return std::nullopt;
    return p;
}

// (latitude, longitude) in degrees of a grid position.
inline std::optional<std::array<double, 2>> Utm31ToGeographic(double easting, double northing)
{
    return Convert("EPSG:32631", "EPSG:4326", easting, northing);
}

// (easting, northing) of a geographic position in degrees.
inline std::optional<std::array<double, 2>> GeographicToUtm31(double latitude, double longitude)
{
    return Convert("EPSG:4326", "EPSG:32631", latitude, longitude);
}
} // namespace proj_reference
