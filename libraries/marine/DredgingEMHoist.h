#pragma once
// The emergency hoist: alarm providers that each hold a warning and an error
// corridor around the no-go objects of one source, and the engine that
// evaluates a dredge-head position against all of them.
#include "libraries/marine/IntrusionZone.h"

namespace Rux::Dredging
{
class DredgingEMHoistAlarmProvider : public ITMProjectReader
{
public:
    DredgingEMHoistAlarmProvider() = default;
    virtual ~DredgingEMHoistAlarmProvider() = default;
    DredgingEMHoistAlarmProvider(const DredgingEMHoistAlarmProvider&) = delete;
    DredgingEMHoistAlarmProvider& operator=(const DredgingEMHoistAlarmProvider&) = delete;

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

protected:
    IntrusionZoneList m_errorZones;
    IntrusionZoneList m_warningZones;
};
} // namespace Rux::Dredging
