// The document's settings kept in the program's registry key, as another
// program or an older version may have left them: every value of any stored
// type and length. The open reads them; the close writes them back, and the
// next open reads what the close wrote. Whatever was stored, the read never
// fails and the second read gives what the first one did.
//
// Input: per value, in the order the document reads them, a type selector
// byte, a length byte and that many bytes (a missing value keeps the default).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "Core/app/DocumentSettings.h"
#include "fuzz/TempFolder.h"
#include "libraries/core/RUXRegistry.h"

namespace
{
constexpr DWORD kTypes[] = {REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ, REG_QWORD};
constexpr const char* kNames[] = {"Storage Database",
                                  "Common Offset SDs",
                                  "Sync Tide Settings",
                                  "Sync Pressure To Depth Settings",
                                  "Sync Approximate Position",
                                  "Maximum Draft Sensor Count",
                                  "Lat Approximate Position",
                                  "Lon Approximate Position",
                                  "Format Approximate Position",
                                  "Computation Status Online Slow Replay",
                                  "Computation Status Full Speed Replay",
                                  "Maximum Filter Prediction Time",
                                  "Use new KVT and grid file writing method",
                                  "AreaBlockingMaxPolygonSection"};

void PrivateStore()
{
    static const RuxFuzzTempFolder folder("doc_registry");
    static const bool pointed = [] {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, folder.Path() + "/user.db");
        return true;
    }();
    (void)pointed;
}

bool Same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool Same(const Rux::App::sDocRegistrySettings& a, const Rux::App::sDocRegistrySettings& b)
{
    return a.commonOffsetSDs == b.commonOffsetSDs && a.syncTideSettings == b.syncTideSettings &&
           a.syncPressureToDepthSettings == b.syncPressureToDepthSettings &&
           a.syncApproximatePosition == b.syncApproximatePosition &&
           a.maximumDraftSensorCount == b.maximumDraftSensorCount &&
           Same(a.latApproximatePosition, b.latApproximatePosition) &&
           Same(a.lonApproximatePosition, b.lonApproximatePosition) &&
           a.formatApproximatePosition == b.formatApproximatePosition &&
           a.computationStatusOnlineSlowReplay == b.computationStatusOnlineSlowReplay &&
           a.computationStatusFullSpeedReplay == b.computationStatusFullSpeedReplay &&
           Same(a.maximumFilterPredictionTime, b.maximumFilterPredictionTime) &&
           a.areaBlockingMaxPolygonSection == b.areaBlockingMaxPolygonSection;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrivateStore();
    {
        CRUXRegistry key(Rux::App::kDocRegistryProduct, Rux::App::kDocRegistryComponent);
        size_t at = 0;
        for (const char* name : kNames)
        {
            key.DeleteValue(name);
            if (at + 2 > size)
                continue;
            const DWORD type = kTypes[data[at] % std::size(kTypes)];
            const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
            key.SetValue(name, type, data + at + 2, DWORD(length));
            at += 2 + length;
        }
    }
    std::string firstStorage;
    Rux::App::CDocumentSettings first(firstStorage);
    first.ReadRegistrySettings();
    first.WriteRegistrySettings();
    std::string secondStorage;
    Rux::App::CDocumentSettings second(secondStorage);
    second.ReadRegistrySettings();
    if (!Same(first.RegistrySettings(), second.RegistrySettings()) || firstStorage != secondStorage)
        std::abort();
    return 0;
}
