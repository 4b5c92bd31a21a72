// Small geometry records read from archives written by other processes: the
// rectangles (both axis conventions) and the total propagated error. Each is
// read from the same bytes, then used the way a display or a check uses it.
#include <cstdint>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/geometry/RealRect.h"
#include "libraries/geometry/TotalPropagatedError.h"

namespace
{
template <class Record> bool GeometryRecordsLoad(const std::vector<char>& bytes, Record& record)
{
    try
    {
        Rux::ByteVectorArchive archive(bytes);
        record.load(archive);
        return true;
    }
    catch (const Rux::IArchiveException&)
    {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    CRealRect rect;
    if (GeometryRecordsLoad(bytes, rect))
    {
        double x = 0.0, y = 0.0;
        rect.GetCenter(x, y);
        rect.Contains(x, y);
        rect.Intersect(rect);
        rect.Height();
    }
    CRealRectPosUp up;
    if (GeometryRecordsLoad(bytes, up))
    {
        double x = 0.0, y = 0.0;
        up.GetCenter(x, y);
        up.Contains(x, y);
    }
    CTotalPropagatedError error;
    if (GeometryRecordsLoad(bytes, error))
    {
        // What was read writes back.
        std::vector<char> again;
        Rux::ByteVectorArchive out(again);
        error.save(out);
    }
    return 0;
}
