// Any bytes as a geoid or shift file name from a record (Windows paths, odd
// letter case, dots and separators): the name functions never crash, the
// resolved paths never leave the searched folders, and a name is never
// resolved against the working folder.
#include <cstddef>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <string>

#include "libraries/geodesy/geoid/GeoidCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte splits the input into a name and a sub-folder.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size ? data[0] % (size + 1) : 0;
    const std::string name = text.substr(0, cut), sub = text.substr(cut);
    const std::string file = ExtractFileName(name, false);
    if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos)
        std::abort();
    const std::string stem = ExtractFileName(name, true);
    if (stem.size() > file.size())
        std::abort();
    for (const std::string& found : {ResolveGeoidFile(name, sub), ResolveShiftFile(name, sub)})
    {
        // Either the bare file name or an absolute path whose last element is that name in some letter case.
        if (found == file)
            continue;
        const std::size_t slash = found.rfind('/');
        if (found.front() != '/' || slash == std::string::npos || found.size() - slash - 1 != file.size())
            std::abort();
        for (std::size_t i = 0; i < file.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(found[slash + 1 + i])) !=
                std::tolower(static_cast<unsigned char>(file[i])))
                std::abort();
    }
    const std::string shift = FindShiftFile(name);
    if (!shift.empty() && shift.front() != '/')
        std::abort();
    const std::string project = FindProjectGeoidFile(name, nullptr);
    if (!project.empty() && project.front() != '/')
        std::abort();
    GetShiftSubfolder(name);
    IsProFile(name);
    return 0;
}
