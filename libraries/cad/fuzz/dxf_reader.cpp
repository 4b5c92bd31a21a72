// Reads arbitrary bytes as a DXF drawing. A damaged file may only raise
// dxf::error; a drawing that was read is written as R12 and must read back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "libraries/cad/dxf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace dxf = Rux::cad::dxf;
    dxf::Drawing drawing;
    try
    {
        drawing = dxf::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    catch (const dxf::error&)
    {
        return 0;
    }
    const dxf::Drawing back = dxf::Read(dxf::WriteR12(drawing));
    if (back.entities.size() != drawing.entities.size())
        std::abort();
    return 0;
}
