// Any file may be opened as a point file: whatever its bytes, lines stay
// within the line buffer and the reader ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "libraries/ascii/TextLineReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("rux_fuzz_lines_" + std::to_string(::getpid()))).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CTextLineFile file(path);
    std::string line;
    std::size_t lines = 0;
    while (file.ReadLine(line))
        if (++lines > size + 1)
            std::abort(); // every line consumes at least one byte, except none
    file.Close();
    std::filesystem::remove(path);
    return 0;
}
