// Layout files come from users and other installations: any bytes must load
// or fail cleanly, and whatever loads must save and load again to the same list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "libraries/ascii/format/Layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Rux::Format::ASCII::CLayout;
    using Rux::Format::ASCII::CLayoutFile;
    const auto dir = std::filesystem::temp_directory_path();
    const std::string in = (dir / ("rux_fuzz_layout_in_" + std::to_string(::getpid()))).string();
    const std::string out = (dir / ("rux_fuzz_layout_out_" + std::to_string(::getpid()))).string();
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::vector<CLayout> layouts;
    if (CLayoutFile(layouts).Load(in))
    {
        if (!CLayoutFile(layouts).Save(out))
            std::abort();
        std::vector<CLayout> again;
        if (!CLayoutFile(again).Load(out) || again.size() != layouts.size())
            std::abort();
        for (std::size_t i = 0; i < again.size(); ++i)
            if (again[i].Fields.size() != layouts[i].Fields.size())
                std::abort();
    }
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    return 0;
}
