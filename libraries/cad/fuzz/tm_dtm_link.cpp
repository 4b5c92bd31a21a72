// Links fuzzed point sets into the DTM of a layer and asks elevations and
// links of what linked. The first byte picks the coding of the points: even,
// one byte per coordinate (a small grid, so duplicates and collinear points
// are common); odd, raw doubles (NaN, infinities and huge values). The next
// two bytes are the link angle in degrees and the link distance. Sets that
// cannot be linked may only give a status; nothing may crash or hang. What
// linked is contoured, profiled and asked for its edge points too.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "libraries/cad/tm/TMEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static Rux::tm::CTMEngine engine;
    static const bool ready = engine.TM_NewMemoryProject() == 0;
    if (!ready)
        return 0;
    engine.TM_DeleteObjectsOnLayer(0, 0);
    engine.TM_DeleteObjectsOnLayer(1, 0);
    const bool raw = (data[0] & 1) != 0;
    Rux::tm::TMLinkSettings link;
    engine.TM_GetLinkSettings(&link);
    link.reals[0] = data[1] * std::numbers::pi / 180.0;
    link.reals[1] = data[2];
    engine.TM_SetLinkSettings(link);
    data += 3;
    size -= 3;
    std::vector<double> xyz;
    if (raw)
    {
        xyz.resize(std::min<size_t>(size / sizeof(double), 3 * 2000));
        if (!xyz.empty())
            std::memcpy(xyz.data(), data, xyz.size() * sizeof(double));
    }
    else
    {
        for (size_t i = 0; i < std::min<size_t>(size, 3 * 2000); ++i)
            xyz.push_back(static_cast<double>(data[i] % 16));
    }
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
    {
        int point = 0, record = 0;
        engine.TM_NewPtRec(xyz[i], xyz[i + 1], xyz[i + 2], 0, 0, 0, &point, &record);
    }
    int handle = -1;
    if (engine.TM_DtmLink(0, &handle) != 0)
        return 0;
    int valid = 0;
    engine.TM_CheckDtm(0, &valid);
    for (size_t i = 0; i + 5 < xyz.size(); i += 3)
    {
        int a = 0, b = 0, c = 0, other = 0, found = 0;
        double z = 0;
        engine.TM_GetDtmElevation(handle, xyz[i], xyz[i + 1], &a, &b, &c, &other, &found, &z);
        engine.TM_GetDtmElevation(handle, (xyz[i] + xyz[i + 3]) / 2, (xyz[i + 1] + xyz[i + 4]) / 2, &a, &b, &c, &other,
                                  &found, &z);
    }
    // Contours at an interval of a twentieth of the link distance byte.
    Rux::tm::TMContourSettings contours;
    contours.reals[0] = (link.reals[1] + 1) / 20.0;
    engine.TM_SetContourSettings(contours);
    engine.TM_GenerateContours(0, 0, 0, 0);
    int count = 0;
    engine.TM_GetObjectCount(&count);
    for (int p = 1; p <= std::min(count, 200); ++p)
    {
        int links = 0;
        if (engine.TM_NumLinksAtPnt(p, &links) != 0)
            continue;
        for (int k = 1; k <= links; ++k)
        {
            int other = 0;
            engine.TM_LinkPnt(p, k, &other);
        }
        int onEdge = 0;
        engine.TM_DtmEdge(0, p, &onEdge);
    }
    // Profiles between fuzzed positions (the first and last point, and the
    // first point and a far corner), deleted again.
    if (xyz.size() >= 6)
    {
        const size_t last = (xyz.size() / 3 - 1) * 3;
        const double sections[][4] = {{xyz[0], xyz[1], xyz[last], xyz[last + 1]}, {xyz[0], xyz[1], 1e6, -1e6}};
        for (const auto& s : sections)
        {
            int first = 0, made = 0;
            double length = 0;
            if (engine.TM_QuickProfile(0, "*", s[0], s[1], s[2], s[3], &first, &made, &length) == 0)
                for (int r = first; made > 0 && r < first + made; ++r)
                    engine.TM_DeleteRecs(r);
        }
    }
    return 0;
}
