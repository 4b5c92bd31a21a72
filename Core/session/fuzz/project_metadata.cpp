// Reads arbitrary bytes as the project metadata file and saves a change back.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Core/session/ProjectFile.h"
#include "fuzz/TempFolder.h"

// Saving goes to the same path it read, inside the temporary folder, so no input can change a file
// elsewhere.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RuxFuzzTempFolder folder("meta");
    const std::string path = folder.Path() + "/rux.project";
    {
        // The inner block closes the stream, so the bytes are on disk before ProjectFile gets the
        // path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Rux::ProjectFile file(path);
    (void)file.description();
    (void)file.creation_date_time();
    file.user("fuzz");
    file.save();
    folder.Clear();
    return 0;
}
