// ArcInfo ASCII grids from outside: header and cells are imported into a grid
// of its own, through the inserter or (odd first byte) written straight into
// the bins. A bad header must give its code, odd cells nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/grids/GridIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("grid-arcinfo");
    if (size == 0)
        return 0;
    const std::string path = folder.Path() + "/in.asc";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    CRUXGrid grid;
    const int fields[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    if (!grid.Create(folder.Path() + "/g.grd", 1.0, 0) || !grid.AddLayer("Depth", fields))
        return 0;
    CRUXGridImportFromArcInfo importer(&grid);
    importer.SetPath(path);
    importer.SetDirectWrite(data[0] & 1);
    importer.Run(nullptr);
    return 0;
}
