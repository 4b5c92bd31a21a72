// Loads arbitrary bytes as a project settings file (with a metadata file of
// the same bytes beside it): the load must fail cleanly or succeed.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Core/session/ProjectSettings.h"
#include "fuzz/TempFolder.h"

namespace
{
const RuxFuzzTempFolder& Folder()
{
    static const RuxFuzzTempFolder folder("jlc");
    static const bool configured = setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1) == 0;
    (void)configured;
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = Folder().Path();
    const std::string path = folder + "/fuzz.jlc";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::filesystem::remove(folder + "/rux.project");
    CProjectSettings settings;
    if (settings.LoadProjectFile(path.c_str()))
    {
        (void)settings.GetFolder(kProjectFolderDatabase, true);
        (void)settings.GetNumberFormat();
        (void)settings.GetDescription();
    }
    Folder().Clear();
    return 0;
}
