// Partitions of grid files from outside: every registered partition of every
// layer and level is loaded, read bin by bin and row by row, written to and
// written back. A damaged chunk must be refused, never read past or lost.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "libraries/grids/GridIterators.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("grid-partition");
    const std::string path = folder.Path() + "/input.grd";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CRUXGrid grid;
    if (grid.Open(path, false))
    {
        try
        {
            std::vector<uint8_t> rec(64 * 32);
            for (int layer = 0; layer < grid.GetLayerCount() && layer < 8; ++layer)
                for (int level = 0; level < 6; ++level)
                {
                    CRUXGridAltIterator bins(&grid);
                    bins.Init(layer, level, CRealRectPosUp());
                    int col, row, i, j, n = 0;
                    for (bool ok = bins.First(col, row, i, j); ok && n < 4096; ok = bins.Next(col, row, i, j), ++n)
                        if (bins.GetBinRecord(rec.data()) && n % 97 == 0)
                            grid.SetBinRecord(layer, level, col, row, i, j, rec.data());
                }
            CRUXGridBinIterator rows(&grid);
            rows.InitLevel(0, false, true);
            if (rows.GetWidth() > 0 && rows.GetWidth() <= 32 * 64 && grid.GetLayerCount() > 0)
            {
                std::vector<uint8_t> line(static_cast<size_t>(rows.GetWidth()) * 64);
                rows.FirstRow();
                int r, n = 0;
                do
                    rows.ReadRow(0, line.data());
                while (rows.NextRow(r) && ++n < 64);
            }
            grid.Flush();
        }
        catch (const CFileException&)
        {}
    }
    folder.Clear();
    return 0;
}
