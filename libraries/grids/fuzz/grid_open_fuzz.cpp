// Grid files from outside: the bytes become a file that is opened read-only
// (header, layer chain and registration of every partition index entry), then
// refreshed and opened for writing. Every step must end in a result, never a crash.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/grids/Grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("grid-open");
    const std::string path = folder.Path() + "/input.grd";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    GetGridFileVersion(path);
    {
        CRUXGrid grid;
        if (grid.Open(path, true))
        {
            for (int layer = 0; layer < grid.GetLayerCount(); ++layer)
                for (int level = 0; level < 6; ++level)
                    grid.GetPartitionCount(layer, level);
            CRealRectPosUp extents;
            grid.GetExtents(extents);
            grid.Refresh();
        }
    }
    {
        CRUXGrid grid;
        if (grid.Open(path, false))
        {
            const int fields[] = {0, 2};
            try
            {
                grid.AddLayer("fuzz", fields);
                uint8_t rec[64] = {1};
                grid.SetBinRecord(0, 0, 32768, 32768, 1, 1, rec);
            }
            catch (const CFileException&)
            {}
        }
    }
    folder.Clear();
    return 0;
}
