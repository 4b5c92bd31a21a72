// Any bytes as an ellipsoid list file (the installation's file may be damaged
// or hand-edited): loading never crashes, keeps its bounds, and every entry
// it holds satisfies the list's own rules.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/geodesy/classic/SpheroidList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RuxFuzzTempFolder folder("spheroid");
    const std::string path = folder.Path() + "/spheroids.dat";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CSpheroidList list;
    if (!list.Load(path))
        std::abort();
    if (list.GetCount() > CSpheroidList::kMaxEntries)
        std::abort();
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const CSpheroidInfo& e = list.GetAt(i);
        if (e.m_inverseFlattening > 1000.0 || !std::isfinite(e.m_semiMajorAxis) ||
            e.m_name.size() > CSpheroidList::kMaxLineLength)
            std::abort();
        if (e.m_inverseFlattening == 0.0 && e.m_semiMinorAxis != e.m_semiMajorAxis)
            std::abort();
        // Every entry is found by its own id (the first entry with that id or alias).
        if (!list.FindById(e.m_id))
            std::abort();
        list.FindByName(e.m_name);
        list.FindByAxes(e.m_semiMajorAxis, e.m_inverseFlattening);
    }
    folder.Clear();
    return 0;
}
