#pragma once
// The sound-velocity logger tool's configuration, as far as the profile
// commands read it: which instrument the tool talks to (giving the import
// format of the files it writes) and the name of the file it writes. The
// file is the tool's own, outside input: it is read whole, at most
// kMaxLoggerConfigBytes, and anything unreadable gives format 0 and no name.
#include <cstddef>
#include <string>

namespace Rux::Echosounder
{
inline constexpr size_t kMaxLoggerConfigBytes = 1 << 20;

struct sLoggerConfig
{
    int formatId = 0;     // 16, 19, 20; 0 unknown
    std::string fileName; // empty when not configured
};

// From the XML text of the configuration.
sLoggerConfig ParseLoggerConfig(const std::string& xml);
// From the file; a missing, oversized or unreadable file gives the empty result.
sLoggerConfig ReadLoggerConfig(const std::string& path);
// The import format of an instrument name (compared exactly).
int LoggerFormatOfType(const std::string& type);
} // namespace Rux::Echosounder

#include "libraries/svp/ProfileImport.h"
#include "libraries/svp/VelocityProfile.h"

#include <chrono>
#include <filesystem>
#include <vector>

namespace Rux::Echosounder
{
struct sHostPosition;

// The files of a folder (not its subfolders) last changed at or after the
// start of a logger run, by name; files whose status cannot be read are left out.
std::vector<std::string> FilesChangedSince(const std::string& folder, std::filesystem::file_time_type start);

// Reads the files with one format into the list, each profile at the
// vessel's position with the error estimates of an added profile; the
// number of profiles added.
int ImportLoggerFiles(Svp::CVelocityProfileWrapper& profiles, const std::vector<std::string>& files, int formatId,
                      const Svp::sSvpImportSettings& settings, const sHostPosition& position);
} // namespace Rux::Echosounder
