// Surface configuration files from outside: the bytes are read as the configuration of a surface
// folder inside a base folder with a "DtmData" folder (so the file list is resolved and searched),
// then written back and read again. Every step must end in a result, never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/kvt2/surface/SurfaceConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("surface-xml");
    const std::filesystem::path base(folder.Path());
    std::filesystem::create_directories(base / "DtmData" / "sub");
    std::filesystem::create_directories(base / "S" / "N");
    const std::string path = (base / "S" / "N" / "N.xml").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    Rux::KVT2::Surface::lightweight_surface_configuration c;
    if (Rux::KVT2::Surface::read_surface_configuration(c, path))
    {
        c.files_relative_to(base.string());
        if (Rux::KVT2::Surface::write_surface_configuration(c, path))
        {
            Rux::KVT2::Surface::lightweight_surface_configuration again;
            Rux::KVT2::Surface::read_surface_configuration(again, path);
        }
    }
    folder.Clear();
    return 0;
}
