// Any bytes as the E file of a correction grid (the N file a copy with its
// values negated): the header is checked against the files before a value is
// read, and Apply and its inverse read only nodes the files hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "libraries/geodesy/datum/ShiftGrids.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RuxFuzzTempFolder folder("correction_grid");
    std::vector<uint8_t> north(data, data + size);
    for (size_t i = 24; i + 4 <= north.size(); i += 4)
        north[i + 3] ^= 0x80;
    const std::string east = folder.Path() + "/gridE.bin", northPath = folder.Path() + "/gridN.bin";
    std::ofstream(east, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::ofstream(northPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(north.data()), std::streamsize(north.size()));
    for (int kind : {15, 7})
    {
        const CCorrectionGrid grid(east, northPath, -999.0, kind);
        if (grid.Kind() != kind && grid.Kind() != -1)
            std::abort();
        float h[6] = {};
        std::memcpy(h, data, std::min<size_t>(size, sizeof h));
        for (double f : {0.0, 0.25, 0.5, 0.999, 1.0})
        {
            double e = h[0] + f * (double(h[1]) - h[0]), n = h[3] + f * (double(h[4]) - h[3]);
            grid.Apply(e, n);
            grid.ApplyInverse(e, n);
        }
    }
    folder.Clear();
    return 0;
}
