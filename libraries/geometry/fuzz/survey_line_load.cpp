// Reads a survey line from arbitrary archive bytes and queries it.
#include "libraries/core/Archive.h"
#include "libraries/geometry/SurveyLine.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    CSurveyLine line;
    // A line whose load threw may be only partly filled, so it is not queried.
    try
    {
        Rux::ByteVectorArchive archive(bytes);
        line.load(archive);
    }
    catch (const Rux::IArchiveException&)
    {
        return 0;
    }
    // The results are dropped: these calls are here to run on whatever line the bytes gave.
    line.GetOffset(10.0, 20.0);
    line.GetKP(-5.0, 7.0);
    line.GetAlongFromStart(3.0, 3.0);
    line.GetDistanceToEnd(3.0, 3.0);
    CRealPolygon polygon;
    line.ToPolygon(polygon, true);
    // Reversing a copy leaves the loaded line as it was for the save.
    CSurveyLine copy = line;
    copy.Reverse(true);
    std::vector<char> out;
    Rux::ByteVectorArchive writer(out);
    line.save(writer);
    return 0;
}
