#pragma once
// How anchor wires, and for the barge track the pipe or cable between barge
// and seabed, are calculated as catenaries: the method, the external engine's
// model file, a global origin, the current, the built-in method's parameters,
// the touchdown settings, the storage of the touchdown track and a few run
// values. The anchor-handling setup and the barge track each own one and
// store it inside their own archive form and in the registry. The settings
// also convert the global origin through the document's datum engine (not
// owned; nothing happens while it is unset) and list the lines, links and 6D
// buoys named in the text form of a model file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/marine/TouchdownSettings.h"

class CArchive;
class CDatumTrafo;
class CRUXRegistry;

namespace Rux::Anchor
{
// The environment current (32 bytes, stored raw).
struct sCurrentSettings
{
    int32_t source = 0; // 0 from the model, 1 manual input, 2 from observations
    int32_t speed_observation = 0;
    int32_t direction_observation = 0;
    int32_t padding = 0;
    double speed = 0.0;     // m/s
    double direction = 0.0; // degrees from grid north
    bool operator==(const sCurrentSettings&) const = default;
};
static_assert(sizeof(sCurrentSettings) == 32 && offsetof(sCurrentSettings, speed) == 16 &&
              offsetof(sCurrentSettings, direction) == 24);

// The built-in method's parameters (32 bytes, stored raw).
struct sMethodSettings
{
    int32_t mode = 0; // 0 simple, 1 hanging rope
    int32_t use_anchor_seabed = 1;
    int32_t rope_length = 0; // 0 slant range times the scale factor, 1 manual
    int32_t padding = 0;
    double manual_offset = 0.0;
    double scale_factor = 1.2;
    bool operator==(const sMethodSettings&) const = default;
};
static_assert(sizeof(sMethodSettings) == 32 && offsetof(sMethodSettings, manual_offset) == 16 &&
              offsetof(sMethodSettings, scale_factor) == 24);

// Where the touchdown track is stored (272 bytes, stored raw).
struct sStorageSettings
{
    int32_t kind = 0;
    char file_name[260] = "touchdown_track.ylmline";
    uint8_t reserved[8] = {};
    bool operator==(const sStorageSettings&) const = default;
};
static_assert(sizeof(sStorageSettings) == 272 && offsetof(sStorageSettings, file_name) == 4 &&
              offsetof(sStorageSettings, reserved) == 264);
} // namespace Rux::Anchor

class CCatenarySettings
{
public:
    static constexpr int32_t kSchema = 7;
    // Bit of `flag`: anchor wire ends are fixed instead of taken from the model.
    static constexpr uint32_t kFixedWireEnd = 1;

    CCatenarySettings();
    virtual ~CCatenarySettings();
    CCatenarySettings(const CCatenarySettings&) = delete;
    CCatenarySettings& operator=(const CCatenarySettings&) = delete;

    void SetDefaults();
    // The engine pointer, the schema and every stored field; not the name lists.
    void Copy(const CCatenarySettings& other);
    // Schemas 1 to 5 and 7 load; another raises the bad-schema archive exception.
    void Serialize(CArchive& ar);
    // Under the owner's section, key "<prefix>\CatenarySettings" (or
    // "CatenarySettings"); the save replaces the whole key.
    void SaveToRegistry(CRUXRegistry& registry, const char* prefix) const;
    bool LoadFromRegistry(CRUXRegistry& registry, const char* prefix);

    // Conversions of the global origin; outputs untouched without an engine.
    void GridToGeographic(double easting, double northing, double& first, double& second) const;
    void GeographicToGrid(double first, double second, double& easting, double& northing) const;
    void GetOriginConvergence(double& value) const;
    void GetOriginFactors(double& first, double& second) const;

    // Fills the three name lists from the text form of `model_file`.
    void ReadModelObjectNames();

    int32_t grid_input = 1; // the origin entered as 0 geographic, 1 grid
    int32_t method = 0;     // 0 none, 1 the built-in method, 2 the external engine
    double origin_easting = 0.0;
    double origin_northing = 0.0;
    double origin_depth = 0.0;
    std::string model_file;
    int32_t terrain_index = -1;
    int32_t thread_count = 1;
    double default_anchor_weight = 0.0; // tonnes
    int32_t save_interval = 300;        // seconds, 0 disabled
    Rux::Anchor::sCurrentSettings current_settings;
    Rux::Anchor::sMethodSettings method_settings;
    Rux::Pipe::sTouchdownSettings touchdown_settings;
    Rux::Anchor::sStorageSettings storage_settings;
    uint32_t flag = 0;

    CDatumTrafo* datum_transformation = nullptr;
    int32_t schema = kSchema; // of the last load
    std::vector<std::string> line_names;
    std::vector<std::string> link_names;
    std::vector<std::string> buoy_names;
};

// The model-file scan on text already read (the fuzz entry and the tests use it).
void ScanModelObjectNames(const std::string& text, std::vector<std::string>& lines, std::vector<std::string>& links,
                          std::vector<std::string>& buoys);
