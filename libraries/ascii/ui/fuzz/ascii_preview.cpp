// Any file may be previewed: whatever its bytes and encoding mark, the
// reading stops at the line limit, the ruler stays as wide as the longest
// counted line, and nothing is read twice.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "libraries/ascii/ui/AsciiPreviewText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::Format::ASCII::ui;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("rux_fuzz_preview_" + std::to_string(::getpid()))).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const PreviewReading reading = ReadPreviewFile(path);
    std::filesystem::remove(path);
    if (reading.lines > kPreviewLineLimit || reading.tabLines > reading.lines || reading.longest < 0)
        std::abort();
    const std::string shown = ComposePreview(reading);
    if (shown.size() < reading.text.size())
        std::abort();
    const PreviewReading inMemory = ReadPreviewLines(std::string(reinterpret_cast<const char*>(data), size));
    if (inMemory.lines > kPreviewLineLimit || inMemory.tabLines > inMemory.lines)
        std::abort();
    return 0;
}
