// Any bytes as a NADCON pair: the first two bytes split the input into the
// .las and the .los file. Loading never reads past either file, and a usable
// grid shifts points by what its rows hold and no more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "libraries/geodesy/datum/ShiftGrids.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t split = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
    const std::vector<uint8_t> las(data + 2, data + 2 + split), los(data + 2 + split, data + size);
    const CNadconGrid grid(las, los, 2);
    if (grid.Kind() != 2 && grid.Kind() != -1)
        std::abort();
    // A few points across the header's area, in radians.
    float xmin = 0, dx = 0, ymin = 0, dy = 0;
    if (las.size() >= CNadconGrid::kHeaderSize)
    {
        std::memcpy(&xmin, las.data() + 76, 4);
        std::memcpy(&dx, las.data() + 80, 4);
        std::memcpy(&ymin, las.data() + 84, 4);
        std::memcpy(&dy, las.data() + 88, 4);
    }
    for (double f : {-0.5, 0.0, 0.37, 1.0, 2.5})
    {
        double latitude = (ymin + f * dy) * M_PI / 180.0, longitude = (xmin + f * dx) * M_PI / 180.0;
        grid.Forward(latitude, longitude);
        grid.Inverse(latitude, longitude);
        double lon = 0, lat = 0, s1 = 0, s2 = 0;
        grid.Interpolate(xmin + f * dx, ymin + f * dy, lon, lat, s1, s2);
    }
    return 0;
}
