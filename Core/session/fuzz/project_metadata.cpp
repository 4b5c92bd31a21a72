// Reads arbitrary bytes as the project metadata file and saves a change back.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Core/session/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        char tmpl[] = "/tmp/rux-fuzz-meta-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    const std::string path = folder + "/rux.project";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Rux::ProjectFile file(path);
    (void)file.description();
    (void)file.creation_date_time();
    file.user("fuzz");
    file.save();
    return 0;
}
