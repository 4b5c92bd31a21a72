/*
 * Keeps a hoist source's two clearances in range and in order, and answers file questions for the
 * same settings. Slot 0 of HorizontalClearances is the warning corridor and slot 1 the error
 * corridor. Both setters clamp the typed number first, then restore slot 0 >= slot 1. The
 * remaining functions only read their arguments.
 */
#include "Core/setup/session/EmergencyHoistRules.h"

#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/marine/DredgingEMHoist.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <strings.h>

namespace Rux::SessionSetup
{
namespace
{
// The file's layers (named groups), each saying whether it holds a surface.
constexpr int32_t kLayerPrimitives = 4;
constexpr int32_t kLinePlanningKind = 1;
} // namespace

double ClampClearance(double value)
{
    // NaN is caught first because std::clamp would hand it back unchanged. Infinity clamps to
    // 9999.
    return std::isnan(value) ? 1.0 : std::clamp(value, 1.0, 9999.0);
}

void SetWarningClearance(Rux::Dredging::CDredgingEMHoistProviderSettings& source, double typed)
{
    source.HorizontalClearances.resize(2, 0.0);
    // The error corridor wins: with an error of 50, typing 20 stores a warning of 50.
    source.HorizontalClearances[0] = std::max(ClampClearance(typed), source.HorizontalClearances[1]);
}

void SetErrorClearance(Rux::Dredging::CDredgingEMHoistProviderSettings& source, double typed)
{
    source.HorizontalClearances.resize(2, 0.0);
    source.HorizontalClearances[1] = ClampClearance(typed);
    // A larger error corridor pushes the warning out (warning 50, error typed 80: both 80). A
    // smaller one leaves the warning where it was.
    source.HorizontalClearances[0] = std::max(source.HorizontalClearances[0], source.HorizontalClearances[1]);
}

std::vector<sZoneLayer> ListZoneLayers(const std::string& path)
{
    std::vector<sZoneLayer> layers;
    std::error_code ec;
    const std::filesystem::path file(path);
    // The error_code overload reports a bad path as false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(file, ec) ||
        strcasecmp(file.extension().string().c_str(), ".grd") == 0)
        return layers;
    CYlmFile ylm;
    if (!ylm.Read(path))
        return layers;
    std::vector<CString> reserved;
    Rux::Dredging::CDredgingEMHoist::GetReservedLayerNames(reserved);
    std::vector<sYlmPrimitiveInfo> meshes;
    ylm.GetPrimitives(kLayerPrimitives, meshes);
    for (const sYlmPrimitiveInfo& mesh : meshes)
    {
        // A layer without a triangle mesh (the survey lines, a layer of
        // lines) has no surface to hoist on.
        if (!mesh.hasMesh || mesh.name.empty() || mesh.name == "0" ||
            std::any_of(reserved.begin(), reserved.end(), [&](const CString& r) { return mesh.name == r.GetString(); }))
            continue;
        layers.push_back({mesh.name, mesh.id});
    }
    return layers;
}

std::string WithLineDataExtension(const std::string& path)
{
    // An empty path stays empty; replace_extension would turn it into a bare extension that looks
    // like a file name.
    if (path.empty())
        return path;
    return std::filesystem::path(path).replace_extension(Rux::ylm::file_extension(kLinePlanningKind)).string();
}

bool SourcesShareAFile(const Rux::Dredging::CDredgingEMHoistProviderSettings& lineData,
                       const Rux::Dredging::CDredgingEMHoistProviderSettings& dynamicObject)
{
    return lineData.Enabled && dynamicObject.Enabled && !lineData.FileName.IsEmpty() &&
           lineData.FileName == dynamicObject.FileName;
}
} // namespace Rux::SessionSetup
