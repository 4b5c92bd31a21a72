// The grid description reader and the terrain layer lists over arbitrary
// files: the first byte chooses the kind (sounding grid, design model,
// line-database project), the rest is the file. A damaged file gives empty
// or partial lists, never a crash, and every listed id follows the layer-id
// rule of its list.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Core/setup/session/GridDescription.h"
#include "fuzz/TempFolder.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/grids/Grid.h"

namespace
{
const RuxFuzzTempFolder& Folder()
{
    static RuxFuzzTempFolder folder("grid-description");
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::SessionSetup;
    if (size < 1)
        return 0;
    const int kind = data[0] % 3;
    const char* extension = kind == 0   ? "grd"
                            : kind == 1 ? Rux::ylm::file_extension(Rux::ylm::kind_design_model)
                                        : "pro";
    const std::string path = Folder().Path() + "/input." + extension;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    std::vector<CString> texts;
    std::vector<std::uint32_t> ids;
    if (kind == 0)
    {
        ListGridLayers(path.c_str(), texts, ids, true);
        for (std::uint32_t id : ids)
            if ((id >> 16) > 2)
                std::abort();
        CRUXGrid grid;
        if (grid.Open(path, true))
        {
            sGridDescription description;
            description.ReadFromGrid(grid, true);
            if (description.layers.size() != static_cast<std::size_t>(grid.GetLayerCount()))
                std::abort();
            for (const sGridLayerDef& layer : description.layers)
                if (layer.valueMin > layer.valueMax || layer.dateMin > layer.dateMax)
                    std::abort();
        }
    }
    else if (kind == 1)
        ListYlmDesignLayers(nullptr, path.c_str(), texts, ids);
    else
        ListProjectDtmLayers(nullptr, path.c_str(), texts, ids);
    if (texts.size() != ids.size())
        std::abort();
    Folder().Clear();
    return 0;
}
