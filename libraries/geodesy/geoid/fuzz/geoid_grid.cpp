// Any bytes as a GTX geoid grid file: its header describes the grid, which is
// then sampled from the file and read into memory and evaluated at positions
// in and around it. Nothing crashes, a header promising more values than the
// file holds is refused before anything is allocated, and file and memory give
// the same heights but for rounding: the cell held in memory forms its weights
// as the axis position less the cell's index, the file's look-up as the offset
// from the cell's corner over the spacing, and the two round apart by a few
// units of the axis position's last place.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/geodesy/geoid/GeoidData.h"
#include "libraries/geodesy/geoid/GeoidInfo.h"
#include "platform/win32/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("geoid_grid");
    static const bool quiet = [] {
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        return true;
    }();
    (void)quiet;
    const std::string path = folder.Path() + "/grid.gtx";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    CGeoidInfo d;
    d.FileOption = 28;
    d.GeoidFile = path;
    if (d.ReadFileHeader())
    {
        CGeoidGrid file(path.c_str()), memory(path.c_str());
        for (CGeoidGrid* g : {&file, &memory})
        {
            g->m_format = 28;
            g->m_storageOrder = d.StorageOrder;
            g->m_valueType = size > 40 ? data[40] % 4 : 0;
            g->m_byteOrder = d.ByteOrder;
            g->m_noData = d.Mask;
            const double e[6] = {d.FirstMin, d.FirstMax, d.FirstStep, d.SecondMin, d.SecondMax, d.SecondStep};
            std::memcpy(g->m_extents, e, sizeof e);
            g->UpdateGridSize();
            g->m_dataOffset = 40;
            g->Read(nullptr, 0x8000);
        }
        const bool loaded = memory.LoadValues(nullptr);
        // The weights' rounding, a few units in the last place of an axis
        // position below 2e9, times the largest value of the grid.
        double largest = 0.0;
        if (loaded && memory.Values())
            for (int64_t k = 0; k < int64_t(memory.m_rows) * memory.m_columns; ++k)
                if (std::isfinite(memory.Values()[k]))
                    largest = std::max(largest, double(std::fabs(memory.Values()[k])));
        const double tolerance = 16.0 * 2e9 * std::numeric_limits<double>::epsilon() * largest;
        for (int k = 0; k < 5; ++k)
        {
            const double a1 = d.FirstMin + (d.FirstMax - d.FirstMin) * (k - 0.5) / 3.0;
            const double a2 = d.SecondMin + (d.SecondMax - d.SecondMin) * (k + 0.3) / 4.0;
            const double b = file.InterpolateBilinear(a1, a2, 0.0);
            file.InterpolateSpline(4, a1, a2, 0.0);
            file.InterpolateSpline(3, a1, a2, 0.0);
            file.InterpolateBicubic(a1, a2);
            if (loaded)
            {
                const double m = memory.InterpolateBilinear(a1, a2, 0.0);
                if (!(b == m || (std::isnan(b) && std::isnan(m)) || std::fabs(b - m) <= tolerance))
                    std::abort();
            }
        }
    }
    folder.Clear();
    return 0;
}
