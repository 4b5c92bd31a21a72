#pragma once
// The settings of a dynamic surface and their XML file.
//
// A configuration names the surface and its grid layer, the grid's origin and cell size, height
// and area limits, the CUBE estimator's parameters, the shading of the grid display, and the
// processed-data files that feed it. Files named relative to the surface's base folder (the
// folder that holds the surface's parent folder) are made absolute on reading; files that have
// moved are looked for below the base folder's "DtmData" folder, where surveys keep them.
//
// Paths in the file are UTF-8 and written with '/'; files of older systems that use '\' read the
// same. The file is saved atomically, so a failed write leaves the previous configuration.
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "libraries/kvt2/surface/SurfaceIndex.h"

namespace Rux::KVT2
{

class KVTFileCatalogue;

// The CUBE estimator's parameters, and the three named presets that fill them.
class RuxCubeParams
{
public:
    RuxCubeParams();
    virtual ~RuxCubeParams() = default;
    RuxCubeParams(const RuxCubeParams&) = default;
    RuxCubeParams& operator=(const RuxCubeParams&) = default;
    // Copies preset n (0 "Default", 1 "Deep", 2 "Shallow"); another n changes nothing.
    virtual void load_preset(int n);

    std::string name = "Default";
    double dist_exp = 2.0;
    std::int32_t median_length = 11;
    float quotient_limit = 30.0f;
    float discount = 1.0f;
    float estimate_offset = 4.0f;
    float bayes_fac_t = 0.135f;
    std::int32_t runlength_t = 5;
    float capture_percent = 5.0f; // percent; the file stores the fraction
    float fixed_capture_radius = 0.5f;
    float horizontal_error_scale = 2.95f;
    std::array<double, 6> additional_values{2.0, 2.5, 1.0, 3.0, 3.0, 2.5};
    std::uint8_t additional_flag = 0;
};

class RuxCubeSettings : public RuxCubeParams
{
public:
    void load_preset(int n) override;

    std::int32_t resolve_algorithm = 3;
    std::int32_t use_fixed_capture_radius = 0;
    std::uint32_t pre_filter_flags = 65535;
};

// "Default", "Deep", "Shallow".
extern const std::array<RuxCubeParams, 3> cube_presets;

namespace Surface
{

// Shading of the grid display; the grid file keeps the same values in its metadata.
struct illumination_parameters
{
    double sun_intensity = 0.8;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    double shadow_angle = 315.0;
    double shadow_inclination = 45.0;
    double ambient = double(0.2f);
    double specular = double(0.1f);
    double vertical_light_scale = 2.0;
    double soft_shadows = 0.35;
    double ambient_min = double(0.01f);
    double ambient_max = 1.0;
    double specular_min = double(0.03f);
    double specular_max = double(0.4f);
    double vertical_light_scale_min = double(0.2f);
    double vertical_light_scale_max = 20.0;
    double soft_shadows_min = double(0.03f);
    double soft_shadows_max = double(0.95f);
    std::uint8_t flag = 0;
};

struct configured_file
{
    std::string path;
    std::string vessel;
    bool operator==(const configured_file&) const = default;
};
using configured_files = std::vector<configured_file>;

class lightweight_surface_configuration
{
public:
    lightweight_surface_configuration() = default;
    virtual ~lightweight_surface_configuration() = default;
    lightweight_surface_configuration(const lightweight_surface_configuration&) = default;
    lightweight_surface_configuration& operator=(const lightweight_surface_configuration&) = default;

    virtual bool remove_file(const std::string& path);
    virtual bool remove_files(const std::vector<std::string>& paths);
    virtual void add_file(const std::string& path, bool first);

    // Replaces the configured files (relative ones made absolute below base) and rebuilds the
    // usable ones: those that exist or are found again below base's "DtmData".
    void set_files(const std::string& base, const configured_files& files);
    configured_files files_relative_to(const std::string& base) const;
    bool has_file(const std::string& path) const;
    bool remove_all_files();
    bool add_system(std::int32_t id) { return systems.insert(id).second; }
    bool add_systems(const std::set<std::int32_t>& ids);
    void clear_systems() { systems.clear(); }

    std::int32_t version = 20161103;
    std::string file_path;
    std::string name = "Dynamic Surface";
    std::string layer_name = "SURFACE";
    double origin_x = 0.0;
    double origin_y = 0.0;
    double cell_size = 1.0;
    std::vector<std::string> usable_files;
    configured_files files;
    bool files_relocated = false;
    std::set<std::int32_t> systems;
    bool auto_update = true;
    bool cube_enabled = false;
    std::int32_t cube_configuration_type = 0;
    RuxCubeSettings cube;
    std::string cube_configuration_file;
    std::int32_t shade_mode = 2;
    illumination_parameters illumination;
    bool auxiliary = false;
    std::int64_t external_files_time = std::numeric_limits<std::int64_t>::min();
    std::string layout;
    std::vector<std::string> external_files;
    Box2 limit{0.0, 0.0, 0.0, 0.0};
    float minimum_z = 0.0f;
    float maximum_z = 0.0f;
};

class surface_configuration : public lightweight_surface_configuration
{
public:
    bool remove_file(const std::string& path) override;
    bool remove_files(const std::vector<std::string>& paths) override;
    // Takes the file's selection extents (from the catalogue when one is set) into the index.
    void add_file(const std::string& path, bool first) override;

    surface_index index;
    KVTFileCatalogue* catalogue = nullptr;
    std::string coordinate_system;
};

// The base folder of a configuration file: the folder that holds the surface's parent folder.
std::string base_folder_of(const std::string& configuration_path);

// False silently for a missing file; with a message on standard error for one that cannot be
// read or parsed, or lacks its "surface" element.
bool read_surface_configuration(lightweight_surface_configuration& configuration, const std::string& path);
bool write_surface_configuration(const lightweight_surface_configuration& configuration, const std::string& path);
// The XML text that write_surface_configuration saves.
std::string surface_configuration_xml(const lightweight_surface_configuration& configuration, const std::string& path);

} // namespace Surface
} // namespace Rux::KVT2
