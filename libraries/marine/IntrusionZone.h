#pragma once
// Intrusion zones of the emergency hoist: a no-go object (a point, a closed
// polygon or an open line, in plane grid metres) with an outline grown around
// it by a horizontal clearance. Object sources hand their objects over through
// ITMProjectReader; the alarm provider collects them as zones, builds the
// outlines once per rebuild and tests dredge-head positions against them.
#include "libraries/geometry/RealPolygon.h"
#include "libraries/geometry/RealRect.h"
#include "libraries/geometry/SurveyLine.h"

#include <cstdint>
#include <vector>

// The part of an object's header that the zones use; copied into a zone as one block.
struct sTMObjectHeader
{
    uint32_t id = 0;
    int32_t layer = 0;
    int32_t colourIndex = 0;
    char name[81] = {};
};

// A point object: its position, then values of its information record and
// one-point line that the zones carry along but do not use.
struct sTMPointRecord
{
    double easting = 0.0;
    double northing = 0.0;
    double height = 0.0;
    double radius = 0.0;
    double info = 0.0;
    double attribute1 = 0.0;
    double attribute2 = 0.0;
};

// One section of a line or area object (vertex numbers count from 1).
struct sTMVertexRecord
{
    uint32_t objectId = 0;
    int32_t vertex = 0;
    double startEasting = 0.0;
    double startNorthing = 0.0;
    double startHeight = 0.0;
    double endEasting = 0.0;
    double endNorthing = 0.0;
    double endHeight = 0.0;
    double startKPkm = 0.0;
    double endKPkm = 0.0;
    double free[4] = {};
};

// The receiving side of an object source. The receiver is not owned by the
// source, hence no virtual destructor.
class ITMProjectReader
{
public:
    // Kept in its place among the operations; no source calls it.
    virtual bool AcceptsOption(int option) = 0;
    virtual bool ReadPoint(const sTMObjectHeader& header, const sTMPointRecord& point) = 0;
    virtual bool BeginLine(const sTMObjectHeader& header) = 0;
    virtual bool AddLineVertex(const sTMObjectHeader& header, const sTMVertexRecord& vertex, bool last) = 0;

protected:
    ~ITMProjectReader() = default;
};

struct sIntrusionZone
{
    sIntrusionZone() = default;
    explicit sIntrusionZone(const sTMObjectHeader& header);

    // Bounds from the outline's extent, and the profile line again from the source vertices.
    void UpdateBounds();
    void SetName(const char* text);

    uint32_t id = 0;
    int32_t layer = 0;
    int32_t colourIndex = 0;
    char name[81] = {};
    CRealPolygon source;
    CRealPolygon outline;
    CRealRectPosUp bounds;
    CSurveyLine profile;
    int32_t isLineZone = 1;
};

using IntrusionZoneList = std::vector<sIntrusionZone>;
