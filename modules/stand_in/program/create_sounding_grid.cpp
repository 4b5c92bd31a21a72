// The stand-in for the suite's sounding-grid creation program. It takes one
// argument and works in its current folder, which the session setup makes
// the project's grid-data folder:
//   an existing ".grd" file  gets one more layer ("Extra Layer <n>");
//   "online"                 a new grid "Online Grid.grd";
//   a survey database name   a new grid named after the database;
//   nothing                  a new grid "New Grid.grd".
// A new grid has a 1.0 cell, survey units and one bathymetric layer "Depth"
// (mean, count and minimum/maximum). It never replaces a file: a taken name
// gets " (2)", " (3)" ... The grid is written beside its final name first and
// renamed once complete, so the folder never shows a half-made grid.
#include "libraries/grids/Grid.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const std::vector<int> kFields = {0, 1, 2, 3};

bool IsGridFile(const std::string& argument)
{
    std::error_code ec;
    return fs::path(argument).extension() == ".grd" && fs::is_regular_file(argument, ec);
}

int AddLayer(const std::string& path)
{
    CRUXGrid grid;
    if (!grid.Open(path, false))
    {
        std::fprintf(stderr, "create sounding grid: cannot open %s\n", path.c_str());
        return 1;
    }
    const std::string name = "Extra Layer " + std::to_string(grid.GetLayerCount() + 1);
    const bool added = grid.AddLayer(name, kFields) && grid.SetLayerInfo(grid.GetLayerCount() - 1, name, 0);
    grid.Close();
    return added ? 0 : 1;
}

std::string FreeName(const std::string& stem)
{
    std::error_code ec;
    std::string name = stem + ".grd";
    for (int n = 2; fs::exists(name, ec); ++n)
        name = stem + " (" + std::to_string(n) + ").grd";
    return name;
}

int NewGrid(const std::string& argument)
{
    std::string stem = "New Grid";
    if (argument == "online")
        stem = "Online Grid";
    else if (!argument.empty())
        stem = fs::path(argument).stem().string();
    if (stem.empty() || stem == "." || stem == "..")
        stem = "New Grid";
    const std::string target = FreeName(stem);
    const std::string temporary = target + ".new~" + std::to_string(::getpid());
    bool made = false;
    {
        CRUXGrid grid;
        made = grid.Create(temporary, 1.0, 0) && grid.AddLayer("Depth", kFields) && grid.SetLayerInfo(0, "Depth", 0);
        grid.Close();
    }
    std::error_code ec;
    if (made)
        fs::rename(temporary, target, ec);
    if (!made || ec)
    {
        fs::remove(temporary, ec);
        std::fprintf(stderr, "create sounding grid: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string argument = argc > 1 ? argv[1] : "";
    if (argument == "--help")
    {
        std::fputs("Usage: rux-create-sounding-grid [GRID.grd | online | DATABASE]\n"
                   "\n"
                   "Makes a sounding grid in the current folder: one more layer for an existing\n"
                   "grid file, \"Online Grid.grd\" for \"online\", a grid named after a survey\n"
                   "database, or \"New Grid.grd\" without an argument. A taken name gets \" (2)\", ...\n",
                   stdout);
        return 0;
    }
    return IsGridFile(argument) ? AddLayer(argument) : NewGrid(argument);
}
