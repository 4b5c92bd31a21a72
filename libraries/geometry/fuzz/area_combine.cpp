// Combines two areas read from arbitrary bytes with every boolean operation.
#include "libraries/geometry/area.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Layout: ring sizes as single bytes (0 ends an area), then coordinates as int16 pairs.
    Rux::cg::area areas[2];
    size_t pos = 0;
    std::vector<size_t> sizes[2];
    // Each area takes up to eight sizes of 0 to 15 points. The ++pos steps over the byte that
    // ended the loop, which after eight sizes need not be a zero.
    for (int a = 0; a < 2 && pos < size; ++a)
    {
        while (pos < size && data[pos] != 0 && sizes[a].size() < 8)
            sizes[a].push_back(data[pos++] % 16);
        ++pos;
    }
    for (int a = 0; a < 2; ++a)
    {
        for (size_t n : sizes[a])
        {
            Rux::cg::area::edge ring;
            // A ring is cut short when the bytes run out, so it can have fewer points than its
            // size asked for, even none.
            for (size_t i = 0; i < n && pos + 4 <= size; ++i, pos += 4)
            {
                int16_t x, y;
                std::memcpy(&x, data + pos, 2);
                std::memcpy(&y, data + pos + 2, 2);
                // Sixteenths are exact in a double: a raw 24 becomes 1.5.
                ring.points.push_back({x / 16.0, y / 16.0});
            }
            areas[a].edges.push_back(ring);
        }
    }
    for (int op = 0; op < 4; ++op)
    {
        try
        {
            Rux::cg::area result;
            Rux::cg::combine_areas(op, areas[0], areas[1], result);
            // A ring of fewer than three points encloses nothing, so the trap ends the process and
            // the fuzzer keeps the input.
            for (const auto& r : result.edges)
                if (r.points.size() < 3)
                    __builtin_trap();
            Rux::cg::area_contains({0.5, 0.5}, result, false, false);
        }
        catch (const std::runtime_error&)
        {}
    }
    return 0;
}
