/*
 * Moves the document's settings between memory and the program's registry key. Reading overwrites
 * the fields with the values found, and writing puts all of them back, so a default that was never
 * stored ends up in the key after the first write. For example, with no stored value
 * maximumDraftSensorCount stays 4, and 4 is then written. The two methods have to name each value
 * alike and use the same type for it.
 */
#include "Core/app/DocumentSettings.h"

#include "libraries/core/RUXRegistry.h"

namespace Rux::App
{
void CDocumentSettings::ReadRegistrySettings()
{
    CRUXRegistry reg(kDocRegistryProduct, kDocRegistryComponent);
    CString storage;
    // Goes through a local string so that a missing value leaves the current path alone.
    // m_storagePath is a reference, so assigning it changes the path for the object that owns the
    // string as well.
    if (reg.ReadString("Storage Database", storage))
        m_storagePath = storage.str();
    sDocRegistrySettings& r = m_registry;
    reg.ReadInt("Common Offset SDs", r.commonOffsetSDs);
    reg.ReadInt("Sync Tide Settings", r.syncTideSettings);
    reg.ReadInt("Sync Pressure To Depth Settings", r.syncPressureToDepthSettings);
    reg.ReadInt("Sync Approximate Position", r.syncApproximatePosition);
    reg.ReadInt("Maximum Draft Sensor Count", r.maximumDraftSensorCount);
    reg.ReadDouble("Lat Approximate Position", r.latApproximatePosition);
    reg.ReadDouble("Lon Approximate Position", r.lonApproximatePosition);
    reg.ReadByte("Format Approximate Position", r.formatApproximatePosition);
    reg.ReadUInt("Computation Status Online Slow Replay", r.computationStatusOnlineSlowReplay);
    reg.ReadUInt("Computation Status Full Speed Replay", r.computationStatusFullSpeedReplay);
    reg.ReadDouble("Maximum Filter Prediction Time", r.maximumFilterPredictionTime);
    // A key of an earlier version that nothing reads any more.
    reg.DeleteSection("Use new KVT and grid file writing method");
    reg.ReadUInt("AreaBlockingMaxPolygonSection", r.areaBlockingMaxPolygonSection);
}

// A setting added here needs its counterpart in ReadRegistrySettings, or the stored value is never
// loaded again.
void CDocumentSettings::WriteRegistrySettings()
{
    CRUXRegistry reg(kDocRegistryProduct, kDocRegistryComponent);
    const sDocRegistrySettings& r = m_registry;
    reg.WriteString("Storage Database", CString(m_storagePath.c_str()));
    reg.WriteInt("Common Offset SDs", r.commonOffsetSDs);
    reg.WriteInt("Sync Tide Settings", r.syncTideSettings);
    reg.WriteInt("Sync Pressure To Depth Settings", r.syncPressureToDepthSettings);
    reg.WriteInt("Sync Approximate Position", r.syncApproximatePosition);
    reg.WriteInt("Maximum Draft Sensor Count", r.maximumDraftSensorCount);
    reg.WriteDouble("Lat Approximate Position", r.latApproximatePosition);
    reg.WriteDouble("Lon Approximate Position", r.lonApproximatePosition);
    reg.WriteByte("Format Approximate Position", r.formatApproximatePosition);
    reg.WriteUInt("Computation Status Online Slow Replay", r.computationStatusOnlineSlowReplay);
    reg.WriteUInt("Computation Status Full Speed Replay", r.computationStatusFullSpeedReplay);
    reg.WriteDouble("Maximum Filter Prediction Time", r.maximumFilterPredictionTime);
    reg.WriteUInt("AreaBlockingMaxPolygonSection", r.areaBlockingMaxPolygonSection);
}
} // namespace Rux::App
