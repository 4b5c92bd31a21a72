// Reads arbitrary bytes as a file of 28-byte vertex records: any length,
// any first fields and coordinates must give shapes whose extents, centres,
// fitting and records can be taken without a fault.
#include <cstdint>
#include <fstream>

#include "fuzz/TempFolder.h"
#include "libraries/canvas/Shape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("shape_records");
    const std::string path = folder.Path() + "/input.rec";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CShapeList list;
    if (!list.LoadRecords(path.c_str()))
        return 0;
    for (int view = 0; view < 6; ++view)
    {
        (void)list.GetMin(view);
        (void)list.GetMaxAbs(view, &CShape::IsFlat);
        (void)list.GetCenter(view);
    }
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CShape& s = list.GetAt(i);
        (void)s.GetExtentX();
        (void)s.GetCenter(0);
        s.Close();
    }
    list.FitTo(100, 50);
    list.CenterOnOrigin(false);
    return static_cast<int>(list.ToRecords().size() & 0);
}
