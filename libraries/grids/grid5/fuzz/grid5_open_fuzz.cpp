// Grid5 files from outside: the bytes become a file that is opened read-only (records, metadata,
// header, block lists, partition tables), then opened for writing, given a layer and an origin,
// its partitions made and looked up in their index, and saved. Every step must end in a result,
// never a crash or a read beyond the file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/core/Json.h"
#include "libraries/grids/grid5/Grid5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("grid5-open");
    const std::string path = folder.Path() + "/input.sd";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    for (bool read_only : {true, false})
    {
        try
        {
            Rux::Grid5::grid g;
            if (!g.open(path, read_only))
                continue;
            for (const Rux::Grid5::grid_layer& layer : g.layers().layers())
            {
                std::shared_ptr<Rux::Grid5::grid_cell_configuration> configuration;
                g.get_layer_configuration(layer.id, configuration);
            }
            g.add_layer("fuzz", 6);
            g.set_origin(1.5, 2.5, true);
            // Partitions are made from the tables when first asked for: every one, and the
            // index at its slot.
            for (auto& [id, container] : g.partition_containers())
                for (std::size_t i = 0; i < container.partitions().size(); ++i)
                {
                    const Rux::Grid5::grid_partition& p = container.partitions()[i];
                    const std::int32_t f = Rux::Grid5::level_factor(p.level);
                    container.matrix(p.level).get(p.column / f, p.row / f);
                }
            g.set_modified();
            g.close();
        }
        catch (const Rux::Json::Parse_error&)
        {}
    }
    folder.Clear();
    return 0;
}
