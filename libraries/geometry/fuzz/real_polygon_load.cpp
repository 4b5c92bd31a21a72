// Reads a polygon from arbitrary archive bytes and runs its geometry on it.
#include "libraries/core/Archive.h"
#include "libraries/geometry/RealPolygon.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    CRealPolygon polygon;
    // An archive exception is the one accepted refusal of the bytes; any other exception escapes
    // and ends the run as a failure.
    try
    {
        Rux::ByteVectorArchive archive(bytes);
        polygon.load(archive);
    }
    catch (const Rux::IArchiveException&)
    {
        return 0;
    }
    CRealPolygon hull;
    polygon.ConvexHull(hull);
    hull.ContainsAnyPointOf(polygon);
    polygon.IsCrossedBySegment(0.0, 0.0, 1.0, 1.0);
    polygon.GetSignedArea();
    // The calls that reshape points share one copy, so each works on the shape the call before it
    // left.
    CRealPolygon offset = polygon;
    offset.Offset(1.5);
    offset.RemoveCollinearPoints();
    offset.AverageGroups(3);
    return 0;
}
