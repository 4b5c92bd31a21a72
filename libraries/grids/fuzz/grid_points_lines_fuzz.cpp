// Points files from outside: the first byte chooses the line format (0 x y z,
// 1 latitude longitude depth, 7 hemisphere letters, 12 a column layout), the
// rest is the file, imported into a grid of its own. Every line must end in
// a point or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/ascii/GridPointLayout.h"
#include "libraries/grids/GridIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("grid-points-lines");
    if (size == 0)
        return 0;
    static const int kFormats[] = {0, 1, 7, 12};
    const int format = kFormats[data[0] % 4];
    const std::string path = folder.Path() + "/points.txt";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    CRUXGrid grid;
    const int fields[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    if (!grid.Create(folder.Path() + "/g.grd", 1.0, data[0] & 0x80 ? 1 : 0) || !grid.AddLayer("Depth", fields))
        return 0;
    GridPointAscii::CLayout layout;
    CRUXGridImportFromPoints importer(&grid);
    importer.SetPath(path);
    sGridImportSettings settings;
    settings.format = format;
    importer.SetSettings(settings);
    CTransformDummy identity;
    importer.ImportPoints(identity, nullptr, &layout);
    return 0;
}
