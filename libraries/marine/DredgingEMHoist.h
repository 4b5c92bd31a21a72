#pragma once
// The emergency hoist: alarm providers that each hold a warning and an error
// corridor around the no-go objects of one source, and the engine that
// evaluates a dredge-head position against all of them. An error corridor
// entered is an emergency-hoist alarm (level 2), a warning corridor a warning
// (level 1). Outlines and bounds are built once per rebuild; an evaluation
// filters by bounding rectangle before it runs the point-in-polygon test.
#include "libraries/marine/DredgingEMHoistObjectProvider.h"
#include "libraries/marine/DredgingSetup.h"
#include "libraries/marine/IntrusionZone.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <string>
#include <vector>

namespace Rux::Dredging
{
struct sEMHoistResult
{
    int32_t level = 0; // 0 none, 1 warning, 2 error
    CString zoneName;
    uint32_t zoneId = 0;
    int32_t isLineZone = 0; // the decision came from a line corridor's vertical test
    int32_t zoneCount = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    double profileHeight = 0.0;
};

class DredgingEMHoistAlarmProvider : public ITMProjectReader
{
public:
    DredgingEMHoistAlarmProvider();
    explicit DredgingEMHoistAlarmProvider(ObjectProviderFactory factory);
    virtual ~DredgingEMHoistAlarmProvider();
    DredgingEMHoistAlarmProvider(const DredgingEMHoistAlarmProvider&) = delete;
    DredgingEMHoistAlarmProvider& operator=(const DredgingEMHoistAlarmProvider&) = delete;

    // True when the settings differed and were taken over, with the zones rebuilt.
    bool Update(const CDredgingEMHoistProviderSettings& settings, const sObjectProviderContext& context);
    // True when the object source changed and the zones were rebuilt.
    bool Refresh();
    void Rebuild();
    void RebuildGeometry();
    sEMHoistResult Evaluate(double x, double y, double z);
    void CheckZones(IntrusionZoneList& zones, sEMHoistResult& result, double x, double y, double z, int level);

    // Objects arrive into the error-zone list; vertices only join the object begun last.
    bool AcceptsOption(int option) override;
    bool ReadPoint(const sTMObjectHeader& header, const sTMPointRecord& point) override;
    bool BeginLine(const sTMObjectHeader& header) override;
    bool AddLineVertex(const sTMObjectHeader& header, const sTMVertexRecord& vertex, bool last) override;

    // Outlines, bounds and profiles of every zone for the clearance d; returns the zone count.
    static int BuildZones(IntrusionZoneList& zones, double d);
    static void BuildPointZone(sIntrusionZone& zone, double d);
    static void BuildPolygonZone(sIntrusionZone& zone, double d);
    static void BuildLineCorridor(sIntrusionZone& zone, double d);
    // kind 1 error zones, 0 warning zones; other kinds change nothing.
    static void NameZones(IntrusionZoneList& zones, int kind);

    const IntrusionZoneList& GetErrorZones() const { return m_errorZones; }
    const IntrusionZoneList& GetWarningZones() const { return m_warningZones; }
    const CDredgingEMHoistProviderSettings& GetSettings() const { return m_settings; }
    bool AreWarningsEnabled() const { return m_warningsEnabled; }
    bool HasObjectSource() const { return m_source != nullptr; }

protected:
    double WarningClearance() const;
    double ErrorClearance() const;

    ObjectProviderFactory m_factory;
    std::unique_ptr<IDredgingEMHoistObjectProvider> m_source;
    CDredgingEMHoistProviderSettings m_settings;
    IntrusionZoneList m_errorZones;
    IntrusionZoneList m_warningZones;
    bool m_warningsEnabled = false;
};

class CDredgingEMHoist
{
public:
    CDredgingEMHoist();
    virtual ~CDredgingEMHoist();
    CDredgingEMHoist(const CDredgingEMHoist&) = delete;
    CDredgingEMHoist& operator=(const CDredgingEMHoist&) = delete;

    // One provider per enabled entry, matched by position.
    bool SetProviderSettings(const std::vector<CDredgingEMHoistProviderSettings>& settings,
                             const CString& resultBufferName, const CObjDefList* objects,
                             const CAdjDefList* computations, const CHdrList* headers);
    sEMHoistResult Evaluate(double x, double y, double z);
    bool Refresh();

    // Takes a copy of every provider's error and warning zones into the export list.
    void CollectExportZones();
    void ExportZones(const std::string& path, bool outlines, bool sources, bool bounds) const;
    void ClearExportZones() { m_exportZones.clear(); }
    const IntrusionZoneList& GetExportZones() const { return m_exportZones; }

    // The layers the emergency hoist writes or reserves in line data files.
    static void GetReservedLayerNames(std::vector<CString>& names);

    // Creates the object sources of new providers (CreateObjectProvider unless set).
    void SetObjectProviderFactory(ObjectProviderFactory factory) { m_factory = std::move(factory); }
    const std::vector<CDredgingEMHoistProviderSettings>& GetProviderSettings() const { return m_settings; }
    size_t GetProviderCount() const { return m_providers.size(); }
    DredgingEMHoistAlarmProvider* GetProvider(size_t i) { return m_providers[i].get(); }

private:
    std::vector<CDredgingEMHoistProviderSettings> m_settings;
    std::vector<std::unique_ptr<DredgingEMHoistAlarmProvider>> m_providers;
    IntrusionZoneList m_exportZones;
    ObjectProviderFactory m_factory;
};
} // namespace Rux::Dredging
