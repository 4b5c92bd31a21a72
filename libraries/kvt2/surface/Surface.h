#pragma once
// A dynamic surface on disk: a folder named after the surface holding its configuration (N.xml)
// and its grid (N.surface, an empty Grid5 grid in an SD container until data are added).
#include <cstdint>
#include <string>

#include "libraries/kvt2/surface/SurfaceConfiguration.h"

namespace Rux::KVT2::Surface
{

// A surface name is one path component: not empty, no separator, not "." or "..".
bool is_valid_surface_name(const std::string& name);
bool surface_exists(const std::string& folder, const std::string& name);
// Whether path with its extension replaced by ".xml" exists.
bool configuration_file_exists(const std::string& path);
std::string join_path(const std::string& folder, const std::string& name);
// The configuration file and the grid file of the configuration's name in folder; false for a
// missing folder, a cell size of 0 or less, a name that is not one component, or a failed write.
bool create_surface_files(const std::string& folder, const surface_configuration& configuration);
bool create_surface_grid_file(const std::string& path, const surface_configuration& configuration);

class surface
{
public:
    surface() = default;
    virtual ~surface() = default;

    // Makes parent/name (a failure other than "already there" raises the filesystem error) and
    // the two files in it.
    bool create(const std::string& parent, const surface_configuration& configuration);
    std::string base_path() const;
    void assign(const surface_configuration& configuration, const std::string& folder);

    surface_configuration configuration;
    std::string folder;
    // Kept for the callers; this class only initialises them.
    std::int32_t state_value = 0;
    std::int16_t state_short = 0;
    bool state_flag = true;
};

} // namespace Rux::KVT2::Surface
